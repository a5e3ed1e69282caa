#include "findui/findcontroller.h"

#include "app/messagebox.h"
#include "app/windowkeys.h"
#include "findui/poemlist.h"
#include "gbk/codec.h"
#include "settings/profilefile.h"
#include "textview/tsyneditor.h"

#include <QLineEdit>
#include <QMenu>

namespace findui {

namespace {
constexpr char kSection[] = "Find";
constexpr char kQueryKey[] = "query";
constexpr char kAnthologyKey[] = "anthology";
// A selection longer than this is not taken as the query.
constexpr int kMaxSelectedQuery = 64;

void bringUp(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

FindController::FindController(QWidget *window, TSynEditor *view, AnthologyChooser chooser,
                               settings::ProfileFile *settings)
    : QObject(window), m_window(window), m_view(view), m_chooser(std::move(chooser)),
      m_settings(settings)
{
    addFindKeys(window);
    app::addScopedKey(window, QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] { openPoemList(); });
}

void FindController::addFindKeys(QWidget *scope)
{
    app::addScopedKey(scope, QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] { openFind(); });
    if (m_chooser)
        app::addScopedKey(scope, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this,
                          [this] { openAnthologyFind(); });
    app::addScopedKey(scope, QKeySequence(Qt::Key_F3), this, [this] { findAgain(false); });
    app::addScopedKey(scope, QKeySequence(Qt::SHIFT | Qt::Key_F3), this,
                      [this] { findAgain(true); });
}

FindController::~FindController() = default;

void FindController::setListedEntries(std::function<int()> count)
{
    m_listedEntries = std::move(count);
    if (m_findWindow)
        m_findWindow->setListedEntries(m_listedEntries);
}

void FindController::setSelectionOnScreen(SelectionOnScreen where)
{
    m_selectionOnScreen = std::move(where);
    if (m_findWindow)
        m_findWindow->setSelectionOnScreen(m_selectionOnScreen);
    if (m_poemList)
        m_poemList->setSelectionOnScreen(m_selectionOnScreen);
}

FindWindow *FindController::ensureFindWindow()
{
    if (m_findWindow)
        return m_findWindow;
    m_findWindow = new FindWindow(m_view, m_chooser, m_window);
    m_findWindow->setSelectionOnScreen(m_selectionOnScreen);
    m_findWindow->setListedEntries(m_listedEntries);
    if (m_settings && !m_settingsRead) {
        m_settingsRead = true;
        m_findWindow->setQuery(gbk::toUnicode(m_settings->readString(kSection, kQueryKey, "")));
        m_findWindow->setAnthology(m_settings->readBool(kSection, kAnthologyKey, false));
    }
    connect(m_findWindow, &FindWindow::poemListRequested, this,
            [this] { app::runHandler([this] { openPoemList(); }); });
    connect(m_findWindow, &FindWindow::closed, this,
            [this] { app::runHandler([this] { saveSettings(); }); });
    return m_findWindow;
}

void FindController::openFind()
{
    // Ctrl+F and 查找... find in the text, whatever the window searched last.
    ensureFindWindow()->setAnthology(false);
    bringUpFindWindow();
}

void FindController::openAnthologyFind()
{
    ensureFindWindow()->setAnthology(true);
    bringUpFindWindow();
}

void FindController::bringUpFindWindow()
{
    FindWindow *window = ensureFindWindow();
    if (m_view && m_view->selAvail()) {
        const textview::EditModel &model = m_view->editModel();
        const textview::TextPos begin = model.selBegin();
        const textview::TextPos end = model.selEnd();
        if (begin.line == end.line && end.offset - begin.offset <= kMaxSelectedQuery)
            window->setQuery(gbk::toUnicode(model.selectedBytes()));
    }
    bringUp(window);
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("findBox"));
    box->setFocus();
    box->selectAll();
}

void FindController::openPoemList()
{
    if (!m_poemList) {
        m_poemList = new PoemListWindow(m_view, m_window);
        m_poemList->setSelectionOnScreen(m_selectionOnScreen);
        // The finding keys work while the list has the focus too.
        addFindKeys(m_poemList);
    }
    bringUp(m_poemList);
    m_poemList->findChild<QLineEdit *>(QStringLiteral("poemFilter"))->setFocus();
}

void FindController::findAgain(bool backward)
{
    FindWindow *window = ensureFindWindow();
    if (window->query().isEmpty()) {
        openFind();
        return;
    }
    // The notices show in the find window; it comes up without taking the focus.
    if (!window->isVisible()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (backward)
        window->findPrevious();
    else
        window->findNext();
}

void FindController::addMenuItems(QMenu &menu)
{
    connect(menu.addAction(QStringLiteral("查找...\tCtrl+F")), &QAction::triggered, this,
            [this] { app::runHandler([this] { openFind(); }); });
    if (m_chooser)
        connect(menu.addAction(QStringLiteral("在全集中查找...\tCtrl+Shift+F")),
                &QAction::triggered, this,
                [this] { app::runHandler([this] { openAnthologyFind(); }); });
    connect(menu.addAction(QStringLiteral("目录...\tCtrl+L")), &QAction::triggered, this,
            [this] { app::runHandler([this] { openPoemList(); }); });
}

void FindController::saveSettings()
{
    if (!m_settings || !m_settingsRead || !m_findWindow)
        return;
    // A value is written as it stands and a line break would end it there (the rest of a pasted
    // query would become lines of the file of its own): line breaks go as the blanks they
    // match as.
    QByteArray query = gbk::fromUnicode(m_findWindow->query());
    query.replace('\r', ' ').replace('\n', ' ');
    const bool anthology = m_findWindow->anthology();
    // Compared with what the file holds rather than with what was last written: a close whose
    // writes never reached the disk writes them again the next time.
    if (query != m_settings->readString(kSection, kQueryKey, ""))
        m_settings->writeString(kSection, kQueryKey, query);
    if (anthology != m_settings->readBool(kSection, kAnthologyKey, false))
        m_settings->writeBool(kSection, kAnthologyKey, anthology);
}

FindController *attachFind(QWidget *window, TSynEditor *view, AnthologyChooser chooser,
                           settings::ProfileFile *settings)
{
    return new FindController(window, view, std::move(chooser), settings);
}

} // namespace findui
