// The text view's input side: keys, input methods, the clipboard, the desktop's selection and
// the editing menu. Each command runs in the editing model; the view then shows the caret where
// the model put it. Layout and painting live in tsyneditor.cpp; hit-testing, the mouse, the
// caret's drawing and the scroll hint in tsyneditormouse.cpp.

#include "gbk/codec.h"
#include "textview/clipboard.h"
#include "textview/tsyneditor.h"
#include "textview/viewcommands.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <climits>

using textview::ClipboardMode;
using textview::EditKind;
using textview::KeyAction;
using textview::KeyCommand;
using textview::TextPieces;
using textview::TextPos;

TextPos TSynEditor::clampedPos(BufferCoord position) const
{
    return m_model.snapped({position.line - 1, position.column - 1});
}

bool TSynEditor::readOnly() const
{
    return m_model.readOnly();
}

void TSynEditor::setReadOnly(bool readOnly)
{
    m_model.setReadOnly(readOnly);
}

BufferCoord TSynEditor::blockBegin() const
{
    const TextPos pos = m_model.selBegin();
    return {pos.line + 1, pos.offset + 1};
}

BufferCoord TSynEditor::blockEnd() const
{
    const TextPos pos = m_model.selEnd();
    return {pos.line + 1, pos.offset + 1};
}

bool TSynEditor::selAvail() const
{
    return m_model.hasSelection();
}

QByteArray TSynEditor::selText() const
{
    return m_model.selectedBytes();
}

void TSynEditor::setSelection(BufferCoord anchor, BufferCoord caret)
{
    setSelectionPos(clampedPos(anchor), clampedPos(caret));
    ensureCaretVisible();
}

void TSynEditor::selectAll()
{
    if (m_document.lineCount() == 0)
        return;
    m_model.selectAll();
    caretPlaced(false, true);
}

void TSynEditor::setSelectionPos(TextPos anchor, TextPos caret)
{
    m_model.setSelection(anchor, caret);
    caretPlaced(false, false);
}

void TSynEditor::moveCaret(Place place, bool extend)
{
    m_model.moveCaret(place.pos, extend);
    caretPlaced(place.atUnitEnd, true);
}

void TSynEditor::caretPlaced(bool atRowEnd, bool scrollToCaret)
{
    m_caretAtRowEnd = atRowEnd;
    m_goalX = -1;
    if (scrollToCaret)
        ensureCaretVisible();
    restartBlink();
    viewport()->update();
    emit caretMoved();
}

void TSynEditor::edited(bool changed)
{
    if (changed)
        caretPlaced(false, true);
}

void TSynEditor::ensureCaretVisible()
{
    if (!isVisible()) {
        // Scrolled to once the view is shown and its rows are known.
        m_scrollToCaretPending = true;
        return;
    }
    if (m_layout.rowCount() == 0)
        return;
    const int row = displayRowOf(caretPlace()) + 1;
    if (row < m_topRow)
        setTopRow(row);
    else if (row > m_topRow + std::max(1, m_rowsInWindow) - 1)
        setTopRow(row - std::max(1, m_rowsInWindow) + 1);
}

void TSynEditor::deleteSelection()
{
    edited(m_model.deleteSelection());
}

bool TSynEditor::canUndo() const
{
    return m_model.canUndo();
}

bool TSynEditor::canRedo() const
{
    return m_model.canRedo();
}

bool TSynEditor::canPaste() const
{
    if (m_model.readOnly())
        return false;
    const QMimeData *data = clipboard().mimeData(ClipboardMode::Clipboard);
    return data && textview::offersText(*data);
}

void TSynEditor::undo()
{
    if (m_model.undo()) {
        caretPlaced(false, false);
        ensureCaretVisible();
    }
}

void TSynEditor::redo()
{
    if (m_model.redo()) {
        caretPlaced(false, false);
        ensureCaretVisible();
    }
}

void TSynEditor::setClipboardAccess(textview::ClipboardAccess *clipboard)
{
    m_clipboard = clipboard;
}

textview::ClipboardAccess &TSynEditor::clipboard() const
{
    return m_clipboard ? *m_clipboard : textview::ClipboardAccess::system();
}

void TSynEditor::copyToClipboard()
{
    textview::copySelection(m_model, clipboard());
}

void TSynEditor::cutToClipboard()
{
    edited(textview::cutSelection(m_model, clipboard()));
}

void TSynEditor::pasteFromClipboard()
{
    pasteFrom(ClipboardMode::Clipboard);
}

void TSynEditor::pasteFrom(ClipboardMode mode)
{
    edited(textview::pasteText(m_model, clipboard(), mode));
}

void TSynEditor::publishSelection()
{
    textview::publishSelection(m_model, clipboard());
}

void TSynEditor::runUserCommand(const std::function<void()> &command)
{
    textview::runUserCommand(m_model, clipboard(), command,
                             [this](const QString &message) { emit clipboardFailed(message); });
}

void TSynEditor::addEditActions(QMenu &menu)
{
    const bool readOnly = m_model.readOnly();
    const struct {
        const char *text;
        bool enabled;
        void (TSynEditor::*command)();
        bool separatorAfter;
    } items[] = {
        {"撤销\tCtrl+Z", canUndo(), &TSynEditor::undo, false},
        {"重做\tCtrl+Y", canRedo(), &TSynEditor::redo, true},
        {"剪切\tCtrl+X", !readOnly && selAvail(), &TSynEditor::cutToClipboard, false},
        {"复制\tCtrl+C", selAvail(), &TSynEditor::copyToClipboard, false},
        {"粘贴\tCtrl+V", canPaste(), &TSynEditor::pasteFromClipboard, false},
        {"删除\tDel", !readOnly && selAvail(), &TSynEditor::deleteSelection, true},
        {"全选\tCtrl+A", !m_document.isEmpty(), &TSynEditor::selectAll, false},
    };
    for (const auto &item : items) {
        QAction *action = menu.addAction(QString::fromUtf8(item.text));
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { runUserCommand([&] { (this->*command)(); }); });
        if (item.separatorAfter)
            menu.addSeparator();
    }
}

bool TSynEditor::event(QEvent *event)
{
    if (textview::isKeyTakenFromShortcuts(*event)) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TSynEditor::runKeyAction(KeyAction action)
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
        selectAll();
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

    if (m_layout.rowCount() == 0)
        return;
    const bool extend = action.extend;
    const int row = displayRowOf(caretPlace());
    switch (action.command) {
    case K::Left:
        if (selAvail() && !extend)
            moveCaret({m_model.selBegin(), false}, false);
        else
            moveCaret({m_model.prevCharPos(caret), false}, extend);
        return;
    case K::Right:
        if (selAvail() && !extend)
            moveCaret({m_model.selEnd(), false}, false);
        else
            moveCaret({m_model.nextCharPos(caret), false}, extend);
        return;
    case K::WordLeft:
        moveCaret({m_model.wordBoundary(caret, -1), false}, extend);
        return;
    case K::WordRight:
        moveCaret({m_model.wordBoundary(caret, 1), false}, extend);
        return;
    case K::ScrollUp:
    case K::ScrollDown:
        // The text moves by a row; the caret stays where it is.
        setTopRow(m_topRow + (action.command == K::ScrollUp ? -1 : 1));
        return;
    case K::Up:
    case K::Down:
        moveByRows(action.command == K::Up ? -1 : 1, extend);
        return;
    case K::PageUp:
    case K::PageDown: {
        const int page = std::max(1, m_rowsInWindow);
        const int step = action.command == K::PageUp ? -page : page;
        setTopRow(m_topRow + step);
        moveByRows(step, extend);
        return;
    }
    case K::RowStart:
        moveCaret({{m_layout.row(row).line, m_layout.row(row).start}, false}, extend);
        return;
    case K::RowEnd:
        moveCaret(placeAtRowX(row, INT_MAX / 2), extend);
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

void TSynEditor::moveByRows(int step, bool extend)
{
    const int row = displayRowOf(caretPlace());
    const int goal = m_goalX >= 0 ? m_goalX : xOnRow(caretPlace());
    const int target = std::clamp(row + step, 0, m_layout.rowCount() - 1);
    // Past the first or the last row the caret goes to that row's start or end.
    Place place = placeAtRowX(target, goal);
    if (target == row && step < 0)
        place = {{place.pos.line, m_layout.row(row).start}, false};
    else if (target == row && step > 0)
        place = placeAtRowX(row, INT_MAX / 2);
    moveCaret(place, extend);
    m_goalX = goal;
}

void TSynEditor::keyPressEvent(QKeyEvent *event)
{
    if (m_controller.cancelDrag(event->key()))
        return;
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

void TSynEditor::inputMethodEvent(QInputMethodEvent *event)
{
    const std::optional<bool> changed = textview::applyInputMethodEvent(m_model, *event, m_preedit);
    if (!changed)
        return;
    edited(*changed);
    viewport()->update();
}

QVariant TSynEditor::inputMethodQuery(Qt::InputMethodQuery query) const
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
