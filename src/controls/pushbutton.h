#pragma once

#include <QPushButton>

namespace controls {

// A push button that clicks like the reader's other buttons: Enter acts as the space bar does
// (the button goes down when the key is pressed and clicks when it is released on it), so the
// release of a key whose press went elsewhere clicks nothing; and every click, by the mouse,
// the keyboard or the program, first gives the button the keyboard focus.
//
// It is drawn in one of two looks; either shows the keyboard focus.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    enum class Look {
        // A light face in a dark blue rounded border, with an orange ring inside the border under
        // the mouse and a darker face while pressed; focus dots inside. The button paints its
        // whole box.
        WinXP,
        // A white glass pill in a grey border that turns blue glass under the mouse and while
        // pressed; a blue ring round it shows the focus. Around the pill the background of what
        // lies behind shows through.
        MacOS,
    };
    Q_ENUM(Look)

    static constexpr QRgb kXPBorder = 0x003C74;
    static constexpr QRgb kXPFaceTop = 0xFFFFFF;
    static constexpr QRgb kXPFaceBottom = 0xECE9D8;
    static constexpr QRgb kXPHotTop = 0xFFC83C;
    static constexpr QRgb kXPHotBottom = 0xE59700;

    explicit PushButton(QWidget *parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);

    // Whether the mouse is over the button, as the look shows it.
    bool isHot() const { return m_hot; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintWinXP(QPainter &painter);
    void paintMacOS(QPainter &painter);
    void drawCaption(QPainter &painter, const QColor &color);

    Look m_look = Look::WinXP;
    bool m_hot = false;
};

} // namespace controls
