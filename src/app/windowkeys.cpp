/*
 * Registers window shortcuts that fire only while focus is in a given widget or its children, and
 * runs their actions through runHandler. It also decides when an edit box should keep a key press
 * for itself rather than let it trigger a window shortcut.
 */
#include "app/windowkeys.h"

#include "app/messagebox.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

#include <algorithm>
#include <iterator>

namespace app {

void addScopedKey(QWidget *scope, const QKeySequence &key, QObject *context,
                  const std::function<void()> &action)
{
    // The shortcut is a child of `scope` and dies with it. The connection ends when `context` is
    // destroyed.
    auto *shortcut = new QShortcut(key, scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setObjectName(QStringLiteral("scopedKey"));
    // `action` is copied into the outer lambda, so the reference taken by the inner lambda stays
    // valid for the whole call.
    QObject::connect(shortcut, &QShortcut::activated, context,
                     [action] { runHandler([&action] { action(); }); });
}

bool isLineEditingKey(const QKeyEvent *key)
{
    using K = QKeySequence;
    static constexpr K::StandardKey kEditing[] = {
        K::Delete,
        K::Backspace,
        K::DeleteStartOfWord,
        K::DeleteEndOfWord,
        K::DeleteEndOfLine,
        K::DeleteCompleteLine,
        K::Undo,
        K::Redo,
        K::Cut,
        K::Copy,
        K::Paste,
        K::SelectAll,
        K::MoveToNextChar,
        K::MoveToPreviousChar,
        K::MoveToNextWord,
        K::MoveToPreviousWord,
        K::MoveToStartOfLine,
        K::MoveToEndOfLine,
        K::MoveToStartOfBlock,
        K::MoveToEndOfBlock,
        K::MoveToStartOfDocument,
        K::MoveToEndOfDocument,
        K::SelectNextChar,
        K::SelectPreviousChar,
        K::SelectNextWord,
        K::SelectPreviousWord,
        K::SelectStartOfLine,
        K::SelectEndOfLine,
        K::SelectStartOfBlock,
        K::SelectEndOfBlock,
        K::SelectStartOfDocument,
        K::SelectEndOfDocument,
    };
    return std::any_of(std::begin(kEditing), std::end(kEditing),
                       [key](K::StandardKey editing) { return key->matches(editing); });
}

bool keptByEditBox(const QObject *watched, const QKeyEvent *key,
                   const QList<QKeySequence> &windowKeys)
{
    // Widgets other than line edits and spin boxes never keep a key.
    if (!qobject_cast<const QLineEdit *>(watched) &&
        !qobject_cast<const QAbstractSpinBox *>(watched))
        return false;
    // A key is kept only when it is both a window key and an editing key. For example, Ctrl+Z
    // bound by the window stays with the focused line edit for its own undo, while F5 still
    // reaches the window.
    return windowKeys.contains(QKeySequence(key->keyCombination())) && isLineEditingKey(key);
}

} // namespace app
