#include "controls/webbrowser.h"

#include "controls/bannerengine.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPluginLoader>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace controls {

namespace {

// Set by prepareEngine for the platform's start only; programs started from ours (a browser for
// a link) must not inherit it.
bool s_glIntegrationSetHere = false;

// The module's file, beside the program both in the build and where it is installed.
constexpr char kModuleFileName[] = "odelane-banner.so";
QString s_modulePath;

// How long after it is shown a window that has not been exposed gets its banner all the same.
constexpr int kStartFallbackMs = 2000;

// Whether the scene graph will draw with its software renderer: when the user names no other.
bool softwareSceneGraph()
{
    const QByteArray quick = qgetenv("QT_QUICK_BACKEND");
    if (!quick.isEmpty())
        return quick == "software";
    return qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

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

WebBrowser::WebBrowser(QWidget *parent) : QWidget(parent)
{
    // The platform has read it by now: the application object exists.
    if (std::exchange(s_glIntegrationSetHere, false))
        qunsetenv("QT_XCB_GL_INTEGRATION");
    // A tab stop where the window puts it; the focus then passes to the page's own widget.
    setFocusPolicy(Qt::StrongFocus);
    m_quietArea = new QuietArea;
    m_quietArea->setParent(this);
    // The banner's plain background until the engine has shown a page.
    setQuiet(true);
}

WebBrowser::~WebBrowser()
{
    // The view goes first, while this object can still hear about its loads.
    delete m_view.data();
}

QString WebBrowser::modulePath()
{
    if (!s_modulePath.isEmpty())
        return s_modulePath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kModuleFileName));
}

void WebBrowser::setModulePath(const QString &path)
{
    s_modulePath = path;
}

// A Qt plugin rather than a bare library: the loader checks that the module was built against
// this Qt (version and build key) before it runs any of its code, so a stale or foreign file is
// refused with a reason instead of crashing the program. The module stays loaded for the rest of
// the run: the engine it holds cannot be unloaded.
BannerEngine *WebBrowser::engine()
{
    static bool tried = false;
    static BannerEngine *opened = nullptr;
    if (std::exchange(tried, true))
        return opened;
    QPluginLoader loader(modulePath());
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    QObject *instance = loader.instance();
    opened = qobject_cast<BannerEngine *>(instance);
    if (!opened) {
        const QString reason =
            instance ? QStringLiteral("it is not the banner's module") : loader.errorString();
        std::fprintf(stderr, "odelane: the banner stays empty: cannot open %s: %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(
                         loader.fileName().isEmpty() ? modulePath() : loader.fileName())),
                     qUtf8Printable(reason));
    }
    return opened;
}

void WebBrowser::startEngine()
{
    if (std::exchange(m_startTried, true))
        return;
    if (m_exposeWatch) {
        m_exposeWatch->removeEventFilter(this);
        m_exposeWatch = nullptr;
    }
    delete m_startFallback;
    m_startFallback = nullptr;

    setEngineOptions();
    m_engine = engine();
    if (!m_engine)
        return;
    // Only the outcome of a load changes what shows: while a reload is under way the banner
    // keeps showing what it showed, the quiet area included.
    QWidget *view = m_engine->createView(this, [this](bool succeeded) { setQuiet(!succeeded); });
    if (!view)
        return;
    m_view = view;
    view->setGeometry(rect());
    view->installEventFilter(this);
    // Clicks and setFocus on the banner reach the page; the view passes them on to its page
    // widget once it has one.
    setFocusProxy(view);
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        pageWidgetAdded(child);
    view->show();
    if (!m_quietArea->isHidden())
        m_quietArea->raise();
    if (m_pendingUrl.isValid())
        m_engine->load(view, std::exchange(m_pendingUrl, QUrl()));
    emit engineStarted();
}

void WebBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startEngineAfterFirstPaint();
}

void WebBrowser::queueStartEngine()
{
    if (m_startTried || std::exchange(m_startQueued, true))
        return;
    // Queued, so that the paint or expose that called it is flushed to the screen first.
    QMetaObject::invokeMethod(this, &WebBrowser::startEngine, Qt::QueuedConnection);
}

// The engine starts once the window is exposed: the window paints and flushes while it handles
// its expose event, and the queued start runs after that. A window can be shown and yet never be
// exposed (kept off the screen, shown minimised under a window manager that does not map it, or
// on a compositor that leaves it unexposed until it is looked at); its banner starts a moment
// after it was shown, so that the page is asked for at start-up on every display.
void WebBrowser::startEngineAfterFirstPaint()
{
    if (m_startTried || m_startQueued || m_startFallback)
        return;
    m_startFallback = new QTimer(this);
    m_startFallback->setSingleShot(true);
    connect(m_startFallback, &QTimer::timeout, this, &WebBrowser::queueStartEngine);
    m_startFallback->start(kStartFallbackMs);

    QWindow *window = this->window()->windowHandle();
    if (!window)
        return;
    if (window->isExposed()) {
        queueStartEngine();
        return;
    }
    m_exposeWatch = window;
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] {
        if (m_exposeWatch == window)
            m_exposeWatch = nullptr;
    });
}

void WebBrowser::pageWidgetAdded(QWidget *pageWidget)
{
    if (pageWidget == m_quietArea)
        return;
    // The engine makes the widget that shows the page when the first page loads, long after
    // the window set its tab order, and Qt would put it last. It takes the banner's own place,
    // behind the quiet area, so that the control after the banner follows the page. Qt moves
    // only widgets that take the focus; the quiet area does for this one move.
    m_quietArea->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(this, m_quietArea);
    QWidget::setTabOrder(m_quietArea, pageWidget);
    m_quietArea->setFocusPolicy(Qt::NoFocus);
    pageWidget->installEventFilter(this);
}

void WebBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_quietArea->setGeometry(rect());
    if (m_view)
        m_view->setGeometry(rect());
}

bool WebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_exposeWatch) {
        if (event->type() == QEvent::Expose && m_exposeWatch->isExposed())
            queueStartEngine();
        return false;
    }
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                pageWidgetAdded(static_cast<QWidget *>(child));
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
    return QWidget::eventFilter(watched, event);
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
    if (m_view)
        m_engine->load(m_view, QUrl(url));
    else
        m_pendingUrl = QUrl(url);
}

void WebBrowser::Refresh()
{
    // The page shown now: the banner address only until the user follows a link. After a
    // failed load that is still the address that failed, not the quiet area over it. Before
    // the engine exists there is no page yet; the navigation that waits for it loads it.
    if (m_view)
        m_engine->reload(m_view);
}

void WebBrowser::prepareEngine()
{
    // The banner is a small page: the scene graph's software renderer draws it without OpenGL
    // (the module chooses it before it makes the engine), so the window goes on painting and
    // flushing as plain widgets do when the engine's widget joins it. Then nothing in the
    // program draws with OpenGL, and the X11 platform is told to load no OpenGL driver. A
    // renderer the user chose is kept.
    if (softwareSceneGraph() && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        s_glIntegrationSetHere = true;
    }
    // The engine looks for the application's shared OpenGL context whatever it draws with, and
    // only the application object makes one for a module opened later; without an OpenGL driver
    // it stays an empty one, which tells the engine to draw without the GPU.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    if (!sandboxed && softwareSceneGraph())
        add("--single-process");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

} // namespace controls
