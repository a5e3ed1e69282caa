#include "app/programfolder.h"

#include <QCoreApplication>

namespace app {

namespace {
QString s_folder;
} // namespace

QString programFolder()
{
    const QString folder = s_folder.isEmpty() ? QCoreApplication::applicationDirPath() : s_folder;
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void setProgramFolder(const QString &folder)
{
    s_folder = folder;
}

} // namespace app
