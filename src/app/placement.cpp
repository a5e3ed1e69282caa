#include "app/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// A logical rectangle on a screen whose top left corner is `origin` in both logical and device
// pixels, in device pixels, rounded as the toolkit rounds it.
QRect deviceRect(const QRect &rect, qreal ratio, QPoint origin)
{
    return QRect((rect.topLeft() - origin) * ratio + origin, rect.size() * ratio);
}

// The logical position nearest `device` whose device pixels are not above or left of it.
QPoint logicalAtOrAfter(QPoint device, qreal ratio, QPoint origin)
{
    const QPoint offset = device - origin;
    // A little slack, so that 40 / 1.25 is 32 and not 33 for a rounding error.
    const auto up = [ratio](int v) {
        return int(std::ceil(v / ratio - 1e-9));
    };
    return QPoint(up(offset.x()), up(offset.y())) + origin;
}

} // namespace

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

QPoint placedDevicePosition(QSize frameSize, qreal ratio, const QRect &area,
                            const QRect &deviceWorkArea)
{
    return placedPosition(frameSize * ratio, area, deviceWorkArea);
}

void centreWindow(QWidget *window, QRect area)
{
    const QScreen *screen = area.isEmpty() ? nullptr : QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = window->screen();
    if (!screen || !screen->handle())
        return;
    const qreal ratio = QHighDpiScaling::factor(screen);
    const QPoint origin = screen->geometry().topLeft();
    const QRect workArea = screen->handle()->availableGeometry();
    area = area.isEmpty() ? workArea : deviceRect(area, ratio, origin);
    if (area.isEmpty())
        return;
    QWindow *handle = window->windowHandle();
    if (!handle) {
        // Made at a place of the program's own, not one the window manager would choose.
        window->move(logicalAtOrAfter(
            placedDevicePosition(window->frameGeometry().size(), ratio, area, workArea), ratio,
            origin));
        window->winId();
        handle = window->windowHandle();
    }
    // Where the window goes, now that its frame is known.
    const QPoint device =
        placedDevicePosition(window->frameGeometry().size(), ratio, area, workArea);
    QPlatformWindow *platformWindow = handle ? handle->handle() : nullptr;
    if (!platformWindow) {
        window->move(logicalAtOrAfter(device, ratio, origin));
        return;
    }
    // A logical position cannot say every device pixel at fractional scales (at 3, the 40th
    // row lies between logical rows 13 and 14), so the window is moved in device pixels.
    const QMargins frame = platformWindow->frameMargins();
    QRect native = platformWindow->geometry();
    // The platform takes the place as the frame's or the client area's, as the window was
    // last moved.
    const bool placesFrame =
        qt_window_private(handle)->positionPolicy == QWindowPrivate::WindowFrameInclusive;
    native.moveTopLeft(placesFrame ? device : device + QPoint(frame.left(), frame.top()));
    platformWindow->setGeometry(native);
    // The widget takes the logical geometry that the toolkit reads from the device one, so
    // that showing the window does not move it back to a rounded logical position.
    window->setGeometry(handle->geometry());
}

} // namespace app
