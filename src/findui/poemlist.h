#pragma once

#include "findui/windowlook.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QListWidget;
class TSynEditor;

namespace controls {
class FlatEdit;
}

namespace skin {
class SkinForm;
}

namespace findui {

// The poem list: the titles of the poems in the text the view holds now, edits included, each
// with its line number. Typing in the box above keeps the titles that match it (as the find
// window matches); choosing one puts its line at the top of the view with the caret on it.
class PoemListWindow : public QWidget {
    Q_OBJECT
public:
    PoemListWindow(TSynEditor *view, QWidget *owner);
    ~PoemListWindow() override;

    // Reads the titles from the view's text again, keeping the filter.
    void refresh();
    // Rows shown under the current filter, as the list shows them: "line  title".
    QStringList shownRows() const;
    // Goes to the title in shown row `row`.
    void chooseRow(int row);
    void setFilter(const QString &text);
    // Where the view that shows the text shows its caret: the window moves off a chosen title it
    // would cover. Unset: the view's own rows.
    void setSelectionOnScreen(SelectionOnScreen where) { m_selectionOnScreen = std::move(where); }
    // The line under the list: how many poems are shown, or why none are.
    QString statusText() const;
    skin::SkinForm *frame() const { return m_frame; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFilter();
    void goToItemLine(int line);

    QPointer<TSynEditor> m_view;
    SelectionOnScreen m_selectionOnScreen;
    controls::FlatEdit *m_filterBox;
    QListWidget *m_list;
    QLabel *m_status;
    // Edits come in bursts; the titles are read again once they pause.
    QTimer m_refreshDelay;
    skin::SkinForm *m_frame = nullptr;
    bool m_placed = false;
};

} // namespace findui
