#pragma once

#include <QtPlugin>

#include <functional>

class QUrl;
class QWidget;

namespace controls {

// What the banner's module offers the program: the web engine and a view of it. The program links
// no web engine library of its own; WebBrowser opens the module once its window has been painted
// and talks to the view only through this.
class BannerEngine {
public:
    virtual ~BannerEngine() = default;

    // Makes the engine (on the first call) and a view of it as a child of `parent`, set up for the
    // banner. `loadOutcome` hears whether each load that ends succeeded or failed; a load that a
    // newer one replaced says nothing.
    virtual QWidget *createView(QWidget *parent, std::function<void(bool)> loadOutcome) = 0;
    virtual void load(QWidget *view, const QUrl &url) = 0;
    // Reloads the page the view shows now.
    virtual void reload(QWidget *view) = 0;
};

} // namespace controls

#define ODELANE_BANNER_ENGINE_IID "com.example.odelane.BannerEngine/1"
Q_DECLARE_INTERFACE(controls::BannerEngine, ODELANE_BANNER_ENGINE_IID)
