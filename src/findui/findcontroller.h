#pragma once

#include "findui/findwindow.h"
#include "findui/poemlist.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeySequence;
class QMenu;
class QWidget;
class TSynEditor;

namespace settings {
class ProfileFile;
}

namespace findui {

// Finding for one window and its text view: the find window and the poem list, made when first
// asked for, the window's keys (Ctrl+F, Ctrl+Shift+F, Ctrl+L, F3, Shift+F3) and the items of the
// view's editing menu. The query and the tick box are remembered in section [Find] of the
// settings file, when one is given.
class FindController : public QObject {
    Q_OBJECT
public:
    FindController(QWidget *window, TSynEditor *view, AnthologyChooser chooser,
                   settings::ProfileFile *settings);
    ~FindController() override;

    // Shows the find window with its box ready for typing, searching where it searched last;
    // openAnthologyFind ticks 在全集中查找 first. A short selection on one line becomes the query.
    void openFind();
    void openAnthologyFind();
    void openPoemList();
    // F3 and Shift+F3 in the window: the next or previous match of the find window's query,
    // or the find window when there is no query yet.
    void findAgain(bool backward);

    // How many entries the window's list names: the anthology search looks in those only.
    void setListedEntries(std::function<int()> count);

    // Where the window's text shows its selection, for a window whose text is not always in
    // `view` (the reading window's columns): the find window and the poem list keep clear of it.
    void setSelectionOnScreen(SelectionOnScreen where);

    // 查找..., 在全集中查找... (when the anthology is offered) and 目录..., for the view's menu.
    void addMenuItems(QMenu &menu);

    // Writes the query and the tick box to [Find] when they differ from what was read there.
    // Errors are the settings file's: app::Error.
    void saveSettings();

    // Null until first opened.
    FindWindow *findWindow() const { return m_findWindow; }
    PoemListWindow *poemList() const { return m_poemList; }

private:
    // Ctrl+F, Ctrl+Shift+F (with the anthology), F3 and Shift+F3 in `scope` and its widgets.
    void addFindKeys(QWidget *scope);
    FindWindow *ensureFindWindow();
    void bringUpFindWindow();

    QPointer<QWidget> m_window;
    QPointer<TSynEditor> m_view;
    AnthologyChooser m_chooser;
    SelectionOnScreen m_selectionOnScreen;
    std::function<int()> m_listedEntries;
    settings::ProfileFile *m_settings;
    QPointer<FindWindow> m_findWindow;
    QPointer<PoemListWindow> m_poemList;
    // Whether [Find] was read, when the find window was first made; nothing is written before.
    bool m_settingsRead = false;
};

// Gives `window` finding over `view`: its keys, windows and menu items. The controller belongs
// to `window`. `chooser` shows an anthology entry in the view (empty: no anthology search);
// `settings`, when given, must outlive the window.
FindController *attachFind(QWidget *window, TSynEditor *view, AnthologyChooser chooser,
                           settings::ProfileFile *settings = nullptr);

} // namespace findui
