#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

namespace controls {

// Scroll bars in the flat look of the reader's controls: a light track, a grey thumb and arrow
// buttons of one colour each, without the raised edges of a 3D look. The parts keep the places
// the base style gives them, so clicks land where they always did.
class FlatScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr QRgb kTrack = 0xF0F0F0;
    static constexpr QRgb kButtonFace = 0xE7E7E7; // 15198183, as the drop-down list's button
    static constexpr QRgb kThumb = 0xC2C2C2;
    static constexpr QRgb kArrow = 0x404040;

    FlatScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};

// Gives the area's two scroll bars the flat look. A scroll bar set on the area later keeps its
// own style.
void applyFlatScrollBars(QAbstractScrollArea *area);

} // namespace controls
