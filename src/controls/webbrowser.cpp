#include "controls/webbrowser.h"

#include <QCoreApplication>
#include <QWebEngineSettings>

#include <unistd.h>

namespace controls {

WebBrowser::WebBrowser(QWidget *parent) : QWebEngineView(withEngineOptions(parent))
{
    QWebEngineSettings *pageSettings = settings();
    // The page is the only request: no favicon fetch, no DNS look-ahead for its links.
    pageSettings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    pageSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // The minute reload must not pull the keyboard focus away from the text being read.
    pageSettings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
}

void WebBrowser::Navigate(const QString &url)
{
    load(QUrl(url));
}

void WebBrowser::Refresh()
{
    // The page shown now: the banner address only until the user follows a link.
    reload();
}

void WebBrowser::prepareEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    withEngineOptions(nullptr);
}

QWidget *WebBrowser::withEngineOptions(QWidget *parent)
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QByteArray quiet = "--disable-background-networking";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains(quiet))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + quiet).trimmed());
    return parent;
}

} // namespace controls
