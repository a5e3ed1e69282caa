#include "Unit3.h"

#include "Unit1.h"
#include "app/messagebox.h"
#include "controls/flatscrollbar.h"
#include "skin/skinform.h"

TForm3 *Form3 = nullptr;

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

    connect(memo3, &TSynEditor::clipboardFailed, this, &app::reportErrorMessage);
    connect(memo3, &TSynEditor::contextMenuRequested, this, [this](const QPoint &globalPos) {
        popUpEditMenu(memo3, bsBusinessSkinForm1, globalPos);
    });
    connect(memo3, &TSynEditor::dblClick, this,
            [this] { app::runHandler([this] { memo3DblClick(memo3); }); });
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
