/*
 * Paints the check box itself rather than through the style. It fills the background with the
 * window colour, draws the glass square from drawing.cpp at markRect, puts a tick or a dash on it,
 * then draws the caption with drawMarkCaption.
 */
#include "controls/checkbox.h"

#include "controls/drawing.h"

#include <QPainter>
#include <QPainterPath>

namespace controls {

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent) {}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

CheckBox::~CheckBox() = default;

void CheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Inset by half a pixel so that the 1 px outline falls on whole pixels: the 13 px mark becomes
    // a 12 px float box.
    const QRectF box = QRectF(markRect(*this)).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // A partly checked box also takes the blue tint, but gets a dash instead of the tick.
    const bool checked = checkState() != Qt::Unchecked;
    paintGlass(painter, box, 2, checked ? GlassTint::Blue : GlassTint::White, isDown());
    if (checked) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(16, 28, 56), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF at = box.topLeft();
        if (checkState() == Qt::Checked) {
            QPainterPath tick(at + QPointF(3, 6.5));
            tick.lineTo(at + QPointF(5.5, 9));
            tick.lineTo(at + QPointF(9.5, 3));
            painter.drawPath(tick);
        } else {
            painter.drawLine(at + QPointF(3, 6), at + QPointF(9, 6));
        }
        painter.restore();
    }
    painter.setOpacity(1);
    drawMarkCaption(painter, *this, text());
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // Only the mark and the caption, plus 2 px past the caption's right edge, take a click. The
    // empty width further right does not toggle the box. With a 40 px caption the right edge is
    // 17+40-1 = 56, so x from 0 to 57 counts.
    return QRect(0, 0, markCaptionRect(*this, text()).right() + 2, height()).contains(pos);
}

} // namespace controls
