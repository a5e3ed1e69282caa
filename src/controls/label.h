#pragma once

#include <QLabel>

namespace controls {

// A text label with a click event: a left press and release on the label raise clicked()
// once, and so does a double-click. Disabled, it takes no mouse input and draws its text
// greyed and embossed.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace controls
