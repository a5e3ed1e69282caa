#include "webenginebanner.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

// Qt's own slot for the application's shared OpenGL context, which the engine reads too.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace bannermodule {

namespace {

// The engine asks the application's shared OpenGL context for its format whatever it draws
// with. The program has the application object make one (WebBrowser::prepareEngine); an
// application that did not gets one here that was never created: it holds no OpenGL, loads no
// driver, and tells the engine to draw without the GPU.
QOpenGLContext *s_sharedContext = nullptr;

void dropSharedContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete std::exchange(s_sharedContext, nullptr);
}

void ensureSharedContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    s_sharedContext = new QOpenGLContext;
    qt_gl_set_global_share_context(s_sharedContext);
    // Called as the application object goes, after the engine's own end (added later, run
    // earlier).
    qAddPostRoutine(dropSharedContext);
}

QWebEngineView *webView(QWidget *view)
{
    return qobject_cast<QWebEngineView *>(view);
}

} // namespace

QWidget *WebEngineBanner::createView(QWidget *parent, std::function<void(bool)> loadOutcome)
{
    // The banner is a small page: the scene graph's software renderer draws it without OpenGL.
    // Qt Quick reads the choice when it makes its first window, which the view below is about
    // to do; a renderer the user named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    ensureSharedContext();

    auto *view = new QWebEngineView(parent);
    // The first call for the page makes the profile, the page and the engine behind them.
    QWebEngineSettings *pageSettings = view->settings();
    // The page is the only request: no favicon fetch, no DNS look-ahead for its links.
    pageSettings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    pageSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // The minute reload must not pull the keyboard focus away from the text being read.
    pageSettings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // A failed load leaves an empty document instead of the engine's error page, which is
    // taller than the banner, scrolls, and holds a link and a button.
    pageSettings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    view->page()->profile()->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh"));
    QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view,
                     [outcome = std::move(loadOutcome)](const QWebEngineLoadingInfo &info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                             outcome(true);
                         else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                             outcome(false);
                     });
    return view;
}

void WebEngineBanner::load(QWidget *view, const QUrl &url)
{
    if (QWebEngineView *web = webView(view))
        web->load(url);
}

void WebEngineBanner::reload(QWidget *view)
{
    if (QWebEngineView *web = webView(view))
        web->reload();
}

} // namespace bannermodule
