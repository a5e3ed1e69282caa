#include "controls/label.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

Label::Label(QWidget *parent) : QLabel(parent) {}

void Label::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton;
    // Keeps the release coming here even where the label has no text interaction.
    if (m_pressed)
        event->accept();
}

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is no new click: the first one has been counted.
    m_pressed = false;
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) {
        event->accept();
        emit clicked();
    }
}

void Label::paintEvent(QPaintEvent *event)
{
    if (isEnabled()) {
        QLabel::paintEvent(event);
        return;
    }
    // The desktop's disabled text: a highlight one pixel down and right, the shadow colour on
    // top of it.
    QPainter painter(this);
    const QRect area = contentsRect();
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawText(area, flags, text());
}

} // namespace controls
