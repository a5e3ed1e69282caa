#pragma once

#include <QString>

class QKeyEvent;

namespace textview {

// What a key does in the text view.
enum class KeyCommand {
    None,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    DeleteChar,
    DeleteWord,
    BackspaceChar,
    BackspaceWord,
    NewLine,
    ContextMenu,
    // Moves in text order, whichever way the text runs. A unit is a row or a column.
    PrevChar,
    NextChar,
    PrevWord,
    NextWord,
    PrevUnit,
    NextUnit,
    // The text moves by a unit; the caret stays.
    ScrollBack,
    ScrollOn,
    PageBack,
    PageOn,
    UnitStart,
    UnitEnd,
    TextStart,
    TextEnd,
};

// How the text runs: in rows top to bottom, or in columns right to left. The arrow keys of
// columns are those of rows turned with the text: Up and Down step by characters, Left goes to
// the next column and Right to the one before.
enum class TextFlow { Rows, Columns };

// A key's command; moves with `extend` select on the way.
struct KeyAction {
    KeyCommand command = KeyCommand::None;
    bool extend = false;
};

// The one key table: it serves both the view's claim on keys that the window's shortcuts would
// otherwise take and the view's handling of them, so the two cannot disagree.
KeyAction keyActionOf(const QKeyEvent *event, TextFlow flow = TextFlow::Rows);

// Typed text as the view takes it: printable characters only, no control codes, and nothing
// for Ctrl or Alt alone (a command, not a character; both together are AltGr).
QString typedText(const QKeyEvent *event);

} // namespace textview
