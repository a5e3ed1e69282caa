#include "controls/webbrowser.h"

#include <QChildEvent>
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
    // A tab stop where the window puts it; the focus then passes to the page's own widget.
    setFocusPolicy(Qt::StrongFocus);
}

void WebBrowser::childEvent(QChildEvent *event)
{
    QWebEngineView::childEvent(event);
    // The engine makes the widget that shows the page when the first page loads, long after
    // the window set its tab order, and Qt would put it last. It takes the view's own place.
    if (event->added() && event->child()->isWidgetType())
        QWidget::setTabOrder(this, static_cast<QWidget *>(event->child()));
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
