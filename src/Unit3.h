#pragma once

#include "ui_Form3.h"

#include <QDialog>

#include <functional>

class QMenu;
class VerticalView;

namespace findui {
class FindController;
}

namespace skin {
class SkinForm;
}

// The reading window: the main window's text, face, size and background in a window that fills
// the screen, with its own text colour, double spacing and ruled lines. Nothing done in it
// flows back to the main window. Besides memo3 the text can be read set vertically (Ctrl+T or
// the menu's 竖排 / 横排); the window opens in the layout last chosen, which the settings file
// keeps in a section of its own.
class TForm3 : public QDialog, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // The drawn frame; null only when the stored skin cannot be read.
    skin::SkinForm *bsBusinessSkinForm1 = nullptr;

    void FormCreate(QObject *Sender);
    void memo3DblClick(QObject *Sender);

    // Finding in the text (Ctrl+F, F3, Ctrl+L and the menu's items); the anthology is searched
    // from the main window.
    findui::FindController *findController() const { return m_find; }

    // Whether the text is shown vertically now.
    bool isVertical() const;
    // Shows the text vertically or in memo3; the caret and selection stay where they are.
    // Switching does not write the settings file: toggleLayout() does, for the user.
    void setVertical(bool vertical);
    // What Ctrl+T and the menu item do: the other layout, remembered for the next opening.
    void toggleLayout();
    // The vertical view; null until the text is first shown vertically.
    VerticalView *verticalView() const { return m_vertical; }
    // The view that shows the text now: memo3 or the vertical view.
    QWidget *currentView() const;
    // After the caret or selection was set through the shared editing model from outside the
    // views (a search): the view in use shows it and scrolls it into the window.
    void showCaret();

    // The settings file's section and key that keep the layout.
    static constexpr char kLayoutSection[] = "Reading";
    static constexpr char kVerticalKey[] = "vertical";

protected:
    void showEvent(QShowEvent *event) override;

private:
    void popUpMenu(const QPoint &globalPos);

    // Built on first use: the hidden start-up instance never makes it. It shares memo3's text,
    // which lives as long as the last view of it.
    VerticalView *m_vertical = nullptr;
    bool m_layoutRestored = false;
    findui::FindController *m_find = nullptr;
};

// The reading window created last, while it exists; null once it is destroyed.
extern TForm3 *Form3;
