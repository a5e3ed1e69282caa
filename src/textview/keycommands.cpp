/*
 * Turns Qt key events into the view's commands and its typed text. keyActionOf first matches the
 * editing keys against exact modifier sets, then treats the rest as caret moves, turning the arrow
 * keys of column text into those of row text through keyOfRows before the lookup. typedText
 * filters the event's text on its own and is not tied to any command. Both read modifiers through
 * plainModifiers, so a key from the number pad matches the same cases as the main key.
 */
#include "textview/keycommands.h"

#include <QKeyEvent>

namespace textview {

namespace {

Qt::KeyboardModifiers plainModifiers(const QKeyEvent *event)
{
    // Keys from the number pad carry the keypad flag; masking it lets keypad Enter or keypad
    // arrows compare equal to the exact modifier sets used below.
    return event->modifiers() & ~Qt::KeypadModifier;
}

// The arrow key of rows that a key of columns stands for.
int keyOfRows(int key, TextFlow flow)
{
    // Keys other than the four arrows, such as Home or PageUp, pass through unchanged in both
    // flows through the default case.
    if (flow == TextFlow::Rows)
        return key;
    switch (key) {
    case Qt::Key_Up:
        // Up in columns steps one character back, so it becomes Left and maps to PrevChar. Left
        // goes to the next column, so it becomes Down and maps to NextUnit.
        return Qt::Key_Left;
    case Qt::Key_Down:
        return Qt::Key_Right;
    case Qt::Key_Left:
        return Qt::Key_Down;
    case Qt::Key_Right:
        return Qt::Key_Up;
    default:
        return key;
    }
}

} // namespace

QString typedText(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = plainModifiers(event);
    // Ctrl or Alt alone make a command, not a character; both together are AltGr.
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    if (ctrl != alt)
        return {};
    QString text = event->text();
    // This drops C0 control codes and DEL, so Return, Backspace, Tab and Escape give empty text
    // and reach the view only as commands.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return text;
}

KeyAction keyActionOf(const QKeyEvent *event, TextFlow flow)
{
    const Qt::KeyboardModifiers modifiers = plainModifiers(event);
    // These are exact comparisons, so Ctrl+Alt+Z or Ctrl+Shift+C match no shortcut and give None.
    const bool none = modifiers == Qt::NoModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    using K = KeyCommand;
    // Every case returns, so a key listed here never reaches the move table, even when none of its
    // modifier branches match.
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
        // Shift+Delete cuts and Ctrl+Delete deletes a word, while Ctrl+Shift+Delete does nothing.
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
    switch (keyOfRows(event->key(), flow)) {
    case Qt::Key_Left:
        return {far ? K::PrevWord : K::PrevChar, extend};
    case Qt::Key_Right:
        return {far ? K::NextWord : K::NextChar, extend};
    case Qt::Key_Up:
        return {far ? K::ScrollBack : K::PrevUnit, extend};
    case Qt::Key_Down:
        return {far ? K::ScrollOn : K::NextUnit, extend};
    // Paging ignores Ctrl: Ctrl+PageUp pages just as PageUp does.
    case Qt::Key_PageUp:
        return {K::PageBack, extend};
    case Qt::Key_PageDown:
        return {K::PageOn, extend};
    case Qt::Key_Home:
        return {far ? K::TextStart : K::UnitStart, extend};
    case Qt::Key_End:
        return {far ? K::TextEnd : K::UnitEnd, extend};
    default:
        return {};
    }
}

} // namespace textview
