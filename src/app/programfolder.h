#pragma once

#include <QString>

namespace app {

// The folder of the running program file with its trailing separator, where the settings file
// lies whatever the current folder is. An installed copy, whose own folder its user cannot
// write, is started with ODELANE_PROGRAM_FOLDER naming the user's folder instead.
QString programFolder();

// Points programFolder() somewhere else (an empty folder name restores the program's own);
// window tests keep their settings files in a scratch folder this way.
void setProgramFolder(const QString &folder);

// The settings file: "Vaviz.ini" in programFolder().
QString settingsFilePath();

} // namespace app
