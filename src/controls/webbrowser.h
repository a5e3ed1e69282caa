#pragma once

#include <QUrl>
#include <QWebEngineView>

class QWebEngineLoadingInfo;
class QWindow;

namespace controls {

// The banner's embedded browser (Qt WebEngine). The window uses two operations only: Navigate
// starts loading an address, Refresh reloads whatever page the view shows now. A page that
// cannot be loaded (no network, a server error) is not shown: a quiet plain area in the
// banner's background colour stands in for it until a later load succeeds.
//
// The engine (its profile, page and helper processes) costs more to start than the whole rest
// of the window, so it is made only once the window has been painted: until then the quiet
// area fills the banner, and a Navigate waits for the engine and is carried out when it exists.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);

    void Navigate(const QString &url);
    void Refresh();

    // Whether the engine has been made: after the first paint of the window that holds the
    // banner, or after startEngine.
    bool hasEngine() const { return m_engineStarted; }
    // Makes the engine now and carries out a Navigate that waited for it; does nothing when it
    // exists already.
    void startEngine();

    // Engine set-up that Qt wants before the application object is made (shared OpenGL
    // contexts, the scene graph's renderer), plus the engine's start options below.
    static void prepareEngine();

signals:
    // The engine exists, and a Navigate that waited for it has been started.
    void engineStarted();

protected:
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The engine reads its start options once, when it is made: no sandbox where
    // it cannot run (as root the engine would abort the whole program instead), no network
    // traffic of its own, and Chinese for whatever it shows itself, as the rest of the
    // program. The user's own settings are kept.
    static void setEngineOptions();

    void loadingChanged(const QWebEngineLoadingInfo &info);
    void setQuiet(bool quiet);

    // Starts the engine once the window that holds the banner has been exposed and painted.
    void startEngineAfterFirstPaint();

    QWidget *m_quietArea = nullptr;
    QWindow *m_exposeWatch = nullptr;
    bool m_engineStarted = false;
    QUrl m_pendingUrl;
};

} // namespace controls
