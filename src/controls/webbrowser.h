#pragma once

#include <QWebEngineView>

class QWebEngineLoadingInfo;

namespace controls {

// The banner's embedded browser (Qt WebEngine). The window uses two operations only: Navigate
// starts loading an address, Refresh reloads whatever page the view shows now. A page that
// cannot be loaded (no network, a server error) is not shown: a quiet plain area in the
// banner's background colour stands in for it until a later load succeeds.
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
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The engine reads its start options once, when the first view is made: no sandbox where
    // it cannot run (as root the engine would abort the whole program instead), no network
    // traffic of its own, and Chinese for whatever it shows itself, as the rest of the
    // program. The user's own settings are kept.
    static QWidget *withEngineOptions(QWidget *parent);

    void loadingChanged(const QWebEngineLoadingInfo &info);
    void setQuiet(bool quiet);

    QWidget *m_quietArea = nullptr;
};

} // namespace controls
