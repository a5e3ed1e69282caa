#include "controls/webbrowser.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWindow>

#include <unistd.h>

#include <utility>

namespace controls {

namespace {

// Set by prepareEngine for the platform's start only; programs started from ours (a browser for
// a link) must not inherit it.
bool s_glIntegrationSetHere = false;

// Stands over a page that could not be loaded: the banner's background (the palette it inherits
// from the banner's panel) and nothing else. It takes no focus, keeps the mouse and the wheel
// from the failed page beneath it, and offers no page menu.
class QuietArea : public QWidget {
public:
    QuietArea()
    {
        setAutoFillBackground(true);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::PreventContextMenu);
        setAttribute(Qt::WA_NoMousePropagation);
        hide();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

} // namespace

WebBrowser::WebBrowser(QWidget *parent) : QWebEngineView(parent)
{
    // The platform has read it by now: the application object exists.
    if (std::exchange(s_glIntegrationSetHere, false))
        qunsetenv("QT_XCB_GL_INTEGRATION");
    // A tab stop where the window puts it; the focus then passes to the page's own widget.
    setFocusPolicy(Qt::StrongFocus);
    // A drop is the page's to take; there is none before the engine.
    setAcceptDrops(false);

    // Made without a parent first, so that childEvent can tell it from the engine's widgets.
    auto *quietArea = new QuietArea;
    m_quietArea = quietArea;
    quietArea->setParent(this);
    // The banner's plain background until the engine has shown a page.
    setQuiet(true);
}

void WebBrowser::startEngine()
{
    if (m_engineStarted)
        return;
    m_engineStarted = true;
    if (m_exposeWatch) {
        m_exposeWatch->removeEventFilter(this);
        m_exposeWatch = nullptr;
    }
    setEngineOptions();
    // The first call for the page makes the profile, the page and the engine behind them.
    QWebEngineSettings *pageSettings = settings();
    // The page is the only request: no favicon fetch, no DNS look-ahead for its links.
    pageSettings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    pageSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // The minute reload must not pull the keyboard focus away from the text being read.
    pageSettings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // A failed load leaves an empty document instead of the engine's error page, which is
    // taller than the banner, scrolls, and holds a link and a button.
    pageSettings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    page()->profile()->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh"));
    connect(page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { loadingChanged(info); });
    setAcceptDrops(true);
    if (isVisible()) {
        QShowEvent shown;
        QWebEngineView::showEvent(&shown);
    }
    if (m_pendingUrl.isValid())
        load(std::exchange(m_pendingUrl, QUrl()));
    emit engineStarted();
}

// The view's own show and hide handlers tell its page, and would make one, engine and all; until
// the engine exists they wait, and startEngine passes the view's visibility on.
void WebBrowser::showEvent(QShowEvent *event)
{
    if (m_engineStarted)
        QWebEngineView::showEvent(event);
    else
        startEngineAfterFirstPaint();
}

void WebBrowser::hideEvent(QHideEvent *event)
{
    if (m_engineStarted)
        QWebEngineView::hideEvent(event);
}

void WebBrowser::closeEvent(QCloseEvent *event)
{
    if (m_engineStarted)
        QWebEngineView::closeEvent(event);
    else
        QWidget::closeEvent(event);
}

void WebBrowser::startEngineAfterFirstPaint()
{
    if (m_engineStarted || m_exposeWatch)
        return;
    QWindow *window = this->window()->windowHandle();
    if (!window)
        return;
    if (window->isExposed()) {
        QMetaObject::invokeMethod(this, &WebBrowser::startEngine, Qt::QueuedConnection);
        return;
    }
    // The window paints and flushes while it handles its expose event; a call queued from
    // here runs after that.
    m_exposeWatch = window;
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] {
        if (m_exposeWatch == window)
            m_exposeWatch = nullptr;
    });
}

void WebBrowser::childEvent(QChildEvent *event)
{
    QWebEngineView::childEvent(event);
    if (!event->added() || !event->child()->isWidgetType() || event->child() == m_quietArea)
        return;
    auto *pageWidget = static_cast<QWidget *>(event->child());
    // The engine makes the widget that shows the page when the first page loads, long after
    // the window set its tab order, and Qt would put it last. It takes the view's own place,
    // behind the quiet area, so that the control after the banner follows the page. Qt moves
    // only widgets that take the focus; the quiet area does for this one move.
    if (m_quietArea) {
        m_quietArea->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(this, m_quietArea);
        QWidget::setTabOrder(m_quietArea, pageWidget);
        m_quietArea->setFocusPolicy(Qt::NoFocus);
    } else {
        QWidget::setTabOrder(this, pageWidget);
    }
    pageWidget->installEventFilter(this);
    // A widget made for a new page stacks above the quiet area; a failed page stays hidden.
    if (m_quietArea && !m_quietArea->isHidden())
        m_quietArea->raise();
}

void WebBrowser::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    m_quietArea->setGeometry(rect());
}

bool WebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_exposeWatch) {
        if (event->type() == QEvent::Expose && m_exposeWatch->isExposed()) {
            m_exposeWatch->removeEventFilter(this);
            m_exposeWatch = nullptr;
            QMetaObject::invokeMethod(this, &WebBrowser::startEngine, Qt::QueuedConnection);
        }
        return false;
    }
    // The keyboard does nothing in a failed page: Tab and Shift+Tab pass on through the
    // window's tab order, as they do at the end of an empty page, so the banner is one stop.
    if (!m_quietArea->isHidden() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (event->type() == QEvent::KeyPress && tab &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            focusNextPrevChild(key->key() == Qt::Key_Tab &&
                               !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void WebBrowser::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // Only the outcome of a load changes what shows: while a reload is under way the banner
    // keeps showing what it showed, the quiet area included.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        setQuiet(false);
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        setQuiet(true);
}

void WebBrowser::setQuiet(bool quiet)
{
    if (quiet) {
        m_quietArea->setGeometry(rect());
        m_quietArea->raise();
        m_quietArea->show();
    } else {
        m_quietArea->hide();
    }
}

void WebBrowser::Navigate(const QString &url)
{
    if (m_engineStarted)
        load(QUrl(url));
    else
        m_pendingUrl = QUrl(url);
}

void WebBrowser::Refresh()
{
    // The page shown now: the banner address only until the user follows a link. After a
    // failed load that is still the address that failed, not the quiet area over it. Before
    // the engine exists there is no page yet; the navigation that waits for it loads it.
    if (m_engineStarted)
        reload();
}

void WebBrowser::prepareEngine()
{
    // The banner is a small page: the scene graph's software renderer draws it without OpenGL,
    // so the window goes on painting and flushing as plain widgets do when the engine's widget
    // joins it. Then nothing in the program draws with OpenGL, and the X11 platform is told to
    // load no OpenGL driver: the engine's start-up code would otherwise make a context it never
    // uses, which loads the driver before the window can paint. A renderer the user chose is
    // kept, with the shared contexts the engine wants for it.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
            qputenv("QT_XCB_GL_INTEGRATION", "none");
            s_glIntegrationSetHere = true;
        }
    } else {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    setEngineOptions();
}

void WebBrowser::setEngineOptions()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto add = [&flags](const QByteArray &name, const QByteArray &value = {}) {
        if (!flags.contains(name))
            flags += ' ' + name + value;
    };
    add("--disable-background-networking");
    add("--lang=", "zh-CN");
    // Without the sandbox a renderer process of its own isolates nothing from the program and
    // costs three helper processes and about 140 MB: the page is then drawn in this process. With
    // the sandbox (a user's normal session) the page keeps its sandboxed renderer. Only with the
    // software scene graph: with OpenGL, the engine's exit can wait forever for a renderer in
    // this process.
    const bool sandboxed = !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
                           !flags.contains("--no-sandbox");
    if (!sandboxed && QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
        add("--single-process");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

} // namespace controls
