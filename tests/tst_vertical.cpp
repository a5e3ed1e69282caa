// Vertical reading: the column layout, the vertical view over a text view's document, and the
// reading window's switch between the two layouts. The pixel checks run once at the normal
// scale and once more with QT_SCALE_FACTOR=2 (a second entry in tests/CMakeLists.txt).
#include "Unit1.h"
#include "Unit3.h"
#include "findui/findcontroller.h"
#include "findui/windowlook.h"
#include "skin/skinmenu.h"

#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "controls/flatscrollbar.h"
#include "gbk/codec.h"
#include "settings/profilefile.h"
#include "textmodel/columnlayout.h"
#include "textview/clipboard.h"
#include "textview/verticalview.h"

#include "imagematch.h"
#include "programcase.h"
#include "textlines.h"
#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

using textview::ColumnLayout;
using textview::TextDocument;

namespace {

QByteArray gbkOf(QStringView text)
{
    return gbk::fromUnicode(text);
}

// The columns of `line` as the reader sees them.
QStringList columnTexts(const QByteArray &line, const std::vector<int> &starts)
{
    QStringList columns;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : int(line.size());
        columns << gbk::toUnicode(line.mid(starts[k], end - starts[k]));
    }
    return columns;
}

// A vertical view over a hidden text view's text, on its own window: `cells` cells down each
// column and room for `columns` whole columns across.
struct VerticalPage {
    TSynEditor editor;
    std::unique_ptr<VerticalView> view;

    VerticalPage(const QList<QByteArray> &lines, int cells, int columns)
    {
        editor.setTextLines(TextLines{lines, LineBreak::CRLF});
        view = std::make_unique<VerticalView>(editor.sharedText());
        view->resize(200, 200);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return;
        // The column height leaves one cell free for hanging punctuation, and the top margin
        // is less than a cell: cells + 2 cells of height give `cells` cells of text.
        const int cell = 2 * view->byteHeight();
        const int chromeWidth = view->width() - view->viewport()->width();
        const int chromeHeight = view->height() - view->viewport()->height();
        view->resize(2 + columns * view->columnPitch() + chromeWidth,
                     (cells + 2) * cell + chromeHeight);
    }

    // Placed through the other view, as a search places it: the vertical view turns to the
    // caret's line when it is out of sight.
    void setCaret(BufferCoord at)
    {
        editor.setCaretXY(at);
        view->modelChanged();
    }
};

// A pixel with ink: at least 20 grey levels darker than the lightest paper the tests use (the
// caret column's, grey 247). Turned glyphs are drawn unhinted, so their thin strokes come out
// light. The silver rules (grey 192) are kept out of the areas counted.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 227;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y));
    return count;
}

// The smallest rectangle around the ink inside `area`; empty without ink.
QRect inkBox(const QImage &image, const QRect &area)
{
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A logical rectangle in the device pixels of a grabbed image.
QRect devicePixels(const QRect &logical, const QImage &image)
{
    const qreal ratio = image.devicePixelRatio();
    return QRect(qRound(logical.left() * ratio), qRound(logical.top() * ratio),
                 qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

QImage grabPage(VerticalView &view)
{
    QImage image = view.viewport()->grab().toImage();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        [&] {
            QCOMPARE(image.devicePixelRatio(), 2.0);
        }();
    return image;
}

// A clipboard of the test's own, holding what the view gave it; with hasSelection, a desktop
// with a selection of its own as X11 has.
class FakeClipboard : public textview::ClipboardAccess {
public:
    std::unique_ptr<QMimeData> content = std::make_unique<QMimeData>();
    std::unique_ptr<QMimeData> selection = std::make_unique<QMimeData>();
    bool hasSelection = false;

    const QMimeData *mimeData(textview::ClipboardMode mode) override
    {
        return mode == textview::ClipboardMode::Selection ? selection.get() : content.get();
    }
    bool setMimeData(std::unique_ptr<QMimeData> data, textview::ClipboardMode mode) override
    {
        (mode == textview::ClipboardMode::Selection ? selection : content) = std::move(data);
        return true;
    }
    bool supportsSelection() const override { return hasSelection; }
};

// Clicks the item of the open pop-up menu whose caption (before its key) is `caption`.
void clickMenuItem(const QString &caption)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(caption));
}

QByteArray settingsBytes()
{
    return fileBytes(QStringLiteral("Vaviz.ini"));
}

// Shows a reading window in the vertical layout; false when it never showed.
bool showVertically(TForm3 &reader)
{
    reader.setVertical(true);
    reader.show();
    return QTest::qWaitForWindowExposed(&reader);
}

std::optional<QByteArray> rememberedLayout()
{
    return settings::profileValue(settingsBytes(), TForm3::kLayoutSection, TForm3::kVerticalKey);
}

} // namespace

class TestVertical : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void columnsBreakAtTheHeightAndHangClosingPunctuation_data();
    void columnsBreakAtTheHeightAndHangClosingPunctuation();
    void layoutFollowsEditsAsAFullRebuildWould();

    void hitTestingRoundTripsAtEveryCharacterBoundary();
    void keysMoveInReadingOrder_data();
    void keysMoveInReadingOrder();
    void editingKeysAndInputMethodWorkOnTheSharedText();
    void mouseSelectsDoubleClicksAndTurnsPages();
    void selectionIsTheDesktopsAndTheMiddleButtonPastesIt();
    void selectionIsDraggedToANewPlace();
    void viewsOfOneTextFollowEachOtherInAnyOrderOfDeletes();

    void pageStartsAtTheRightWithPunctuationUpperRight();
    void latinLetterIsTurnedAQuarter();
    void bracketsLieAcrossTheColumn_data();
    void bracketsLieAcrossTheColumn();
    void quotationMarksStandAsCornerBrackets_data();
    void quotationMarksStandAsCornerBrackets();

    void layoutSwitchesByKeyAndMenuAndIsRemembered();
    void readerReadsAndEditsVerticallyAndClosesOnDoubleClick();
    void menuCommandInVerticalLayoutKeepsTheCaretInView();
    void findInVerticalLayoutTurnsToTheMatch();
    void poemChosenInVerticalLayoutOpensTheWindowAtItsTitle();
    void matchesAreMarkedInVerticalLayout();

private:
    ProgramCase m_program;
};

void TestVertical::initTestCase()
{
    m_program.recordMessages();
}

void TestVertical::init()
{
    m_program.messages.clear();
}

void TestVertical::cleanup()
{
    m_program.finish();
}

void TestVertical::columnsBreakAtTheHeightAndHangClosingPunctuation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("bytesPerColumn");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("an empty line is one empty column") << "" << 10 << QStringList{""};
    QTest::newRow("a line as long as a column is one column")
        << "春眠不觉晓" << 10 << QStringList{"春眠不觉晓"};
    QTest::newRow("a longer line goes on in the next column")
        << "春眠不觉晓处处闻啼鸟" << 8 << QStringList{"春眠不觉", "晓处处闻", "啼鸟"};
    QTest::newRow("a character that would cross the foot starts the next column")
        << "a春眠不觉" << 4 << QStringList{"a春", "眠不", "觉"};
    QTest::newRow("Latin letters take half a cell each")
        << "abcdefghij" << 4 << QStringList{"abcd", "efgh", "ij"};
    QTest::newRow("Latin and Chinese together") << "ab春cd" << 3 << QStringList{"ab", "春c", "d"};
    QTest::newRow("a comma hangs below the full column")
        << "春眠不觉晓，处处闻啼鸟" << 10 << QStringList{"春眠不觉晓，", "处处闻啼鸟"};
    QTest::newRow("a full stop at the line's end hangs in the last column")
        << "春眠不觉晓。" << 10 << QStringList{"春眠不觉晓。"};
    QTest::newRow("every closing mark hangs")
        << "一二、三四。五六；七八：九十！甲乙？丙丁」戊己』庚辛》壬癸）子" << 4
        << QStringList{"一二、", "三四。", "五六；", "七八：", "九十！", "甲乙？",
                       "丙丁」", "戊己』", "庚辛》", "壬癸）", "子"};
    QTest::newRow("an opening mark does not hang")
        << "春眠不觉晓「处处" << 10 << QStringList{"春眠不觉晓", "「处处"};
    QTest::newRow("two closers take the character before them along")
        << "曰春眠不觉。」处处" << 10 << QStringList{"曰春眠不", "觉。」处处"};
}

void TestVertical::columnsBreakAtTheHeightAndHangClosingPunctuation()
{
    QFETCH(QString, line);
    QFETCH(int, bytesPerColumn);
    QFETCH(QStringList, columns);
    const QByteArray bytes = gbkOf(line);
    QCOMPARE(columnTexts(bytes, textview::columnStarts(bytes, bytesPerColumn)), columns);

    // The cached layout of a text holding that line, before and after other lines, agrees.
    TextDocument document;
    document.setText(TextLines{{"x", bytes, "y"}, LineBreak::CRLF});
    ColumnLayout layout(document);
    layout.setBytesPerColumn(bytesPerColumn);
    QCOMPARE(layout.columnCount(), int(columns.size()) + 2);
    QCOMPARE(layout.firstColumnOfLine(2), int(columns.size()) + 1);
    QStringList seen;
    for (int c = 1; c <= int(columns.size()); ++c) {
        const textview::ColumnSpan span = layout.column(c);
        QCOMPARE(span.line, 1);
        QCOMPARE(layout.columnOfPosition(1, span.start), c);
        seen << gbk::toUnicode(bytes.mid(span.start, span.end - span.start));
    }
    QCOMPARE(seen, columns);
}

void TestVertical::layoutFollowsEditsAsAFullRebuildWould()
{
    // Random edits of a text with long lines and closing punctuation; after each, the kept
    // layout must give the columns a layout built afresh gives.
    const QList<QByteArray> pieces = {gbkOf(u"春眠不觉晓"),
                                      gbkOf(u"，"),
                                      gbkOf(u"。」"),
                                      "ab",
                                      gbkOf(u"处处闻啼鸟夜来风雨声花落知多少"),
                                      "",
                                      "\r\n"};
    QRandomGenerator random(20240611);
    TextDocument document;
    document.setText(TextLines{{gbkOf(u"床前明月光，疑是地上霜。"), "", "abc"}, LineBreak::CRLF});
    ColumnLayout kept(document);
    kept.setBytesPerColumn(8);
    QVERIFY(kept.columnCount() > 0);
    textview::EditModel model(document);
    for (int step = 0; step < 300; ++step) {
        const int line = random.bounded(document.lineCount());
        const int offset = textview::charStartAtOrBefore(
            document.line(line), random.bounded(document.lineLength(line) + 1));
        const textview::TextPos at{line, offset};
        if (random.bounded(3) == 0 && document.lineLength(line) > 0) {
            const textview::TextPos to = model.nextCharPos(at);
            document.replace(at, to, {""});
        } else {
            const QByteArray piece = pieces[random.bounded(pieces.size())];
            document.replace(at, at, textview::piecesOfBytes(piece));
        }
        ColumnLayout fresh(document);
        fresh.setBytesPerColumn(8);
        QCOMPARE(kept.columnCount(), fresh.columnCount());
        for (int c = 0; c < fresh.columnCount(); ++c) {
            const textview::ColumnSpan a = kept.column(c);
            const textview::ColumnSpan b = fresh.column(c);
            QVERIFY2(a.line == b.line && a.start == b.start && a.end == b.end,
                     qPrintable(QStringLiteral("step %1, column %2").arg(step).arg(c)));
        }
    }
}

void TestVertical::hitTestingRoundTripsAtEveryCharacterBoundary()
{
    VerticalPage page({gbkOf(u"春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"), "",
                       gbkOf(u"a春眠不觉晓ab处处闻啼鸟12夜来"), gbkOf(u"曰春眠不觉。」处处"),
                       "Latin text, long enough for columns"},
                      5, 4);
    VerticalView &view = *page.view;
    QCOMPARE(view.bytesPerColumn(), 10);
    QCOMPARE(view.columnsInWindow(), 4);
    const TextDocument &document = page.editor.document();
    int boundaries = 0;
    for (int line = 0; line < document.lineCount(); ++line) {
        const QByteArrayView bytes = document.line(line);
        for (int offset = 0; offset <= bytes.size();
             offset += offset < bytes.size() ? gbk::charLength(bytes, offset) : 1) {
            view.setFirstColumn(view.layout().columnOfPosition(line, offset));
            const BufferCoord at{line + 1, offset + 1};
            const QPoint point = view.pointFromPos(at);
            QVERIFY(view.viewport()->rect().contains(point));
            const BufferCoord back = view.posFromPoint(point);
            QVERIFY2(back == at, qPrintable(QStringLiteral("line %1 offset %2 came back as %3, %4")
                                                .arg(line)
                                                .arg(offset)
                                                .arg(back.line - 1)
                                                .arg(back.column - 1)));
            ++boundaries;
        }
    }
    QVERIFY(boundaries > 80);

    // A point in the lower half of a character lies after it; right of the text's first
    // column, in the margin, is still that column.
    view.setFirstColumn(0);
    const QPoint first = view.pointFromPos({1, 1});
    QCOMPARE(view.posFromPoint(first + QPoint(5, 3 * view.byteHeight() / 2)), (BufferCoord{1, 3}));
    QCOMPARE(view.posFromPoint(QPoint(view.viewport()->width() - 1, first.y())),
             (BufferCoord{1, 1}));
}

void TestVertical::keysMoveInReadingOrder_data()
{
    QTest::addColumn<BufferCoord>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<BufferCoord>("caret");
    QTest::addColumn<BufferCoord>("anchor");
    QTest::addColumn<int>("caretColumn");
    QTest::addColumn<int>("firstColumn");

    // Ten bytes a column, three columns in the window. Line 1 fills columns 0 to 4, the empty
    // line 2 is column 5, line 3 column 6 and line 4 column 7.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Down steps to the next character")
        << BufferCoord{1, 1} << int(Qt::Key_Down) << none << BufferCoord{1, 3} << BufferCoord{1, 3}
        << 0 << 0;
    QTest::newRow("Down at a column's foot goes on at the next column's head")
        << BufferCoord{1, 9} << int(Qt::Key_Down) << none << BufferCoord{1, 11}
        << BufferCoord{1, 11} << 1 << 0;
    QTest::newRow("Up steps back") << BufferCoord{1, 3} << int(Qt::Key_Up) << none
                                   << BufferCoord{1, 1} << BufferCoord{1, 1} << 0 << 0;
    QTest::newRow("Up at a line's start goes to the end of the line before")
        << BufferCoord{3, 1} << int(Qt::Key_Up) << none << BufferCoord{2, 1} << BufferCoord{2, 1}
        << 5 << 5;
    QTest::newRow("Shift+Down selects on the way")
        << BufferCoord{1, 1} << int(Qt::Key_Down) << shift << BufferCoord{1, 3} << BufferCoord{1, 1}
        << 0 << 0;
    QTest::newRow("Left goes to the same place in the next column")
        << BufferCoord{1, 5} << int(Qt::Key_Left) << none << BufferCoord{1, 15}
        << BufferCoord{1, 15} << 1 << 0;
    QTest::newRow("Left from a line's last column goes to the next line")
        << BufferCoord{1, 45} << int(Qt::Key_Left) << none << BufferCoord{2, 1} << BufferCoord{2, 1}
        << 5 << 3;
    QTest::newRow("Left past the window scrolls leftwards")
        << BufferCoord{1, 25} << int(Qt::Key_Left) << none << BufferCoord{1, 35}
        << BufferCoord{1, 35} << 3 << 1;
    QTest::newRow("Right goes back a column") << BufferCoord{1, 15} << int(Qt::Key_Right) << none
                                              << BufferCoord{1, 5} << BufferCoord{1, 5} << 0 << 0;
    QTest::newRow("Right in the first column goes to its head")
        << BufferCoord{1, 5} << int(Qt::Key_Right) << none << BufferCoord{1, 1} << BufferCoord{1, 1}
        << 0 << 0;
    QTest::newRow("Shift+Left selects a column")
        << BufferCoord{1, 5} << int(Qt::Key_Left) << shift << BufferCoord{1, 15}
        << BufferCoord{1, 5} << 1 << 0;
    QTest::newRow("PgDn turns a window of columns leftwards")
        << BufferCoord{1, 3} << int(Qt::Key_PageDown) << none << BufferCoord{1, 33}
        << BufferCoord{1, 33} << 3 << 3;
    QTest::newRow("Home goes to the column's head")
        << BufferCoord{1, 15} << int(Qt::Key_Home) << none << BufferCoord{1, 11}
        << BufferCoord{1, 11} << 1 << 0;
    QTest::newRow("End goes to the column's foot, shown in that column")
        << BufferCoord{1, 15} << int(Qt::Key_End) << none << BufferCoord{1, 21}
        << BufferCoord{1, 21} << 1 << 0;
    QTest::newRow("Ctrl+End goes to the text's end at the left")
        << BufferCoord{1, 1} << int(Qt::Key_End) << ctrl << BufferCoord{4, 3} << BufferCoord{4, 3}
        << 7 << 5;
    QTest::newRow("Ctrl+Home goes back to the start at the right")
        << BufferCoord{4, 2} << int(Qt::Key_Home) << ctrl << BufferCoord{1, 1} << BufferCoord{1, 1}
        << 0 << 0;
}

void TestVertical::keysMoveInReadingOrder()
{
    QFETCH(BufferCoord, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(BufferCoord, caret);
    QFETCH(BufferCoord, anchor);
    QFETCH(int, caretColumn);
    QFETCH(int, firstColumn);

    VerticalPage page({gbkOf(u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰"), "",
                       gbkOf(u"春眠不觉晓"), "ab"},
                      5, 3);
    VerticalView &view = *page.view;
    QCOMPARE(view.bytesPerColumn(), 10);
    QCOMPARE(view.columnsInWindow(), 3);
    QCOMPARE(view.columnCount(), 8);
    page.setCaret(from);
    QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(page.editor.caretXY(), caret);
    const textview::TextPos anchorPos = page.editor.editModel().anchor();
    QCOMPARE((BufferCoord{anchorPos.line + 1, anchorPos.offset + 1}), anchor);
    QCOMPARE(view.caretColumn(), caretColumn);
    QCOMPARE(view.firstColumn(), firstColumn);
    // The scroll bar follows: its far right is the text's start.
    QScrollBar *bar = view.horizontalScrollBar();
    QCOMPARE(bar->maximum() - bar->value(), firstColumn);
}

void TestVertical::editingKeysAndInputMethodWorkOnTheSharedText()
{
    VerticalPage page({gbkOf(u"春眠不觉晓"), gbkOf(u"处处闻啼鸟")}, 5, 3);
    VerticalView &view = *page.view;
    FakeClipboard clipboard;
    view.setClipboardAccess(&clipboard);
    page.setCaret({1, 1});

    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clipboard.content->data(textview::kGbkMimeType), gbkOf(u"春眠"));
    QCOMPARE(linesOf(page.editor).first(), gbkOf(u"不觉晓"));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(linesOf(page.editor).last(), gbkOf(u"处处闻啼鸟春眠"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(linesOf(page.editor), (QList<QByteArray>{gbkOf(u"春眠不觉晓"), gbkOf(u"处处闻啼鸟")}));
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(linesOf(page.editor).first(), gbkOf(u"不觉晓"));

    // Typed and composed text goes in at the caret; text still being composed does not.
    page.setCaret({2, 1});
    QTest::keyClicks(&view, "ab");
    QInputMethodEvent composing(QStringLiteral("qiu"), {});
    QApplication::sendEvent(&view, &composing);
    QCOMPARE(linesOf(page.editor).last(), gbkOf(u"ab处处闻啼鸟"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("秋"));
    QApplication::sendEvent(&view, &commit);
    QCOMPARE(linesOf(page.editor).last(), gbkOf(u"ab秋处处闻啼鸟"));
    QCOMPARE(page.editor.caretXY(), (BufferCoord{2, 5}));
}

void TestVertical::mouseSelectsDoubleClicksAndTurnsPages()
{
    VerticalPage page({"hello world", gbkOf(u"春眠不觉晓")}, 10, 3);
    VerticalView &view = *page.view;
    const QPoint from = view.pointFromPos({1, 1}) + QPoint(view.columnPitch() / 2, 1);
    const QPoint to = view.pointFromPos({2, 3}) + QPoint(view.columnPitch() / 2, 1);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.viewport(), to);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(page.editor.selText(), QByteArray("hello world\r\n") + gbkOf(u"春"));

    int doubleClicks = 0;
    connect(&view, &VerticalView::dblClick, this, [&] { ++doubleClicks; });
    doubleClick(view.viewport(), view.pointFromPos({1, 8}) + QPoint(view.columnPitch() / 2, 1));
    QCOMPARE(page.editor.selText(), QByteArray("world"));
    QCOMPARE(doubleClicks, 1);

    // A notch of the wheel turned down turns a page leftwards, and back.
    const auto turnWheel = [&](int delta) {
        const QPointF at(view.viewport()->rect().center());
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };
    page.editor.setTextLines(TextLines{QList<QByteArray>(10, "line"), LineBreak::CRLF});
    QCOMPARE(view.firstColumn(), 0);
    turnWheel(-120);
    QCOMPARE(view.firstColumn(), 3);
    turnWheel(120);
    QCOMPARE(view.firstColumn(), 0);

    QList<QPoint> menus;
    connect(&view, &VerticalView::contextMenuRequested, this,
            [&](const QPoint &at) { menus << at; });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, from,
                                 view.viewport()->mapToGlobal(from));
    QApplication::sendEvent(view.viewport(), &rightClick);
    QCOMPARE(menus, QList<QPoint>{view.viewport()->mapToGlobal(from)});
}

void TestVertical::selectionIsTheDesktopsAndTheMiddleButtonPastesIt()
{
    VerticalPage page({gbkOf(u"春眠不觉晓"), gbkOf(u"处处闻啼鸟")}, 10, 3);
    VerticalView &view = *page.view;
    FakeClipboard clipboard;
    clipboard.hasSelection = true;
    view.setClipboardAccess(&clipboard);
    const auto at = [&view](BufferCoord pos) {
        return view.pointFromPos(pos) + QPoint(view.columnPitch() / 2, 1);
    };
    const auto desktopSelection = [&] {
        return clipboard.selection->data(textview::kGbkMimeType);
    };

    // Text selected with the mouse, by a double click or by keys is offered to other programs.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at({1, 5}));
    QTest::mouseMove(view.viewport(), at({1, 9}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at({1, 9}));
    QCOMPARE(desktopSelection(), gbkOf(u"不觉"));
    doubleClick(view.viewport(), at({2, 3}));
    QCOMPARE(desktopSelection(), gbkOf(u"处处闻啼鸟"));
    page.setCaret({1, 1});
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(desktopSelection(), gbkOf(u"春"));
    QVERIFY(clipboard.content->formats().isEmpty());

    // The middle button puts the desktop's selection where it is released, as one step.
    clipboard.selection = std::make_unique<QMimeData>();
    clipboard.selection->setText(QStringLiteral("秋"));
    QTest::mouseClick(view.viewport(), Qt::MiddleButton, {}, at({2, 5}));
    QCOMPARE(linesOf(page.editor).last(), gbkOf(u"处处秋闻啼鸟"));
    QCOMPARE(page.editor.caretXY(), (BufferCoord{2, 7}));
    view.undo();
    QCOMPARE(linesOf(page.editor).last(), gbkOf(u"处处闻啼鸟"));
}

void TestVertical::viewsOfOneTextFollowEachOtherInAnyOrderOfDeletes()
{
    const auto text = std::make_shared<textview::SharedText>();
    auto rows = std::make_unique<TSynEditor>(text);
    rows->setTextLines(
        TextLines{{gbkOf(u"一二三四五六七八九十甲乙丙丁戊"), gbkOf(u"春眠")}, LineBreak::CRLF});
    VerticalView columns(text);
    columns.resize(60, 160);
    columns.show();
    QVERIFY(QTest::qWaitForWindowExposed(&columns));
    QVERIFY(columns.columnCount() > columns.columnsInWindow());

    // A caret placed through the rows (as a search places it) is followed by the columns
    // without anyone telling them: its line comes into the window.
    rows->setCaretXY({2, 3});
    QCOMPARE(columns.caretColumn(), columns.columnCount() - 1);
    QVERIFY(columns.firstColumn() + columns.columnsInWindow() > columns.caretColumn());

    // The look is the text's: a face set through the rows measures the columns.
    rows->setFontHeight(20);
    QCOMPARE(columns.columnPitch(), rows->rowHeight());

    // The rows go first; the columns keep the text and go on editing it.
    rows.reset();
    QTest::keyClicks(&columns, QStringLiteral("x"));
    QCOMPARE(text->document().line(1), gbkOf(u"春x眠"));
    QTest::keyClick(&columns, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text->document().line(1), gbkOf(u"春眠"));
}

void TestVertical::selectionIsDraggedToANewPlace()
{
    const QList<QByteArray> before{gbkOf(u"春眠不觉晓"), gbkOf(u"处处闻啼鸟")};
    VerticalPage page(before, 10, 3);
    VerticalView &view = *page.view;
    const auto at = [&view](BufferCoord pos) {
        return view.pointFromPos(pos) + QPoint(view.columnPitch() / 2, view.byteHeight() / 2);
    };
    page.editor.setSelection({1, 1}, {1, 5}); // 春眠
    view.modelChanged();

    // Pressed on the selection and moved: the selection goes where the button is released,
    // and stays selected there.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at({1, 1}));
    QTest::mouseMove(view.viewport(), at({1, 9}));
    QTest::mouseMove(view.viewport(), at({2, 5}));
    QCOMPARE(view.viewport()->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at({2, 5}));
    QCOMPARE(linesOf(page.editor), (QList<QByteArray>{gbkOf(u"不觉晓"), gbkOf(u"处处春眠闻啼鸟")}));
    QCOMPARE(page.editor.selText(), gbkOf(u"春眠"));
    QCOMPARE(view.viewport()->cursor().shape(), Qt::IBeamCursor);
    view.undo();
    QCOMPARE(linesOf(page.editor), before);
}

void TestVertical::pageStartsAtTheRightWithPunctuationUpperRight()
{
    VerticalPage page({gbkOf(u"春眠，")}, 10, 5);
    VerticalView &view = *page.view;
    QCOMPARE(view.columnsInWindow(), 5);
    const QImage image = grabPage(view);
    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        image.save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
    const qreal ratio = image.devicePixelRatio();
    const auto scaled = [ratio](int count) {
        return int(count * ratio * ratio);
    };

    // The text stands in the right-most column; left of it is blank paper.
    const QRect first = view.columnRect(0);
    QCOMPARE(first.right(), view.viewport()->width() - 3);
    const int inkInFirst =
        countPixels(image, devicePixels(first.adjusted(1, 0, 0, 0), image), isInk);
    QVERIFY2(inkInFirst > scaled(40), qPrintable(QString::number(inkInFirst)));
    const QRect left(0, 0, first.left() - 1, view.viewport()->height());
    QCOMPARE(countPixels(image, devicePixels(left, image), isInk), 0);

    // The comma's cell: bytes 4 and 5 of the column, centred across it. At least 90 % of its
    // ink lies in the cell's upper right quarter (antialiasing may spill a pixel).
    const int cell = 2 * view.byteHeight();
    const QPoint top = view.pointFromPos({1, 5});
    const QRect commaCell(first.center().x() + 1 - cell / 2, top.y(), cell, cell);
    const QRect upperRight(commaCell.center().x() + 1, commaCell.top(), cell / 2, cell / 2);
    const int commaInk = countPixels(image, devicePixels(commaCell, image), isInk);
    const int upperRightInk = countPixels(image, devicePixels(upperRight, image), isInk);
    QVERIFY2(commaInk > 0, "the comma has no ink");
    QVERIFY2(upperRightInk * 10 >= commaInk * 9,
             qPrintable(QStringLiteral("%1 of %2").arg(upperRightInk).arg(commaInk)));
    // The two characters above the comma are upright in their own cells, not in its cell.
    const QRect charactersAbove(commaCell.left(), first.top(), cell, top.y() - first.top());
    QVERIFY(countPixels(image, devicePixels(charactersAbove, image), isInk) > scaled(30));

    // A silver rule along the left edge of the column; the caret's column in its own colour.
    const QColor rule = image.pixelColor(
        devicePixels(QRect(first.left(), first.bottom() - 4, 1, 1), image).topLeft());
    QVERIFY2(qAbs(rule.red() - 192) <= 8 && qAbs(rule.blue() - 192) <= 8, qPrintable(rule.name()));
    const QColor paper = image.pixelColor(
        devicePixels(QRect(first.left() + 3, first.bottom() - 4, 1, 1), image).topLeft());
    QCOMPARE(paper, toQColor(page.editor.activeLine().background, QPalette()));
}

void TestVertical::latinLetterIsTurnedAQuarter()
{
    // A lone "l" lies across the column: its ink is wider than tall (its serifs stand up from
    // the stem) and about as wide as the letter is high. A pair of digits
    // stands upright side by side in one cell: its ink is taller than half a cell.
    VerticalPage page({gbkOf(u"春l春12春")}, 10, 3);
    VerticalView &view = *page.view;
    const QImage image = grabPage(view);
    const QRect column = view.columnRect(0);
    const int half = view.byteHeight();
    const QRect letterPlace(column.left() + 1, view.pointFromPos({1, 3}).y(), column.width() - 1,
                            half);
    const QRect letter = inkBox(image, devicePixels(letterPlace, image));
    QVERIFY(!letter.isEmpty());
    QVERIFY2(letter.width() > letter.height() && letter.width() >= half * image.devicePixelRatio(),
             qPrintable(QStringLiteral("%1 x %2").arg(letter.width()).arg(letter.height())));

    const QRect pairPlace(column.left() + 1, view.pointFromPos({1, 6}).y(), column.width() - 1,
                          2 * half);
    const QRect pair = inkBox(image, devicePixels(pairPlace, image));
    QVERIFY(!pair.isEmpty());
    QVERIFY2(pair.height() > half * image.devicePixelRatio(),
             qPrintable(QStringLiteral("%1 x %2").arg(pair.width()).arg(pair.height())));
}

void TestVertical::bracketsLieAcrossTheColumn_data()
{
    QTest::addColumn<QByteArray>("face");
    // The Song face has no vertical forms: its brackets are turned. The Noto face has them.
    QTest::newRow("turned") << QByteArray("AR PL UMing CN");
    QTest::newRow("vertical forms") << QByteArray("Noto Serif CJK SC");
}

void TestVertical::bracketsLieAcrossTheColumn()
{
    QFETCH(QByteArray, face);
    // Upright, these brackets are tall and narrow; in a column they lie across it.
    VerticalPage page({gbkOf(u"「《（")}, 10, 3);
    VerticalView &view = *page.view;
    page.editor.setFontName(face);
    if (QFontInfo(page.editor.textFont()).family() != QString::fromLatin1(face))
        QSKIP("the face is not installed");
    // The caret's bar below the brackets, out of the way.
    page.setCaret({1, 7});
    const QImage image = grabPage(view);
    const QRect column = view.columnRect(0);
    const int cell = 2 * view.byteHeight();
    for (int k = 0; k < 3; ++k) {
        const QRect place(column.left() + 1, view.pointFromPos({1, 1 + 2 * k}).y(),
                          column.width() - 1, cell);
        const QRect ink = inkBox(image, devicePixels(place, image));
        QVERIFY(!ink.isEmpty());
        QVERIFY2(
            ink.width() > ink.height(),
            qPrintable(
                QStringLiteral("bracket %1: %2 x %3").arg(k).arg(ink.width()).arg(ink.height())));
    }
}

void TestVertical::quotationMarksStandAsCornerBrackets_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::newRow("Song face") << QByteArray("\xcb\xce\xcc\xe5");
    QTest::newRow("Noto face") << QByteArray("Noto Serif CJK SC");
    // A Latin face has the quotation marks but no corner brackets: they come from a fallback
    // face, as a turned quotation mark is no corner bracket.
    QTest::newRow("Latin face") << QByteArray("Liberation Sans");
}

void TestVertical::quotationMarksStandAsCornerBrackets()
{
    QFETCH(QByteArray, face);
    // “”‘’ in one column, ﹁﹂﹃﹄ as the text's own characters in the next: the two must look
    // alike. The caret waits on the empty third line, so neither column wears its colours.
    const QByteArray quotes("\xa1\xb0\xa1\xb1\xa1\xae\xa1\xaf");
    const QByteArray brackets("\xa6\xe8\xa6\xe9\xa6\xea\xa6\xeb");
    QCOMPARE(gbk::toUnicode(brackets), QStringLiteral("\ufe41\ufe42\ufe43\ufe44"));
    VerticalPage page({quotes, brackets, QByteArray()}, 10, 8);
    VerticalView &view = *page.view;
    page.editor.setFontName(face);
    if (face.startsWith("Noto") &&
        QFontInfo(page.editor.textFont()).family() != QString::fromLatin1(face))
        QSKIP("the face is not installed");
    page.setCaret({3, 1});
    const QImage image = grabPage(view);
    const QImage turned = image.copy(devicePixels(view.columnRect(0), image));
    const QImage expected = image.copy(devicePixels(view.columnRect(1), image));
    QVERIFY(countPixels(expected, expected.rect(), isInk) > 0);
    const QString difference = imagematch::imageDifference(expected, turned);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Only the drawing changes: the text keeps its bytes.
    QCOMPARE(page.editor.document().line(0), quotes);
}

void TestVertical::layoutSwitchesByKeyAndMenuAndIsRemembered()
{
    const QByteArray before = "[Font]\r\nsize1=9\r\n";
    QVERIFY(m_program.start(gbkOf(u"春眠不觉晓，处处闻啼鸟。\r\n"), before));

    {
        TForm3 reader;
        reader.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reader));
        QVERIFY(!reader.isVertical());
        QVERIFY(!reader.verticalView());
        QTest::keyClick(reader.memo3, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(reader.isVertical());
        QVERIFY(reader.verticalView()->isVisible());
        QVERIFY(!reader.memo3->isVisible());
        QCOMPARE(reader.focusWidget(), reader.verticalView());
        QVERIFY(qobject_cast<controls::FlatScrollBarStyle *>(
            reader.verticalView()->horizontalScrollBar()->style()));
        if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
            reader.grab().save(qEnvironmentVariable("ODELANE_TEST_GRAB"));
        QCOMPARE(rememberedLayout(), std::optional<QByteArray>("1"));
        // The other sections stay as they were.
        QVERIFY(settingsBytes().startsWith(before));
    }

    {
        // Never shown, as the start-up instance: nothing read, no vertical view made.
        TForm3 hidden;
        QVERIFY(!hidden.verticalView());
    }

    {
        TForm3 reader;
        reader.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reader));
        QVERIFY(reader.isVertical());
        VerticalView *view = reader.verticalView();
        QCOMPARE(view->columnPitch(), reader.memo3->rowHeight());
        QCOMPARE(view->firstColumn(), 0);
        const QPoint at = view->viewport()->mapTo(&reader, view->pointFromPos({1, 1}));
        QTest::mouseClick(reader.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        clickMenuItem(QStringLiteral("横排"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(!reader.isVertical());
        QVERIFY(reader.memo3->isVisible());
        QCOMPARE(rememberedLayout(), std::optional<QByteArray>("0"));
    }

    {
        TForm3 reader;
        reader.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reader));
        QVERIFY(!reader.isVertical());
        const QPoint at = reader.memo3->viewport()->mapTo(&reader, QPoint(10, 5));
        QTest::mouseClick(reader.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        clickMenuItem(QStringLiteral("竖排"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(reader.isVertical());
    }
    QVERIFY(settingsBytes().startsWith(before));
}

void TestVertical::readerReadsAndEditsVerticallyAndClosesOnDoubleClick()
{
    QVERIFY(m_program.start("abc def ghi\r\nsecond line\r\n"));
    m_program.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_program.form.get()));
    TSynEditor *main = m_program.form->memo3;
    main->setColor(0x00FFFF);
    const QList<QByteArray> mainLines = linesOf(*main);

    bool stillOpen = true;
    whenModalShows([&](QWidget *) {
        Form3->toggleLayout();
        VerticalView *view = Form3->verticalView();
        QVERIFY(view && view->isVisible());
        QCOMPARE(Form3->focusWidget(), view);
        // The window's face and paper, at the reading window's double spacing.
        QCOMPARE(view->columnPitch(), Form3->memo3->rowHeight());
        const QImage image = view->viewport()->grab().toImage();
        const QPoint blank = devicePixels(QRect(5, 5, 1, 1), image).topLeft();
        QCOMPARE(image.pixelColor(blank), QColor(Qt::yellow));

        QTest::keyClicks(view, "x");
        QCOMPARE(linesOf(*Form3->memo3).first(), QByteArray("xabc def ghi"));
        doubleClick(view->viewport(),
                    view->pointFromPos({1, 2}) + QPoint(view->columnPitch() / 2, 1));
        QCOMPARE(Form3->memo3->selText(), QByteArray("xabc"));
        stillOpen = Form3->isVisible();
    });
    m_program.form->memo3DblClick(main);
    QVERIFY(!stillOpen);
    QCOMPARE(linesOf(*main), mainLines);
}

void TestVertical::menuCommandInVerticalLayoutKeepsTheCaretInView()
{
    QVERIFY(m_program.start(numberedLines(1, 300)));

    TForm3 reader;
    QVERIFY(showVertically(reader));
    VerticalView *view = reader.verticalView();
    QVERIFY(view->columnCount() > view->columnsInWindow());
    QCOMPARE(view->firstColumn(), 0);
    const QPoint at = view->viewport()->mapTo(&reader, view->pointFromPos({1, 1}));
    QTest::mouseClick(reader.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    clickMenuItem(QStringLiteral("全选"));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The caret went to the text's end: the view turned to the last columns.
    QCOMPARE(reader.memo3->caretXY(), (BufferCoord{300, 9}));
    QCOMPARE(view->firstColumn(), view->columnCount() - view->columnsInWindow());
    QCOMPARE(view->caretColumn(), view->columnCount() - 1);
}

void TestVertical::findInVerticalLayoutTurnsToTheMatch()
{
    QVERIFY(m_program.start(numberedLines(1, 300)));

    TForm3 reader;
    QVERIFY(showVertically(reader));
    VerticalView *view = reader.verticalView();
    QCOMPARE(view->firstColumn(), 0);
    // Ctrl+F in the vertical view opens the find window; F3 there finds the match far on.
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    findui::FindWindow *find = reader.findController()->findWindow();
    QVERIFY(find);
    find->setQuery(QStringLiteral("line 250"));
    reader.findController()->findAgain(false);
    QCOMPARE(reader.memo3->blockBegin(), (BufferCoord{250, 1}));
    QCOMPARE(reader.memo3->blockEnd(), (BufferCoord{250, 9}));
    const int column = view->caretColumn();
    QVERIFY(column >= view->firstColumn());
    QVERIFY(column < view->firstColumn() + view->columnsInWindow());
    QVERIFY(view->firstColumn() > 0);
    // The match stands at the window's right edge, where the find window first sat over the
    // full-screen reader: the find window has moved off it.
    const QRect match = findui::selectionOnScreen(*view);
    QVERIFY(!match.isEmpty());
    QVERIFY(!find->frameGeometry().intersects(match));
    QVERIFY(find->screen()->availableGeometry().contains(find->frameGeometry()));
}

void TestVertical::poemChosenInVerticalLayoutOpensTheWindowAtItsTitle()
{
    // 60 poems of a title and six verses after a blank line: the title of row r is line 3 + 8r.
    QByteArray text = "poet\r\nlife\r\n";
    for (int i = 1; i <= 60; ++i) {
        text += "\r\ntitle" + QByteArray::number(i) + "\r\n";
        for (int k = 0; k < 6; ++k)
            text += "verse\r\n";
    }
    QVERIFY(m_program.start(text));

    TForm3 reader;
    QVERIFY(showVertically(reader));
    VerticalView *view = reader.verticalView();
    QVERIFY(view->columnsInWindow() > 7);
    reader.findController()->openPoemList();
    findui::PoemListWindow *list = reader.findController()->poemList();
    // Far on, then back: either way the title stands in the window's first column (its right
    // edge) and its verses follow in sight, as memo3 puts the title's line at its top.
    for (int row : {40, 2}) {
        list->chooseRow(row);
        const int titleLine = 3 + 8 * row;
        QCOMPARE(reader.memo3->caretXY(), (BufferCoord{titleLine + 1, 1}));
        QCOMPARE(view->caretColumn(), view->layout().firstColumnOfLine(titleLine));
        QCOMPARE(view->firstColumn(), view->caretColumn());
    }
}

void TestVertical::matchesAreMarkedInVerticalLayout()
{
    QVERIFY(m_program.start("xx moon\r\nnothing\r\nmoon\r\n"));
    m_program.form->memo3->setColor(0xFFFFFF);

    TForm3 reader;
    QVERIFY(showVertically(reader));
    VerticalView *view = reader.verticalView();
    const QColor mark(TSynEditor::kFindMarkColor);
    const auto markPixels = [&](int line) {
        const QImage image = grabPage(*view);
        const QRect band = view->columnRect(view->layout().firstColumnOfLine(line));
        return countPixels(image, devicePixels(band, image), [&](QRgb pixel) {
            const QColor c(pixel);
            return std::abs(c.red() - mark.red()) <= 10 &&
                   std::abs(c.green() - mark.green()) <= 10 &&
                   std::abs(c.blue() - mark.blue()) <= 10;
        });
    };
    QCOMPARE(markPixels(0) + markPixels(2), 0);

    // As in rows, every match in sight is marked while the find window is open.
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    findui::FindWindow *find = reader.findController()->findWindow();
    QVERIFY(find && find->isVisible());
    find->setQuery(QStringLiteral("MOON"));
    QVERIFY(markPixels(0) > 0);
    QCOMPARE(markPixels(1), 0);
    QVERIFY(markPixels(2) > 0);
    // Four letters of "xx moon" are marked, the three before them are not.
    const QImage image = grabPage(*view);
    const QRect band = view->columnRect(view->layout().firstColumnOfLine(0));
    const int byte = view->byteHeight();
    const QRect before(band.left(), view->pointFromPos({1, 1}).y(), band.width(), 3 * byte);
    QCOMPARE(countPixels(image, devicePixels(before, image),
                         [&](QRgb pixel) { return QColor(pixel) == mark; }),
             0);
    find->close();
    QCOMPARE(markPixels(0) + markPixels(2), 0);
}

QTEST_MAIN(TestVertical)
#include "tst_vertical.moc"
