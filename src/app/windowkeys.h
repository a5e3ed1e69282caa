#pragma once

#include <QList>

#include <functional>

class QKeyEvent;
class QKeySequence;
class QObject;
class QWidget;

namespace app {

// Gives `scope` a key that runs `action`, through the error boundary, while the focus is in
// `scope` or its widgets. Qt counts a tool window as part of its owner's window, so window-wide
// keys in the owner and in its tool windows would be ambiguous; each keeps its own keys to its
// own widgets. The key's shortcut object is named "scopedKey".
void addScopedKey(QWidget *scope, const QKeySequence &key, QObject *context,
                  const std::function<void()> &action);

// Whether `key` is one with which a line edit edits its text on this desktop; some desktops
// bind Ctrl+D to deleting a character.
bool isLineEditingKey(const QKeyEvent *key);

// Whether an edit box (a line edit or a spin box) keeps `key` for itself although its window
// has a key of the same name among `windowKeys`: it does when it edits its text with that key.
bool keptByEditBox(const QObject *watched, const QKeyEvent *key,
                   const QList<QKeySequence> &windowKeys);

} // namespace app
