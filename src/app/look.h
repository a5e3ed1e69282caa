#pragma once

#include <QFont>
#include <QRgb>

namespace app {

// The light grey (14803425) of the main window, its panels and radio buttons, the About
// window's labels and the find windows.
inline constexpr QRgb kWindowGrey = 0xE1E1E1;

// The Song face ("宋体") at a pixel height, as the windows' controls use it.
QFont songFont(int pixels);

} // namespace app
