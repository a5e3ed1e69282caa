#include "Unit2.h"

#include "app/look.h"
#include "app/messagebox.h"
#include "app/placement.h"
#include "skin/skinform.h"

#include <QDesktopServices>
#include <QUrl>

TForm2 *Form2 = nullptr;

const QString TForm2::kWebAddress = QStringLiteral("http://www.odelane.example.com/");

namespace {
constexpr QRgb kProviderColor = 0x804000;
constexpr QRgb kLinkColor = 0x0000FF;

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Every label paints its own light-grey background over the window colour, in its own font
// and text colour, and is as large as its text.
void styleLabel(QLabel *label, const QFont &font, const QColor &textColor)
{
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(app::kWindowGrey));
    if (textColor.isValid()) {
        pal.setColor(QPalette::Active, QPalette::WindowText, textColor);
        pal.setColor(QPalette::Inactive, QPalette::WindowText, textColor);
    }
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    label->adjustSize();
}
} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    // The frame offers closing only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(274, 325);
    setFont(app::songFont(12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    const QFont song = app::songFont(12);
    QFont link = pixelFont(QStringLiteral("Arial"), 13);
    link.setUnderline(true);
    styleLabel(Label1, pixelFont(QStringLiteral("黑体"), 24), QColor());
    styleLabel(Label2, font(), QColor());
    styleLabel(Label3, song, QColor(kProviderColor));
    styleLabel(Label8, song, QColor(Qt::black));
    for (QLabel *label : {Label7, Label5, Label6, Label9})
        styleLabel(label, link, QColor(kLinkColor));
    suiButton3->setLook(controls::PushButton::Look::MacOS);
    suiButton3->setFocus();

    connect(suiButton3, &QPushButton::clicked, this,
            [this] { app::runHandler([this] { suiButton3Click(suiButton3); }); });
    connect(Label7, &controls::Label::clicked, this,
            [this] { app::runHandler([this] { Label7Click(Label7); }); });
    bsBusinessSkinForm1 = skin::dressWindow(this, {});
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The toolkit's own placement allows for a window manager's frame that is not there.
    app::centreWindow(this);
}

void TForm2::suiButton3Click(QObject *)
{
    close();
}

void TForm2::Label7Click(QObject *)
{
    // Whether a browser opens is the desktop's business; a failure is not reported.
    QDesktopServices::openUrl(QUrl(kWebAddress));
}
