/*
 * Tests the about window TForm2 and its opening from the main window TForm1 through
 * FlatSpeedButton2. The checks cover the window's labels, painting, size and place, ways of
 * closing, links and OK button. init gives each test a fresh scratch folder with two small files.
 * initTestCase hooks every message box request into m_messages, and cleanup then requires that
 * list to be empty and the global Form2 to be null. Tests that open the window modally first
 * register a whenModalShows callback, which runs the checks inside the modal window and then
 * closes it. Data-driven tests pair a _data method that lists rows with a test that fetches each
 * row's columns.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "skin/skinform.h"

#include "app/fontsubstitutions.h"
#include "app/messagebox.h"

#include "windowdriver.h"
#include "windowscratch.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontInfo>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QUrl>

namespace {
// Clicks 4 pixels in from the left edge at half the label's height, a point that lies inside even
// a narrow label.
void clickLabel(QWidget *label)
{
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(4, label->height() / 2));
}
} // namespace

// Stands in for the desktop's browser: records every address handed to it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in arrival order, so tests can compare the count and the last address handed over.
    QList<QUrl> urls;
public slots:
    // QDesktopServices::setUrlHandler calls this by its name, so it must stay a slot that takes
    // one const QUrl reference.
    void openUrl(const QUrl &url) { urls.append(url); }
};

class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void labelsSitAtTheirPlacesInTheirFonts_data();
    void labelsSitAtTheirPlacesInTheirFonts();
    void labelsPaintTheirOwnGreyAndTheCopyrightIsEmbossed();
    void eachOpeningIsAFreshWindowCentredWithFocusOnOk();
    void okEnterSpaceAndCloseEndTheWindowWithCancel_data();
    void okEnterSpaceAndCloseEndTheWindowWithCancel();
    void onlyTheWebLinkOpensAndTheWindowStaysOpen();
    void okIsAGlassPillOverTheWindow_data();
    void okIsAGlassPillOverTheWindow();

private:
    // Replaced in each init and reset in cleanup, so no test sees files left by another.
    std::unique_ptr<WindowScratch> m_folder;
    // Filled only by the hook set in initTestCase; cleanup fails any test that left a request
    // here.
    QList<app::MessageBoxRequest> m_messages;
};

void TestForm2::initTestCase()
{
    // Done once, before any form is built, because the font test compares the family that
    // QFontInfo resolves.
    app::registerFontSubstitutions();
    // The hook captures this, which lives for the whole run, so the lambda never outlives its
    // target.
    app::setMessageHook([this](const app::MessageBoxRequest &r) { m_messages.append(r); });
}

void TestForm2::init()
{
    // Cleared first, so a message left by an earlier test cannot fail this one's cleanup.
    m_messages.clear();
    m_folder = std::make_unique<WindowScratch>();
    QVERIFY(m_folder->isValid());
    // One file ends in CR LF and the other has no line break at all.
    putFile(QStringLiteral("Data/Odelane/list.txt"), "one\r\n");
    putFile(QStringLiteral("Tem/00.dat"), "text");
}

void TestForm2::cleanup()
{
    // The opening path clears Form2 once the window closes, so a non-null value here means a
    // window outlived its test.
    QVERIFY(!Form2);
    QVERIFY(m_messages.isEmpty());
    m_folder.reset();
}

void TestForm2::labelsSitAtTheirPlacesInTheirFonts_data()
{
    // One row per label: object name, position, start and end of its text, resolved font family,
    // pixel size, underline, text colour and whether it shows the hand cursor.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("looksLikeALink");
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString sans = QStringLiteral("Liberation Sans");
    const QColor blue(0, 0, 255);
    // Prefix and suffix are the same string here, so the text may be exactly that string (see the
    // length check in the test).
    QTest::newRow("product") << "Label1" << QPoint(64, 64) << "Odelane大典"
                             << "Odelane大典" << QStringLiteral("WenQuanYi Zen Hei") << 24 << false
                             << QColor(Qt::black) << false;
    QTest::newRow("version") << "Label2" << QPoint(168, 96) << "版本:1.0"
                             << "版本:1.0" << ming << 12 << false << QColor(Qt::black) << false;
    // An empty prefix lets the text start with anything, as long as it ends with the given suffix.
    QTest::newRow("provider") << "Label3" << QPoint(68, 46) << ""
                              << "友情提供" << ming << 12 << false << QColor(128, 64, 0) << false;
    QTest::newRow("copyright") << "Label8" << QPoint(69, 217) << ""
                               << "" << ming << 12 << false << QColor(Qt::black) << false;
    // The four link rows share blue, underlined 13-pixel text and the hand cursor; only their text
    // beginnings differ.
    QTest::newRow("web link") << "Label7" << QPoint(68, 123) << "http://"
                              << "" << sans << 13 << true << blue << true;
    QTest::newRow("messenger") << "Label5" << QPoint(68, 142) << "Msn:"
                               << "" << sans << 13 << true << blue << true;
    QTest::newRow("chat group") << "Label6" << QPoint(68, 162) << "OQ群:"
                                << "" << sans << 13 << true << blue << true;
    QTest::newRow("e-mail") << "Label9" << QPoint(68, 182) << "E-mail:"
                            << "" << sans << 13 << true << blue << true;
}

void TestForm2::labelsSitAtTheirPlacesInTheirFonts()
{
    QFETCH(QString, name);
    QFETCH(QPoint, pos);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, underline);
    QFETCH(QColor, color);
    QFETCH(bool, looksLikeALink);
    TForm2 about;
    auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->pos(), pos);
    // Either the text carries something between the prefix and the suffix, or it is exactly the
    // prefix. For example, "友情提供" with an empty prefix needs more than 4 characters, while
    // "Odelane大典" passes because it equals its prefix.
    QVERIFY(label->text().size() > prefix.size() + suffix.size() || label->text() == prefix);
    QVERIFY(label->text().startsWith(prefix));
    QVERIFY(label->text().endsWith(suffix));
    // Sized to its text, and the text fits the window.
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(about.rect().contains(label->geometry()));
    QCOMPARE(label->font().pixelSize(), pixels);
    // QFontInfo reports the family actually used after substitution, not the one requested.
    QCOMPARE(QFontInfo(label->font()).family(), face);
    QCOMPARE(label->font().underline(), underline);
    // The Active colour group is the one used while the window has focus.
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), color);
    QCOMPARE(label->cursor().shape(), looksLikeALink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(label->isEnabled(), name != QLatin1String("Label8"));
    if (name == QLatin1String("Label7"))
        QCOMPARE(label->text(), TForm2::kWebAddress);
}

void TestForm2::labelsPaintTheirOwnGreyAndTheCopyrightIsEmbossed()
{
    TForm2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The skin frame draws its own border, so the grab below covers only its client widget.
    QVERIFY(about.bsBusinessSkinForm1);
    // The client area, where the labels sit, inside the drawn frame.
    const QImage image = about.bsBusinessSkinForm1->client()->grab().toImage();
    // Setting this variable saves the grab to the named file, so a failure can be inspected.
    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        image.save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
    const QColor labelGrey(225, 225, 225);
    // Guards the count below: if the window were this grey too, every label would pass trivially.
    QVERIFY(about.palette().color(QPalette::Window) != labelGrey);
    // (3, 3) lies left of and above every label (the nearest starts at x 64, y 46), so it shows
    // the window's own colour.
    QCOMPARE(QColor(image.pixel(3, 3)), about.palette().color(QPalette::Window));
    // For a 100 by 20 label box, more than 666 of its 2000 pixels must be the label grey.
    for (QLabel *label : about.findChildren<QLabel *>()) {
        const QRect box = label->geometry();
        int grey = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                grey += QColor(image.pixel(x, y)) == labelGrey;
        // The background shows between the glyphs over much of the box.
        QVERIFY2(grey > box.width() * box.height() / 3, qPrintable(label->objectName()));
    }

    // The disabled copyright line: no dark text, but strokes lighter than its grey (the
    // highlight) beside strokes darker than it (the shadow).
    const QRect copyright = about.Label8->geometry();
    // qGray runs from 0 to 255 and the label grey is 225. Above 235 counts as highlight and below
    // 205 as shadow, while below 128 would be normal dark text.
    int dark = 0, light = 0, shadow = 0;
    for (int y = copyright.top(); y <= copyright.bottom(); ++y) {
        for (int x = copyright.left(); x <= copyright.right(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            dark += gray < 128;
            light += gray > 235;
            shadow += gray < 205;
        }
    }
    QCOMPARE(dark, 0);
    QVERIFY(light > 10);
    QVERIFY(shadow > 10);
}

void TestForm2::eachOpeningIsAFreshWindowCentredWithFocusOnOk()
{
    TForm1 form;
    // Form1 points at this stack window only for the test's length and is reset before form is
    // destroyed.
    Form1 = &form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Each QPointer turns null when its window is deleted, which the end of the test relies on.
    QList<QPointer<TForm2>> seen;
    for (int opening = 0; opening < 2; ++opening) {
        // Registered before each click, because the click does not return until the modal window
        // has closed.
        whenModalShows([&](QWidget *modal) {
            QVERIFY(Form2);
            seen.append(Form2);
            QCOMPARE(modal, Form2);
            QVERIFY(Form2->isModal());
            QCOMPARE(Form2->windowTitle(), QStringLiteral("关于"));
            QCOMPARE(Form2->bsBusinessSkinForm1->client()->size(), QSize(274, 325));
            // The frame adds 22 pixels across and 42 down to the client, giving 296 by 367.
            QCOMPARE(Form2->size(), QSize(274 + 22, 325 + 42));
            // Equal minimum and maximum sizes mean the window cannot be resized.
            QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
            const QPoint screenCentre = Form2->screen()->availableGeometry().center();
            // Allows 2 pixels of Manhattan distance for rounding when the size difference is odd.
            QVERIFY((Form2->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
            QCOMPARE(Form2->suiButton3->geometry(), QRect(152, 256, 80, 27));
            QCOMPARE(Form2->suiButton3->text(), QStringLiteral("确定"));
            QCOMPARE(Form2->focusWidget(), Form2->suiButton3);
            // OK must be the only child that can take focus.
            for (QWidget *child : Form2->findChildren<QWidget *>())
                if (child != Form2->suiButton3)
                    QCOMPARE(child->focusPolicy(), Qt::NoFocus);
            // Moved by the user; the next opening is centred again.
            Form2->move(0, 0);
            QTest::mouseClick(Form2->suiButton3, Qt::LeftButton);
            // Hidden at once, before control goes back to the click below.
            QVERIFY(!Form2->isVisible());
        });
        QTest::mouseClick(form.FlatSpeedButton2, Qt::LeftButton);
        QVERIFY(!Form2);
    }
    QCOMPARE(seen.size(), 2);
    // Both windows were deleted, so each opening built and destroyed its own window.
    QVERIFY(seen[0].isNull() && seen[1].isNull());
    Form1 = nullptr;
}

void TestForm2::okEnterSpaceAndCloseEndTheWindowWithCancel_data()
{
    // Each row names one way of ending the window; all of them must end it as rejected.
    QTest::addColumn<QString>("how");
    QTest::newRow("click on OK") << "click";
    QTest::newRow("Enter on OK") << "enter";
    QTest::newRow("space on OK") << "space";
    QTest::newRow("close command") << "close";
    QTest::newRow("caption close button") << "caption";
}

void TestForm2::okEnterSpaceAndCloseEndTheWindowWithCancel()
{
    QFETCH(QString, how);
    TForm2 about;
    // Records whether the window was still showing between key press and key release.
    bool openAfterPress = false;
    whenModalShows([&](QWidget *modal) {
        QCOMPARE(modal, &about);
        if (how == QLatin1String("click")) {
            QTest::mouseClick(about.suiButton3, Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
            about.close();
        } else if (how == QLatin1String("caption")) {
            // Only the close button acts; a double-click on the caption does nothing.
            skin::SkinForm *frame = about.bsBusinessSkinForm1;
            QVERIFY(frame);
            // An empty set of border icons: the frame shows no maximise or minimise function.
            QCOMPARE(frame->borderIcons(), skin::TBorderIcons());
            const QSize size = about.size();
            // 15 pixels down lies in the frame's top band, where a double-click would normally
            // maximise the window.
            doubleClick(&about, QPoint(about.width() / 2, 15));
            QCOMPARE(about.size(), size);
            QVERIFY(about.isVisible());
            // Clicking where the minimise button would sit must neither hide nor minimise the
            // window.
            QTest::mouseClick(&about, Qt::LeftButton, {}, frame->buttonRect("cmminimize").center());
            QVERIFY(about.isVisible() && !about.isMinimized());
            QTest::mouseClick(&about, Qt::LeftButton, {}, frame->buttonRect("cmclose").center());
        } else {
            // The key clicks the button when it is released.
            const Qt::Key key = how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space;
            QTest::keyPress(about.suiButton3, key);
            openAfterPress = about.isVisible();
            QTest::keyRelease(about.suiButton3, key);
        }
        QVERIFY(!about.isVisible());
    });
    // exec returns only after the callback has closed the window, and every row must yield
    // Rejected, OK included.
    QCOMPARE(about.exec(), int(QDialog::Rejected));
    // True only for the key rows: the mouse and close rows never set it, and the key rows close on
    // release.
    QCOMPARE(openAfterPress, how == QLatin1String("enter") || how == QLatin1String("space"));
}

void TestForm2::onlyTheWebLinkOpensAndTheWindowStaysOpen()
{
    TForm1 form;
    Form1 = &form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    UrlRecorder browser;
    // These schemes go to the recorder, so nothing leaves the test; they are unset at the end so
    // later tests use the default handling.
    for (const char *scheme : {"http", "https", "mailto", "msnim"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "openUrl");

    whenModalShows([&](QWidget *) {
        for (QLabel *label : {Form2->Label5, Form2->Label6, Form2->Label9, Form2->Label8,
                              Form2->Label1, Form2->Label3}) {
            clickLabel(label);
            doubleClick(label, QPoint(4, 4));
        }
        QVERIFY(browser.urls.isEmpty());

        clickLabel(Form2->Label7);
        // The first click hands over exactly the program's address.
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(TForm2::kWebAddress)});
        clickLabel(Form2->Label7);
        QCOMPARE(browser.urls.size(), 2);
        // A double-click is one click, and a press that ends outside the link is none.
        doubleClick(Form2->Label7, QPoint(4, 4));
        // The double-click added one address, not two.
        QCOMPARE(browser.urls.size(), 3);
        QTest::mousePress(Form2->Label7, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        // The release lands at x -20, outside the label, so no address is recorded.
        QTest::mouseRelease(Form2->Label7, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 4));
        QCOMPARE(browser.urls.size(), 3);
        // The address is the program's own, whatever the label shows.
        Form2->Label7->setText(QStringLiteral("http://elsewhere.example.org/"));
        clickLabel(Form2->Label7);
        QCOMPARE(browser.urls.size(), 4);
        QCOMPARE(browser.urls.last(), QUrl(TForm2::kWebAddress));

        QVERIFY(Form2->isVisible());
        // Clicks on the link leave the about window open and still the active modal window.
        QCOMPARE(QApplication::activeModalWidget(), Form2);
        Form2->close();
    });
    // Calls the handler directly; it returns once the callback has closed the window.
    form.FlatSpeedButton2Click(form.FlatSpeedButton2);

    for (const char *scheme : {"http", "https", "mailto", "msnim"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    Form1 = nullptr;
}

void TestForm2::okIsAGlassPillOverTheWindow_data()
{
    QTest::addColumn<bool>("hot");
    QTest::addColumn<bool>("pressed");
    // Three button states: idle, hovered, and held down under the mouse.
    QTest::newRow("idle") << false << false;
    QTest::newRow("under the mouse") << true << false;
    QTest::newRow("pressed") << true << true;
}

void TestForm2::okIsAGlassPillOverTheWindow()
{
    QFETCH(bool, hot);
    QFETCH(bool, pressed);
    TForm2 about;
    about.show();
    about.activateWindow();
    // The window must be active for hover and press states to show.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(about.suiButton3->look(), controls::PushButton::Look::MacOS);
    QWidget *client = about.bsBusinessSkinForm1->client();
    // Moves the mouse onto the client's corner first, so no earlier pointer position leaves the
    // button hot.
    QTest::mouseMove(client, QPoint(3, 3));
    const QPoint centre = about.suiButton3->rect().center();
    if (hot)
        QTest::mouseMove(about.suiButton3, centre);
    if (pressed)
        QTest::mousePress(about.suiButton3, Qt::LeftButton, {}, centre);
    // Grabbed while the hover or press is still held.
    const QImage image = client->grab().toImage();
    if (pressed) // released away from the button, which so stays open
        QTest::mouseRelease(about.suiButton3, Qt::LeftButton, {}, QPoint(-20, -20));
    // Moving away afterwards returns the button to idle for the checks that follow.
    QTest::mouseMove(client, QPoint(3, 3));
    QVERIFY(about.isVisible());

    // The window's own colour round the pill, also with the focus ring that OK has.
    QVERIFY(about.suiButton3->hasFocus());
    const QRect box = about.suiButton3->geometry();
    const QColor window = about.palette().color(QPalette::Window);
    // Rounded ends leave the box's four corners in the window colour, even though OK has focus.
    for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        QCOMPARE(image.pixelColor(corner), window);
    const QColor middle = image.pixelColor(box.left() + 10, box.center().y());
    // Blue is more than 60 above red in the pill's middle only while it is hovered or pressed.
    QCOMPARE(middle.blue() > middle.red() + 60, hot || pressed);
    // The idle pill still differs from the window behind it.
    QVERIFY(middle != window);
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
