#include "textview/annotations.h"

#include <QFont>
#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace textview {

void FindMarkLayer::addMarks(int line, QByteArrayView text, LineMarks &marks) const
{
    if (!m_marks)
        return;
    for (const auto &[begin, end] : m_marks(line, text))
        marks.addBackground(begin, end, m_color);
}

QFont noteFontOf(const QFont &textFont, int textHeight)
{
    QFont font = textFont;
    font.setPixelSize(std::max(1, textHeight * 2 / 5));
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

void drawSign(QPainter &painter, SignShape shape, const QRectF &box, Qt::Orientation along,
              const QColor &color)
{
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    const QPointF centre = box.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (shape) {
    case SignShape::Dot:
    case SignShape::Ring: {
        const double radius = std::max(1.0, side / 4);
        if (shape == SignShape::Dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
        } else {
            painter.setPen(QPen(color, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(centre, radius, radius);
        break;
    }
    case SignShape::Bar: {
        const double thickness = std::max(1.0, side / 5);
        const QSizeF size = along == Qt::Horizontal ? QSizeF(box.width() * 0.8, thickness)
                                                    : QSizeF(thickness, box.height() * 0.8);
        painter.fillRect(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                         color);
        break;
    }
    }
    painter.restore();
}

} // namespace textview
