// The vertical view's screen side: hit-testing and the window's columns as the input controller
// asks for them, and the caret's drawing.

#include "textview/verticalview.h"
#include "textview/viewcommands.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using textview::TextPos;

namespace {

constexpr int kCaretThickness = 2;

} // namespace

VerticalView::Place VerticalView::caretPlace() const
{
    const TextPos caret = m_model.caret();
    return {caret, caret == m_caretAtEndFor};
}

VerticalView::Place VerticalView::placeAtPoint(QPoint point) const
{
    if (m_layout.columnCount() == 0)
        return {};
    // Pixel x lies in band b when it is within [right - (b + 1) * pitch, right - b * pitch).
    const int fromRight = columnRect(m_firstColumn).right() - point.x();
    const int band = fromRight >= 0 ? fromRight / m_pitch : -((m_pitch - 1 - fromRight) / m_pitch);
    const int column = std::clamp(m_firstColumn + band, 0, m_layout.columnCount() - 1);
    return m_units.placeAlong(column, point.y() - topMargin());
}

QPoint VerticalView::pointFromPos(BufferCoord position) const
{
    const Place place{m_model.snapped({position.line - 1, position.column - 1}), false};
    if (m_layout.columnCount() == 0)
        return {columnRect(0).left(), topMargin()};
    return {columnRect(m_units.unitOf(place)).left(), topMargin() + m_units.alongOf(place)};
}

BufferCoord VerticalView::posFromPoint(QPoint point) const
{
    const TextPos pos = placeAtPoint(point).pos;
    return {pos.line + 1, pos.offset + 1};
}

// Left of the window lies the text that follows, right of it the text before.
int VerticalView::outsideWindow(QPoint point) const
{
    return point.x() < 0 ? 1 : point.x() >= viewport()->width() ? -1 : 0;
}

QPoint VerticalView::intoWindow(QPoint point) const
{
    return {std::clamp(point.x(), 0, viewport()->width() - 1), point.y()};
}

void VerticalView::scrollByUnits(int units)
{
    setFirstColumn(m_firstColumn + units);
}

bool VerticalView::selectsWordAt(QPoint) const
{
    return m_document.lineCount() > 0;
}

QRect VerticalView::caretRect() const
{
    // A bar across the column at the boundary, as wide as the text's line box.
    const auto across = [this](int column) {
        const QRect band = columnRect(column);
        return band.left() + (band.width() - m_textHeight) / 2;
    };
    if (m_layout.columnCount() == 0)
        return {across(0), topMargin() - kCaretThickness / 2, m_textHeight, kCaretThickness};
    const Place place = caretPlace();
    const int y = std::min(topMargin() + m_units.alongOf(place), viewport()->height() - 1);
    return {across(m_units.unitOf(place)), y - kCaretThickness / 2, m_textHeight, kCaretThickness};
}

void VerticalView::paintCaret(QPainter &painter) const
{
    const textview::TextStyle &style = m_renderer.style;
    const QColor ink = style.activeText.isValid() ? style.activeText : style.text;
    const QRect caret = caretRect();
    if (!m_preedit.isEmpty() && m_layout.columnCount() > 0) {
        // The text being composed stands at the caret on the grid, marked by a line on its
        // right, over what follows: half a cell for an ASCII character, a cell for any other.
        const int top = caret.top() + kCaretThickness / 2;
        const QRect box(caret.left(), top, m_textHeight, preeditBytes() * m_byteHeight);
        beginPreedit(painter, box, style);
        const QFontMetricsF metrics(style.font);
        int y = box.top();
        for (const QChar c : m_preedit) {
            const double height = preeditBytesOf(c) * m_byteHeight;
            const double x = box.left() + (m_textHeight - metrics.horizontalAdvance(c)) / 2;
            painter.drawText(QPointF(x, y + (height - m_textHeight) / 2 + style.ascent),
                             QString(c));
            y += preeditBytesOf(c) * m_byteHeight;
        }
        painter.drawLine(box.right() + 1, box.top(), box.right() + 1, box.bottom());
        if (hasFocus())
            painter.fillRect(QRect(caret.left(), box.bottom() + 1, m_textHeight, kCaretThickness),
                             ink);
    } else if (hasFocus() && m_blink.shown()) {
        painter.fillRect(caret, ink);
    }

    if (m_controller.dragging() && m_layout.columnCount() > 0) {
        // Where the dragged text would go: a dotted bar across the column.
        const Place drop{m_controller.dropPos(), false};
        const QRect band = columnRect(m_units.unitOf(drop));
        const int y = topMargin() + m_units.alongOf(drop) - kCaretThickness / 2;
        painter.fillRect(QRect(band.left() + (band.width() - m_textHeight) / 2, y, m_textHeight,
                               kCaretThickness),
                         QBrush(style.text, Qt::Dense4Pattern));
    }
}
