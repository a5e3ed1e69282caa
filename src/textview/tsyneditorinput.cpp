// The text view's editing side: the selection and caret calls, the editing menu, and showing
// the caret wherever the model or the input controller put it. Keys, input methods and the mouse
// go to the input controller (TextWidget). Layout and painting live in tsyneditor.cpp;
// hit-testing, the caret's drawing and the scroll hint in tsyneditormouse.cpp.

#include "textview/clipboard.h"
#include "textview/tsyneditor.h"
#include "textview/viewcommands.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

using textview::ClipboardMode;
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
    // Adds 1 to both parts to turn the model's 0-based position back into a 1-based BufferCoord.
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
    // Both ends are clamped before the model sees them. setSelectionPos shows the caret without
    // scrolling, so the scroll comes here, after the selection is in place.
    setSelectionPos(clampedPos(anchor), clampedPos(caret));
    ensureCaretVisible();
}

void TSynEditor::selectAll()
{
    m_controller.selectAll();
}

void TSynEditor::setSelectionPos(TextPos anchor, TextPos caret)
{
    m_model.setSelection(anchor, caret);
    // The caret of an outside selection never counts as standing at a row's end, and it is not
    // scrolled to.
    showCaret(false, false);
}

void TSynEditor::showCaret(bool atRowEnd, bool scrollToCaret)
{
    // Stored first: caretPlace() reads this flag, and ensureCaretVisible below uses it to pick the
    // caret's row.
    m_caretAtRowEnd = atRowEnd;
    m_controller.forgetGoal();
    if (scrollToCaret)
        ensureCaretVisible();
    restartBlink();
    viewport()->update();
    emit caretMoved();
}

void TSynEditor::ensureCaretVisible()
{
    if (!isVisible()) {
        // Scrolled to once the view is shown and its rows are known.
        m_scrollToCaretPending = true;
        return;
    }
    // With no rows there is no unit for unitOf to find.
    if (m_layout.rowCount() == 0)
        return;
    // Because caretPlace() carries the row-end flag, a caret at a wrap counts on the row it ends.
    // With 10 rows in the window and top row 5, rows 5 to 14 show. A caret on row 17 moves the top
    // to 8, and a caret on row 3 moves it to 3. max(1, …) treats a window with no whole row as one
    // row.
    const int row = m_units.unitOf(caretPlace()) + 1;
    if (row < m_topRow)
        setTopRow(row);
    else if (row > m_topRow + std::max(1, m_rowsInWindow) - 1)
        setTopRow(row - std::max(1, m_rowsInWindow) + 1);
}

void TSynEditor::deleteSelection()
{
    m_controller.deleteSelection();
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
    // A read-only view answers without touching the clipboard. Otherwise a paste needs clipboard
    // data that offersText accepts.
    if (m_model.readOnly())
        return false;
    const QMimeData *data = clipboard().mimeData(ClipboardMode::Clipboard);
    return data && textview::offersText(*data);
}

void TSynEditor::addEditActions(QMenu &menu)
{
    // Every enabled state is worked out once, as the menu is built, so the menu shows what could
    // act at that moment.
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
        // The member pointer is captured by value, and each entry runs through runUserCommand as
        // its key would. With this as the context, the connection ends when the view is destroyed.
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { runUserCommand([&] { (this->*command)(); }); });
        if (item.separatorAfter)
            menu.addSeparator();
    }
}

int TSynEditor::unitsInWindow() const
{
    return m_rowsInWindow;
}

QFont TSynEditor::inputFont() const
{
    return m_renderer.style.font;
}
