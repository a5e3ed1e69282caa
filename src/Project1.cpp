#include "Unit1.h"
#include "Unit3.h"

#include "anthology/entries.h"
#include "anthology/paths.h"
#include "app/afterfirstpaint.h"
#include "app/application.h"
#include "app/fontsubstitutions.h"
#include "app/helperprocesses.h"
#include "app/launcherror.h"
#include "app/messagebox.h"
#include "app/placement.h"
#include "app/programfolder.h"
#include "app/savefile.h"
#include "app/sessionend.h"
#include "app/singleinstance.h"
#include "app/translations.h"
#include "controls/webbrowser.h"
#include "skin/skinform.h"

#include <QDir>
#include <QSessionManager>

#include <memory>

namespace {
// The program places its own windows, which only X11 allows; on a Wayland session it runs
// through XWayland, and on Wayland itself only when no X server can be reached. A platform the
// user chose is kept.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

} // namespace

int main(int argc, char **argv)
{
    preferX11();
    // Ends last, after every window, the application object and the engine: the user's text
    // and settings are written by then.
    app::EngineHelpersEnd engineHelpersEnd;
    controls::WebBrowser::prepareEngine();
    app::Application application(argc, argv);
    app::loadChineseTranslations();
    app::registerFontSubstitutions();
    // Every size but the large ones, which follow once the main window is painted.
    application.setWindowIcon(programIcon(48));
    app::setWindowDresser([](QWidget *window) { skin::dressWindow(window, {}); });
    // The launcher's error shows in the same box as every other: Chinese, in the program's frame.
    if (const int status = app::reportLaunchError())
        return status;
    // Signals that arrive while the windows are still being made wait for the event loop.
    app::TerminationWatch termination;
    // The installed menu entry, for desktops that match windows to it by name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.odelane"));

    // A copy already working on this folder or this settings file is shown instead: two copies
    // would each write their own text and settings over the other's at close.
    app::SingleInstance instance(app::instanceKeys(QDir::currentPath(), app::settingsFilePath()));
    if (!instance.claim())
        return 0;
    // Saves that a kill cut short left their temporary files; no other copy writes here now.
    for (const QString &file :
         {app::settingsFilePath(), anthology::resolvePath(anthology::kCurrentTextFileName),
          anthology::resolvePath(anthology::kEntryListFileName)})
        app::removeLeftTemporaries(file);

    // A session that ends without closing the window (a signal, logging out) still keeps
    // the user's text and settings, then ends; also while a box is open, the start-up's
    // error box included. Ending the event loops ends every modal one as well.
    bool ending = false;
    const auto endSession = [&ending] {
        if (ending)
            return;
        ending = true;
        if (Form1)
            Form1->saveForSessionEnd();
        QCoreApplication::exit(0);
    };
    QObject::connect(&termination, &app::TerminationWatch::terminationRequested, endSession);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&application, &QGuiApplication::commitDataRequest, endSession);
#endif

    auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    // The session ended while the window was being made (its start-up box was open): the
    // close's writes run by their rules now that the window is there, and nothing is shown.
    if (ending) {
        Form1->saveForSessionEnd();
        Form1 = nullptr;
        return 0;
    }
    QObject::connect(&instance, &app::SingleInstance::showRequested, Form1,
                     [] { Form1->bringToFront(); });

    app::centreWindow(Form1);
    Form1->show();
    // Once the main window is on the screen: the program's icon in its large sizes too, and the
    // one reading window that exists from the start and is never shown. Nothing uses that one,
    // so it is made only now, and not when an opening has made one by then.
    std::unique_ptr<TForm3> hiddenReader;
    app::runAfterFirstPaint(Form1, [&hiddenReader, &ending] {
        app::runHandler([&] {
            QGuiApplication::setWindowIcon(programIcon());
            if (Form1 && !Form3 && !ending) {
                hiddenReader = std::make_unique<TForm3>();
                Form3 = hiddenReader.get();
            }
        });
    });
    const int result = application.exec();
    Form3 = nullptr;
    return result;
}
