#pragma once

#include "app/programfolder.h"
#include "scratchfolder.h"

#include <QDir>

// A scratch folder for a window test: the current folder, and the program's folder as well, so
// that the window's settings file is read and written there rather than beside the test program.
class WindowScratch : public ScratchFolder {
public:
    WindowScratch() { app::setProgramFolder(QDir::currentPath()); }
    ~WindowScratch() { app::setProgramFolder(QString()); }
};
