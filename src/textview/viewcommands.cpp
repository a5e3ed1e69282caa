/*
 * Carries out, on an EditModel, the clipboard commands, the input method's events and questions,
 * and a keyboard menu's place, for a view of any text direction. Selected bytes go out through
 * clipboardData and come back through pastedText, which turns them into GBK bytes for insertion. A
 * clipboard that cannot be written or read is reported by throwing ClipboardError. runUserCommand
 * is the boundary that turns those throws into messages, and it publishes any selection change
 * afterwards.
 */
#include "textview/viewcommands.h"

#include "app/errors.h"
#include "gbk/codec.h"
#include "textmodel/editmodel.h"
#include "textmodel/textdocument.h"
#include "textview/clipboard.h"
#include "textview/keycommands.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace textview {

void copySelection(const EditModel &model, ClipboardAccess &clipboard)
{
    if (!model.hasSelection())
        return;
    // A false from setMimeData is the system's refusal, and it is reported by the throw.
    if (!clipboard.setMimeData(clipboardData(model.selectedBytes()), ClipboardMode::Clipboard))
        throw ClipboardError("Clipboard copy operation failed");
}

bool cutSelection(EditModel &model, ClipboardAccess &clipboard)
{
    if (model.readOnly() || !model.hasSelection())
        return false;
    // The copy comes first, so a throw from it leaves the selection undeleted; the result is
    // deleteSelection's.
    copySelection(model, clipboard);
    return model.deleteSelection();
}

bool pasteText(EditModel &model, ClipboardAccess &clipboard, ClipboardMode mode)
{
    if (model.readOnly())
        return false;
    // A null mime data means the clipboard could not be opened at all, which is unlike data that
    // merely holds no text.
    const QMimeData *data = clipboard.mimeData(mode);
    if (!data)
        throw ClipboardError("Cannot open clipboard");
    QByteArray bytes;
    // pastedText fills `bytes` and sorts the data into three cases: data with no text gives false
    // with no change, text that could not be read throws, and only Text goes on to the insertion.
    switch (pastedText(*data, bytes)) {
    case PastedText::None:
        return false;
    case PastedText::Failed:
        throw ClipboardError("Clipboard paste operation failed.");
    case PastedText::Text:
        break;
    }
    return model.insertBytes(bytes);
}

void publishSelection(const EditModel &model, ClipboardAccess &clipboard)
{
    if (!model.hasSelection() || !clipboard.supportsSelection())
        return;
    // setMimeData's result is not looked at here, unlike in copySelection.
    clipboard.setMimeData(clipboardData(model.selectedBytes()), ClipboardMode::Selection);
}

bool pasteDesktopSelection(EditModel &model, ClipboardAccess &clipboard,
                           const std::function<void()> &placeCaret)
{
    if (model.readOnly() || !clipboard.supportsSelection())
        return false;
    const QMimeData *data = clipboard.mimeData(ClipboardMode::Selection);
    // Data without text stops here, before the caret is moved; a null data goes on, so that
    // pasteText's throw reports it.
    if (data && !offersText(*data))
        return false;
    // The caret moves only after the checks, so a middle click that cannot paste leaves the caret
    // where it was.
    placeCaret();
    return pasteText(model, clipboard, ClipboardMode::Selection);
}

void runUserCommand(EditModel &model, ClipboardAccess &clipboard,
                    const std::function<void()> &command,
                    const std::function<void(const QString &message)> &failed)
{
    // Anchor and caret are taken before the command, so any move it made is seen afterwards, even
    // one made before an error stopped it.
    const Selection before = model.selection();
    // What the command throws reaches the lambda as a std::exception, and its message goes to
    // `failed`.
    app::runGuarded(command,
                    [&failed](const std::exception &error) { failed(app::messageOf(error)); });
    if (model.anchor() != before.anchor || model.caret() != before.caret)
        publishSelection(model, clipboard);
}

bool isKeyTakenFromShortcuts(const QEvent &event)
{
    // Only a ShortcutOverride event is looked at; every other type gives false.
    if (event.type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(&event);
    // A key is kept when the key table maps it to a command or when it types text, so a plain
    // letter is not taken by a window's shortcut.
    return keyActionOf(key).command != KeyCommand::None || !typedText(key).isEmpty();
}

std::optional<bool> applyInputMethodEvent(EditModel &model, QInputMethodEvent &event,
                                          QString &preedit)
{
    // The event is ignored so that Qt handles it; nullopt tells the caller that nothing was
    // applied, not even the preedit.
    if (model.readOnly()) {
        event.ignore();
        return std::nullopt;
    }
    bool changed = false;
    // The committed text is turned from Unicode into GBK bytes before it goes in; with no commit
    // string nothing is inserted, but the preedit is still taken.
    if (!event.commitString().isEmpty())
        changed = model.insertBytes(gbk::fromUnicode(event.commitString()));
    preedit = event.preeditString();
    event.accept();
    return changed;
}

std::optional<QVariant> inputMethodAnswer(Qt::InputMethodQuery query, const EditModel &model,
                                          const TextDocument &document)
{
    // Input methods count in UTF-16 units of the caret's line.
    const auto unicodeOffset = [&document](TextPos pos) {
        // An empty document has no line to measure, so every offset is 0.
        if (document.lineCount() == 0)
            return 0;
        // The line's first pos.offset bytes are decoded and their UTF-16 units are counted. For
        // example, one double-byte GBK character followed by an ASCII letter is three bytes and
        // gives 2.
        return int(gbk::toUnicode(document.line(pos.line).first(pos.offset)).size());
    };
    switch (query) {
    case Qt::ImEnabled:
        return !model.readOnly();
    case Qt::ImCursorPosition:
        return unicodeOffset(model.caret());
    case Qt::ImAnchorPosition:
        // Offsets count within the caret's line, so an anchor on another line is given at the
        // caret, as if nothing were selected.
        return model.anchor().line == model.caret().line ? unicodeOffset(model.anchor())
                                                         : unicodeOffset(model.caret());
    case Qt::ImSurroundingText:
        return document.lineCount() == 0 ? QString()
                                         : gbk::toUnicode(document.line(model.caret().line));
    case Qt::ImCurrentSelection:
        return gbk::toUnicode(model.selectedPieces().join('\n'));
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return std::nullopt;
    }
}

QPoint menuPosBelowCaret(const QRect &caret, const QWidget &viewport)
{
    const QRect area = viewport.rect();
    // The point one pixel below the caret is clamped into the viewport on both axes, so a caret at
    // or past an edge still gives a menu on the viewport's edge.
    const QPoint below(std::clamp(caret.left(), area.left(), area.right()),
                       std::clamp(caret.bottom() + 1, area.top(), area.bottom()));
    return viewport.mapToGlobal(below);
}

} // namespace textview
