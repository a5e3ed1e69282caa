#pragma once

#include <QRect>

class QWidget;

namespace app {

// Moves `window` so that its frame is centred on `area`, or on its screen's work area when
// `area` is empty. The program's windows wear its own frame, so it places them itself.
void centreWindow(QWidget *window, QRect area = {});

} // namespace app
