#include "app/messagebox.h"

#include "app/errors.h"
#include "app/placement.h"

#include <QApplication>
#include <QMessageBox>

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
        QMessageBox::showEvent(event);
        const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
        centreWindow(this, over && over->isVisible() ? over->frameGeometry() : QRect());
    }
};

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
    if (hook()) {
        hook()(request);
        return;
    }
    PlacedMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                         request.caption, request.text, QMessageBox::Ok,
                         QApplication::activeWindow());
    if (dresser())
        dresser()(&box);
    box.exec();
}

QString errorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void reportError(const std::exception &error)
{
    const auto *ours = dynamic_cast<const Error *>(&error);
    const QString message = ours ? ours->message() : QString::fromUtf8(error.what());
    reportErrorMessage(message);
}

void reportErrorMessage(const QString &message)
{
    showMessage(errorText(message), MessageIcon::Error);
}

} // namespace app
