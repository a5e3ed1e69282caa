// The vertical view's input side: keys, input methods and the clipboard. The key table is the
// horizontal view's, turned with the text: Down and Up go to the next and the previous
// character, Left and Right to the next and the previous column, and the page keys leftwards
// and rightwards by a window of columns. Every command runs in the shared editing model.

#include "gbk/codec.h"
#include "textview/clipboard.h"
#include "textview/verticalview.h"
#include "textview/viewcommands.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

using textview::ClipboardMode;
using textview::EditKind;
using textview::KeyAction;
using textview::KeyCommand;
using textview::TextPos;

void VerticalView::moveCaret(Place place, bool extend)
{
    m_model.moveCaret(place.pos, extend);
    caretPlaced(place.atUnitEnd, true);
}

void VerticalView::caretPlaced(bool atColumnEnd, bool scrollToCaret)
{
    m_caretAtEndFor = atColumnEnd ? m_model.caret() : TextPos{-1, -1};
    m_goalY = -1;
    if (scrollToCaret)
        ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void VerticalView::edited(bool changed)
{
    if (changed)
        caretPlaced(false, true);
}

void VerticalView::modelChanged()
{
    caretPlaced(false, true);
}

void VerticalView::selectionChanged()
{
    if (m_ownMoves == 0 && !m_controller.busy())
        turnToCaretLine();
}

void VerticalView::turnToCaretLine()
{
    // Scrolling only as far as the caret would leave a title chosen far on in the window's last
    // column, with its poem out of sight.
    m_caretAtEndFor = {-1, -1};
    if (isVisible() && m_layout.columnCount() > 0) {
        const int column = caretColumn();
        if (column < m_firstColumn || column >= m_firstColumn + std::max(1, m_columnsInWindow))
            setFirstColumn(m_layout.firstColumnOfLine(m_model.caret().line));
    }
    caretPlaced(false, true);
}

void VerticalView::ensureCaretVisible()
{
    // Scrolled to when the view is shown.
    if (!isVisible() || m_layout.columnCount() == 0)
        return;
    const int column = caretColumn();
    const int window = std::max(1, m_columnsInWindow);
    if (column < m_firstColumn)
        setFirstColumn(column);
    else if (column > m_firstColumn + window - 1)
        setFirstColumn(column - window + 1);
}

void VerticalView::setClipboardAccess(textview::ClipboardAccess *clipboard)
{
    m_clipboard = clipboard;
}

textview::ClipboardAccess &VerticalView::clipboard() const
{
    return m_clipboard ? *m_clipboard : textview::ClipboardAccess::system();
}

void VerticalView::copyToClipboard()
{
    textview::copySelection(m_model, clipboard());
}

void VerticalView::cutToClipboard()
{
    const OwnMove own(m_ownMoves);
    edited(textview::cutSelection(m_model, clipboard()));
}

void VerticalView::pasteFromClipboard()
{
    const OwnMove own(m_ownMoves);
    edited(textview::pasteText(m_model, clipboard(), ClipboardMode::Clipboard));
}

void VerticalView::undo()
{
    const OwnMove own(m_ownMoves);
    if (m_model.undo())
        caretPlaced(false, true);
}

void VerticalView::redo()
{
    const OwnMove own(m_ownMoves);
    if (m_model.redo())
        caretPlaced(false, true);
}

void VerticalView::runUserCommand(const std::function<void()> &command)
{
    textview::runUserCommand(m_model, clipboard(), command,
                             [this](const QString &message) { emit clipboardFailed(message); });
}

void VerticalView::publishSelection()
{
    textview::publishSelection(m_model, clipboard());
}

bool VerticalView::event(QEvent *event)
{
    if (textview::isKeyTakenFromShortcuts(*event)) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void VerticalView::runKeyAction(KeyAction action)
{
    using K = KeyCommand;
    const TextPos caret = m_model.caret();
    switch (action.command) {
    case K::None:
        return;
    case K::Undo:
        undo();
        return;
    case K::Redo:
        redo();
        return;
    case K::Cut:
        cutToClipboard();
        return;
    case K::Copy:
        copyToClipboard();
        return;
    case K::Paste:
        pasteFromClipboard();
        return;
    case K::SelectAll:
        if (m_document.lineCount() > 0) {
            m_model.selectAll();
            caretPlaced(false, true);
        }
        return;
    case K::DeleteChar:
    case K::DeleteWord:
        edited(m_model.deleteNext(action.command == K::DeleteWord));
        return;
    case K::BackspaceChar:
    case K::BackspaceWord:
        edited(m_model.deletePrevious(action.command == K::BackspaceWord));
        return;
    case K::NewLine:
        edited(m_model.newLine());
        return;
    case K::ContextMenu:
        emit contextMenuRequested(caretMenuPos());
        return;
    default:
        break;
    }

    if (m_layout.columnCount() == 0)
        return;
    const bool extend = action.extend;
    const int column = columnOfPlace(caretPlace());
    switch (action.command) {
    // Along the column: the character steps of the horizontal view's Left and Right.
    case K::Up:
        if (m_model.hasSelection() && !extend)
            moveCaret({m_model.selBegin(), false}, false);
        else
            moveCaret({m_model.prevCharPos(caret), false}, extend);
        return;
    case K::Down:
        if (m_model.hasSelection() && !extend)
            moveCaret({m_model.selEnd(), false}, false);
        else
            moveCaret({m_model.nextCharPos(caret), false}, extend);
        return;
    case K::ScrollUp:
        moveCaret({m_model.wordBoundary(caret, -1), false}, extend);
        return;
    case K::ScrollDown:
        moveCaret({m_model.wordBoundary(caret, 1), false}, extend);
        return;
    // Across the columns: the row steps of the horizontal view's Up and Down.
    case K::Left:
    case K::Right:
        moveByColumns(action.command == K::Left ? 1 : -1, extend);
        return;
    case K::WordLeft:
    case K::WordRight:
        // The text moves by a column; the caret stays where it is.
        setFirstColumn(m_firstColumn + (action.command == K::WordLeft ? 1 : -1));
        return;
    case K::PageUp:
    case K::PageDown: {
        const int page = std::max(1, m_columnsInWindow);
        const int step = action.command == K::PageUp ? -page : page;
        setFirstColumn(m_firstColumn + step);
        moveByColumns(step, extend);
        return;
    }
    case K::RowStart: {
        const textview::ColumnSpan span = m_layout.column(column);
        moveCaret({{span.line, span.start}, false}, extend);
        return;
    }
    case K::RowEnd:
        moveCaret(placeAtColumnY(column, INT_MAX / 2), extend);
        return;
    case K::TextStart:
        moveCaret({{0, 0}, false}, extend);
        return;
    case K::TextEnd:
        moveCaret({m_model.textEnd(), false}, extend);
        return;
    default:
        return;
    }
}

void VerticalView::moveByColumns(int step, bool extend)
{
    const int column = columnOfPlace(caretPlace());
    const int goal = m_goalY >= 0 ? m_goalY : yInColumn(caretPlace());
    const int target = std::clamp(column + step, 0, m_layout.columnCount() - 1);
    // Past the first or the last column the caret goes to that column's head or foot.
    Place place = placeAtColumnY(target, goal);
    if (target == column && step < 0)
        place = {{place.pos.line, m_layout.column(column).start}, false};
    else if (target == column && step > 0)
        place = placeAtColumnY(column, INT_MAX / 2);
    moveCaret(place, extend);
    m_goalY = goal;
}

void VerticalView::keyPressEvent(QKeyEvent *event)
{
    const OwnMove own(m_ownMoves);
    if (m_controller.cancelDrag(event->key())) {
        event->accept();
        return;
    }
    const KeyAction action = textview::keyActionOf(event);
    if (action.command != KeyCommand::None) {
        event->accept();
        runUserCommand([&] { runKeyAction(action); });
        return;
    }
    const QString text = textview::typedText(event);
    if (!text.isEmpty()) {
        edited(m_model.insert({gbk::fromUnicode(text)}, EditKind::Typing));
        event->accept();
        return;
    }
    event->ignore();
}

void VerticalView::inputMethodEvent(QInputMethodEvent *event)
{
    const OwnMove own(m_ownMoves);
    const std::optional<bool> changed = textview::applyInputMethodEvent(m_model, *event, m_preedit);
    if (!changed)
        return;
    edited(*changed);
    viewport()->update();
}

QVariant VerticalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return m_renderer.style.font;
    default:
        break;
    }
    if (std::optional<QVariant> answer = textview::inputMethodAnswer(query, m_model, m_document))
        return *answer;
    return QAbstractScrollArea::inputMethodQuery(query);
}
