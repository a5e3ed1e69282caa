#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

bool loadChineseTranslations()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    // qtbase: standard buttons, the colour and file dialogs, edit menus; qtwebengine: the
    // page's right-click menu.
    for (const char *catalog : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        // Owned by the application object, which keeps it installed for the whole run.
        auto *translator = new QTranslator(application);
        if (translator->load(QLatin1String(catalog), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            all = false;
        }
    }
    return all;
}

} // namespace app
