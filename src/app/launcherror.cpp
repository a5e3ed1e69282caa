#include "app/launcherror.h"

#include "app/messagebox.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace app {

int reportLaunchError()
{
    const QString message = qEnvironmentVariable("ODELANE_LAUNCH_ERROR");
    if (message.isEmpty())
        return 0;
    // A check of the installed launcher, which nobody watches, lets the box close by itself.
    QTimer closer;
    bool timed = false;
    const int timeout = qEnvironmentVariableIntValue("ODELANE_LAUNCH_ERROR_TIMEOUT_MS", &timed);
    if (timed && timeout >= 0) {
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        closer.start(timeout);
    }
    // The launcher's own words, a whole sentence already; no full stop is added.
    showMessage(message, MessageIcon::Error);
    return 1;
}

} // namespace app
