#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace app {

// `rect` moved the least distance that puts it on `area`; along a side where it is larger than
// `area`, at area's left or top edge. An empty area keeps it where it is.
QRect keptInside(QRect rect, const QRect &area);

// Where a window frame of frameSize goes when it is centred on area and kept on workArea (the
// screen less its panels): centred where it fits; along a side where the window is larger than
// the work area, at the work area's left or top edge, so that the caption and its buttons stay
// on the screen and nothing lies under a panel; the rest of the window runs off the right or
// bottom edge. An empty workArea keeps the centred place.
QPoint placedPosition(QSize frameSize, const QRect &area, const QRect &workArea);

// placedPosition on a screen that draws `ratio` device pixels to a logical pixel, worked out in
// device pixels: frameSize is logical and is drawn rounded to whole device pixels, as the
// toolkit draws it; area and deviceWorkArea are device pixels, and so is the result. Rounding
// a logical position instead would put the window a device pixel or two off the work area's
// edge at fractional scales, or under a panel.
QPoint placedDevicePosition(QSize frameSize, qreal ratio, const QRect &area,
                            const QRect &deviceWorkArea);

// Moves `window` so that its frame is centred on `area` (logical pixels), or on its screen's
// work area when `area` is empty, and lies on that screen's work area as placedPosition says,
// to the device pixel. The program's windows wear its own frame, so it places them itself.
void centreWindow(QWidget *window, QRect area = {});

} // namespace app
