/*
 * Drives a TSynEditor widget through real key, mouse, input-method and context-menu events and
 * checks the result. The areas covered are caret placement over wrapped rows and double-byte
 * characters, editing and undo grouping, clipboard and desktop-selection exchange, drag-moves,
 * painting, the scroll hint and the edit menu. Each test builds a fresh shown view through
 * makeView, which stores it in m_view, and cleanup destroys it after every test function and data
 * row. Tests that need clipboard failures or a desktop selection install a FakeClipboard through
 * setClipboardAccess; the others go through the system clipboard. EditMenu fills a QMenu from the
 * view and finds its items by caption.
 */
#include "app/application.h"
#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "gbk/codec.h"
#include "textmodel/rowlayout.h"
#include "textview/clipboard.h"
#include "textview/tsyneditor.h"

#include "textlines.h"
#include "textsamples.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using textview::TextPos;

const QColor kActiveBackground(253, 249, 232);

// Formats a coordinate for failure messages, e.g. {2, 7} gives "(2, 7)".
QString coordText(BufferCoord c)
{
    return QStringLiteral("(%1, %2)").arg(c.line).arg(c.column);
}

// A clipboard that fails as told, or holds what the view gave it; with hasSelection, a desktop
// selection beside it as X11 keeps one.
class FakeClipboard : public textview::ClipboardAccess {
public:
    // When false, mimeData returns nullptr for both modes; the view reports that as "Cannot open
    // clipboard".
    bool canOpen = true;
    // When false, setMimeData refuses the data and returns false, which the view reports as
    // "Clipboard copy operation failed".
    bool acceptsData = true;
    // Reported by supportsSelection; while false the view is expected to leave the selection
    // untouched, which selectionWrites lets a test check.
    bool hasSelection = false;
    // Owned data for the normal clipboard, empty at first; tests read it back after a copy or fill
    // it before a paste, and each accepted write replaces and frees the old object.
    std::unique_ptr<QMimeData> content = std::make_unique<QMimeData>();
    // Owned data for the desktop selection, used the same way as content.
    std::unique_ptr<QMimeData> selection = std::make_unique<QMimeData>();
    // Counts only accepted writes in Selection mode; tests expect 0 where the view must leave the
    // desktop selection alone.
    int selectionWrites = 0;

    // Returns a pointer owned by this object, valid until the next accepted write in that mode or
    // until a test reassigns the member.
    const QMimeData *mimeData(textview::ClipboardMode mode) override
    {
        if (!canOpen)
            return nullptr;
        return mode == textview::ClipboardMode::Selection ? selection.get() : content.get();
    }
    // On success ownership of data moves into the member; on refusal the unique_ptr frees it on
    // return.
    bool setMimeData(std::unique_ptr<QMimeData> data, textview::ClipboardMode mode) override
    {
        if (!acceptsData)
            return false;
        if (mode == textview::ClipboardMode::Selection) {
            selection = std::move(data);
            ++selectionWrites;
        } else {
            content = std::move(data);
        }
        return true;
    }
    bool supportsSelection() const override { return hasSelection; }
};

// The view's editing menu as a window would show it.
struct EditMenu {
    // Filled once by the constructor; tests build a new EditMenu for each use rather than keep
    // one.
    QMenu menu;

    explicit EditMenu(TSynEditor *view) { view->addEditActions(menu); }

    // Compares only the part before the tab, since captions carry their shortcut after it:
    // "复制\tCtrl+C" matches "复制". Returns nullptr with a warning when no item matches.
    QAction *item(const QString &caption) const
    {
        for (QAction *action : menu.actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
                return action;
        qWarning("no menu item %s", qPrintable(caption));
        return nullptr;
    }
    // Enabled captions in menu order, separators skipped and shortcuts stripped, for comparing
    // with expected lists.
    QStringList enabledItems() const
    {
        QStringList names;
        for (QAction *action : menu.actions())
            if (!action->isSeparator() && action->isEnabled())
                names << action->text().section(QLatin1Char('\t'), 0, 0);
        return names;
    }
    // QVERIFY inside this helper records the failure and returns from trigger only, so a missing
    // or disabled item is never triggered while the calling test goes on.
    void trigger(const QString &caption) const
    {
        QAction *action = item(caption);
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
};

// Typed characters as a keyboard layout delivers them: the key event carries the text.
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes as a press and a release with key code 0, so the view can only insert it
    // from the event's text, as with layouts that have no key code for it.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Sends each combination as a press and release, in list order, to the widget.
void typeKeys(QWidget *widget, const QList<QKeyCombination> &keys)
{
    for (const QKeyCombination key : keys)
        QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

} // namespace

// Lets BufferCoord be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(BufferCoord)

class TestTextEdit : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test makes a view.
    void initTestCase();
    // Runs after each test function and each data row.
    void cleanup();

    void hitTestingRoundTripsAtEveryCharacterBoundary();
    void clickPlacesCaretOnTheNearerSideOfADoubleByteCharacter_data();
    void clickPlacesCaretOnTheNearerSideOfADoubleByteCharacter();
    void clickPastTheEndOfAWrappedRowKeepsTheCaretOnThatRow();
    void arrowsAndBackspaceStepOverWholeCharacters();
    void movementKeysPlaceTheCaret_data();
    void movementKeysPlaceTheCaret();
    void caretStaysVisibleAfterMovesAndEdits();
    void tabMovesTheFocusOn();

    void typingEnterAndDeletingEditTheLines();
    void typedCharactersGbkCannotHoldBecomeQuestionMarks();
    void undoStepsFollowTheUserActions_data();
    void undoStepsFollowTheUserActions();
    void replacingTheWholeTextEmptiesTheHistory();
    void inputMethodCommitInsertsChineseAndPreeditIsNotText();

    void copyJoinsTheSelectedPiecesWithCrLf();
    void copyWithNothingSelectedLeavesTheClipboard();
    void pasteWithoutTextChangesNothing_data();
    void pasteWithoutTextChangesNothing();
    void pastePrefersTheBytesOfTheViewsOwnType();
    void privateTypeRoundTripsBytesUnicodeCannotHold();
    void readOnlyViewRefusesCutPasteAndTyping();
    void clipboardFailuresLeaveTheTextAlone();
    void clipboardFailureOfAKeyIsReportedAndEditingGoesOn();

    void dragMovesTheSelectionAsOneStep();
    void escapeEndsADragAndItsCursor();
    void doubleClickSelectsTheWordThenRaisesTheEvent_data();
    void doubleClickSelectsTheWordThenRaisesTheEvent();
    void doubleClickInTheMarginOnlyRaisesTheEvent();
    void selectionAndCaretAreDrawn();
    void scrollHintNamesTheTopLineWhileTheThumbIsDragged();

    void editMenuOffersOnlyWhatCanAct_data();
    void editMenuOffersOnlyWhatCanAct();
    void editMenuItemsEditAsTheirKeysOneStepEach();
    void editMenuClipboardFailuresAreReportedBySignal();
    void rightClickMenuKeyAndShiftF10AskForTheMenu_data();
    void rightClickMenuKeyAndShiftF10AskForTheMenu();
    void selectingPutsTheTextOnTheDesktopSelection_data();
    void selectingPutsTheTextOnTheDesktopSelection();
    void movingTheCaretOrEditingLeavesTheDesktopSelection();
    void middleClickPastesTheDesktopSelectionAsOneStep();
    void middleClickChangesNothingWithoutASelectionToPaste_data();
    void middleClickChangesNothingWithoutASelectionToPaste();

private:
    // The default size gives the geometry the tests rely on: rows of 74 bytes and 15 rows in the
    // window, the second checked in movementKeysPlaceTheCaret.
    TSynEditor *makeView(QSize size = QSize(473, 409));

    // Owns the current test's view; replaced by each makeView and released in cleanup. Views
    // placed in a test's own window are not held here.
    std::unique_ptr<TSynEditor> m_view;
};

void TestTextEdit::initTestCase()
{
    app::registerFontSubstitutions();
}

void TestTextEdit::cleanup()
{
    m_view.reset();
}

// Replaces any previous view, shows it and waits until it is exposed. A view that is not exposed
// only draws a warning, so later geometry checks are the ones that fail. The returned pointer
// stays valid until cleanup or the next makeView.
TSynEditor *TestTextEdit::makeView(QSize size)
{
    m_view = std::make_unique<TSynEditor>();
    m_view->resize(size);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        qWarning("view not exposed");
    return m_view.get();
}

// Visits every character boundary of each line, including the position just past its last byte,
// maps it to a point and back, and requires the same coordinate. It also counts the boundaries
// that are wrap points.
void TestTextEdit::hitTestingRoundTripsAtEveryCharacterBoundary()
{
    TSynEditor *view = makeView();
    const QByteArray mixed =
        "Latin words " + chinese(50) + " and more words to wrap after it " + chinese(31) + "end";
    // One long line of double-byte characters that wraps several times, an empty line, a line
    // mixing Latin words and double-byte runs, and a short line.
    view->setTextLines({{chinese(200), QByteArray(), mixed, "short"}, LineBreak::CR});
    int rowEnds = 0;
    const QList<QByteArray> lines = linesOf(*view);
    for (int line = 1; line <= lines.size(); ++line) {
        const QByteArray &bytes = lines[line - 1];
        // rowStarts gives the first byte offset of each display row at the view's width; its first
        // entry is the line start, so the search below begins one entry later.
        const std::vector<int> starts = textview::rowStarts(bytes, view->columnsPerRow());
        // Inside the line the step is one character, so offsets never land on the second byte of a
        // double-byte character; at the end it steps 1 to leave the loop after testing offset ==
        // size. For "ab" plus two double-byte characters the offsets are 0, 1, 2, 4, 6.
        for (int offset = 0; offset <= bytes.size();
             offset += offset < bytes.size() ? gbk::charLength(bytes, offset) : 1) {
            // Columns are 1-based, so byte offset 0 is column 1.
            const BufferCoord position{line, offset + 1};
            const QPoint point = view->pointFromPos(position);
            QVERIFY2(view->posFromPoint(point) == position,
                     qPrintable(coordText(position) + " came back as " +
                                coordText(view->posFromPoint(point))));
            // A wrap point is drawn at the start of the row that begins there.
            if (std::find(starts.begin() + 1, starts.end(), offset) != starts.end()) {
                // x = 2 is the left text edge; other tests compute cell positions as 2 + (column -
                // 1) * cellWidth.
                QCOMPARE(point.x(), 2);
                ++rowEnds;
            }
        }
    }
    // With rows of 74 bytes the 400-byte first line alone has five wrap points, so at least one
    // more must come from the mixed line.
    QVERIFY(rowEnds >= 6);
}

void TestTextEdit::clickPlacesCaretOnTheNearerSideOfADoubleByteCharacter_data()
{
    // Pixel x of the click and the caret column expected from it, on a line of five double-byte
    // characters.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("column");

    // Cells are 6 pixels wide and text starts at x = 2: the third character covers x = 26..37.
    QTest::newRow("first half of its first byte") << 27 << 5;
    // x = 30 lies in the right half of the first byte's cell but still in the left half of the
    // whole character (26..37, middle at 32), so the caret stays before it at column 5.
    QTest::newRow("second half of its first byte") << 30 << 5;
    // x = 33 lies in the second byte's cell but past the character's middle, so the caret goes
    // after the whole character to column 7; no click ever yields column 6.
    QTest::newRow("first half of its second byte") << 33 << 7;
    QTest::newRow("second half of its second byte") << 36 << 7;
    // x = 0 is inside the 2-pixel margin left of the text, which maps to column 1.
    QTest::newRow("left margin") << 0 << 1;
    // Far past the 10-byte line, the caret goes to its end, column 11.
    QTest::newRow("past the end of the line") << 400 << 11;
}

void TestTextEdit::clickPlacesCaretOnTheNearerSideOfADoubleByteCharacter()
{
    QFETCH(int, x);
    QFETCH(int, column);

    TSynEditor *view = makeView();
    // The pixel positions in the data rows assume 6-pixel cells; this check makes a different font
    // fail here rather than later.
    QCOMPARE(view->cellWidth(), 6);
    view->setTextLines({{chinese(5), "second"}, LineBreak::CR});
    // y = 10 lies within the first row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(view->caretXY(), (BufferCoord{1, column}));
    QVERIFY(!view->selAvail());
}

void TestTextEdit::clickPastTheEndOfAWrappedRowKeepsTheCaretOnThatRow()
{
    TSynEditor *view = makeView();
    view->setTextLines({{chinese(200)}, LineBreak::CR});
    const int rowHeight = view->rowHeight();
    // Three pixels from the viewport's right edge is past the last cell of the row; rowHeight + 5
    // is inside the second row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(view->viewport()->width() - 3, rowHeight + 5));
    // The second row holds bytes 74..147; its end is the wrap point before byte 148.
    QCOMPARE(view->caretXY(), (BufferCoord{1, 149}));
    // Column 149 is both the end of row 2 and the start of row 3; caretRow tells which one the
    // caret shows on. Home from there goes to row 2's start, column 75, and End must come back to
    // row 2 rather than row 3.
    QCOMPARE(view->caretRow(), 2);
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->caretXY(), (BufferCoord{1, 75}));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->caretXY(), (BufferCoord{1, 149}));
    QCOMPARE(view->caretRow(), 2);
}

void TestTextEdit::arrowsAndBackspaceStepOverWholeCharacters()
{
    TSynEditor *view = makeView();
    const QByteArray line = "ab" + chinese(2) + "c";
    view->setTextLines({{line, "x"}, LineBreak::CR});
    // Asking for the middle of a character puts the caret at its start.
    view->setCaretXY({1, 4});
    QCOMPARE(view->caretXY(), (BufferCoord{1, 3}));

    view->setCaretXY({1, 1});
    QList<int> columns;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(view, Qt::Key_Right);
        columns << view->caretXY().column;
    }
    QCOMPARE(columns, (QList<int>{2, 3, 5, 7, 8, 1}));
    QCOMPARE(view->caretXY().line, 2);

    columns.clear();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(view, Qt::Key_Left);
        columns << view->caretXY().column;
    }
    QCOMPARE(columns, (QList<int>{8, 7, 5, 3, 2}));

    view->setCaretXY({1, 7});
    // Column 7 follows the second double-byte character; Backspace removes both of its bytes and
    // the caret falls to column 5.
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(linesOf(*view)[0], "ab" + chinese(1) + "c");
    QCOMPARE(view->caretXY(), (BufferCoord{1, 5}));
    // Left moves back over the remaining double-byte character to column 3, and Delete removes it
    // whole.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(linesOf(*view)[0], QByteArray("abc"));
    QCOMPARE(view->caretXY(), (BufferCoord{1, 3}));

    // Shift+Right over a double-byte character selects both of its bytes.
    view->setTextLines({{chinese(3)}, LineBreak::CR});
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(view->selText(), chinese(1));
}

void TestTextEdit::movementKeysPlaceTheCaret_data()
{
    QTest::addColumn<BufferCoord>("start");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<BufferCoord>("caret");
    QTest::addColumn<BufferCoord>("anchor");

    // Line 1 wraps into rows starting at bytes 0, 74, 148; line 2 is "short"; line 3 is empty;
    // line 4 is 40 lines of "row".
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return QKeyCombination(m, k);
    };
    // Column 11 is offset 10 on row 1; the same offset into row 2, which starts at byte 74, is
    // offset 84, column 85.
    QTest::newRow("down keeps the column on the next row")
        << BufferCoord{1, 11} << QList{key(Qt::Key_Down)} << BufferCoord{1, 85}
        << BufferCoord{1, 85};
    QTest::newRow("down into a shorter line stops at its end")
        << BufferCoord{1, 200} << QList{key(Qt::Key_Down)} << BufferCoord{2, 6}
        << BufferCoord{2, 6};
    QTest::newRow("down then down again comes back to the goal column")
        << BufferCoord{1, 171}
        << QList{key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Up), key(Qt::Key_Up)}
        << BufferCoord{1, 171} << BufferCoord{1, 171};
    // Down gives column 85 and Left steps one double-byte character back to column 83, offset 8
    // into row 2; the next Down keeps that offset, 148 + 8, column 157.
    QTest::newRow("a sideways move sets a new goal column")
        << BufferCoord{1, 11} << QList{key(Qt::Key_Down), key(Qt::Key_Left), key(Qt::Key_Down)}
        << BufferCoord{1, 157} << BufferCoord{1, 157};
    QTest::newRow("up on the first row goes to its start")
        << BufferCoord{1, 11} << QList{key(Qt::Key_Up)} << BufferCoord{1, 1} << BufferCoord{1, 1};
    // Column 101 is offset 100, inside row 2 (bytes 74..147), so Home goes to column 75 rather
    // than to column 1.
    QTest::newRow("home goes to the start of the display row")
        << BufferCoord{1, 101} << QList{key(Qt::Key_Home)} << BufferCoord{1, 75}
        << BufferCoord{1, 75};
    QTest::newRow("end of the last row is the end of the line")
        << BufferCoord{1, 151} << QList{key(Qt::Key_End)} << BufferCoord{1, 201}
        << BufferCoord{1, 201};
    QTest::newRow("ctrl+end") << BufferCoord{2, 3} << QList{key(Qt::Key_End, Qt::ControlModifier)}
                              << BufferCoord{43, 4} << BufferCoord{43, 4};
    QTest::newRow("ctrl+home") << BufferCoord{5, 3} << QList{key(Qt::Key_Home, Qt::ControlModifier)}
                               << BufferCoord{1, 1} << BufferCoord{1, 1};
    QTest::newRow("shift+down selects a row")
        << BufferCoord{2, 1} << QList{key(Qt::Key_Down, Qt::ShiftModifier)} << BufferCoord{3, 1}
        << BufferCoord{2, 1};
    // The anchor stays at the starting column 3 while the caret goes to the line end and then to
    // its start.
    QTest::newRow("shift+end then shift+home")
        << BufferCoord{2, 3}
        << QList{key(Qt::Key_End, Qt::ShiftModifier), key(Qt::Key_Home, Qt::ShiftModifier)}
        << BufferCoord{2, 1} << BufferCoord{2, 3};
    // The two Shift+Rights select columns 2..4; a plain Left then collapses to the selection's
    // start instead of moving one left of the caret.
    QTest::newRow("left collapses a selection to its start")
        << BufferCoord{2, 2}
        << QList{key(Qt::Key_Right, Qt::ShiftModifier), key(Qt::Key_Right, Qt::ShiftModifier),
                 key(Qt::Key_Left)}
        << BufferCoord{2, 2} << BufferCoord{2, 2};
    QTest::newRow("page down moves a window of rows")
        << BufferCoord{4, 1} << QList{key(Qt::Key_PageDown)} << BufferCoord{19, 1}
        << BufferCoord{19, 1};
    QTest::newRow("page up at the top goes to the first row")
        << BufferCoord{2, 1} << QList{key(Qt::Key_PageUp)} << BufferCoord{1, 1}
        << BufferCoord{1, 1};
    // Ctrl+End reaches 43,4 and Ctrl+Left goes back to the start of that "row".
    QTest::newRow("ctrl+left goes back to the start of the word")
        << BufferCoord{2, 1}
        << QList{key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Left, Qt::ControlModifier)}
        << BufferCoord{43, 1} << BufferCoord{43, 1};
}

void TestTextEdit::movementKeysPlaceTheCaret()
{
    QFETCH(BufferCoord, start);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(BufferCoord, caret);
    QFETCH(BufferCoord, anchor);

    TSynEditor *view = makeView();
    QList<QByteArray> lines{chinese(100), "short", QByteArray()};
    lines += QList<QByteArray>(40, "row");
    view->setTextLines({lines, LineBreak::CR});
    // The page-down row expects a window of exactly 15 rows.
    QCOMPARE(view->rowsInWindow(), 15);
    view->setCaretXY(start);
    typeKeys(view, keys);
    QCOMPARE(view->caretXY(), caret);
    // Whichever end of the selection is not the caret; with no selection both ends equal the
    // caret.
    const BufferCoord other =
        view->blockBegin() == view->caretXY() ? view->blockEnd() : view->blockBegin();
    QCOMPARE(other, anchor);
}

void TestTextEdit::caretStaysVisibleAfterMovesAndEdits()
{
    TSynEditor *view = makeView();
    view->setTextLines({QList<QByteArray>(100, "line"), LineBreak::CR});
    const int rows = view->rowsInWindow();
    // Pressing Down once per window row puts the caret one row below the window, so the view
    // scrolls by exactly one and the top row becomes 2.
    for (int i = 0; i < rows; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->caretRow(), rows + 1);
    QCOMPARE(view->topRow(), 2);

    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->topRow(), 100 - rows + 1);
    // Scrolled away, an edit brings the caret back into view.
    view->setTopRow(1);
    QTest::keyClicks(view, "x");
    QCOMPARE(view->topRow(), 100 - rows + 1);
    QCOMPARE(linesOf(*view).last(), QByteArray("linex"));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->displayRowCount(), 101);
    // Return adds row 101 and the top row follows so the new caret row stays at the bottom.
    QCOMPARE(view->topRow(), 101 - rows + 1);
}

void TestTextEdit::tabMovesTheFocusOn()
{
    QWidget window;
    // The view and the line edit become children of window through the layout and are destroyed
    // with it, not through m_view.
    auto *layout = new QVBoxLayout(&window);
    auto *view = new TSynEditor;
    auto *next = new QLineEdit;
    layout->addWidget(view);
    layout->addWidget(next);
    view->setTextLines({{"text"}, LineBreak::CR});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    QVERIFY(view->hasFocus());
    // Tab must move the focus to the next widget and leave the text without a tab character.
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(linesOf(*view), QList<QByteArray>{"text"});
}

void TestTextEdit::typingEnterAndDeletingEditTheLines()
{
    TSynEditor *view = makeView();
    // After clearLines the view has a single line, which typing fills.
    view->clearLines();
    QTest::keyClicks(view, "abc");
    QCOMPARE(linesOf(*view), QList<QByteArray>{"abc"});
    QTest::keyClick(view, Qt::Key_Left);
    // Return with the caret before "c" splits the line there.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"ab", "c"}));
    QCOMPARE(view->caretXY(), (BufferCoord{2, 1}));
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(linesOf(*view), QList<QByteArray>{"abc"});
    QCOMPARE(view->caretXY(), (BufferCoord{1, 3}));
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Enter);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(linesOf(*view), QList<QByteArray>{"abc"});
    // Typing over a selection replaces it.
    view->setSelection({1, 2}, {1, 3});
    QTest::keyClicks(view, "XY");
    QCOMPARE(linesOf(*view), QList<QByteArray>{"aXYc"});
    // Backspace at the very start and Delete at the very end change nothing.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(linesOf(*view), QList<QByteArray>{"aXYc"});
}

void TestTextEdit::typedCharactersGbkCannotHoldBecomeQuestionMarks()
{
    TSynEditor *view = makeView();
    view->clearLines();
    // The last character has no GBK form, so it becomes a single "?" byte while the other two keep
    // their GBK bytes.
    typeText(view, QStringLiteral("月é한"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{gbkBytes(QStringLiteral("月é")) + "?"});
}

void TestTextEdit::undoStepsFollowTheUserActions_data()
{
    // Each row gives an action on the text "one two" / "three", the lines it must leave, and how
    // many Ctrl+Z presses undo it.
    QTest::addColumn<std::function<void(TSynEditor *)>>("action");
    QTest::addColumn<QList<QByteArray>>("after");
    QTest::addColumn<int>("steps");

    using Action = std::function<void(TSynEditor *)>;
    QTest::newRow("typing two words and a line break is two steps") << Action([](TSynEditor *v) {
        v->setCaretXY({2, 1});
        QTest::keyClicks(v, "hello world");
        QTest::keyClick(v, Qt::Key_Return);
    }) << QList<QByteArray>{"one two", "hello world", "three"} << 2;
    // The caret starts at 1,1; "ab" goes before "one", Right steps over "o", then "cd" goes in.
    // The caret move splits the typing into two steps.
    QTest::newRow("typing, a caret move, typing again is two steps") << Action([](TSynEditor *v) {
        QTest::keyClicks(v, "ab");
        QTest::keyClick(v, Qt::Key_Right);
        QTest::keyClicks(v, "cd");
    }) << QList<QByteArray>{"abocdne two", "three"} << 2;
    // Column 8 is the end of "one two"; four Backspaces remove " two" as one step.
    QTest::newRow("backspaces in a row are one step") << Action([](TSynEditor *v) {
        v->setCaretXY({1, 8});
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(v, Qt::Key_Backspace);
    }) << QList<QByteArray>{"one", "three"} << 1;
    // The selection runs from after "on" to after "th", so the cut joins "on" and "ree".
    QTest::newRow("cut is one step") << Action([](TSynEditor *v) {
        v->setSelection({1, 3}, {2, 3});
        QTest::keyClick(v, Qt::Key_X, Qt::ControlModifier);
    }) << QList<QByteArray>{"onree"} << 1;
    QTest::newRow("paste of several lines is one step") << Action([](TSynEditor *v) {
        v->setSelection({1, 1}, {1, 4});
        QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
        v->setCaretXY({2, 6});
        QTest::keyClick(v, Qt::Key_Return);
        QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(v, Qt::Key_Insert, Qt::ShiftModifier);
    }) << QList<QByteArray>{"one two", "three", "oneone"}
                                                        << 3;
    // Ctrl+Insert copies " two", Shift+Delete cuts it, and Ctrl+V puts it before "three": the cut
    // and the paste are the two steps.
    QTest::newRow("shift+delete cuts and ctrl+insert copies") << Action([](TSynEditor *v) {
        v->setSelection({1, 4}, {1, 8});
        QTest::keyClick(v, Qt::Key_Insert, Qt::ControlModifier);
        QTest::keyClick(v, Qt::Key_Delete, Qt::ShiftModifier);
        v->setCaretXY({2, 1});
        QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
    }) << QList<QByteArray>{"one", " twothree"} << 2;
}

void TestTextEdit::undoStepsFollowTheUserActions()
{
    QFETCH(std::function<void(TSynEditor *)>, action);
    QFETCH(QList<QByteArray>, after);
    QFETCH(int, steps);

    // The clipboard-using rows go to this fake, so the system clipboard is not touched.
    FakeClipboard clipboard;
    TSynEditor *view = makeView();
    view->setClipboardAccess(&clipboard);
    const QList<QByteArray> before{"one two", "three"};
    view->setTextLines({before, LineBreak::CR});
    action(view);
    QCOMPARE(linesOf(*view), after);

    int undone = 0;
    // Counts Ctrl+Z presses until nothing is left to undo.
    while (view->canUndo()) {
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        ++undone;
    }
    QCOMPARE(undone, steps);
    QCOMPARE(linesOf(*view), before);
    // Redo with both of its keys brings every step back.
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(view, i % 2 ? Qt::Key_Y : Qt::Key_Z,
                        i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(linesOf(*view), after);
    QVERIFY(!view->canRedo());
}

void TestTextEdit::replacingTheWholeTextEmptiesTheHistory()
{
    TSynEditor *view = makeView();
    // Never shown; it only serves as the source for assignLines.
    TSynEditor other;
    other.setTextLines({{"other"}, LineBreak::CR});
    const std::function<void()> replacements[] = {
        [&] {
            view->setTextLines({{"loaded"}, LineBreak::CR});
        },
        [&] { view->assignLines(other); },
        [&] { view->clearLines(); },
    };
    for (const auto &replace : replacements) {
        // Each round starts from fresh text and typing, so there is history for the replacement to
        // clear.
        view->setTextLines({{"start"}, LineBreak::CR});
        QTest::keyClicks(view, "typed ");
        QVERIFY(view->canUndo());
        replace();
        const QList<QByteArray> replaced = linesOf(*view);
        QVERIFY(!view->canUndo());
        // With the history empty, Ctrl+Z must leave the replaced text as it is.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(linesOf(*view), replaced);
    }
}

void TestTextEdit::inputMethodCommitInsertsChineseAndPreeditIsNotText()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"ab"}, LineBreak::CR});
    view->setCaretXY({1, 2});
    // What the input method asks, through the public face every widget shows it.
    const QWidget *asWidget = view;
    // The attribute is needed for the widget to receive QInputMethodEvent at all.
    QVERIFY(view->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(asWidget->inputMethodQuery(Qt::ImEnabled).toBool());

    // Preedit text with no attributes; composing text must not reach the lines.
    QInputMethodEvent composing(QStringLiteral("mingyue"), {});
    QCoreApplication::sendEvent(view, &composing);
    QCOMPARE(linesOf(*view), QList<QByteArray>{"ab"});

    QInputMethodEvent commit;
    // The commit goes in at 1,2, between "a" and "b"; two double-byte characters are four bytes,
    // so the caret ends at column 6.
    commit.setCommitString(QStringLiteral("明月"));
    QCoreApplication::sendEvent(view, &commit);
    QCOMPARE(linesOf(*view), QList<QByteArray>{"a" + gbkBytes(QStringLiteral("明月")) + "b"});
    QCOMPARE(view->caretXY(), (BufferCoord{1, 6}));
    // The input method counts in QString characters: "a" and two Chinese characters give 3, not
    // the byte column 6.
    QCOMPARE(asWidget->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    QCOMPARE(asWidget->inputMethodQuery(Qt::ImSurroundingText).toString(),
             QStringLiteral("a明月b"));
    const QRect caret = asWidget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The reported cursor rectangle starts where the view draws column 6.
    QCOMPARE(caret.left(), view->pointFromPos({1, 6}).x());

    // One undo removes the whole commit.
    view->undo();
    QCOMPARE(linesOf(*view), QList<QByteArray>{"ab"});
}

void TestTextEdit::copyJoinsTheSelectedPiecesWithCrLf()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"first line", chinese(4), "third line", "fourth"}, LineBreak::CR});
    view->setSelection({1, 7}, {3, 6});
    view->copyToClipboard();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString expected =
        QStringLiteral("line\r\n") + gbk::toUnicode(chinese(4)) + QStringLiteral("\r\nthird");
    QCOMPARE(data->text(), expected);
    // The view's own type carries the raw bytes with CRLF, while the text format carries the same
    // content converted to Unicode.
    QCOMPARE(data->data(textview::kGbkMimeType), "line\r\n" + chinese(4) + "\r\nthird");
    // A selection made backwards copies the same.
    view->setSelection({3, 6}, {1, 7});
    // Clearing first makes the next comparison prove that Ctrl+C wrote the clipboard.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TestTextEdit::copyWithNothingSelectedLeavesTheClipboard()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"text"}, LineBreak::CR});
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    view->setCaretXY({1, 3});
    // With only a caret, neither Ctrl+C nor Ctrl+X may write the clipboard, and Ctrl+X must not
    // delete anything.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{"text"});
}

void TestTextEdit::pasteWithoutTextChangesNothing_data()
{
    // Each row yields a fresh QMimeData on every call, since setMimeData takes ownership of what
    // it is given.
    QTest::addColumn<std::function<QMimeData *()>>("content");
    using Content = std::function<QMimeData *()>;
    QTest::newRow("empty clipboard") << Content([] { return new QMimeData; });
    QTest::newRow("only a picture") << Content([] {
        auto *data = new QMimeData;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
        return data;
    });
    QTest::newRow("empty text") << Content([] {
        auto *data = new QMimeData;
        // A text format with an empty string, which the paste must treat as no text.
        data->setText(QString());
        return data;
    });
}

void TestTextEdit::pasteWithoutTextChangesNothing()
{
    QFETCH(std::function<QMimeData *()>, content);
    TSynEditor *view = makeView();
    view->setTextLines({{"text"}, LineBreak::CR});
    view->setSelection({1, 1}, {1, 3});
    QGuiApplication::clipboard()->setMimeData(content());
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    // The selection over "te" must survive, neither replaced nor collapsed, and no undo step is
    // added.
    QCOMPARE(linesOf(*view), QList<QByteArray>{"text"});
    QCOMPARE(view->selText(), QByteArray("te"));
    QVERIFY(!view->canUndo());
}

void TestTextEdit::pastePrefersTheBytesOfTheViewsOwnType()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"[]"}, LineBreak::CR});
    view->setCaretXY({1, 2});
    auto *data = new QMimeData;
    data->setText(QStringLiteral("plain"));
    // Both formats are present; the paste must take the own-type bytes, not "plain".
    data->setData(textview::kGbkMimeType, "own\r\nbytes");
    QGuiApplication::clipboard()->setMimeData(data);
    view->pasteFromClipboard();
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"[own", "bytes]"}));
    QCOMPARE(view->caretXY(), (BufferCoord{2, 6}));

    // Text from other programs comes in GBK, every kind of line break splitting it, and ends
    // at a NUL as the system's text format does.
    view->setTextLines({{"[]"}, LineBreak::CR});
    view->setCaretXY({1, 2});
    // CRLF, LF and CR each start a new line, and everything after the NUL, "lost", must be
    // dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("明月\r\n几时\n有\rb") + QChar(0) +
                                          QStringLiteral("lost"));
    QTest::keyClick(view, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"[" + gbkBytes(QStringLiteral("明月")),
                                                gbkBytes(QStringLiteral("几时")),
                                                gbkBytes(QStringLiteral("有")), "b]"}));
}

void TestTextEdit::privateTypeRoundTripsBytesUnicodeCannotHold()
{
    TSynEditor *view = makeView();
    // A lone 0xFF, a lead byte with an invalid trail, a user-defined pair: none survives Unicode.
    const QByteArray odd =
        QByteArray("a\xFF", 2) + QByteArray("\x81\x20", 2) + QByteArray("\xAA\xA1", 2) + chinese(1);
    view->setTextLines({{odd, "next"}, LineBreak::CR});
    view->selectAll();
    // Copying writes both the Unicode text and the own-type bytes.
    view->copyToClipboard();
    // Proves the Unicode text alone cannot give back these bytes, so the restore below must come
    // from the own type.
    QVERIFY(gbkBytes(QGuiApplication::clipboard()->text()) != odd + "\r\nnext");

    view->clearLines();
    // The paste reads the own-type bytes and restores both lines exactly.
    view->pasteFromClipboard();
    QCOMPARE(linesOf(*view), (QList<QByteArray>{odd, "next"}));
}

void TestTextEdit::readOnlyViewRefusesCutPasteAndTyping()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"fixed text"}, LineBreak::CR});
    view->setReadOnly(true);
    // With the clipboard holding "pasted", a cut in a read-only view must neither write the
    // clipboard nor delete anything.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    view->setSelection({1, 1}, {1, 6});
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("pasted"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(view, "typed");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Delete);
    // An input-method commit is refused like typed keys.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(view, &commit);
    QCOMPARE(linesOf(*view), QList<QByteArray>{"fixed text"});
    // Copying is still allowed.
    view->setSelection({1, 1}, {1, 6});
    view->copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fixed"));
}

void TestTextEdit::clipboardFailuresLeaveTheTextAlone()
{
    FakeClipboard clipboard;
    TSynEditor *view = makeView();
    view->setClipboardAccess(&clipboard);
    const QList<QByteArray> text{"some text"};
    view->setTextLines({text, LineBreak::CR});

    // Runs the operation and returns the ClipboardError message, or "<no error>" when nothing was
    // thrown, so QCOMPARE shows what happened.
    const auto failure = [](const std::function<void()> &operation) {
        try {
            operation();
        } catch (const textview::ClipboardError &error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("<no error>");
    };

    clipboard.canOpen = false;
    QCOMPARE(failure([&] { view->pasteFromClipboard(); }), QStringLiteral("Cannot open clipboard"));

    clipboard.canOpen = true;
    // Copy and cut both report the copy failure; the cut must not remove the text when its copy
    // failed.
    clipboard.acceptsData = false;
    view->setSelection({1, 1}, {1, 5});
    QCOMPARE(failure([&] { view->copyToClipboard(); }),
             QStringLiteral("Clipboard copy operation failed"));
    QCOMPARE(failure([&] { view->cutToClipboard(); }),
             QStringLiteral("Clipboard copy operation failed"));
    QCOMPARE(linesOf(*view), text);

    // A fresh content object whose own-type entry is empty next to usable text: the paste must
    // fail rather than fall back to the text, leaving no edit and no undo step.
    clipboard.content = std::make_unique<QMimeData>();
    clipboard.content->setData(textview::kGbkMimeType, QByteArray());
    clipboard.content->setText(QStringLiteral("fallback"));
    QCOMPARE(failure([&] { view->pasteFromClipboard(); }),
             QStringLiteral("Clipboard paste operation failed."));
    QCOMPARE(linesOf(*view), text);
    QVERIFY(!view->canUndo());
}

void TestTextEdit::clipboardFailureOfAKeyIsReportedAndEditingGoesOn()
{
    // The failure leaves the key handler as a signal: nothing reaches the application object.
    QList<app::MessageBoxRequest> seen;
    // Collects any message-box request, so the test can show none is made.
    app::setMessageHook([&](const app::MessageBoxRequest &r) { seen.append(r); });
    FakeClipboard clipboard;
    clipboard.canOpen = false;
    TSynEditor *view = makeView();
    // commandFailed carries the message as its first argument.
    QSignalSpy failures(view, &TSynEditor::commandFailed);
    view->setClipboardAccess(&clipboard);
    view->setTextLines({{"text"}, LineBreak::CR});
    // The three key presses fail in turn: the clipboard cannot be opened, the own-type bytes are
    // empty, and the cut's copy is refused.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    clipboard.canOpen = true;
    clipboard.content->setData(textview::kGbkMimeType, QByteArray());
    QTest::keyClick(view, Qt::Key_Insert, Qt::ShiftModifier);
    clipboard.acceptsData = false;
    view->selectAll();
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    view->setCaretXY({1, 1});
    // After the failures typing still edits, and the refused cut left "text" in place.
    QTest::keyClicks(view, "more ");
    // Removing the hook before the checks keeps a failed check from leaving it set for later
    // tests.
    app::setMessageHook({});

    QVERIFY(seen.isEmpty());
    QCOMPARE(failures.size(), 3);
    QCOMPARE(failures[0][0].toString(), QStringLiteral("Cannot open clipboard"));
    QCOMPARE(failures[1][0].toString(), QStringLiteral("Clipboard paste operation failed."));
    QCOMPARE(failures[2][0].toString(), QStringLiteral("Clipboard copy operation failed"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{"more text"});
}

void TestTextEdit::dragMovesTheSelectionAsOneStep()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"alpha beta gamma", "second"}, LineBreak::CR});
    view->setSelection({1, 7}, {1, 12}); // "beta "
    // A point one pixel right of the cell's left edge and half a row down, safely inside the cell.
    const auto at = [view](int line, int column) {
        return view->pointFromPos({line, column}) + QPoint(1, view->rowHeight() / 2);
    };
    // The press inside the selection starts a drag; the release at 2,7, the end of "second", drops
    // the text there.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 8));
    QTest::mouseMove(view->viewport(), at(1, 14));
    QTest::mouseMove(view->viewport(), at(2, 7));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(2, 7));
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"alpha gamma", "secondbeta "}));
    // The moved text stays selected at its new place.
    QCOMPARE(view->selText(), QByteArray("beta "));

    // Back to the start of the first line, ahead of where it came from.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(2, 8));
    QTest::mouseMove(view->viewport(), at(1, 3));
    QTest::mouseMove(view->viewport(), at(1, 1));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 1));
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"beta alpha gamma", "second"}));

    // Each drag-move undoes as one step.
    view->undo();
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"alpha gamma", "secondbeta "}));
    view->undo();
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"alpha beta gamma", "second"}));
    QVERIFY(!view->canUndo());

    // A click inside the selection without moving only places the caret.
    view->setSelection({1, 7}, {1, 12});
    // With no move between press and release no drag happens and the selection collapses to the
    // click point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 9));
    QVERIFY(!view->selAvail());
    QCOMPARE(view->caretXY(), (BufferCoord{1, 9}));
}

void TestTextEdit::escapeEndsADragAndItsCursor()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"alpha beta gamma", "second"}, LineBreak::CR});
    view->setSelection({1, 7}, {1, 12});
    const auto at = [view](int line, int column) {
        return view->pointFromPos({line, column}) + QPoint(1, view->rowHeight() / 2);
    };
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 8));
    QTest::mouseMove(view->viewport(), at(1, 14));
    QTest::mouseMove(view->viewport(), at(2, 3));
    // While dragging, the viewport shows the move cursor.
    QCOMPARE(view->viewport()->cursor().shape(), Qt::DragMoveCursor);

    // Escape cancels the drag and restores the text cursor.
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(view->viewport()->cursor().shape(), Qt::IBeamCursor);
    // The release that follows moves nothing.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(2, 3));
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"alpha beta gamma", "second"}));
    QVERIFY(!view->canUndo());
}

void TestTextEdit::doubleClickSelectsTheWordThenRaisesTheEvent_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("word");

    // Twelve double-byte characters, 24 bytes; a full-width comma ends the first phrase and a
    // full-width full stop the second.
    const QByteArray poem = gbkBytes(QStringLiteral("明月几时有，把酒问青天。"));
    // Column 5 is the third character, inside the run before the comma.
    QTest::newRow("a run of Chinese characters ends at punctuation")
        << poem << 5 << gbkBytes(QStringLiteral("明月几时有"));
    // Column 15 is the eighth character, inside the run after the comma.
    QTest::newRow("second phrase") << poem << 15 << gbkBytes(QStringLiteral("把酒问青天"));
    QTest::newRow("a Latin word") << QByteArray("say hello_2 there") << 7 << QByteArray("hello_2");
    // Column 11 is the comma itself, which is selected as a word of its own.
    QTest::newRow("punctuation on its own") << poem << 11 << gbkBytes(QStringLiteral("，"));
    // Column 30 is past the 7-byte line, so the word before the end is selected.
    QTest::newRow("past the end picks the last word")
        << QByteArray("one two") << 30 << QByteArray("two");
}

void TestTextEdit::doubleClickSelectsTheWordThenRaisesTheEvent()
{
    QFETCH(QByteArray, line);
    QFETCH(int, column);
    QFETCH(QByteArray, word);

    TSynEditor *view = makeView();
    view->setTextLines({{line}, LineBreak::CR});
    QByteArray selectedWhenRaised;
    // Captures the selection at the moment the signal is emitted, proving the word is selected
    // before dblClick is raised.
    connect(view, &TSynEditor::dblClick, view, [&] { selectedWhenRaised = view->selText(); });
    // One pixel inside the cell of the given column.
    const QPoint point = QPoint(2 + (column - 1) * view->cellWidth() + 1, 10);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(selectedWhenRaised, word);
    QCOMPARE(view->selText(), word);
}

void TestTextEdit::doubleClickInTheMarginOnlyRaisesTheEvent()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"word and more"}, LineBreak::CR});
    QSignalSpy spy(view, &TSynEditor::dblClick);
    // x = 1 is left of the text start at 2: the signal is raised but nothing is selected. x = 4 is
    // inside column 1 and selects "word".
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 5));
    QCOMPARE(spy.count(), 1);
    QVERIFY(!view->selAvail());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(view->selText(), QByteArray("word"));
}

void TestTextEdit::selectionAndCaretAreDrawn()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"0123456789", "abcdefghij", "tail"}, LineBreak::CR});
    view->setFocus();
    view->activateWindow();
    // The view paints its caret only when its window is active.
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setSelection({1, 4}, {2, 3});
    const QColor highlight = view->palette().color(QPalette::Highlight);
    QImage image = view->grab().toImage();
    const int row = view->rowHeight();
    // Samples the middle of a 6-pixel cell for the given column, at height y.
    const auto px = [&](int column, int y) {
        return QColor(image.pixel(2 + (column - 1) * 6 + 3, y));
    };
    QCOMPARE(px(2, 1), QColor(Qt::white));
    QCOMPARE(px(4, 1), highlight);
    // The line break of a selected line shows as one selected cell.
    QCOMPARE(px(11, 1), highlight);
    // Column 12 is past the line-break cell, so it is no longer selected.
    QCOMPARE(px(12, 1), QColor(Qt::white));
    QCOMPARE(px(1, row + 1), highlight);
    QCOMPARE(px(3, row + 1), kActiveBackground);
    QCOMPARE(px(1, 2 * row + 1), QColor(Qt::white));
    // The caret: a bar at the start of column 3 in the caret row's text colour.
    const int textTop = row + (row - view->textHeight()) / 2;
    // x = 2 + 12 is the left edge of column 3, where the caret bar is drawn; three pixels to its
    // right the background shows.
    QCOMPARE(QColor(image.pixel(2 + 12, textTop + 2)), QColor(128, 111, 28));
    QCOMPARE(QColor(image.pixel(2 + 12 + 3, textTop + 2)), kActiveBackground);

    // Without the focus the selection stays and the caret goes.
    auto other = std::make_unique<QLineEdit>();
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    QVERIFY(!view->hasFocus());
    image = view->grab().toImage();
    QCOMPARE(px(4, 1), highlight);
    // Once the focus has gone, the caret's position shows plain background.
    QCOMPARE(QColor(image.pixel(2 + 12, textTop + 2)), kActiveBackground);
}

void TestTextEdit::scrollHintNamesTheTopLineWhileTheThumbIsDragged()
{
    TSynEditor *view = makeView();
    // Each line is two rows, so row numbers and line numbers differ.
    view->setTextLines({QList<QByteArray>(100, chinese(60)), LineBreak::CR});
    QScrollBar *bar = view->verticalScrollBar();
    // The style option copies the bar's state so the style can say where the thumb is drawn, and
    // the press below lands on it.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, bar);
    QVERIFY(!view->scrollHintVisible());

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb.center());
    QVERIFY(view->scrollHintVisible());
    QCOMPARE(view->scrollHintText(), QStringLiteral("Top Line: 1"));
    QTest::mouseMove(bar, thumb.center() + QPoint(0, 100));
    QVERIFY(view->topRow() > 1);
    const int topLine = (view->topRow() - 1) / 2 + 1;
    QCOMPARE(view->scrollHintText(), QStringLiteral("Top Line: %1").arg(topLine));

    const QRect box = view->scrollHintRect();
    const int clientRight = view->viewport()->width();
    // The box sits 10 pixels below the top, its right edge 4 pixels in from the viewport's right.
    QCOMPARE(box.top(), 10);
    QCOMPARE(box.right() + 1, clientRight - 4);
    QVERIFY(box.width() <= 200 && box.width() > 20);
    const QImage image = view->viewport()->grab().toImage();
    // When the variable is set, a grab of the view is saved to the path it names.
    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        view->grab().save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
    // Inside the box its background shows; just past its right edge something else is painted.
    QCOMPARE(QColor(image.pixel(box.left() + 3, box.top() + 3)), QColor(239, 239, 239));
    QVERIFY(QColor(image.pixel(box.right() + 3, box.top() + 3)) != QColor(239, 239, 239));

    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, thumb.center() + QPoint(0, 100));
    QVERIFY(!view->scrollHintVisible());
    const QImage after = view->viewport()->grab().toImage();
    // After release the hint is gone and the area is repainted without it.
    QVERIFY(QColor(after.pixel(box.left() + 3, box.top() + 3)) != QColor(239, 239, 239));
}

void TestTextEdit::editMenuOffersOnlyWhatCanAct_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("history"); // "", "edited" or "undone"
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("clipboard"); // "", "text", "own", "picture", "nul"
    QTest::addColumn<QStringList>("enabled");

    using L = QList<QByteArray>;
    // With only a caret and nothing to paste, select-all is the only enabled item.
    QTest::newRow("caret only, empty clipboard")
        << L{"some text"} << false << "" << false << "" << QStringList{"全选"};
    QTest::newRow("selection and text on the clipboard")
        << L{"some text"} << true << "" << false << "text"
        << QStringList{"剪切", "复制", "粘贴", "删除", "全选"};
    QTest::newRow("the view's own bytes on the clipboard")
        << L{"some text"} << false << "" << false << "own" << QStringList{"粘贴", "全选"};
    QTest::newRow("only a picture on the clipboard")
        << L{"some text"} << false << "" << false << "picture" << QStringList{"全选"};
    // Text that begins with NUL counts as empty, so paste stays disabled.
    QTest::newRow("clipboard text that ends at once")
        << L{"some text"} << false << "" << false << "nul" << QStringList{"全选"};
    QTest::newRow("after an edit")
        << L{"some text"} << false << "edited" << false << "" << QStringList{"撤销", "全选"};
    QTest::newRow("after an edit undone")
        << L{"some text"} << false << "undone" << false << "" << QStringList{"重做", "全选"};
    QTest::newRow("read-only: copying and selecting only")
        << L{"some text"} << true << "edited" << true << "text" << QStringList{"复制", "全选"};
    // With no lines select-all has nothing to select, while paste still acts.
    QTest::newRow("no lines, text on the clipboard")
        << L{} << false << "" << false << "text" << QStringList{"粘贴"};
    // A single empty line holds no text, so select-all is disabled too.
    QTest::newRow("one empty line") << L{""} << false << "" << false << "" << QStringList{};
    // Two empty lines hold a line break, which counts as text to select.
    QTest::newRow("empty lines are text")
        << L{"", ""} << false << "" << false << "" << QStringList{"全选"};
}

void TestTextEdit::editMenuOffersOnlyWhatCanAct()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, selected);
    QFETCH(QString, history);
    QFETCH(bool, readOnly);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, enabled);

    FakeClipboard fake;
    TSynEditor *view = makeView();
    view->setClipboardAccess(&fake);
    view->setTextLines({lines, LineBreak::CR});
    // "edited" types one character; "undone" then undoes it, leaving only redo.
    if (!history.isEmpty()) {
        QTest::keyClicks(view, "x");
        if (history == QLatin1String("undone"))
            view->undo();
    }
    // Columns 1..5 select "some".
    if (selected)
        view->setSelection({1, 1}, {1, 5});
    // Set after the edit, so a read-only view still has undo history to offer or refuse.
    view->setReadOnly(readOnly);
    if (clipboard == QLatin1String("text"))
        fake.content->setText(QStringLiteral("pasted"));
    else if (clipboard == QLatin1String("own"))
        fake.content->setData(textview::kGbkMimeType, "own");
    else if (clipboard == QLatin1String("picture"))
        fake.content->setImageData(QImage(4, 4, QImage::Format_RGB32));
    else if (clipboard == QLatin1String("nul"))
        fake.content->setText(QChar(0) + QStringLiteral("hidden"));

    // Built only after all state is set, so the menu sees the final state.
    const EditMenu menu(view);
    QCOMPARE(menu.enabledItems(), enabled);
    // The items and their separators, in the usual order, with the keys that do the same.
    QStringList texts;
    for (QAction *action : menu.menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts,
             (QStringList{"撤销\tCtrl+Z", "重做\tCtrl+Y", "-", "剪切\tCtrl+X", "复制\tCtrl+C",
                          "粘贴\tCtrl+V", "删除\tDel", "-", "全选\tCtrl+A"}));
}

void TestTextEdit::editMenuItemsEditAsTheirKeysOneStepEach()
{
    FakeClipboard fake;
    TSynEditor *view = makeView();
    view->setClipboardAccess(&fake);
    const QList<QByteArray> before{"alpha beta", "gamma"};
    view->setTextLines({before, LineBreak::CR});

    view->setSelection({1, 7}, {2, 3}); // "beta", a line break, "ga"
    EditMenu(view).trigger(QStringLiteral("剪切"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{"alpha mma"});
    // The cut's bytes reach the clipboard with the line break as CRLF.
    QCOMPARE(fake.content->data(textview::kGbkMimeType), QByteArray("beta\r\nga"));

    view->setSelection({1, 1}, {1, 6}); // "alpha"
    EditMenu(view).trigger(QStringLiteral("复制"));
    QCOMPARE(fake.content->text(), QStringLiteral("alpha"));
    // Copy does not clear the selection, so Delete removes the same "alpha".
    EditMenu(view).trigger(QStringLiteral("删除"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{" mma"});

    // Column 5 is the end of " mma", where the paste appends the copied "alpha".
    view->setCaretXY({1, 5});
    EditMenu(view).trigger(QStringLiteral("粘贴"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{" mmaalpha"});

    EditMenu(view).trigger(QStringLiteral("全选"));
    QCOMPARE(view->selText(), QByteArray(" mmaalpha"));

    // Each edit was one step: undo from the menu walks back through paste, delete and cut.
    EditMenu(view).trigger(QStringLiteral("撤销"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{" mma"});
    EditMenu(view).trigger(QStringLiteral("撤销"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{"alpha mma"});
    EditMenu(view).trigger(QStringLiteral("撤销"));
    QCOMPARE(linesOf(*view), before);
    QVERIFY(!view->canUndo());
    // Redo from the menu reapplies the first undone step, the cut.
    EditMenu(view).trigger(QStringLiteral("重做"));
    QCOMPARE(linesOf(*view), QList<QByteArray>{"alpha mma"});
}

void TestTextEdit::editMenuClipboardFailuresAreReportedBySignal()
{
    // No error leaves the menu's slots: nothing reaches the application object.
    QList<app::MessageBoxRequest> seen;
    app::setMessageHook([&](const app::MessageBoxRequest &r) { seen.append(r); });
    FakeClipboard fake;
    TSynEditor *view = makeView();
    QSignalSpy failures(view, &TSynEditor::commandFailed);
    view->setClipboardAccess(&fake);
    const QList<QByteArray> text{"some text"};
    view->setTextLines({text, LineBreak::CR});
    view->setSelection({1, 1}, {1, 5});
    fake.acceptsData = false;
    // Copy and cut both fail on the refused write; the paste then fails on the empty own-type
    // bytes.
    EditMenu(view).trigger(QStringLiteral("复制"));
    EditMenu(view).trigger(QStringLiteral("剪切"));
    fake.content->setData(textview::kGbkMimeType, QByteArray());
    EditMenu(view).trigger(QStringLiteral("粘贴"));
    app::setMessageHook({});

    QVERIFY(seen.isEmpty());
    QCOMPARE(failures.size(), 3);
    QCOMPARE(failures[0][0].toString(), QStringLiteral("Clipboard copy operation failed"));
    QCOMPARE(failures[1][0].toString(), QStringLiteral("Clipboard copy operation failed"));
    QCOMPARE(failures[2][0].toString(), QStringLiteral("Clipboard paste operation failed."));
    QCOMPARE(linesOf(*view), text);
    QVERIFY(!view->canUndo());
}

void TestTextEdit::rightClickMenuKeyAndShiftF10AskForTheMenu_data()
{
    // How the menu is asked for: a right click, a key combination, or a keyboard context-menu
    // event.
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("atCaret"); // else under the mouse
    QTest::addColumn<bool>("asked");
    QTest::newRow("right click") << "mouse" << false << true;
    QTest::newRow("Menu key") << "Menu" << true << true;
    QTest::newRow("Shift+F10") << "Shift+F10" << true << true;
    QTest::newRow("the desktop's keyboard request") << "keyboard" << true << true;
    // Neither F10 alone nor Ctrl+Menu is a menu request.
    QTest::newRow("F10 alone") << "F10" << false << false;
    QTest::newRow("Ctrl+Menu") << "Ctrl+Menu" << false << false;
}

void TestTextEdit::rightClickMenuKeyAndShiftF10AskForTheMenu()
{
    QFETCH(QString, request);
    QFETCH(bool, atCaret);
    QFETCH(bool, asked);

    TSynEditor *view = makeView();
    view->setTextLines({{"first line", "second line"}, LineBreak::CR});
    // Under lsDouble the expected keyboard position uses the bottom of the text cell within the
    // row, not the row's bottom.
    view->setLineSpacingRule(lsDouble);
    view->setCaretXY({2, 4});
    QSignalSpy requests(view, &TSynEditor::contextMenuRequested);
    const QPoint mouse(200, 150);
    // The mouse event goes to the viewport and the keyboard event to the view; any other request
    // is parsed as keys and pressed.
    if (request == QLatin1String("mouse")) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, mouse,
                                view->viewport()->mapToGlobal(mouse));
        QCoreApplication::sendEvent(view->viewport(), &event);
    } else if (request == QLatin1String("keyboard")) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, mouse, view->mapToGlobal(mouse));
        QCoreApplication::sendEvent(view, &event);
    } else {
        const QKeySequence key = QKeySequence::fromString(request);
        // The first combination of the parsed sequence, e.g. Shift with F10.
        QTest::keyClick(view, key[0].key(), key[0].keyboardModifiers());
    }

    QCOMPARE(requests.size(), asked ? 1 : 0);
    if (!asked)
        return;
    // From the keyboard the menu opens just below the caret: the bottom of its text cell.
    const QPoint cell = view->pointFromPos({2, 4});
    // Row top, plus the centring gap above the text, plus the text height.
    const QPoint belowCaret(cell.x(), cell.y() + (view->rowHeight() - view->textHeight()) / 2 +
                                          view->textHeight());
    // A mouse request reports the mouse position; both are compared in global coordinates.
    const QPoint expected = view->viewport()->mapToGlobal(atCaret ? belowCaret : mouse);
    QCOMPARE(requests[0][0].toPoint(), expected);
    // Asking for the menu does not move the caret.
    QCOMPARE(view->caretXY(), (BufferCoord{2, 4}));
}

void TestTextEdit::selectingPutsTheTextOnTheDesktopSelection_data()
{
    QTest::addColumn<std::function<void(TSynEditor *)>>("select");
    QTest::addColumn<QByteArray>("selected");

    using Select = std::function<void(TSynEditor *)>;
    // A point one pixel inside the cell and half a row down.
    const auto at = [](TSynEditor *v, int line, int column) {
        return v->pointFromPos({line, column}) + QPoint(1, v->rowHeight() / 2);
    };
    // From 1,3 to 2,3: "e two", the line break as CRLF, and the first double-byte character.
    QTest::newRow("dragging with the mouse") << Select([at](TSynEditor *v) {
        QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, at(v, 1, 3));
        QTest::mouseMove(v->viewport(), at(v, 2, 3));
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, at(v, 2, 3));
    }) << QByteArray("e two\r\n" + chinese(1));
    // The caret at 1,5 is the anchor; the shift-click at 1,8 selects "two".
    QTest::newRow("shift+click") << Select([at](TSynEditor *v) {
        v->setCaretXY({1, 5});
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(v, 1, 8));
    }) << QByteArray("two");
    // Two Shift+Rights select "on"; Ctrl+Shift+Right then extends to the next word's start, taking
    // "e ".
    QTest::newRow("shift and the arrow keys") << Select([](TSynEditor *v) {
        v->setCaretXY({1, 1});
        typeKeys(v, {Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right,
                     Qt::SHIFT | Qt::CTRL | Qt::Key_Right});
    }) << QByteArray("one ");
    QTest::newRow("ctrl+a") << Select([](TSynEditor *v) {
        QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
    }) << QByteArray("one two\r\n" + chinese(3));
    // Column 3 is inside the run of double-byte characters, so the whole run is selected.
    QTest::newRow("double-click on a word") << Select([at](TSynEditor *v) {
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at(v, 2, 3));
    }) << chinese(3);
    QTest::newRow("select all in the menu")
        << Select([](TSynEditor *v) { EditMenu(v).trigger(QStringLiteral("全选")); })
        << QByteArray("one two\r\n" + chinese(3));
}

void TestTextEdit::selectingPutsTheTextOnTheDesktopSelection()
{
    QFETCH(std::function<void(TSynEditor *)>, select);
    QFETCH(QByteArray, selected);

    FakeClipboard fake;
    // The fake supports a selection, and its clipboard is pre-filled to show that selecting leaves
    // it alone.
    fake.hasSelection = true;
    fake.content->setText(QStringLiteral("clipboard"));
    TSynEditor *view = makeView();
    view->setClipboardAccess(&fake);
    view->setTextLines({{"one two", chinese(3)}, LineBreak::CR});
    select(view);
    QCOMPARE(view->selText(), selected);
    // The same data as a copy: the exact bytes and the text; the clipboard keeps its own.
    QCOMPARE(fake.selection->data(textview::kGbkMimeType), selected);
    QCOMPARE(fake.selection->text(), gbk::toUnicode(selected));
    QCOMPARE(fake.content->text(), QStringLiteral("clipboard"));

    // A desktop without a selection is left alone.
    FakeClipboard plain;
    view->setClipboardAccess(&plain);
    // Collapsing the selection lets select produce a new one under the fake without selection
    // support.
    view->setCaretXY({1, 1});
    select(view);
    QCOMPARE(plain.selectionWrites, 0);
}

void TestTextEdit::movingTheCaretOrEditingLeavesTheDesktopSelection()
{
    FakeClipboard fake;
    fake.hasSelection = true;
    TSynEditor *view = makeView();
    view->setClipboardAccess(&fake);
    view->setTextLines({{"one two", "three"}, LineBreak::CR});
    // A click, arrow moves, Ctrl+End and typing select nothing; the program's setSelection and the
    // Backspace that deletes it follow.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->pointFromPos({1, 3}) + QPoint(1, 3));
    typeKeys(view, {Qt::Key_Right, Qt::Key_Down, Qt::CTRL | Qt::Key_End});
    QTest::keyClicks(view, "typed");
    // Selecting from the program, as undo or a load do, is not the user's selection either.
    view->setSelection({1, 1}, {1, 4});
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(fake.selectionWrites, 0);
}

void TestTextEdit::middleClickPastesTheDesktopSelectionAsOneStep()
{
    FakeClipboard fake;
    fake.hasSelection = true;
    fake.content->setText(QStringLiteral("clipboard"));
    TSynEditor *view = makeView();
    view->setClipboardAccess(&fake);
    const QList<QByteArray> before{"alpha beta", "gamma"};
    view->setTextLines({before, LineBreak::CR});
    const auto at = [view](int line, int column) {
        return view->pointFromPos({line, column}) + QPoint(1, view->rowHeight() / 2);
    };

    // Text selected in another program, two lines, goes in where the button is released.
    fake.selection->setText(QStringLiteral("X\nY"));
    // A selection already exists in the view, yet the middle click pastes at the click point and
    // leaves "al" in place.
    view->setSelection({1, 1}, {1, 3});
    // "X\nY" splits at LF, and the caret ends after "Y" at 3,2.
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier, at(2, 3));
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"alpha beta", "gaX", "Ymma"}));
    QCOMPARE(view->caretXY(), (BufferCoord{3, 2}));
    QCOMPARE(fake.content->text(), QStringLiteral("clipboard"));

    // Text selected in the view itself is copied by a middle click elsewhere in it.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 8));
    QCOMPARE(view->selText(), QByteArray("beta"));
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier, at(1, 1));
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"betaalpha beta", "gaX", "Ymma"}));

    // Each paste is one step.
    view->undo();
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"alpha beta", "gaX", "Ymma"}));
    view->undo();
    QCOMPARE(linesOf(*view), before);
    QVERIFY(!view->canUndo());
}

void TestTextEdit::middleClickChangesNothingWithoutASelectionToPaste_data()
{
    // Which condition to set up, and the failure message expected from it, empty when none.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reported");
    QTest::newRow("read-only view") << "read-only"
                                    << "";
    QTest::newRow("nothing selected anywhere") << "empty"
                                               << "";
    QTest::newRow("a desktop without a selection") << "unsupported"
                                                   << "";
    QTest::newRow("the view's own bytes lost on the way") << "broken"
                                                          << "Clipboard paste operation failed.";
}

void TestTextEdit::middleClickChangesNothingWithoutASelectionToPaste()
{
    QFETCH(QString, fault);
    QFETCH(QString, reported);

    FakeClipboard fake;
    // Only "unsupported" turns off selection support.
    fake.hasSelection = fault != QLatin1String("unsupported");
    fake.selection->setText(QStringLiteral("pasted"));
    // "empty" swaps in a selection with no data; "broken" adds an empty own-type entry beside the
    // text, which the view reports as a failed paste.
    if (fault == QLatin1String("empty"))
        fake.selection = std::make_unique<QMimeData>();
    else if (fault == QLatin1String("broken"))
        fake.selection->setData(textview::kGbkMimeType, QByteArray());
    TSynEditor *view = makeView();
    view->setClipboardAccess(&fake);
    QSignalSpy failures(view, &TSynEditor::commandFailed);
    view->setTextLines({{"some text"}, LineBreak::CR});
    // Only the "read-only" row makes the view read-only.
    view->setReadOnly(fault == QLatin1String("read-only"));
    view->setCaretXY({1, 3});
    // The click at 1,7 is away from the caret at 1,3.
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier,
                      view->pointFromPos({1, 7}) + QPoint(1, 3));
    QCOMPARE(linesOf(*view), QList<QByteArray>{"some text"});
    QVERIFY(!view->canUndo());
    QCOMPARE(failures.size(), reported.isEmpty() ? 0 : 1);
    // With nothing reported, the caret also stays at 1,3: the middle click does not move it.
    if (!reported.isEmpty())
        QCOMPARE(failures[0][0].toString(), reported);
    else
        QCOMPARE(view->caretXY(), (BufferCoord{1, 3}));
}

int main(int argc, char **argv)
{
    // The application object turns errors escaping an event handler into message boxes.
    app::Application application(argc, argv);
    // The test object whose private slots qExec runs as test functions, with cleanup between them.
    TestTextEdit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_textedit.moc"
