// The text view's screen side: hit-testing, the mouse (placing the caret, selecting, dragging
// the selection, double-click, pasting the desktop's selection with the middle button, asking
// for the editing menu), the caret's drawing and blinking, and the scroll hint.

#include "gbk/codec.h"
#include "textview/clipboard.h"
#include "textview/tsyneditor.h"
#include "textview/viewcommands.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>

using textview::RowRenderer;
using textview::RowSpan;
using textview::TextPos;

namespace {

constexpr int kCaretWidth = 2;
constexpr int kAutoScrollInterval = 50;
constexpr TColor kScrollHintColor = 15724527;
constexpr int kScrollHintTop = 10;
constexpr int kScrollHintRightGap = 4;
constexpr int kScrollHintMaxWidth = 200;

} // namespace

int TSynEditor::displayRowOf(const Place &place) const
{
    const TextPos pos = place.pos;
    int row = m_layout.rowOfPosition(pos.line, pos.offset);
    if (place.atRowEnd && row > m_layout.firstRowOfLine(pos.line) &&
        m_layout.row(row).start == pos.offset)
        --row;
    return row;
}

TSynEditor::Place TSynEditor::placeAtRowX(int row, int x) const
{
    const RowSpan span = m_layout.row(row);
    const QByteArrayView line = m_document.line(span.line);
    int offset = span.start;
    while (offset < span.end) {
        const int length = std::min(gbk::charLength(line, offset), span.end - offset);
        const int left = (offset - span.start) * m_cellWidth;
        // Left half: before the character; right half: after it.
        if (2 * x < 2 * left + length * m_cellWidth)
            break;
        offset += length;
    }
    const bool lastRowOfLine =
        row + 1 == m_layout.rowCount() || m_layout.lineOfRow(row + 1) != span.line;
    return {{span.line, offset}, offset == span.end && !lastRowOfLine && offset > span.start};
}

TSynEditor::Place TSynEditor::placeAtPoint(QPoint point) const
{
    if (m_layout.rowCount() == 0)
        return {};
    const int y = point.y();
    const int band = y >= 0 ? y / m_rowHeight : -((m_rowHeight - 1 - y) / m_rowHeight);
    const int row = std::clamp(m_topRow - 1 + band, 0, m_layout.rowCount() - 1);
    return placeAtRowX(row, point.x() - RowRenderer::kLeftMargin);
}

int TSynEditor::xOnRow(const Place &place) const
{
    if (m_layout.rowCount() == 0)
        return 0;
    return (place.pos.offset - m_layout.row(displayRowOf(place)).start) * m_cellWidth;
}

QPoint TSynEditor::pointFromPos(BufferCoord position) const
{
    const Place place{clampedPos(position), false};
    if (m_layout.rowCount() == 0)
        return {RowRenderer::kLeftMargin, 0};
    return {RowRenderer::kLeftMargin + xOnRow(place),
            (displayRowOf(place) - (m_topRow - 1)) * m_rowHeight};
}

BufferCoord TSynEditor::posFromPoint(QPoint point) const
{
    const TextPos pos = placeAtPoint(point).pos;
    return {pos.line + 1, pos.offset + 1};
}
void TSynEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    m_lastMousePoint = point;
    const Place place = placeAtPoint(point);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        moveCaret(place, true);
        m_mouseMode = MouseMode::Selecting;
    } else if (selAvail() && m_model.selBegin() <= place.pos && place.pos < m_model.selEnd() &&
               !m_model.readOnly()) {
        // Perhaps the start of a drag; a plain click places the caret on release.
        m_mouseMode = MouseMode::MaybeDrag;
    } else {
        moveCaret(place, false);
        m_mouseMode = MouseMode::Selecting;
    }
}

void TSynEditor::mouseMoveEvent(QMouseEvent *event)
{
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
    const bool outside = point.y() < 0 || point.y() >= viewport()->height();
    if (outside && !m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(kAutoScrollInterval, this);
    else if (!outside)
        m_autoScrollTimer.stop();
}

void TSynEditor::mouseReleaseEvent(QMouseEvent *event)
{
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
    m_autoScrollTimer.stop();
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
    }
}

void TSynEditor::endMouseMode()
{
    if (m_mouseMode == MouseMode::Dragging)
        viewport()->setCursor(Qt::IBeamCursor);
    m_mouseMode = MouseMode::None;
    m_autoScrollTimer.stop();
}

void TSynEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    endMouseMode();
    // In the left margin the click only raises the event.
    if (event->position().x() >= RowRenderer::kLeftMargin) {
        m_model.selectWordAt(placeAtPoint(event->position().toPoint()).pos);
        caretPlaced(false, false);
        publishSelection();
    }
    emit dblClick();
}

void TSynEditor::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // A menu asked for from the keyboard (the desktop turns the Menu key into this event)
    // belongs at the caret, wherever the mouse is.
    emit contextMenuRequested(event->reason() == QContextMenuEvent::Keyboard ? caretMenuPos()
                                                                             : event->globalPos());
}

QPoint TSynEditor::caretMenuPos() const
{
    return textview::menuPosBelowCaret(caretRect(), *viewport());
}
void TSynEditor::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void TSynEditor::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void TSynEditor::restartBlink()
{
    m_blink.restart(this, hasFocus());
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

void TSynEditor::timerEvent(QTimerEvent *event)
{
    if (m_blink.toggle(*event)) {
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
        return;
    }
    if (event->timerId() == m_autoScrollTimer.timerId()) {
        const int y = m_lastMousePoint.y();
        if (y < 0)
            setTopRow(m_topRow - 1);
        else if (y >= viewport()->height())
            setTopRow(m_topRow + 1);
        const QPoint inside(m_lastMousePoint.x(), std::clamp(y, 0, viewport()->height() - 1));
        if (m_mouseMode == MouseMode::Selecting) {
            const Place place = placeAtPoint(inside);
            m_model.moveCaret(place.pos, true);
            m_caretAtRowEnd = place.atRowEnd;
            viewport()->update();
        } else if (m_mouseMode == MouseMode::Dragging) {
            m_dropPos = placeAtPoint(inside).pos;
            viewport()->update();
        } else {
            m_autoScrollTimer.stop();
        }
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}
QRect TSynEditor::caretRect() const
{
    if (m_layout.rowCount() == 0)
        return {RowRenderer::kLeftMargin, (m_rowHeight - m_textHeight) / 2, kCaretWidth,
                m_textHeight};
    const int row = displayRowOf(caretPlace());
    const int top = (row - (m_topRow - 1)) * m_rowHeight + (m_rowHeight - m_textHeight) / 2;
    const int x = std::min(RowRenderer::kLeftMargin + xOnRow(caretPlace()),
                           viewport()->width() - kCaretWidth);
    return {x, top, kCaretWidth, m_textHeight};
}

bool TSynEditor::scrollHintVisible() const
{
    return m_scrollHint;
}

QString TSynEditor::scrollHintText() const
{
    const int line = m_layout.rowCount() == 0 ? 1 : m_layout.lineOfRow(m_topRow - 1) + 1;
    return QStringLiteral("Top Line: %1").arg(line);
}

QRect TSynEditor::scrollHintRect() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width =
        std::min(kScrollHintMaxWidth, metrics.horizontalAdvance(scrollHintText()) + 10);
    const int height = metrics.height() + 4;
    return {viewport()->width() - kScrollHintRightGap - width, kScrollHintTop, width, height};
}

void TSynEditor::paintCaretAndHints(QPainter &painter)
{
    const textview::TextStyle &style = m_renderer.style;
    const bool active = m_text->look().activeLine.visible;
    const QColor ink = active && style.activeText.isValid() ? style.activeText : style.text;
    const QRect caret = caretRect();

    if (!m_preedit.isEmpty() && m_layout.rowCount() > 0) {
        // The text being composed sits at the caret on the grid, underlined, over what follows:
        // one cell for an ASCII character, two for any other, as GBK stores them.
        const auto cellsOf = [](QChar c) {
            return c.unicode() < 0x80 ? 1 : 2;
        };
        int cells = 0;
        for (const QChar c : m_preedit)
            cells += cellsOf(c);
        const QColor back =
            active && style.activeBackground.isValid() ? style.activeBackground : style.background;
        const QRect box(caret.left(), caret.top(), cells * m_cellWidth, m_textHeight);
        painter.fillRect(box, back);
        painter.setFont(style.font);
        painter.setPen(ink);
        int x = box.left();
        for (const QChar c : m_preedit) {
            painter.drawText(QPoint(x, box.top() + style.ascent), QString(c));
            x += cellsOf(c) * m_cellWidth;
        }
        painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
        if (hasFocus())
            painter.fillRect(QRect(box.right() + 1, caret.top(), kCaretWidth, m_textHeight), ink);
    } else if (hasFocus() && m_blink.shown()) {
        painter.fillRect(caret, ink);
    }

    if (m_mouseMode == MouseMode::Dragging && m_layout.rowCount() > 0) {
        const QPoint drop = pointFromPos({m_dropPos.line + 1, m_dropPos.offset + 1});
        const int top = drop.y() + (m_rowHeight - m_textHeight) / 2;
        painter.fillRect(QRect(drop.x(), top, kCaretWidth, m_textHeight),
                         QBrush(style.text, Qt::Dense4Pattern));
    }

    if (m_scrollHint) {
        const QRect box = scrollHintRect();
        painter.fillRect(box, toQColor(kScrollHintColor, palette()));
        painter.setPen(Qt::black);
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
