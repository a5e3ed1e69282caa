#include "app/placement.h"

#include <QScreen>
#include <QWidget>

namespace app {

void centreWindow(QWidget *window, QRect area)
{
    if (area.isEmpty()) {
        const QScreen *screen = window->screen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace app
