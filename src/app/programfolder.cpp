#include "app/programfolder.h"

#include <QCoreApplication>

namespace app {

namespace {
QString s_folder;
} // namespace

QString programFolder()
{
    // An installed program lies where its user cannot write; its launcher names the folder that
    // stands in for the program's own.
    QString folder = s_folder;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("ODELANE_PROGRAM_FOLDER");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void setProgramFolder(const QString &folder)
{
    s_folder = folder;
}

QString settingsFilePath()
{
    return programFolder() + QStringLiteral("Vaviz.ini");
}

} // namespace app
