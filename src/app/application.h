#pragma once

#include <QApplication>

namespace app {

// The application object: carries the title. Every handler of ours catches its own errors;
// notify() only stands guard, showing the error box for one that slipped through.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace app
