#include "app/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

// One axis: the centred start, kept within [workStart, workStart + workLength), or at
// workStart when the window is longer than the work area.
int placedStart(int centred, int length, int workStart, int workLength)
{
    if (length >= workLength)
        return workStart;
    return std::clamp(centred, workStart, workStart + workLength - length);
}

} // namespace

QPoint placedPosition(QSize frameSize, const QRect &area, const QRect &workArea)
{
    QRect frame(QPoint(0, 0), frameSize);
    frame.moveCenter(area.center());
    if (workArea.isEmpty())
        return frame.topLeft();
    return {placedStart(frame.left(), frame.width(), workArea.left(), workArea.width()),
            placedStart(frame.top(), frame.height(), workArea.top(), workArea.height())};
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
