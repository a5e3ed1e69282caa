#include "app/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace app {

QRect keptInside(QRect rect, const QRect &area)
{
    if (area.isEmpty())
        return rect;
    rect.moveLeft(std::clamp(rect.left(), area.left(),
                             std::max(area.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::clamp(rect.top(), area.top(),
                            std::max(area.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

QPoint placedPosition(QSize frameSize, const QRect &area, const QRect &workArea)
{
    QRect frame(QPoint(0, 0), frameSize);
    frame.moveCenter(area.center());
    return keptInside(frame, workArea).topLeft();
}

void centreWindow(QWidget *window, QRect area)
{
    const QScreen *screen = area.isEmpty() ? nullptr : QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = window->screen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    if (area.isEmpty())
        area = workArea;
    if (area.isEmpty())
        return;
    window->move(placedPosition(window->frameGeometry().size(), area, workArea));
}

} // namespace app
