#include "Unit1.h"

#include "anthology/poettable.h"
#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "findui/findcontroller.h"
#include "findui/poemlist.h"
#include "findui/windowlook.h"
#include "gbk/codec.h"
#include "settings/profilefile.h"
#include "skin/skinmenu.h"

#include "anthologyfixture.h"
#include "textlines.h"
#include "windowscratch.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace {

QByteArray gbkOf(const char16_t *text)
{
    return gbk::fromUnicode(text);
}

// An entry of two poems after the poet's line and a blank line; "明月" is in lines 3 and 9.
QByteArray moonEntry()
{
    return gbkOf(u"李白\r\n"
                 u"\r\n"
                 u"静夜思\r\n"
                 u"床前明月光\r\n"
                 u"疑是地上霜\r\n"
                 u"举头望山月\r\n"
                 u"低头思故乡\r\n"
                 u"\r\n"
                 u"关山月\r\n"
                 u"明月出天山\r\n"
                 u"苍茫云海间\r\n");
}

// An entry of `count` poems of `length` lines each, titled "题一", "题二"... by number.
QByteArray longEntry(int count, int length)
{
    QByteArray text = gbkOf(u"杜甫\r\n");
    for (int poem = 0; poem < count; ++poem) {
        text += "\r\n" + gbkOf(u"题") + QByteArray::number(poem + 1) + "\r\n";
        for (int line = 0; line < length; ++line)
            text += gbkOf(u"国破山河在城春草木深") + "\r\n";
    }
    return text;
}

void putEntry(int index, const QByteArray &text)
{
    putFile(QStringLiteral("Data/Odelane/%1.txt").arg(index + 1, 2, 10, QLatin1Char('0')), text);
}

// Types text as key presses carrying it, as an input method would commit it, one character each.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

template <typename T> T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

QString statusOf(findui::FindWindow *window)
{
    return child<QLabel>(window, "findStatus")->text();
}

// Pixels within `tolerance` of `color` in each channel, inside `area` of `image`.
int pixelsNear(const QImage &image, const QRect &area, QColor color, int tolerance = 10)
{
    int count = 0;
    const QRect box = area & image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance &&
                std::abs(pixel.green() - color.green()) <= tolerance &&
                std::abs(pixel.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

QAction *menuItem(QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

} // namespace

class TestFindUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosingAnAnthologyHitShowsItsEntryAndSelectsTheHit();
    void keysInTheBoxChooseAHitOfTheQueryTyped_data();
    void keysInTheBoxChooseAHitOfTheQueryTyped();
    void anthologyWithoutHitsSaysSoCalmly();
    void hitOfAnEntryThatCannotBeReadIsReportedAndNotSelected();
    void entriesTheListDoesNotNameAreNotSearched();
    void stepsSelectMatchesAndWrapWithANotice_data();
    void stepsSelectMatchesAndWrapWithANotice();
    void noMatchSaysSoInTheWindow();
    void poemListListsTitlesAndPutsTheChosenLineAtTheTop();
    void poemListFollowsEditsAndFilters();
    void poemListOfALongTextComesInOneStep();
    void findMarksLieUnderMatchesOnly();
    void editMenuOffersFindingAndThePoemList();
    void queryAndTickBoxAreRememberedInTheirOwnSection();
    void queryOfACloseThatFailedIsWrittenByTheNext();
    void pastedQueryOfSeveralLinesStaysOnItsOwnLine();
    void windowMovesOffTheMatchItCovers_data();
    void windowMovesOffTheMatchItCovers();

private:
    std::unique_ptr<WindowScratch> m_folder;
    QList<app::MessageBoxRequest> m_messages;
};

void TestFindUi::initTestCase()
{
    app::registerFontSubstitutions();
    app::setMessageHook([this](const app::MessageBoxRequest &r) { m_messages.append(r); });
}

void TestFindUi::init()
{
    m_messages.clear();
    m_folder = std::make_unique<WindowScratch>();
    QVERIFY(m_folder->isValid());
    // Each case has an anthology of its own.
    findui::anthologyIndex() = find::AnthologyIndex();
}

void TestFindUi::cleanup()
{
    m_folder.reset();
}

void TestFindUi::choosingAnAnthologyHitShowsItsEntryAndSelectsTheHit()
{
    makeAnthology(4);
    putEntry(2, moonEntry());
    putEntry(3, gbkOf(u"王维\r\n\r\n山居秋暝\r\n明月松间照\r\n"));
    TForm1 form;
    showActive(&form);
    form.memo3->setFocus();

    QTest::keyClick(form.memo3, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    findui::FindWindow *window = form.findController()->findWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(child<QCheckBox>(window, "anthologyBox")->isChecked());
    typeText(child<QLineEdit>(window, "findBox"), QStringLiteral("明月"));
    // Results come once typing pauses.
    QTRY_COMPARE(window->listedHits(), 3);
    QCOMPARE(statusOf(window), QStringLiteral("共 3 处"));
    auto *list = child<QListView>(window, "findResults");
    // The poet is the one the poet table names for the entry.
    QCOMPARE(list->model()->index(2, 0).data().toString(),
             gbk::toUnicode(anthology::kPoetNames[3]) + QStringLiteral(" · 山居秋暝 · 明月松间照"));
    QCOMPARE(list->model()->index(1, 0).data().toString(),
             gbk::toUnicode(anthology::kPoetNames[2]) + QStringLiteral(" · 关山月 · 明月出天山"));

    // A click on the second hit: entry 2 chosen as in the list, the hit selected in its line.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(form.listbox1->itemIndex(), 2);
    QCOMPARE(linesOf(*form.memo3).value(9), gbkOf(u"明月出天山"));
    QCOMPARE(form.memo3->selText(), gbkOf(u"明月"));
    QCOMPARE(form.memo3->blockBegin(), (BufferCoord{10, 1}));
    const int row = form.memo3->rowOfPos({10, 1});
    QVERIFY(row >= form.memo3->topRow() && row < form.memo3->topRow() + form.memo3->rowsInWindow());

    // Enter on the list chooses the current row: the next entry's hit.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(form.listbox1->itemIndex(), 3);
    QCOMPARE(form.memo3->blockBegin(), (BufferCoord{4, 1}));
    QCOMPARE(form.memo3->selText(), gbkOf(u"明月"));

    // F3 goes on through the list and wraps to its first hit with the notice.
    QTest::keyClick(window, Qt::Key_F3);
    QCOMPARE(form.listbox1->itemIndex(), 2);
    QCOMPARE(form.memo3->blockBegin(), (BufferCoord{4, 5}));
    QCOMPARE(statusOf(window), QStringLiteral("已从头开始"));

    // Closed, then F3 from the text: the window comes up again and goes on from the hit last
    // chosen, not from the top of the list.
    window->close();
    form.findController()->findAgain(false);
    QVERIFY(window->isVisible());
    QCOMPARE(form.listbox1->itemIndex(), 2);
    QCOMPARE(form.memo3->blockBegin(), (BufferCoord{10, 1}));
    QVERIFY(m_messages.isEmpty());
}

void TestFindUi::keysInTheBoxChooseAHitOfTheQueryTyped_data()
{
    // The three hits of "明月": entry 2 line 4, entry 2 line 10, entry 3 line 4.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::newRow("Enter: the first") << QList<int>{} << 0;
    QTest::newRow("Down: the first") << QList<int>{Qt::Key_Down} << 0;
    QTest::newRow("Down, Down: the second") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
    QTest::newRow("Down past the end stays on the last")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Down, Down, Up: the first")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 0;
    QTest::newRow("Up stays on the first") << QList<int>{Qt::Key_Down, Qt::Key_Up} << 0;
    QTest::newRow("Up from none: the last") << QList<int>{Qt::Key_Up} << 2;
    QTest::newRow("PgDn: the first, then a page on: the last")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} << 2;
}

void TestFindUi::keysInTheBoxChooseAHitOfTheQueryTyped()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    struct Place {
        int entry;
        BufferCoord begin;
    };
    const Place places[] = {{2, {4, 5}}, {2, {10, 1}}, {3, {4, 1}}};
    makeAnthology(4);
    putEntry(2, moonEntry());
    putEntry(3, gbkOf(u"王维\r\n\r\n山居秋暝\r\n明月松间照\r\n"));
    TForm1 form;
    showActive(&form);
    form.memo3->setFocus();
    QTest::keyClick(form.memo3, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    findui::FindWindow *window = form.findController()->findWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *box = child<QLineEdit>(window, "findBox");
    auto *list = child<QListView>(window, "findResults");
    QCOMPARE(window->focusWidget(), box);

    // An earlier query's hits are listed: "山" is first found in another line.
    typeText(box, QStringLiteral("山"));
    QTRY_VERIFY(window->listedHits() > 3);
    list->setCurrentIndex(list->model()->index(3, 0));
    // The keys come before the typing pause ends: they act on the hits of the query typed.
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, QStringLiteral("明月"));
    for (int key : keys)
        QTest::keyClick(box, Qt::Key(key));
    if (!keys.isEmpty()) {
        // Moving shows the row selected without choosing it; the focus stays in the box.
        QCOMPARE(window->listedHits(), 3);
        QCOMPARE(list->currentIndex().row(), row);
        QCOMPARE(list->selectionModel()->selectedRows(), QModelIndexList{list->currentIndex()});
        QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"current text"});
    }
    QCOMPARE(window->focusWidget(), box);

    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(window->listedHits(), 3);
    QCOMPARE(statusOf(window), QStringLiteral("共 3 处"));
    QCOMPARE(form.listbox1->itemIndex(), places[row].entry);
    QCOMPARE(form.memo3->blockBegin(), places[row].begin);
    QCOMPARE(form.memo3->selText(), gbkOf(u"明月"));
    QCOMPARE(window->focusWidget(), box);

    // The chosen row is painted selected, the others are not: most of its background is the
    // highlight colour (the rest is its text and the hit's mark), and none of theirs.
    QCOMPARE(list->selectionModel()->selectedRows(), QModelIndexList{list->model()->index(row, 0)});
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage shown = list->viewport()->grab().toImage();
    for (int i = 0; i < 3; ++i) {
        const QRect rect = list->visualRect(list->model()->index(i, 0));
        const int lit = pixelsNear(shown, rect, highlight);
        if (i == row)
            QVERIFY2(
                lit > rect.width() * rect.height() / 2,
                qPrintable(QStringLiteral("%1 of %2").arg(lit).arg(rect.width() * rect.height())));
        else
            QCOMPARE(lit, 0);
    }

    // Enter again shows the same hit, and F3 goes on from it.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(form.memo3->blockBegin(), places[row].begin);
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(form.memo3->blockBegin(), places[(row + 1) % 3].begin);
    QVERIFY(m_messages.isEmpty());
}

void TestFindUi::anthologyWithoutHitsSaysSoCalmly()
{
    makeAnthology(2);
    TForm1 form;
    showActive(&form);
    form.findController()->openAnthologyFind();
    findui::FindWindow *window = form.findController()->findWindow();
    window->setQuery(QStringLiteral("不在其中"));
    window->searchAnthologyNow();
    QCOMPARE(window->listedHits(), 0);
    QCOMPARE(statusOf(window), QStringLiteral("未找到"));
    QVERIFY(m_messages.isEmpty());
}

void TestFindUi::hitOfAnEntryThatCannotBeReadIsReportedAndNotSelected()
{
    makeAnthology(3, "notes");
    putEntry(2, moonEntry());
    TForm1 form;
    showActive(&form);
    form.findController()->openAnthologyFind();
    findui::FindWindow *window = form.findController()->findWindow();
    window->setQuery(QStringLiteral("明月"));
    window->searchAnthologyNow();
    QCOMPARE(window->listedHits(), 2);
    // The file goes after the anthology was read.
    QVERIFY(QFile::remove(QStringLiteral("Data/Odelane/03.txt")));
    window->chooseHit(1);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.at(0).text.startsWith(QStringLiteral("Cannot open file")),
             qPrintable(m_messages.at(0).text));
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"notes"});
    QVERIFY(!form.memo3->selAvail());
}

void TestFindUi::entriesTheListDoesNotNameAreNotSearched()
{
    // A list file shorter than the anthology: entry 2 is on disk but not in the list, and holds
    // the same poems as the listed entry 1.
    makeAnthology(2, "notes");
    putEntry(1, moonEntry());
    putEntry(2, moonEntry());
    TForm1 form;
    showActive(&form);
    form.listbox1->setItemIndex(0);
    form.findController()->openAnthologyFind();
    findui::FindWindow *window = form.findController()->findWindow();
    window->setQuery(QStringLiteral("明月"));
    window->searchAnthologyNow();
    QCOMPARE(window->listedHits(), 2);
    QCOMPARE(window->statusText(), QStringLiteral("共 2 处"));
    window->chooseHit(1);
    QCOMPARE(form.listbox1->itemIndex(), 1);
    QCOMPARE(form.memo3->blockBegin(), (BufferCoord{10, 1}));
    QVERIFY(m_messages.isEmpty());
}

void TestFindUi::stepsSelectMatchesAndWrapWithANotice_data()
{
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QList<BufferCoord>>("selections");
    QTest::addColumn<QStringList>("notices");
    const QString wrappedAtEnd = QStringLiteral("已从头开始");
    const QString wrappedAtStart = QStringLiteral("已从末尾开始");
    QTest::newRow("F3 goes down and starts again at the top")
        << false << QList<BufferCoord>{{1, 1}, {1, 6}, {3, 3}, {1, 1}}
        << QStringList{{}, {}, {}, wrappedAtEnd};
    QTest::newRow("Shift+F3 goes up and starts again at the end")
        << true << QList<BufferCoord>{{3, 3}, {1, 6}, {1, 1}, {3, 3}}
        << QStringList{wrappedAtStart, {}, {}, wrappedAtStart};
}

void TestFindUi::stepsSelectMatchesAndWrapWithANotice()
{
    QFETCH(bool, backward);
    QFETCH(QList<BufferCoord>, selections);
    QFETCH(QStringList, notices);
    makeAnthology(1, "moon moon\r\nsun\r\n  Moon");
    TForm1 form;
    showActive(&form);
    form.memo3->setFocus();
    QTest::keyClick(form.memo3, Qt::Key_F, Qt::ControlModifier);
    findui::FindWindow *window = form.findController()->findWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(!child<QCheckBox>(window, "anthologyBox")->isChecked());
    typeText(child<QLineEdit>(window, "findBox"), QStringLiteral("moon"));

    for (int i = 0; i < selections.size(); ++i) {
        QTest::keyClick(window, Qt::Key_F3, backward ? Qt::ShiftModifier : Qt::NoModifier);
        const BufferCoord begin = selections.at(i);
        QCOMPARE(form.memo3->blockBegin(), begin);
        QCOMPARE(form.memo3->blockEnd(), (BufferCoord{begin.line, begin.column + 4}));
        QCOMPARE(statusOf(window), notices.at(i));
    }
    // F3 with the focus back in the text goes on from there.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.memo3->setFocus();
    form.memo3->setCaretXY({2, 1});
    QTest::keyClick(form.memo3, Qt::Key_F3, backward ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(form.memo3->blockBegin(), backward ? (BufferCoord{1, 6}) : (BufferCoord{3, 3}));
    QCOMPARE(linesOf(*form.memo3), (QList<QByteArray>{"moon moon", "sun", "  Moon"}));
    QVERIFY(m_messages.isEmpty());
}

void TestFindUi::noMatchSaysSoInTheWindow()
{
    makeAnthology(1, "moon moon");
    TForm1 form;
    showActive(&form);
    form.memo3->setCaretXY({1, 3});
    form.findController()->openFind();
    findui::FindWindow *window = form.findController()->findWindow();
    typeText(child<QLineEdit>(window, "findBox"), QStringLiteral("sun"));
    QTest::keyClick(child<QLineEdit>(window, "findBox"), Qt::Key_Return);
    QCOMPARE(statusOf(window), QStringLiteral("未找到"));
    QCOMPARE(form.memo3->caretXY(), (BufferCoord{1, 3}));
    QVERIFY(!form.memo3->selAvail());
    QVERIFY(m_messages.isEmpty());
    // Typing again takes the notice away.
    QTest::keyClick(child<QLineEdit>(window, "findBox"), Qt::Key_Backspace);
    QCOMPARE(statusOf(window), QString());
}

void TestFindUi::poemListListsTitlesAndPutsTheChosenLineAtTheTop()
{
    makeAnthology(1, longEntry(6, 12));
    TForm1 form;
    showActive(&form);
    form.memo3->setFocus();
    QTest::keyClick(form.memo3, Qt::Key_L, Qt::ControlModifier);
    findui::PoemListWindow *list = form.findController()->poemList();
    QVERIFY(list && list->isVisible());
    // Each poem takes its title line and 12 lines after a blank one.
    QCOMPARE(list->shownRows(),
             (QStringList{QStringLiteral(" 3  题1"), QStringLiteral("17  题2"),
                          QStringLiteral("31  题3"), QStringLiteral("45  题4"),
                          QStringLiteral("59  题5"), QStringLiteral("73  题6")}));

    auto *titles = child<QListWidget>(list, "poemTitles");
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      titles->visualItemRect(titles->item(2)).center());
    QCOMPARE(form.memo3->caretXY(), (BufferCoord{31, 1}));
    QCOMPARE(form.memo3->topRow(), form.memo3->rowOfPos({31, 1}));
    QCOMPARE(form.memo3->pointFromPos({31, 1}).y(), 0);

    // Typed into the box, the filter keeps the matching titles; Enter goes to the first.
    QVERIFY(QTest::qWaitForWindowActive(list));
    typeText(child<QLineEdit>(list, "poemFilter"), QStringLiteral("题5"));
    QCOMPARE(list->shownRows(), QStringList{QStringLiteral("59  题5")});
    QTest::keyClick(child<QLineEdit>(list, "poemFilter"), Qt::Key_Return);
    QCOMPARE(form.memo3->caretXY(), (BufferCoord{59, 1}));
    QCOMPARE(form.memo3->topRow(), form.memo3->rowOfPos({59, 1}));

    // The finding keys work from the list as from the text: F3 with a query finds on from the
    // caret, Ctrl+F brings up the find window.
    auto *filter = child<QLineEdit>(list, "poemFilter");
    const auto focusFilter = [&] {
        // The offscreen platform does not move the activation to a tool window by itself.
        QApplication::setActiveWindow(list);
        filter->setFocus();
        return QApplication::focusWidget() == filter;
    };
    QVERIFY(focusFilter());
    QTest::keyClick(filter, Qt::Key_F, Qt::ControlModifier);
    findui::FindWindow *find = form.findController()->findWindow();
    QVERIFY(find && find->isVisible());
    find->setQuery(QStringLiteral("题6"));
    QVERIFY(focusFilter());
    QTest::keyClick(filter, Qt::Key_F3);
    QCOMPARE(form.memo3->blockBegin(), (BufferCoord{73, 1}));
    QCOMPARE(form.memo3->selText(), gbkOf(u"题6"));
}

void TestFindUi::poemListFollowsEditsAndFilters()
{
    makeAnthology(1, moonEntry());
    TForm1 form;
    showActive(&form);
    form.findController()->openPoemList();
    findui::PoemListWindow *list = form.findController()->poemList();
    QCOMPARE(list->shownRows(),
             (QStringList{QStringLiteral("3  静夜思"), QStringLiteral("9  关山月")}));
    // A poem typed at the end of the text is listed once the typing pauses.
    form.memo3->setCaretXY({11, 100});
    form.memo3->editModel().insert({"", "", gbkOf(u"月下独酌"), gbkOf(u"花间一壶酒")});
    QTRY_COMPARE(list->shownRows().size(), 3);
    QCOMPARE(list->shownRows().last(), QStringLiteral("13  月下独酌"));
    // The filter matches as finding does: blanks and case do not count.
    list->setFilter(QStringLiteral("关 山"));
    QCOMPARE(list->shownRows(), QStringList{QStringLiteral(" 9  关山月")});
    QCOMPARE(list->statusText(), QStringLiteral("共 1 首"));
    list->setFilter(QStringLiteral("不见"));
    QCOMPARE(list->shownRows(), QStringList());
    QCOMPARE(list->statusText(), QStringLiteral("没有相符的诗题"));
    // A text without titles says so instead of showing an empty list.
    list->setFilter(QString());
    form.memo3->setTextLines({{"one line", "another"}, LineBreak::CRLF});
    QTRY_COMPARE(list->statusText(), QStringLiteral("这段文字中没有诗题"));
}

void TestFindUi::poemListOfALongTextComesInOneStep()
{
    // Thousands of poems, as in the whole anthology read as one text: each title put into the
    // list by itself has the list take note of it by itself, and the list is read again at
    // every pause in typing.
    makeAnthology(1, longEntry(3000, 1));
    TForm1 form;
    showActive(&form);
    form.findController()->openPoemList();
    findui::PoemListWindow *list = form.findController()->poemList();
    auto *titles = child<QListWidget>(list, "poemTitles");
    QCOMPARE(titles->count(), 3000);
    int insertions = 0;
    connect(titles->model(), &QAbstractItemModel::rowsInserted, list, [&] { ++insertions; });
    list->refresh();
    QCOMPARE(insertions, 1);
    QCOMPARE(list->statusText(), QStringLiteral("共 3000 首"));
    QCOMPARE(list->shownRows().last(), QStringLiteral("9000  题3000"));
    list->chooseRow(2999);
    QCOMPARE(form.memo3->caretXY(), (BufferCoord{9000, 1}));
}

void TestFindUi::findMarksLieUnderMatchesOnly()
{
    makeAnthology(1, "xx moon xx moon\r\nnothing here\r\nmoon");
    TForm1 form;
    form.memo3->setColor(0xFFFFFF);
    form.memo3->setActiveLine({false, 0, 0});
    showActive(&form);
    const QColor mark(TSynEditor::kFindMarkColor);
    TSynEditor *view = form.memo3;
    const QImage before = view->viewport()->grab().toImage();
    QCOMPARE(pixelsNear(before, before.rect(), mark), 0);

    form.findController()->openFind();
    findui::FindWindow *window = form.findController()->findWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->setQuery(QStringLiteral("moon"));
    QVERIFY(view->hasFindMarks());
    const QImage marked = view->viewport()->grab().toImage();

    const int rowHeight = view->rowHeight();
    const auto cells = [&](BufferCoord begin, int length) {
        const QPoint at = view->pointFromPos(begin);
        return QRect(at.x(), at.y(), length * view->cellWidth(), rowHeight);
    };
    const QList<QRect> matches{cells({1, 4}, 4), cells({1, 12}, 4), cells({3, 1}, 4)};
    int inside = 0;
    for (const QRect &match : matches) {
        const int found = pixelsNear(marked, match, mark);
        // The glyphs and the ruled line cover part of each cell; most of it is the mark.
        QVERIFY2(
            found > match.width() * match.height() / 2,
            qPrintable(QStringLiteral("%1 of %2").arg(found).arg(match.width() * match.height())));
        inside += found;
    }
    QCOMPARE(pixelsNear(marked, marked.rect(), mark), inside);

    // The current match is the selection, drawn over its mark; closing takes the marks away.
    QTest::keyClick(window, Qt::Key_F3);
    QCOMPARE(view->blockBegin(), (BufferCoord{1, 4}));
    const QImage selected = view->viewport()->grab().toImage();
    QVERIFY(pixelsNear(selected, matches.at(0), mark) < matches.at(0).width());
    QVERIFY(pixelsNear(selected, matches.at(1), mark) > 0);
    QTest::keyClick(child<QLineEdit>(window, "findBox"), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(!view->hasFindMarks());
    const QImage closed = view->viewport()->grab().toImage();
    QCOMPARE(pixelsNear(closed, closed.rect(), mark), 0);
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"xx moon xx moon", "nothing here", "moon"}));
}

void TestFindUi::editMenuOffersFindingAndThePoemList()
{
    makeAnthology(1, moonEntry());
    TForm1 form;
    showActive(&form);
    const QPoint at = form.memo3->viewport()->mapTo(&form, QPoint(100, 5));
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    auto *menu = qobject_cast<skin::SkinPopupMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    QVERIFY2(items.mid(items.size() - 3) ==
                 (QStringList{QStringLiteral("查找...\tCtrl+F"),
                              QStringLiteral("在全集中查找...\tCtrl+Shift+F"),
                              QStringLiteral("目录...\tCtrl+L")}),
             qPrintable(items.join(QLatin1Char('|'))));
    QAction *poems = menuItem(menu, QStringLiteral("目录..."));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(poems).center());
    QTRY_VERIFY(form.findController()->poemList() &&
                form.findController()->poemList()->isVisible());
    QCOMPARE(form.findController()->poemList()->shownRows().size(), 2);
}

void TestFindUi::queryAndTickBoxAreRememberedInTheirOwnSection()
{
    makeAnthology(1);
    const QByteArray stored = "[Font]\r\nsize1=11\r\n[Temp]\r\nitem1=0\r\n";
    putFile(QStringLiteral("Vaviz.ini"), stored);
    {
        TForm1 form;
        showActive(&form);
        form.findController()->openAnthologyFind();
        findui::FindWindow *window = form.findController()->findWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        typeText(child<QLineEdit>(window, "findBox"), QStringLiteral("明月"));
        QTest::keyClick(child<QLineEdit>(window, "findBox"), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }
    const QByteArray written = fileBytes(QStringLiteral("Vaviz.ini"));
    QVERIFY2(written.startsWith(stored), written.constData());
    QCOMPARE(settings::profileValue(written, "Find", "query"), std::optional(gbkOf(u"明月")));
    QCOMPARE(settings::profileValue(written, "Find", "anthology"), std::optional(QByteArray("1")));

    // The next run finds them again; a run that never opens the window writes nothing.
    {
        TForm1 form;
        showActive(&form);
        form.findController()->openAnthologyFind();
        QCOMPARE(form.findController()->findWindow()->query(), QStringLiteral("明月"));
        QVERIFY(form.findController()->findWindow()->anthology());
        form.findController()->findWindow()->close();
    }
    QCOMPARE(fileBytes(QStringLiteral("Vaviz.ini")), written);
    // Ctrl+F finds in the text even after a search of the anthology.
    {
        TForm1 form;
        showActive(&form);
        form.memo3->setFocus();
        QTest::keyClick(form.memo3, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(form.findController()->findWindow());
        QCOMPARE(form.findController()->findWindow()->query(), QStringLiteral("明月"));
        QVERIFY(!form.findController()->findWindow()->anthology());
    }
    {
        TForm1 form;
        showActive(&form);
        form.findController()->saveSettings();
    }
    QCOMPARE(fileBytes(QStringLiteral("Vaviz.ini")), written);
}

// The close writes the settings in one go; when that fails, nothing is written, and the next
// close writes the query and the tick box with the rest.
void TestFindUi::queryOfACloseThatFailedIsWrittenByTheNext()
{
    makeAnthology(1);
    const QByteArray stored = "[Font]\r\nsize1=11\r\n";
    putFile(QStringLiteral("Vaviz.ini"), stored);
    TForm1 form;
    showActive(&form);
    form.findController()->openAnthologyFind();
    findui::FindWindow *window = form.findController()->findWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    typeText(child<QLineEdit>(window, "findBox"), QStringLiteral("明月"));

    QVERIFY(QFile::setPermissions(QStringLiteral("Vaviz.ini"), QFile::ReadOwner));
    QVERIFY(!form.close());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(fileBytes(QStringLiteral("Vaviz.ini")), stored);
    m_messages.clear();

    QVERIFY(
        QFile::setPermissions(QStringLiteral("Vaviz.ini"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(form.close());
    const QByteArray written = fileBytes(QStringLiteral("Vaviz.ini"));
    QCOMPARE(settings::profileValue(written, "Find", "query"), std::optional(gbkOf(u"明月")));
    QCOMPARE(settings::profileValue(written, "Find", "anthology"), std::optional(QByteArray("1")));
}

void TestFindUi::pastedQueryOfSeveralLinesStaysOnItsOwnLine()
{
    makeAnthology(1);
    const QByteArray stored = "[Font]\r\nsize1=11\r\n";
    putFile(QStringLiteral("Vaviz.ini"), stored);
    {
        TForm1 form;
        showActive(&form);
        form.findController()->openFind();
        findui::FindWindow *window = form.findController()->findWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Lines copied from elsewhere, one of them looking like a section of the settings file.
        QApplication::clipboard()->setText(QStringLiteral("明月\n[Temp]\r\nitem1=5"));
        auto *box = child<QLineEdit>(window, "findBox");
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        window->setAnthology(true);
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }
    const QByteArray written = fileBytes(QStringLiteral("Vaviz.ini"));
    QVERIFY2(written.startsWith(stored), written.constData());
    // The query keeps to its line, as the blanks it matches as; nothing else is made of it.
    QCOMPARE(settings::profileValue(written, "Find", "query"),
             std::optional(gbkOf(u"明月 [Temp]  item1=5")));
    QCOMPARE(settings::profileValue(written, "Find", "anthology"), std::optional(QByteArray("1")));
    QCOMPARE(settings::profileValue(written, "Temp", "item1"), std::nullopt);
    QCOMPARE(written.count('\n'), written.count("\r\n"));
}

void TestFindUi::windowMovesOffTheMatchItCovers_data()
{
    // Offsets from the work area's top left; the window is 300 x 120 at (300, 200), and moves
    // the least way that uncovers the match, keeping 8 pixels from it.
    QTest::addColumn<QRect>("match");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("uncovered: stays") << QRect(50, 50, 40, 20) << QPoint(300, 200);
    QTest::newRow("under its left edge: right of it")
        << QRect(290, 250, 20, 20) << QPoint(310 + 8, 200);
    QTest::newRow("under its right edge: left of it")
        << QRect(590, 250, 20, 20) << QPoint(590 - 8 - 300, 200);
    QTest::newRow("a long row under its middle: above it")
        << QRect(100, 300, 600, 16) << QPoint(300, 300 - 8 - 120);
    QTest::newRow("a long row near its top: below it")
        << QRect(0, 210, 800, 16) << QPoint(300, 210 + 16 + 8);
    QTest::newRow("the whole work area: stays") << QRect(-10, -10, 5000, 5000) << QPoint(300, 200);
}

void TestFindUi::windowMovesOffTheMatchItCovers()
{
    QFETCH(QRect, match);
    QFETCH(QPoint, expected);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setFixedSize(300, 120);
    const QRect area = window.screen()->availableGeometry();
    QVERIFY(area.width() >= 800 && area.height() >= 600);
    window.move(area.topLeft() + QPoint(300, 200));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    findui::keepClearOf(&window, match.translated(area.topLeft()));
    QCOMPARE(window.frameGeometry().topLeft(), area.topLeft() + expected);
}

QTEST_MAIN(TestFindUi)
#include "tst_findui.moc"
