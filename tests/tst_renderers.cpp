#include "app/fontsubstitutions.h"
#include "gbk/codec.h"
#include "textmodel/columnlayout.h"
#include "textmodel/rowlayout.h"
#include "textview/columnrenderer.h"
#include "textview/rowrenderer.h"
#include "textview/sharedtext.h"
#include "textview/tsyneditor.h"
#include "textview/verticalview.h"

#include "imagematch.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Around every page: nothing the renderers draw has this colour, so a pixel of it outside the
// page shows that nothing was drawn there.
const QColor kOutside(1, 2, 3);

// Text of three lines: Chinese with punctuation, Latin letters and digits, and a line long
// enough to be set in several rows and columns.
TextLines sampleText()
{
    return {{gbk::fromUnicode(u"春花秋月何时了，往事知多少。"),
             gbk::fromUnicode(u"Li Yu 937 ab《虞美人》“小楼”"),
             gbk::fromUnicode(u"问君能有几多愁？恰似一江春水向东流。雕栏玉砌应犹在，只是朱颜改。")},
            LineBreak::CRLF};
}

// A picture of `size` filled with kOutside, with `paint` drawing onto it.
QImage picture(QSize size, const std::function<void(QPainter &)> &paint)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kOutside);
    QPainter painter(&image);
    paint(painter);
    return image;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &is)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += is(QColor(image.pixel(x, y))) ? 1 : 0;
    return count;
}

std::function<bool(QColor)> near(const QColor &wanted, int tolerance = 40)
{
    return [wanted, tolerance](QColor c) {
        return std::abs(c.red() - wanted.red()) <= tolerance &&
               std::abs(c.green() - wanted.green()) <= tolerance &&
               std::abs(c.blue() - wanted.blue()) <= tolerance;
    };
}

// Marks bytes [begin, end) of one line: a background, a note and a sign. Counts how often it
// is asked, per line.
class TestLayer : public textview::AnnotationLayer {
public:
    static inline const QColor kBackground{150, 220, 150};
    static inline const QColor kNote{0, 0, 255};
    static inline const QColor kSign{255, 0, 0};

    int line = 0;
    int begin = 0;
    int end = 0;
    mutable QList<int> asked;

    void addMarks(int lineNo, QByteArrayView, textview::LineMarks &marks) const override
    {
        asked.append(lineNo);
        if (lineNo != line)
            return;
        marks.addBackground(begin, end, kBackground);
        marks.addNote(begin, end, QStringLiteral("yu"), kNote);
        marks.addSign(begin, end, textview::SignShape::Dot, kSign);
    }
};

} // namespace

class TestRenderers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void pagesMatchTheViews_data();
    void pagesMatchTheViews();
    void layerMarksItsRangeOnly_data();
    void layerMarksItsRangeOnly();
    void layerIsAskedOncePerPaintedLine();
};

void TestRenderers::initTestCase()
{
    app::registerFontSubstitutions();
    if (QFontInfo(TSynEditor().textFont()).family() != QStringLiteral("AR PL UMing CN"))
        QFAIL("the font AR PL UMing CN (fonts-arphic-uming) is not installed");
}

void TestRenderers::pagesMatchTheViews_data()
{
    QTest::addColumn<bool>("columns");
    QTest::addColumn<QPoint>("pageAt");
    QTest::newRow("rows at the picture's corner") << false << QPoint(0, 0);
    QTest::newRow("rows inside a larger picture") << false << QPoint(17, 11);
    QTest::newRow("columns at the picture's corner") << true << QPoint(0, 0);
    QTest::newRow("columns inside a larger picture") << true << QPoint(17, 11);
}

// A page painted into a picture with no widget is what the view shows, to the tolerance of
// imagematch.h, wherever the page lies on the painter; nothing is drawn outside it.
void TestRenderers::pagesMatchTheViews()
{
    QFETCH(bool, columns);
    QFETCH(QPoint, pageAt);

    auto text = std::make_shared<textview::SharedText>();
    TSynEditor editor(text);
    editor.setTextLines(sampleText());
    editor.setSelection({1, 5}, {2, 4});
    std::unique_ptr<VerticalView> vertical;
    QWidget *shown = &editor;
    if (columns) {
        vertical = std::make_unique<VerticalView>(text);
        shown = vertical.get();
    }
    // A view draws its caret only while focused, which a page does not show.
    shown->setFocusPolicy(Qt::NoFocus);
    // Both pages end in a row or column cut by the page's edge.
    shown->resize(columns ? QSize(130, 200) : QSize(260, 200));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QWidget *viewport = columns ? vertical->viewport() : editor.viewport();
    const QImage seen = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect page(pageAt, viewport->size());

    const textview::TextPos begin = text->model().selBegin();
    const textview::TextPos end = text->model().selEnd();
    const textview::SelectedRange selection{begin.line, begin.offset, end.line, end.offset};
    const textview::TextStyle style = textview::textStyleOf(*text, viewport->palette());
    const QSize size = page.size() + QSize(2 * pageAt.x(), 2 * pageAt.y());
    QImage painted;
    if (columns) {
        textview::ColumnLayout layout(text->document());
        layout.setBytesPerColumn(vertical->bytesPerColumn());
        textview::ColumnRenderer renderer;
        renderer.style = style;
        painted = picture(size, [&](QPainter &painter) {
            renderer.paint(painter, page, page, layout, text->document(), vertical->firstColumn(),
                           vertical->caretColumn(), selection);
        });
    } else {
        textview::RowLayout layout(text->document());
        layout.setColumnsPerRow(editor.columnsPerRow());
        textview::RowRenderer renderer;
        renderer.style = style;
        painted = picture(size, [&](QPainter &painter) {
            renderer.paint(painter, page, page, layout, text->document(), editor.topRow() - 1,
                           editor.caretRow() - 1, selection);
        });
    }
    QCOMPARE(imagematch::imageDifference(seen, painted.copy(page)), QString());
    const QRect all(QPoint(0, 0), size);
    QCOMPARE(countPixels(painted, all, near(kOutside, 0)),
             all.width() * all.height() - page.width() * page.height());
}

void TestRenderers::layerMarksItsRangeOnly_data()
{
    QTest::addColumn<bool>("columns");
    QTest::newRow("rows") << false;
    QTest::newRow("columns") << true;
}

// A layer's background lies under exactly its bytes; its note lies above them in rows and to
// their right in columns, its sign below them in rows and to their left in columns, and neither
// anywhere else.
void TestRenderers::layerMarksItsRangeOnly()
{
    QFETCH(bool, columns);

    textview::SharedText text;
    text.document().setText(sampleText());
    // Large enough for the notes' small face to have solid ink.
    text.setFontHeight(20);
    TestLayer layer;
    // "往事" of the first line: bytes 16 to 20.
    layer.line = 0;
    layer.begin = 16;
    layer.end = 20;
    const textview::TextStyle style = textview::textStyleOf(text, QPalette());
    QCOMPARE(style.rowHeight - style.textHeight, style.textHeight + 2);
    const int byte = style.cellWidth;
    const QRect page(5, 5, 640, 400);
    const QSize size(650, 410);

    // The whole band of the marked bytes, and the parts of it before, beside and after the
    // characters, in the order: marked cells, text across, note room, sign room.
    QRect marked;
    QRect noteRoom;
    QRect signRoom;
    QImage painted;
    if (columns) {
        textview::ColumnLayout layout(text.document());
        layout.setBytesPerColumn(30);
        textview::ColumnRenderer renderer;
        renderer.style = style;
        renderer.layers = {&layer};
        painted = picture(size, [&](QPainter &painter) {
            renderer.paint(painter, page, page, layout, text.document(), 0, -1);
        });
        const QRect band = renderer.columnBand(page, 0, 0);
        const int centre = band.left() + band.width() / 2;
        marked = QRect(band.left(), band.top() + renderer.topMargin() + layer.begin * byte,
                       band.width(), (layer.end - layer.begin) * byte);
        noteRoom =
            QRect(centre + byte + 1, marked.top(), band.right() - centre - byte, marked.height());
        signRoom =
            QRect(band.left() + 1, marked.top(), centre - byte - band.left() - 1, marked.height());
    } else {
        textview::RowLayout layout(text.document());
        layout.setColumnsPerRow(60);
        textview::RowRenderer renderer;
        renderer.style = style;
        renderer.layers = {&layer};
        painted = picture(size, [&](QPainter &painter) {
            renderer.paint(painter, page, page, layout, text.document(), 0, -1);
        });
        const int textTop = page.top() + (style.rowHeight - style.textHeight) / 2;
        marked = QRect(page.left() + textview::RowRenderer::kLeftMargin + layer.begin * byte,
                       page.top(), (layer.end - layer.begin) * byte, style.rowHeight - 1);
        noteRoom = QRect(marked.left(), page.top(), marked.width(), textTop - page.top());
        signRoom = QRect(marked.left(), textTop + style.textHeight, marked.width(),
                         page.top() + style.rowHeight - 1 - textTop - style.textHeight);
    }
    const QRect all(QPoint(0, 0), size);
    const auto background = near(TestLayer::kBackground, 0);
    const auto note = near(TestLayer::kNote, 100);
    const auto sign = near(TestLayer::kSign, 100);
    // Most of the marked cells show the background, through the glyphs and the note and sign.
    QVERIFY2(countPixels(painted, marked, background) > marked.width() * marked.height() / 2,
             qPrintable(QString::number(countPixels(painted, marked, background))));
    QCOMPARE(countPixels(painted, all, background), countPixels(painted, marked, background));
    QVERIFY(countPixels(painted, noteRoom, note) > 0);
    QCOMPARE(countPixels(painted, all, note), countPixels(painted, noteRoom, note));
    QVERIFY(countPixels(painted, signRoom, sign) > 0);
    QCOMPARE(countPixels(painted, all, sign), countPixels(painted, signRoom, sign));
}

// Layers are asked about each painted line once per paint, however many rows or columns it
// takes, and not about lines out of sight.
void TestRenderers::layerIsAskedOncePerPaintedLine()
{
    textview::SharedText text;
    text.document().setText(sampleText());
    const textview::TextStyle style = textview::textStyleOf(text, QPalette());
    TestLayer layer;
    QImage image(300, 300, QImage::Format_RGB32);

    textview::RowLayout rows(text.document());
    rows.setColumnsPerRow(20);
    const int secondRowOfLine1 = rows.firstRowOfLine(1) + 1;
    QVERIFY(rows.firstRowOfLine(2) > secondRowOfLine1);
    textview::RowRenderer rowRenderer;
    rowRenderer.style = style;
    rowRenderer.layers = {&layer};
    QPainter painter(&image);
    rowRenderer.paint(painter, image.rect(), image.rect(), rows, text.document(), 0, -1);
    QCOMPARE(layer.asked, (QList<int>{0, 1, 2}));
    // From the second line's second row on.
    layer.asked.clear();
    rowRenderer.paint(painter, image.rect(), image.rect(), rows, text.document(), secondRowOfLine1,
                      -1);
    QCOMPARE(layer.asked, (QList<int>{1, 2}));

    textview::ColumnLayout columns(text.document());
    columns.setBytesPerColumn(20);
    textview::ColumnRenderer columnRenderer;
    columnRenderer.style = style;
    columnRenderer.layers = {&layer};
    layer.asked.clear();
    columnRenderer.paint(painter, image.rect(), image.rect(), columns, text.document(), 0, -1);
    QCOMPARE(layer.asked, (QList<int>{0, 1, 2}));
    // A page holding only the first column.
    layer.asked.clear();
    const QRect narrow(0, 0, textview::ColumnRenderer::kRightMargin + style.rowHeight, 300);
    columnRenderer.paint(painter, narrow, narrow, columns, text.document(), 0, -1);
    QCOMPARE(layer.asked, (QList<int>{0}));
}

QTEST_MAIN(TestRenderers)
#include "tst_renderers.moc"
