#pragma once

#include <QWebEngineView>

namespace controls {

// The banner's embedded browser (Qt WebEngine). The window uses two operations only: Navigate
// starts loading an address, Refresh reloads whatever page the view shows now. What a page
// does, and what the engine shows when it cannot load one, is the engine's business.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);

    void Navigate(const QString &url);
    void Refresh();

    // Engine set-up that Qt wants before the application object is made (shared OpenGL
    // contexts), plus the engine's start options below.
    static void prepareEngine();

protected:
    void childEvent(QChildEvent *event) override;

private:
    // The engine reads its start options once, when the first view is made: no sandbox where
    // it cannot run (as root the engine would abort the whole program instead), and no
    // network traffic of its own. The user's own settings are kept.
    static QWidget *withEngineOptions(QWidget *parent);
};

} // namespace controls
