/*
 * Tests the forgiving search over GBK text: matching inside one line with punctuation and blanks
 * skipped and traditional, simplified and letter case folded, stepping to the next or previous hit
 * with wrap-round, finding poem titles after blank lines, and searching an anthology index built
 * from entry files on disk. Test strings are written in UTF-8 and turned into GBK bytes by g, and
 * hit lists are flattened into strings by describe so each data row compares one word list. init
 * gives each test a fresh scratch folder, where makeSmallAnthology writes entry files, and cleanup
 * drops it.
 */
#include "anthology/poettable.h"
#include "anthology/textfiles.h"
#include "find/search.h"
#include "gbk/codec.h"
#include "textmodel/textdocument.h"

#include "scratchfolder.h"

#include <QDir>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// Source literals are UTF-8 while the search works on GBK bytes, so every test string passes
// through here.
QByteArray g(const char *utf8)
{
    return gbk::fromUnicode(QString::fromUtf8(utf8));
}

// Turns GBK titles back to QString so they compare with the UTF-8 expectations.
QString u(QByteArrayView gbkBytes)
{
    return gbk::toUnicode(gbkBytes);
}

// Hits as "column+length" words, one per hit.
QString describe(const std::vector<find::LineHit> &hits)
{
    QStringList words;
    for (const find::LineHit &hit : hits)
        words << QStringLiteral("%1+%2").arg(hit.column).arg(hit.length);
    // An empty vector gives an empty string, which is how the data rows spell "no hit".
    return words.join(QLatin1Char(' '));
}

// Hits in the anthology as "entry:line:column+length:title" words.
QString describe(const std::vector<find::AnthologyHit> &hits)
{
    QStringList words;
    for (const find::AnthologyHit &hit : hits) {
        // A hit under no title ends in a bare colon, as in "2:0:0+4:".
        words << QStringLiteral("%1:%2:%3+%4:%5")
                     .arg(hit.entry)
                     .arg(hit.line)
                     .arg(hit.column)
                     .arg(hit.length)
                     .arg(u(hit.title));
    }
    return words.join(QLatin1Char(' '));
}

// A document loaded from `utf8` text the way the view loads a file.
void loadDocument(const char *utf8, textview::TextDocument &doc)
{
    // The text is converted to GBK first, so the document holds bytes as a file on disk would.
    anthology::takeText(g(utf8), doc);
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineMatchesForgivingly_data();
    void lineMatchesForgivingly();
    void hitsNeverSpanALineBreak();

    void nextHitStepsAndWrapsRound_data();
    void nextHitStepsAndWrapsRound();
    void nextHitWithoutAnyHitFindsNothing();
    void stepsBothWaysVisitTheMarkedMatches_data();
    void stepsBothWaysVisitTheMarkedMatches();

    void poemTitlesFollowBlankLines_data();
    void poemTitlesFollowBlankLines();

    void anthologyIndexFindsHitsUnderTheirTitles_data();
    void anthologyIndexFindsHitsUnderTheirTitles();
    void anthologySearchStopsAtItsLimitButCountsAll();

    void bundledAnthologyFindsSuShiUnderHisTune();

private:
    // Recreated in init and reset in cleanup, so files written by one test do not carry over to
    // the next.
    std::unique_ptr<ScratchFolder> m_folder;
};

void TestFind::init()
{
    m_folder = std::make_unique<ScratchFolder>();
    // Fails the test before it runs when the scratch folder could not be set up.
    QVERIFY(m_folder->isValid());
}

void TestFind::cleanup()
{
    m_folder.reset();
}

void TestFind::lineMatchesForgivingly_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("hits");

    // Columns and lengths count bytes: 江东 starts after 大 at byte 2 and spans two 2-byte
    // characters.
    QTest::newRow("exact") << g("大江东去浪淘尽") << g("江东") << "2+4";
    // After the hit at 0 the search resumes at 2, so offsets 1 and 3 are not reported and the
    // fifth "a" is left over.
    QTest::newRow("every place, not overlapping")
        << QByteArray("aaaaa") << QByteArray("aa") << "0+2 2+2";
    // The hit spans the full-width comma too: eight 2-byte characters, 16 bytes.
    QTest::newRow("across punctuation in the text")
        << g("大江东去，浪淘尽") << g("大江东去浪淘尽") << "0+16";
    // The query folds to 大江东去浪, five characters, hence length 10.
    QTest::newRow("punctuation and blanks in the query")
        << g("大江东去浪淘尽") << g(" 大江　东去，浪!") << "0+10";
    // The hit starts after the 2-byte 「 and stops before 」.
    QTest::newRow("punctuation around the hit left out") << g("「江东」") << g("江东") << "2+4";
    QTest::newRow("ASCII punctuation skipped")
        << QByteArray("a-b, c.d") << QByteArray("abcd") << "0+8";
    // 苏轼 is 4 bytes; in the next row 东坡 starts at 5, after the ASCII space.
    QTest::newRow("traditional query, simplified text") << g("苏轼 东坡") << g("蘇軾") << "0+4";
    QTest::newRow("traditional query, second word") << g("苏轼 东坡") << g("東坡") << "5+4";
    // 蘇軾 and 《 take 6 bytes; 念奴嬌 is three characters, 6 bytes.
    QTest::newRow("simplified query, traditional text")
        << g("蘇軾《念奴嬌》") << g("念奴娇") << "6+6";
    // 人道 is C8CB B5C0: its middle bytes CB B5 spell 说, which is no character of the text.
    QTest::newRow("bytes straddling two characters") << g("人道是") << g("说") << "";
    // The real 说 starts at byte 6, after three 2-byte characters.
    QTest::newRow("straddle left, real one found") << g("人道是说") << g("说") << "6+2";
    QTest::newRow("Latin letters without case")
        << QByteArray("Hello World") << QByteArray("WORLD") << "6+5";
    // Each full-width letter takes two bytes, so five letters give length 10.
    QTest::newRow("full-width letters as ASCII")
        << g("ＷＯＲＬＤ") << QByteArray("world") << "0+10";
    QTest::newRow("no hit") << g("大江东去") << g("小江") << "";
    QTest::newRow("query of punctuation only") << g("大江，东去。") << g("，。 ") << "";
    QTest::newRow("empty query") << g("大江东去") << QByteArray() << "";
    // The trailing lead byte has no partner; the ASCII hit before it is still found.
    QTest::newRow("lone lead byte at the end") << QByteArray("ab\xB4") << QByteArray("ab") << "0+2";
}

void TestFind::lineMatchesForgivingly()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, query);
    QFETCH(QString, hits);
    // The traditional rows depend on this table, so one clear message replaces a string of row
    // mismatches.
    QVERIFY2(find::foldsTraditional(), "OpenCC's character table was not loaded");
    const find::Query folded(query);
    QCOMPARE(describe(find::hitsInLine(line, 7, folded)), hits);
    for (const find::LineHit &hit : find::hitsInLine(line, 7, folded))
        QCOMPARE(hit.line, 7);
}

void TestFind::hitsNeverSpanALineBreak()
{
    textview::TextDocument doc;
    loadDocument("大江\r\n东去\r\n大江东去\r\n江\r\n东", doc);
    const std::vector<find::LineHit> hits = find::hitsInDocument(doc, find::Query(g("江东")));
    QCOMPARE(hits.size(), size_t(1));
    QCOMPARE(hits[0], (find::LineHit{2, 2, 4}));
}

void TestFind::nextHitStepsAndWrapsRound_data()
{
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromOffset");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wrapped");

    // The text: "东坡 东坡" / "无" / "東坡", hits at 0:0, 0:5 and 2:0, each four bytes.
    QTest::newRow("forward at a hit") << 0 << 0 << false << 0 << 0 << false;
    // A hit starting before the place is not taken, so offset 1 skips the hit at 0 and reaches
    // 0:5.
    QTest::newRow("forward inside a hit") << 0 << 1 << false << 0 << 5 << false;
    QTest::newRow("forward to a later line") << 0 << 9 << false << 2 << 0 << false;
    // No hit starts at or after 2:1, so the search wraps to the first hit and reports the wrap.
    QTest::newRow("forward wraps round") << 2 << 1 << false << 0 << 0 << true;
    QTest::newRow("forward from past the end wraps") << 9 << 0 << false << 0 << 0 << true;
    // Backward takes a hit that ends at or before the place: 0:5 plus 4 ends exactly at 9.
    QTest::newRow("backward, hit ending at the place") << 0 << 9 << true << 0 << 5 << false;
    QTest::newRow("backward to an earlier line") << 2 << 3 << true << 0 << 5 << false;
    // From 0:8 the hit at 0:5 ends at 9, past the place, so 0:0 is taken.
    QTest::newRow("backward skips a hit ending after the place")
        << 0 << 8 << true << 0 << 0 << false;
    // From 0:3 even 0:0 ends past the place at 4, so the search wraps to the last hit, 2:0.
    QTest::newRow("backward wraps round") << 0 << 3 << true << 2 << 0 << true;
    // 東坡 ends at 2:4, so the place itself lets it be taken without a wrap.
    QTest::newRow("backward from the end") << 2 << 4 << true << 2 << 0 << false;
}

void TestFind::nextHitStepsAndWrapsRound()
{
    QFETCH(int, fromLine);
    QFETCH(int, fromOffset);
    QFETCH(bool, backward);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, wrapped);

    textview::TextDocument doc;
    loadDocument("东坡 东坡\n无\n東坡", doc);
    // Starting from the opposite value proves nextHit wrote the flag rather than leaving it alone.
    bool didWrap = !wrapped;
    const std::optional<find::LineHit> hit =
        find::nextHit(doc, find::Query(g("东坡")), {fromLine, fromOffset}, backward, &didWrap);
    QVERIFY(hit);
    QCOMPARE(*hit, (find::LineHit{line, column, 4}));
    QCOMPARE(didWrap, wrapped);
}

void TestFind::nextHitWithoutAnyHitFindsNothing()
{
    textview::TextDocument doc;
    loadDocument("东坡\n无", doc);
    bool wrapped = true;
    // The flag starts true; a search with no hit must clear it.
    QVERIFY(!find::nextHit(doc, find::Query(g("西湖")), {1, 0}, false, &wrapped));
    QVERIFY(!wrapped);
    // 。 folds to an empty query, which finds nothing in either direction.
    QVERIFY(!find::nextHit(doc, find::Query(g("。")), {0, 0}, true, &wrapped));

    textview::TextDocument empty;
    loadDocument("", empty);
    QVERIFY(!find::nextHit(empty, find::Query(g("东坡")), {0, 0}, false, &wrapped));
}

void TestFind::stepsBothWaysVisitTheMarkedMatches_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("hits");

    // Hits as "line:column+length"; a query that overlaps itself is found where the marks are.
    QTest::newRow("distinct hits") << g("东坡 东坡\n无\n東坡") << g("东坡") << "0:0+4 0:5+4 2:0+4";
    // Non-overlapping marking takes 0:0 only; the third 哈 has no partner.
    QTest::newRow("a character repeated") << g("哈哈哈\n哈哈哈") << g("哈哈") << "0:0+4 1:0+4";
    QTest::newRow("Latin run") << QByteArray("aaaaa") << QByteArray("aa") << "0:0+2 0:2+2";
    QTest::newRow("overlap of a longer query")
        << g("东坡东坡东\n东坡东坡东") << g("东坡东") << "0:0+6 1:0+6";
}

void TestFind::stepsBothWaysVisitTheMarkedMatches()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, query);
    QFETCH(QString, hits);
    textview::TextDocument doc;
    anthology::takeText(text, doc);
    const find::Query folded(query);
    QStringList marked;
    for (const find::LineHit &hit : find::hitsInDocument(doc, folded))
        marked << QStringLiteral("%1:%2+%3").arg(hit.line).arg(hit.column).arg(hit.length);
    QCOMPARE(marked.join(QLatin1Char(' ')), hits);

    // F3 goes on from the selection's end, Shift+F3 from its start; once round either way.
    const auto stepRound = [&](bool backward) {
        QStringList visited;
        textview::TextPos selBegin{0, 0};
        // Backward starts at {lineCount, 0}, past the last line, so the first step reaches the
        // last hit; forward starts at 0:0, where a hit at 0:0 is taken.
        textview::TextPos selEnd = backward ? textview::TextPos{doc.lineCount(), 0} : selBegin;
        // Bounded by the marked count, so each direction makes exactly one round and stepping
        // cannot loop forever.
        for (qsizetype i = 0; i < marked.size(); ++i) {
            const std::optional<find::LineHit> hit =
                find::nextHit(doc, folded, backward ? selBegin : selEnd, backward, nullptr);
            if (!hit)
                break;
            visited << QStringLiteral("%1:%2+%3").arg(hit->line).arg(hit->column).arg(hit->length);
            // Going on from the end means "东坡东坡东" never yields the overlapping 东坡东 at 0:4 after
            // 0:0+6, matching the marks.
            selBegin = {hit->line, hit->column};
            selEnd = {hit->line, hit->column + hit->length};
        }
        return visited;
    };
    QCOMPARE(stepRound(false), marked);
    QStringList reversed(marked.rbegin(), marked.rend());
    QCOMPARE(stepRound(true), reversed);
}

void TestFind::poemTitlesFollowBlankLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("titles");

    QTest::newRow("an entry") << g("潘阆\r\n生平\r\n\r\n酒泉子\r\n长忆\r\n\r\n又\r\n西湖")
                              << "3:酒泉子 6:又";
    QTest::newRow("first two lines never titles") << g("\r\n诗人\r\n\r\n题") << "3:题";
    QTest::newRow("blank biography") << g("诗人\r\n\r\n题\r\n句") << "2:题";
    QTest::newRow("several blank lines, full-width space")
        << g("诗人\n生平\n\n \n　\n　标题 \n句\n\n\n末") << "5:标题 9:末";
    // Bare CR also breaks lines.
    QTest::newRow("title right at the end") << g("诗人\r生平\r\r末") << "3:末";
    QTest::newRow("no blank line") << g("诗人\r\n生平\r\n句\r\n句") << "";
    QTest::newRow("text without lines") << QByteArray() << "";
}

void TestFind::poemTitlesFollowBlankLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, titles);
    textview::TextDocument doc;
    anthology::takeText(text, doc);
    QStringList words;
    for (const find::PoemTitle &title : find::poemTitles(doc))
        words << QStringLiteral("%1:%2").arg(title.line).arg(u(title.title));
    QCOMPARE(words.join(QLatin1Char(' ')), titles);
}

namespace {

// Entries 0 and 2 of a made-up anthology; entry 1's file is missing.
void makeSmallAnthology()
{
    // File names are entry plus one, two digits: 01.txt is entry 0 and 03.txt is entry 2.
    putFile(QStringLiteral("Data/Odelane/01.txt"),
            g("潘阆\r\n生平，略。\r\n\r\n酒泉子\r\n长忆钱塘，\r\n不是人寰是天上。\r\n\r\n"
              "又\r\n长忆西湖。\r\n\r\n"));
    // Entry 2 uses LF breaks and traditional forms, which simplified queries must still reach.
    putFile(QStringLiteral("Data/Odelane/03.txt"), g("蘇軾\n傳\n\n念奴嬌\n大江東去，浪淘盡\n"));
}

} // namespace

void TestFind::anthologyIndexFindsHitsUnderTheirTitles_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("hits");

    QTest::newRow("one in each poem") << g("长忆") << "0:4:0+4:酒泉子 0:8:0+4:又";
    QTest::newRow("traditional text across punctuation")
        << g("大江东去浪淘尽") << "2:4:0+16:念奴嬌";
    // 苏轼 matches 蘇軾 on the poet line, which comes before any title, so the title is empty.
    QTest::newRow("poet line lies under no title") << g("苏轼") << "2:0:0+4:";
    QTest::newRow("biography") << g("生平略") << "0:1:0+8:";
    // 湖 ends entry 0 and 蘇 starts entry 2; a hit may not join them.
    QTest::newRow("never across two lines or entries") << g("湖蘇") << "";
    QTest::newRow("no hit") << g("无此句") << "";
    QTest::newRow("empty query") << g("，") << "";
}

void TestFind::anthologyIndexFindsHitsUnderTheirTitles()
{
    QFETCH(QByteArray, query);
    QFETCH(QString, hits);
    makeSmallAnthology();
    find::AnthologyIndex index;
    QVERIFY(!index.loaded());
    // Entries 0 to 2 are asked for; only two files exist, so two are read.
    QCOMPARE(index.load(3), 2);
    QVERIFY(index.loaded());

    int total = -1;
    // The limit of 1000 is far above the hit count, so the total must equal the hits returned.
    const std::vector<find::AnthologyHit> found = index.search(find::Query(query), 1000, &total);
    QCOMPARE(describe(found), hits);
    QCOMPARE(total, int(found.size()));
    // Each hit carries its poet and its line as the view loads the entry.
    for (const find::AnthologyHit &hit : found) {
        QCOMPARE(hit.poet, QByteArray(anthology::kPoetNames[hit.entry]));
        textview::TextDocument doc;
        // The entry number plus one is zero-padded to two digits, so entry 2 reads 03.txt.
        anthology::loadText(
            QStringLiteral("data\\Odelane\\%1.txt").arg(hit.entry + 1, 2, 10, QLatin1Char('0')),
            doc);
        QCOMPARE(hit.lineText, doc.line(hit.line).toByteArray());
    }
}

void TestFind::anthologySearchStopsAtItsLimitButCountsAll()
{
    makeSmallAnthology();
    find::AnthologyIndex index;
    index.load();
    int total = 0;
    const std::vector<find::AnthologyHit> found = index.search(find::Query(g("是")), 2, &total);
    QCOMPARE(describe(found), QStringLiteral("0:5:2+2:酒泉子 0:5:8+2:酒泉子"));
    QCOMPARE(total, 2);
    QCOMPARE(describe(index.search(find::Query(g("是")), 1, &total)),
             QStringLiteral("0:5:2+2:酒泉子"));
    QCOMPARE(total, 2);
    QVERIFY(index.search(find::Query(g("是")), 0, &total).empty());
    QCOMPARE(total, 2);
}

void TestFind::bundledAnthologyFindsSuShiUnderHisTune()
{
    // The bundled anthology is read relative to the current folder, set here to the build's data
    // folder.
    QDir::setCurrent(QStringLiteral(ODELANE_DATA));
    int suShi = -1;
    // Finds Su Shi's entry by comparing GBK names in the poet table.
    for (int i = 0; i < anthology::kPoetCount; ++i) {
        if (QByteArray(anthology::kPoetNames[i]) == g("苏轼"))
            suShi = i;
    }
    QVERIFY(suShi >= 0);

    find::AnthologyIndex index;
    QCOMPARE(index.load(), anthology::kEntryCount);

    const std::vector<find::AnthologyHit> river = index.search(find::Query(g("大江东去")));
    // The tune title is compared as simplified GBK bytes.
    const auto underTune = std::find_if(river.begin(), river.end(), [&](const auto &hit) {
        return hit.entry == suShi && hit.title == g("念奴娇");
    });
    QVERIFY(underTune != river.end());
    QCOMPARE(underTune->poet, g("苏轼"));
    // lineText sliced by column and length must give back the query, so columns are byte offsets
    // into the stored line.
    QCOMPARE(u(underTune->lineText.mid(underTune->column, underTune->length)),
             QStringLiteral("大江东去"));

    const std::vector<find::AnthologyHit> name = index.search(find::Query(g("蘇軾")));
    QVERIFY(std::any_of(name.begin(), name.end(),
                        [&](const auto &hit) { return hit.entry == suShi && hit.line == 0; }));
    for (const find::AnthologyHit &hit : name)
        QCOMPARE(u(hit.lineText.mid(hit.column, hit.length)), QStringLiteral("苏轼"));
}

// The search needs no widgets, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
