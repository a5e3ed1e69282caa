#pragma once

#include <QPushButton>

namespace controls {

// A push button that clicks like the reader's other buttons: Enter acts as the space bar does
// (the button goes down when the key is pressed and clicks when it is released on it), so the
// release of a key whose press went elsewhere clicks nothing; and every click, by the mouse,
// the keyboard or the program, first gives the button the keyboard focus.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace controls
