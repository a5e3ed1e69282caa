// The vertical view's screen side: hit-testing, the mouse (placing the caret, selecting,
// dragging the selection, double-click, pasting the desktop's selection with the middle button,
// asking for the editing menu) and the caret's drawing and blinking.

#include "gbk/codec.h"
#include "textview/verticalview.h"
#include "textview/viewcommands.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>

using textview::ColumnSpan;
using textview::TextPos;

namespace {

constexpr int kCaretThickness = 2;
constexpr int kAutoScrollInterval = 50;

} // namespace

VerticalView::Place VerticalView::caretPlace() const
{
    const TextPos caret = m_model.caret();
    return {caret, caret == m_caretAtEndFor};
}

int VerticalView::columnOfPlace(const Place &place) const
{
    const TextPos pos = place.pos;
    int column = m_layout.columnOfPosition(pos.line, pos.offset);
    if (place.atColumnEnd && column > m_layout.firstColumnOfLine(pos.line) &&
        m_layout.column(column).start == pos.offset)
        --column;
    return column;
}

VerticalView::Place VerticalView::placeAtColumnY(int column, int y) const
{
    const ColumnSpan span = m_layout.column(column);
    const QByteArrayView line = m_document.line(span.line);
    int offset = span.start;
    while (offset < span.end) {
        const int length = std::min(gbk::charLength(line, offset), span.end - offset);
        const int top = (offset - span.start) * m_byteHeight;
        // Upper half: before the character; lower half: after it.
        if (2 * y < 2 * top + length * m_byteHeight)
            break;
        offset += length;
    }
    const bool lastColumnOfLine =
        column + 1 == m_layout.columnCount() || m_layout.lineOfColumn(column + 1) != span.line;
    return {{span.line, offset}, offset == span.end && !lastColumnOfLine && offset > span.start};
}

VerticalView::Place VerticalView::placeAtPoint(QPoint point) const
{
    if (m_layout.columnCount() == 0)
        return {};
    // Pixel x lies in band b when it is within [right - (b + 1) * pitch, right - b * pitch).
    const int fromRight = columnRect(m_firstColumn).right() - point.x();
    const int band = fromRight >= 0 ? fromRight / m_pitch : -((m_pitch - 1 - fromRight) / m_pitch);
    const int column = std::clamp(m_firstColumn + band, 0, m_layout.columnCount() - 1);
    return placeAtColumnY(column, point.y() - topMargin());
}

int VerticalView::yInColumn(const Place &place) const
{
    if (m_layout.columnCount() == 0)
        return 0;
    return (place.pos.offset - m_layout.column(columnOfPlace(place)).start) * m_byteHeight;
}

QPoint VerticalView::pointFromPos(BufferCoord position) const
{
    const Place place{m_model.snapped({position.line - 1, position.column - 1}), false};
    if (m_layout.columnCount() == 0)
        return {columnRect(0).left(), topMargin()};
    return {columnRect(columnOfPlace(place)).left(), topMargin() + yInColumn(place)};
}

BufferCoord VerticalView::posFromPoint(QPoint point) const
{
    const TextPos pos = placeAtPoint(point).pos;
    return {pos.line + 1, pos.offset + 1};
}

void VerticalView::mousePressEvent(QMouseEvent *event)
{
    const OwnMove own(m_ownMoves);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    m_lastMousePoint = point;
    const Place place = placeAtPoint(point);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        moveCaret(place, true);
        m_mouseMode = MouseMode::Selecting;
    } else if (m_model.hasSelection() && m_model.selBegin() <= place.pos &&
               place.pos < m_model.selEnd() && !m_model.readOnly()) {
        // Perhaps the start of a drag; a plain click places the caret on release.
        m_mouseMode = MouseMode::MaybeDrag;
    } else {
        moveCaret(place, false);
        m_mouseMode = MouseMode::Selecting;
    }
}

void VerticalView::mouseMoveEvent(QMouseEvent *event)
{
    const OwnMove own(m_ownMoves);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    switch (m_mouseMode) {
    case MouseMode::None:
        return;
    case MouseMode::Selecting:
        moveCaret(placeAtPoint(point), true);
        break;
    case MouseMode::MaybeDrag:
        if ((point - m_pressPoint).manhattanLength() <
            QGuiApplication::styleHints()->startDragDistance())
            return;
        m_mouseMode = MouseMode::Dragging;
        viewport()->setCursor(Qt::DragMoveCursor);
        Q_FALLTHROUGH();
    case MouseMode::Dragging:
        m_dropPos = placeAtPoint(point).pos;
        viewport()->update();
        break;
    }
    const bool outside = point.x() < 0 || point.x() >= viewport()->width();
    if (outside && !m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(kAutoScrollInterval, this);
    else if (!outside)
        m_autoScrollTimer.stop();
}

void VerticalView::mouseReleaseEvent(QMouseEvent *event)
{
    const OwnMove own(m_ownMoves);
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::MiddleButton && m_mouseMode == MouseMode::None) {
        runUserCommand([&] {
            edited(textview::pasteDesktopSelection(m_model, clipboard(),
                                                   [&] { moveCaret(placeAtPoint(point), false); }));
        });
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const MouseMode mode = m_mouseMode;
    endMouseMode();
    if (mode == MouseMode::Selecting) {
        publishSelection();
    } else if (mode == MouseMode::MaybeDrag) {
        moveCaret(placeAtPoint(point), false);
    } else if (mode == MouseMode::Dragging) {
        const TextPos target = placeAtPoint(point).pos;
        if (target < m_model.selBegin() || m_model.selEnd() < target)
            edited(m_model.moveSelectionTo(target));
        else
            moveCaret({target, false}, false);
        viewport()->update();
    }
}

void VerticalView::endMouseMode()
{
    if (m_mouseMode == MouseMode::Dragging)
        viewport()->setCursor(Qt::IBeamCursor);
    m_mouseMode = MouseMode::None;
    m_autoScrollTimer.stop();
}

void VerticalView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const OwnMove own(m_ownMoves);
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    endMouseMode();
    if (m_document.lineCount() > 0) {
        m_model.selectWordAt(placeAtPoint(event->position().toPoint()).pos);
        caretPlaced(false, false);
        publishSelection();
    }
    emit dblClick();
}

void VerticalView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->reason() == QContextMenuEvent::Keyboard ? caretMenuPos()
                                                                             : event->globalPos());
}

QPoint VerticalView::caretMenuPos() const
{
    return textview::menuPosBelowCaret(caretRect(), *viewport());
}

void VerticalView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void VerticalView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void VerticalView::restartBlink()
{
    m_blink.restart(this, hasFocus());
    viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
}

void VerticalView::timerEvent(QTimerEvent *event)
{
    const OwnMove own(m_ownMoves);
    if (m_blink.toggle(*event)) {
        viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
        return;
    }
    if (event->timerId() == m_autoScrollTimer.timerId()) {
        if (m_mouseMode != MouseMode::Selecting && m_mouseMode != MouseMode::Dragging) {
            m_autoScrollTimer.stop();
            return;
        }
        // Left of the window lies the text that follows, right of it the text before.
        const int x = m_lastMousePoint.x();
        if (x < 0)
            setFirstColumn(m_firstColumn + 1);
        else if (x >= viewport()->width())
            setFirstColumn(m_firstColumn - 1);
        const QPoint inside(std::clamp(x, 0, viewport()->width() - 1), m_lastMousePoint.y());
        const Place place = placeAtPoint(inside);
        if (m_mouseMode == MouseMode::Selecting) {
            m_model.moveCaret(place.pos, true);
            m_caretAtEndFor = place.atColumnEnd ? place.pos : TextPos{-1, -1};
        } else {
            m_dropPos = place.pos;
        }
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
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
    const int y = std::min(topMargin() + yInColumn(place), viewport()->height() - 1);
    return {across(columnOfPlace(place)), y - kCaretThickness / 2, m_textHeight, kCaretThickness};
}

void VerticalView::paintCaret(QPainter &painter) const
{
    const textview::TextStyle &style = m_renderer.style;
    const QColor ink = style.activeText.isValid() ? style.activeText : style.text;
    const QRect caret = caretRect();
    if (!m_preedit.isEmpty() && m_layout.columnCount() > 0) {
        // The text being composed stands at the caret on the grid, marked by a line on its
        // right, over what follows: half a cell for an ASCII character, a cell for any other.
        const auto bytesOf = [](QChar c) {
            return c.unicode() < 0x80 ? 1 : 2;
        };
        int bytes = 0;
        for (const QChar c : m_preedit)
            bytes += bytesOf(c);
        const QColor back =
            style.activeBackground.isValid() ? style.activeBackground : style.background;
        const int top = caret.top() + kCaretThickness / 2;
        const QRect box(caret.left(), top, m_textHeight, bytes * m_byteHeight);
        painter.fillRect(box, back);
        painter.setFont(style.font);
        painter.setPen(ink);
        const QFontMetricsF metrics(style.font);
        int y = box.top();
        for (const QChar c : m_preedit) {
            const double height = bytesOf(c) * m_byteHeight;
            const double x = box.left() + (m_textHeight - metrics.horizontalAdvance(c)) / 2;
            painter.drawText(QPointF(x, y + (height - m_textHeight) / 2 + style.ascent),
                             QString(c));
            y += bytesOf(c) * m_byteHeight;
        }
        painter.drawLine(box.right() + 1, box.top(), box.right() + 1, box.bottom());
        if (hasFocus())
            painter.fillRect(QRect(caret.left(), box.bottom() + 1, m_textHeight, kCaretThickness),
                             ink);
    } else if (hasFocus() && m_blink.shown()) {
        painter.fillRect(caret, ink);
    }

    if (m_mouseMode == MouseMode::Dragging && m_layout.columnCount() > 0) {
        // Where the dragged text would go: a dotted bar across the column.
        const Place drop{m_dropPos, false};
        const QRect band = columnRect(columnOfPlace(drop));
        const int y = topMargin() + yInColumn(drop) - kCaretThickness / 2;
        painter.fillRect(QRect(band.left() + (band.width() - m_textHeight) / 2, y, m_textHeight,
                               kCaretThickness),
                         QBrush(style.text, Qt::Dense4Pattern));
    }
}
