#include "anthology/textfiles.h"
#include "gbk/codec.h"
#include "textview/editmodel.h"
#include "textview/rowlayout.h"
#include "textview/textdocument.h"

#include "scratchfolder.h"
#include "textsamples.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>
#include <vector>

// The text view's layers without a window: the document (store, line index, undo), the row
// layout that follows it, and the editing model.

Q_DECLARE_METATYPE(LineBreak)

namespace {

using textview::TextDocument;
using textview::TextPos;

QList<int> rowLengths(const QByteArray &line, int columns)
{
    const std::vector<int> starts = textview::rowStarts(line, columns);
    QList<int> lengths;
    for (size_t i = 0; i < starts.size(); ++i)
        lengths << (i + 1 < starts.size() ? starts[i + 1] : int(line.size())) - starts[i];
    return lengths;
}

} // namespace

class TestTextModel : public QObject {
    Q_OBJECT
private slots:
    void rowsBreakAsTheWrapRuleSays_data();
    void rowsBreakAsTheWrapRuleSays();
    void editsRewrapOnlyTheirLinesAndAgreeWithAFullRebuild();
    void randomEditsMatchAPlainReferenceAndUndoRestoresTheText_data();
    void randomEditsMatchAPlainReferenceAndUndoRestoresTheText();
    void loadingKeepsTheRulesOfTheLineSplitter_data();
    void loadingKeepsTheRulesOfTheLineSplitter();
    void largeTextLoadedEditedAndSavedKeepsItsExactBytes();
};

void TestTextModel::rowsBreakAsTheWrapRuleSays_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("200 double-byte characters at 75 columns: 37 to a row, 15 in the last")
        << chinese(200) << 75 << QList<int>{74, 74, 74, 74, 74, 30};
    // Every trail byte of these characters is also a lead-byte value: only a scan from the
    // line start tells that byte 20 starts a character.
    QTest::newRow("trail bytes in the lead range, even width")
        << gbkBytes(QString(30, QChar(0x6625))) << 20 << QList<int>{20, 20, 20};
    QTest::newRow("cut on a trail byte moves back one byte")
        << QByteArray("a") + chinese(100) << 20
        << QList<int>{19, 20, 20, 20, 20, 20, 20, 20, 20, 20, 2};
    QTest::newRow("English breaks after the last blank of bytes M+1..N-1")
        << QByteArray("The quick brown foxes jump over the lazy dog") << 20
        << QList<int>{16, 20, 8};
    QTest::newRow("blank at byte M is too early to break at")
        << QByteArray("0123456789abcd efghijklmnop") << 20 << QList<int>{20, 7};
    QTest::newRow("blank at byte M+1 is the earliest break")
        << QByteArray("0123456789abcde fghijklmnop") << 20 << QList<int>{16, 11};
    QTest::newRow("any byte up to 0x20 is a break byte")
        << QByteArray("0123456789abcdef\x01ghijklmn") << 20 << QList<int>{17, 8};
    QTest::newRow("word longer than a row splits at the width")
        << QByteArray(45, 'x') << 20 << QList<int>{20, 20, 5};
    QTest::newRow("line exactly as wide as a row") << QByteArray(20, 'x') << 20 << QList<int>{20};
    QTest::newRow("run of blanks at the cut stays on the row")
        << QByteArray("abcdefghij   \t  klm") << 10 << QList<int>{16, 3};
    QTest::newRow("run of blanks to the line end adds no empty row")
        << QByteArray("abcdefghij    ") << 10 << QList<int>{14};
    QTest::newRow("300 columns still cut at 255 bytes")
        << QByteArray(600, 'a') << 300 << QList<int>{255, 255, 90};
    QTest::newRow("long run of blanks cut at 255 bytes")
        << QByteArray("abcdefghij") + QByteArray(300, ' ') + "z" << 10 << QList<int>{255, 55, 1};
    QTest::newRow("cut inside blanks moves back over tabs")
        << QByteArray("abcdefghij") + QByteArray(240, ' ') + QByteArray(20, '\t') + "z" << 10
        << QList<int>{250, 20, 1};
    QTest::newRow("cut moves back over tabs no further than byte 248")
        << QByteArray("abcdefghij") + QByteArray(300, '\t') << 10 << QList<int>{248, 62};
    QTest::newRow("empty line is one empty row") << QByteArray() << 75 << QList<int>{0};
    QTest::newRow("one column still shows whole characters")
        << chinese(3) << 1 << QList<int>{2, 2, 2};
    QTest::newRow("no columns at all: one character to a row")
        << QByteArray("ab") + chinese(1) << 0 << QList<int>{1, 1, 2};
}

void TestTextModel::rowsBreakAsTheWrapRuleSays()
{
    QFETCH(QByteArray, line);
    QFETCH(int, columns);
    QFETCH(QList<int>, rows);

    QCOMPARE(rowLengths(line, columns), rows);
}

void TestTextModel::editsRewrapOnlyTheirLinesAndAgreeWithAFullRebuild()
{
    TextDocument document;
    textview::RowLayout layout(document);
    layout.setColumnsPerRow(20);
    document.setText({{chinese(50), QByteArray(), "short", chinese(11)}, LineBreak::CRLF});

    const auto checkAgainstRebuild = [&](const char *step) {
        textview::RowLayout fresh(document);
        fresh.setColumnsPerRow(20);
        QVERIFY2(layout.rowCount() == fresh.rowCount(), step);
        for (int row = 0; row < fresh.rowCount(); ++row) {
            const textview::RowSpan a = layout.row(row);
            const textview::RowSpan b = fresh.row(row);
            QVERIFY2(a.line == b.line && a.start == b.start && a.end == b.end, step);
        }
        for (int line = 0; line < document.lineCount(); ++line)
            QVERIFY2(layout.firstRowOfLine(line) == fresh.firstRowOfLine(line), step);
    };
    const auto lineEnd = [&](int line) {
        return TextPos{line, document.lineLength(line)};
    };

    checkAgainstRebuild("load");
    document.replace({0, 0}, lineEnd(0), {chinese(5)});
    checkAgainstRebuild("shorten the first line");
    document.replace({2, 0}, lineEnd(2), {QByteArray(70, 'x')});
    checkAgainstRebuild("lengthen a middle line");
    document.replace({1, 0}, {1, 0}, {chinese(30), QByteArray(), "a b c", QByteArray()});
    checkAgainstRebuild("insert in the middle");
    const int last = document.lineCount() - 1;
    document.replace(lineEnd(last), lineEnd(last), {QByteArray(), chinese(21)});
    checkAgainstRebuild("append");
    document.replace({0, 0}, {2, 0}, {QByteArray()});
    checkAgainstRebuild("remove at the start");
    const int count = document.lineCount();
    document.replace(lineEnd(count - 2), lineEnd(count - 1), {QByteArray()});
    checkAgainstRebuild("remove the last line");
    document.replace({0, 0}, lineEnd(document.lineCount() - 1), {QByteArray()});
    checkAgainstRebuild("remove everything");
    QCOMPARE(layout.rowCount(), 1);
    document.clear();
    checkAgainstRebuild("no lines");
    QCOMPARE(layout.rowCount(), 0);
    document.replace({0, 0}, {0, 0}, {"first", chinese(40)});
    checkAgainstRebuild("first text typed into no lines");
}

void TestTextModel::randomEditsMatchAPlainReferenceAndUndoRestoresTheText_data()
{
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::newRow("CR LF") << LineBreak::CRLF;
    QTest::newRow("LF") << LineBreak::LF;
    QTest::newRow("CR") << LineBreak::CR;
}

void TestTextModel::randomEditsMatchAPlainReferenceAndUndoRestoresTheText()
{
    QFETCH(LineBreak, lineBreak);
    TextDocument document;
    textview::RowLayout layout(document);
    layout.setColumnsPerRow(17);
    const TextLines original{{chinese(40), "a few words here", QByteArray(), chinese(9)},
                             lineBreak};
    document.setText(original);
    // The reference: one std::string per line, edited the plain way.
    std::vector<std::string> reference;
    for (const QByteArray &line : original.lines)
        reference.push_back(line.toStdString());
    const std::string breakBytes = lineBreak == LineBreak::CRLF ? "\r\n"
                                   : lineBreak == LineBreak::LF ? "\n"
                                                                : "\r";

    const QList<textview::TextPieces> inserts = {{QByteArray()},
                                                 {"x"},
                                                 {chinese(12)},
                                                 {"one", "two"},
                                                 {QByteArray(), QByteArray()},
                                                 {chinese(3), QByteArray(), "tail words to wrap"},
                                                 {"a\r\nb\rc\nd"}};
    QRandomGenerator random(20261212);
    const auto randomPos = [&] {
        const int line = int(random.bounded(int(reference.size())));
        const QByteArray bytes = QByteArray::fromStdString(reference[size_t(line)]);
        int offset = int(random.bounded(int(bytes.size()) + 1));
        // Character starts only, as the view never edits inside a character.
        int boundary = 0;
        while (boundary < offset && boundary + gbk::charLength(bytes, boundary) <= offset)
            boundary += gbk::charLength(bytes, boundary);
        return TextPos{line, boundary};
    };

    int steps = 0;
    for (int step = 0; step < 400; ++step) {
        TextPos from = randomPos();
        TextPos to = randomPos();
        if (to < from)
            std::swap(from, to);
        const textview::TextPieces pieces = inserts[int(random.bounded(inserts.size()))];
        document.replace(from, to, pieces);
        // Replacing nothing by nothing is no edit.
        if (from != to || pieces != textview::TextPieces{QByteArray()})
            ++steps;

        // The same edit on the reference; a break inside a piece starts a line.
        std::vector<std::string> inserted;
        for (const QByteArray &piece : textview::piecesOfBytes(pieces.join("\n")))
            inserted.push_back(piece.toStdString());
        const std::string head = reference[size_t(from.line)].substr(0, size_t(from.offset));
        const std::string tail = reference[size_t(to.line)].substr(size_t(to.offset));
        inserted.front().insert(0, head);
        inserted.back() += tail;
        reference.erase(reference.begin() + from.line, reference.begin() + to.line + 1);
        reference.insert(reference.begin() + from.line, inserted.begin(), inserted.end());

        const QByteArray where = "step " + QByteArray::number(step);
        QVERIFY2(document.lineCount() == int(reference.size()), where);
        std::string joined;
        for (size_t i = 0; i < reference.size(); ++i) {
            QVERIFY2(document.line(int(i)).toByteArray().toStdString() == reference[i], where);
            joined += (i > 0 ? breakBytes : std::string()) + reference[i];
        }
        QVERIFY2(document.bytes().toByteArray().toStdString() == joined, where);

        textview::RowLayout fresh(document);
        fresh.setColumnsPerRow(17);
        QVERIFY2(layout.rowCount() == fresh.rowCount(), where);
        for (int row = 0; row < fresh.rowCount(); ++row) {
            const textview::RowSpan a = layout.row(row);
            const textview::RowSpan b = fresh.row(row);
            QVERIFY2(a.line == b.line && a.start == b.start && a.end == b.end, where);
        }
    }

    const QByteArray edited = document.bytes().toByteArray();
    textview::Selection selection;
    int undone = 0;
    while (document.undo(selection))
        ++undone;
    QCOMPARE(undone, steps);
    QCOMPARE(document.text(), original);
    while (document.redo(selection)) {
    }
    QCOMPARE(document.bytes().toByteArray(), edited);
}

void TestTextModel::loadingKeepsTheRulesOfTheLineSplitter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("only blank lines") << QByteArray("\r\n \t\r\n\x01");
    QTest::newRow("CR LF with a trailing break") << QByteArray("abc\r\ndef\r\n");
    QTest::newRow("LF only") << QByteArray("abc\n\ndef");
    QTest::newRow("CR only") << QByteArray("abc\rdef\r\r");
    QTest::newRow("mixed breaks become CR LF") << QByteArray("a\rb\nc\r\nd\n\re");
    QTest::newRow("trailing blank lines go, inner ones stay")
        << QByteArray("a\r\n\r\n  \r\nb\r\n  \r\n\t\r\n");
    QTest::newRow("blank bytes before the break of the last line stay") << QByteArray("ab  \r\n");
    QTest::newRow("NUL bytes are ordinary") << QByteArray("a\0b\r\nc", 6);
    QTest::newRow("double-byte text") << chinese(30) + "\r\n" + chinese(3);
}

void TestTextModel::loadingKeepsTheRulesOfTheLineSplitter()
{
    QFETCH(QByteArray, bytes);
    const TextLines expected = anthology::splitText(bytes);
    TextDocument document;
    anthology::takeText(bytes, document);
    QCOMPARE(document.text(), expected);
    QCOMPARE(document.lineCount(), int(expected.lines.size()));
    // What a save writes.
    QCOMPARE(document.bytes().toByteArray(), anthology::joinText(expected));
}

void TestTextModel::largeTextLoadedEditedAndSavedKeepsItsExactBytes()
{
    ScratchFolder folder;
    // About 6 MB of verse, CR LF, with a blank line between poems.
    QByteArray poem = chinese(7) + "\r\n" + chinese(7) + "\r\n" + chinese(14) + "\r\n\r\n";
    QByteArray text;
    for (int i = 0; i < 100000; ++i)
        text += poem;
    text.chop(4);
    anthology::writeFile(QStringLiteral("big.txt"), text);

    TextDocument document;
    anthology::loadText(QStringLiteral("big.txt"), document);
    QCOMPARE(document.byteCount(), int(text.size()));
    textview::EditModel model(document);
    // The same edits on the lines apart.
    std::vector<std::string> lines;
    for (const QByteArray &line : text.split('\n'))
        lines.push_back(line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString());

    // Typing in the middle, a new line near the start, a deletion across lines near the end.
    const int middle = document.lineCount() / 2 / 4 * 4;
    model.setSelection({middle, 4}, {middle, 4});
    for (const char *typed : {"x", "y", " ", "z"})
        model.insertBytes(typed, textview::EditKind::Typing);
    lines[size_t(middle)].insert(4, "xy z");
    model.setSelection({2, 2}, {2, 2});
    model.newLine();
    lines.insert(lines.begin() + 3, lines[2].substr(2));
    lines[2].resize(2);
    const int last = document.lineCount() - 1;
    model.setSelection({last - 1, 2}, {last, 2});
    QVERIFY(model.deleteSelection());
    lines[size_t(last) - 1] = lines[size_t(last) - 1].substr(0, 2) + lines[size_t(last)].substr(2);
    lines.pop_back();
    std::string expected;
    for (size_t i = 0; i < lines.size(); ++i)
        expected += (i > 0 ? "\r\n" : "") + lines[i];

    anthology::saveText(QStringLiteral("big.txt"), document);
    QCOMPARE(fileBytes(QStringLiteral("big.txt")).toStdString() == expected, true);
    // Undoing everything gives the loaded bytes back.
    while (model.undo()) {
    }
    QCOMPARE(document.bytes().toByteArray(), text);
}

QTEST_GUILESS_MAIN(TestTextModel)
#include "tst_textmodel.moc"
