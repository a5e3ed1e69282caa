#pragma once

#include "ui_Form1.h"

#include "anthology/textfiles.h"
#include "controls/colordialog.h"
#include "controls/fontdialog.h"
#include "skin/skinform.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QFileSystemWatcher;
class QIcon;
class QMenu;
class QPoint;

namespace findui {
class FindController;
}

namespace settings {
class ProfileFile;
}

// What the window does once its close handler returns.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The main window: the entry list, the text view, the presentation commands, the poet search
// and the banner. Every user action is one of the handler methods below, connected to its
// control in the constructor.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The two dialogs remember what was chosen in them for the whole run.
    controls::ColorDialog ColorDialog1;
    controls::FontDialog FontDialog1;
    QTimer *Timer1;
    // The drawn frame; null only when the stored skin cannot be read.
    skin::SkinForm *bsBusinessSkinForm1 = nullptr;

    void FormCreate(QObject *Sender);
    void ListBox1Click(QObject *Sender);
    void FlatSpeedButton58Click(QObject *Sender);
    void FlatSpeedButton59Click(QObject *Sender);
    void SpinEdit1Change(QObject *Sender);
    void FlatSpeedButton12Click(QObject *Sender);
    void FlatSpeedButton13Click(QObject *Sender);
    void FlatSpeedButton9Click(QObject *Sender);
    void FlatSpeedButton10Click(QObject *Sender);
    void FlatSpeedButton11Click(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void n44Click(QObject *Sender);
    void n33Click(QObject *Sender);
    void n38Click(QObject *Sender);
    void n39Click(QObject *Sender);
    void FlatSpeedButton1Click(QObject *Sender);
    void FlatSpeedButton2Click(QObject *Sender);
    void FlatButton1Click(QObject *Sender);
    void Edit4KeyPress(QObject *Sender, QChar &Key);
    void Timer1Timer(QObject *Sender);
    void memo3DblClick(QObject *Sender);

    // The close's writes for a session that ends without a close request: each runs by the
    // close's rules, a failure goes to standard error and the next write still runs.
    void saveForSessionEnd();
    // Shows the window to the user, also from the notification area or minimised.
    void bringToFront();
    // Finding in the text view and across the anthology, and the poem list.
    findui::FindController *findController() const { return m_find; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();
    void addToolButtonKeys();
    template <typename Sender, typename Signal>
    void connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *));
    void loadEntryList();
    void saveEntryList();
    void loadText(const QString &fileName);
    void saveText(const QString &fileName);
    void saveCurrentText();
    // Saves the view beside the current-text file instead of over it, and says so: in a box, or
    // on standard error while the session ends. Throws as the save does.
    void keepTextBeside(const QString &why);
    // Looks whether the file the view's text was loaded from changed on disk since; if so, asks
    // whether to keep the text in the view or to load the file again. Without a user to ask
    // (the session is ending) the text in the view is kept, cut to what the file still holds.
    // True when the view shows that file's text as it was loaded or as the user chose to keep
    // it over the changed file.
    bool checkShownFile(bool askUser);
    void watchShownFile();
    void applySettings();
    void saveSettings();

    // Whether start-up read the whole entry list file; a list read in part (or not at all) is
    // never written back over the user's file.
    bool m_entryListReadWhole = false;
    // The settings file, opened by the creation handler and kept to the end.
    std::unique_ptr<settings::ProfileFile> m_settings;
    // Whether start-up applied the stored settings; a close after a start that stopped
    // before them writes none back, so the user's file keeps its values.
    bool m_settingsApplied = false;
    // The current text is written back only when start-up read it, when there was no such
    // file, or when the user changed the view since: notes that start-up could not read are
    // never replaced by a text the user did not type.
    bool m_currentTextExisted = false;
    bool m_currentTextRead = false;
    bool m_viewChangedSinceStart = false;
    // The file the view's text was last loaded from, and what it was then; a file changed on
    // disk since is noticed by the watcher and again before the close writes the text.
    QString m_shownName;
    anthology::FileStamp m_shownStamp;
    // The file the view's text is mapped from as it was at the load; empty once the text is
    // held in memory.
    anthology::FileStamp m_loadedStamp;
    // Where the view was kept beside the current-text file in this run; a later close writes
    // there again rather than making yet another copy.
    QString m_besideName;
    QFileSystemWatcher *m_shownWatcher = nullptr;
    QTimer *m_shownCheck = nullptr;
    bool m_askingAboutShown = false;
    // Boxes are shown; false while the session ends without anyone to answer them.
    bool m_userPresent = true;
    // The window-wide keys of the tool buttons.
    QList<QKeySequence> m_toolButtonKeys;
    findui::FindController *m_find = nullptr;
};

// The main window, from its creation to the end of the run.
extern TForm1 *Form1;

// Opens a text view's editing menu at globalPos, drawn with the skin of the window's frame
// (the desktop's own look when the window has none). The menu deletes itself when it closes.
// `addMore`, when given, adds the window's own items after a separator.
void popUpEditMenu(TSynEditor *view, skin::SkinForm *frame, const QPoint &globalPos,
                   const std::function<void(QMenu &)> &addMore = {});

// The program's icon in its 32-bit sizes, 16 to 256 pixels, for the task-bar button and the
// notification area. `largest` leaves out the sizes above it: the start gives its first window
// the small ones, which cost nothing to read and send, and the rest once the window is painted.
QIcon programIcon(int largest = 256);
