#pragma once

#include <QtGlobal>

class QWidget;

namespace controls {

// A colour chosen through QColorDialog, held as 0x00BBGGRR. The dialog keeps its custom
// colours for the run by itself.
class ColorDialog {
public:
    qint32 color() const { return m_color; }
    void setColor(qint32 color) { m_color = color; }

    // Modal, preset to color() (black for a system colour). OK takes the chosen colour.
    bool execute(QWidget *parent);

private:
    qint32 m_color = 0;
};

} // namespace controls
