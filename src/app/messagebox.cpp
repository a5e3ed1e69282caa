/*
 * Shows the program's modal boxes for messages, questions and errors, unless a test hook takes the
 * request first. Three function-local statics hold the message hook, the question hook and the
 * window dresser; each setter replaces one of them, and each show checks them before it builds a
 * box. A box is a PlacedMessageBox with the active window as its parent, dressed with the
 * program's frame before exec. Errors pass through messageOf and then errorText before they are
 * shown.
 */
#include "app/messagebox.h"

#include "app/errors.h"
#include "app/placement.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace app {

namespace {
MessageHook &hook()
{
    static MessageHook s_hook;
    return s_hook;
}

// A box in the program's frame has no frame of the window manager's to be placed by: once it
// knows its size it centres itself over its window, or on the screen.
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The base class runs first, so the frame geometry that centring reads is the size the box
        // is shown at.
        QMessageBox::showEvent(event);
        const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
        // A missing or hidden parent gives an empty rectangle, which centreWindow takes as the
        // screen's work area.
        centreWindow(this, over && over->isVisible() ? over->frameGeometry() : QRect());
    }
};

QuestionHook &questionHook()
{
    static QuestionHook s_hook;
    return s_hook;
}

WindowDresser &dresser()
{
    static WindowDresser s_dresser;
    return s_dresser;
}
} // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

void setWindowDresser(WindowDresser d)
{
    dresser() = std::move(d);
}

void showMessage(const QString &text, MessageIcon icon)
{
    const MessageBoxRequest request{text, kApplicationTitle, icon};
    // With a hook installed, no box is built at all.
    if (hook()) {
        hook()(request);
        return;
    }
    // When no window is active, the box has no parent and centres itself on the screen.
    PlacedMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                         request.caption, request.text, QMessageBox::Ok,
                         QApplication::activeWindow());
    if (dresser())
        dresser()(&box);
    box.exec();
}

void setQuestionHook(QuestionHook h)
{
    questionHook() = std::move(h);
}

int askQuestion(const QString &text, const QStringList &choices, int escapeChoice)
{
    const MessageBoxRequest request{text, kApplicationTitle, MessageIcon::None};
    // The question hook takes priority over the message hook.
    if (questionHook())
        return questionHook()(request, choices);
    // Tests that record boxes but expect no question see it among the boxes, answered as
    // Escape would.
    if (hook()) {
        hook()(request);
        return escapeChoice;
    }
    PlacedMessageBox box(QMessageBox::Question, request.caption, request.text,
                         QMessageBox::NoButton, QApplication::activeWindow());
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    // An escapeChoice out of range sets no escape button, but it is still returned when no choice
    // is clicked.
    if (escapeChoice >= 0 && escapeChoice < buttons.size())
        box.setEscapeButton(buttons[escapeChoice]);
    // The first choice becomes the default button, so Enter picks index 0.
    if (!buttons.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(buttons.first()));
    if (dresser())
        dresser()(&box);
    box.exec();
    // A box closed without one of the choice buttons gives a clickedButton that is not in the
    // list, so the index is -1 and escapeChoice is returned. For example, with choices
    // {"Yes","No"} and escapeChoice 1, the close box returns 1.
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeChoice;
}

QString errorText(const QString &message)
{
    // The test compares character codes. "Cannot open file a.txt" ends in 't' and gains a full
    // stop, as does "Error 5", since '5' sorts after '.'. "Done." and "Stop!" stay as they are,
    // because '!' sorts before '.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void reportError(const std::exception &error)
{
    reportErrorMessage(messageOf(error));
}

void reportErrorMessage(const QString &message)
{
    showMessage(errorText(message), MessageIcon::Error);
}

} // namespace app
