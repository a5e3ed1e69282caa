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

// Moves `window` so that its frame is centred on `area`, or on its screen's work area when
// `area` is empty, and lies on that screen's work area as placedPosition says. The program's
// windows wear its own frame, so it places them itself.
void centreWindow(QWidget *window, QRect area = {});

} // namespace app
