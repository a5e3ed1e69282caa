#include "controls/webbrowser.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <unistd.h>

namespace controls {

namespace {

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

WebBrowser::WebBrowser(QWidget *parent) : QWebEngineView(withEngineOptions(parent))
{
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
    // A tab stop where the window puts it; the focus then passes to the page's own widget.
    setFocusPolicy(Qt::StrongFocus);

    // Made without a parent first, so that childEvent can tell it from the engine's widgets.
    auto *quietArea = new QuietArea;
    m_quietArea = quietArea;
    quietArea->setParent(this);
    connect(page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { loadingChanged(info); });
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
    load(QUrl(url));
}

void WebBrowser::Refresh()
{
    // The page shown now: the banner address only until the user follows a link. After a
    // failed load that is still the address that failed, not the quiet area over it.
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
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray quiet = "--disable-background-networking";
    if (!flags.contains(quiet))
        flags += ' ' + quiet;
    if (!flags.contains("--lang="))
        flags += " --lang=zh-CN";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    return parent;
}

} // namespace controls
