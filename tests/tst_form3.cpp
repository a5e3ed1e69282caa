/*
 * Tests the reading window TForm3, which double-clicking the main window's editor memo3 opens
 * through memo3DblClick. ProgramCase starts the program before each test with the line "abc def
 * ghi" followed by numbered lines, shows the main window, records message boxes, and ends the
 * program in cleanup. A whenModalShows callback registered before each opening runs the checks
 * inside the modal window and closes it; any values needed afterwards are copied into locals
 * first. Helpers in the anonymous namespace find points in an editor, click skinned pop-up items
 * by caption, count matching pixels, and read heap use through mallinfo2.
 */
#include "Unit1.h"
#include "Unit3.h"
#include "skin/skinform.h"
#include "skin/skinmenu.h"

#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "controls/flatscrollbar.h"

#include "programcase.h"
#include "textlines.h"
#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <malloc.h>

namespace {
// TColor stores blue, green and red from high byte to low, so 0x00FFFF is yellow and 0x0000FF is
// red.
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kRed = 0x0000FF;

// The middle of the second byte of the first row: inside the word "abc".
QPoint textPoint(TSynEditor *view)
{
    // With cells 8 pixels wide and rows 16 high, this gives (14, 8): the 2-pixel margin, plus one
    // cell, plus half a cell.
    return QPoint(2 + view->cellWidth() + view->cellWidth() / 2, view->rowHeight() / 2);
}

// A double-click in the 2-pixel margin left of the text.
QPoint marginPoint(TSynEditor *view)
{
    // x 1 is inside the margin and left of the first character.
    return QPoint(1, view->rowHeight() / 2);
}

// Clicks the item of the open pop-up menu whose caption (before its key) is `caption`.
void clickMenuItem(const QString &caption)
{
    // The open pop-up must be the skinned menu; otherwise QVERIFY fails and returns from this
    // helper.
    auto *menu = qobject_cast<skin::SkinPopupMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (QAction *action : menu->actions()) {
        // Text after the tab is the key shown beside the caption, so an item "A\tB" matches
        // caption "A".
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(action).center());
            return;
        }
    }
    // Reached only when no item matched; the caption becomes the failure message.
    QFAIL(qPrintable(caption));
}

// Both edges are inclusive, as with QRect's bottom() and right(), so every pixel of the area is
// tested.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y));
    return count;
}
// Bytes the program holds from the heap now.
size_t heapInUse()
{
    // uordblks counts bytes in allocated chunks and hblkhd counts bytes in separately mapped
    // blocks, so the sum covers small and large allocations alike.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

class TestForm3 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readerTakesFaceSizeAndBackgroundButNotColourStyleOrSpacing();
    void readerShowsTheMainTextWithItsEditsAndDropsItsOwn();
    void readerSharesTheMainTextsBytesWhateverItsLineBreaks_data();
    void readerSharesTheMainTextsBytesWhateverItsLineBreaks();
    void eachOpeningIsAFreshWindowAtTheTop();
    void frameOffersOnlyClosingAndCountsAsNormal();
    void doubleClickOpensAndClosesAfterSelectingAWord_data();
    void doubleClickOpensAndClosesAfterSelectingAWord();
    void readerScrollBarIsFlat();
    void rightClickInTheReaderOpensItsSkinnedEditMenu();

private:
    // Keeps the running program between init and cleanup, and holds the recorded messages.
    ProgramCase m_program;
};

void TestForm3::initTestCase()
{
    // Message recording is set up once; init only clears what was recorded.
    m_program.recordMessages();
}

void TestForm3::init()
{
    m_program.messages.clear();
    // The first line holds the words that the click and selection tests aim at.
    QVERIFY(m_program.start("abc def ghi\r\n" + numberedLines(2, 200)));
    m_program.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_program.form.get()));
}

void TestForm3::cleanup()
{
    m_program.finish();
}

void TestForm3::readerTakesFaceSizeAndBackgroundButNotColourStyleOrSpacing()
{
    // Sets every look the main editor has; the reader should copy only the font face, the size and
    // the background.
    TSynEditor *main = m_program.form->memo3;
    main->setFontName("\xba\xda\xcc\xe5"); // 黑体
    main->setFontSize(24);
    main->setFontStyle(fsBold);
    main->setFontColor(kRed);
    main->setColor(kYellow);
    main->setLineSpacingRule(lsSpecified);
    main->setLineDividerVisible(false);

    // Turns null once the reader window is deleted, which is checked after it closes.
    QPointer<TForm3> seen;
    QImage image;
    int rowHeight = 0;
    QColor windowText;
    whenModalShows([&](QWidget *modal) {
        seen = Form3;
        QCOMPARE(modal, Form3);
        QVERIFY(Form3->isVisible());
        QVERIFY(Form3->isModal());
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Odelane阅读"));
        QVERIFY(Form3->windowState() & Qt::WindowMaximized);
        // The window system reports the maximised size a moment after the window shows.
        QTRY_COMPARE(Form3->frameGeometry(), Form3->screen()->availableGeometry());
        TSynEditor *reader = Form3->memo3;
        // The text fills the client area inside the drawn frame.
        QCOMPARE(reader->geometry(), Form3->rect().adjusted(11, 32, -11, -10));
        QCOMPARE(reader->fontName(), QByteArray("\xba\xda\xcc\xe5"));
        QCOMPARE(reader->fontSize(), 24);
        // 32 pixels is consistent with 24 points at 96 dots per inch.
        QCOMPARE(reader->fontHeight(), 32);
        QCOMPARE(reader->color(), kYellow);
        // The colour, style, line spacing and divider are the reader's own, not what the main
        // editor set.
        QCOMPARE(reader->fontColor(), clWindowText);
        QCOMPARE(reader->fontStyle(), TFontStyles());
        QCOMPARE(reader->lineSpacingRule(), lsDouble);
        QVERIFY(reader->lineDivider().visible);
        // These values are copied out here because the window is gone once the callback returns.
        rowHeight = reader->rowHeight();
        windowText = toQColor(clWindowText, reader->palette());
        image = reader->viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
            Form3->grab().save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
        Form3->close();
    });
    // Calls the double-click handler directly; it returns after the reader has closed.
    m_program.form->memo3DblClick(main);
    QVERIFY(!seen);

    // What the user sees: yellow paper, silver rules under the rows, dark text that is not red.
    QVERIFY(rowHeight > 0);
    // 3 pixels into the second row, at x 0, shows only the background.
    QCOMPARE(QColor(image.pixel(0, rowHeight + 3)), QColor(Qt::yellow));
    // The last pixel line of the second row is the silver rule under it.
    QCOMPARE(QColor(image.pixel(40, 2 * rowHeight - 1)), QColor(192, 192, 192));
    // Starts at x 2, past the margin, and stops one line short of the rule.
    const QRect secondRow(2, rowHeight, image.width() - 2, rowHeight - 1);
    QVERIFY(countPixels(image, secondRow, [&](QRgb p) { return QColor(p) == windowText; }) > 20);
    // No strongly red pixel anywhere shows that the main editor's red text colour did not carry
    // over.
    QCOMPARE(countPixels(image, image.rect(),
                         [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }),
             0);
}

void TestForm3::readerShowsTheMainTextWithItsEditsAndDropsItsOwn()
{
    TSynEditor *main = m_program.form->memo3;
    main->setFocus();
    main->setCaretXY({1, 1});
    // Typed into the main editor before opening, so the reader must show the edited text.
    QTest::keyClicks(main, "typed ");
    const QList<QByteArray> mainLines = linesOf(*main);
    QCOMPARE(mainLines.first(), QByteArray("typed abc def ghi"));

    whenModalShows([&](QWidget *) {
        TSynEditor *reader = Form3->memo3;
        QCOMPARE(linesOf(*reader), mainLines);
        QCOMPARE(Form3->focusWidget(), reader);
        QTest::keyClicks(reader, "reader ");
        QCOMPARE(linesOf(*reader).first(), QByteArray("reader typed abc def ghi"));
        // Typing in the reader leaves the main editor's lines unchanged.
        QCOMPARE(linesOf(*main), mainLines);
        Form3->close();
    });
    m_program.form->memo3DblClick(main);
    QCOMPARE(linesOf(*main), mainLines);

    // The next opening starts again from the main text.
    whenModalShows([&](QWidget *) {
        QCOMPARE(linesOf(*Form3->memo3), mainLines);
        Form3->close();
    });
    m_program.form->memo3DblClick(main);
}

void TestForm3::readerSharesTheMainTextsBytesWhateverItsLineBreaks_data()
{
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestForm3::readerSharesTheMainTextsBytesWhateverItsLineBreaks()
{
    QFETCH(QByteArray, lineBreak);
    // About 4 MB of short lines: a copy line by line would hold more than the text again.
    QByteArray text;
    for (int i = 0; text.size() < 4'000'000; ++i)
        text += "line " + QByteArray::number(i) + lineBreak;
    // Restarts the program with the large text in place of the text init started it with.
    m_program.finish();
    QVERIFY(m_program.start(text));
    TSynEditor *main = m_program.form->memo3;
    QVERIFY(main->document().lineCount() > 300'000);

    // As the start-up's hidden reading window and every opening take it.
    const size_t before = heapInUse();
    auto reader = std::make_unique<TForm3>();
    // std::min clamps to zero if the heap shrank, so the unsigned subtraction cannot wrap around.
    const size_t grown = heapInUse() - std::min(before, heapInUse());
    // Its own line index (a few bytes a line), but not the text again as a copy would hold
    // (the text and its line index and more, about 5.5 MB here). The sanitizers' allocator
    // keeps its own books, so the heap's are read only without them.
#if !defined(__SANITIZE_ADDRESS__)
    QVERIFY2(grown < size_t(text.size()), qPrintable(QString::number(grown)));
#else
    Q_UNUSED(grown);
#endif
    // Both editors read from the same source object.
    QVERIFY(reader->memo3->document().source() == main->document().source());
    QCOMPARE(linesOf(*reader->memo3), linesOf(*main));
    reader.reset();

    // An edited text is copied whole, once, and read back the same.
    main->setCaretXY({1, 1});
    // One typed character makes the main text differ from its source before the next reader is
    // built.
    QTest::keyClicks(main, "x");
    reader = std::make_unique<TForm3>();
    QCOMPARE(linesOf(*reader->memo3), linesOf(*main));
    // The copied text keeps the main editor's line break.
    QCOMPARE(reader->memo3->lineBreak(), main->lineBreak());
}

void TestForm3::eachOpeningIsAFreshWindowAtTheTop()
{
    QPointer<TForm3> first;
    whenModalShows([&](QWidget *) {
        first = Form3;
        TSynEditor *reader = Form3->memo3;
        QCOMPARE(reader->topRow(), 1);
        QCOMPARE(reader->caretXY(), (BufferCoord{1, 1}));
        QVERIFY(!reader->selAvail());
        // Scrolls and moves the caret in the first opening, so the second opening can show that
        // neither carries over.
        reader->verticalScrollBar()->setValue(40);
        reader->setCaretXY({150, 2});
        QVERIFY(reader->topRow() > 1);
        Form3->close();
    });
    m_program.form->memo3DblClick(m_program.form->memo3);
    // The first window was deleted on closing.
    QVERIFY(!first);

    whenModalShows([&](QWidget *) {
        TSynEditor *reader = Form3->memo3;
        QCOMPARE(reader->topRow(), 1);
        QCOMPARE(reader->caretXY(), (BufferCoord{1, 1}));
        QCOMPARE(reader->verticalScrollBar()->value(), 0);
        Form3->close();
    });
    m_program.form->memo3DblClick(m_program.form->memo3);
}

void TestForm3::frameOffersOnlyClosingAndCountsAsNormal()
{
    bool closed = false;
    whenModalShows([&](QWidget *) {
        skin::SkinForm *frame = Form3->bsBusinessSkinForm1;
        QVERIFY(frame);
        QCOMPARE(frame->borderIcons(), skin::TBorderIcons());
        // Shown maximised by the toolkit, the window is normal for its frame.
        QVERIFY(Form3->isMaximized());
        // Although the toolkit shows the window maximised, the frame reports it as normal.
        QCOMPARE(frame->windowState(), skin::wsNormal);
        // Rebuilt first, so the menu reflects the frame's current icons and state.
        frame->rebuildSystemMenu();
        const QList<QAction *> items = frame->systemMenu()->actions();
        // A separator and the close item are all the menu holds.
        QCOMPARE(items.size(), 2);
        QVERIFY(items[0]->isSeparator());
        QCOMPARE(items[1]->text(), QStringLiteral("关闭(&C)"));
        const QRect geometry = Form3->geometry();
        // A double-click on the caption band must leave the geometry unchanged.
        doubleClick(Form3, QPoint(Form3->width() / 2, 15));
        QCOMPARE(Form3->geometry(), geometry);
        QTest::mouseClick(Form3, Qt::LeftButton, {}, frame->buttonRect("cmclose").center());
        closed = !Form3->isVisible();
    });
    m_program.form->memo3DblClick(m_program.form->memo3);
    QVERIFY(closed);
}

void TestForm3::doubleClickOpensAndClosesAfterSelectingAWord_data()
{
    // Double-clicking on the text selects a word; double-clicking in the margin selects nothing.
    QTest::addColumn<bool>("inMargin");
    QTest::addColumn<bool>("wordSelected");
    QTest::newRow("on the text") << false << true;
    QTest::newRow("in the left margin") << true << false;
}

void TestForm3::doubleClickOpensAndClosesAfterSelectingAWord()
{
    QFETCH(bool, inMargin);
    QFETCH(bool, wordSelected);
    TSynEditor *main = m_program.form->memo3;
    const auto where = [inMargin](TSynEditor *view) {
        return inMargin ? marginPoint(view) : textPoint(view);
    };

    QPointer<TForm3> seen;
    bool stillOpenAfterDoubleClick = true;
    whenModalShows([&](QWidget *modal) {
        seen = Form3;
        QCOMPARE(modal, Form3);
        // The main view selected before the window opened.
        QCOMPARE(main->selAvail(), wordSelected);
        TSynEditor *reader = Form3->memo3;
        doubleClick(reader->viewport(), where(reader));
        QCOMPARE(reader->selAvail(), wordSelected);
        stillOpenAfterDoubleClick = Form3->isVisible();
    });
    // One double-click on the main editor both selects (or does not select) the word and opens the
    // reader.
    doubleClick(main->viewport(), where(main));
    QVERIFY(seen.isNull());
    // The double-click inside the reader closed it, whichever place was clicked.
    QVERIFY(!stillOpenAfterDoubleClick);
    QCOMPARE(main->selAvail(), wordSelected);
    if (wordSelected)
        QCOMPARE(main->selText(), QByteArray("abc"));
}

void TestForm3::readerScrollBarIsFlat()
{
    TForm3 reader;
    // The reader's vertical scroll bar uses the flat style.
    QVERIFY(
        qobject_cast<controls::FlatScrollBarStyle *>(reader.memo3->verticalScrollBar()->style()));
}

void TestForm3::rightClickInTheReaderOpensItsSkinnedEditMenu()
{
    TSynEditor *main = m_program.form->memo3;
    const QList<QByteArray> mainLines = linesOf(*main);
    bool edited = false;
    whenModalShows([&](QWidget *) {
        TSynEditor *reader = Form3->memo3;
        const QPoint at = reader->viewport()->mapTo(Form3, textPoint(reader));
        // Sent to the window handle at the point mapped into Form3's coordinates, so the click
        // takes the window's own route to the editor.
        QTest::mouseClick(Form3->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        clickMenuItem(QStringLiteral("全选"));
        // Select all covers at least the whole first line, including its CR LF.
        QCOMPARE(reader->selText().left(13), QByteArray("abc def ghi\r\n"));
        // Waits for the menu to close before the next right-click opens another.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::mouseClick(Form3->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        clickMenuItem(QStringLiteral("删除"));
        // Deleting everything leaves a single empty line.
        edited = linesOf(*reader) == QList<QByteArray>{""};
        QTRY_VERIFY(!QApplication::activePopupWidget());
        Form3->close();
    });
    m_program.form->memo3DblClick(main);
    QVERIFY(edited);
    // Deleting in the reader left the main editor's text as it was.
    QCOMPARE(linesOf(*main), mainLines);
}

QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
