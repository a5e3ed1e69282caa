/*
 * Drives the main window TForm1, and once the reading window TForm3, through Qt Test. Each test
 * builds a scratch anthology on disk, constructs the window, and acts on it with keys, mouse
 * clicks or direct calls. It then checks the widgets, the files written back and the message boxes
 * requested. A hook installed once in initTestCase collects every box request in m_messages, and
 * init empties that list, so each test counts only the boxes it caused. Two clipboard doubles
 * force refusals and thrown errors, and helpers in the anonymous namespaces type text, send Enter
 * across a focus change, find menu items and read image headers.
 */
#include "Unit1.h"
#include "Unit3.h"

#include "anthology/poettable.h"
#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "app/windowkeys.h"
#include "controls/drawing.h"
#include "controls/flatscrollbar.h"
#include "gbk/codec.h"
#include "skin/skinhint.h"
#include "skin/skinmenu.h"
#include "textview/clipboard.h"

#include "anthologyfixture.h"
#include "textlines.h"
#include "windowdriver.h"
#include "windowscratch.h"
#include <QAbstractItemView>

#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <new>
#include <stdexcept>

#include <sys/stat.h>

// Qt Test runs these private slots in declaration order, with init before and cleanup after each
// one; a slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowHasEveryControlAtItsBox_data();
    void windowHasEveryControlAtItsBox();
    void windowIsFixedWithCaptionAndTabOrder();
    void textViewFontResolvesToAnInstalledMingFace();

    void startUpFillsListAndRestoresCurrentText();
    void missingCurrentTextReportsOnceAndOpensEmpty();
    void missingListReportsAndLoadsNothing();

    void choosingAnEntryWithArrowKeysShowsIt();
    void droppedListSelectsAsTheArrowKeysMove();
    void droppedListShowsTwentyRowsOfTwelvePixels();
    void selectionByProgramLoadsNothing();
    void missingEntryFileKeepsTextAndSelection();
    void backAndForwardStepThroughEntries_data();
    void backAndForwardStepThroughEntries();

    void closeWritesListAndTextBack();
    void closeKeepsTheBreakStyleOfTheLastLoad();
    void closeWithMissingFolderKeepsWindowOpen();
    void listCutShortAtStartUpIsNotWrittenBack();
    void sessionEndWritesWhatTheCloseWouldAndGoesOnPastAFailure();
    void clipboardFailureFromTheKeyboardShowsTheBoxAndTheProgramGoesOn();
    void hiddenReadingWindowCopiesTextFontAndBackground();
    void bundledEntryIsShownWrapped();

    // Keys of the tool buttons and the text view's editing menu
    void toolButtonKeysClickTheirButtons_data();
    void toolButtonKeysClickTheirButtons();
    void toolButtonHintsNameTheirKeys_data();
    void toolButtonHintsNameTheirKeys();
    void windowKeysLeaveTheTextViewItsKeys();
    void editBoxesKeepTheWindowKeysTheyEditWith();
    void rightClickInTheTextOpensTheSkinnedEditMenu();
    void editMenuClipboardFailureShowsTheBox();
    void anyErrorOfAKeyOrAMenuCommandShowsTheBoxAndTheProgramGoesOn_data();
    void anyErrorOfAKeyOrAMenuCommandShowsTheBoxAndTheProgramGoesOn();
    void windowsOwnKeyThatFailsShowsTheBox();

    // Poet search
    void searchFindsOnlyTheExactName_data();
    void searchFindsOnlyTheExactName();
    void searchEnterMovesFocusOnAndTheButtonRepeatsOnEnterOrSpace();
    void searchForTheShownEntryReloadsItDroppingEdits();
    void searchSelectsBeforeLoading_data();
    void searchSelectsBeforeLoading();
    void searchBoxShowsItsHint();
    void captionRollsUpAndTheColourKeyLeavesOutItsGrey();
    void everyPoetFindsTheirOwnBundledEntry();

    // Control looks
    void controlsShowTheirLooksInTheWindow_data();
    void controlsShowTheirLooksInTheWindow();
    void controlsTakeTheirStyles();
    void markCaptionsFitTheirBoxes_data();
    void markCaptionsFitTheirBoxes();

    // Pictures and icon
    void toolButtonsShowTheirPictures_data();
    void toolButtonsShowTheirPictures();
    void programIconComesInEverySize();
    void iconsOfTwoHundredFiftySixColoursAreIndexed_data();
    void iconsOfTwoHundredFiftySixColoursAreIndexed();

private:
    // One scratch folder per test: init makes it and fails the test if it is not valid, and
    // cleanup drops it.
    std::unique_ptr<WindowScratch> m_folder;
    // Every message box request since init, in order; tests compare the count and the text,
    // caption and icon of each entry.
    QList<app::MessageBoxRequest> m_messages;
};

void TestForm1::initTestCase()
{
    // Runs once, before any window is built, so every window resolves its fonts with the
    // substitutions in place.
    app::registerFontSubstitutions();
    // The test object lives for the whole run, so the captured this stays usable for every later
    // request.
    app::setMessageHook([this](const app::MessageBoxRequest &r) { m_messages.append(r); });
}

void TestForm1::init()
{
    // Emptied before the scratch folder is made, so requests from an earlier test never count
    // here.
    m_messages.clear();
    m_folder = std::make_unique<WindowScratch>();
    QVERIFY(m_folder->isValid());
}

void TestForm1::cleanup()
{
    // Dropping the scratch folder here means the next init always starts from a new one.
    m_folder.reset();
}

void TestForm1::windowHasEveryControlAtItsBox_data()
{
    // Each row gives a control's object name, its geometry in client coordinates and, where not
    // null, the expected text property.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("caption");
    const struct {
        const char *name;
        QRect box;
        const char *caption;
    } rows[] = {
        {"FlatSpeedButton58", {32, 105, 49, 54}, "后退"},
        {"FlatSpeedButton13", {336, 104, 49, 54}, "字颜色"},
        {"FlatSpeedButton12", {288, 104, 49, 54}, "字体"},
        {"FlatSpeedButton11", {232, 104, 49, 54}, "粘贴"},
        {"FlatSpeedButton10", {184, 104, 49, 54}, "复制"},
        {"FlatSpeedButton9", {136, 104, 49, 54}, "剪切"},
        {"FlatSpeedButton1", {384, 104, 49, 54}, "背景色"},
        {"FlatSpeedButton2", {440, 104, 49, 54}, "关于"},
        {"FlatSpeedButton59", {80, 105, 49, 54}, "前进"},
        {"memo3", {32, 184, 473, 409}, nullptr},
        {"Button1", {304, 280, 75, 25}, "Button1"},
        {"listbox1", {32, 161, 321, 20}, nullptr},
        {"Edit4", {292, 603, 121, 18}, nullptr},
        {"SpinEdit1", {360, 161, 49, 21}, nullptr},
        {"FlatButton1", {418, 601, 73, 23}, "查找作者"},
        {"n39", {188, 602, 72, 21}, "双倍行距"},
        {"n38", {105, 602, 78, 21}, "1.5倍行距"},
        {"n33", {28, 602, 72, 21}, "单倍行距"},
        {"Panel1", {24, 16, 489, 83}, nullptr},
        {"n44", {420, 161, 71, 21}, "显示水线"},
        {"Panel2", {8, 8, 25, 97}, nullptr},
        {"Panel3", {32, 8, 465, 17}, nullptr},
        {"Panel4", {488, 8, 41, 97}, nullptr},
        {"Panel5", {32, 92, 465, 10}, nullptr},
    };
    // A null caption pointer becomes a null QString, which the test reads as no caption to
    // compare.
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.box
                                << (row.caption ? QString::fromUtf8(row.caption) : QString());
}

void TestForm1::windowHasEveryControlAtItsBox()
{
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, caption);
    makeAnthology(3);
    TForm1 form;
    auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    // Controls sit in the client area, inside the drawn frame.
    QVERIFY(form.bsBusinessSkinForm1);
    // Every control's parent is the skin frame's client widget, so the boxes above are relative to
    // the client area, not to the window.
    QCOMPARE(control->parentWidget(), form.bsBusinessSkinForm1->client());
    QCOMPARE(control->geometry(), box);
    // Text boxes, the list and the panels have no caption row; only rows with text compare the
    // text property.
    if (!caption.isNull())
        QCOMPARE(control->property("text").toString(), caption);
}

void TestForm1::windowIsFixedWithCaptionAndTabOrder()
{
    makeAnthology(3);
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Odelane大典"));
    QVERIFY(form.bsBusinessSkinForm1);
    // The client area is 538 by 657 pixels.
    QCOMPARE(form.bsBusinessSkinForm1->client()->size(), QSize(538, 657));
    QCOMPARE(form.bsBusinessSkinForm1->borderIcons(),
             skin::biSystemMenu | skin::biMinimize | skin::biRollUp | skin::biMinimizeToTray);
    // The drawn frame adds 22 pixels across and 42 down, so the window is 560 by 699.
    QCOMPARE(form.size(), QSize(538 + 22, 657 + 42));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(225, 225, 225));
    QVERIFY(form.Button1->isHidden());
    // The size box runs from 9 to 24 and starts at 11.
    QCOMPARE(form.SpinEdit1->minValue(), 9);
    QCOMPARE(form.SpinEdit1->maxValue(), 24);
    QCOMPARE(form.SpinEdit1->value(), 11);
    QCOMPARE(form.Edit4->toolTip(), QStringLiteral("查找词谱"));
    QCOMPARE(form.listbox1->maxVisibleItems(), 20);
    // Timer1 fires every 60000 ms and is already running once construction ends.
    QCOMPARE(form.Timer1->interval(), 60000);
    QVERIFY(form.Timer1->isActive());
    // With no focus, Tab never stops on the tool buttons, and clicking them leaves the focus where
    // it was.
    for (QWidget *tool : {static_cast<QWidget *>(form.FlatSpeedButton58),
                          static_cast<QWidget *>(form.FlatSpeedButton9)})
        QCOMPARE(tool->focusPolicy(), Qt::NoFocus);

    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The Tab walk below starts from here, in the text view.
    QCOMPARE(QApplication::focusWidget(), form.memo3);
    // Tab walks the visible controls in their tab order (the hidden Button1 is skipped); in
    // the radio group it stops at the checked button, which start-up made n38.
    const QList<QWidget *> order = {form.listbox1, form.Edit4, form.SpinEdit1, form.FlatButton1,
                                    form.n38};
    // Each Tab goes to whatever widget holds the focus, so the walk follows the real focus chain.
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // The radio group takes one tab stop; the banner follows it, then n44, then the text
    // again. The banner's page widget (the focus proxy of the module's view) comes with its
    // first load, after the tab order was set.
    const auto pageWidget = [&form] {
        return form.WebBrowser1->view() ? form.WebBrowser1->view()->focusProxy() : nullptr;
    };
    // The page widget exists only after the banner's first load, so the check retries until it
    // appears.
    QTRY_VERIFY(pageWidget());
    const auto inBanner = [&form] {
        QWidget *focus = QApplication::focusWidget();
        return focus == form.WebBrowser1 || form.WebBrowser1->isAncestorOf(focus);
    };
    // One Tab from n38 leaves the radio group and enters the banner.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(inBanner());
    // Inside, Tab walks the page's links first (the engine's business); leaving the page, the
    // focus goes on to n44.
    QCOMPARE(pageWidget()->nextInFocusChain(), form.n44);
    // Tab from n44 wraps back to the text view, which closes the chain.
    form.n44->setFocus();
    QTest::keyClick(form.n44, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.memo3);
}

void TestForm1::textViewFontResolvesToAnInstalledMingFace()
{
    makeAnthology(1);
    TForm1 form;
    // The text view keeps its font name as GBK bytes, so they are decoded before Qt resolves the
    // family.
    QFont font(gbk::toUnicode(form.memo3->fontName()));
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("AR PL UMing CN"));
    // Start-up gave it 11 points; the cell is measured at the window's own 12 pixels.
    form.memo3->setFontHeight(12);
    QCOMPARE(form.memo3->cellWidth(), 6);
    QCOMPARE(form.memo3->textHeight(), 12);
}

void TestForm1::startUpFillsListAndRestoresCurrentText()
{
    // The second argument becomes the current text in Tem/00.dat; only its two lines, without the
    // trailing empty one, are expected in the view.
    makeAnthology(3, "line one\r\n\xc1\xf8\xd3\xc0\r\n\r\n");
    // The list mixes a CRLF break with an LF break and ends without one; all three lines still
    // become items.
    putFile(QStringLiteral("Data/Odelane/list.txt"), "001 \xc1\xf8\xd3\xc0\r\nb\nc");
    TForm1 form;
    // A complete start-up requests no box at all.
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(form.listbox1->count(), 3);
    QCOMPARE(form.listbox1->itemText(0), QStringLiteral("001 柳永"));
    // Without a settings file the first entry is selected, but the current text is shown.
    QCOMPARE(form.listbox1->itemIndex(), 0);
    QCOMPARE(linesOf(*form.memo3), (QList<QByteArray>{"line one", "\xc1\xf8\xd3\xc0"}));
}

void TestForm1::missingCurrentTextReportsOnceAndOpensEmpty()
{
    makeAnthology(3);
    // With the current text file gone, start-up reports one error, but the list still loads.
    QFile::remove(QStringLiteral("Tem/00.dat"));
    TForm1 form;
    QCOMPARE(m_messages.size(), 1);
    // The message path uses backslashes, whatever the platform.
    QCOMPARE(m_messages[0].text, QStringLiteral("Cannot open file Tem\\00.dat."));
    QCOMPARE(m_messages[0].caption, QStringLiteral("Odelane"));
    QCOMPARE(m_messages[0].icon, app::MessageIcon::Error);
    QCOMPARE(form.listbox1->count(), 3);
    QVERIFY(linesOf(*form.memo3).isEmpty());
    // The empty view keeps its defaults: double spacing, a visible divider and a 12 pixel font
    // height.
    QCOMPARE(form.memo3->lineSpacingRule(), lsDouble);
    QVERIFY(form.memo3->lineDivider().visible);
    QCOMPARE(form.memo3->fontHeight(), 12);
}

void TestForm1::missingListReportsAndLoadsNothing()
{
    makeAnthology(3);
    // Without the list nothing is loaded: the one error is for the list, and the view stays empty.
    QFile::remove(QStringLiteral("Data/Odelane/list.txt"));
    TForm1 form;
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Cannot open file Data\\Odelane\\list.txt."));
    QCOMPARE(form.listbox1->count(), 0);
    QVERIFY(linesOf(*form.memo3).isEmpty());
}

void TestForm1::choosingAnEntryWithArrowKeysShowsIt()
{
    makeAnthology(3);
    TForm1 form;
    form.show();
    form.listbox1->setFocus();
    // With the list focused, Down selects row 1 and loads it at once; Up goes back to row 0 and
    // reloads it.
    QTest::keyClick(form.listbox1, Qt::Key_Down);
    QCOMPARE(form.listbox1->itemIndex(), 1);
    // Each fixture entry shows as a single line equal to entryText of its row.
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(1)});
    QTest::keyClick(form.listbox1, Qt::Key_Up);
    QCOMPARE(form.listbox1->itemIndex(), 0);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(0)});
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::droppedListSelectsAsTheArrowKeysMove()
{
    // Thirty entries are more than the twenty visible rows, so End and PageUp have room to move.
    makeAnthology(30);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.listbox1->setFocus();
    // Once the popup is open, keys go to its view, not to the closed box.
    form.listbox1->showPopup();
    QAbstractItemView *list = form.listbox1->view();
    // The popup may not be visible straight after showPopup, so the check retries.
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(form.listbox1->itemIndex(), 1);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(1)});
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(form.listbox1->itemIndex(), 2);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(2)});
    // End jumps to the last row, 29, and loads it while the list is still dropped.
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(form.listbox1->itemIndex(), 29);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(29)});
    // PageUp from 29 lands on 10, nineteen rows up; the Up that follows moves to 9 and shows that
    // the text still follows the selection.
    QTest::keyClick(list, Qt::Key_PageUp);
    QCOMPARE(form.listbox1->itemIndex(), 10);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(9)});
    // Return closes the list on the entry already shown.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(form.listbox1->itemIndex(), 9);
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::droppedListShowsTwentyRowsOfTwelvePixels()
{
    // With 190 entries the list scrolls, so the viewport holds exactly its 20 visible rows: 20 ×
    // 12 = 240 pixels.
    makeAnthology(190);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.listbox1->showPopup();
    QAbstractItemView *list = form.listbox1->view();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), 12);
    QCOMPARE(list->viewport()->height(), 20 * 12);
    // The rows are in the window's 宋体 12 px, whose glyphs fit them.
    QCOMPARE(QFontInfo(list->font()).family(), QFontInfo(form.font()).family());
    QCOMPARE(QFontInfo(list->font()).pixelSize(), 12);
    QVERIFY(QFontMetrics(list->font()).height() <= 12);
    // In a plain border of the box's grey.
    const QImage dropped = list->window()->grab().toImage();
    QCOMPARE(dropped.pixelColor(0, 0), QColor(127, 127, 127));
    QCOMPARE(dropped.pixelColor(dropped.width() / 2, dropped.height() - 1), QColor(127, 127, 127));
    // The list drops below the box, not over it.
    QVERIFY(list->mapToGlobal(QPoint(0, 0)).y() >=
            form.listbox1->mapToGlobal(QPoint(0, form.listbox1->height())).y());
    // Closed here so no popup is left open when the form is destroyed.
    form.listbox1->hidePopup();
}

void TestForm1::selectionByProgramLoadsNothing()
{
    makeAnthology(5);
    TForm1 form;
    // Selecting by program changes only the selection; row 3 is not loaded.
    form.listbox1->setItemIndex(3);
    QCOMPARE(form.listbox1->itemIndex(), 3);
    // Index 7 is past the last of five rows, so the selection is cleared to -1 rather than
    // clamped.
    form.listbox1->setItemIndex(7);
    QCOMPARE(form.listbox1->itemIndex(), -1);
    // The fixture's current text is still shown, so neither call loaded an entry.
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"current text"});
}

void TestForm1::missingEntryFileKeepsTextAndSelection()
{
    makeAnthology(8);
    // Entry files are numbered from 01, so row 6 reads 07.txt.
    QFile::remove(QStringLiteral("Data/Odelane/07.txt"));
    TForm1 form;
    form.show();
    form.listbox1->setFocus();
    // From the first entry, which start-up selected.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(form.listbox1, Qt::Key_Down);
    // The missing file is reported once, and the message spells the folder in lower case.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Cannot open file data\\Odelane\\07.txt."));
    // The selection still moves to row 6, but the view keeps entry 5, the last one that loaded.
    QCOMPARE(form.listbox1->itemIndex(), 6);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(5)});
}

void TestForm1::backAndForwardStepThroughEntries_data()
{
    // Columns: list size, selection set beforehand, direction, selection expected after the click,
    // and the entry expected in the view.
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("shown"); // entry shown afterwards, -1: the text is unchanged
    QTest::newRow("back from the middle") << 5 << 3 << false << 2 << 2;
    // Back at the first row and forward at the last do nothing; with no selection, back does
    // nothing but forward selects row 0.
    QTest::newRow("back from the first") << 5 << 0 << false << -1 << -1;
    QTest::newRow("back without selection") << 5 << -1 << false << -1 << -1;
    QTest::newRow("forward from the middle") << 5 << 2 << true << 3 << 3;
    QTest::newRow("forward from the last") << 5 << 4 << true << -1 << -1;
    QTest::newRow("forward without selection") << 5 << -1 << true << 0 << 0;
    QTest::newRow("empty list, back") << 0 << -1 << false << -1 << -1;
    QTest::newRow("empty list, forward") << 0 << -1 << true << -1 << -1;
    // With 195 items, rows from 190 up move the selection but load nothing and report nothing;
    // stepping back from 190 to 189 loads again.
    QTest::newRow("back beyond the anthology") << 195 << 192 << false << 191 << -1;
    QTest::newRow("back into the anthology") << 195 << 190 << false << 189 << 189;
    QTest::newRow("forward beyond the anthology") << 195 << 189 << true << 190 << -1;
}

void TestForm1::backAndForwardStepThroughEntries()
{
    QFETCH(int, items);
    QFETCH(int, before);
    QFETCH(bool, forward);
    QFETCH(int, after);
    QFETCH(int, shown);
    makeAnthology(items);
    TForm1 form;
    // A value of -1 means no selection, as the comparison right after confirms.
    form.listbox1->setItemIndex(before);
    QCOMPARE(form.listbox1->itemIndex(), before);
    // Speed button 59 steps forward and 58 steps back, as a mouse click would.
    QTest::mouseClick(forward ? form.FlatSpeedButton59 : form.FlatSpeedButton58, Qt::LeftButton);
    QCOMPARE(form.listbox1->itemIndex(), after);
    const QByteArray expected = shown < 0 ? QByteArray("current text") : entryText(shown);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{expected});
    // No row, including those at the ends of the list, requests a box.
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::closeWritesListAndTextBack()
{
    makeAnthology(2);
    putFile(QStringLiteral("Data/Odelane/list.txt"), "a\nb");
    TForm1 form;
    form.show();
    // The text becomes one line; a single line is written with no break after it, even in CRLF
    // style.
    form.memo3->setTextLines({{"abc"}, LineBreak::CRLF});
    QVERIFY(form.close());
    QVERIFY(m_messages.isEmpty());
    // The list is written back with CRLF after every line, the last one included: "a\nb" becomes
    // "a\r\nb\r\n".
    QCOMPARE(fileBytes(QStringLiteral("Data/Odelane/list.txt")), QByteArray("a\r\nb\r\n"));
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("abc"));
}

void TestForm1::closeKeepsTheBreakStyleOfTheLastLoad()
{
    makeAnthology(2);
    // Entry 2 uses LF breaks and ends with an empty line and a line of blanks.
    putFile(QStringLiteral("Data/Odelane/02.txt"), "one\ntwo\n\n  \n");
    TForm1 form;
    form.show();
    form.listbox1->setFocus();
    // The first Down loads row 1, which is 02.txt; with only two items, the second Down is already
    // at the last row.
    QTest::keyClick(form.listbox1, Qt::Key_Down);
    QTest::keyClick(form.listbox1, Qt::Key_Down);
    QVERIFY(form.close());
    // The saved text keeps the LF style of that load and drops the trailing empty and blank lines,
    // leaving "one\ntwo".
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("one\ntwo"));
}

void TestForm1::closeWithMissingFolderKeepsWindowOpen()
{
    makeAnthology(2);
    putFile(QStringLiteral("Data/Odelane/list.txt"), "a\nb");
    TForm1 form;
    form.show();
    // Removing Tem after start-up makes writing Tem/00.dat fail when the window closes.
    QVERIFY(QDir(QStringLiteral("Tem")).removeRecursively());
    // The close handler refuses the close when a write fails, so close() returns false and the
    // window stays open.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Cannot create file Tem\\00.dat."));
    // The list was rewritten before the text failed, and the settings were never reached, so the
    // close writes the list, then the text, then the settings.
    QCOMPARE(fileBytes(QStringLiteral("Data/Odelane/list.txt")), QByteArray("a\r\nb\r\n"));
    // The close stopped before the settings.
    QVERIFY(!QFile::exists(QStringLiteral("Vaviz.ini")));

    // With the cause removed, the next close writes everything and ends.
    QVERIFY(QDir().mkdir(QStringLiteral("Tem")));
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    // The second close writes the fixture's current text and requests no second box.
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("current text"));
    QCOMPARE(m_messages.size(), 1);
}

void TestForm1::listCutShortAtStartUpIsNotWrittenBack()
{
    makeAnthology(2);
    // The explicit length keeps the NUL byte after "b", giving eight bytes.
    const QByteArray list("a\r\nb\0c\r\n", 8);
    putFile(QStringLiteral("Data/Odelane/list.txt"), list);
    TForm1 form;
    // Reading stops at the NUL, so only "a" and "b" become items, and "c" is never read.
    QCOMPARE(form.listbox1->count(), 2);
    form.show();
    QVERIFY(form.close());
    // A list cut short at start-up is left byte for byte as it was, while the text is still
    // written.
    QCOMPARE(fileBytes(QStringLiteral("Data/Odelane/list.txt")), list);
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("current text"));
}

namespace {
// A clipboard that cannot be opened and refuses what it is given.
class BrokenClipboard : public textview::ClipboardAccess {
public:
    const QMimeData *mimeData(textview::ClipboardMode) override { return nullptr; }
    bool setMimeData(std::unique_ptr<QMimeData>, textview::ClipboardMode) override { return false; }
    bool supportsSelection() const override { return true; }
};
} // namespace

void TestForm1::sessionEndWritesWhatTheCloseWouldAndGoesOnPastAFailure()
{
    // "my notes" is the current text; with the caret at the start, typing "new " gives "new my
    // notes".
    makeAnthology(2, "my notes");
    putFile(QStringLiteral("Data/Odelane/list.txt"), "a\nb");
    TForm1 form;
    form.show();
    form.memo3->setFocus();
    QTest::keyClicks(form.memo3, QStringLiteral("new "));
    // The list cannot be written; the text and the settings still are, and nothing is asked.
    QVERIFY(QFile::remove(QStringLiteral("Data/Odelane/list.txt")));
    QVERIFY(QDir().mkdir(QStringLiteral("Data/Odelane/list.txt")));
    // Unlike close, this requests no box and does not stop at the failed list, so the text and the
    // settings are still written.
    form.saveForSessionEnd();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("new my notes"));
    // Checks only that the settings file was written and holds item1=0.
    QVERIFY(fileBytes(QStringLiteral("Vaviz.ini")).contains("item1=0"));
}

void TestForm1::clipboardFailureFromTheKeyboardShowsTheBoxAndTheProgramGoesOn()
{
    // This test runs on a plain QApplication: an error that escaped the key handler would end
    // the test program instead of reaching a box.
    makeAnthology(2, "some text");
    // Declared before the form, so the double outlives it; it is detached again at the end of the
    // test.
    BrokenClipboard clipboard;
    TForm1 form;
    form.memo3->setClipboardAccess(&clipboard);
    form.show();
    form.memo3->setFocus();
    // Ctrl+A selects all, so copy and cut have something to act on.
    QTest::keyClick(form.memo3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.memo3, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(form.memo3, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(form.memo3, Qt::Key_V, Qt::ControlModifier);
    // Three boxes: copy and cut each fail to write, and paste fails to read; Ctrl+A requests none.
    QCOMPARE(m_messages.size(), 3);
    for (const app::MessageBoxRequest &box : m_messages) {
        QCOMPARE(box.caption, QStringLiteral("Odelane"));
        QCOMPARE(box.icon, app::MessageIcon::Error);
    }
    QCOMPARE(m_messages[0].text, QStringLiteral("Clipboard copy operation failed."));
    QCOMPARE(m_messages[1].text, QStringLiteral("Clipboard copy operation failed."));
    QCOMPARE(m_messages[2].text, QStringLiteral("Cannot open clipboard."));
    // The failed cut removed nothing, and typing goes on.
    QTest::keyClick(form.memo3, Qt::Key_End);
    QTest::keyClicks(form.memo3, QStringLiteral("!"));
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"some text!"});
    form.memo3->setClipboardAccess(nullptr);
}

void TestForm1::hiddenReadingWindowCopiesTextFontAndBackground()
{
    makeAnthology(1, "a\r\nb");
    TForm1 form;
    // TForm3 reads from the global Form1 while it is built, so Form1 points at this form only for
    // that construction and is cleared at once so it never outlives the local.
    Form1 = &form;
    form.memo3->setFontName("\xba\xda\xcc\xe5"); // 黑体
    form.memo3->setFontSize(14);
    // A font colour and two view settings that the reader does not copy, so the defaults of its
    // own description can be seen below.
    form.memo3->setFontColor(0x0000FF);
    form.memo3->setColor(0x00CCDDEE);
    form.memo3->setLineSpacingRule(lsSingle);
    form.memo3->setLineDividerVisible(false);
    // Construction copies at once; the reading window stays hidden.
    TForm3 reader;
    Form1 = nullptr;
    QVERIFY(!reader.isVisible());
    QCOMPARE(reader.windowTitle(), QStringLiteral("Odelane阅读"));
    QCOMPARE(linesOf(*reader.memo3), (QList<QByteArray>{"a", "b"}));
    QCOMPARE(reader.memo3->fontName(), QByteArray("\xba\xda\xcc\xe5"));
    QCOMPARE(reader.memo3->fontSize(), 14);
    QCOMPARE(reader.memo3->color(), 0x00CCDDEE);
    // Everything else comes from the reading window's own description.
    QCOMPARE(reader.memo3->fontColor(), clWindowText);
    QCOMPARE(reader.memo3->lineSpacingRule(), lsDouble);
    QVERIFY(reader.memo3->lineDivider().visible);
    // A copy, not a shared list.
    form.memo3->clearLines();
    QCOMPARE(linesOf(*reader.memo3).size(), 2);
}

void TestForm1::bundledEntryIsShownWrapped()
{
    // A copy of the bundled anthology, as the run command makes it.
    const QDir source(QStringLiteral(ODELANE_DATA));
    for (const QString &name :
         {QStringLiteral("Data/Odelane/list.txt"), QStringLiteral("Data/Odelane/02.txt"),
          QStringLiteral("Tem/00.dat")}) {
        QDir().mkpath(QFileInfo(name).path());
        QVERIFY(QFile::copy(source.filePath(name), name));
    }
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(m_messages.isEmpty());
    // The bundled list has 190 entries.
    QCOMPARE(form.listbox1->count(), 190);
    // More display rows than text lines means at least one line wraps.
    QVERIFY(form.memo3->displayRowCount() > linesOf(*form.memo3).size());

    form.listbox1->setFocus();
    QTest::keyClick(form.listbox1, Qt::Key_Down);
    QCOMPARE(form.listbox1->itemIndex(), 1);
    QCOMPARE(form.listbox1->currentText(), QStringLiteral("002 柳永"));
    QCOMPARE(linesOf(*form.memo3).first(), QByteArray("\xc1\xf8\xd3\xc0"));
    // The biography line is far longer than a row: 56 bytes at the 11 points of a first start.
    QCOMPARE(form.memo3->columnsPerRow(), 56);
    QVERIFY(linesOf(*form.memo3).at(1).size() > 150);
    QVERIFY(form.memo3->displayRowCount() > linesOf(*form.memo3).size());
    const QImage image = form.grab().toImage();
    // Setting ODELANE_TEST_GRAB to a file path saves the grab so it can be looked at.
    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        image.save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
    // The view shows text: dark pixels inside its box on its first rows.
    int dark = 0;
    // Scans 60 rows of the window grab from y 184 and x from 34 to 481, counting pixels whose grey
    // value is below 128.
    for (int y = 184; y < 184 + 60; ++y)
        for (int x = 34; x < 32 + 450; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
}

// Poet search

namespace {
QString poetName(int row)
{
    // kPoetNames holds each row's name as GBK bytes; it is decoded so it can be typed into the
    // search box.
    return gbk::toUnicode(anthology::kPoetNames[row]);
}

// Types text as a user would: ASCII on the keyboard, Chinese through the input method.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // Characters below 0x80 are sent as key clicks; any other character is committed as input
        // method text, since there is no key for it.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(ch);
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// Enter typed into the search box: the press goes to the box, the release to wherever the
// focus is by then.
void pressEnterIn(TForm1 &form)
{
    // The press in the search box moves the focus, so the release goes to whichever widget holds
    // it by then, as a real keyboard would deliver it.
    QTest::keyPress(form.Edit4, Qt::Key_Return);
    QTest::keyRelease(form.focusWidget(), Qt::Key_Return);
}
} // namespace

void TestForm1::searchFindsOnlyTheExactName_data()
{
    // Each case runs twice, once with Enter and once with the button; found is the row expected
    // and message the box text when nothing matches.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<int>("found"); // -1: no match
    QTest::addColumn<QString>("message");
    // An empty box asks for a name; any other text without an exact match says the poet is not
    // included.
    const QString askForName = QStringLiteral("请输入查找作者的姓名");
    const QString unknown = QStringLiteral("您所输入的作者没有在Odelane中收录！");
    const struct {
        const char *name;
        QString text;
        int found;
        QString message;
    } cases[] = {
        {"empty box", QString(), -1, askForName},
        {"blanks only", QStringLiteral("  "), -1, unknown},
        {"blank before", QLatin1Char(' ') + poetName(1), -1, unknown},
        {"blank after", poetName(1) + QLatin1Char(' '), -1, unknown},
        {"first character only", poetName(1).left(1), -1, unknown},
        {"traditional characters", QStringLiteral("歐陽修"), -1, unknown},
        {"latin letters", QStringLiteral("Liu Yong"), -1, unknown},
        {"digits", QStringLiteral("002"), -1, unknown},
        {"the list's item text", QStringLiteral("002 ") + poetName(1), -1, unknown},
        {"row 0", poetName(0), 0, QString()},
        {"row 1", poetName(1), 1, QString()},
        {"row 189", poetName(189), 189, QString()},
    };
    for (const auto &c : cases) {
        for (const bool byEnter : {true, false})
            QTest::addRow("%s, %s", c.name, byEnter ? "Enter" : "button")
                << c.text << byEnter << c.found << c.message;
    }
}

void TestForm1::searchFindsOnlyTheExactName()
{
    QFETCH(QString, text);
    QFETCH(bool, byEnter);
    QFETCH(int, found);
    QFETCH(QString, message);
    makeAnthology(190);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Row 5 is selected first, so a failed search can be seen to leave both the selection and the
    // text alone.
    form.listbox1->setItemIndex(5);
    // Counting clicked signals shows that the Enter path clicks the button too, exactly once.
    QSignalSpy clicks(form.FlatButton1, &QAbstractButton::clicked);
    form.Edit4->setFocus();
    typeText(form.Edit4, text);
    QCOMPARE(form.Edit4->text(), text);
    if (byEnter)
        pressEnterIn(form);
    else
        QTest::mouseClick(form.FlatButton1, Qt::LeftButton);

    QCOMPARE(clicks.size(), 1);
    // Both ways end with the focus on the search button.
    QCOMPARE(form.focusWidget(), form.FlatButton1);
    QCOMPARE(form.Edit4->text(), text);
    if (found >= 0) {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(form.listbox1->itemIndex(), found);
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(found)});
    } else {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, message);
        QCOMPARE(m_messages[0].caption, QStringLiteral("Odelane"));
        // Search messages carry no icon, unlike the file errors.
        QCOMPARE(m_messages[0].icon, app::MessageIcon::None);
        QCOMPARE(form.listbox1->itemIndex(), 5);
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"current text"});
    }
}

void TestForm1::searchEnterMovesFocusOnAndTheButtonRepeatsOnEnterOrSpace()
{
    makeAnthology(190);
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSignalSpy clicks(form.FlatButton1, &QAbstractButton::clicked);
    // The second argument of each focusChanged signal is the widget that gained focus.
    QSignalSpy focusChanges(qApp, &QApplication::focusChanged);
    form.Edit4->setFocus();
    typeText(form.Edit4, poetName(2));
    // Cleared after typing, so only the changes caused by Enter are recorded.
    focusChanges.clear();

    pressEnterIn(form);
    // On as Tab goes, to the size box, then to the button that the search clicks.
    QList<QWidget *> focusTrail;
    for (const QList<QVariant> &change : std::as_const(focusChanges))
        focusTrail.append(change.at(1).value<QWidget *>());
    // Enter moves the focus as Tab would, first to SpinEdit1 and then to FlatButton1, whose click
    // runs the search.
    QCOMPARE(focusTrail, (QList<QWidget *>{form.SpinEdit1, form.FlatButton1}));
    QCOMPARE(QApplication::focusWidget(), form.FlatButton1);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(2)});

    // Enter or the space bar on the focused button searches again for the same text.
    int expectedClicks = 1;
    // For Return, Enter and Space alike, the press clicks nothing and the release clicks once,
    // each click reloading entry 2 over the edited text.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Replacing the text first makes each reload visible.
        form.memo3->setTextLines({{"edited"}, LineBreak::CRLF});
        QTest::keyPress(form.FlatButton1, key);
        QCOMPARE(clicks.size(), expectedClicks);
        QTest::keyRelease(form.FlatButton1, key);
        QCOMPARE(clicks.size(), ++expectedClicks);
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(2)});
    }
    QCOMPARE(QApplication::focusWidget(), form.FlatButton1);
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::searchForTheShownEntryReloadsItDroppingEdits()
{
    makeAnthology(190);
    // Row 3 reads 04.txt: two LF lines and a final break.
    putFile(QStringLiteral("Data/Odelane/04.txt"), "first\nsecond\n");
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Edit4->setText(poetName(3));
    QTest::mouseClick(form.FlatButton1, Qt::LeftButton);
    QCOMPARE(form.listbox1->itemIndex(), 3);
    const QList<QByteArray> entry{"first", "second"};
    QCOMPARE(linesOf(*form.memo3), entry);

    form.memo3->setFocus();
    // Typing at the caret's start puts the note before "first".
    QTest::keyClicks(form.memo3, "my note ");
    QCOMPARE(linesOf(*form.memo3).first(), QByteArray("my note first"));
    QTest::mouseClick(form.FlatButton1, Qt::LeftButton);
    QCOMPARE(form.listbox1->itemIndex(), 3);
    QCOMPARE(linesOf(*form.memo3), entry);
    QCOMPARE(form.memo3->caretXY(), (BufferCoord{1, 1}));
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::searchSelectsBeforeLoading_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("error");
    // Row 6 without its file: the search selects row 6, then fails to load 07.txt, reports it with
    // an error icon and keeps the current text.
    QTest::newRow("entry file missing")
        << 190 << 6 << false << 6 << QStringLiteral("Cannot open file data\\Odelane\\07.txt.");
    // With three items, row 10 is past the list: the selection becomes -1, yet 11.txt still loads
    // and no box is requested.
    QTest::newRow("list shorter than the row") << 3 << 10 << true << -1 << QString();
}

void TestForm1::searchSelectsBeforeLoading()
{
    QFETCH(int, items);
    QFETCH(int, row);
    QFETCH(bool, fileThere);
    QFETCH(int, selected);
    QFETCH(QString, error);
    makeAnthology(items);
    // Row plus one, padded to two digits: row 6 gives 07.txt and row 10 gives 11.txt.
    const QString entryFile =
        QStringLiteral("Data/Odelane/%1.txt").arg(row + 1, 2, 10, QLatin1Char('0'));
    if (fileThere)
        putFile(entryFile, entryText(row));
    else
        QVERIFY(QFile::remove(entryFile));
    TForm1 form;
    // Row 1 is selected first, so any change of selection can be seen.
    form.listbox1->setItemIndex(1);
    form.Edit4->setText(poetName(row));
    // click() runs the search without a mouse event.
    form.FlatButton1->click();
    QCOMPARE(form.listbox1->itemIndex(), selected);
    if (fileThere) {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(row)});
    } else {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, error);
        QCOMPARE(m_messages[0].icon, app::MessageIcon::Error);
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"current text"});
    }
}

void TestForm1::searchBoxShowsItsHint()
{
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint at(10, 5);
    // A tooltip help event at (10, 5), as hovering over the box would send.
    QHelpEvent hover(QEvent::ToolTip, at, form.Edit4->mapToGlobal(at));
    QApplication::sendEvent(form.Edit4, &hover);
    // The hint shows in the skin's hint window.
    skin::SkinHint *hint = skin::SkinHint::instance();
    QVERIFY(hint);
    // The hint shows a little later, so the check retries.
    QTRY_VERIFY(hint->visibleHint());
    QCOMPARE(hint->text(), QStringLiteral("查找词谱"));
    // Qt's own tooltip stays hidden while the skin's hint shows.
    QVERIFY(!QToolTip::isVisible());
    hint->hideHint();
}

void TestForm1::captionRollsUpAndTheColourKeyLeavesOutItsGrey()
{
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    skin::SkinForm *frame = form.bsBusinessSkinForm1;
    QVERIFY(frame);
    // A double click on the caption at y 15 rolls the window up to its 42 pixel frame and hides
    // the client; a second one restores 657 + 42.
    doubleClick(&form, QPoint(form.width() / 2, 15));
    QCOMPARE(form.height(), 42);
    QVERIFY(!form.memo3->isVisible());
    doubleClick(&form, QPoint(form.width() / 2, 15));
    QCOMPARE(form.height(), 657 + 42);
    QVERIFY(form.memo3->isVisible());

    // This platform shows no window opacity, so no fade-in ends the key: the view's grey
    // background is left out of the window, the rest of the client area is not.
    QVERIFY(frame->colorKeyInForce());
    // One point lies inside the text view; the other lies 3 pixels above the size box, on the
    // client panel.
    const QPoint inView = form.memo3->mapTo(&form, QPoint(200, 300));
    const QPoint onPanel = form.SpinEdit1->mapTo(&form, QPoint(0, -3));
    QVERIFY(form.mask().contains(inView));
    // Matching the key colour, the view's background drops out of the mask while the panel around
    // it stays in.
    form.memo3->setColor(6579300); // red, green and blue 100
    QTRY_VERIFY(!form.mask().contains(inView));
    QVERIFY(form.mask().contains(onPanel));
    // One more than the key no longer matches, so the view returns to the mask.
    form.memo3->setColor(6579301);
    QTRY_VERIFY(form.mask().contains(inView));
}

void TestForm1::everyPoetFindsTheirOwnBundledEntry()
{
    const QDir source(QStringLiteral(ODELANE_DATA));
    QStringList names{QStringLiteral("Data/Odelane/list.txt"), QStringLiteral("Tem/00.dat")};
    // Entry files run from 01 to kPoetCount, after the list and the current text.
    for (int i = 0; i < anthology::kPoetCount; ++i)
        names.append(QStringLiteral("Data/Odelane/%1.txt").arg(i + 1, 2, 10, QLatin1Char('0')));
    for (const QString &name : names) {
        QDir().mkpath(QFileInfo(name).path());
        QVERIFY(QFile::copy(source.filePath(name), name));
    }
    TForm1 form;
    QCOMPARE(form.listbox1->count(), anthology::kPoetCount);
    // For each poet, a search by exact name selects that row, requests no box and shows a first
    // line equal to the name's GBK bytes.
    for (int i = 0; i < anthology::kPoetCount; ++i) {
        const QByteArray poet = anthology::kPoetNames[i];
        form.Edit4->setText(gbk::toUnicode(poet));
        form.FlatButton1->click();
        // The row number is printed on failure, to show which poet failed.
        QVERIFY2(m_messages.isEmpty(), qPrintable(QStringLiteral("row %1").arg(i)));
        QCOMPARE(form.listbox1->itemIndex(), i);
        // Item data is the one-based row padded to three digits, a space and the name: row 0 gives
        // "001 " followed by the name.
        QCOMPARE(form.listbox1->itemData(i).toByteArray(),
                 QByteArray::number(i + 1).rightJustified(3, '0') + ' ' + poet);
        QCOMPARE(linesOf(*form.memo3).first(), poet);
    }
}

namespace {
// The bit count in a BMP file's header.
int bmpBits(const QString &fileName)
{
    // Returns 0 when the file cannot be opened, holds fewer than 30 bytes or does not start with
    // "BM".
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return 0;
    // After the 14-byte file header, the bit count is a little-endian 16-bit value at bytes 28 and
    // 29: 0x18 then 0x00 gives 24.
    return uchar(header[28]) | uchar(header[29]) << 8;
}
} // namespace

void TestForm1::toolButtonsShowTheirPictures_data()
{
    // Columns: button name, picture file in the resources, glyph size, bit depth stored in the
    // file, and the key colour.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QColor>("key");
    const QColor white(255, 255, 255), magenta(255, 0, 255);
    const struct {
        const char *name, *file;
        QSize size;
        int bits;
        QColor key;
    } rows[] = {
        {"FlatSpeedButton58", "back", {27, 28}, 24, white},
        {"FlatSpeedButton59", "forward", {27, 28}, 24, white},
        {"FlatSpeedButton9", "cut", {32, 32}, 32, magenta},
        {"FlatSpeedButton10", "copy", {32, 32}, 32, magenta},
        {"FlatSpeedButton11", "paste", {32, 32}, 32, magenta},
        {"FlatSpeedButton12", "font", {32, 32}, 32, magenta},
        {"FlatSpeedButton13", "fontcolor", {32, 34}, 24, white},
        {"FlatSpeedButton1", "background", {31, 32}, 24, white},
        {"FlatSpeedButton2", "about", {31, 32}, 24, white},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << QStringLiteral(":/forms/%1.bmp").arg(QLatin1String(row.file))
                                << row.size << row.bits << row.key;
}

void TestForm1::toolButtonsShowTheirPictures()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, bits);
    QFETCH(QColor, key);
    makeAnthology(1);
    TForm1 form;
    auto *button = form.findChild<controls::FlatToolButton *>(name);
    QVERIFY(button);
    // The glyph is compared pixel for pixel with the picture loaded from the resource.
    const QImage picture = button->glyph();
    QCOMPARE(picture.size(), size);
    QCOMPARE(bmpBits(file), bits);
    QCOMPARE(picture, QImage(file));
    // The bottom-left pixel holds the key colour: white in the 24-bit pictures, magenta in the
    // 32-bit ones.
    QCOMPARE(picture.pixelColor(0, size.height() - 1).rgb(), key.rgb());

    // Shown once, in its place, the key colour left out; most of it is drawing.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The mouse goes to the window's bottom-left corner, away from the buttons, so none is drawn
    // under the mouse.
    QTest::mouseMove(&form, QPoint(5, form.height() - 5));
    const QImage shown = button->grab().toImage();
    const QRect at = button->glyphRect();
    QCOMPARE(at.size(), size);
    int drawn = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Alpha is masked off, so only the red, green and blue of each pixel are compared with
            // the key.
            const QRgb pixel = picture.pixel(x, y) & 0xffffff;
            const bool left = pixel == (key.rgb() & 0xffffff);
            drawn += left ? 0 : 1;
            // Key pixels must show white on screen, and every other pixel exactly its picture
            // colour.
            const QColor expected = left ? QColor(Qt::white) : QColor(pixel);
            QCOMPARE(shown.pixelColor(at.topLeft() + QPoint(x, y)), expected);
        }
    }
    // More than a quarter must be drawn; for 32 by 32 that is over 256 pixels.
    QVERIFY(drawn > size.width() * size.height() / 4);
}

void TestForm1::programIconComesInEverySize()
{
    const QIcon icon = programIcon();
    const QList<QSize> sizes = {{16, 16}, {24, 24}, {32, 32},   {48, 48},  {64, 64},
                                {72, 72}, {96, 96}, {128, 128}, {256, 256}};
    // Exactly these nine sizes, from 16 to 256, and in this order.
    QCOMPARE(icon.availableSizes(), sizes);
    for (QSize size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());
        // A corner shows what lies behind, the middle is drawn.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
}

void TestForm1::iconsOfTwoHundredFiftySixColoursAreIndexed_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestForm1::iconsOfTwoHundredFiftySixColoursAreIndexed()
{
    QFETCH(int, size);
    programIcon(); // makes the resources known
    QFile file(QStringLiteral(":/forms/icons/odelane-indexed-%1.png").arg(size));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // The header's bit depth and colour type: 8 bits of a palette.
    QVERIFY(png.size() > 26 && png.mid(12, 4) == "IHDR");
    QCOMPARE(int(uchar(png[24])), 8);
    QCOMPARE(int(uchar(png[25])), 3);

    const QImage image = QImage::fromData(png, "PNG");
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.colorCount() <= 256);
    // Pixels are either left out or whole: one colour of the table is see-through.
    int transparent = 0;
    for (QRgb color : image.colorTable()) {
        QVERIFY(qAlpha(color) == 0 || qAlpha(color) == 255);
        transparent += qAlpha(color) == 0 ? 1 : 0;
    }
    QCOMPARE(transparent, 1);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestForm1::controlsShowTheirLooksInTheWindow_data()
{
    QTest::addColumn<QString>("name");
    // From the control's right or bottom edge where negative.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("color");
    const QColor grey127(127, 127, 127), grey128(128, 128, 128), windowGrey(225, 225, 225);
    const QColor white(Qt::white);
    const struct {
        const char *row, *name;
        QPoint at;
        QColor color;
    } rows[] = {
        {"listbox1 border", "listbox1", {0, 0}, grey127},
        {"listbox1 border at the button", "listbox1", {-1, 10}, grey127},
        {"listbox1 field", "listbox1", {-25, 10}, white},
        {"listbox1 ground of the button", "listbox1", {-2, 1}, QColor(231, 231, 231)},
        {"n33 background", "n33", {-1, 0}, windowGrey},
        {"n38 background", "n38", {-1, 0}, windowGrey},
        {"n39 background", "n39", {-1, 0}, windowGrey},
        {"n44 background", "n44", {-1, 0}, windowGrey},
        {"Edit4 border", "Edit4", {0, 0}, grey128},
        {"Edit4 field", "Edit4", {2, 2}, white},
        {"SpinEdit1 border", "SpinEdit1", {0, 0}, grey128},
        {"SpinEdit1 face", "SpinEdit1", {1, 10}, white},
        {"FlatButton1 border", "FlatButton1", {36, 0}, QColor(0, 60, 116)},
        {"FlatButton1 corner", "FlatButton1", {0, 0}, windowGrey},
    };
    for (const auto &row : rows)
        QTest::newRow(row.row) << QString::fromLatin1(row.name) << row.at << row.color;
}

void TestForm1::controlsShowTheirLooksInTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QColor, color);
    makeAnthology(3);
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.memo3);
    QWidget *client = form.bsBusinessSkinForm1->client();
    // Away from the controls, which answer the mouse.
    QTest::mouseMove(client, QPoint(3, 3));
    const auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    const QRect box = control->geometry();
    // Negative offsets count from the pixel just past the right or bottom edge, so -1 is the last
    // column or row inside the box.
    const QPoint point(at.x() < 0 ? box.right() + 1 + at.x() : box.left() + at.x(),
                       at.y() < 0 ? box.bottom() + 1 + at.y() : box.top() + at.y());
    // The client is grabbed, so control geometry maps straight to its pixels.
    QCOMPARE(client->grab().toImage().pixelColor(point), color);
}

void TestForm1::controlsTakeTheirStyles()
{
    makeAnthology(1);
    TForm1 form;
    QCOMPARE(form.FlatButton1->look(), controls::PushButton::Look::WinXP);
    QVERIFY(qobject_cast<controls::CheckBox *>(form.n44));
    QVERIFY(qobject_cast<controls::FlatEdit *>(form.Edit4));
    // The text view's vertical scroll bar uses the flat scroll bar style.
    QVERIFY(qobject_cast<controls::FlatScrollBarStyle *>(form.memo3->verticalScrollBar()->style()));
    // The list is made when it first drops.
    form.listbox1->showPopup();
    QVERIFY(qobject_cast<controls::FlatScrollBarStyle *>(
        form.listbox1->view()->verticalScrollBar()->style()));
}

void TestForm1::markCaptionsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"n33", "n38", "n39", "n44"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestForm1::markCaptionsFitTheirBoxes()
{
    QFETCH(QString, name);
    makeAnthology(1);
    TForm1 form;
    const auto *button = form.findChild<QAbstractButton *>(name);
    QVERIFY(button);
    // In the window's 宋体 12 px, the mark, the space and the whole caption with the focus dots
    // round it.
    QCOMPARE(QFontInfo(button->font()).pixelSize(), 12);
    // The caption's width in the button's own font.
    const int caption = button->fontMetrics().horizontalAdvance(button->text());
    const QRect drawn = controls::markCaptionRect(*button, button->text());
    QCOMPARE(drawn.width(), caption);
    // Right edge plus one must stay below the width, so at least one pixel is spare inside the
    // button.
    QVERIFY2(drawn.right() + 1 < button->width(), qPrintable(QString::number(drawn.right())));
    // The caption starts right after the mark and the space that follows it.
    QCOMPARE(drawn.left(), controls::kMarkSize + controls::kMarkSpacing);
}

namespace {
QAbstractButton *buttonNamed(QWidget *dialog, const QString &text)
{
    // The first button whose text equals the given text exactly, or nullptr when there is none.
    for (QAbstractButton *candidate : dialog->findChildren<QAbstractButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// The item of an open menu whose caption (before its key) is `caption`.
QAction *menuItem(QMenu *menu, const QString &caption)
{
    // Items show their key after a tab, so only the part before it is compared.
    for (QAction *action : menu->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

void clickMenuItem(QMenu *menu, const QString &caption)
{
    QAction *action = menuItem(menu, caption);
    // A failed check here returns from this helper and fails the calling test; otherwise the click
    // goes to the centre of the item.
    QVERIFY(action && action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

void showActive(QWidget *window)
{
    // Shows, activates and waits until the window is active, so keys and popups reach it.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}
} // namespace

void TestForm1::toolButtonKeysClickTheirButtons_data()
{
    // Columns: the key text, the widget focused beforehand, and the button the key must click.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+Left in the text goes back") << "Alt+Left"
                                                    << "memo3"
                                                    << "FlatSpeedButton58";
    QTest::newRow("Alt+Left in the search box goes back") << "Alt+Left"
                                                          << "Edit4"
                                                          << "FlatSpeedButton58";
    QTest::newRow("Alt+Right in the entry list goes forward") << "Alt+Right"
                                                              << "listbox1"
                                                              << "FlatSpeedButton59";
    QTest::newRow("Alt+Right on the spacing buttons goes forward") << "Alt+Right"
                                                                   << "n38"
                                                                   << "FlatSpeedButton59";
    QTest::newRow("Ctrl+D opens the font dialog") << "Ctrl+D"
                                                  << "memo3"
                                                  << "FlatSpeedButton12";
    QTest::newRow("Ctrl+Shift+D sets the text colour") << "Ctrl+Shift+D"
                                                       << "memo3"
                                                       << "FlatSpeedButton13";
    QTest::newRow("Ctrl+Shift+B sets the background") << "Ctrl+Shift+B"
                                                      << "SpinEdit1"
                                                      << "FlatSpeedButton1";
    QTest::newRow("F1 opens the About window") << "F1"
                                               << "Edit4"
                                               << "FlatSpeedButton2";
}

void TestForm1::toolButtonKeysClickTheirButtons()
{
    QFETCH(QString, key);
    QFETCH(QString, focus);
    QFETCH(QString, button);

    makeAnthology(5);
    TForm1 form;
    // Form1 points at this form while the key runs and is cleared right after.
    Form1 = &form;
    showActive(&form);
    auto *target = form.findChild<QAbstractButton *>(button);
    auto *focused = form.findChild<QWidget *>(focus);
    QVERIFY(target && focused);
    focused->setFocus();
    // Row 2 is selected, so back lands on 1 and forward on 3.
    form.listbox1->setItemIndex(2);
    // A font other than the one the dialog accepts, so the change can be seen.
    form.memo3->setFontName("\xba\xda\xcc\xe5"); // 黑体
    QSignalSpy clicks(target, &QAbstractButton::clicked);

    // Back and forward open no dialog, so no modal handler is installed for them.
    const bool stepping = button == QLatin1String("FlatSpeedButton58") ||
                          button == QLatin1String("FlatSpeedButton59");
    QString modalShown;
    if (!stepping) {
        // The handler runs on the modal window: a colour dialog gets blue and is accepted, any
        // other dialog gets its 确定 button clicked.
        whenModalShows([&](QWidget *modal) {
            QVERIFY(modal);
            modalShown = QString::fromLatin1(modal->metaObject()->className());
            if (auto *colours = qobject_cast<QColorDialog *>(modal)) {
                colours->setCurrentColor(QColor(0, 0, 255));
                colours->accept();
            } else if (QAbstractButton *ok = buttonNamed(modal, QStringLiteral("确定"))) {
                ok->click();
            }
        });
    }
    const QKeySequence sequence = QKeySequence::fromString(key);
    // Only the first key combination is used, and it is sent to the form.
    QTest::keyClick(&form, sequence[0].key(), sequence[0].keyboardModifiers());
    Form1 = nullptr;

    // The button was clicked, once, and its handler did what a mouse click does.
    QCOMPARE(clicks.size(), 1);
    if (stepping) {
        const int entry = button == QLatin1String("FlatSpeedButton58") ? 1 : 3;
        QCOMPARE(form.listbox1->itemIndex(), entry);
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{entryText(entry)});
        QVERIFY(modalShown.isEmpty());
    } else if (button == QLatin1String("FlatSpeedButton12")) {
        QCOMPARE(form.memo3->fontName(), QByteArray("\xcb\xce\xcc\xe5")); // the dialog's 宋体
    } else if (button == QLatin1String("FlatSpeedButton13")) {
        // The colour value keeps blue in its third byte, so (0, 0, 255) reads 0xFF0000.
        QCOMPARE(form.memo3->fontColor(), 0xFF0000);
    } else if (button == QLatin1String("FlatSpeedButton1")) {
        QCOMPARE(form.memo3->color(), 0xFF0000);
    } else {
        // F1 ends in a TForm2 dialog.
        QCOMPARE(modalShown, QStringLiteral("TForm2"));
    }
    // The focus stays where the user had it.
    QCOMPARE(form.focusWidget(), focused);
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::toolButtonHintsNameTheirKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    // Cut, copy and paste name the text view's keys, not window shortcuts.
    QTest::newRow("back") << "FlatSpeedButton58"
                          << "后退 (Alt+Left)";
    QTest::newRow("forward") << "FlatSpeedButton59"
                             << "前进 (Alt+Right)";
    QTest::newRow("cut, the text view's key") << "FlatSpeedButton9"
                                              << "剪切 (Ctrl+X)";
    QTest::newRow("copy, the text view's key") << "FlatSpeedButton10"
                                               << "复制 (Ctrl+C)";
    QTest::newRow("paste, the text view's key") << "FlatSpeedButton11"
                                                << "粘贴 (Ctrl+V)";
    QTest::newRow("font") << "FlatSpeedButton12"
                          << "字体 (Ctrl+D)";
    QTest::newRow("font colour") << "FlatSpeedButton13"
                                 << "字颜色 (Ctrl+Shift+D)";
    QTest::newRow("background colour") << "FlatSpeedButton1"
                                       << "背景色 (Ctrl+Shift+B)";
    QTest::newRow("about") << "FlatSpeedButton2"
                           << "关于 (F1)";
}

void TestForm1::toolButtonHintsNameTheirKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, hint);
    makeAnthology(1);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *tool = form.findChild<QWidget *>(button);
    QVERIFY(tool);
    // The button cannot take focus, so its key cannot come from the button itself.
    QCOMPARE(tool->focusPolicy(), Qt::NoFocus);
    const QPoint at(20, 20);
    // A tooltip help event at (20, 20) inside the button.
    QHelpEvent hover(QEvent::ToolTip, at, tool->mapToGlobal(at));
    QApplication::sendEvent(tool, &hover);
    skin::SkinHint *skinHint = skin::SkinHint::instance();
    QVERIFY(skinHint);
    QTRY_VERIFY(skinHint->visibleHint());
    QCOMPARE(skinHint->text(), hint);
    skinHint->hideHint();
}

void TestForm1::windowKeysLeaveTheTextViewItsKeys()
{
    makeAnthology(1);
    TForm1 form;
    // Every QShortcut of the window, the scoped keys included.
    QList<QShortcut *> shortcuts = form.findChildren<QShortcut *>();
    // The keys of finding and the poem list are its own (tst_findui); these are the buttons'.
    shortcuts.removeIf([](const QShortcut *shortcut) {
        return shortcut->objectName() == QLatin1String("scopedKey");
    });
    // Six remain, one each for back, forward, font, font colour, background and about.
    QCOMPARE(shortcuts.size(), 6);
    const QList<QKeySequence> reserved{
        QKeySequence(QStringLiteral("Ctrl+F")), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
        QKeySequence(QStringLiteral("Ctrl+L")), QKeySequence(QStringLiteral("Ctrl+T"))};
    for (QShortcut *shortcut : shortcuts) {
        const QKeyCombination key = shortcut->key()[0];
        // None of them may use a key kept for finding or the poem list.
        QVERIFY2(!reserved.contains(shortcut->key()), qPrintable(shortcut->key().toString()));
        // The text view claims every key it acts on before the window's shortcuts see it.
        QKeyEvent claim(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
        claim.ignore();
        QApplication::sendEvent(form.memo3, &claim);
        QVERIFY2(!claim.isAccepted(), qPrintable(shortcut->key().toString()));
    }
}

void TestForm1::editBoxesKeepTheWindowKeysTheyEditWith()
{
    // Some desktops' key schemes delete a character with Ctrl+D, which is also the font key.
    QList<QKeySequence> editing;
    // Ctrl+D is collected only when this platform's Delete bindings include it.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Delete))
        if (key == QKeySequence(QStringLiteral("Ctrl+D")))
            editing << key;
    if (editing.isEmpty())
        QSKIP("this platform's key scheme edits with none of the tool buttons' keys");

    makeAnthology(1);
    TForm1 form;
    showActive(&form);
    QSignalSpy fontClicks(form.FlatSpeedButton12, &QAbstractButton::clicked);
    // Should the font dialog open all the same, it is closed again.
    const auto pressCtrlD = [](QWidget *box) {
        whenModalShows([](QWidget *) {});
        QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
        // Lets a queued dialog or shortcut run before the checks.
        QCoreApplication::processEvents();
    };
    form.Edit4->setFocus();
    QTest::keyClicks(form.Edit4, QStringLiteral("Li Bai"));
    // With the cursor at 0, Ctrl+D deletes the "L" ahead of it, so "Li Bai" becomes "i Bai".
    form.Edit4->setCursorPosition(0);
    pressCtrlD(form.Edit4);
    QCOMPARE(form.Edit4->text(), QStringLiteral("i Bai"));
    form.SpinEdit1->setFocus();
    // The box shows 11; from Home, Ctrl+D deletes the first "1" and leaves "1".
    QTest::keyClick(form.SpinEdit1, Qt::Key_Home);
    pressCtrlD(form.SpinEdit1);
    QCOMPARE(form.SpinEdit1->findChild<QLineEdit *>()->text(), QStringLiteral("1"));
    // The font button was never clicked by either box.
    QCOMPARE(fontClicks.size(), 0);
}

void TestForm1::rightClickInTheTextOpensTheSkinnedEditMenu()
{
    makeAnthology(1, "some text");
    TForm1 form;
    showActive(&form);
    // Clipboard text enables paste in the menu.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    form.memo3->setSelection({1, 1}, {1, 6});
    const QPoint at = form.memo3->viewport()->mapTo(&form, QPoint(100, 5));
    // Through the window, as the window system delivers a click.
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, at);

    auto *menu = qobject_cast<skin::SkinPopupMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // The menu opens at the click: its geometry contains a point 2 pixels right of and below it.
    QVERIFY(menu->geometry().contains(form.mapToGlobal(at) + QPoint(2, 2)));
    QStringList enabled;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text().section(QLatin1Char('\t'), 0, 0);
    // Undo is not yet offered because nothing has been changed; after the deletion it is enabled
    // and used below.
    QCOMPARE(enabled, (QStringList{"剪切", "复制", "粘贴", "删除", "全选", "查找...",
                                   "在全集中查找...", "目录..."}));
    // The right click left the selection for the menu to act on.
    QCOMPARE(form.memo3->selText(), QByteArray("some "));

    // Deleting "some " leaves "text".
    clickMenuItem(menu, QStringLiteral("删除"));
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"text"});
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), form.memo3);

    // The Menu key opens it again at the caret; undo there takes the deletion back.
    QTest::keyClick(form.memo3, Qt::Key_Menu);
    menu = qobject_cast<skin::SkinPopupMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    clickMenuItem(menu, QStringLiteral("撤销"));
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"some text"});
    QVERIFY(m_messages.isEmpty());
}

void TestForm1::editMenuClipboardFailureShowsTheBox()
{
    // As from the keys: the error box, and the program goes on.
    makeAnthology(2, "some text");
    BrokenClipboard clipboard;
    TForm1 form;
    form.memo3->setClipboardAccess(&clipboard);
    showActive(&form);
    form.memo3->setFocus();
    QTest::keyClick(form.memo3, Qt::Key_A, Qt::ControlModifier);
    for (const QString &item : {QStringLiteral("复制"), QStringLiteral("剪切")}) {
        // Shift+F10 opens the edit menu from the keyboard.
        QTest::keyClick(form.memo3, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // Nothing could be read from the clipboard, so pasting is not offered.
        QVERIFY(!menuItem(menu, QStringLiteral("粘贴"))->isEnabled());
        clickMenuItem(menu, item);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    // Two boxes, one each from copy and cut, both for a failed copy; the cut removed nothing.
    QCOMPARE(m_messages.size(), 2);
    for (const app::MessageBoxRequest &box : m_messages) {
        QCOMPARE(box.text, QStringLiteral("Clipboard copy operation failed."));
        QCOMPARE(box.caption, QStringLiteral("Odelane"));
        QCOMPARE(box.icon, app::MessageIcon::Error);
    }
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"some text"});
    form.memo3->setClipboardAccess(nullptr);
}

namespace {
// A clipboard that cannot be read and whose writing fails with an error that is not a clipboard
// refusal: memory running out, or a fault of the program's own.
class FailingClipboard : public textview::ClipboardAccess {
public:
    // The text "out of memory" throws std::bad_alloc; any other value throws std::logic_error.
    QString error;

    const QMimeData *mimeData(textview::ClipboardMode) override { return nullptr; }
    bool setMimeData(std::unique_ptr<QMimeData>, textview::ClipboardMode) override
    {
        if (error == QLatin1String("out of memory"))
            throw std::bad_alloc();
        throw std::logic_error("the clipboard's data went astray");
    }
    bool supportsSelection() const override { return false; }
};
} // namespace

void TestForm1::anyErrorOfAKeyOrAMenuCommandShowsTheBoxAndTheProgramGoesOn_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    // Each way in, key or menu, is paired with both errors, giving four rows.
    for (const char *start : {"key", "edit menu"}) {
        QTest::addRow("%s, out of memory", start)
            << start << "out of memory" << QStringLiteral("std::bad_alloc.");
        QTest::addRow("%s, unknown error", start)
            << start << "unknown" << QStringLiteral("the clipboard's data went astray.");
    }
}

void TestForm1::anyErrorOfAKeyOrAMenuCommandShowsTheBoxAndTheProgramGoesOn()
{
    // On this plain QApplication an error that left the command would end the test program.
    QFETCH(QString, start);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    makeAnthology(2, "some text");
    FailingClipboard clipboard;
    clipboard.error = error;
    TForm1 form;
    form.memo3->setClipboardAccess(&clipboard);
    showActive(&form);
    form.memo3->setFocus();
    QTest::keyClick(form.memo3, Qt::Key_A, Qt::ControlModifier);
    if (start == QLatin1String("key")) {
        // Ctrl+X cuts the text that Ctrl+A selected.
        QTest::keyClick(form.memo3, Qt::Key_X, Qt::ControlModifier);
    } else {
        QTest::keyClick(form.memo3, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The same cut, run from the menu.
        clickMenuItem(menu, QStringLiteral("剪切"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, shown);
    QCOMPARE(m_messages[0].caption, QStringLiteral("Odelane"));
    QCOMPARE(m_messages[0].icon, app::MessageIcon::Error);
    // The cut stopped before it deleted anything, and typing goes on.
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"some text"});
    QTest::keyClick(form.memo3, Qt::Key_End);
    QTest::keyClicks(form.memo3, QStringLiteral("!"));
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"some text!"});
    // Typing requests no further box.
    QCOMPARE(m_messages.size(), 1);
    form.memo3->setClipboardAccess(nullptr);
}

void TestForm1::windowsOwnKeyThatFailsShowsTheBox()
{
    // The keys the find windows keep to themselves run through the same boundary.
    QWidget window;
    auto *box = new QLineEdit(&window);
    int runs = 0;
    // F3 on the window is bound to a callable that counts its runs and throws every time.
    app::addScopedKey(&window, QKeySequence(Qt::Key_F3), &window, [&runs] {
        ++runs;
        throw std::bad_alloc();
    });
    showActive(&window);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F3);
    // A second press runs again, so one failure does not disable the key.
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(runs, 2);
    QCOMPARE(m_messages.size(), 2);
    // Each failure gets its own box with the error icon.
    QCOMPARE(m_messages[1].text, QStringLiteral("std::bad_alloc."));
    QCOMPARE(m_messages[1].icon, app::MessageIcon::Error);
    // The line edit still takes typing afterwards.
    QTest::keyClicks(box, QStringLiteral("on"));
    QCOMPARE(box->text(), QStringLiteral("on"));
}

// Builds the application, runs every slot of TestForm1, and the moc include supplies the
// meta-object code for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
