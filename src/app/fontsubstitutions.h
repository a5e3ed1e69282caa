#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Maps the Windows face names that the windows and settings use onto faces installed on a
// Linux desktop, so that "新宋体" 12 px keeps its 6 x 12 cell instead of falling back to a
// Hei face. Each name has an ordered list of faces; the first one installed wins, and the
// Song and Hei names fall back on any face of their kind that can show Simplified Chinese.
// Call once, after the application object exists.
void registerFontSubstitutions();

// The installed face that stands for a Windows face name; empty when none is installed.
QString substituteFace(const QString &windowsName);

} // namespace app
