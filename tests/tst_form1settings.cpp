/*
 * Tests how the main window applies its presentation settings at start-up, changes them through
 * its size box, font and colour dialogs, spacing buttons and clipboard buttons, and writes them
 * back to the settings file on close. Each test builds an anthology, optionally seeds the settings
 * file, constructs a TForm1, drives it through the helpers below and checks the view or the exact
 * bytes written. Modal dialogs are answered by callbacks armed with whenModalShows before the
 * click that opens them. Message boxes never show; the hook installed in initTestCase collects
 * them in m_messages, which init empties before each test.
 */
#include "Unit1.h"

#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "app/programfolder.h"

#include "anthologyfixture.h"
#include "textlines.h"
#include "windowdriver.h"
#include "windowscratch.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

// The main window's presentation commands and the settings file that keeps them.

namespace {
const QByteArray kHei = "\xba\xda\xcc\xe5";             // 黑体
const QByteArray kNewSong = "\xd0\xc2\xcb\xce\xcc\xe5"; // 新宋体

// Settings file in the current directory; the tests expect the window to read and write this file
// unless a program folder is set.
QString settingsPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("Vaviz.ini"));
}

// The dialog's push button with this caption.
QPushButton *button(QWidget *dialog, const QString &text)
{
    // Compares captions exactly, so the first button whose text matches wins; callers check for
    // null before clicking.
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The spin box's inner line edit, used to read the text the size box shows, which can differ from
// the view's size.
QLineEdit *spinText(TForm1 &form)
{
    return form.SpinEdit1->findChild<QLineEdit *>();
}

// Picks in our font dialog once it shows and presses OK.
void chooseFont(const QString &family, int points, const QString &style = QStringLiteral("常规"))
{
    // The callback has to be armed before the click that opens the dialog, because that click does
    // not return until the modal dialog closes.
    whenModalShows([=](QWidget *dialog) {
        QVERIFY(dialog);
        auto *families = dialog->findChild<QListWidget *>(QStringLiteral("familyList"));
        auto *styles = dialog->findChild<QListWidget *>(QStringLiteral("styleList"));
        auto *size = dialog->findChild<QComboBox *>(QStringLiteral("sizeBox"));
        QVERIFY(families && styles && size);
        // value(0) yields null when nothing matches, which leaves the dialog's current family or
        // style as it was.
        families->setCurrentItem(families->findItems(family, Qt::MatchExactly).value(0));
        styles->setCurrentItem(styles->findItems(style, Qt::MatchExactly).value(0));
        // Selecting first makes the typed digits replace the size shown rather than append to it.
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QString::number(points));
        QVERIFY(button(dialog, QStringLiteral("确定")));
        button(dialog, QStringLiteral("确定"))->click();
    });
}

// Picks a colour in the colour dialog once it shows; `preset` receives the colour it opened
// with. An invalid colour cancels.
void chooseColor(const QColor &color, QColor *preset = nullptr)
{
    // The capture is by value, so `preset` must still point at live storage when the dialog shows;
    // the tests pass a local of the calling test.
    whenModalShows([=](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        // The preset is read before any change, so it is the colour the shared dialog kept from
        // its last use.
        if (preset)
            *preset = dialog->currentColor();
        // A default-constructed QColor is invalid, which is how callers ask for a cancel.
        if (!color.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(color);
        dialog->accept();
    });
}

// Clicks a tool button as the mouse does.
void click(QWidget *button)
{
    // A real mouse click, rather than click(), so the path through the widget matches the user's
    // and focus behaves as it does for a user.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// What start-up leaves the window showing; the defaults are those of a first start.
struct StartState {
    int size = 11;           // the view's size, also shown by the size box
    QString checked = "n38"; // the spacing button checked, or ""
    TLineSpacingRule rule = lsOneAndHalf;
    bool boxChecked = false; // n44
    bool ruledLines = false; // the view's ruled lines
    // Expected list selection index; -1 means nothing selected.
    int item = 0;
    QByteArray fontName = kNewSong;
    // Colours use the view's TColor layout with red in the low byte, so QColor(255, 0, 0) is
    // stored as 0x0000FF.
    TColor fontColor = 0;
    // 0xFFFFFF is 16777215, the color2 value a first close writes.
    TColor background = 0xFFFFFF;
};

// QCOMPARE only returns from this helper on failure, so callers check QTest::currentTestFailed
// afterwards.
void verifyStartState(TForm1 &form, const StartState &expected)
{
    QCOMPARE(form.memo3->fontSize(), expected.size);
    QCOMPARE(spinText(form)->text(), QString::number(expected.size));
    QCOMPARE(form.n33->isChecked(), expected.checked == "n33");
    QCOMPARE(form.n38->isChecked(), expected.checked == "n38");
    QCOMPARE(form.n39->isChecked(), expected.checked == "n39");
    QCOMPARE(form.memo3->lineSpacingRule(), expected.rule);
    // Line spacing is expected to be 0 in every case, whatever rule the check keys select.
    QCOMPARE(form.memo3->lineSpacing(), 0);
    QCOMPARE(form.n44->isChecked(), expected.boxChecked);
    QCOMPARE(form.memo3->lineDivider().visible, expected.ruledLines);
    QCOMPARE(form.listbox1->itemIndex(), expected.item);
    QCOMPARE(form.memo3->fontName(), expected.fontName);
    QCOMPARE(form.memo3->fontColor(), expected.fontColor);
    QCOMPARE(form.memo3->color(), expected.background);
}
} // namespace

// Needed so QTest::addColumn and QFETCH can carry StartState through the data table.
Q_DECLARE_METATYPE(StartState)

class TestForm1Settings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartUsesDefaultsAndFirstCloseWritesThirteenLines();
    void startUpAppliesStoredValues_data();
    void startUpAppliesStoredValues();
    void settingsFileIsTheOneBesideTheProgram();
    void handMadeFileKeepsItsLinesApartFromValues();
    void everyChoiceSurvivesARestart();
    void readOnlySettingsFileKeepsWindowOpen();
    void startThatStoppedEarlyWritesNoSettings_data();
    void startThatStoppedEarlyWritesNoSettings();

    void sizeBoxGivesTheViewEachNumberItShows();
    void fontDialogSizeMeetsTheSizeBox_data();
    void fontDialogSizeMeetsTheSizeBox();
    void fontDialogTakesFaceStyleAndItsOwnColour();
    void colourButtonsShareOneDialog();
    void spacingButtonsAndRuledLines();
    void clipboardButtonsLeaveFocusAndSelectionInTheView();

private:
    // Fresh per test in init and dropped in cleanup, so no files carry over between tests.
    std::unique_ptr<WindowScratch> m_folder;
    // Every message box the program asked for, in order; the tests treat an empty list as a start
    // and close with no complaint.
    QList<app::MessageBoxRequest> m_messages;
};

void TestForm1Settings::initTestCase()
{
    app::registerFontSubstitutions();
    // The hook stops message boxes from blocking the test and lets tests assert on their text and
    // icon.
    app::setMessageHook([this](const app::MessageBoxRequest &r) { m_messages.append(r); });
    // "." is the decimal separator typed into the size box.
    QLocale::setDefault(QLocale::c());
}

void TestForm1Settings::init()
{
    m_messages.clear();
    // A failed scratch setup is caught here, before any test touches files.
    m_folder = std::make_unique<WindowScratch>();
    QVERIFY(m_folder->isValid());
}

void TestForm1Settings::cleanup()
{
    m_folder.reset();
}

void TestForm1Settings::firstStartUsesDefaultsAndFirstCloseWritesThirteenLines()
{
    // makeAnthology(1, "abcd") elsewhere shows its second argument sets the text, so this
    // anthology's current text is "current text", as checked below.
    makeAnthology(3);
    TForm1 form;
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!QFile::exists(settingsPath()));
    verifyStartState(form, StartState{});
    // Stops here so a wrong start state does not cascade into failures about the file.
    if (QTest::currentTestFailed())
        return;
    // Start-up shows the current text rather than loading the selected entry.
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"current text"});

    form.show();
    // close() returns true only when saving succeeded; a refused close keeps the window open, as
    // readOnlySettingsFileKeepsWindowOpen shows.
    QVERIFY(form.close());
    QVERIFY(m_messages.isEmpty());
    // Thirteen lines: three section headers and ten keys, with CRLF endings; check2=1 records the
    // n38 default, and color2 is the white background 0xFFFFFF.
    QCOMPARE(fileBytes(settingsPath()), "[Font]\r\n"
                                        "font1=" +
                                            kNewSong +
                                            "\r\n"
                                            "size1=11\r\n"
                                            "color1=0\r\n"
                                            "[Temp]\r\n"
                                            "check1=0\r\n"
                                            "check2=1\r\n"
                                            "check3=0\r\n"
                                            "check4=0\r\n"
                                            "item1=0\r\n"
                                            "topline=1\r\n"
                                            "[color]\r\n"
                                            "color2=16777215\r\n");
}

void TestForm1Settings::startUpAppliesStoredValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<StartState>("expected");

    // Prefix that keeps n38 checked, so rows built on it change only check4 or LineDivider.
    const QByteArray n38 = "[Temp]\r\ncheck2=1\r\n";
    // A row names what its file changes from a first start.
    const auto row = [](const char *name, const QByteArray &file,
                        const std::function<void(StartState &)> &change) {
        StartState expected;
        change(expected);
        QTest::newRow(name) << file << expected;
    };
    // Sizes are held to 9..24 on reading, so 30 becomes 24 and 5 becomes 9.
    row("size 30 held at 24", "[Font]\r\nsize1=30\r\n", [](StartState &s) { s.size = 24; });
    row("size 5 held at 9", "[Font]\r\nsize1=5\r\n", [](StartState &s) { s.size = 9; });
    // A 0x prefix is read as hex, so 0x10 gives 16.
    row("size 0x10", "[Font]\r\nsize1=0x10\r\n", [](StartState &s) { s.size = 16; });
    row("size with blanks around it", "[Font]\r\nsize1= 12 \r\n",
        [](StartState &s) { s.size = 12; });
    // Text with trailing letters is rejected as a whole, and the default 11 stays.
    row("size 12pt is no number", "[Font]\r\nsize1=12pt\r\n", [](StartState &) {});
    // A size below the range, negative ones included, starts at the lowest.
    row("size -1 held at 9", "[Font]\r\nsize1=-1\r\n", [](StartState &s) { s.size = 9; });
    row("size -30 held at 9", "[Font]\r\nsize1=-30\r\n", [](StartState &s) { s.size = 9; });
    row("size far out of range", "[Font]\r\nsize1=-2147483648\r\n",
        [](StartState &s) { s.size = 9; });
    row("size above the range", "[Font]\r\nsize1=2147483647\r\n",
        [](StartState &s) { s.size = 24; });
    // check2 is applied after check1, so it overrides it and n38 stays checked.
    row("check1 and check2: the later wins", "[Temp]\r\ncheck1=1\r\ncheck2=1\r\ncheck3=0\r\n",
        [](StartState &) {});
    // A missing check2 reads as 1, so n38 still wins over check1.
    row("check1 alone: a missing check2 counts as checked", "[Temp]\r\ncheck1=1\r\n",
        [](StartState &) {});
    // check3 is applied last, so it beats the defaulted check2 and n39 gives lsDouble.
    row("check1 and check3, check2 missing", "[Temp]\r\ncheck1=1\r\ncheck3=1\r\n",
        [](StartState &s) {
            s.checked = "n39";
            s.rule = lsDouble;
        });
    // Any nonzero value counts as checked, so -1 checks n33, and check2=0 stops n38 from
    // overriding it.
    row("check1 alone checked", "[Temp]\r\ncheck1=-1\r\ncheck2=0\r\n", [](StartState &s) {
        s.checked = "n33";
        s.rule = lsSpecified;
    });
    // With no check set, no spacing handler runs, and the view keeps its own rule, lsDouble,
    // rather than the lsOneAndHalf that a first start gets from the defaulted check2.
    row("none checked: the view keeps its own rule",
        "[Temp]\r\ncheck1=0\r\ncheck2=0\r\ncheck3=0\r\n", [](StartState &s) {
            s.checked = "";
            s.rule = lsDouble;
        });
    row("check4 without LineDivider", n38 + "check4=1\r\n",
        [](StartState &s) { s.boxChecked = true; });
    row("LineDivider without check4", n38 + "LineDivider=1\r\n",
        [](StartState &s) { s.ruledLines = true; });
    row("item1 2", "[Temp]\r\nitem1=2\r\n", [](StartState &s) { s.item = 2; });
    // An index outside the list's three entries, above or below, leaves nothing selected.
    row("item1 500", "[Temp]\r\nitem1=500\r\n", [](StartState &s) { s.item = -1; });
    row("item1 -7", "[Temp]\r\nitem1=-7\r\n", [](StartState &s) { s.item = -1; });
    // A $ prefix is read as hex, so $FF and the decimal 255 both give 0xFF.
    row("font name and colours",
        "[Font]\r\nfont1=" + kHei + "\r\ncolor1=$FF\r\n[color]\r\ncolor2=255\r\n",
        [](StartState &s) {
            s.fontName = kHei;
            s.fontColor = 0xFF;
            s.background = 0xFF;
        });
    // Colours outside the dialogs' plain range reach the view as they stand.
    row("system colours", "[font]\r\ncolor1=$80000008\r\n[color]\r\ncolor2=-2147483643\r\n",
        [](StartState &s) {
            s.fontColor = clWindowText;
            s.background = clWindow;
        });
    // An empty name is skipped rather than applied as a font name.
    row("empty font name keeps the view's own", "[Font]\r\nfont1=\r\n", [](StartState &) {});
    // Section and key names match without regard to case.
    row("sections in lower case", "[font]\r\nsize1=14\r\n[temp]\r\ncheck3=1\r\nlinedivider=1\r\n",
        [](StartState &s) {
            s.size = 14;
            s.checked = "n39";
            s.rule = lsDouble;
            s.ruledLines = true;
        });
}

void TestForm1Settings::startUpAppliesStoredValues()
{
    QFETCH(QByteArray, file);
    QFETCH(StartState, expected);

    makeAnthology(3);
    // The file is seeded before the form is built, because the constructor reads it.
    putFile(settingsPath(), file);
    TForm1 form;
    QVERIFY(m_messages.isEmpty());
    verifyStartState(form, expected);
    if (QTest::currentTestFailed())
        return;
    // The selection is moved, but no entry is loaded.
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"current text"});
    // Reading created and changed nothing.
    QCOMPARE(fileBytes(settingsPath()), file);
}

void TestForm1Settings::settingsFileIsTheOneBesideTheProgram()
{
    makeAnthology(1);
    // The program folder is pointed here so the window must find the settings file beside the
    // program, not in the current directory.
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    app::setProgramFolder(programFolder.path());
    const QString path = QDir(programFolder.path()).filePath(QStringLiteral("Vaviz.ini"));
    putFile(path, "[Font]\r\nsize1=20\r\n");
    // A decoy in the current directory with a different size; it must be neither read nor written.
    putFile(settingsPath(), "[Font]\r\nsize1=10\r\n");
    TForm1 form;
    QCOMPARE(form.memo3->fontSize(), 20);
    form.show();
    QVERIFY(form.close());
    // The existing size1 line stays first, and the missing keys follow it in the same section.
    QVERIFY(fileBytes(path).startsWith("[Font]\r\nsize1=20\r\nfont1="));
    // The decoy is byte-for-byte unchanged after the close.
    QCOMPARE(fileBytes(settingsPath()), QByteArray("[Font]\r\nsize1=10\r\n"));
}

void TestForm1Settings::handMadeFileKeepsItsLinesApartFromValues()
{
    makeAnthology(3);
    // A hand-edited file with a comment, padding, a quoted value, an unknown key, a blank line, a
    // differently cased section and an unknown section, to test how reading and rewriting treat
    // each.
    putFile(settingsPath(), "; kept by hand\r\n"
                            "[font]\r\n"
                            "  Font1 = \"" +
                                kHei +
                                "\"\r\n"
                                "Size1=\t14 \r\n"
                                "extra = keep me\r\n"
                                "\r\n"
                                "[TEMP]\r\n"
                                "check3=1\r\n"
                                "LineDivider=1\r\n"
                                "; a note\r\n"
                                "item1 = 2\r\n"
                                "[Unknown]\r\n"
                                "a=b\r\n");
    TForm1 form;
    QCOMPARE(form.memo3->fontName(), kHei);
    QCOMPARE(form.memo3->fontSize(), 14);
    QVERIFY(form.n39->isChecked());
    QVERIFY(form.memo3->lineDivider().visible);
    QCOMPARE(form.listbox1->itemIndex(), 2);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SpinEdit1->setFocus();
    // One step up from 14 gives 15, which then has to be written into the existing Size1 line.
    QTest::keyClick(form.SpinEdit1, Qt::Key_Up);
    QCOMPARE(form.memo3->fontSize(), 15);
    QVERIFY(form.close());
    // Rewriting keeps each line's key case and padding and replaces only the value: Size1 keeps
    // its tab and trailing blank, and the quotes around Font1 are dropped. Missing keys are
    // appended at the end of their own section, before the blank line in [font]; check2=0 because
    // n39 was checked; the missing [color] section goes at the end.
    QCOMPARE(fileBytes(settingsPath()), "; kept by hand\r\n"
                                        "[font]\r\n"
                                        "  Font1 = " +
                                            kHei +
                                            "\r\n"
                                            "Size1=\t15 \r\n"
                                            "extra = keep me\r\n"
                                            "color1=0\r\n"
                                            "\r\n"
                                            "[TEMP]\r\n"
                                            "check3=1\r\n"
                                            "LineDivider=1\r\n"
                                            "; a note\r\n"
                                            "item1 = 2\r\n"
                                            "check1=0\r\n"
                                            "check2=0\r\n"
                                            "check4=0\r\n"
                                            "topline=1\r\n"
                                            "[Unknown]\r\n"
                                            "a=b\r\n"
                                            "[color]\r\n"
                                            "color2=16777215\r\n");
}

void TestForm1Settings::everyChoiceSurvivesARestart()
{
    makeAnthology(5);
    QList<QByteArray> longText;
    // Sixty lines so the view can scroll and a top row of 5 is possible.
    for (int i = 1; i <= 60; ++i)
        longText.append("line " + QByteArray::number(i));
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Picks bold in the dialog and a size inside 9..24, so the size survives the size box's
        // limits.
        chooseFont(QStringLiteral("黑体"), 16, QStringLiteral("粗体"));
        click(form.FlatSpeedButton12);
        QCOMPARE(form.memo3->fontStyle(), TFontStyles(fsBold));
        chooseColor(QColor(255, 0, 0));
        click(form.FlatSpeedButton13);
        // Stored with red in the low byte: 0xEE, 0xDD, 0xCC become 0xCCDDEE, which is 13426158 in
        // the file.
        chooseColor(QColor(0xEE, 0xDD, 0xCC));
        click(form.FlatSpeedButton1);
        click(form.n33);
        click(form.n44);
        form.listbox1->setFocus();
        // Two steps down from item 0 select item 2, which loads that entry into the view.
        QTest::keyClick(form.listbox1, Qt::Key_Down);
        QTest::keyClick(form.listbox1, Qt::Key_Down);
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(2)});
        // Replaces the loaded entry's text, so the restart below has to restore this text rather
        // than the entry's.
        form.memo3->setTextLines({longText, LineBreak::CRLF});
        form.memo3->setTopRow(5);
        QVERIFY(form.close());
        QVERIFY(m_messages.isEmpty());
    }
    // check1=1 for n33 and check4=1 for n44; topline records the top row set above, and there is
    // no LineDivider key.
    QCOMPARE(fileBytes(settingsPath()), "[Font]\r\n"
                                        "font1=" +
                                            kHei +
                                            "\r\n"
                                            "size1=16\r\n"
                                            "color1=255\r\n"
                                            "[Temp]\r\n"
                                            "check1=1\r\n"
                                            "check2=0\r\n"
                                            "check3=0\r\n"
                                            "check4=1\r\n"
                                            "item1=2\r\n"
                                            "topline=5\r\n"
                                            "[color]\r\n"
                                            "color2=13426158\r\n");
    TForm1 form;
    // The text edited before closing comes back at start-up.
    QCOMPARE(linesOf(*form.memo3), longText);
    QCOMPARE(form.memo3->fontName(), kHei);
    QCOMPARE(form.memo3->fontSize(), 16);
    QCOMPARE(spinText(form)->text(), QStringLiteral("16"));
    QCOMPARE(form.memo3->fontColor(), 0x0000FF);
    QCOMPARE(form.memo3->color(), 0xCCDDEE);
    QVERIFY(form.n33->isChecked());
    QCOMPARE(form.memo3->lineSpacingRule(), lsSpecified);
    // The box comes back checked, but the ruled lines follow a key that is never written.
    QVERIFY(form.n44->isChecked());
    QVERIFY(!form.memo3->lineDivider().visible);
    QCOMPARE(form.listbox1->itemIndex(), 2);
}

void TestForm1Settings::readOnlySettingsFileKeepsWindowOpen()
{
    makeAnthology(3);
    const QByteArray before = "[Font]\r\nsize1=14\r\n";
    putFile(settingsPath(), before);
    // Dropping the write permission makes writing the settings fail on close.
    QVERIFY(QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::ReadGroup));
    TForm1 form;
    QCOMPARE(form.memo3->fontSize(), 14);
    form.show();
    form.memo3->setTextLines({{"edited"}, LineBreak::CRLF});
    // Failing to write the settings refuses the close and reports the path once, as an error.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Unable to write to %1.").arg(settingsPath()));
    QCOMPARE(m_messages[0].icon, app::MessageIcon::Error);
    QCOMPARE(fileBytes(settingsPath()), before);
    // The list and the text were written before the settings.
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("edited"));

    // With writing allowed again, a second close succeeds and raises no further message.
    QVERIFY(QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(form.close());
    QCOMPARE(m_messages.size(), 1);
    // The existing line is kept and the rest is appended after it.
    QVERIFY(fileBytes(settingsPath()).startsWith("[Font]\r\nsize1=14\r\nfont1="));
}

void TestForm1Settings::startThatStoppedEarlyWritesNoSettings_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("the user's file is kept") << true;
    QTest::newRow("no file is made") << false;
}

void TestForm1Settings::startThatStoppedEarlyWritesNoSettings()
{
    QFETCH(bool, fileExists);
    makeAnthology(3);
    // Removing the current text's file makes start-up stop early with one message.
    QFile::remove(QStringLiteral("Tem/00.dat"));
    const QByteArray stored = "[Font]\r\nsize1=20\r\n[Temp]\r\ncheck3=1\r\nitem1=1\r\n";
    if (fileExists)
        putFile(settingsPath(), stored);
    TForm1 form;
    // The stored settings were not applied, so the values below are the view's and list's own.
    QCOMPARE(m_messages.size(), 1);
    // Nothing was applied: the window's own states.
    QCOMPARE(form.memo3->fontHeight(), 12);
    QCOMPARE(form.listbox1->itemIndex(), -1);
    QVERIFY(!form.n39->isChecked());
    form.show();
    QVERIFY(form.close());
    QCOMPARE(m_messages.size(), 1);
    // A stopped start writes no settings: an existing file keeps its bytes and none is created;
    // the helper reports a missing file as "<missing>".
    QCOMPARE(fileBytes(settingsPath()), fileExists ? stored : QByteArray("<missing>"));
    // The text is the user's work and is written all the same.
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray());
}

void TestForm1Settings::sizeBoxGivesTheViewEachNumberItShows()
{
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *text = spinText(form);
    form.SpinEdit1->setFocus();

    // "30" typed over the selected "11": 3, then 30; leaving the box limits it to 24.
    text->selectAll();
    // Each keystroke reaches the view at once and unclamped, so 3 and 30 both pass; clamping to 24
    // waits until focus leaves the box.
    QTest::keyClick(form.SpinEdit1, Qt::Key_3);
    QCOMPARE(form.memo3->fontSize(), 3);
    QTest::keyClick(form.SpinEdit1, Qt::Key_0);
    QCOMPARE(form.memo3->fontSize(), 30);
    // A size far beyond any glyph the view can show is held at its largest height, and the
    // view still draws.
    QTest::keyClicks(form.SpinEdit1, QStringLiteral("0000"));
    QCOMPARE(form.memo3->fontHeight(), TSynEditor::kMaxFontHeight);
    QVERIFY(!form.grab().isNull());
    form.memo3->setFocus();
    // Leaving the box clamps the number shown to 24, and the view follows it.
    QCOMPARE(text->text(), QStringLiteral("24"));
    QCOMPARE(form.memo3->fontSize(), 24);

    // Up with 24 shown changes nothing, not even a size set elsewhere.
    form.SpinEdit1->setFocus();
    // Sets the view directly, behind the box's back, while the box still shows 24.
    form.memo3->setFontSize(30);
    QTest::keyClick(form.SpinEdit1, Qt::Key_Up);
    QCOMPARE(text->text(), QStringLiteral("24"));
    // Up at the maximum leaves the shown value at 24, so no change reaches the view and its 30
    // stands.
    QCOMPARE(form.memo3->fontSize(), 30);
    QTest::keyClick(form.SpinEdit1, Qt::Key_Down);
    // Down does change the shown value, from 24 to 23, and the view takes it.
    QCOMPARE(form.memo3->fontSize(), 23);

    // An emptied box reads 9 and stays empty.
    text->selectAll();
    QTest::keyClick(form.SpinEdit1, Qt::Key_Backspace);
    QCOMPARE(form.memo3->fontSize(), 9);
    form.memo3->setFocus();
    QCOMPARE(text->text(), QString());
    QCOMPARE(form.memo3->fontSize(), 9);

    // "1.5": 1 after "1", then 9 for text that is no whole number.
    form.SpinEdit1->setFocus();
    text->selectAll();
    QTest::keyClick(form.SpinEdit1, Qt::Key_1);
    QCOMPARE(form.memo3->fontSize(), 1);
    QTest::keyClick(form.SpinEdit1, Qt::Key_Period);
    // "1." is not a whole number, so the view falls back to 9; "1.5" keeps that.
    QCOMPARE(form.memo3->fontSize(), 9);
    QTest::keyClick(form.SpinEdit1, Qt::Key_5);
    QCOMPARE(text->text(), QStringLiteral("1.5"));
    QCOMPARE(form.memo3->fontSize(), 9);
}

void TestForm1Settings::fontDialogSizeMeetsTheSizeBox_data()
{
    QTest::addColumn<int>("shown");  // what the size box shows before
    QTest::addColumn<int>("chosen"); // the size chosen in the dialog
    QTest::addColumn<int>("size");   // the view's size after
    QTest::addColumn<int>("boxShows");
    // The dialog gives 36, the box clamps to 24 and, having changed from 11, passes 24 on to the
    // view.
    QTest::newRow("36 while 11 shown") << 11 << 36 << 24 << 24;
    // The box already shows 24, so clamping 36 changes nothing in the box and the view keeps 36.
    QTest::newRow("36 while 24 shown") << 24 << 36 << 36 << 24;
    // 8 is clamped up to 9 by the box, and the change from 11 takes the view to 9.
    QTest::newRow("8 while 11 shown") << 11 << 8 << 9 << 9;
    QTest::newRow("9") << 11 << 9 << 9 << 9;
    QTest::newRow("16") << 11 << 16 << 16 << 16;
    QTest::newRow("24 while 24 shown") << 24 << 24 << 24 << 24;
}

void TestForm1Settings::fontDialogSizeMeetsTheSizeBox()
{
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(int, size);
    QFETCH(int, boxShows);
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Sets the box before the dialog opens, so the row decides whether clamping the chosen size
    // changes the box.
    form.SpinEdit1->setValue(shown);
    chooseFont(QStringLiteral("宋体"), chosen);
    // The font toolbar button; the dialog answer was armed just above.
    click(form.FlatSpeedButton12);
    QCOMPARE(form.memo3->fontSize(), size);
    QCOMPARE(spinText(form)->text(), QString::number(boxShows));
}

void TestForm1Settings::fontDialogTakesFaceStyleAndItsOwnColour()
{
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    chooseColor(QColor(255, 0, 0));
    click(form.FlatSpeedButton13);
    QCOMPARE(form.memo3->fontColor(), 0x0000FF);

    // The dialog starts at its own font, not the view's; its colour list was left alone, so
    // the text takes the dialog's colour, the window-text colour.
    whenModalShows([](QWidget *dialog) {
        QVERIFY(dialog);
        auto *families = dialog->findChild<QListWidget *>(QStringLiteral("familyList"));
        QCOMPARE(families->currentItem()->text(), QStringLiteral("宋体"));
        auto *size = dialog->findChild<QComboBox *>(QStringLiteral("sizeBox"));
        QCOMPARE(size->currentText(), QStringLiteral("11"));
        // The fourth style row, which the assertion below expects to give bold and italic, with
        // underline added by the box.
        dialog->findChild<QListWidget *>(QStringLiteral("styleList"))->setCurrentRow(3);
        dialog->findChild<QAbstractButton *>(QStringLiteral("underlineBox"))->click();
        QVERIFY(button(dialog, QStringLiteral("确定")));
        button(dialog, QStringLiteral("确定"))->click();
    });
    click(form.FlatSpeedButton12);
    QCOMPARE(form.memo3->fontName(), QByteArray("\xcb\xce\xcc\xe5")); // 宋体
    QCOMPARE(form.memo3->fontSize(), 11);
    QCOMPARE(form.memo3->fontColor(), clWindowText);
    QCOMPARE(form.memo3->fontStyle(), TFontStyles(fsBold | fsItalic | fsUnderline));

    // Cancel changes nothing.
    form.memo3->setFontSize(20);
    whenModalShows([](QWidget *dialog) {
        QVERIFY(dialog);
        QVERIFY(button(dialog, QStringLiteral("取消")));
        button(dialog, QStringLiteral("取消"))->click();
    });
    click(form.FlatSpeedButton12);
    QCOMPARE(form.memo3->fontSize(), 20);
    QCOMPARE(form.memo3->fontColor(), clWindowText);
    // The box did not follow setFontSize(20), and a cancel leaves it at its 11.
    QCOMPARE(spinText(form)->text(), QStringLiteral("11"));
}

void TestForm1Settings::colourButtonsShareOneDialog()
{
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QColor preset;
    // The background button; a first open starts at black, and picking red sets the background to
    // 0x0000FF.
    chooseColor(QColor(255, 0, 0), &preset);
    click(form.FlatSpeedButton1);
    QCOMPARE(preset, QColor(0, 0, 0));
    QCOMPARE(form.memo3->color(), 0x0000FF);

    // The text colour dialog opens at the background's red; cancelling keeps the text black.
    chooseColor(QColor(), &preset);
    click(form.FlatSpeedButton13);
    // The colour dialog is shared, so it opens at the red last picked for the background.
    QCOMPARE(preset, QColor(255, 0, 0));
    QCOMPARE(form.memo3->fontColor(), 0);

    chooseColor(QColor(0, 128, 0), &preset);
    click(form.FlatSpeedButton13);
    QCOMPARE(form.memo3->fontColor(), 0x008000);
    chooseColor(QColor(), &preset);
    click(form.FlatSpeedButton1);
    QCOMPARE(preset, QColor(0, 128, 0));
    // Cancelling the background dialog keeps the red background, and the preset shows the shared
    // dialog kept the green just picked for the text.
    QCOMPARE(form.memo3->color(), 0x0000FF);
}

void TestForm1Settings::spacingButtonsAndRuledLines()
{
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Height of one text line, the base for the row heights checked below.
    const int text = form.memo3->textHeight();

    // Clicking the checked button runs nothing.
    form.memo3->setLineSpacingRule(lsSingle);
    // n38 is already checked, so clicking it runs no handler and the rule set directly stays.
    click(form.n38);
    QCOMPARE(form.memo3->lineSpacingRule(), lsSingle);

    click(form.n33);
    QVERIFY(form.n33->isChecked() && !form.n38->isChecked());
    QCOMPARE(form.memo3->lineSpacingRule(), lsSpecified);
    QCOMPARE(form.memo3->rowHeight(), text);
    click(form.n39);
    // Double spacing gives twice the text height plus 2, so a text height of 16 would give rows of
    // 34.
    QCOMPARE(form.memo3->rowHeight(), 2 * text + 2);
    click(form.n38);
    QCOMPARE(form.memo3->lineSpacingRule(), lsOneAndHalf);
    QCOMPARE(form.memo3->lineSpacing(), 0);

    click(form.n44);
    QVERIFY(form.memo3->lineDivider().visible);
    click(form.n44);
    QVERIFY(!form.memo3->lineDivider().visible);
    // The program checking the box runs the same handler.
    form.n44->setChecked(true);
    QVERIFY(form.memo3->lineDivider().visible);
}

void TestForm1Settings::clipboardButtonsLeaveFocusAndSelectionInTheView()
{
    makeAnthology(1, "abcd");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QGuiApplication::clipboard()->clear();
    form.memo3->setFocus();
    // Columns appear 1-based with an exclusive end: columns 2 to 4 of "abcd" select "bc".
    form.memo3->setSelection({1, 2}, {1, 4});

    click(form.FlatSpeedButton10);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    QCOMPARE(QApplication::focusWidget(), form.memo3);
    QCOMPARE(form.memo3->selText(), QByteArray("bc"));

    click(form.FlatSpeedButton9);
    // Cut removes "bc" and leaves the caret between "a" and "d", where the paste below lands.
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"ad"});
    QCOMPARE(QApplication::focusWidget(), form.memo3);

    // Without a selection, cut and copy leave the clipboard; paste goes in at the caret.
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    click(form.FlatSpeedButton9);
    click(form.FlatSpeedButton10);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("XY"));
    // Paste inserts the clipboard's "XY" at the caret, giving "aXYd".
    click(form.FlatSpeedButton11);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"aXYd"});
    QCOMPARE(QApplication::focusWidget(), form.memo3);
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(TestForm1Settings)
#include "tst_form1settings.moc"
