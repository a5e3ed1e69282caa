#pragma once

#include <QPoint>
#include <QVariant>

#include <functional>
#include <optional>

class QEvent;
class QInputMethodEvent;
class QRect;
class QString;
class QWidget;

namespace textview {

class ClipboardAccess;
class EditModel;
class TextDocument;
enum class ClipboardMode;

// What the horizontal and the vertical view do alike, whatever way their text runs: the
// clipboard commands, the input method's events and questions, and the place of a menu opened
// from the keyboard. Each view calls these and shows the caret by its own geometry.

// Puts the selected text on the clipboard; nothing without a selection. Throws ClipboardError
// when the system refuses it.
void copySelection(const EditModel &model, ClipboardAccess &clipboard);
// Copies the selection and deletes it; nothing in a read-only text or without a selection. A
// failed copy throws before anything is deleted. Returns whether the text changed.
bool cutSelection(EditModel &model, ClipboardAccess &clipboard);
// Inserts the text of the clipboard or of the desktop's selection at the caret, in place of the
// selection; nothing in a read-only text. Throws ClipboardError when the clipboard cannot be
// opened or its text not read. Returns whether the text changed.
bool pasteText(EditModel &model, ClipboardAccess &clipboard, ClipboardMode mode);

// Offers the selected text as the desktop's selection (X11's primary selection), for a middle
// click in other programs; nothing without a selection or on a desktop that has none. The
// desktop's selection is a convenience beside the clipboard: a refusal leaves the user's text
// and clipboard as they were, so it is not reported.
void publishSelection(const EditModel &model, ClipboardAccess &clipboard);
// The middle button's paste, as X11 text views do: in an editable text, when the desktop's
// selection offers text, `placeCaret` puts the caret where the button was released and the
// selection goes in there as one undo step. Throws ClipboardError as pasteText does. Returns
// whether the text changed.
bool pasteDesktopSelection(EditModel &model, ClipboardAccess &clipboard,
                           const std::function<void()> &placeCaret);

// Runs a command of the user's on a view, started by a key, the edit menu or the mouse, through
// the program's error boundary: any error ends the command where it arose and its message goes
// to `failed`, for the view's window to show. A selection the command made goes to the
// desktop's selection, also when an error ended it after the selection moved.
void runUserCommand(EditModel &model, ClipboardAccess &clipboard,
                    const std::function<void()> &command,
                    const std::function<void(const QString &message)> &failed);

// Whether `event` asks for a key the view acts on as a window's shortcut: the view keeps such
// keys for itself while it has the focus.
bool isKeyTakenFromShortcuts(const QEvent &event);

// Applies an input method's event to an editable text: the committed text goes in at the caret
// and the text being composed to `preedit`; the event is accepted. A read-only text ignores it
// and returns nullopt; otherwise the result says whether the text changed.
std::optional<bool> applyInputMethodEvent(EditModel &model, QInputMethodEvent &event,
                                          QString &preedit);
// The answer to an input method's question that does not depend on how the view draws its text
// (everything but the caret's rectangle and the font); nullopt for a question left to Qt.
std::optional<QVariant> inputMethodAnswer(Qt::InputMethodQuery query, const EditModel &model,
                                          const TextDocument &document);

// Where a menu opened from the keyboard belongs: just below the caret, kept inside the
// viewport, in global coordinates.
QPoint menuPosBelowCaret(const QRect &caret, const QWidget &viewport);

} // namespace textview
