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
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    ScrollUp,
    ScrollDown,
    PageUp,
    PageDown,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
    ContextMenu,
};

// A key's command; moves with `extend` select on the way.
struct KeyAction {
    KeyCommand command = KeyCommand::None;
    bool extend = false;
};

// The one key table: it serves both the view's claim on keys that the window's shortcuts would
// otherwise take and the view's handling of them, so the two cannot disagree.
KeyAction keyActionOf(const QKeyEvent *event);

// Typed text as the view takes it: printable characters only, no control codes, and nothing
// for Ctrl or Alt alone (a command, not a character; both together are AltGr).
QString typedText(const QKeyEvent *event);

} // namespace textview
