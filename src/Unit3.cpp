#include "Unit3.h"

#include "Unit1.h"
#include "app/messagebox.h"
#include "app/programfolder.h"
#include "controls/flatscrollbar.h"
#include "findui/findcontroller.h"
#include "settings/profilefile.h"
#include "skin/skinform.h"
#include "textview/verticalview.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

TForm3 *Form3 = nullptr;

namespace {

settings::ProfileFile settingsFile()
{
    return settings::ProfileFile(app::settingsFilePath());
}

} // namespace

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    // The frame offers closing. Some window managers refuse to maximise a window that does
    // not offer maximising, so that hint stays.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    // Maximised, it needs no placing by the toolkit, which would move it off the work area.
    setAttribute(Qt::WA_Moved);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    memo3->setFocus();
    controls::applyFlatScrollBars(memo3);
    bsBusinessSkinForm1 = skin::dressWindow(this, {});

    connect(memo3, &TSynEditor::commandFailed, this, &app::reportErrorMessage);
    connect(memo3, &TSynEditor::contextMenuRequested, this,
            [this](const QPoint &globalPos) { app::runHandler([&] { popUpMenu(globalPos); }); });
    connect(memo3, &TSynEditor::dblClick, this,
            [this] { app::runHandler([this] { memo3DblClick(memo3); }); });
    auto *layoutKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(layoutKey, &QShortcut::activated, this,
            [this] { app::runHandler([this] { toggleLayout(); }); });
    m_find = findui::attachFind(this, memo3, {});
    m_find->setSelectionOnScreen([this] {
        return isVertical() ? findui::selectionOnScreen(*m_vertical)
                            : findui::selectionOnScreen(*memo3);
    });
    app::runHandler([this] { FormCreate(this); });
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::FormCreate(QObject *)
{
    memo3->assignLines(*Form1->memo3);
    memo3->setFontName(Form1->memo3->fontName());
    memo3->setFontSize(Form1->memo3->fontSize());
    memo3->setColor(Form1->memo3->color());
}

void TForm3::memo3DblClick(QObject *)
{
    // Shown modally, closing ends the modal display with the cancel result.
    close();
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read at the first show, so that the start-up instance, never shown, reads nothing.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        setVertical(settingsFile().readBool(kLayoutSection, kVerticalKey, false));
    }
}

bool TForm3::isVertical() const
{
    return m_vertical && !m_vertical->isHidden();
}

QWidget *TForm3::currentView() const
{
    return isVertical() ? static_cast<QWidget *>(m_vertical) : memo3;
}

void TForm3::setVertical(bool vertical)
{
    // A layout chosen before the first show stands: the remembered one is not read over it.
    m_layoutRestored = true;
    if (vertical == isVertical())
        return;
    if (vertical) {
        if (!m_vertical) {
            m_vertical = new VerticalView(memo3->sharedText(), this);
            m_vertical->setObjectName(QStringLiteral("vertical"));
            m_vertical->hide();
            controls::applyFlatScrollBars(m_vertical);
            Ui::TForm3::layout->addWidget(m_vertical);
            connect(m_vertical, &VerticalView::commandFailed, this, &app::reportErrorMessage);
            connect(m_vertical, &VerticalView::contextMenuRequested, this,
                    [this](const QPoint &at) { app::runHandler([&] { popUpMenu(at); }); });
            connect(m_vertical, &VerticalView::dblClick, this,
                    [this] { app::runHandler([this] { memo3DblClick(m_vertical); }); });
        }
        memo3->hide();
        m_vertical->show();
    } else {
        m_vertical->hide();
        memo3->show();
    }
    currentView()->setFocus();
    showCaret();
}

void TForm3::showCaret()
{
    if (isVertical()) {
        m_vertical->modelChanged();
        return;
    }
    // Setting the same selection again scrolls memo3 to its caret, or does so when it shows.
    const textview::EditModel &model = memo3->editModel();
    const auto coord = [](textview::TextPos pos) {
        return BufferCoord{pos.line + 1, pos.offset + 1};
    };
    if (memo3->document().lineCount() > 0)
        memo3->setSelection(coord(model.anchor()), coord(model.caret()));
}

void TForm3::toggleLayout()
{
    setVertical(!isVertical());
    const bool vertical = isVertical();
    app::runHandler(
        [vertical] { settingsFile().writeBool(kLayoutSection, kVerticalKey, vertical); });
}

void TForm3::popUpMenu(const QPoint &globalPos)
{
    popUpEditMenu(memo3, bsBusinessSkinForm1, globalPos, [this](QMenu &menu) {
        // The editing commands act on the shared text, which the vertical view follows.
        QAction *layoutItem = menu.addAction(isVertical() ? QStringLiteral("横排\tCtrl+T")
                                                          : QStringLiteral("竖排\tCtrl+T"));
        connect(layoutItem, &QAction::triggered, this,
                [this] { app::runHandler([this] { toggleLayout(); }); });
        m_find->addMenuItems(menu);
    });
}
