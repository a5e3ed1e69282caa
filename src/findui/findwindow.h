#pragma once

#include "find/search.h"
#include "findui/windowlook.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class TSynEditor;

namespace controls {
class CheckBox;
class FlatEdit;
class PushButton;
} // namespace controls

namespace skin {
class SkinForm;
}

namespace findui {

class HitListModel;

// Shows entry `entry` of the anthology in the window's text view, as choosing it in the window's
// own list of entries does, and says whether the view now holds it. An error it throws (the
// entry's file cannot be read) is reported; either way the hit is then not selected.
using AnthologyChooser = std::function<bool(int entry)>;

// The anthology folded for searching: read from the current folder the first time it is
// searched, then kept for the rest of the run.
find::AnthologyIndex &anthologyIndex();

// Selects a hit in the view. A hit out of sight is brought to a third of the way down the view,
// so that the lines before it are seen too.
void showHit(TSynEditor *view, const find::LineHit &hit);

// The find window: a search box with 下一个 and 上一个 over the text of its view, or, with
// 在全集中查找 ticked, the anthology's hits listed as one types. While it is shown, every match
// in sight in the view is marked. It belongs to the window of its view and is never modal.
class FindWindow : public QWidget {
    Q_OBJECT
public:
    static const QString kWrappedAtEnd;
    static const QString kWrappedAtStart;
    static const QString kNotFound;
    // Typing pauses this long before the anthology is searched.
    static constexpr int kAnthologyDelay = 150;
    // At most this many anthology hits are listed; the count names them all.
    static constexpr int kListLimit = 1000;

    // An empty chooser leaves the anthology out: no tick box, no list.
    FindWindow(TSynEditor *view, AnthologyChooser chooser, QWidget *owner);
    ~FindWindow() override;

    QString query() const;
    void setQuery(const QString &text);
    bool anthology() const;
    void setAnthology(bool on);
    bool offersAnthology() const { return bool(m_chooser); }

    // Selects the next or previous match in the view after or before its selection, wrapping
    // round the text's end with a notice in the window. False when nothing matches.
    bool findNext();
    bool findPrevious();
    // Searches the anthology for the query at once instead of after the typing pause.
    void searchAnthologyNow();
    // Shows the hit listed in `row`: its entry through the chooser, then the hit selected.
    void chooseHit(int row);
    // In the anthology: moves to the next or previous listed hit and shows it.
    void stepHits(bool backward);

    // How many entries the window's list names: the anthology search looks in those only.
    // Unset: every entry of the anthology.
    void setListedEntries(std::function<int()> count) { m_listedEntries = std::move(count); }

    // Where the view that shows the text shows its selection: the window moves off a match it
    // would cover. Unset: the view's own rows.
    void setSelectionOnScreen(SelectionOnScreen where) { m_selectionOnScreen = std::move(where); }

    // The line under the buttons: a notice, the anthology's count, or nothing.
    QString statusText() const;
    int listedHits() const;
    // The frame drawn round the window; null without a skin.
    skin::SkinForm *frame() const { return m_frame; }

signals:
    void poemListRequested();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool step(bool backward);
    // Moves the window off the match it would cover.
    void uncoverSelection();
    // The keys of the search box over the listed hits: Enter shows the current hit (the first
    // after a new query); Down and Up move the current one, shown selected, without showing it.
    void chooseCurrentHit();
    bool moveCurrentHit(int by);
    void setCurrentHit(int row);
    void queryEdited();
    void anthologyToggled();
    void updateMarks();
    void setStatus(const QString &text);
    void fitHeight();

    QPointer<TSynEditor> m_view;
    SelectionOnScreen m_selectionOnScreen;
    AnthologyChooser m_chooser;
    std::function<int()> m_listedEntries;
    controls::FlatEdit *m_searchBox;
    controls::PushButton *m_nextButton;
    controls::PushButton *m_previousButton;
    controls::CheckBox *m_anthologyBox;
    controls::PushButton *m_poemListButton;
    QLabel *m_status;
    QListView *m_results;
    HitListModel *m_hits;
    QTimer m_anthologyDelay;
    // What the last anthology search found, said again after stepping past a wrap notice.
    QString m_countText;
    // What the listed hits were searched for; null when nothing is listed.
    QByteArray m_searchedText;
    int m_searchedEntries = -1;
    skin::SkinForm *m_frame = nullptr;
    bool m_placed = false;
};

} // namespace findui
