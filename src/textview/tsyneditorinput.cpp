// The text view's editing side: caret and selection in the text, keys, input methods,
// clipboard, the desktop's selection, the editing menu's commands and undo. Layout and painting of
// the rows live in tsyneditor.cpp; hit-testing, the mouse, the caret's drawing and the scroll hint
// in tsyneditormouse.cpp.

#include "gbk/codec.h"
#include "textview/clipboard.h"
#include "textview/tsyneditor.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

using textview::ClipboardMode;
using textview::EditKind;
using textview::RowSpan;
using textview::Selection;
using textview::TextPieces;
using textview::TextPos;

namespace {

// Word classes for double-click selection and word-wise caret moves. A word is a run of one
// class: Latin letters, digits and underscores; double-byte letters and digits (Chinese
// characters); punctuation and symbols of either width, bytes outside the code page among them;
// or blanks and control bytes.
enum class CharClass { Blank, Latin, DoubleByteWord, Punctuation };

CharClass classOf(const QByteArray &line, int offset)
{
    const auto byte = uchar(line[offset]);
    if (gbk::charLength(line, offset) == 1) {
        if (byte <= 0x20 || byte == 0x7F)
            return CharClass::Blank;
        if (byte < 0x80 && (std::isalnum(byte) || byte == '_'))
            return CharClass::Latin;
        return CharClass::Punctuation;
    }
    // Each double-byte code is classified through the codec once: a word can be a whole line
    // of Chinese text without punctuation.
    static std::vector<char> s_known(0x10000, 0);
    char &known = s_known[(size_t(byte) << 8) | uchar(line[offset + 1])];
    if (known == 0) {
        const QByteArrayView character(line.constData() + offset, 2);
        const QString text = gbk::isValidChar(character) ? gbk::toUnicode(character) : QString();
        known = text.size() == 1 && text.at(0).isLetterOrNumber() ? 1 : 2;
    }
    return known == 1 ? CharClass::DoubleByteWord : CharClass::Punctuation;
}

// Offsets at which the characters of `line` start, and its length at the end.
QList<int> charStarts(const QByteArray &line)
{
    QList<int> starts;
    for (int i = 0; i < line.size(); i += gbk::charLength(line, i))
        starts << i;
    starts << int(line.size());
    return starts;
}

Qt::KeyboardModifiers plainModifiers(const QKeyEvent *event)
{
    return event->modifiers() & ~Qt::KeypadModifier;
}

// Typed text as the view takes it: printable characters only, no control codes.
QString typedText(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = plainModifiers(event);
    // Ctrl or Alt alone make a command, not a character; both together are AltGr.
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    if (ctrl != alt)
        return {};
    QString text = event->text();
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return text;
}

} // namespace

TextPos TSynEditor::caretPos() const
{
    return m_caret.pos;
}

TextPos TSynEditor::selBegin() const
{
    return std::min(m_anchor, m_caret.pos);
}

TextPos TSynEditor::selEnd() const
{
    return std::max(m_anchor, m_caret.pos);
}

Selection TSynEditor::currentSelection() const
{
    return {m_anchor, m_caret.pos};
}

TextPos TSynEditor::clampedPos(BufferCoord position) const
{
    return snapped({position.line - 1, position.column - 1});
}

TextPos TSynEditor::snapped(TextPos pos) const
{
    if (m_lines.count() == 0)
        return {};
    pos.line = std::clamp(pos.line, 0, m_lines.count() - 1);
    const QByteArray &line = m_lines.lines()[pos.line];
    pos.offset = std::clamp(pos.offset, 0, int(line.size()));
    if (pos.offset == 0 || pos.offset == line.size())
        return pos;
    // Row starts are character starts, so the scan is one row long at most.
    const RowSpan row = m_layout.row(m_layout.rowOfPosition(pos.line, pos.offset));
    int boundary = row.start;
    while (boundary < pos.offset) {
        const int next = boundary + gbk::charLength(line, boundary);
        if (next > pos.offset)
            break;
        boundary = next;
    }
    pos.offset = boundary;
    return pos;
}

TextPos TSynEditor::prevCharPos(TextPos pos) const
{
    if (pos.offset > 0)
        return snapped({pos.line, pos.offset - 1});
    if (pos.line > 0)
        return {pos.line - 1, int(m_lines.lines()[pos.line - 1].size())};
    return pos;
}

TextPos TSynEditor::nextCharPos(TextPos pos) const
{
    if (m_lines.count() == 0)
        return pos;
    const QByteArray &line = m_lines.lines()[pos.line];
    if (pos.offset < line.size())
        return {pos.line, pos.offset + gbk::charLength(line, pos.offset)};
    if (pos.line + 1 < m_lines.count())
        return {pos.line + 1, 0};
    return pos;
}

TextPos TSynEditor::wordBoundary(TextPos pos, int direction) const
{
    if (m_lines.count() == 0)
        return pos;
    const QByteArray &line = m_lines.lines()[pos.line];
    const QList<int> starts = charStarts(line);
    int i = int(std::lower_bound(starts.begin(), starts.end(), pos.offset) - starts.begin());
    const int chars = int(starts.size()) - 1;
    if (direction > 0) {
        if (i >= chars)
            return nextCharPos(pos);
        // To the start of the next word: past this run, then past the blanks after it.
        const CharClass start = classOf(line, starts[i]);
        while (i < chars && classOf(line, starts[i]) == start)
            ++i;
        while (i < chars && classOf(line, starts[i]) == CharClass::Blank)
            ++i;
    } else {
        if (i == 0)
            return prevCharPos(pos);
        while (i > 0 && classOf(line, starts[i - 1]) == CharClass::Blank)
            --i;
        if (i > 0) {
            const CharClass start = classOf(line, starts[i - 1]);
            while (i > 0 && classOf(line, starts[i - 1]) == start)
                --i;
        }
    }
    return {pos.line, starts[i]};
}

void TSynEditor::selectWordAt(TextPos pos)
{
    if (m_lines.count() == 0)
        return;
    const QByteArray &line = m_lines.lines()[pos.line];
    if (line.isEmpty())
        return;
    const QList<int> starts = charStarts(line);
    const int chars = int(starts.size()) - 1;
    int i = int(std::lower_bound(starts.begin(), starts.end(), pos.offset) - starts.begin());
    // Past the last character the word before the caret is meant.
    i = std::min(i, chars - 1);
    const CharClass word = classOf(line, starts[i]);
    int first = i;
    while (first > 0 && classOf(line, starts[first - 1]) == word)
        --first;
    int last = i + 1;
    while (last < chars && classOf(line, starts[last]) == word)
        ++last;
    setSelectionPos({pos.line, starts[first]}, {pos.line, starts[last]});
}

bool TSynEditor::readOnly() const
{
    return m_readOnly;
}

void TSynEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

BufferCoord TSynEditor::blockBegin() const
{
    const TextPos pos = selBegin();
    return {pos.line + 1, pos.offset + 1};
}

BufferCoord TSynEditor::blockEnd() const
{
    const TextPos pos = selEnd();
    return {pos.line + 1, pos.offset + 1};
}

bool TSynEditor::selAvail() const
{
    return m_anchor != m_caret.pos;
}

QByteArray TSynEditor::selText() const
{
    if (!selAvail())
        return {};
    return m_lines.textIn(selBegin(), selEnd()).join("\r\n");
}

void TSynEditor::setSelection(BufferCoord anchor, BufferCoord caret)
{
    setSelectionPos(clampedPos(anchor), clampedPos(caret));
    ensureCaretVisible();
}

void TSynEditor::selectAll()
{
    if (m_lines.count() == 0)
        return;
    const int last = m_lines.count() - 1;
    setSelectionPos({}, {last, int(m_lines.lines()[last].size())});
    ensureCaretVisible();
}

void TSynEditor::setSelectionPos(TextPos anchor, TextPos caret)
{
    m_lines.closeUndoMerge();
    placeCaret(anchor, {caret, false}, false);
}

void TSynEditor::moveCaret(Place place, bool extend)
{
    m_lines.closeUndoMerge();
    placeCaret(extend ? m_anchor : place.pos, place, true);
}

void TSynEditor::placeCaret(TextPos anchor, Place caret, bool scrollToCaret)
{
    m_anchor = anchor;
    m_caret = caret;
    m_goalX = -1;
    if (scrollToCaret)
        ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void TSynEditor::ensureCaretVisible()
{
    if (m_layout.rowCount() == 0)
        return;
    const int row = displayRowOf(m_caret) + 1;
    if (row < m_topRow)
        setTopRow(row);
    else if (row > m_topRow + std::max(1, m_rowsInWindow) - 1)
        setTopRow(row - std::max(1, m_rowsInWindow) + 1);
}

void TSynEditor::insertPieces(const TextPieces &pieces, EditKind kind)
{
    if (m_readOnly)
        return;
    textview::UndoGroup group(m_lines, currentSelection());
    const TextPos end = m_lines.replace(selBegin(), selEnd(), pieces, kind);
    group.setSelectionAfter({end, end});
    placeCaret(end, {end, false}, true);
}

void TSynEditor::deleteRange(TextPos from, TextPos to, EditKind kind)
{
    if (m_readOnly || !(from < to))
        return;
    textview::UndoGroup group(m_lines, currentSelection());
    m_lines.replace(from, to, {QByteArray()}, kind);
    group.setSelectionAfter({from, from});
    placeCaret(from, {from, false}, true);
}

void TSynEditor::moveSelectionTo(TextPos target)
{
    const TextPos begin = selBegin();
    const TextPos end = selEnd();
    if (m_readOnly || !(begin < end) || (begin <= target && target <= end))
        return;
    const TextPieces pieces = m_lines.textIn(begin, end);
    textview::UndoGroup group(m_lines, currentSelection());
    TextPos start = target;
    if (target < begin) {
        m_lines.replace(begin, end, {QByteArray()});
        m_lines.replace(target, target, pieces);
    } else {
        // Inserting behind the selection first leaves its place as it was; the removal then
        // pulls the inserted text back by the removed length.
        m_lines.replace(target, target, pieces);
        m_lines.replace(begin, end, {QByteArray()});
        start = target.line == end.line
                    ? TextPos{begin.line, begin.offset + target.offset - end.offset}
                    : TextPos{target.line - (end.line - begin.line), target.offset};
    }
    const TextPos stop = textview::endOf(start, pieces);
    group.setSelectionAfter({start, stop});
    placeCaret(start, {stop, false}, true);
}

void TSynEditor::deleteSelection()
{
    deleteRange(selBegin(), selEnd(), EditKind::Other);
}

bool TSynEditor::canUndo() const
{
    return !m_readOnly && m_lines.canUndo();
}

bool TSynEditor::canRedo() const
{
    return !m_readOnly && m_lines.canRedo();
}

bool TSynEditor::canPaste() const
{
    if (m_readOnly)
        return false;
    const QMimeData *data = clipboard().mimeData(ClipboardMode::Clipboard);
    return data && textview::offersText(*data);
}

void TSynEditor::undo()
{
    Selection selection;
    if (!m_readOnly && m_lines.undo(selection))
        applyUndoSelection(selection);
}

void TSynEditor::redo()
{
    Selection selection;
    if (!m_readOnly && m_lines.redo(selection))
        applyUndoSelection(selection);
}

void TSynEditor::applyUndoSelection(const Selection &selection)
{
    setSelectionPos(snapped(selection.anchor), snapped(selection.caret));
    ensureCaretVisible();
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
    if (!selAvail())
        return;
    if (!clipboard().setMimeData(textview::clipboardData(m_lines.textIn(selBegin(), selEnd())),
                                 ClipboardMode::Clipboard))
        throw textview::ClipboardError("Clipboard copy operation failed");
}

void TSynEditor::cutToClipboard()
{
    if (m_readOnly || !selAvail())
        return;
    // A failed copy throws before anything is deleted.
    copyToClipboard();
    deleteRange(selBegin(), selEnd(), EditKind::Other);
}

void TSynEditor::pasteFromClipboard()
{
    pasteFrom(ClipboardMode::Clipboard);
}

void TSynEditor::pasteFrom(ClipboardMode mode)
{
    if (m_readOnly)
        return;
    const QMimeData *data = clipboard().mimeData(mode);
    if (!data)
        throw textview::ClipboardError("Cannot open clipboard");
    TextPieces pieces;
    if (textview::pastedText(*data, pieces))
        insertPieces(pieces, EditKind::Other);
}

void TSynEditor::publishSelection()
{
    if (!selAvail() || !clipboard().supportsSelection())
        return;
    // The desktop's selection is a convenience beside the clipboard: when the system refuses
    // it, the user's text and clipboard are as they were, so nothing is reported.
    clipboard().setMimeData(textview::clipboardData(m_lines.textIn(selBegin(), selEnd())),
                            ClipboardMode::Selection);
}

void TSynEditor::runUserCommand(const std::function<void()> &command)
{
    const TextPos anchor = m_anchor;
    const TextPos caret = caretPos();
    // Errors never leave an event handler or a slot: Qt's frames below them cannot unwind.
    try {
        command();
    } catch (const textview::ClipboardError &error) {
        emit clipboardFailed(QString::fromUtf8(error.what()));
    }
    if (m_anchor != anchor || caretPos() != caret)
        publishSelection();
}

void TSynEditor::addEditActions(QMenu &menu)
{
    const bool hasText =
        m_lines.count() > 1 || (m_lines.count() == 1 && !m_lines.lines()[0].isEmpty());
    const struct {
        const char *text;
        bool enabled;
        void (TSynEditor::*command)();
        bool separatorAfter;
    } items[] = {
        {"撤销\tCtrl+Z", canUndo(), &TSynEditor::undo, false},
        {"重做\tCtrl+Y", canRedo(), &TSynEditor::redo, true},
        {"剪切\tCtrl+X", !m_readOnly && selAvail(), &TSynEditor::cutToClipboard, false},
        {"复制\tCtrl+C", selAvail(), &TSynEditor::copyToClipboard, false},
        {"粘贴\tCtrl+V", canPaste(), &TSynEditor::pasteFromClipboard, false},
        {"删除\tDel", !m_readOnly && selAvail(), &TSynEditor::deleteSelection, true},
        {"全选\tCtrl+A", hasText, &TSynEditor::selectAll, false},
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
    // Keys the view acts on are not taken by the window's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyActionOf(key).command != KeyCommand::None || !typedText(key).isEmpty()) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

TSynEditor::KeyAction TSynEditor::keyActionOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = plainModifiers(event);
    const bool none = modifiers == Qt::NoModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    using K = KeyCommand;
    switch (event->key()) {
    case Qt::Key_Z:
        return {ctrl ? K::Undo : ctrlShift ? K::Redo : K::None};
    case Qt::Key_Y:
        return {ctrl ? K::Redo : K::None};
    case Qt::Key_X:
        return {ctrl ? K::Cut : K::None};
    case Qt::Key_C:
        return {ctrl ? K::Copy : K::None};
    case Qt::Key_V:
        return {ctrl ? K::Paste : K::None};
    case Qt::Key_A:
        return {ctrl ? K::SelectAll : K::None};
    case Qt::Key_Insert:
        return {ctrl ? K::Copy : shift ? K::Paste : K::None};
    case Qt::Key_Delete:
        return {shift ? K::Cut : none ? K::DeleteChar : ctrl ? K::DeleteWord : K::None};
    case Qt::Key_Backspace:
        return {none || shift ? K::BackspaceChar : ctrl ? K::BackspaceWord : K::None};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {none || shift ? K::NewLine : K::None};
    case Qt::Key_Menu:
        return {none ? K::ContextMenu : K::None};
    case Qt::Key_F10:
        return {shift ? K::ContextMenu : K::None};
    default:
        break;
    }

    // Moves: Shift selects on the way, Ctrl goes by words, to the text's ends, or scrolls.
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return {};
    const bool extend = modifiers.testFlag(Qt::ShiftModifier);
    const bool far = modifiers.testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Left:
        return {far ? K::WordLeft : K::Left, extend};
    case Qt::Key_Right:
        return {far ? K::WordRight : K::Right, extend};
    case Qt::Key_Up:
        return {far ? K::ScrollUp : K::Up, extend};
    case Qt::Key_Down:
        return {far ? K::ScrollDown : K::Down, extend};
    case Qt::Key_PageUp:
        return {K::PageUp, extend};
    case Qt::Key_PageDown:
        return {K::PageDown, extend};
    case Qt::Key_Home:
        return {far ? K::TextStart : K::RowStart, extend};
    case Qt::Key_End:
        return {far ? K::TextEnd : K::RowEnd, extend};
    default:
        return {};
    }
}

void TSynEditor::runKeyAction(KeyAction action)
{
    using K = KeyCommand;
    const TextPos caret = caretPos();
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
        if (selAvail())
            deleteRange(selBegin(), selEnd(), EditKind::Other);
        else
            deleteRange(caret,
                        action.command == K::DeleteWord ? wordBoundary(caret, 1)
                                                        : nextCharPos(caret),
                        EditKind::DeleteForward);
        return;
    case K::BackspaceChar:
    case K::BackspaceWord:
        if (selAvail())
            deleteRange(selBegin(), selEnd(), EditKind::Other);
        else
            deleteRange(action.command == K::BackspaceWord ? wordBoundary(caret, -1)
                                                           : prevCharPos(caret),
                        caret, EditKind::DeleteBack);
        return;
    case K::NewLine:
        insertPieces({QByteArray(), QByteArray()}, EditKind::Typing);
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
    const int row = displayRowOf(m_caret);
    switch (action.command) {
    case K::Left:
        if (selAvail() && !extend)
            moveCaret({selBegin(), false}, false);
        else
            moveCaret({prevCharPos(caret), false}, extend);
        return;
    case K::Right:
        if (selAvail() && !extend)
            moveCaret({selEnd(), false}, false);
        else
            moveCaret({nextCharPos(caret), false}, extend);
        return;
    case K::WordLeft:
        moveCaret({wordBoundary(caret, -1), false}, extend);
        return;
    case K::WordRight:
        moveCaret({wordBoundary(caret, 1), false}, extend);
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
    case K::TextEnd: {
        const int last = m_lines.count() - 1;
        moveCaret({{last, int(m_lines.lines()[last].size())}, false}, extend);
        return;
    }
    default:
        return;
    }
}

void TSynEditor::moveByRows(int step, bool extend)
{
    const int row = displayRowOf(m_caret);
    const int goal = m_goalX >= 0 ? m_goalX : xOnRow(m_caret);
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
    if (m_mouseMode == MouseMode::Dragging && event->key() == Qt::Key_Escape) {
        endMouseMode();
        viewport()->update();
        return;
    }
    const KeyAction action = keyActionOf(event);
    if (action.command != KeyCommand::None) {
        event->accept();
        runUserCommand([&] { runKeyAction(action); });
        return;
    }
    const QString text = typedText(event);
    if (!text.isEmpty()) {
        insertPieces({gbk::fromUnicode(text)}, EditKind::Typing);
        event->accept();
        return;
    }
    event->ignore();
}

void TSynEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty())
        insertPieces({gbk::fromUnicode(event->commitString())}, EditKind::Other);
    m_preedit = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TSynEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto unicodeOffset = [this](TextPos pos) {
        if (m_lines.count() == 0)
            return 0;
        return int(
            gbk::toUnicode(QByteArrayView(m_lines.lines()[pos.line]).first(pos.offset)).size());
    };
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return m_renderer.style.font;
    case Qt::ImCursorPosition:
        return unicodeOffset(caretPos());
    case Qt::ImAnchorPosition:
        return m_anchor.line == caretPos().line ? unicodeOffset(m_anchor)
                                                : unicodeOffset(caretPos());
    case Qt::ImSurroundingText:
        return m_lines.count() == 0 ? QString() : gbk::toUnicode(m_lines.lines()[caretPos().line]);
    case Qt::ImCurrentSelection:
        return gbk::toUnicode(m_lines.textIn(selBegin(), selEnd()).join('\n'));
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
