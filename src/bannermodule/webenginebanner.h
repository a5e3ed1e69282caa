#pragma once

#include "controls/bannerengine.h"

#include <QObject>

namespace bannermodule {

// The banner's module: Qt WebEngine behind the program's BannerEngine interface. The program
// opens it with QPluginLoader once its window has been painted, so the engine's libraries are
// neither loaded nor relocated during the program's start.
class WebEngineBanner : public QObject, public controls::BannerEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ODELANE_BANNER_ENGINE_IID)
    Q_INTERFACES(controls::BannerEngine)
public:
    QWidget *createView(QWidget *parent, std::function<void(bool)> loadOutcome) override;
    void load(QWidget *view, const QUrl &url) override;
    void reload(QWidget *view) override;
};

} // namespace bannermodule
