#pragma once

#include "app/errors.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace app {

// Caption of every message box and the name the desktop shows for the program.
inline const QString kApplicationTitle = QStringLiteral("Odelane");

enum class MessageIcon { None, Error };

struct MessageBoxRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
};

// Shows a modal box with one OK button. Tests install a hook that records the request
// instead, so no modal loop ever blocks them.
void showMessage(const QString &text, MessageIcon icon);

using MessageHook = std::function<void(const MessageBoxRequest &)>;
void setMessageHook(MessageHook hook);

// Asks a question in a modal box with one push button for each of `choices` and returns the
// index of the chosen one; closing the box otherwise (Escape, the close box) chooses
// `escapeChoice`. Tests install a hook that answers instead.
int askQuestion(const QString &text, const QStringList &choices, int escapeChoice);

using QuestionHook = std::function<int(const MessageBoxRequest &, const QStringList &choices)>;
void setQuestionHook(QuestionHook hook);

// Puts the program's own frame on each box before it is shown; the frame lives in a module
// that builds on this one, so the program hands it in at start-up.
using WindowDresser = std::function<void(QWidget *)>;
void setWindowDresser(WindowDresser dresser);

// An error's text as the user sees it: a full stop is appended when the message is not empty
// and its last character sorts after ".".
QString errorText(const QString &message);

// Reports an error that ended a handler: error icon, caption "Odelane".
void reportError(const std::exception &error);
// The same box for an error that reached the window as a message (a signal).
void reportErrorMessage(const QString &message);

// Runs one event handler through the error boundary: an error ends it where it arose and is
// reported in the error box, and the program goes on. Returns whether it ran to its end.
template <typename Handler> bool runHandler(Handler &&handler) noexcept
{
    return runGuarded(std::forward<Handler>(handler),
                      [](const std::exception &error) { reportError(error); });
}

} // namespace app
