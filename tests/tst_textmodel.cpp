/*
 * Unit tests for a byte-level editing core, run without a window. The tests drive a TextDocument
 * directly or through an EditModel, and build RowLayouts over it. They then compare lines, saved
 * bytes, caret, selection, rows and undo counts against expected values or plain reference
 * computations. Most cases are table-driven: a _data slot declares columns and rows, and the
 * matching slot reads each row with QFETCH. Wrapped rows are checked against a layout rebuilt from
 * scratch, random edits against a vector of std::string lines, and loading against
 * anthology::splitText and joinText.
 */
#include "anthology/textfiles.h"
#include "app/errors.h"
#include "gbk/codec.h"
#include "textmodel/editmodel.h"
#include "textmodel/rowlayout.h"
#include "textmodel/textdocument.h"

#include "scratchfolder.h"
#include "textlines.h"
#include "textsamples.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The text view's layers without a window: the document (store, line index, undo), the row
// layout that follows it, and the editing model.

Q_DECLARE_METATYPE(LineBreak)
Q_DECLARE_METATYPE(textview::TextPos)

namespace textview {

// Failure messages show a position as line:offset.
char *toString(const TextPos &pos)
{
    return qstrdup(QByteArray::number(pos.line) + ':' + QByteArray::number(pos.offset));
}

} // namespace textview

namespace {

using textview::EditKind;
using textview::EditModel;
using textview::TextDocument;
using textview::TextPos;

using EditAction = std::function<void(EditModel &)>;
using EditCommand = std::function<bool(EditModel &)>;

// The four delete keys. The delete test's data function also uses each value as an index into its
// names array, so this order must match that array.
enum DeleteKey { Delete, CtrlDelete, Backspace, CtrlBackspace };

// The whole text as a save writes it.
QByteArray savedBytes(const TextDocument &document)
{
    // Every byte-level expectation in these tests goes through this one helper, so each check
    // reads what a save would write.
    return document.bytes();
}

// A document and its editing model; the text is given as its lines joined by LF.
struct Editor {
    // Must stay declared before model: members are built in declaration order, and model's
    // initializer is handed this document.
    TextDocument document;
    EditModel model{document};

    // reset splits the bytes at their breaks into lines and records LF as the text's break. That
    // is why text() gives LF-joined input back unchanged.
    explicit Editor(const QByteArray &text) { document.reset(text, LineBreak::LF); }
    // Compares against LF-joined input hold only because the constructor set LF as the break.
    QByteArray text() const { return savedBytes(document); }
};

// Typed as the keyboard does: a character at a time, LF as Enter.
void type(EditModel &model, const QString &text)
{
    // Each QChar is converted to GBK bytes on its own and inserted with EditKind::Typing, so the
    // undo merging sees one keystroke per character. A newline becomes newLine, as Enter would.
    for (const QChar c : text) {
        if (c == u'\n')
            model.newLine();
        else
            model.insert({gbk::fromUnicode(QString(c))}, EditKind::Typing);
    }
}

// Turns the row starts from rowStarts into row lengths: each row runs to the next start, and the
// last to the line end. Starts {0, 16, 36} in a 44-byte line give {16, 20, 8}.
QList<int> rowLengths(const QByteArray &line, int columns)
{
    const std::vector<int> starts = textview::rowStarts(line, columns);
    QList<int> lengths;
    for (size_t i = 0; i < starts.size(); ++i)
        lengths << (i + 1 < starts.size() ? starts[i + 1] : int(line.size())) - starts[i];
    return lengths;
}

} // namespace

// QTest runs each private slot as one test function in declaration order. A slot named X_data
// supplies the table of rows that slot X is run once for.
class TestTextModel : public QObject {
    Q_OBJECT
private slots:
    void rowsBreakAsTheWrapRuleSays_data();
    void rowsBreakAsTheWrapRuleSays();
    void editsRewrapOnlyTheirLinesAndAgreeWithAFullRebuild();
    void rowsAreBuiltOnlyWhenFirstAskedFor();
    void randomEditsMatchAPlainReferenceAndUndoRestoresTheText_data();
    void randomEditsMatchAPlainReferenceAndUndoRestoresTheText();
    void loadingKeepsTheRulesOfTheLineSplitter_data();
    void loadingKeepsTheRulesOfTheLineSplitter();
    void largeTextLoadedEditedAndSavedKeepsItsExactBytes();
    void largeFileCutShortByAnotherProgramReadsAsZerosAndKeepsTheEdits();
    void textTooLargeForTheStoreIsRefusedNotCut();

    void characterStepsNeverSplitADoubleByteCharacter_data();
    void characterStepsNeverSplitADoubleByteCharacter();
    void characterStepsCrossLineEndsAndSnappingClampsIntoTheText();
    void wordBoundariesFollowTheWordClasses_data();
    void wordBoundariesFollowTheWordClasses();
    void selectWordAtSelectsTheRunOfOneClass_data();
    void selectWordAtSelectsTheRunOfOneClass();
    void deleteKeysRemoveTheSelectionOrACharacterOrWord_data();
    void deleteKeysRemoveTheSelectionOrACharacterOrWord();
    void movingTheSelectionIsOneStepAndKeepsItSelected_data();
    void movingTheSelectionIsOneStepAndKeepsItSelected();
    void movingTheSelectionIntoItselfIsRefused_data();
    void movingTheSelectionIntoItselfIsRefused();
    void undoStepsMergeAsTheUserTypesAndDeletes_data();
    void undoStepsMergeAsTheUserTypesAndDeletes();
    void undoAndRedoRestoreTheSelection();
    void selectedBytesJoinLinesWithCrLf_data();
    void selectedBytesJoinLinesWithCrLf();
    void insertedBytesSplitAtEveryLineBreak_data();
    void insertedBytesSplitAtEveryLineBreak();
    void readOnlyRefusesEveryEdit_data();
    void readOnlyRefusesEveryEdit();
    void aTextWithoutLinesHasNothingToStepDeleteOrSelect();
    void editingATextWithoutLinesGivesItLines_data();
    void editingATextWithoutLinesGivesItLines();
    void deletingEverythingLeavesOneEmptyLine();
    void assignedLinesTakeTheSourcesLineBreak_data();
    void assignedLinesTakeTheSourcesLineBreak();
    void settingTheTextSplitsAtBreaksAndEmptiesTheHistory();
    void clearingKeepsTheLineBreak();
    void directDocumentEditsKeepTheCaretInTheTextAndAreUndone();
    void undoHistoryDropsTheOldestSteps();
};

void TestTextModel::rowsBreakAsTheWrapRuleSays_data()
{
    // Each row gives a line, a width in columns, and the expected row lengths in bytes.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("rows");

    // In bytes: 200 characters are 400 bytes, and a 75-column row holds 74 of them, so that no
    // character is cut. Then 5 × 74 = 370 leaves 30 bytes for the last row.
    QTest::newRow("200 double-byte characters at 75 columns: 37 to a row, 15 in the last")
        << chinese(200) << 75 << QList<int>{74, 74, 74, 74, 74, 30};
    // Every trail byte of these characters is also a lead-byte value: only a scan from the
    // line start tells that byte 20 starts a character.
    QTest::newRow("trail bytes in the lead range, even width")
        << gbkBytes(QString(30, QChar(0x6625))) << 20 << QList<int>{20, 20, 20};
    // The leading 'a' shifts every character by one byte, so byte 20 is a trail byte and the first
    // row ends at 19. The rest are whole 20-byte rows: 19 + 9 × 20 = 199 leaves 2 of the 201
    // bytes.
    QTest::newRow("cut on a trail byte moves back one byte")
        << QByteArray("a") + chinese(100) << 20
        << QList<int>{19, 20, 20, 20, 20, 20, 20, 20, 20, 20, 2};
    // The rows are 'The quick brown ' (16 bytes), 'foxes jump over the ' (20) and 'lazy dog' (8),
    // each ending just after a blank.
    QTest::newRow("English breaks after the last blank of bytes M+1..N-1")
        << QByteArray("The quick brown foxes jump over the lazy dog") << 20
        << QList<int>{16, 20, 8};
    // With 20 columns the blank at offset 14 is not used, so the row is cut hard at 20. In the
    // next row the blank sits at offset 15, which does end the first row, at 16 bytes.
    QTest::newRow("blank at byte M is too early to break at")
        << QByteArray("0123456789abcd efghijklmnop") << 20 << QList<int>{20, 7};
    QTest::newRow("blank at byte M+1 is the earliest break")
        << QByteArray("0123456789abcde fghijklmnop") << 20 << QList<int>{16, 11};
    // The 0x01 byte at offset 16 acts like a blank, so the rows are 17 and 8 bytes.
    QTest::newRow("any byte up to 0x20 is a break byte")
        << QByteArray("0123456789abcdef\x01ghijklmn") << 20 << QList<int>{17, 8};
    QTest::newRow("word longer than a row splits at the width")
        << QByteArray(45, 'x') << 20 << QList<int>{20, 20, 5};
    QTest::newRow("line exactly as wide as a row") << QByteArray(20, 'x') << 20 << QList<int>{20};
    // The blanks and the tab after 'abcdefghij' fill offsets 10 to 15. All of them stay on the
    // first row, past the 10 columns, making it 16 bytes, and 'klm' starts the next row.
    QTest::newRow("run of blanks at the cut stays on the row")
        << QByteArray("abcdefghij   \t  klm") << 10 << QList<int>{16, 3};
    // The trailing blanks widen the one row to 14 bytes instead of adding an empty second row.
    QTest::newRow("run of blanks to the line end adds no empty row")
        << QByteArray("abcdefghij    ") << 10 << QList<int>{14};
    // A width above 255 still gives rows of 255 bytes: 600 bytes at 300 columns become 255, 255
    // and 90.
    QTest::newRow("300 columns still cut at 255 bytes")
        << QByteArray(600, 'a') << 300 << QList<int>{255, 255, 90};
    // The 255-byte cap cuts the run of blanks that would otherwise stay on its row. The 311 bytes
    // give 255, then the remaining 55 blanks, then 'z'.
    QTest::newRow("long run of blanks cut at 255 bytes")
        << QByteArray("abcdefghij") + QByteArray(300, ' ') + "z" << 10 << QList<int>{255, 55, 1};
    // The tabs start at offset 250, so the 255 cut lands among them and moves back to 250. The 20
    // tabs form the next row and 'z' the last: 250 + 20 + 1 = 271.
    QTest::newRow("cut inside blanks moves back over tabs")
        << QByteArray("abcdefghij") + QByteArray(240, ' ') + QByteArray(20, '\t') + "z" << 10
        << QList<int>{250, 20, 1};
    // Here the tabs start at offset 10, and the backward move stops at 248, leaving 310 − 248 = 62
    // bytes for the second row.
    QTest::newRow("cut moves back over tabs no further than byte 248")
        << QByteArray("abcdefghij") + QByteArray(300, '\t') << 10 << QList<int>{248, 62};
    QTest::newRow("empty line is one empty row") << QByteArray() << 75 << QList<int>{0};
    // A width too narrow for one character still puts a whole two-byte character on each row
    // rather than splitting it.
    QTest::newRow("one column still shows whole characters")
        << chinese(3) << 1 << QList<int>{2, 2, 2};
    // With zero columns each character gets its own row: 1 byte for each Latin letter and 2 for
    // the double-byte one.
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

void TestTextModel::rowsAreBuiltOnlyWhenFirstAskedFor()
{
    // A view loads its text before it knows its width: the widths it passes through on the way
    // to being shown, and edits made meanwhile, must not each wrap the whole text.
    TextDocument document;
    // The layout exists before any text or width is set, which is the order a view goes through.
    textview::RowLayout layout(document);
    // The first line is 100 double-byte characters, 200 bytes. The second, 'short', becomes
    // 'xshort' after the edit below.
    document.setText({{chinese(100), "short"}, LineBreak::CRLF});
    layout.setColumnsPerRow(10);
    document.replace({1, 0}, {1, 0}, {"x"});
    layout.setColumnsPerRow(75);
    // Two widths and an edit have passed, but nothing has asked for rows yet, so nothing is
    // wrapped.
    QVERIFY(!layout.isWrapped());
    // Asking for the count wraps at the last width, 75: the 200 bytes become rows of 74, 74 and
    // 52, and 'xshort' takes one more row.
    QCOMPARE(layout.rowCount(), 3 + 1);
    QVERIFY(layout.isWrapped());
    // The same width again keeps the rows; another one drops them until asked for.
    QVERIFY(!layout.setColumnsPerRow(75));
    QVERIFY(layout.isWrapped());
    // A different width returns true and drops the rows until they are next asked for.
    QVERIFY(layout.setColumnsPerRow(40));
    QVERIFY(!layout.isWrapped());
    // At 40 columns the 200 bytes fill exactly 5 rows of 40 bytes, and the short line takes one
    // more.
    QCOMPARE(layout.rowCount(), 5 + 1);
}

void TestTextModel::editsRewrapOnlyTheirLinesAndAgreeWithAFullRebuild()
{
    TextDocument document;
    textview::RowLayout layout(document);
    layout.setColumnsPerRow(20);
    document.setText({{chinese(50), QByteArray(), "short", chinese(11)}, LineBreak::CRLF});

    // Builds a new layout at the same width and demands the same rows, row for row, and the same
    // first row for every line. step names the edit in a failure message.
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
    // The position just after the last byte of a line.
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
    // The empty first piece leaves the last line as it is, and a new line of 21 characters follows
    // it.
    document.replace(lineEnd(last), lineEnd(last), {QByteArray(), chinese(21)});
    checkAgainstRebuild("append");
    document.replace({0, 0}, {2, 0}, {QByteArray()});
    checkAgainstRebuild("remove at the start");
    const int count = document.lineCount();
    // From the end of the second-to-last line to the end of the last, so the last line and the
    // break before it go.
    document.replace(lineEnd(count - 2), lineEnd(count - 1), {QByteArray()});
    checkAgainstRebuild("remove the last line");
    document.replace({0, 0}, lineEnd(document.lineCount() - 1), {QByteArray()});
    // Replacing the whole text with one empty piece leaves one empty line, which still has one
    // row.
    checkAgainstRebuild("remove everything");
    QCOMPARE(layout.rowCount(), 1);
    // clear leaves no lines at all, so the layout has no rows.
    document.clear();
    checkAgainstRebuild("no lines");
    QCOMPARE(layout.rowCount(), 0);
    // An edit at {0, 0} of a text with no lines creates them: here 'first' and a 40-character
    // line.
    document.replace({0, 0}, {0, 0}, {"first", chinese(40)});
    checkAgainstRebuild("first text typed into no lines");
}

void TestTextModel::randomEditsMatchAPlainReferenceAndUndoRestoresTheText_data()
{
    // One row per break style, because saved bytes join the lines with the document's own break.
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
    // 17 is odd, so double-byte characters often straddle the width and the cut has to move back a
    // byte.
    layout.setColumnsPerRow(17);
    const TextLines original{{chinese(40), "a few words here", QByteArray(), chinese(9)},
                             lineBreak};
    document.setText(original);
    // The reference: one std::string per line, edited the plain way.
    std::vector<std::string> reference;
    for (const QByteArray &line : original.lines)
        reference.push_back(line.toStdString());
    // The document's break as bytes, used to join the reference into the bytes a save must write.
    const std::string breakBytes = lineBreakBytes(lineBreak).toStdString();

    // Pieces are lines, so n pieces insert n − 1 breaks. The first entry inserts nothing. The last
    // holds CR LF, CR and LF inside a single piece.
    const QList<textview::TextPieces> inserts = {{QByteArray()},
                                                 {"x"},
                                                 {chinese(12)},
                                                 {"one", "two"},
                                                 {QByteArray(), QByteArray()},
                                                 {chinese(3), QByteArray(), "tail words to wrap"},
                                                 {"a\r\nb\rc\nd"}};
    // A fixed seed replays the same 400 edits on every run, so a failure repeats.
    QRandomGenerator random(20261212);
    // Picks a random line and an offset from 0 to its length, then walks character starts with
    // gbk::charLength and keeps the last start not beyond the offset. For 'a' plus one double-byte
    // character and a drawn offset of 2, the walk goes 0, then 1, and stops because 1 + 2 > 2,
    // giving 1.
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

    // Counts only the edits the document should record, to be matched against the number of undos
    // at the end.
    int steps = 0;
    for (int step = 0; step < 400; ++step) {
        TextPos from = randomPos();
        TextPos to = randomPos();
        // The two ends are drawn independently and may come in either order; replace is given them
        // start first.
        if (to < from)
            std::swap(from, to);
        const textview::TextPieces pieces = inserts[int(random.bounded(inserts.size()))];
        document.replace(from, to, pieces);
        // Replacing nothing by nothing is no edit.
        if (from != to || pieces != textview::TextPieces{QByteArray()})
            ++steps;

        // The same edit on the reference; a break inside a piece starts a line.
        std::vector<std::string> inserted;
        // Joining the pieces with LF and splitting again at every break gives the reference the
        // same lines the document makes when a piece holds breaks of its own.
        for (const QByteArray &piece : textview::piecesOfBytes(pieces.join("\n")))
            inserted.push_back(piece.toStdString());
        // The bytes before from and after to survive: the head is glued to the first new line and
        // the tail to the last. With a single piece, both end up on the same line.
        const std::string head = reference[size_t(from.line)].substr(0, size_t(from.offset));
        const std::string tail = reference[size_t(to.line)].substr(size_t(to.offset));
        inserted.front().insert(0, head);
        inserted.back() += tail;
        // Lines from.line through to.line are replaced by the new ones.
        reference.erase(reference.begin() + from.line, reference.begin() + to.line + 1);
        reference.insert(reference.begin() + from.line, inserted.begin(), inserted.end());

        const QByteArray where = "step " + QByteArray::number(step);
        // After every step, checks the line count, each line, and the saved bytes joined with the
        // document's break.
        QVERIFY2(document.lineCount() == int(reference.size()), where);
        std::string joined;
        for (size_t i = 0; i < reference.size(); ++i) {
            QVERIFY2(document.line(int(i)).toByteArray().toStdString() == reference[i], where);
            joined += (i > 0 ? breakBytes : std::string()) + reference[i];
        }
        QVERIFY2(savedBytes(document).toStdString() == joined, where);

        // The layout kept up to date edit by edit must match one built from scratch at the same
        // width.
        textview::RowLayout fresh(document);
        fresh.setColumnsPerRow(17);
        QVERIFY2(layout.rowCount() == fresh.rowCount(), where);
        for (int row = 0; row < fresh.rowCount(); ++row) {
            const textview::RowSpan a = layout.row(row);
            const textview::RowSpan b = fresh.row(row);
            QVERIFY2(a.line == b.line && a.start == b.start && a.end == b.end, where);
        }
    }

    const QByteArray edited = savedBytes(document);
    textview::Selection selection;
    int undone = 0;
    // Undo is driven on the document itself, filling in a Selection. The count must equal the
    // recorded edits, and undoing them all must give back the original lines and break.
    while (document.undo(selection))
        ++undone;
    QCOMPARE(undone, steps);
    QCOMPARE(textOf(document), original);
    // Redoing every step must reach the same bytes as before the undos.
    while (document.redo(selection)) {
    }
    QCOMPARE(savedBytes(document), edited);
}

void TestTextModel::loadingKeepsTheRulesOfTheLineSplitter_data()
{
    // Each input is loaded with takeText and checked against splitText, which serves as the
    // reference for how bytes become lines.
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
    // splitText gives the expected lines and break, and takeText must load the document to match
    // them exactly.
    const TextLines expected = anthology::splitText(bytes);
    TextDocument document;
    anthology::takeText(bytes, document);
    QCOMPARE(textOf(document), expected);
    QCOMPARE(document.lineCount(), int(expected.lines.size()));
    // What a save writes.
    QCOMPARE(savedBytes(document), anthology::joinText(expected));
}

void TestTextModel::largeTextLoadedEditedAndSavedKeepsItsExactBytes()
{
    ScratchFolder folder;
    // About 6 MB of verse, CR LF, with a blank line between poems.
    QByteArray poem = chinese(7) + "\r\n" + chinese(7) + "\r\n" + chinese(14) + "\r\n\r\n";
    // Each poem is 14 + 2 + 14 + 2 + 28 + 2 + 2 = 64 bytes: two 7-character lines and a
    // 14-character line, each ended by CR LF, then a blank line. 100000 poems make 6.4 million
    // bytes.
    QByteArray text;
    for (int i = 0; i < 100000; ++i)
        text += poem;
    // Drops the last verse line's CR LF and the blank line after it, so the text ends on verse,
    // with 399999 lines.
    text.chop(4);
    anthology::writeFile(QStringLiteral("big.txt"), text);

    TextDocument document;
    anthology::loadText(QStringLiteral("big.txt"), document);
    // byteCount must equal the file size, breaks included.
    QCOMPARE(document.byteCount(), int(text.size()));
    textview::EditModel model(document);
    // The same edits on the lines apart.
    std::vector<std::string> lines;
    // Splitting at LF and dropping each trailing CR gives the lines as the document should hold
    // them.
    for (const QByteArray &line : text.split('\n'))
        lines.push_back(line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString());

    // Typing in the middle, a new line near the start, a deletion across lines near the end.
    const int middle = document.lineCount() / 2 / 4 * 4;
    // middle is rounded down to a multiple of 4, which is the first line of a poem; 399999 / 2 =
    // 199999 becomes 199996. There, offset 4 falls after two double-byte characters.
    model.setSelection({middle, 4}, {middle, 4});
    // Four inserts of kind Typing, which the reference gets in one insert of 'xy z'.
    for (const char *typed : {"x", "y", " ", "z"})
        model.insertBytes(typed, textview::EditKind::Typing);
    lines[size_t(middle)].insert(4, "xy z");
    model.setSelection({2, 2}, {2, 2});
    model.newLine();
    lines.insert(lines.begin() + 3, lines[2].substr(2));
    lines[2].resize(2);
    // The last line and the one before it are both verse lines. Deleting from offset 2 of the one
    // to offset 2 of the other joins the first's head to the second's rest.
    const int last = document.lineCount() - 1;
    model.setSelection({last - 1, 2}, {last, 2});
    QVERIFY(model.deleteSelection());
    lines[size_t(last) - 1] = lines[size_t(last) - 1].substr(0, 2) + lines[size_t(last)].substr(2);
    lines.pop_back();
    std::string expected;
    for (size_t i = 0; i < lines.size(); ++i)
        expected += (i > 0 ? "\r\n" : "") + lines[i];

    anthology::saveText(QStringLiteral("big.txt"), document);
    // The saved file must equal the reference joined with CR LF; both are compared as std::string.
    QCOMPARE(fileBytes(QStringLiteral("big.txt")).toStdString() == expected, true);
    // Undoing everything gives the loaded bytes back.
    while (model.undo()) {
    }
    QCOMPARE(savedBytes(document), text);
}

void TestTextModel::characterStepsNeverSplitADoubleByteCharacter_data()
{
    // Each row lists every offset where a character starts, ending with the line length. The test
    // walks the steps both ways against that list.
    QTest::addColumn<QByteArray>("line");
    // Where the characters start, and the line's length last.
    QTest::addColumn<QList<int>>("starts");

    QTest::newRow("Latin") << QByteArray("abc") << QList<int>{0, 1, 2, 3};
    QTest::newRow("double-byte") << gbkBytes(QStringLiteral("明月")) << QList<int>{0, 2, 4};
    // Every byte of 春 is a lead-byte value: only pairing from a known start finds its halves.
    QTest::newRow("trail bytes in the lead range")
        << gbkBytes(QStringLiteral("春春春")) << QList<int>{0, 2, 4, 6};
    // After 'a' the characters start at odd offsets, 1 and 3, and must still be paired from the
    // line start.
    QTest::newRow("trail bytes in the lead range after a Latin byte")
        << gbkBytes(QStringLiteral("a春春")) << QList<int>{0, 1, 3, 5};
    // The trail byte of 丂 is '@'.
    QTest::newRow("trail bytes below the lead range")
        << gbkBytes(QStringLiteral("丂丂a丂")) << QList<int>{0, 2, 4, 5, 7};
    QTest::newRow("both kinds of trail mixed")
        << gbkBytes(QStringLiteral("a春丂b春")) << QList<int>{0, 1, 3, 5, 6, 8};
    // A lead byte with nothing after it counts as a one-byte character.
    QTest::newRow("lone lead byte at the line end")
        << QByteArray("ab\x81") << QList<int>{0, 1, 2, 3};
    QTest::newRow("lone lead byte after a character whose bytes are all lead values")
        << gbkBytes(QStringLiteral("春")) + '\xB4' << QList<int>{0, 2, 3};
    // The lead byte at 0 takes 'a' as its trail, so the next start is 2 and 'b' stands alone.
    QTest::newRow("a lead byte pairs with whatever byte follows")
        << QByteArray("\x81") + "ab" << QList<int>{0, 2, 3};
    QTest::newRow("empty line") << QByteArray() << QList<int>{0};
}

void TestTextModel::characterStepsNeverSplitADoubleByteCharacter()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<int>, starts);
    Editor editor(line);
    const EditModel &model = editor.model;
    const int length = int(line.size());

    // Steps forward from {0, 0} with nextCharPos, recording offsets until the position stops
    // moving. The size bound ends the loop even if it never stops.
    QList<int> forward{0};
    for (TextPos pos; forward.size() <= length;) {
        const TextPos next = model.nextCharPos(pos);
        if (next == pos)
            break;
        forward << next.offset;
        pos = next;
    }
    QCOMPARE(forward, starts);

    // The same walk back from the line end with prevCharPos, prepending so that the list reads in
    // order.
    QList<int> backward{length};
    for (TextPos pos{0, length}; backward.size() <= length;) {
        const TextPos previous = model.prevCharPos(pos);
        if (previous == pos)
            break;
        backward.prepend(previous.offset);
        pos = previous;
    }
    QCOMPARE(backward, starts);

    // Any offset inside a character belongs to that character's start.
    for (int offset = 0; offset <= length; ++offset) {
        // The expected start is the greatest entry not above offset. For starts {0, 2, 4} and
        // offset 3, upper_bound points at 4 and the entry before it is 2.
        const int start = *std::prev(std::upper_bound(starts.begin(), starts.end(), offset));
        // The free function on raw bytes and the model's snapped must both agree with that start.
        QCOMPARE(textview::charStartAtOrBefore(line, offset), start);
        QCOMPARE(model.snapped({0, offset}), (TextPos{0, start}));
    }
}

void TestTextModel::characterStepsCrossLineEndsAndSnappingClampsIntoTheText()
{
    // Three lines: 'ab', an empty one, and one double-byte character, so the text ends at {2, 2}.
    Editor editor("ab\n\n" + gbkBytes(QStringLiteral("明")));
    const EditModel &model = editor.model;
    // Every caret position in order. Each line end is its own step, such as {0, 2} to {1, 0}.
    const QList<TextPos> all{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 2}};
    QCOMPARE(model.textEnd(), all.last());

    QList<TextPos> forward{all.first()};
    // Collects the forward walk until nextCharPos stops moving, bounded by the list size.
    while (forward.size() <= all.size() && model.nextCharPos(forward.last()) != forward.last())
        forward << model.nextCharPos(forward.last());
    QCOMPARE(forward, all);
    QList<TextPos> backward{all.last()};
    while (backward.size() <= all.size() && model.prevCharPos(backward.first()) != backward.first())
        backward.prepend(model.prevCharPos(backward.first()));
    QCOMPARE(backward, all);

    QCOMPARE(model.snapped({-1, 5}), (TextPos{0, 2}));
    QCOMPARE(model.snapped({1, -3}), (TextPos{1, 0}));
    // An empty line has only offset 0.
    QCOMPARE(model.snapped({1, 4}), (TextPos{1, 0}));
    QCOMPARE(model.snapped({9, 1}), (TextPos{2, 0}));
    QCOMPARE(model.snapped({9, 9}), (TextPos{2, 2}));
}

void TestTextModel::wordBoundariesFollowTheWordClasses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TextPos>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<TextPos>("to");

    // In 'one  two' the second word starts at 5, after two blanks.
    const QByteArray words = "one  two";
    QTest::newRow("forward past a word and the blanks after it")
        << words << TextPos{0, 0} << 1 << TextPos{0, 5};
    QTest::newRow("forward from inside a word") << words << TextPos{0, 1} << 1 << TextPos{0, 5};
    QTest::newRow("forward from blanks to the next word")
        << words << TextPos{0, 3} << 1 << TextPos{0, 5};
    QTest::newRow("back from a word's end to its start")
        << words << TextPos{0, 8} << -1 << TextPos{0, 5};
    QTest::newRow("back from a word's start over the blanks to the word before")
        << words << TextPos{0, 5} << -1 << TextPos{0, 0};
    QTest::newRow("back from inside blanks") << words << TextPos{0, 4} << -1 << TextPos{0, 0};
    QTest::newRow("digits and underscores are part of a Latin word")
        << QByteArray("hello_2 x") << TextPos{0, 0} << 1 << TextPos{0, 8};
    // 'b' starts at offset 4, after 'a', a tab, 0x01 and a blank.
    QTest::newRow("tabs and control bytes are blanks")
        << QByteArray("a\t\x01 b") << TextPos{0, 0} << 1 << TextPos{0, 4};

    // The five characters take offsets 0 to 10, the full-width comma 10 to 12, and the last two
    // characters 12 to 16.
    const QByteArray poem = gbkBytes(QStringLiteral("明月几时有，把酒"));
    QTest::newRow("a Chinese run ends at full-width punctuation")
        << poem << TextPos{0, 0} << 1 << TextPos{0, 10};
    QTest::newRow("full-width punctuation is a word of its own")
        << poem << TextPos{0, 10} << 1 << TextPos{0, 12};
    QTest::newRow("back over a Chinese run") << poem << TextPos{0, 16} << -1 << TextPos{0, 12};
    QTest::newRow("back over full-width punctuation")
        << poem << TextPos{0, 12} << -1 << TextPos{0, 10};
    QTest::newRow("Latin then Chinese are two words")
        << gbkBytes(QStringLiteral("abc明月")) << TextPos{0, 0} << 1 << TextPos{0, 3};
    QTest::newRow("back from Chinese stops at Latin")
        << gbkBytes(QStringLiteral("abc明月")) << TextPos{0, 7} << -1 << TextPos{0, 3};
    // The dot at 1 and the full-width comma at 2 to 4 form one run, which ends where 'b' starts.
    QTest::newRow("punctuation of both widths is one run")
        << gbkBytes(QStringLiteral("a.，b")) << TextPos{0, 1} << 1 << TextPos{0, 4};
    // The two characters take 4 bytes and 'a' starts at 4.
    QTest::newRow("Chinese with trail bytes below the lead range")
        << gbkBytes(QStringLiteral("丂丂a")) << TextPos{0, 0} << 1 << TextPos{0, 4};
    QTest::newRow("a lone lead byte at the line end is punctuation")
        << QByteArray("ab\x81") << TextPos{0, 0} << 1 << TextPos{0, 2};
    QTest::newRow("back over a lone lead byte at the line end")
        << QByteArray("ab\x81") << TextPos{0, 3} << -1 << TextPos{0, 2};

    const QByteArray lines = "ab   \ncd";
    QTest::newRow("forward over trailing blanks stops at the line end")
        << lines << TextPos{0, 2} << 1 << TextPos{0, 5};
    QTest::newRow("forward at a line end goes to the next line")
        << lines << TextPos{0, 5} << 1 << TextPos{1, 0};
    QTest::newRow("back at a line start goes to the previous line's end")
        << lines << TextPos{1, 0} << -1 << TextPos{0, 5};
    QTest::newRow("forward over an empty line")
        << QByteArray("ab\n\ncd") << TextPos{1, 0} << 1 << TextPos{2, 0};
    // {1, 2} is the end of the whole text.
    QTest::newRow("forward at the text end stays") << lines << TextPos{1, 2} << 1 << TextPos{1, 2};
    QTest::newRow("back at the text start stays") << lines << TextPos{0, 0} << -1 << TextPos{0, 0};
}

void TestTextModel::wordBoundariesFollowTheWordClasses()
{
    QFETCH(QByteArray, text);
    QFETCH(TextPos, from);
    QFETCH(int, direction);
    QFETCH(TextPos, to);

    Editor editor(text);
    // direction is 1 for forward and −1 for back, as the data rows give it.
    QCOMPARE(editor.model.wordBoundary(from, direction), to);
}

void TestTextModel::selectWordAtSelectsTheRunOfOneClass_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TextPos>("pos");
    QTest::addColumn<TextPos>("anchor");
    QTest::addColumn<TextPos>("caret");

    // 'hello_2' spans offsets 4 to 11, and 'there' spans 12 to 17.
    const QByteArray words = "say hello_2 there";
    QTest::newRow("inside a Latin word")
        << words << TextPos{0, 6} << TextPos{0, 4} << TextPos{0, 11};
    QTest::newRow("at a word's start: the word after the caret")
        << words << TextPos{0, 4} << TextPos{0, 4} << TextPos{0, 11};
    // The blank run in 'a   b' spans offsets 1 to 4.
    QTest::newRow("on blanks: the run of blanks")
        << QByteArray("a   b") << TextPos{0, 2} << TextPos{0, 1} << TextPos{0, 4};
    // The first five characters take bytes 0 to 10, and the comma 10 to 12.
    const QByteArray poem = gbkBytes(QStringLiteral("明月几时有，把酒问青天。"));
    QTest::newRow("a Chinese run up to punctuation")
        << poem << TextPos{0, 4} << TextPos{0, 0} << TextPos{0, 10};
    QTest::newRow("full-width punctuation alone")
        << poem << TextPos{0, 10} << TextPos{0, 10} << TextPos{0, 12};
    QTest::newRow("punctuation of both widths together")
        << gbkBytes(QStringLiteral("a.，b")) << TextPos{0, 1} << TextPos{0, 1} << TextPos{0, 4};
    // At the line end no word follows the caret, so the one before it is selected.
    QTest::newRow("at the line end: the last word")
        << QByteArray("one two") << TextPos{0, 7} << TextPos{0, 4} << TextPos{0, 7};
    // An offset beyond the line's 7 bytes gives the same result as its end.
    QTest::newRow("past the line end: the last word")
        << QByteArray("one two") << TextPos{0, 30} << TextPos{0, 4} << TextPos{0, 7};
    QTest::newRow("on a later line")
        << QByteArray("x\nab cd") << TextPos{1, 4} << TextPos{1, 3} << TextPos{1, 5};
    QTest::newRow("an empty line selects nothing")
        << QByteArray("x\n\ny") << TextPos{1, 0} << TextPos{1, 0} << TextPos{1, 0};
}

void TestTextModel::selectWordAtSelectsTheRunOfOneClass()
{
    QFETCH(QByteArray, text);
    QFETCH(TextPos, pos);
    QFETCH(TextPos, anchor);
    QFETCH(TextPos, caret);

    Editor editor(text);
    EditModel &model = editor.model;
    // A double-click's first press has put the caret there.
    model.setSelection(model.snapped(pos), model.snapped(pos));
    // pos goes in unsnapped, so selectWordAt has to cope with offsets past the line end by itself.
    model.selectWordAt(pos);
    QCOMPARE(model.anchor(), anchor);
    QCOMPARE(model.caret(), caret);
}

void TestTextModel::deleteKeysRemoveTheSelectionOrACharacterOrWord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TextPos>("anchor");
    QTest::addColumn<TextPos>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<TextPos>("caretAfter");

    // 'a', then one double-byte character at offsets 1 to 3, then 'b' at 3.
    const QByteArray moon = gbkBytes(QStringLiteral("a明b"));
    // A two-byte character, then a lone lead byte at offset 2 that ends the line.
    const QByteArray lone = gbkBytes(QStringLiteral("明")) + '\x81';
    // Adds a row with no selection: the caret is passed as the anchor too.
    const auto row = [](const char *name, const QByteArray &text, TextPos caret, int key,
                        const QByteArray &after, TextPos caretAfter) {
        QTest::newRow(name) << text << caret << caret << key << after << caretAfter;
    };
    row("Delete before a double-byte character removes both bytes", moon, {0, 1}, Delete, "ab",
        {0, 1});
    row("Backspace after a double-byte character removes both bytes", moon, {0, 3}, Backspace, "ab",
        {0, 1});
    row("Delete of a lone lead byte at the line end", lone, {0, 2}, Delete, lone.first(2), {0, 2});
    row("Backspace after a lone lead byte at the line end", lone, {0, 3}, Backspace, lone.first(2),
        {0, 2});
    row("Delete at a line end joins the next line", "ab\ncd", {0, 2}, Delete, "abcd", {0, 2});
    row("Backspace at a line start joins the previous line", "ab\ncd", {1, 0}, Backspace, "abcd",
        {0, 2});
    row("Backspace at the text start changes nothing", "ab", {0, 0}, Backspace, "ab", {0, 0});
    row("Delete at the text end changes nothing", "ab", {0, 2}, Delete, "ab", {0, 2});
    row("Ctrl+Delete removes the word and the blanks after it", "hello  world", {0, 0}, CtrlDelete,
        "world", {0, 0});
    // From the end of 'hello' only the two blanks go, joining the words.
    row("Ctrl+Delete in blanks removes them up to the next word", "hello  world", {0, 5},
        CtrlDelete, "helloworld", {0, 5});
    row("Ctrl+Delete at a line end joins the next line", "ab\ncd", {0, 2}, CtrlDelete, "abcd",
        {0, 2});
    row("Ctrl+Delete at the text end changes nothing", "ab", {0, 2}, CtrlDelete, "ab", {0, 2});
    // Only 'world' goes; the blank before it stays.
    row("Ctrl+Backspace removes the word before the caret", "hello world", {0, 11}, CtrlBackspace,
        "hello ", {0, 6});
    // With the caret after three blanks, the blanks and 'hello' both go.
    row("Ctrl+Backspace after blanks removes them and the word before", "hello   world", {0, 8},
        CtrlBackspace, "world", {0, 0});
    // From the end, the two characters after the comma go: bytes 6 to 10.
    row("Ctrl+Backspace removes a Chinese run back to punctuation",
        gbkBytes(QStringLiteral("明月，把酒")), {0, 10}, CtrlBackspace,
        gbkBytes(QStringLiteral("明月，")), {0, 6});
    row("Ctrl+Backspace at a line start joins the previous line", "ab\ncd", {1, 0}, CtrlBackspace,
        "abcd", {0, 2});
    row("Ctrl+Backspace at the text start changes nothing", "ab", {0, 0}, CtrlBackspace, "ab",
        {0, 0});

    // With a selection, every key removes just the selection.
    const char *names[] = {"Delete", "Ctrl+Delete", "Backspace", "Ctrl+Backspace"};
    // Each key with the same backward selection from {1, 2} to {0, 4}. 'two', the break and 'th'
    // go, leaving 'one ree'.
    for (int key : {Delete, CtrlDelete, Backspace, CtrlBackspace}) {
        QTest::addRow("%s removes only a selection over lines", names[key])
            << QByteArray("one two\nthree") << TextPos{1, 2} << TextPos{0, 4} << key
            << QByteArray("one ree") << TextPos{0, 4};
    }
}

void TestTextModel::deleteKeysRemoveTheSelectionOrACharacterOrWord()
{
    QFETCH(QByteArray, text);
    QFETCH(TextPos, anchor);
    QFETCH(TextPos, caret);
    QFETCH(int, key);
    QFETCH(QByteArray, after);
    QFETCH(TextPos, caretAfter);

    Editor editor(text);
    EditModel &model = editor.model;
    model.setSelection(anchor, caret);
    // Ctrl sets the word flag; Delete keys work forward and Backspace keys back.
    const bool word = key == CtrlDelete || key == CtrlBackspace;
    const bool changed =
        key == Delete || key == CtrlDelete ? model.deleteNext(word) : model.deletePrevious(word);
    // A key must report a change exactly when the text differs, which covers the rows where
    // nothing changes.
    QCOMPARE(changed, after != text);
    QCOMPARE(editor.text(), after);
    QCOMPARE(model.caret(), caretAfter);
    QVERIFY(!model.hasSelection());

    // Undo succeeds only if the key changed something. It must restore the anchor and caret the
    // key started from, backward selections included.
    QCOMPARE(model.undo(), changed);
    QCOMPARE(editor.text(), text);
    QCOMPARE(model.anchor(), anchor);
    QCOMPARE(model.caret(), caret);
}

void TestTextModel::movingTheSelectionIsOneStepAndKeepsItSelected_data()
{
    // Rows give a selection, a target in the text before the move, the text after, and where the
    // moved bytes end up. Moving 'beta ' (6 to 11) to 16 removes 5 bytes ahead of the target, so
    // it lands at 11 to 16.
    QTest::addColumn<TextPos>("anchor");
    QTest::addColumn<TextPos>("caret");
    QTest::addColumn<TextPos>("target");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<TextPos>("movedBegin");
    QTest::addColumn<TextPos>("movedEnd");

    // In "alpha beta gamma\nsecond\nthird".
    QTest::newRow("forward on the same line")
        << TextPos{0, 6} << TextPos{0, 11} << TextPos{0, 16}
        << QByteArray("alpha gammabeta \nsecond\nthird") << TextPos{0, 11} << TextPos{0, 16};
    QTest::newRow("back on the same line")
        << TextPos{0, 11} << TextPos{0, 16} << TextPos{0, 0}
        << QByteArray("gammaalpha beta \nsecond\nthird") << TextPos{0, 0} << TextPos{0, 5};
    QTest::newRow("onto a later line")
        << TextPos{0, 6} << TextPos{0, 11} << TextPos{1, 6}
        << QByteArray("alpha gamma\nsecondbeta \nthird") << TextPos{1, 6} << TextPos{1, 11};
    QTest::newRow("onto an earlier line")
        << TextPos{1, 0} << TextPos{1, 3} << TextPos{0, 5}
        << QByteArray("alphasec beta gamma\nond\nthird") << TextPos{0, 5} << TextPos{0, 8};
    QTest::newRow("a selection over a line break, forward onto the line where it ends")
        << TextPos{0, 11} << TextPos{1, 3} << TextPos{1, 6}
        << QByteArray("alpha beta ondgamma\nsec\nthird") << TextPos{0, 14} << TextPos{1, 3};
    QTest::newRow("a selection over a line break, back to the text start")
        << TextPos{0, 11} << TextPos{1, 3} << TextPos{0, 0}
        << QByteArray("gamma\nsecalpha beta ond\nthird") << TextPos{0, 0} << TextPos{1, 3};
    QTest::newRow("a selection over a line break, forward onto a later line")
        << TextPos{0, 11} << TextPos{1, 3} << TextPos{2, 2}
        << QByteArray("alpha beta ond\nthgamma\nsecird") << TextPos{1, 2} << TextPos{2, 3};
    QTest::newRow("a selection made backwards moves the same")
        << TextPos{0, 11} << TextPos{0, 6} << TextPos{1, 0}
        << QByteArray("alpha gamma\nbeta second\nthird") << TextPos{1, 0} << TextPos{1, 5};
}

void TestTextModel::movingTheSelectionIsOneStepAndKeepsItSelected()
{
    QFETCH(TextPos, anchor);
    QFETCH(TextPos, caret);
    QFETCH(TextPos, target);
    QFETCH(QByteArray, after);
    QFETCH(TextPos, movedBegin);
    QFETCH(TextPos, movedEnd);

    const QByteArray before = "alpha beta gamma\nsecond\nthird";
    Editor editor(before);
    EditModel &model = editor.model;
    model.setSelection(anchor, caret);
    // The selected bytes before the move, to compare with what is selected after it.
    const QByteArray moved = model.selectedBytes();

    QVERIFY(model.moveSelectionTo(target));
    QCOMPARE(editor.text(), after);
    QCOMPARE(model.selBegin(), movedBegin);
    QCOMPARE(model.selEnd(), movedEnd);
    QCOMPARE(model.selectedBytes(), moved);
    // A move is a single undo step, not a delete and an insert.
    QCOMPARE(editor.document.undoCount(), 1);

    QVERIFY(model.undo());
    QCOMPARE(editor.text(), before);
    // Undo restores the selection as it was made, with anchor and caret in their original order.
    QCOMPARE(model.anchor(), anchor);
    QCOMPARE(model.caret(), caret);
    QVERIFY(!model.canUndo());

    QVERIFY(model.redo());
    QCOMPARE(editor.text(), after);
    QCOMPARE(model.selBegin(), movedBegin);
    QCOMPARE(model.selEnd(), movedEnd);
}

void TestTextModel::movingTheSelectionIntoItselfIsRefused_data()
{
    QTest::addColumn<TextPos>("anchor");
    QTest::addColumn<TextPos>("caret");
    QTest::addColumn<TextPos>("target");

    // In "abcde\nfgh\nijk".
    QTest::newRow("to its start") << TextPos{0, 1} << TextPos{0, 4} << TextPos{0, 1};
    QTest::newRow("to its end") << TextPos{0, 1} << TextPos{0, 4} << TextPos{0, 4};
    QTest::newRow("inside it") << TextPos{0, 4} << TextPos{0, 1} << TextPos{0, 2};
    QTest::newRow("onto a line it covers") << TextPos{0, 3} << TextPos{2, 1} << TextPos{1, 3};
    // An empty selection has nothing to move.
    QTest::newRow("with nothing selected") << TextPos{1, 1} << TextPos{1, 1} << TextPos{0, 0};
}

void TestTextModel::movingTheSelectionIntoItselfIsRefused()
{
    QFETCH(TextPos, anchor);
    QFETCH(TextPos, caret);
    QFETCH(TextPos, target);

    Editor editor("abcde\nfgh\nijk");
    EditModel &model = editor.model;
    model.setSelection(anchor, caret);
    // A refused move returns false and leaves the text, selection and history as they were.
    QVERIFY(!model.moveSelectionTo(target));
    QCOMPARE(editor.text(), QByteArray("abcde\nfgh\nijk"));
    QCOMPARE(model.anchor(), anchor);
    QCOMPARE(model.caret(), caret);
    QVERIFY(!model.canUndo());
}

void TestTextModel::undoStepsMergeAsTheUserTypesAndDeletes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TextPos>("caret");
    QTest::addColumn<EditAction>("action");
    // The text after each undo, from the newest step back to the oldest.
    QTest::addColumn<QByteArrayList>("undone");

    // Wraps a string to type into an EditAction.
    const auto typing = [](const QString &text) {
        return EditAction([text](EditModel &m) { type(m, text); });
    };
    // Wraps a command that is run several times, with every run required to succeed.
    const auto repeat = [](int times, EditCommand command) {
        return EditAction([times, command](EditModel &m) {
            for (int i = 0; i < times; ++i)
                QVERIFY(command(m));
        });
    };
    const EditCommand backspace = [](EditModel &m) {
        return m.deletePrevious(false);
    };
    const EditCommand del = [](EditModel &m) {
        return m.deleteNext(false);
    };

    QTest::newRow("the characters of one word are one step")
        << QByteArray() << TextPos{} << typing("hello") << QByteArrayList{""};
    QTest::newRow("a blank then a word starts a new step")
        << QByteArray() << TextPos{} << typing("hello world") << QByteArrayList{"hello ", ""};
    QTest::newRow("the blanks after a word stay with it")
        << QByteArray() << TextPos{} << typing("ab  cd") << QByteArrayList{"ab  ", ""};
    QTest::newRow("Enter stays with the word before it and the next word starts a step")
        << QByteArray() << TextPos{} << typing("ab\ncd") << QByteArrayList{"ab\n", ""};
    QTest::newRow("Chinese characters typed one by one are one word")
        << QByteArray() << TextPos{} << typing(QStringLiteral("明月 ab"))
        << QByteArrayList{gbkBytes(QStringLiteral("明月 ")), ""};
    // From {1, 1}, three Backspaces take 'c', the break and 'b', all undone at once.
    QTest::newRow("consecutive Backspaces are one step, over a line break too")
        << QByteArray("ab\ncd") << TextPos{1, 1} << repeat(3, backspace)
        << QByteArrayList{"ab\ncd"};
    // From {0, 1}, three Deletes take 'b', the break and 'c'.
    QTest::newRow("consecutive Deletes are one step, over a line break too")
        << QByteArray("ab\ncd") << TextPos{0, 1} << repeat(3, del) << QByteArrayList{"ab\ncd"};
    QTest::newRow("consecutive Ctrl+Backspaces are one step")
        << QByteArray("one two three") << TextPos{0, 13}
        << repeat(2, [](EditModel &m) { return m.deletePrevious(true); })
        << QByteArrayList{"one two three"};
    // Backspace takes 'b' and Delete then takes 'c'; undo brings back 'c' first, then 'b'.
    QTest::newRow("Backspace then Delete are two steps")
        << QByteArray("abcd") << TextPos{0, 2} << EditAction([](EditModel &m) {
               m.deletePrevious(false);
               m.deleteNext(false);
           })
        << QByteArrayList{"acd", "abcd"};
    QTest::newRow("typing then Backspace are two steps")
        << QByteArray() << TextPos{} << EditAction([](EditModel &m) {
               type(m, "ab");
               m.deletePrevious(false);
           })
        << QByteArrayList{"ab", ""};
    // The caret leaves and comes back before 'cd', so 'cd' is a step of its own: undo gives 'ab',
    // then empty.
    QTest::newRow("a caret move ends the typing, even one back to the same place")
        << QByteArray() << TextPos{} << EditAction([](EditModel &m) {
               type(m, "ab");
               m.moveCaret({0, 0}, false);
               m.moveCaret({0, 2}, false);
               type(m, "cd");
           })
        << QByteArrayList{"ab", ""};
    QTest::newRow("a caret move ends the Backspaces")
        << QByteArray("abcd") << TextPos{0, 4} << EditAction([](EditModel &m) {
               m.deletePrevious(false);
               m.moveCaret({0, 3}, false);
               m.deletePrevious(false);
           })
        << QByteArrayList{"abc", "abcd"};
    // 'A' at the start is one step. 'xy' replaces the selected 'two' (bytes 5 to 8 of 'Aone two'),
    // and the replacement and 'xy' undo together.
    QTest::newRow("typing over a selection starts a step that the word then joins")
        << QByteArray("one two") << TextPos{} << EditAction([](EditModel &m) {
               type(m, "A");
               m.setSelection({0, 5}, {0, 8});
               type(m, "xy");
           })
        << QByteArrayList{"Aone two", "one two"};
}

void TestTextModel::undoStepsMergeAsTheUserTypesAndDeletes()
{
    QFETCH(QByteArray, text);
    QFETCH(TextPos, caret);
    QFETCH(EditAction, action);
    QFETCH(QByteArrayList, undone);

    Editor editor(text);
    EditModel &model = editor.model;
    model.setSelection(caret, caret);
    action(model);
    const QByteArray edited = editor.text();

    // Undoes until no step is left, recording the text after each. The size bound stops the loop
    // if there are extra steps, and the extra text then fails the comparison.
    QByteArrayList texts;
    while (texts.size() <= undone.size() && model.undo())
        texts << editor.text();
    QCOMPARE(texts, undone);
    // Redoing everything must bring back the text the action made.
    while (model.redo()) {
    }
    QCOMPARE(editor.text(), edited);
}

void TestTextModel::undoAndRedoRestoreTheSelection()
{
    Editor editor("one two three");
    EditModel &model = editor.model;

    // Typing over a selection made backwards.
    model.setSelection({0, 7}, {0, 4});
    type(model, "xy");
    QCOMPARE(editor.text(), QByteArray("one xy three"));
    // Undo restores the backward selection as it was made. Redo leaves the caret after the typed
    // 'xy', at 6, with no selection.
    QVERIFY(model.undo());
    QCOMPARE(model.anchor(), (TextPos{0, 7}));
    QCOMPARE(model.caret(), (TextPos{0, 4}));
    QVERIFY(model.redo());
    QCOMPARE(model.anchor(), (TextPos{0, 6}));
    QCOMPARE(model.caret(), (TextPos{0, 6}));

    // Backspaces: undo puts the caret where they began, redo where they ended.
    model.moveCaret({0, 12}, false);
    for (int i = 0; i < 3; ++i)
        model.deletePrevious(false);
    QVERIFY(model.undo());
    QCOMPARE(model.selection().caret, (TextPos{0, 12}));
    QVERIFY(!model.hasSelection());
    QVERIFY(model.redo());
    QCOMPARE(model.caret(), (TextPos{0, 9}));
    QVERIFY(!model.hasSelection());

    // A new edit after an undo ends the redo.
    QVERIFY(model.undo());
    // After the undo the text is whole again with the caret at 12. Typing there must throw away
    // the redo step.
    type(model, "!");
    QVERIFY(!model.canRedo());
    QCOMPARE(editor.text(), QByteArray("one xy three!"));
}

void TestTextModel::selectedBytesJoinLinesWithCrLf_data()
{
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::newRow("CR text") << LineBreak::CR;
    QTest::newRow("LF text") << LineBreak::LF;
    QTest::newRow("CR LF text") << LineBreak::CRLF;
}

void TestTextModel::selectedBytesJoinLinesWithCrLf()
{
    QFETCH(LineBreak, lineBreak);
    TextDocument document;
    EditModel model(document);
    // The reversed selection from {2, 2} back to {0, 1} gives 'ne', the empty line and 'th',
    // joined with CR LF whatever the document's own break is.
    document.setText({{"one", QByteArray(), "three"}, lineBreak});

    QCOMPARE(model.selectedBytes(), QByteArray());
    model.setSelection({2, 2}, {0, 1});
    QCOMPARE(model.selectedBytes(), QByteArray("ne\r\n\r\nth"));
    model.selectAll();
    QCOMPARE(model.selectedBytes(), QByteArray("one\r\n\r\nthree"));
}

void TestTextModel::insertedBytesSplitAtEveryLineBreak_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<TextPos>("caret");

    // Inserted between the two bytes of "<>".
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArrayList{"<a", "b>"} << TextPos{1, 1};
    QTest::newRow("CR") << QByteArray("a\rb") << QByteArrayList{"<a", "b>"} << TextPos{1, 1};
    QTest::newRow("LF") << QByteArray("a\nb") << QByteArrayList{"<a", "b>"} << TextPos{1, 1};
    // LF followed by CR is not a pair, so each one starts a line.
    QTest::newRow("LF then CR is two breaks")
        << QByteArray("a\n\rb") << QByteArrayList{"<a", "", "b>"} << TextPos{2, 1};
    // The CR LF pair counts as one break and the lone CR before it as another.
    QTest::newRow("CR then CR LF is two breaks")
        << QByteArray("a\r\r\nb") << QByteArrayList{"<a", "", "b>"} << TextPos{2, 1};
    QTest::newRow("a break at the end")
        << QByteArray("a\r\n") << QByteArrayList{"<a", ">"} << TextPos{1, 0};
    QTest::newRow("only breaks") << QByteArray("\n\n") << QByteArrayList{"<", "", ">"}
                                 << TextPos{2, 0};
    QTest::newRow("no break") << QByteArray("abc") << QByteArrayList{"<abc>"} << TextPos{0, 4};
    QTest::newRow("nothing") << QByteArray() << QByteArrayList{"<>"} << TextPos{0, 1};
}

void TestTextModel::insertedBytesSplitAtEveryLineBreak()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QFETCH(TextPos, caret);

    TextDocument document;
    EditModel model(document);
    // The text's break is CR LF, while the inserted bytes use every kind of break.
    document.setText({{"<>"}, LineBreak::CRLF});
    // The caret sits between '<' and '>'.
    model.moveCaret({0, 1}, false);
    // Inserting no bytes must report no change and record no undo step.
    const bool changed = !bytes.isEmpty();
    QCOMPARE(model.insertBytes(bytes), changed);
    QCOMPARE(linesOf(document), lines);
    // Stored with the text's own line break.
    QCOMPARE(savedBytes(document), lines.join("\r\n"));
    QCOMPARE(model.caret(), caret);
    QVERIFY(!model.hasSelection());
    QCOMPARE(document.undoCount(), changed ? 1 : 0);
}

void TestTextModel::readOnlyRefusesEveryEdit_data()
{
    QTest::addColumn<EditCommand>("command");

    // Every edit command, plus undo and redo, each expected to return false while read-only.
    QTest::newRow("insert") << EditCommand([](EditModel &m) { return m.insert({"x"}); });
    QTest::newRow("type") << EditCommand(
        [](EditModel &m) { return m.insert({"x"}, EditKind::Typing); });
    QTest::newRow("insert bytes") << EditCommand(
        [](EditModel &m) { return m.insertBytes("x\r\ny"); });
    QTest::newRow("Enter") << EditCommand([](EditModel &m) { return m.newLine(); });
    QTest::newRow("delete a range") << EditCommand([](EditModel &m) {
        return m.deleteRange({0, 0}, {1, 1});
    });
    QTest::newRow("delete the selection")
        << EditCommand([](EditModel &m) { return m.deleteSelection(); });
    QTest::newRow("Delete") << EditCommand([](EditModel &m) { return m.deleteNext(false); });
    QTest::newRow("Ctrl+Delete") << EditCommand([](EditModel &m) { return m.deleteNext(true); });
    QTest::newRow("Backspace") << EditCommand([](EditModel &m) { return m.deletePrevious(false); });
    QTest::newRow("Ctrl+Backspace")
        << EditCommand([](EditModel &m) { return m.deletePrevious(true); });
    QTest::newRow("move the selection") << EditCommand([](EditModel &m) {
        return m.moveSelectionTo({1, 0});
    });
    QTest::newRow("undo") << EditCommand([](EditModel &m) { return m.undo(); });
    QTest::newRow("redo") << EditCommand([](EditModel &m) { return m.redo(); });
}

void TestTextModel::readOnlyRefusesEveryEdit()
{
    QFETCH(EditCommand, command);

    Editor editor("one two\nthree");
    EditModel &model = editor.model;
    // A history with a step to undo and one to redo.
    model.insertBytes("1");
    model.insertBytes("2");
    QVERIFY(model.undo());
    model.setSelection({0, 5}, {0, 8});
    const QByteArray before = editor.text();

    // Read-only hides the history: neither undo nor redo is offered, though both counts stay at 1.
    model.setReadOnly(true);
    QVERIFY(!model.canUndo());
    QVERIFY(!model.canRedo());
    // The command must fail and leave the text, the selection and both history counts unchanged.
    QVERIFY(!command(model));
    QCOMPARE(editor.text(), before);
    QCOMPARE(model.anchor(), (TextPos{0, 5}));
    QCOMPARE(model.caret(), (TextPos{0, 8}));
    QCOMPARE(editor.document.undoCount(), 1);
    QCOMPARE(editor.document.redoCount(), 1);

    // The history outlives the read-only spell.
    model.setReadOnly(false);
    QVERIFY(model.canUndo());
    QVERIFY(model.canRedo());
}

void TestTextModel::aTextWithoutLinesHasNothingToStepDeleteOrSelect()
{
    Editor editor("some text");
    EditModel &model = editor.model;
    model.moveCaret({0, 4}, false);
    // clear removes every line and moves the caret to the origin.
    editor.document.clear();
    QCOMPARE(editor.document.lineCount(), 0);
    QCOMPARE(model.caret(), TextPos());

    // With no lines, every position query returns the origin, whatever position is passed in.
    QCOMPARE(model.textEnd(), TextPos());
    QCOMPARE(model.snapped({3, 3}), TextPos());
    QCOMPARE(model.nextCharPos({}), TextPos());
    QCOMPARE(model.prevCharPos({}), TextPos());
    QCOMPARE(model.wordBoundary({}, 1), TextPos());
    QCOMPARE(model.wordBoundary({}, -1), TextPos());
    QVERIFY(!model.deleteNext(false));
    QVERIFY(!model.deletePrevious(true));
    QVERIFY(!model.deleteSelection());
    // Selecting all, or a word, finds nothing to select.
    model.selectAll();
    model.selectWordAt({});
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.selectedBytes(), QByteArray());
    QCOMPARE(editor.document.lineCount(), 0);
    QVERIFY(!model.canUndo());
}

void TestTextModel::editingATextWithoutLinesGivesItLines_data()
{
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<TextPos>("caret");

    QTest::newRow("typing a character")
        << EditAction([](EditModel &m) { type(m, "a"); }) << QByteArrayList{"a"} << TextPos{0, 1};
    // Enter in a text with no lines gives two empty lines, with the caret at the start of the
    // second.
    QTest::newRow("Enter") << EditAction([](EditModel &m) { m.newLine(); })
                           << QByteArrayList{"", ""} << TextPos{1, 0};
    // The CR LF in the pasted bytes splits them into two lines.
    QTest::newRow("pasting two lines") << EditAction([](EditModel &m) { m.insertBytes("x\r\ny"); })
                                       << QByteArrayList{"x", "y"} << TextPos{1, 1};
}

void TestTextModel::editingATextWithoutLinesGivesItLines()
{
    QFETCH(EditAction, action);
    QFETCH(QByteArrayList, lines);
    QFETCH(TextPos, caret);

    TextDocument document;
    EditModel model(document);
    // The false argument makes an empty reset hold no lines at all; the default leaves one empty
    // line.
    document.reset(QByteArray(), LineBreak::CRLF, false);
    action(model);
    QCOMPARE(linesOf(document), lines);
    QCOMPARE(savedBytes(document), lines.join("\r\n"));
    QCOMPARE(model.caret(), caret);
    QVERIFY(model.canUndo());

    // Undo gives back a text without lines, with its rows; redo the edit.
    textview::RowLayout layout(document);
    layout.setColumnsPerRow(75);
    // At least one row must exist before the undo, so the drop to zero rows is observed.
    QVERIFY(layout.rowCount() >= 1);
    QVERIFY(model.undo());
    QCOMPARE(document.lineCount(), 0);
    QCOMPARE(layout.rowCount(), 0);
    QCOMPARE(model.caret(), TextPos());
    QVERIFY(model.redo());
    QCOMPARE(linesOf(document), lines);
    QCOMPARE(layout.rowCount(), int(lines.size()));
}

void TestTextModel::deletingEverythingLeavesOneEmptyLine()
{
    // Three lines, the middle one holding two double-byte characters, so the text ends at {2, 2}.
    const QByteArray text = "ab\n" + gbkBytes(QStringLiteral("明月")) + "\ncd";
    Editor editor(text);
    EditModel &model = editor.model;
    model.selectAll();
    // Deleting everything leaves one empty line, zero bytes and an empty document, with the caret
    // at the origin.
    QVERIFY(model.deleteSelection());
    QCOMPARE(editor.document.lineCount(), 1);
    QCOMPARE(editor.document.lineLength(0), 0);
    QCOMPARE(editor.document.byteCount(), 0);
    QVERIFY(editor.document.isEmpty());
    QCOMPARE(model.caret(), TextPos());
    // Nothing is left to delete in either direction.
    QVERIFY(!model.deletePrevious(false));
    QVERIFY(!model.deleteNext(false));

    // Undo restores the text and selects all of it again, from the origin to {2, 2}.
    QVERIFY(model.undo());
    QCOMPARE(editor.text(), text);
    QCOMPARE(model.selBegin(), TextPos());
    QCOMPARE(model.selEnd(), (TextPos{2, 2}));
}

void TestTextModel::assignedLinesTakeTheSourcesLineBreak_data()
{
    QTest::addColumn<LineBreak>("from");
    QTest::addColumn<LineBreak>("to");
    QTest::addColumn<bool>("sourceEdited");

    // Three break styles into three, each with an untouched and an edited source: 18 rows.
    const std::pair<LineBreak, const char *> styles[] = {
        {LineBreak::CRLF, "CR LF"}, {LineBreak::LF, "LF"}, {LineBreak::CR, "CR"}};
    for (const auto &from : styles) {
        for (const auto &to : styles) {
            for (const bool edited : {false, true})
                QTest::addRow("%s into %s%s", from.second, to.second, edited ? ", edited" : "")
                    << from.first << to.first << edited;
        }
    }
}

void TestTextModel::assignedLinesTakeTheSourcesLineBreak()
{
    QFETCH(LineBreak, from);
    QFETCH(LineBreak, to);
    QFETCH(bool, sourceEdited);

    const QByteArrayList lines{"one", "", gbkBytes(QStringLiteral("明月"))};
    TextDocument source;
    if (sourceEdited) {
        // Edited, the source no longer holds its loaded bytes whole.
        source.setText({{"xne", "", lines.last()}, from});
        // Replacing the 'x' at offset 0 with 'o' gives the same lines as the untouched source.
        source.replace({0, 0}, {0, 1}, {"o"});
    } else {
        source.setText({lines, from});
    }
    TextDocument target;
    EditModel model(target);
    // The target starts with its own lines, its own break and an undo step from typing, all of
    // which the assignment must replace.
    target.reset("x" + lineBreakBytes(to) + "y", to);
    model.moveCaret({1, 1}, false);
    type(model, "z");

    // The reading window's copy: the same lines and breaks, so nothing is converted line by line.
    target.assignLines(source);
    // After assignLines the target has the source's break and lines, no history, and the caret at
    // the origin.
    QCOMPARE(target.lineBreak(), from);
    QCOMPARE(linesOf(target), lines);
    QCOMPARE(savedBytes(target), lines.join(lineBreakBytes(from)));
    QCOMPARE(savedBytes(source), lines.join(lineBreakBytes(from)));
    QVERIFY(!target.canUndo());
    QCOMPARE(model.caret(), TextPos());
    // The two documents must share a source only when the source was not edited.
    QCOMPARE(target.source() == source.source(), !sourceEdited);

    // Shared bytes or a copy: editing either leaves the other alone.
    type(model, "new ");
    QCOMPARE(linesOf(source), lines);
    const QByteArrayList edited = linesOf(target);
    // Replacing 'one' in the source afterwards must not reach the target's lines.
    source.replace({0, 0}, {0, 3}, {"two"});
    QCOMPARE(linesOf(target), edited);

    // Assigning a text to itself keeps it.
    target.assignLines(target);
    QCOMPARE(linesOf(target), edited);

    // A cleared source has no lines but keeps its break, and the target takes both.
    source.clear();
    target.assignLines(source);
    QCOMPARE(target.lineCount(), 0);
    QCOMPARE(target.lineBreak(), from);
}

void TestTextModel::settingTheTextSplitsAtBreaksAndEmptiesTheHistory()
{
    TextDocument document;
    // reset splits at the CR LF pairs, giving 'a', an empty line and 'b'.
    document.reset("a\r\n\r\nb", LineBreak::CRLF);
    QCOMPARE(linesOf(document), (QByteArrayList{"a", "", "b"}));
    document.replace({0, 1}, {0, 1}, {"x"});
    QVERIFY(document.canUndo());

    // Breaks of any kind inside a given line start new lines, joined by the text's own break.
    document.setText({{"a\r\nb\rc", "d\ne"}, LineBreak::LF});
    QVERIFY(!document.canUndo());
    QCOMPARE(document.lineBreak(), LineBreak::LF);
    QCOMPARE(linesOf(document), (QByteArrayList{"a", "b", "c", "d", "e"}));
    QCOMPARE(savedBytes(document), QByteArray("a\nb\nc\nd\ne"));

    // A list with no lines gives a count of 0, while one empty line gives a count of 1.
    document.setText({{}, LineBreak::CR});
    QCOMPARE(document.lineCount(), 0);
    QCOMPARE(document.lineBreak(), LineBreak::CR);
    document.setText({{QByteArray()}, LineBreak::CR});
    QCOMPARE(document.lineCount(), 1);
    // reset with false and no bytes holds no lines; without the flag, it holds one empty line.
    document.reset(QByteArray(), LineBreak::LF, false);
    QCOMPARE(document.lineCount(), 0);
    document.reset(QByteArray(), LineBreak::LF);
    QCOMPARE(document.lineCount(), 1);
}

void TestTextModel::clearingKeepsTheLineBreak()
{
    TextDocument document;
    EditModel model(document);
    document.setText({{"a", "b"}, LineBreak::CRLF});
    // Typing over the whole selection adds an undo step, which clear must drop.
    model.selectAll();
    type(model, "typed");
    document.clear();
    QCOMPARE(document.lineCount(), 0);
    QCOMPARE(document.lineBreak(), LineBreak::CRLF);
    QVERIFY(!document.canUndo());
    QVERIFY(!model.hasSelection());

    // The Enter typed here is stored with the CR LF break that clear kept.
    type(model, "x\ny");
    QCOMPARE(savedBytes(document), QByteArray("x\r\ny"));
}

void TestTextModel::directDocumentEditsKeepTheCaretInTheTextAndAreUndone()
{
    // A direct edit is an undo step like any other, so undo never replays a stale position.
    Editor editor("abc");
    EditModel &model = editor.model;
    // 'abc' plus the typed 'def' is 'abcdef'. Replacing bytes 0 to 6 with 'xy' directly moves the
    // caret from 6 down to the new line end, 2.
    model.moveCaret({0, 3}, false);
    type(model, "def");
    editor.document.replace({0, 0}, {0, 6}, {"xy"});
    QCOMPARE(model.caret(), (TextPos{0, 2}));
    // The direct edit is undone first, then the typing, which puts the caret back at 3.
    QVERIFY(model.undo());
    QCOMPARE(editor.text(), QByteArray("abcdef"));
    QVERIFY(model.undo());
    QCOMPARE(editor.text(), QByteArray("abc"));
    QCOMPARE(model.caret(), (TextPos{0, 3}));
    QVERIFY(!model.canUndo());
    QVERIFY(model.redo());
    QVERIFY(model.redo());
    QCOMPARE(editor.text(), QByteArray("xy"));

    // A line that becomes shorter, or a position that falls inside a character, or a line that
    // goes, moves the caret and the anchor back to the nearest place in the text.
    Editor lines("one\n" + gbkBytes(QStringLiteral("明月光")) + "\nxyz");
    EditModel &other = lines.model;
    other.setSelection({1, 4}, {2, 3});
    lines.document.replace({1, 0}, {2, 3}, {gbkBytes(QStringLiteral("a春春"))});
    QCOMPARE(other.anchor(), (TextPos{1, 3}));
    QCOMPARE(other.caret(), (TextPos{1, 3}));
    // Removing from {0, 3} to {1, 5} leaves only 'one', so both ends, which were on the removed
    // line, move to {0, 3}.
    lines.document.replace({0, 3}, {1, 5}, {QByteArray()});
    QCOMPARE(other.anchor(), (TextPos{0, 3}));
    QCOMPARE(other.caret(), (TextPos{0, 3}));
}

void TestTextModel::undoHistoryDropsTheOldestSteps()
{
    TextDocument document;
    document.reset(QByteArray(), LineBreak::LF);
    // One step more than the history holds, each inserting an 'x' at the line end.
    const int steps = TextDocument::kMaxUndoSteps + 1;
    for (int i = 0; i < steps; ++i)
        document.replace({0, i}, {0, i}, {"x"});
    // The oldest step is dropped, so the count stops at the limit.
    QCOMPARE(document.undoCount(), TextDocument::kMaxUndoSteps);

    textview::Selection selection;
    while (document.undo(selection)) {
    }
    // The first step is gone: its "x" stays.
    QCOMPARE(savedBytes(document), QByteArray("x"));
    // Redo replays the kept steps back to all kMaxUndoSteps + 1 x's.
    QCOMPARE(document.redoCount(), TextDocument::kMaxUndoSteps);
    while (document.redo(selection)) {
    }
    QCOMPARE(savedBytes(document), QByteArray(steps, 'x'));
}

void TestTextModel::largeFileCutShortByAnotherProgramReadsAsZerosAndKeepsTheEdits()
{
    ScratchFolder folder;
    // Large enough to be mapped rather than read.
    QByteArray line = QByteArray(62, 'a') + "\r\n";
    // Lines of 62 'a' plus CR LF, 64 bytes each, are added until the text reaches 3 MiB; then the
    // final CR LF is chopped.
    QByteArray text;
    while (text.size() < 3 * 1024 * 1024)
        text += line;
    text.chop(2);
    anthology::writeFile(QStringLiteral("big.txt"), text);

    TextDocument document;
    anthology::loadText(QStringLiteral("big.txt"), document);
    EditModel model(document);
    model.setSelection({0, 0}, {0, 0});
    model.insertBytes("typed ");

    // Another program cuts the file in place to its first line.
    QFile file(QStringLiteral("big.txt"));
    // Shrinks the file on disk to 62 bytes, just the first line's text, while the document is
    // still loaded from it.
    QVERIFY(file.resize(62));
    file.close();

    const int last = document.lineCount() - 1;
    // Bytes past the new file end read as zeros, so the last line is 62 NUL bytes.
    QCOMPARE(document.line(last).toByteArray(), QByteArray(62, '\0'));
    QCOMPARE(document.line(0).toByteArray(), "typed " + QByteArray(62, 'a'));
    anthology::saveText(QStringLiteral("big.txt"), document);
    const QByteArray saved = fileBytes(QStringLiteral("big.txt"));
    // The save writes as many bytes as the original plus the 6 typed ones; none are lost to the
    // shorter file.
    QCOMPARE(saved.size(), text.size() + 6);
    // What the file kept, the edit, and zeros for what it lost (its line breaks among them).
    QVERIFY(saved.startsWith("typed " + QByteArray(62, 'a') + QByteArray(2, '\0')));
    QVERIFY(saved.endsWith(QByteArray(62, '\0')));
}

void TestTextModel::textTooLargeForTheStoreIsRefusedNotCut()
{
    // Places are counted in ints: a text over 512 MB would have been cut short on load, and the
    // save would then have written only what was left.
    ScratchFolder folder;
    QFile file(QStringLiteral("huge.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: no disk is used for the gap.
    QVERIFY(file.resize(qint64(512) * 1024 * 1024 + 1));
    file.close();

    TextDocument document;
    // Gives the document content, so that a refused load can be seen to leave it untouched.
    document.setText({{"kept"}, LineBreak::CRLF});
    bool refused = false;
    // loadText must throw app::Error with a message starting 'Cannot open file'; any other outcome
    // leaves refused false.
    try {
        anthology::loadText(QStringLiteral("huge.txt"), document);
    } catch (const app::Error &error) {
        refused = QString::fromUtf8(error.what()).startsWith(QLatin1String("Cannot open file"));
    }
    QVERIFY(refused);
    // The refused load leaves the document's old line in place.
    QCOMPARE(linesOf(document), QByteArrayList{"kept"});
}

// QTEST_GUILESS_MAIN runs the test object under a QCoreApplication. The moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTextModel)
#include "tst_textmodel.moc"
