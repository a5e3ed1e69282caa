// The text view's screen side: hit-testing and the window's rows as the input controller asks
// for them, the caret's drawing, and the scroll hint.

#include "textview/clipboard.h"
#include "textview/tsyneditor.h"
#include "textview/viewcommands.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using textview::RowRenderer;
using textview::TextPos;

namespace {

constexpr int kCaretWidth = 2;
constexpr TColor kScrollHintColor = 15724527;
constexpr int kScrollHintTop = 10;
constexpr int kScrollHintRightGap = 4;
constexpr int kScrollHintMaxWidth = 200;

} // namespace

// The row band under the point, counted from the top row and clamped to the text's rows, is
// hit-tested along its x past the left margin.
TSynEditor::Place TSynEditor::placeAtPoint(QPoint point) const
{
    if (m_layout.rowCount() == 0)
        return {};
    const int y = point.y();
    // This rounds down for points above the window. With a row height of 20, y = -1 gives band -1,
    // where plain division would give 0 and land on the top row. y = -21 gives band -2.
    const int band = y >= 0 ? y / m_rowHeight : -((m_rowHeight - 1 - y) / m_rowHeight);
    // Points above or below the text land on its first or last row.
    const int row = std::clamp(m_topRow - 1 + band, 0, m_layout.rowCount() - 1);
    return m_units.placeAlong(row, point.x() - RowRenderer::kLeftMargin);
}

QPoint TSynEditor::pointFromPos(BufferCoord position) const
{
    // The place is built with atUnitEnd false, so a position at a wrap shows at the start of the
    // next row.
    const Place place{clampedPos(position), false};
    if (m_layout.rowCount() == 0)
        return {RowRenderer::kLeftMargin, 0};
    // The y is the band's top relative to the top row. With top row 3, 0-based row 4 and a row
    // height of 20, y is 40.
    return {RowRenderer::kLeftMargin + m_units.alongOf(place),
            (m_units.unitOf(place) - (m_topRow - 1)) * m_rowHeight};
}

BufferCoord TSynEditor::posFromPoint(QPoint point) const
{
    const TextPos pos = placeAtPoint(point).pos;
    return {pos.line + 1, pos.offset + 1};
}

int TSynEditor::outsideWindow(QPoint point) const
{
    // Gives -1 above the viewport, 1 at or below its height, and 0 inside.
    return point.y() < 0 ? -1 : point.y() >= viewport()->height() ? 1 : 0;
}

QPoint TSynEditor::intoWindow(QPoint point) const
{
    return {point.x(), std::clamp(point.y(), 0, viewport()->height() - 1)};
}

void TSynEditor::scrollByUnits(int units)
{
    setTopRow(m_topRow + units);
}

bool TSynEditor::selectsWordAt(QPoint point) const
{
    // In the left margin the click only raises the event.
    return point.x() >= RowRenderer::kLeftMargin;
}

QRect TSynEditor::caretRect() const
{
    // With no lines, the caret sits at the left margin of the first band, centred vertically.
    if (m_layout.rowCount() == 0)
        return {RowRenderer::kLeftMargin, (m_rowHeight - m_textHeight) / 2, kCaretWidth,
                m_textHeight};
    const int row = m_units.unitOf(caretPlace());
    // The caret is centred in its band: a row of 24 with text of 16 puts it 4 pixels below the
    // band's top.
    const int top = (row - (m_topRow - 1)) * m_rowHeight + (m_rowHeight - m_textHeight) / 2;
    // The x is capped so a caret at a full row's end stays inside the viewport.
    const int x = std::min(RowRenderer::kLeftMargin + m_units.alongOf(caretPlace()),
                           viewport()->width() - kCaretWidth);
    return {x, top, kCaretWidth, m_textHeight};
}

bool TSynEditor::scrollHintVisible() const
{
    return m_scrollHint;
}

QString TSynEditor::scrollHintText() const
{
    // m_topRow is 1-based and lineOfRow takes a 0-based row; the +1 turns the result into a
    // 1-based line.
    const int line = m_layout.rowCount() == 0 ? 1 : m_layout.lineOfRow(m_topRow - 1) + 1;
    return QStringLiteral("Top Line: %1").arg(line);
}

QRect TSynEditor::scrollHintRect() const
{
    const QFontMetrics metrics = fontMetrics();
    // The width is the text's width plus 10 pixels of padding, capped at kScrollHintMaxWidth. The
    // box is right-aligned against the viewport's edge.
    const int width =
        std::min(kScrollHintMaxWidth, metrics.horizontalAdvance(scrollHintText()) + 10);
    const int height = metrics.height() + 4;
    return {viewport()->width() - kScrollHintRightGap - width, kScrollHintTop, width, height};
}

void TSynEditor::paintCaretAndHints(QPainter &painter)
{
    const textview::TextStyle &style = m_renderer.style;
    // The caret uses the active line's text colour when one is set, otherwise the text colour.
    const QColor ink = style.activeText.isValid() ? style.activeText : style.text;
    const QRect caret = caretRect();

    if (!m_preedit.isEmpty() && m_layout.rowCount() > 0) {
        // The text being composed sits at the caret on the grid, underlined, over what follows:
        // one cell for an ASCII character, two for any other, as GBK stores them.
        const QRect box(caret.left(), caret.top(), preeditBytes() * m_cellWidth, m_textHeight);
        beginPreedit(painter, box, style);
        int x = box.left();
        for (const QChar c : m_preedit) {
            painter.drawText(QPoint(x, box.top() + style.ascent), QString(c));
            // Each composed character advances by its GBK byte count, so the underline matches the
            // cells it will take.
            x += preeditBytesOf(c) * m_cellWidth;
        }
        painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
        if (hasFocus())
            painter.fillRect(QRect(box.right() + 1, caret.top(), kCaretWidth, m_textHeight), ink);
    } else if (hasFocus() && m_blink.shown()) {
        painter.fillRect(caret, ink);
    }

    // During a drag, a dithered bar marks the drop position. It goes through pointFromPos, hence
    // the shift to 1-based.
    if (m_controller.dragging() && m_layout.rowCount() > 0) {
        const TextPos dropPos = m_controller.dropPos();
        const QPoint drop = pointFromPos({dropPos.line + 1, dropPos.offset + 1});
        const int top = drop.y() + (m_rowHeight - m_textHeight) / 2;
        painter.fillRect(QRect(drop.x(), top, kCaretWidth, m_textHeight),
                         QBrush(style.text, Qt::Dense4Pattern));
    }

    if (m_scrollHint) {
        const QRect box = scrollHintRect();
        painter.fillRect(box, toQColor(kScrollHintColor, palette()));
        painter.setPen(Qt::black);
        // The outline is shrunk by one pixel so that a one-pixel pen stays inside the filled box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setFont(font());
        // Only a text wider than the box's limit is cut short.
        const QRect textBox = box.adjusted(4, 0, -2, 0);
        QString text = scrollHintText();
        if (box.width() == kScrollHintMaxWidth)
            text = fontMetrics().elidedText(text, Qt::ElideRight, textBox.width());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}
