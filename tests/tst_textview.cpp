/*
 * Exercises the text view TSynEditor through its public setters, then grabs its painted viewport
 * and checks pixels. Most assertions are about rendered geometry: row height under each spacing
 * rule, wrapping on a byte grid, ruled lines, the caret-row highlight and scrolling. Each test
 * builds one shown view with makeView, which keeps it in m_view until cleanup destroys it, so
 * views never carry over between data rows. The file-local helpers find ink in an image or draw
 * reference glyphs in a font matching the view's, and the results are compared with what the view
 * painted. initTestCase runs first, because every pixel expectation assumes the face that
 * registering substitutions yields.
 */
#include "app/fontsubstitutions.h"
#include "gbk/codec.h"
#include "textmodel/rowlayout.h"
#include "textview/tsyneditor.h"

#include "imagematch.h"
#include "textlines.h"
#include "textsamples.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>

// Both types go into QTest data columns and QFETCH, which need them registered as metatypes.
Q_DECLARE_METATYPE(std::function<void(TSynEditor &)>)
Q_DECLARE_METATYPE(TSynActiveLine)

namespace {

using ViewChange = std::function<void(TSynEditor &)>;

// The view's default background, which is also the left-margin colour by default.
const QColor kWhite(255, 255, 255);
// Colour of the ruled line drawn on the bottom pixel row of each text row.
const QColor kSilver(192, 192, 192);
// Default caret-row background and text colour of TSynActiveLine, as the highlight tests expect
// them.
const QColor kActiveBackground(253, 249, 232);
const QColor kActiveText(128, 111, 28);

// QImage::pixel returns an ARGB value; wrapping it in QColor lets QCOMPARE compare and print
// colours directly.
QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Pixel rows of `image` inside [top, bottom) that hold a pixel other than `background` between
// x = left and x = right (exclusive).
std::optional<std::pair<int, int>> inkRows(const QImage &image, int left, int right, int top,
                                           int bottom, const QColor &background)
{
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (pixel(image, x, y) != background) {
                if (first < 0)
                    first = y;
                last = y;
                // One differing pixel is enough to mark the row, so the scan moves to the next y.
                // last keeps the latest such row, so the pair spans the first and last inked rows
                // even when blank rows lie between them.
                break;
            }
        }
    }
    // No ink at all yields nullopt rather than a (-1, -1) pair, so callers must check has_value
    // before reading first or second.
    if (first < 0)
        return std::nullopt;
    return std::make_pair(first, last);
}

// Leftmost column of `image` inside [left, right) that holds a pixel other than `background`
// between rows top and bottom (exclusive); -1 when there is none.
int inkLeft(const QImage &image, int left, int right, int top, int bottom, const QColor &background)
{
    // Scans column by column, so the first hit is the leftmost inked column, whichever row it lies
    // in.
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (pixel(image, x, y) != background)
                return x;
    return -1;
}

// The glyphs of `text` drawn in `font` with the top of the character cell at y = 0 and the
// cell's left edge at x = 0, on white: what a row's text must look like, shifted to its place.
QImage referenceGlyphs(const QString &text, const QFont &font, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The baseline goes at the font's ascent, which puts the top of the character cell on y = 0;
    // callers add the band's offset to compare with the view.
    painter.drawText(QPoint(0, QFontMetrics(font).ascent()), text);
    return image;
}

// Rebuilds the view's face from its GBK name at its pixel height with fixed pitch, so reference
// drawings and the family check use the font the view should resolve to.
QFont viewFont(const TSynEditor &view)
{
    QFont font(gbk::toUnicode(view.fontName()));
    font.setPixelSize(view.fontHeight());
    font.setFixedPitch(true);
    return font;
}

// Counts Paint events reaching the object it is installed on; returning false lets every event
// through, so painting itself is unaffected.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestTextView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void rowHeightFollowsSpacingRule_data();
    void rowHeightFollowsSpacingRule();
    void oneAndAHalfSpacingRoundsHalvesToEven_data();
    void oneAndAHalfSpacingRoundsHalvesToEven();
    void mainWindowViewHoldsSeventyFiveColumns();
    void wideViewStillBreaksRowsAt255Bytes();

    void ruledLineUnderEveryRowAndNoneBelowText();
    void hiddenRuledLinesLeaveBandsPlain();
    void caretRowHighlightCoversOnlyItsDisplayRow_data();
    void caretRowHighlightCoversOnlyItsDisplayRow();
    void caretAtWrapPointBelongsToTheRowStartingThere_data();
    void caretAtWrapPointBelongsToTheRowStartingThere();
    void textSitsInTheMiddleOfItsBand_data();
    void textSitsInTheMiddleOfItsBand();
    void glyphsSitOnTheByteGrid_data();
    void glyphsSitOnTheByteGrid();
    void invalidBytesShowAMarkAndKeepTheirCells();
    void charactersTheFaceLacksAreDrawnAsTextDrawsThem_data();
    void charactersTheFaceLacksAreDrawnAsTextDrawsThem();
    void backgroundColourFillsMarginBandsAndEmptyArea();

    void topRowIsClampedToTheText();
    void scrollBarCountsRows();
    void wheelScrollsWholeRows();
    void presentationChangesKeepTopRowNumber_data();
    void presentationChangesKeepTopRowNumber();
    void settingTheValueInForceRepaintsNothing_data();
    void settingTheValueInForceRepaintsNothing();

    void fontNameIsCutTo31BytesOnACharacterBoundary_data();
    void fontNameIsCutTo31BytesOnACharacterBoundary();
    void emptyFontNameIsIgnored();
    void fontSizeConvertsPointsAndPixels_data();
    void fontSizeConvertsPointsAndPixels();

    void loadingWhileScrolledShowsNewTextFromRowOne();
    void assignedLinesAreACopy();
    void doubleClickRaisesDblClick();
    void largeTextScrollsToItsLastRow();

private:
    // A view the size of the main window's text view, shown on the offscreen screen.
    TSynEditor *makeView(QSize size = QSize(473, 409));

    // Owns the current test function's view; cleanup resets it after each function, including
    // after each data row.
    std::unique_ptr<TSynEditor> m_view;
};

void TestTextView::initTestCase()
{
    // Substitutions must be registered before the font is resolved, or the family check sees
    // whatever the system falls back to.
    app::registerFontSubstitutions();
    TSynEditor view;
    // Every pixel comparison below depends on this face's metrics, so a missing face fails the
    // whole run here rather than as scattered pixel mismatches.
    if (QFontInfo(viewFont(view)).family() != QStringLiteral("AR PL UMing CN"))
        QFAIL("the font AR PL UMing CN (fonts-arphic-uming) is not installed");
}

void TestTextView::cleanup()
{
    m_view.reset();
}

TSynEditor *TestTextView::makeView(QSize size)
{
    // Assigning replaces and destroys any view made earlier in the same test function.
    m_view = std::make_unique<TSynEditor>();
    m_view->resize(size);
    m_view->show();
    // A failed wait only warns; the test goes on and grabs the view anyway.
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        qWarning("view not exposed");
    return m_view.get();
}

void TestTextView::rowHeightFollowsSpacingRule_data()
{
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("rowHeight");

    // The expected heights fit these rules: single is text height plus 2; one and a half is text
    // height plus half of it plus 2; double is twice the text height plus 2; specified is text
    // height plus the spacing. For 12-pixel text these give 14, 20, 26, and 17 with a spacing of
    // 5.
    QTest::newRow("12 single") << 12 << int(lsSingle) << 0 << 12 << 14;
    QTest::newRow("12 one and a half") << 12 << int(lsOneAndHalf) << 0 << 12 << 20;
    QTest::newRow("12 double") << 12 << int(lsDouble) << 0 << 12 << 26;
    QTest::newRow("12 specified 0") << 12 << int(lsSpecified) << 0 << 12 << 12;
    QTest::newRow("12 specified 5") << 12 << int(lsSpecified) << 5 << 12 << 17;
    QTest::newRow("12 double ignores spacing") << 12 << int(lsDouble) << 5 << 12 << 26;
    QTest::newRow("15 single") << 15 << int(lsSingle) << 0 << 15 << 17;
    // 15 / 2 = 7.5 rounds to 8, so the row is 15 + 8 + 2 = 25.
    QTest::newRow("15 one and a half: 7.5 goes to 8") << 15 << int(lsOneAndHalf) << 0 << 15 << 25;
    QTest::newRow("15 double") << 15 << int(lsDouble) << 0 << 15 << 32;
    QTest::newRow("15 specified 0") << 15 << int(lsSpecified) << 0 << 15 << 15;
    // 12 - 20 would be negative; the table expects the height to be held at one pixel.
    QTest::newRow("negative spacing leaves rows one pixel tall")
        << 12 << int(lsSpecified) << -20 << 12 << 1;
}

void TestTextView::rowHeightFollowsSpacingRule()
{
    QFETCH(int, fontHeight);
    QFETCH(int, rule);
    QFETCH(int, spacing);
    QFETCH(int, textHeight);
    QFETCH(int, rowHeight);

    TSynEditor *view = makeView();
    view->setFontHeight(fontHeight);
    view->setLineSpacing(spacing);
    view->setLineSpacingRule(TLineSpacingRule(rule));
    QCOMPARE(view->textHeight(), textHeight);
    QCOMPARE(view->rowHeight(), rowHeight);
    // Only whole rows count: the viewport height is divided by the row height with the remainder
    // dropped.
    QCOMPARE(view->rowsInWindow(), view->viewport()->height() / rowHeight);
    // Painting after the change checks that the new metrics still draw a wrapped line; the grab
    // has no assertion of its own.
    view->setTextLines({{chinese(200)}, LineBreak::CR});
    view->grab();
}

void TestTextView::oneAndAHalfSpacingRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("rowHeight");

    // Beyond the fixed 2, the extra is half the text height, rounded half to even. So 13 gives 6
    // (6.5 goes down to the even 6) and a 21-pixel row, while 15 gives 8 and 17 gives 8.
    QTest::newRow("13: 6.5 goes to 6") << 13 << 21;
    QTest::newRow("15: 7.5 goes to 8") << 15 << 25;
    QTest::newRow("14: 7 exactly") << 14 << 23;
    QTest::newRow("17: 8.5 goes to 8") << 17 << 27;
}

void TestTextView::oneAndAHalfSpacingRoundsHalvesToEven()
{
    QFETCH(int, textHeight);
    QFETCH(int, rowHeight);

    QCOMPARE(TSynEditor::rowHeightFor(lsOneAndHalf, textHeight, 0), rowHeight);
}

void TestTextView::mainWindowViewHoldsSeventyFiveColumns()
{
    TSynEditor *view = makeView();
    // These defaults match the double rule: 12-pixel text gives 2 * 12 + 2 = 26-pixel rows.
    QCOMPARE(view->cellWidth(), 6);
    QCOMPARE(view->textHeight(), 12);
    QCOMPARE(view->rowHeight(), 26);
    QCOMPARE(view->columnsPerRow(), 75);
    QCOMPARE(view->rowsInWindow(), 409 / 26);

    view->setTextLines({{chinese(200)}, LineBreak::CR});
    // chinese(200) is 400 bytes. A two-byte character cannot straddle the odd 75th column, so a
    // row holds 74 bytes (37 characters). Five rows hold 370 bytes and the last 30 need a sixth.
    QCOMPARE(view->displayRowCount(), 6);

    // 11 points: 8-pixel cells, 56 columns, rows of 28 characters.
    view->setFontHeight(15);
    QCOMPARE(view->cellWidth(), 8);
    QCOMPARE(view->columnsPerRow(), 56);
    // 56 columns hold 28 characters, and 400 / 56 is about 7.1, so 8 rows.
    QCOMPARE(view->displayRowCount(), 8);
}

void TestTextView::wideViewStillBreaksRowsAt255Bytes()
{
    TSynEditor *view = makeView(QSize(2000, 200));
    // The 2000-pixel view would fit more columns, but the count is capped at 255.
    QCOMPARE(view->columnsPerRow(), 255);
    view->setTextLines({{QByteArray(600, 'a')}, LineBreak::CR});
    // 600 bytes in rows of at most 255 split as 255 + 255 + 90, which is three rows.
    QCOMPARE(view->displayRowCount(), 3);
}

void TestTextView::ruledLineUnderEveryRowAndNoneBelowText()
{
    TSynEditor *view = makeView();
    // A wrapped line of six rows, an empty line, a one-row line.
    view->setTextLines({{chinese(200), QByteArray(), "end"}, LineBreak::CR});
    // Six rows for the wrapped line, one for the empty line and one for "end".
    QCOMPARE(view->displayRowCount(), 8);
    const QImage image = view->grab().toImage();
    const int width = view->viewport()->width();
    const int height = view->viewport()->height();

    for (int row = 1; row <= 8; ++row) {
        // Rows are 26 pixels tall, so row r's band ends at y = 26r - 1, the pixel row that carries
        // its rule.
        const int y = row * 26 - 1;
        for (int x : {2, 3, width / 2, width - 1})
            QVERIFY2(pixel(image, x, y) == kSilver,
                     qPrintable(QString("row %1 x %2").arg(row).arg(x)));
        // The two-pixel left margin stays white beside the rule; the rule starts at x = 2.
        QCOMPARE(pixel(image, 0, y), kWhite);
        QCOMPARE(pixel(image, 1, y), kWhite);
        // Only the bottom pixel row of the band is ruled.
        QVERIFY(pixel(image, width - 1, y - 1) != kSilver);
        QVERIFY(pixel(image, width - 1, y + 1) != kSilver);
    }
    // 8 * 26 = 208 is the first pixel row past the last band; from there down nothing is drawn,
    // not even a rule.
    for (int y = 8 * 26; y < height; ++y)
        for (int x = 0; x < width; ++x)
            QVERIFY2(pixel(image, x, y) == kWhite,
                     qPrintable(QString("below text at %1,%2").arg(x).arg(y)));
}

void TestTextView::hiddenRuledLinesLeaveBandsPlain()
{
    TSynEditor *view = makeView();
    view->setTextLines({{QByteArray(), QByteArray()}, LineBreak::CR});
    view->setCaretXY({2, 1});
    view->setLineDividerVisible(false);
    const QImage image = view->grab().toImage();
    // y = 25 is the bottom pixel of row 1, where the rule would be; with the rule hidden it stays
    // the background colour.
    QCOMPARE(pixel(image, 100, 25), kWhite);
    // The bottom pixel of the caret's band keeps the highlight colour instead of a rule.
    QCOMPARE(pixel(image, 100, 51), kActiveBackground);
}

void TestTextView::caretRowHighlightCoversOnlyItsDisplayRow_data()
{
    QTest::addColumn<TSynActiveLine>("activeLine");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    // Each case gives the background expected in the caret band and the ink colour that must
    // appear in it. clNone for either part leaves that part as ordinary white or black.
    QTest::newRow("default colours") << TSynActiveLine() << kActiveBackground << kActiveText;
    TSynActiveLine off;
    off.visible = false;
    QTest::newRow("highlight off") << off << kWhite << QColor(Qt::black);
    TSynActiveLine noBackground;
    noBackground.background = clNone;
    QTest::newRow("no background") << noBackground << kWhite << kActiveText;
    TSynActiveLine noForeground;
    noForeground.foreground = clNone;
    QTest::newRow("no foreground") << noForeground << kActiveBackground << QColor(Qt::black);
}

void TestTextView::caretRowHighlightCoversOnlyItsDisplayRow()
{
    QFETCH(TSynActiveLine, activeLine);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    TSynEditor *view = makeView();
    // Large enough for strokes with fully covered pixels, whose colour is the text colour.
    view->setFontHeight(24);
    view->setActiveLine(activeLine);
    const QByteArray line = chinese(200);
    view->setTextLines({{line}, LineBreak::CR});
    // rowStarts gives where each display row begins, and entry 1 is the second row's start. The
    // caret goes a few bytes past that wrap point, so it lands inside the second row, as caretRow
    // confirms.
    const int secondRow = int(textview::rowStarts(line, view->columnsPerRow()).at(1));
    view->setCaretXY({1, secondRow + 3});
    QCOMPARE(view->caretRow(), 2);
    const QImage image = view->grab().toImage();
    const int width = view->viewport()->width();
    const int rowHeight = view->rowHeight();

    for (int row = 1; row <= 3; ++row) {
        const int top = (row - 1) * rowHeight;
        QSet<QRgb> found;
        // The band's last pixel row holds the rule and x < 2 is margin, so both are left out of
        // the colours collected.
        for (int y = top; y < top + rowHeight - 1; ++y)
            for (int x = 2; x < width; ++x)
                found.insert(image.pixel(x, y));
        const QString where = QString("row %1").arg(row);
        if (row == 2) {
            // Samples the band's top-left just inside the margin and its bottom-right just above
            // the rule.
            QCOMPARE(pixel(image, 2, top), background);
            QCOMPARE(pixel(image, width - 1, top + rowHeight - 2), background);
            QVERIFY2(found.contains(text.rgb()), qPrintable(where));
        } else {
            QCOMPARE(pixel(image, 2, top), kWhite);
            QCOMPARE(pixel(image, width - 1, top + rowHeight - 2), kWhite);
            // Rows other than the caret's must show plain black text and neither highlight colour,
            // so the highlight covers one display row rather than the whole wrapped line.
            QVERIFY2(found.contains(QColor(Qt::black).rgb()), qPrintable(where));
            QVERIFY2(!found.contains(kActiveText.rgb()), qPrintable(where));
            QVERIFY2(!found.contains(kActiveBackground.rgb()), qPrintable(where));
        }
        // The left margin is the view's colour beside every row, the caret row too.
        for (int y = top; y < top + rowHeight; ++y) {
            QCOMPARE(pixel(image, 0, y), kWhite);
            QCOMPARE(pixel(image, 1, y), kWhite);
        }
    }
}

void TestTextView::caretAtWrapPointBelongsToTheRowStartingThere_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    QTest::newRow("start of text") << 1 << 1 << 1;
    QTest::newRow("last byte of the first row") << 1 << 74 << 1;
    QTest::newRow("first byte of the second row") << 1 << 75 << 2;
    QTest::newRow("end of the wrapped line") << 1 << 401 << 6;
    QTest::newRow("past the end of the line") << 1 << 900 << 6;
    QTest::newRow("empty second line") << 2 << 1 << 7;
    QTest::newRow("line beyond the text goes to the last line") << 9 << 1 << 8;
}

void TestTextView::caretAtWrapPointBelongsToTheRowStartingThere()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, row);

    TSynEditor *view = makeView();
    view->setTextLines({{chinese(200), QByteArray(), "end"}, LineBreak::CR});
    view->setCaretXY({line, column});
    QCOMPARE(view->caretRow(), row);
}

void TestTextView::textSitsInTheMiddleOfItsBand_data()
{
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("offset");

    // The expected offset is (rowHeight - textHeight) / 2. That is (26 - 12) / 2 = 7 for double,
    // and (20 - 12) / 2 = 4 or (25 - 15) / 2 = 5 for one and a half.
    QTest::newRow("double, text height 12") << 12 << int(lsDouble) << 0 << 7;
    QTest::newRow("one and a half, text height 12") << 12 << int(lsOneAndHalf) << 0 << 4;
    QTest::newRow("one and a half, text height 15") << 15 << int(lsOneAndHalf) << 0 << 5;
    QTest::newRow("specified 0 pixels") << 12 << int(lsSpecified) << 0 << 0;
    // 17 - 12 = 5 spare pixels: 5 / 2 = 2 go above the text and the remaining 3 below.
    QTest::newRow("specified 5 pixels: the odd pixel goes below")
        << 12 << int(lsSpecified) << 5 << 2;
}

void TestTextView::textSitsInTheMiddleOfItsBand()
{
    QFETCH(int, fontHeight);
    QFETCH(int, rule);
    QFETCH(int, spacing);
    QFETCH(int, offset);

    TSynEditor *view = makeView();
    view->setFontHeight(fontHeight);
    view->setLineSpacing(spacing);
    view->setLineSpacingRule(TLineSpacingRule(rule));
    // With no rule drawn, any non-white pixel in row 2's band is glyph ink.
    view->setLineDividerVisible(false);
    const QByteArray line = chinese(20);
    view->setTextLines({{QByteArray(), line}, LineBreak::CR});
    const int rowHeight = view->rowHeight();
    const QImage image = view->grab().toImage();

    // The reference puts the cell top at y = 0, so its first inked row is how far the glyphs' ink
    // starts below the cell top.
    const QImage reference = referenceGlyphs(gbk::toUnicode(line), viewFont(*view), 600, 60);
    const auto expected = inkRows(reference, 0, 600, 0, 60, kWhite);
    QVERIFY(expected.has_value());
    // Row 2 is not the caret row, so its band is white around black text.
    const auto found =
        inkRows(image, 2, view->viewport()->width(), rowHeight, 2 * rowHeight, kWhite);
    QVERIFY(found.has_value());
    // In the view, the first ink should sit at the band top, plus the centring offset, plus that
    // same distance.
    QCOMPARE(found->first, rowHeight + offset + expected->first);
    // Glyphs that reach below their character cell are cut at the band's edge.
    QCOMPARE(found->second, std::min(rowHeight + offset + expected->second, 2 * rowHeight - 1));
}

void TestTextView::glyphsSitOnTheByteGrid_data()
{
    // Plain text goes out as runs of the face's glyphs; bold, which a raw face does not carry,
    // is drawn as text: both keep the grid.
    QTest::addColumn<bool>("bold");
    QTest::newRow("plain") << false;
    QTest::newRow("bold") << true;
}

void TestTextView::glyphsSitOnTheByteGrid()
{
    // At 15 pixels a Chinese glyph is 15 wide but takes two 8-pixel cells, so text drawn as
    // one string would drift a pixel to the left at every character. The glyph is a single
    // vertical stroke, so each cell's first ink is its own glyph's.
    QFETCH(bool, bold);
    TSynEditor *view = makeView();
    view->setFontHeight(15);
    // TFontStyles() is the empty set of styles, so the plain case draws without bold.
    view->setFontStyle(bold ? TFontStyles(fsBold) : TFontStyles());
    view->setLineSpacingRule(lsDouble);
    view->setLineDividerVisible(false);
    const QString glyph = QStringLiteral("丨");
    // "ab" fills byte columns 1 and 2, so the ten two-byte characters start on the odd columns 3,
    // 5, ..., 21.
    view->setTextLines({{QByteArray(), "ab" + gbkBytes(QString(10, glyph.at(0)))}, LineBreak::CR});
    const QImage image = view->grab().toImage();
    const int rowHeight = view->rowHeight();

    QFont font = viewFont(*view);
    font.setBold(bold);
    const QImage reference = referenceGlyphs(glyph, font, 40, 40);
    // Where the stroke sits inside its own cell; this is the offset expected within each of the
    // view's cells.
    const int glyphLeft = inkLeft(reference, 0, 40, 0, 40, kWhite);
    QVERIFY(glyphLeft >= 0);
    for (int i = 0; i < 10; ++i) {
        const int column = 3 + 2 * i; // byte column of the i-th character, from 1
        // Cells are 8 pixels wide after the 2-pixel margin: column 3 starts at x = 18 and column 5
        // at x = 34.
        const int cellLeft = 2 + (column - 1) * 8;
        // Searching only this character's two cells (16 pixels) finds its own stroke. Drift from
        // laying the run out as one string would show up as an offset other than glyphLeft.
        QCOMPARE(inkLeft(image, cellLeft, cellLeft + 16, rowHeight, 2 * rowHeight, kWhite),
                 cellLeft + glyphLeft);
    }
}

void TestTextView::charactersTheFaceLacksAreDrawnAsTextDrawsThem_data()
{
    // The face the view first draws in, and the one it is then given.
    QTest::addColumn<QByteArray>("firstFace");
    QTest::addColumn<QByteArray>("face");
    // The Song face's name, given in bytes because setFontName takes names as bytes.
    const QByteArray song("\xcb\xce\xcc\xe5");
    const QByteArray noto("Noto Serif CJK SC");
    QTest::newRow("Song face: a fallback face") << song << song;
    QTest::newRow("Song face, then a face that has them") << song << noto;
    QTest::newRow("a face that has them, then the Song face") << noto << song;
}

void TestTextView::charactersTheFaceLacksAreDrawnAsTextDrawsThem()
{
    QFETCH(QByteArray, firstFace);
    QFETCH(QByteArray, face);
    // 中刏剈文: the middle two are not in the Song face, which leaves them to a fallback face.
    const QByteArray line("\xd6\xd0\x84\x5a\x84\x75\xce\xc4");
    const QString text = gbk::toUnicode(line);
    // The four characters decode to four QChars, so text.at(k) is the k-th character.
    QCOMPARE(text.size(), 4);
    TSynEditor *view = makeView();
    view->setLineDividerVisible(false);
    view->setLineSpacingRule(lsDouble);
    // The second row is not the caret's: black on white.
    view->setTextLines({{QByteArray(), line}, LineBreak::CR});
    // The check only means something when the view's font lacks the second character; if it has
    // it, there is no fallback to compare.
    if (QRawFont::fromFont(view->textFont()).supportsCharacter(text.at(1)))
        QSKIP("the Song face has the rare characters");
    // Each face is set and painted in turn, so the final paint follows a change from firstFace.
    // When both are the same, setFontName receives the current name again.
    for (const QByteArray &name : {firstFace, face}) {
        view->setFontName(name);
        // Only a name starting with Noto is checked. QFontInfo reports the family actually
        // resolved, so a mismatch means the face fell back to another.
        if (name.startsWith("Noto") &&
            QFontInfo(view->textFont()).family() != QString::fromLatin1(name))
            QSKIP("the face is not installed");
        view->grab();
    }

    // Each character drawn as text in the view's font at its place on the byte grid.
    const int rowHeight = view->rowHeight();
    // A character takes two byte cells.
    const int cell = 2 * view->cellWidth();
    // Uses the same centring as the view: half the spare band height above the text, then the
    // ascent down to the baseline.
    const int baseline =
        (rowHeight - view->textHeight()) / 2 + QFontMetrics(view->textFont()).ascent();
    // Room for four characters plus 8 pixels of slack on the right, one band tall.
    QImage reference(4 * cell + 8, rowHeight, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setFont(view->textFont());
        painter.setPen(Qt::black);
        for (int k = 0; k < 4; ++k)
            painter.drawText(QPoint(k * cell, baseline), QString(text.at(k)));
    }
    // Grabs row 2's band, starting past the 2-pixel margin, at the reference's size and format so
    // the two compare pixel for pixel.
    const QImage row = view->viewport()
                           ->grab(QRect(2, rowHeight, reference.width(), rowHeight))
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    const QString difference = imagematch::imageDifference(reference, row);
    // An empty result means the images match; otherwise the text becomes the failure message.
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestTextView::invalidBytesShowAMarkAndKeepTheirCells()
{
    TSynEditor *view = makeView();
    view->setLineDividerVisible(false);
    // Line 2: a lead byte with a trail the code page leaves empty, a lone 0xFF, then
    // characters. Line 3: the same characters after three blanks, for comparison.
    const QByteArray tail = chinese(3);
    view->setTextLines(
        {{QByteArray(), QByteArray("\x81\x7F\xFF") + tail, "   " + tail}, LineBreak::CR});
    const QImage image = view->grab().toImage();
    const int width = view->viewport()->width();

    const QImage bad = image.copy(2 + 3 * 6, 26, width - 20, 26);
    const QImage good = image.copy(2 + 3 * 6, 52, width - 20, 26);
    QCOMPARE(bad, good);
    QVERIFY(inkRows(image, 2, 2 + 3 * 6, 26, 52, kWhite).has_value());
}

void TestTextView::backgroundColourFillsMarginBandsAndEmptyArea()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"x", "y"}, LineBreak::CR});
    view->setCaretXY({2, 1});
    view->setColor(0x00FF8000); // blue 255, green 128, red 0
    QCOMPARE(view->color(), TColor(0x00FF8000));
    const QColor blue(0, 128, 255);
    const QImage image = view->grab().toImage();
    // The colour fills the margin at x = 0 and row 1's plain band at x = 100. At y = 30, in row 2,
    // only the margin takes it while the caret band keeps its highlight; y = 300 is below the
    // text.
    QCOMPARE(pixel(image, 0, 5), blue);
    QCOMPARE(pixel(image, 100, 5), blue);
    QCOMPARE(pixel(image, 0, 30), blue);
    QCOMPARE(pixel(image, 100, 30), kActiveBackground);
    QCOMPARE(pixel(image, 100, 300), blue);
    // The rule on row 1's bottom pixel is still silver over the new background.
    QCOMPARE(pixel(image, 100, 25), kSilver);
}

void TestTextView::topRowIsClampedToTheText()
{
    TSynEditor *view = makeView();
    // 409 / 26 = 15 whole rows.
    QCOMPARE(view->rowsInWindow(), 15);
    view->setTopRow(5);
    QCOMPARE(view->topRow(), 1); // no text: nothing to scroll

    view->setTextLines({QList<QByteArray>(100, "x"), LineBreak::CR});
    const struct {
        int asked;
        int shown;
    } cases[] = {{0, 1}, {-3, 1}, {50, 50}, {86, 86}, {87, 86}, {1000, 86}};
    for (const auto &c : cases) {
        view->setTopRow(c.asked);
        QCOMPARE(view->topRow(), c.shown);
    }
    view->setTextLines({QList<QByteArray>(10, "x"), LineBreak::CR});
    view->setTopRow(3);
    // Ten rows fit in the window, so there is nothing to scroll and the top row stays 1.
    QCOMPARE(view->topRow(), 1); // shorter than the window

    // A wider view needs fewer rows; a top row past the new end comes back to it.
    view->setTextLines({QList<QByteArray>(60, chinese(100)), LineBreak::CR});
    view->setTopRow(1000);
    QCOMPARE(view->topRow(), 180 - 15 + 1);
    // Wider rows fit each line in 2 rows, 120 in all. The old top row, 166, is past the new last
    // top row, 106, so it is pulled back, with the bar value one below it.
    view->resize(900, 409);
    QCOMPARE(view->displayRowCount(), 120);
    QCOMPARE(view->topRow(), 120 - 15 + 1);
    QCOMPARE(view->verticalScrollBar()->value(), 120 - 15);
}

void TestTextView::scrollBarCountsRows()
{
    TSynEditor *view = makeView();
    view->setTextLines({QList<QByteArray>(100, "x"), LineBreak::CR});
    QScrollBar *bar = view->verticalScrollBar();
    QCOMPARE(bar->minimum(), 0);
    // The bar value is topRow - 1, so its range 0 to 85 covers top rows 1 to 86, and a page is the
    // 15 visible rows.
    QCOMPARE(bar->maximum(), 100 - 15);
    QCOMPARE(bar->pageStep(), 15);
    QCOMPARE(bar->singleStep(), 1);

    view->setTopRow(40);
    QCOMPARE(bar->value(), 39);
    bar->setValue(10);
    // Bar value 10 shows row 11; a page step adds 15, giving value 25 and top row 26.
    QCOMPARE(view->topRow(), 11);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(view->topRow(), 26);

    // The highlight scrolls with its row: row 27 is now the second band.
    view->setCaretXY({27, 1});
    const QImage image = view->grab().toImage();
    QCOMPARE(pixel(image, 100, 0), kWhite);
    QCOMPARE(pixel(image, 100, 26), kActiveBackground);
}

void TestTextView::wheelScrollsWholeRows()
{
    TSynEditor *view = makeView();
    view->setTextLines({QList<QByteArray>(100, "x"), LineBreak::CR});
    const QPoint at(50, 50);
    // An angle delta of -120 is one wheel notch toward the end of the text.
    QWheelEvent down(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    // One notch moves the top row by the application's wheel scroll lines, counted in whole rows
    // rather than pixels.
    QCOMPARE(view->topRow(), 1 + QApplication::wheelScrollLines());
}

void TestTextView::presentationChangesKeepTopRowNumber_data()
{
    QTest::addColumn<ViewChange>("change");
    QTest::addColumn<bool>("rewraps");

    // rewraps says whether the change alters the display row count. The table expects font height,
    // font size and width to change it, and style, name and spacing not to.
    QTest::newRow("font height") << ViewChange([](TSynEditor &v) { v.setFontHeight(15); }) << true;
    QTest::newRow("font size") << ViewChange([](TSynEditor &v) { v.setFontSize(14); }) << true;
    QTest::newRow("font style") << ViewChange([](TSynEditor &v) {
        v.setFontStyle(fsBold | fsItalic);
    }) << false;
    QTest::newRow("font name") << ViewChange([](TSynEditor &v) {
        v.setFontName(gbkBytes(QStringLiteral("宋体")));
    }) << false;
    QTest::newRow("spacing rule") << ViewChange([](TSynEditor &v) {
        v.setLineSpacingRule(lsSpecified);
    }) << false;
    QTest::newRow("line spacing") << ViewChange([](TSynEditor &v) {
        v.setLineSpacingRule(lsSpecified);
        v.setLineSpacing(40);
    }) << false;
    QTest::newRow("width") << ViewChange([](TSynEditor &v) { v.resize(300, 409); }) << true;
}

void TestTextView::presentationChangesKeepTopRowNumber()
{
    QFETCH(ViewChange, change);
    QFETCH(bool, rewraps);

    TSynEditor *view = makeView();
    view->setTextLines({QList<QByteArray>(60, chinese(100)), LineBreak::CR});
    const int rowsBefore = view->displayRowCount();
    // 60 lines of 200 bytes, 3 rows each.
    QCOMPARE(rowsBefore, 60 * 3);
    view->setTopRow(20);
    change(*view);
    QCOMPARE(view->displayRowCount() != rowsBefore, rewraps);
    // The top row keeps its number, not its text, across a rewrap, and the bar still reads one
    // less.
    QCOMPARE(view->topRow(), 20);
    QCOMPARE(view->verticalScrollBar()->value(), 19);
    // The bar's range follows the new row count and window height.
    QCOMPARE(view->verticalScrollBar()->maximum(), view->displayRowCount() - view->rowsInWindow());
}

void TestTextView::settingTheValueInForceRepaintsNothing_data()
{
    QTest::addColumn<ViewChange>("same");
    QTest::addColumn<ViewChange>("different");

    QTest::newRow("spacing rule") << ViewChange([](TSynEditor &v) {
        v.setLineSpacingRule(lsDouble);
    }) << ViewChange([](TSynEditor &v) { v.setLineSpacingRule(lsOneAndHalf); });
    QTest::newRow("ruled lines") << ViewChange([](TSynEditor &v) {
        v.setLineDividerVisible(true);
    }) << ViewChange([](TSynEditor &v) { v.setLineDividerVisible(false); });
    QTest::newRow("background") << ViewChange([](TSynEditor &v) { v.setColor(clWhite); })
                                << ViewChange([](TSynEditor &v) { v.setColor(clSilver); });
}

void TestTextView::settingTheValueInForceRepaintsNothing()
{
    QFETCH(ViewChange, same);
    QFETCH(ViewChange, different);

    TSynEditor *view = makeView();
    view->setTextLines({{chinese(100)}, LineBreak::CR});
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    // The new text's paint comes first, however slow the machine; then no paint for a while.
    QTRY_VERIFY(counter.paints > 0);
    for (int seen = -1; seen != counter.paints;) {
        seen = counter.paints;
        QTest::qWait(50);
    }

    counter.paints = 0;
    // The view starts with the double rule, the rule shown and a white background, so these
    // setters receive the values already in force. 20 ms without a paint means no repaint was
    // scheduled.
    same(*view);
    QTest::qWait(20);
    QCOMPARE(counter.paints, 0);

    different(*view);
    // A different value must cause a repaint, which QTRY_VERIFY waits for.
    QTRY_VERIFY(counter.paints > 0);
}

void TestTextView::fontNameIsCutTo31BytesOnACharacterBoundary_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray latin = "Abcdefghijklmnopqrstuvwxyz0123456789";
    QTest::newRow("short name kept whole")
        << QByteArray("Courier New") << QByteArray("Courier New");
    // 31 bytes is the limit, so exactly 31 are kept.
    QTest::newRow("31 bytes kept") << latin.left(31) << latin.left(31);
    QTest::newRow("36 Latin bytes cut to 31") << latin << latin.left(31);
    // 1 + 2 * 15 = 31 bytes fills the limit exactly.
    QTest::newRow("a Latin byte and 15 characters: 31 bytes")
        << QByteArray("a") + chinese(20) << QByteArray("a") + chinese(15);
    // Fifteen characters are 30 bytes. The 16th would need bytes 31 and 32, so it is dropped whole
    // rather than cut in half.
    QTest::newRow("16 characters: the 16th would be split, so 30 bytes")
        << chinese(16) << chinese(15);
}

void TestTextView::fontNameIsCutTo31BytesOnACharacterBoundary()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, kept);

    // No show or resize is needed: the name is stored and read back as bytes.
    TSynEditor view;
    view.setFontName(name);
    QCOMPARE(view.fontName(), kept);
}

void TestTextView::emptyFontNameIsIgnored()
{
    TSynEditor view;
    // The default face name, compared as GBK bytes because fontName returns bytes.
    QCOMPARE(view.fontName(), gbkBytes(QStringLiteral("新宋体")));
    view.setFontName(gbkBytes(QStringLiteral("黑体")));
    const int cellWidth = view.cellWidth();
    view.setFontName(QByteArray());
    QCOMPARE(view.fontName(), gbkBytes(QStringLiteral("黑体")));
    // The ignored empty name also leaves the metrics alone: the cell width of the previous face
    // stays.
    QCOMPARE(view.cellWidth(), cellWidth);
}

void TestTextView::fontSizeConvertsPointsAndPixels_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("pointsRead");

    // Pixels are points * 96 / 72 rounded to nearest: 9 gives 12, 11 gives 14.67 so 15, and 10
    // gives 13.33 so 13. Reading back divides by the same ratio.
    QTest::newRow("9 points") << 9 << 12 << 9;
    QTest::newRow("11 points: 14.67 rounds up") << 11 << 15 << 11;
    QTest::newRow("10 points: 13.33 rounds down") << 10 << 13 << 10;
    QTest::newRow("24 points") << 24 << 32 << 24;
    QTest::newRow("3 points") << 3 << 4 << 3;
    // A zero size becomes a one-pixel font, which reads back as 0.75 rounded to 1 point.
    QTest::newRow("0 points still draws") << 0 << 1 << 1;
    QTest::newRow("negative size as its absolute value") << -24 << 32 << 24;
    // Both extremes end at 1000 pixels, the largest height the table expects, which reads back as
    // 1000 * 72 / 96 = 750 points.
    QTest::newRow("largest whole number, held at the limit") << 2147483647 << 1000 << 750;
    QTest::newRow("smallest whole number, held at the limit") << -2147483647 - 1 << 1000 << 750;
}

void TestTextView::fontSizeConvertsPointsAndPixels()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    QFETCH(int, pointsRead);

    TSynEditor view;
    // The logical DPI sets the conversion ratio, so the table holds only at 96.
    if (view.logicalDpiY() != 96)
        QSKIP("the table is for a 96 dots-per-inch screen");
    view.setFontSize(points);
    QCOMPARE(view.fontHeight(), pixels);
    QCOMPARE(view.fontSize(), pointsRead);
}

void TestTextView::loadingWhileScrolledShowsNewTextFromRowOne()
{
    TSynEditor *view = makeView();
    view->setTextLines({QList<QByteArray>(100, chinese(100)), LineBreak::CR});
    view->setTopRow(120);
    view->setCaretXY({45, 20});
    // Top row 120 of 300 rows (100 lines of 3 rows each) is in range, so it is kept.
    QCOMPARE(view->topRow(), 120);

    view->setTextLines({{chinese(100), "second"}, LineBreak::LF});
    QCOMPARE(view->topRow(), 1);
    // Loading new text resets the caret to a default-constructed BufferCoord and the top row to 1.
    QCOMPARE(view->caretXY(), BufferCoord());
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(view->lineBreak(), LineBreak::LF);
    const QImage image = view->grab().toImage();
    // The caret row, row 1, is highlighted at the right edge; below the rule at y = 25, row 2 is
    // plain white.
    QCOMPARE(pixel(image, view->viewport()->width() - 1, 0), kActiveBackground);
    QCOMPARE(pixel(image, view->viewport()->width() - 1, 26), kWhite);
    QCOMPARE(pixel(image, view->viewport()->width() - 1, 25), kSilver);
}

void TestTextView::assignedLinesAreACopy()
{
    // source is never shown; it only holds the lines to copy.
    TSynEditor source;
    source.setTextLines({{"one", "two"}, LineBreak::CRLF});
    TSynEditor *view = makeView();
    view->setTextLines({QList<QByteArray>(100, "x"), LineBreak::CR});
    view->setTopRow(30);
    view->setCaretXY({40, 1});

    view->assignLines(source);
    // Changing the source after assignLines must not reach the view's lines.
    source.setTextLines({{"changed"}, LineBreak::CRLF});
    QCOMPARE(linesOf(*view), (QList<QByteArray>{"one", "two"}));
    // Assigning lines resets the scroll position and caret, as loading text does.
    QCOMPARE(view->topRow(), 1);
    QCOMPARE(view->caretXY(), BufferCoord());

    view->clearLines();
    QVERIFY(linesOf(*view).isEmpty());
    QCOMPARE(view->displayRowCount(), 0);
    const QImage image = view->grab().toImage();
    // With no lines there are no bands, so neither the highlight nor a rule is painted.
    QCOMPARE(pixel(image, 100, 0), kWhite);
    QCOMPARE(pixel(image, 100, 25), kWhite);
}

void TestTextView::doubleClickRaisesDblClick()
{
    TSynEditor *view = makeView();
    view->setTextLines({{"text"}, LineBreak::CR});
    QSignalSpy spy(view, &TSynEditor::dblClick);
    // x = 1 is in the left margin and x = 40 is over text; each double click raises dblClick once.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 5));
    QCOMPARE(spy.count(), 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    QCOMPARE(spy.count(), 2);
}

void TestTextView::largeTextScrollsToItsLastRow()
{
    // 100,000 lines of 25 characters: about 5 MB. Its speed is measured in bench/.
    TextLines text{QList<QByteArray>(100000, chinese(25)), LineBreak::CRLF};
    text.lines[99999] = "last line";
    TSynEditor *view = makeView();
    view->setTextLines(std::move(text));
    // Asking for the last row clamps to the last top row that still fills the window.
    view->setTopRow(view->displayRowCount());
    // Each 50-byte line fits in one 74-byte row, so rows equal lines: 100,000.
    QCOMPARE(view->displayRowCount(), 100000);
    QCOMPARE(view->topRow(), view->displayRowCount() - view->rowsInWindow() + 1);
    QCOMPARE(view->verticalScrollBar()->value(), view->topRow() - 1);
    // At the bottom, the bar's value equals its maximum.
    QCOMPARE(view->verticalScrollBar()->maximum(), view->topRow() - 1);
}

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
