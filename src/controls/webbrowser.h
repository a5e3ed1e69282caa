#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QTimer;
class QWindow;

namespace controls {

class BannerEngine;

// The banner's embedded browser. The window uses two operations only: Navigate starts loading an
// address, Refresh reloads whatever page the view shows now. A page that cannot be loaded (no
// network, a server error) is not shown: a quiet plain area in the banner's background colour
// stands in for it until a later load succeeds.
//
// The web engine (its libraries, profile, page and helper processes) costs more to start than the
// whole rest of the window, so the program does not link it: the view comes from the banner's
// module (see bannerengine.h), opened once the window has been painted. Until then the quiet area
// fills the banner, and a Navigate waits for the engine and is carried out when it exists. A
// module that cannot be opened leaves the quiet area for good and says why on standard error.
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    void Navigate(const QString &url);
    void Refresh();

    // Whether the engine has been made: after the first paint of the window that holds the
    // banner, or after startEngine, when the module could be opened.
    bool hasEngine() const { return m_view != nullptr; }
    // Opens the module, makes the engine and its view now and carries out a Navigate that
    // waited for it; does nothing when that has been done or tried already.
    void startEngine();
    // The module's view (a QWebEngineView), or null before the engine or without the module.
    QWidget *view() const { return m_view; }

    // Engine set-up that must come before the application object is made (which renderer the
    // scene graph uses, whether the platform loads an OpenGL driver), plus the engine's start
    // options. Touches only the environment and Qt Core: nothing of the engine is loaded.
    static void prepareEngine();

    // Where the module is looked for: beside the program, unless a test names another file.
    static QString modulePath();
    static void setModulePath(const QString &path);

signals:
    // The engine exists, and a Navigate that waited for it has been started.
    void engineStarted();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The engine reads its start options once, when it is made: no sandbox where it cannot run
    // (as root the engine would abort the whole program instead), no network traffic of its own,
    // and Chinese for whatever it shows itself, as the rest of the program. The user's own
    // settings are kept.
    static void setEngineOptions();
    // The module, opened on the first call; null when it cannot be, which is told once.
    static BannerEngine *engine();

    void pageWidgetAdded(QWidget *pageWidget);
    void setQuiet(bool quiet);

    // Starts the engine once the window that holds the banner has been painted.
    void startEngineAfterFirstPaint();
    void queueStartEngine();

    QWidget *m_quietArea = nullptr;
    QPointer<QWidget> m_view;
    BannerEngine *m_engine = nullptr;
    QWindow *m_exposeWatch = nullptr;
    QTimer *m_startFallback = nullptr;
    bool m_startTried = false;
    bool m_startQueued = false;
    QUrl m_pendingUrl;
};

} // namespace controls
