/*
 * Checks the settings code from its pure rules up to the file object and its batches. The pure
 * functions profileInteger, profileValue and withProfileValue take byte strings, single-byte or
 * UTF-16LE, and their results are compared byte for byte. ProfileFile is then driven against a
 * real file named by path() in the current folder, with a ScratchFolder made in init and dropped
 * in cleanup around each test. Read-only permissions, a missing folder, a folder, a FIFO, symbolic
 * links and a lowered file size limit are used to make writes fail. The batch tests hold a Batch
 * open over many writes and check its reads, its committed bytes and its failures against the same
 * writes made one at a time and against withProfileValue applied in turn.
 */
#include "app/errors.h"
#include "settings/profilefile.h"

#include "errorof.h"
#include "scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// What a read finds, with "<missing>" for nothing.
QByteArray shown(const std::optional<QByteArray> &value)
{
    // The marker is the same one setUpFile takes for a file that should not exist, so one column
    // can state both a present and an absent value.
    return value ? *value : QByteArray("<missing>");
}

// A settings file in UTF-16LE with its mark, then `tail` (an odd last byte, say) as it stands.
QByteArray utf16File(QStringView text, QByteArrayView tail = {})
{
    // FF FE is the UTF-16LE byte order mark; the row "mark alone" shows that these two bytes by
    // themselves already count as a UTF-16 file, since a write into them produces UTF-16.
    QByteArray bytes("\xff\xfe");
    // Each unit goes out low byte first, so u"A" gives 41 00 and U+4E0D gives 0D 4E; surrogates
    // are copied unit by unit, lone ones included, with no check.
    for (const QChar unit : text)
        bytes.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
    // tail is appended unconverted, so a one-byte tail such as "Z" leaves an odd byte count that
    // no whole unit can account for.
    return bytes.append(tail);
}

// Writes of a batch, each {section, key, value}.
using Writes = QList<QByteArrayList>;

// The close's writes in its order: the main window's keys, then the find window's.
Writes closeWrites(const QByteArray &fontName, int size, int topLine)
{
    // Sections appear in mixed case ("Font" and "font", "Temp" and "temp"), so the batch rows also
    // exercise section matching without case; only fontName, size and topLine vary between rows,
    // and the query value is fixed bytes.
    return {{"Font", "font1", fontName},
            {"Font", "size1", QByteArray::number(size)},
            {"font", "color1", "255"},
            {"Temp", "check1", "0"},
            {"Temp", "check2", "1"},
            {"Temp", "check3", "0"},
            {"Temp", "check4", "1"},
            {"Temp", "item1", "-1"},
            {"color", "color2", "16777215"},
            {"temp", "topline", QByteArray::number(topLine)},
            {"Find", "query", "\xb4\xf3\xbd\xad\xb6\xab\xc8\xa5"},
            {"Find", "anthology", "1"}};
}

// Makes the file at `path` hold `bytes`, or removes it for "<missing>".
void setUpFile(const QString &path, const QByteArray &bytes)
{
    // The check uses the same marker that shown() produces; removing a file that is not there
    // simply returns false, which leaves the wanted state.
    if (bytes == "<missing>")
        QFile::remove(path);
    else
        putFile(path, bytes);
}

// Lifts a limit on the size of files the process writes, for the scope, as a full disk would
// cut a write short (even for root).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, in the member initializer, so going past the limit makes the write
    // call fail instead of ending the process; only the soft limit rlim_cur changes, and the hard
    // limit stays.
    explicit FileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit comes back before the handler, the reverse of the constructor's order, so
        // nothing in between meets the small limit while the default SIGXFSZ action is in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // With copying removed, only one object ever restores the saved limit and handler.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    // The limit as it stood before construction, brought back by the destructor.
    struct rlimit m_old {};
    void (*m_oldHandler)(int);
};
} // namespace

// The slots fall into four groups: the pure number and line rules, reads and writes through
// ProfileFile, the ways a write can fail, and batches.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numberRuleAcceptsOnlyWholeNumbers_data();
    void numberRuleAcceptsOnlyWholeNumbers();
    void readFindsValuesByTheFileRules_data();
    void readFindsValuesByTheFileRules();
    void writeChangesOnlyWhatItMust_data();
    void writeChangesOnlyWhatItMust();
    void utf16FileIsReadByTheSameRules_data();
    void utf16FileIsReadByTheSameRules();
    void utf16FileStaysUtf16WhenWritten_data();
    void utf16FileStaysUtf16WhenWritten();
    void utf16FileKeepsAnyUnitsAWriteDoesNotTouch();

    void readsOfAMissingFileGiveDefaultsAndCreateNothing();
    void integerAndFlagReadsFallBackToTheirDefault_data();
    void integerAndFlagReadsFallBackToTheirDefault();
    void textReadsAreCutAt2047Bytes();
    void writesCreateTheFileAndMatchSectionsWithoutCase();
    void settingsFileWithUtf16MarkIsKeptInUtf16();
    void readOnlyFileRefusesWritesWithItsFullPath();
    void writeIntoMissingFolderIsRefused();
    void failedWriteLeavesTheFileWhole();
    void onlyARegularFileIsReadOrWritten_data();
    void onlyARegularFileIsReadOrWritten();
    void linkedFileStaysALink();

    void batchGivesTheBytesOfKeyByKeyWrites_data();
    void batchGivesTheBytesOfKeyByKeyWrites();
    void failedBatchLeavesTheOldFile_data();
    void failedBatchLeavesTheOldFile();
    void batchWritesOnlyAtItsOutermostCommit();
    void batchMatchesKeyByKeyWritesOnRandomFiles();

private:
    // The path is rebuilt from the current folder on each call; the entry-list checks in the tests
    // rely on that folder holding nothing else when a test starts.
    QString path() const { return QDir::current().absoluteFilePath(QStringLiteral("Vaviz.ini")); }

    // Held through a pointer so that cleanup can end the folder's lifetime before the next init
    // makes another.
    std::unique_ptr<ScratchFolder> m_folder;
};

// QtTest calls init before every test function and every data row, and cleanup after, so no file
// left by one row is seen by the next.
void TestSettings::init()
{
    m_folder = std::make_unique<ScratchFolder>();
    // When init fails, QtTest skips the test body, so no test runs without a usable folder.
    QVERIFY(m_folder->isValid());
}

void TestSettings::cleanup()
{
    // Resetting here, rather than when the test object is destroyed, ends each folder together
    // with its own test.
    m_folder.reset();
}

void TestSettings::numberRuleAcceptsOnlyWholeNumbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qint32>("value");
    // The bounds come from qint32, so the largest and smallest rows sit on the exact edges; one
    // past either edge fails further down.
    const qint32 min = std::numeric_limits<qint32>::min();
    const qint32 max = std::numeric_limits<qint32>::max();
    QTest::newRow("decimal") << QByteArray("12") << true << 12;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("minus") << QByteArray("-5") << true << -5;
    QTest::newRow("plus") << QByteArray("+5") << true << 5;
    QTest::newRow("leading spaces") << QByteArray("   12") << true << 12;
    QTest::newRow("largest") << QByteArray("2147483647") << true << max;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << min;
    // Four hex prefixes are accepted: 0x, 0X, $ and a bare x or X; the digits after them may be in
    // either case, so "0X1f" and "0x1F" both give 31.
    QTest::newRow("0x") << QByteArray("0x1F") << true << 31;
    QTest::newRow("0X") << QByteArray("0X1f") << true << 31;
    QTest::newRow("dollar") << QByteArray("$1f") << true << 31;
    QTest::newRow("x") << QByteArray("x1F") << true << 31;
    QTest::newRow("X") << QByteArray("X1F") << true << 31;
    QTest::newRow("0x after spaces") << QByteArray("  0x10") << true << 16;
    // Hex takes any 32-bit pattern and keeps its bits, so $FFFFFFFF gives -1 and $80000000 gives
    // the smallest qint32, although the same values written in decimal are out of range.
    QTest::newRow("hex all ones") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex top bit") << QByteArray("$80000000") << true << min;
    // The hex limit is on the value, not on the digit count: nine digits with leading zeros still
    // give 1.
    QTest::newRow("hex leading zeros") << QByteArray("$000000001") << true << 1;
    QTest::newRow("0x with leading zeros") << QByteArray("0x0010") << true << 16;

    // Every row from here fails; its 0 only fills the column and is never compared.
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("spaces alone") << QByteArray("   ") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("plus alone") << QByteArray("+") << false << 0;
    QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("x alone") << QByteArray("x") << false << 0;
    // A sign may not come before a hex prefix, and prefixes do not stack.
    QTest::newRow("sign before dollar") << QByteArray("-$5") << false << 0;
    QTest::newRow("sign before 0x") << QByteArray("-0x5") << false << 0;
    QTest::newRow("two prefixes") << QByteArray("0x0x5") << false << 0;
    QTest::newRow("fraction") << QByteArray("1.0") << false << 0;
    QTest::newRow("unit") << QByteArray("12pt") << false << 0;
    // Only spaces before the number are skipped: a trailing space or a leading tab makes the text
    // no number.
    QTest::newRow("trailing space") << QByteArray("12 ") << false << 0;
    QTest::newRow("leading tab") << QByteArray("\t12") << false << 0;
    QTest::newRow("word true") << QByteArray("true") << false << 0;
    QTest::newRow("word yes") << QByteArray("yes") << false << 0;
    // 2147483648 is one above the largest value, and $100000000 needs 33 bits.
    QTest::newRow("above range") << QByteArray("2147483648") << false << 0;
    QTest::newRow("below range") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("far above range") << QByteArray("99999999999999999999") << false << 0;
    QTest::newRow("hex above 32 bits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
}

void TestSettings::numberRuleAcceptsOnlyWholeNumbers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isNumber);
    QFETCH(qint32, value);
    // profileInteger works on the text alone, with no file involved, and gives an empty optional
    // for anything it does not accept.
    const std::optional<qint32> read = settings::profileInteger(text);
    QCOMPARE(read.has_value(), isNumber);
    // An empty optional must not be dereferenced, so the value is compared only for accepted rows.
    if (isNumber)
        QCOMPARE(*read, value);
}

void TestSettings::readFindsValuesByTheFileRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain") << QByteArray("[Font]\r\nsize1=12\r\n") << QByteArray("Font")
                           << QByteArray("size1") << QByteArray("12");
    QTest::newRow("names without case")
        << QByteArray("[FONT]\r\nSIZE1=12\r\n") << QByteArray("font") << QByteArray("Size1")
        << QByteArray("12");
    // Spaces, tabs and a vertical tab around the section name, the key and the value are all
    // dropped.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Temp ]  \r\n \t check1 \v=\t 1 \t\r\n") << QByteArray("Temp")
        << QByteArray("check1") << QByteArray("1");
    // A matching pair of double or single quotes around the trimmed value is removed, and the
    // blanks inside the quotes stay.
    QTest::newRow("double quotes") << QByteArray("[a]\r\nk=\"  v  \"\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("  v  ");
    QTest::newRow("single quotes")
        << QByteArray("[a]\r\nk='v'\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("v");
    // Only the outermost pair goes, so ""v"" reads as "v" with its quotes.
    QTest::newRow("one pair only") << QByteArray("[a]\r\nk=\"\"v\"\"\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("\"v\"");
    // Quotes that differ at the two ends, or a lone quote, are kept as they stand.
    QTest::newRow("quotes that do not match") << QByteArray("[a]\r\nk='v\"\r\n") << QByteArray("a")
                                              << QByteArray("k") << QByteArray("'v\"");
    QTest::newRow("a lone quote") << QByteArray("[a]\r\nk=\"\r\n") << QByteArray("a")
                                  << QByteArray("k") << QByteArray("\"");
    QTest::newRow("empty value") << QByteArray("[a]\r\nk=\r\n") << QByteArray("a")
                                 << QByteArray("k") << QByteArray("");
    // Only the first equals sign splits key from value.
    QTest::newRow("equals sign in the value") << QByteArray("[a]\r\nk=b=c\r\n") << QByteArray("a")
                                              << QByteArray("k") << QByteArray("b=c");
    QTest::newRow("GBK bytes kept")
        << QByteArray("[Font]\r\nfont1=\xcb\xce\xcc\xe5\r\n") << QByteArray("Font")
        << QByteArray("font1") << QByteArray("\xcb\xce\xcc\xe5");
    // LF, CR and CR LF all end a line, and the last line needs no break.
    QTest::newRow("LF lines") << QByteArray("[a]\nx=1\nk=2\n") << QByteArray("a") << QByteArray("k")
                              << QByteArray("2");
    QTest::newRow("CR lines") << QByteArray("[a]\rx=1\rk=2") << QByteArray("a") << QByteArray("k")
                              << QByteArray("2");
    QTest::newRow("no final break")
        << QByteArray("[a]\r\nk=2") << QByteArray("a") << QByteArray("k") << QByteArray("2");
    // A header ends at its closing bracket and whatever follows is ignored; a header with no
    // closing bracket still names its section.
    QTest::newRow("text after the bracket") << QByteArray("[a] note\r\nk=2\r\n") << QByteArray("a")
                                            << QByteArray("k") << QByteArray("2");
    QTest::newRow("header without bracket")
        << QByteArray("[a\r\nk=2\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("2");
    // Only a semicolon starts a comment, even after leading blanks as "commented out" shows; a
    // hash is part of the key.
    QTest::newRow("hash is text") << QByteArray("[a]\r\n#k=2\r\n") << QByteArray("a")
                                  << QByteArray("#k") << QByteArray("2");
    // Of two keys that match without case, the first one wins.
    QTest::newRow("first key of two") << QByteArray("[a]\r\nk=1\r\nK=2\r\n") << QByteArray("a")
                                      << QByteArray("k") << QByteArray("1");

    // The rows from here expect no value.
    QTest::newRow("commented out") << QByteArray("[a]\r\n ;k=2\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("other section") << QByteArray("[a]\r\nk=1\r\n[b]\r\n") << QByteArray("b")
                                   << QByteArray("k") << QByteArray("<missing>");
    // Only the first section matching the name is searched: the later [A] is not joined to [a],
    // even though [a] lacks the key.
    QTest::newRow("only the first copy of a section")
        << QByteArray("[a]\r\nx=1\r\n[b]\r\n[A]\r\nk=2\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("<missing>");
    // Keys before the first header belong to no section.
    QTest::newRow("key before any section") << QByteArray("k=1\r\n[a]\r\n") << QByteArray("a")
                                            << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("line without equals sign") << QByteArray("[a]\r\nk\r\n") << QByteArray("a")
                                              << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("empty file") << QByteArray() << QByteArray("a") << QByteArray("k")
                                << QByteArray("<missing>");
    // Names must match whole, so check does not answer for check1.
    QTest::newRow("prefix of a name") << QByteArray("[Temp]\r\ncheck=1\r\n") << QByteArray("Temp")
                                      << QByteArray("check1") << QByteArray("<missing>");
}

void TestSettings::readFindsValuesByTheFileRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    // The marker from shown lets present and absent values share one column.
    QCOMPARE(shown(settings::profileValue(file, section, key)), value);
}

void TestSettings::writeChangesOnlyWhatItMust_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    // An empty file gets a new header and key, each ending in CR LF.
    QTest::newRow("new file") << QByteArray() << QByteArray("Font") << QByteArray("font1")
                              << QByteArray("x") << QByteArray("[Font]\r\nfont1=x\r\n");
    // Only the value bytes change: the spelling of the header and key, the blanks around = and
    // after the value, and the comment all survive.
    QTest::newRow("value replaced in place, spelling and blanks kept")
        << QByteArray("[FONT]\r\n  Size1 =  11  \r\n;c\r\n") << QByteArray("Font")
        << QByteArray("size1") << QByteArray("12")
        << QByteArray("[FONT]\r\n  Size1 =  12  \r\n;c\r\n");
    // A quoted value is replaced together with its quotes, and the new value is written without
    // any.
    QTest::newRow("quoted value replaced whole")
        << QByteArray("[a]\r\nk=\"old\"\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("new") << QByteArray("[a]\r\nk=new\r\n");
    QTest::newRow("empty value filled")
        << QByteArray("[a]\r\nk=\r\nz=1\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("5") << QByteArray("[a]\r\nk=5\r\nz=1\r\n");
    QTest::newRow("longer value, rest kept")
        << QByteArray("[a]\r\nk=1\r\nz=2\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("16777215") << QByteArray("[a]\r\nk=16777215\r\nz=2\r\n");
    // A new key goes right after the section's last key line, so blank lines and comments at the
    // end of the section stay before the next header.
    QTest::newRow("new key after the last key, before comments and blank lines")
        << QByteArray("[Temp]\r\na=1\r\n\r\n;end\r\n[color]\r\n") << QByteArray("temp")
        << QByteArray("topline") << QByteArray("1")
        << QByteArray("[Temp]\r\na=1\r\ntopline=1\r\n\r\n;end\r\n[color]\r\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[Temp]\r\n[color]\r\n") << QByteArray("Temp") << QByteArray("b")
        << QByteArray("2") << QByteArray("[Temp]\r\nb=2\r\n[color]\r\n");
    // A last line without a break first gets CR LF, and the new line ends in CR LF too.
    QTest::newRow("new key after a last line without a break")
        << QByteArray("[Temp]\r\na=1") << QByteArray("Temp") << QByteArray("b") << QByteArray("2")
        << QByteArray("[Temp]\r\na=1\r\nb=2\r\n");
    // A line without an equals sign counts as the section's last entry, so the new key lands after
    // it and before the comment.
    QTest::newRow("new key after a line without equals sign")
        << QByteArray("[a]\r\nodd line\r\n;c\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("1") << QByteArray("[a]\r\nodd line\r\nk=1\r\n;c\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("[Font]\r\nx=1\r\n") << QByteArray("color") << QByteArray("color2")
        << QByteArray("5") << QByteArray("[Font]\r\nx=1\r\n[color]\r\ncolor2=5\r\n");
    QTest::newRow("new section after a last line without a break")
        << QByteArray("[Font]\r\nx=1") << QByteArray("color") << QByteArray("color2")
        << QByteArray("5") << QByteArray("[Font]\r\nx=1\r\n[color]\r\ncolor2=5\r\n");
    // Existing line ends stay as they are, but added lines always end in CR LF, even in an LF
    // file.
    QTest::newRow("LF lines kept, new line in CR LF")
        << QByteArray("[a]\nx=1\n") << QByteArray("a") << QByteArray("y") << QByteArray("2")
        << QByteArray("[a]\nx=1\ny=2\r\n");
    // Writes go to the first copy of a section, as reads do; the y=1 under the later [a] is left
    // alone.
    QTest::newRow("first copy of a section")
        << QByteArray("[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=1\r\n") << QByteArray("a") << QByteArray("y")
        << QByteArray("2") << QByteArray("[a]\r\nx=1\r\ny=2\r\n[b]\r\n[a]\r\ny=1\r\n");
    QTest::newRow("first key of two")
        << QByteArray("[a]\r\nk=1\r\nk=2\r\n") << QByteArray("a") << QByteArray("K")
        << QByteArray("3") << QByteArray("[a]\r\nk=3\r\nk=2\r\n");
    // A commented-out key is no key: the new one is placed after the section's last entry, here
    // its header, and so comes before the comment.
    QTest::newRow("commented key left, new one added")
        << QByteArray("[a]\r\n;k=1\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("2")
        << QByteArray("[a]\r\nk=2\r\n;k=1\r\n");
    // Blanks and quotes in a written value are kept byte for byte.
    QTest::newRow("value written as it stands")
        << QByteArray() << QByteArray("Font") << QByteArray("font1")
        << QByteArray(" \"\xcb\xce\xcc\xe5\" ")
        << QByteArray("[Font]\r\nfont1= \"\xcb\xce\xcc\xe5\" \r\n");
}

void TestSettings::writeChangesOnlyWhatItMust()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    // withProfileValue takes the old file as bytes and returns the whole new file as bytes.
    const QByteArray written = settings::withProfileValue(before, section, key, value);
    QCOMPARE(written, after);
    // What was written reads back, quotes and blanks aside.
    QByteArray expected = value.trimmed();
    // Only double quotes are stripped because no row writes a single-quoted value; for the last
    // row, trimming leaves the quoted GBK bytes and stripping leaves the bytes alone.
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
        expected = expected.mid(1, expected.size() - 2);
    QCOMPARE(shown(settings::profileValue(written, section, key)), expected);
}

void TestSettings::utf16FileIsReadByTheSameRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // These are the rows of the single-byte reads run through utf16File, and they must give the
    // same answers.
    QTest::newRow("plain") << utf16File(u"[Font]\r\nsize1=12\r\n") << QByteArray("Font")
                           << QByteArray("size1") << QByteArray("12");
    QTest::newRow("names without case")
        << utf16File(u"[FONT]\r\nSIZE1=12\r\n") << QByteArray("font") << QByteArray("Size1")
        << QByteArray("12");
    QTest::newRow("blanks and quotes")
        << utf16File(u" [ Temp ]\r\n\tcheck1 = \" 1 \" \r\n") << QByteArray("Temp")
        << QByteArray("check1") << QByteArray(" 1 ");
    // Values come back converted to GBK, so a caller sees the same bytes whether or not the file
    // is UTF-16.
    QTest::newRow("value given in GBK")
        << utf16File(u"[Font]\r\nfont1=宋体\r\n") << QByteArray("Font") << QByteArray("font1")
        << QByteArray("\xcb\xce\xcc\xe5");
    // Section and key names given in GBK are converted before they are matched against the UTF-16
    // names.
    QTest::newRow("names taken in GBK")
        << utf16File(u"[字体]\r\n名=1\r\n") << QByteArray("\xd7\xd6\xcc\xe5")
        << QByteArray("\xc3\xfb") << QByteArray("1");
    // U+4E0D and U+4E3D: their low bytes are those of CR and "=".
    QTest::newRow("units whose bytes look like CR and equals sign")
        << utf16File(u"[a]\r\n不=不丽\r\n") << QByteArray("a") << QByteArray("\xb2\xbb")
        << QByteArray("\xb2\xbb\xc0\xf6");
    // A character GBK cannot hold comes back as one question mark, even when it takes a surrogate
    // pair like this emoji.
    QTest::newRow("characters outside GBK read as question marks")
        << utf16File(u"[a]\r\nk=a😀b\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("a?b");
    // Lone surrogates on lines that are not asked for do not stop k from being found.
    QTest::newRow("lone surrogates on other lines")
        << utf16File(u"[a]\r\nx=\xD800\r\n\xDC00=1\r\nk=2\r\n") << QByteArray("a")
        << QByteArray("k") << QByteArray("2");
    QTest::newRow("LF lines") << utf16File(u"[a]\nx=1\nk=2\n") << QByteArray("a") << QByteArray("k")
                              << QByteArray("2");
    // A trailing byte without a partner is left out of the reading.
    QTest::newRow("odd last byte")
        << utf16File(u"[a]\r\nk=2", "Z") << QByteArray("a") << QByteArray("k") << QByteArray("2");

    QTest::newRow("commented out") << utf16File(u"[a]\r\n;k=2\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("only the first copy of a section")
        << utf16File(u"[a]\r\n[b]\r\n[A]\r\nk=2\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("<missing>");
    // The mark with nothing after it reads as an empty file.
    QTest::newRow("mark alone") << QByteArray("\xff\xfe") << QByteArray("a") << QByteArray("k")
                                << QByteArray("<missing>");
}

void TestSettings::utf16FileIsReadByTheSameRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QCOMPARE(shown(settings::profileValue(file, section, key)), value);
}

void TestSettings::utf16FileStaysUtf16WhenWritten_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    // Replacing in place keeps the rest of the file unit for unit, the CJK comment included.
    QTest::newRow("value replaced in place, spelling and blanks kept")
        << utf16File(u"[FONT]\r\n  Size1 =  11  \r\n;注释\r\n") << QByteArray("Font")
        << QByteArray("size1") << QByteArray("12")
        << utf16File(u"[FONT]\r\n  Size1 =  12  \r\n;注释\r\n");
    // The GBK value is converted to UTF-16 before it goes in.
    QTest::newRow("value written from GBK")
        << utf16File(u"[Font]\r\nfont1=宋体\r\nsize1=11\r\n") << QByteArray("Font")
        << QByteArray("font1") << QByteArray("\xd0\xc2\xcb\xce\xcc\xe5")
        << utf16File(u"[Font]\r\nfont1=新宋体\r\nsize1=11\r\n");
    QTest::newRow("new key after the last key, before comments and blank lines")
        << utf16File(u"[Temp]\r\na=1\r\n\r\n;end\r\n[color]\r\n") << QByteArray("temp")
        << QByteArray("topline") << QByteArray("1")
        << utf16File(u"[Temp]\r\na=1\r\ntopline=1\r\n\r\n;end\r\n[color]\r\n");
    QTest::newRow("new key with names from GBK")
        << utf16File(u"[字体]\r\n") << QByteArray("\xd7\xd6\xcc\xe5") << QByteArray("\xc3\xfb")
        << QByteArray("1") << utf16File(u"[字体]\r\n名=1\r\n");
    QTest::newRow("new section at the end")
        << utf16File(u"[Font]\r\nx=1\r\n") << QByteArray("color") << QByteArray("color2")
        << QByteArray("5") << utf16File(u"[Font]\r\nx=1\r\n[color]\r\ncolor2=5\r\n");
    QTest::newRow("new section after a last line without a break")
        << utf16File(u"[Font]\r\nx=1") << QByteArray("color") << QByteArray("color2")
        << QByteArray("5") << utf16File(u"[Font]\r\nx=1\r\n[color]\r\ncolor2=5\r\n");
    // A file holding only the mark stays UTF-16, and the first section is built right after the
    // mark.
    QTest::newRow("mark alone") << QByteArray("\xff\xfe") << QByteArray("Font")
                                << QByteArray("font1") << QByteArray("x")
                                << utf16File(u"[Font]\r\nfont1=x\r\n");

    // U+20000 is beyond GBK; the lone surrogates are no characters at all.
    const QString untouched = u"[a]\r\nemoji=😀\r\nlone=\xD800\r\n\xDC00\r\nk=1\r\n[b]\r\nz=𠀀"_s;
    QTest::newRow("value replaced among characters outside GBK")
        << utf16File(untouched) << QByteArray("a") << QByteArray("k") << QByteArray("2")
        << utf16File(QString(untouched).replace(u"k=1"_s, u"k=2"_s));
    QTest::newRow("key added among characters outside GBK")
        << utf16File(untouched) << QByteArray("a") << QByteArray("n") << QByteArray("2")
        << utf16File(QString(untouched).replace(u"k=1\r\n"_s, u"k=1\r\nn=2\r\n"_s));
    // The section lands after z=𠀀, which lacks a final break, so CR LF comes first.
    QTest::newRow("section added after characters outside GBK")
        << utf16File(untouched) << QByteArray("c") << QByteArray("n") << QByteArray("2")
        << utf16File(untouched + u"\r\n[c]\r\nn=2\r\n"_s);
    // The added CR LF follows a lone high surrogate without pairing with it or dropping it.
    QTest::newRow("line break added after a lone high surrogate")
        << utf16File(u"[a]\r\nx=\xD83D") << QByteArray("a") << QByteArray("k") << QByteArray("1")
        << utf16File(u"[a]\r\nx=\xD83D\r\nk=1\r\n");

    // A last byte without its partner is no character and stays the last byte.
    QTest::newRow("odd last byte after a replaced value")
        << utf16File(u"[a]\r\nk=1", "\r") << QByteArray("a") << QByteArray("k") << QByteArray("22")
        << utf16File(u"[a]\r\nk=22", "\r");
    QTest::newRow("odd last byte after an added key")
        << utf16File(u"[a]\r\nk=1", "\r") << QByteArray("a") << QByteArray("m") << QByteArray("2")
        << utf16File(u"[a]\r\nk=1\r\nm=2\r\n", "\r");
    QTest::newRow("odd last byte after an added section")
        << utf16File(u"[a]\r\nk=1\r\n", "Z") << QByteArray("b") << QByteArray("n")
        << QByteArray("1") << utf16File(u"[a]\r\nk=1\r\n[b]\r\nn=1\r\n", "Z");
}

void TestSettings::utf16FileStaysUtf16WhenWritten()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    const QByteArray written = settings::withProfileValue(before, section, key, value);
    // Comparing hex dumps makes a failure print the bytes themselves, which a UTF-16 byte string
    // would show poorly.
    QCOMPARE(written.toHex(' '), after.toHex(' '));
    // Every value in these rows reads back exactly, since none has blanks or quotes to strip.
    QCOMPARE(shown(settings::profileValue(written, section, key)), value);
}

void TestSettings::utf16FileKeepsAnyUnitsAWriteDoesNotTouch()
{
    // Random lines of any units but line breaks, lone and paired surrogates among them, as the
    // last line of a file, right where a write adds its line break.
    QRandomGenerator random(1234);
    for (int round = 0; round < 300; ++round) {
        // The line starts with a semicolon, so it stays a comment and no random unit can turn it
        // into a header or key.
        QString line(u";"_s);
        for (int i = 0; i < 40; ++i) {
            char16_t unit = 0;
            // Cases 0 and 1 each come up a quarter of the time and the default takes the other
            // half; case 0 gives printable ASCII from space to ~, case 1 any surrogate, and the
            // default any unit from 0x80 up, surrogates included, so no unit is ever CR or LF.
            switch (random.bounded(4)) {
            case 0:
                unit = char16_t(random.bounded(0x20, 0x7F));
                break;
            case 1:
                unit = char16_t(random.bounded(0xD800, 0xE000));
                break;
            default:
                unit = char16_t(random.bounded(0x80, 0x10000));
            }
            line.append(QChar(unit));
        }
        // Odd rounds add a lone last byte, so file sizes of both parities are covered.
        const QByteArray tail = round % 2 == 0 ? QByteArray() : QByteArray("Z");
        const QString text = u"[a]\r\nk=1\r\n"_s + line;
        const QByteArray before = utf16File(text, tail);
        QCOMPARE(shown(settings::profileValue(before, "a", "k")), QByteArray("1"));
        // Replacing k=1 must leave the random line after it intact.
        QCOMPARE(settings::withProfileValue(before, "a", "k", "3"),
                 utf16File(u"[a]\r\nk=3\r\n"_s + line, tail));
        // A new section goes after the random last line, which first gets CR LF, however that line
        // ends.
        QCOMPARE(settings::withProfileValue(before, "b", "n", "2"),
                 utf16File(text + u"\r\n[b]\r\nn=2\r\n"_s, tail));
    }
}

void TestSettings::readsOfAMissingFileGiveDefaultsAndCreateNothing()
{
    // A const ProfileFile is enough for reads.
    const settings::ProfileFile file(path());
    QCOMPARE(file.readString("Font", "font1", ""), QByteArray());
    // A default given to readString has its trailing blanks cut but keeps its leading ones: " a b
    // " comes back as " a b".
    QCOMPARE(file.readString("Font", "font1", " a b  "), QByteArray(" a b"));
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(file.readBool("Temp", "check2", true), true);
    QCOMPARE(file.readBool("Temp", "check1", false), false);
    // Reading must not create the file or any other entry in the folder.
    QVERIFY(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A missing key of an existing file is the same.
    putFile(path(), "[Font]\r\nfont1=x\r\n");
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(file.readString("Font", "font9", "d"), QByteArray("d"));
    // The reads leave the file's bytes as they were.
    QCOMPARE(fileBytes(path()), QByteArray("[Font]\r\nfont1=x\r\n"));
}

void TestSettings::integerAndFlagReadsFallBackToTheirDefault_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint32>("integer");
    QTest::addColumn<bool>("flagWithFalseDefault");
    QTest::addColumn<bool>("flagWithTrueDefault");
    // For flags, any accepted integer other than 0 is true, -1 included; text that is no integer
    // leaves the default, so the two flag columns differ only on those rows.
    QTest::newRow("0") << QByteArray("0") << 0 << false << false;
    QTest::newRow("1") << QByteArray("1") << 1 << true << true;
    QTest::newRow("2") << QByteArray("2") << 2 << true << true;
    QTest::newRow("-1") << QByteArray("-1") << -1 << true << true;
    // Blanks and quotes are removed by the value rules before the number rule runs, so "  12  "
    // and "\"12\"" give 12 although profileInteger alone rejects a trailing space.
    QTest::newRow("blanks around 12") << QByteArray("  12  ") << 12 << true << true;
    QTest::newRow("quoted 12") << QByteArray("\"12\"") << 12 << true << true;
    QTest::newRow("12pt") << QByteArray("12pt") << 11 << false << true;
    QTest::newRow("true") << QByteArray("true") << 11 << false << true;
    QTest::newRow("yes") << QByteArray("yes") << 11 << false << true;
    QTest::newRow("1.0") << QByteArray("1.0") << 11 << false << true;
    // An empty value is present but is no number, so it falls back just as "12pt" does.
    QTest::newRow("empty") << QByteArray() << 11 << false << true;
    // The hex forms of the number rule apply to stored values too: $FF gives 255.
    QTest::newRow("$FF") << QByteArray("$FF") << 255 << true << true;
}

void TestSettings::integerAndFlagReadsFallBackToTheirDefault()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint32, integer);
    QFETCH(bool, flagWithFalseDefault);
    QFETCH(bool, flagWithTrueDefault);
    putFile(path(), "[Temp]\r\nv=" + stored + "\r\n");
    const settings::ProfileFile file(path());
    // Section and key differ in case from the file, and 11 is the default that the rows without a
    // number expect.
    QCOMPARE(file.readInteger("temp", "V", 11), integer);
    QCOMPARE(file.readBool("Temp", "v", false), flagWithFalseDefault);
    QCOMPARE(file.readBool("Temp", "v", true), flagWithTrueDefault);
}

void TestSettings::textReadsAreCutAt2047Bytes()
{
    // font1 holds 3000 bytes and size1 exactly 2047, so one value is over the limit and one sits
    // on it.
    putFile(path(), "[Font]\r\nfont1=" + QByteArray(3000, 'a') +
                        "\r\nsize1=" + QByteArray(2047, 'b') + "\r\n");
    const settings::ProfileFile file(path());
    // Reads keep the first 2047 bytes of a longer value; a value of exactly 2047 bytes comes back
    // whole.
    QCOMPARE(file.readString("Font", "font1", ""), QByteArray(2047, 'a'));
    QCOMPARE(file.readString("Font", "size1", ""), QByteArray(2047, 'b'));
}

void TestSettings::writesCreateTheFileAndMatchSectionsWithoutCase()
{
    // The file does not exist yet; the first write creates it.
    settings::ProfileFile file(path());
    file.writeString("Font", "font1", "\xd0\xc2\xcb\xce\xcc\xe5");
    file.writeInteger("Font", "size1", 11);
    // Lowercase font joins the existing [Font] section, and the new key goes after that section's
    // last key.
    file.writeInteger("font", "color1", -1);
    // Flags are written as 0 and 1.
    file.writeBool("Temp", "check1", false);
    file.writeBool("Temp", "check2", true);
    // Spelled -2147483647 - 1 because 2147483648 does not fit an int literal; the smallest qint32
    // is written in decimal, as -2147483648.
    file.writeInteger("Temp", "item1", -2147483647 - 1);
    file.writeInteger("color", "color2", 16777215);
    // temp finds the [Temp] made by the earlier writeBool, so topline lands after item1 rather
    // than in a new section.
    file.writeInteger("temp", "topline", 1);
    // Each new section keeps the spelling of the write that created it.
    const QByteArray expected = "[Font]\r\n"
                                "font1=\xd0\xc2\xcb\xce\xcc\xe5\r\n"
                                "size1=11\r\n"
                                "color1=-1\r\n"
                                "[Temp]\r\n"
                                "check1=0\r\n"
                                "check2=1\r\n"
                                "item1=-2147483648\r\n"
                                "topline=1\r\n"
                                "[color]\r\n"
                                "color2=16777215\r\n";
    QCOMPARE(fileBytes(path()), expected);
    // Writing again changes only values.
    file.writeInteger("FONT", "SIZE1", 24);
    QCOMPARE(fileBytes(path()), QByteArray(expected).replace("size1=11", "size1=24"));
    QCOMPARE(file.readInteger("Font", "size1", 11), 24);
}

void TestSettings::settingsFileWithUtf16MarkIsKeptInUtf16()
{
    // The comment line holds an emoji, which has no GBK form, and the expected bytes below still
    // hold it after the writes.
    putFile(path(),
            utf16File(u"[Font]\r\nfont1=宋体\r\nsize1=12\r\n[Temp]\r\n;笔记 😀\r\ncheck1=1\r\n"));
    settings::ProfileFile file(path());
    // Reads convert the UTF-16 value to GBK bytes.
    QCOMPARE(file.readString("Font", "font1", ""), QByteArray("\xcb\xce\xcc\xe5"));
    QCOMPARE(file.readInteger("Font", "size1", 11), 12);
    QCOMPARE(file.readBool("temp", "check1", false), true);
    // A missing section gives the default.
    QCOMPARE(file.readInteger("color", "color2", 16777215), 16777215);

    // Writes take GBK and produce UTF-16: font1 is replaced in place, color1 is added to [Font],
    // check1 is replaced, topline follows check1, and [color] is added at the end.
    file.writeString("Font", "font1", "\xd0\xc2\xcb\xce\xcc\xe5");
    file.writeInteger("font", "color1", 255);
    file.writeBool("Temp", "check1", false);
    file.writeInteger("color", "color2", 0);
    file.writeInteger("temp", "topline", 1);
    const QByteArray expected = utf16File(u"[Font]\r\nfont1=新宋体\r\nsize1=12\r\ncolor1=255\r\n"
                                          u"[Temp]\r\n;笔记 😀\r\ncheck1=0\r\ntopline=1\r\n"
                                          u"[color]\r\ncolor2=0\r\n");
    // The mark stays, and every unchanged unit, the emoji included, is kept.
    QCOMPARE(fileBytes(path()), expected);
    QCOMPARE(file.readString("Font", "font1", ""), QByteArray("\xd0\xc2\xcb\xce\xcc\xe5"));

    // Once the file is read-only, a write fails with a message holding the full path, and the file
    // keeps the bytes of the last good write.
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QCOMPARE(errorOf([&] { file.writeInteger("Font", "size1", 13); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    QCOMPARE(fileBytes(path()), expected);
}

void TestSettings::readOnlyFileRefusesWritesWithItsFullPath()
{
    const QByteArray before = "[Font]\r\nsize1=12\r\n";
    putFile(path(), before);
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Reads still work on a read-only file.
    settings::ProfileFile file(path());
    QCOMPARE(file.readInteger("Font", "size1", 11), 12);
    // A change in place and an added section are both refused, with the same message.
    QCOMPARE(errorOf([&] { file.writeInteger("Font", "size1", 13); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    QCOMPARE(errorOf([&] { file.writeInteger("color", "color2", 0); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    // Neither refused write altered the file.
    QCOMPARE(fileBytes(path()), before);
}

void TestSettings::writeIntoMissingFolderIsRefused()
{
    const QString missing = QDir::current().absoluteFilePath(QStringLiteral("gone/Vaviz.ini"));
    // gone is never created, so reading gives the default and writing fails with the path as given
    // to ProfileFile.
    settings::ProfileFile file(missing);
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(errorOf([&] { file.writeBool("Temp", "check1", true); }),
             QStringLiteral("Unable to write to %1").arg(missing));
}

void TestSettings::failedWriteLeavesTheFileWhole()
{
    // The file is 216 bytes (8 for the header, 6 for font1=, 200 for the value and 2 for the
    // break), so the limit of 100 below stops any rewrite of it partway.
    const QByteArray before = "[Font]\r\nfont1=" + QByteArray(200, 'a') + "\r\n";
    putFile(path(), before);
    // A file size limit makes the write stop short, as a full disk would, even for root.
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 100;
    // Ignoring SIGXFSZ turns going past the limit into a failed write instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    settings::ProfileFile file(path());
    const QString message = errorOf([&] { file.writeInteger("Font", "size1", 12); });
    // The limit and handler are put back before the compares, since a failing QCOMPARE returns
    // from the function and would leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(path()));
    // A write cut short must not leave a partial file in place of the old one.
    QCOMPARE(fileBytes(path()), before);
    // Nothing besides the settings file remains in the folder, so no partly written file is left
    // beside it.
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"Vaviz.ini"});
}

void TestSettings::onlyARegularFileIsReadOrWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    // Opening a pipe blocks until someone writes to it.
    QTest::newRow("a pipe") << "pipe";
    // Reading a device never ends.
    QTest::newRow("a link to a device") << "device";
}

void TestSettings::onlyARegularFileIsReadOrWritten()
{
    QFETCH(QString, kind);
    // The entry put in the settings file's place is a folder, a FIFO made with mkfifo, or a
    // symbolic link to /dev/zero.
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path()));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(path()).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    settings::ProfileFile file(path());
    // Reads from an entry that is not a regular file give the defaults, without waiting on the
    // pipe or reading the endless device.
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(file.readString("Font", "font1", "d"), QByteArray("d"));
    QCOMPARE(errorOf([&] { file.writeInteger("Font", "size1", 12); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    // The refused write must not replace the entry: the folder stays a folder and the link stays a
    // link.
    const QFileInfo info(path());
    QCOMPARE(info.isDir(), kind == "folder");
    QCOMPARE(info.isSymLink(), kind == "device");
}

void TestSettings::linkedFileStaysALink()
{
    QVERIFY(QDir().mkdir(QStringLiteral("real")));
    const QString target = QDir::current().absoluteFilePath(QStringLiteral("real/Vaviz.ini"));
    putFile(target, "[Font]\r\nsize1=12\r\n");
    QVERIFY(QFile::link(target, path()));
    // path() is a symbolic link to real/Vaviz.ini.
    settings::ProfileFile file(path());
    QCOMPARE(file.readInteger("Font", "size1", 11), 12);
    file.writeInteger("Font", "size1", 13);
    // The write goes through the link to its target, and the link itself is not replaced by a
    // regular file.
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(fileBytes(target), QByteArray("[Font]\r\nsize1=13\r\n"));
}

void TestSettings::batchGivesTheBytesOfKeyByKeyWrites_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Writes>("writes");

    // Two GBK byte strings used as font names.
    const QByteArray song = "\xcb\xce\xcc\xe5";
    const QByteArray newSong = "\xd0\xc2\xcb\xce\xcc\xe5";
    // With "<missing>", setUpFile removes the file, so the batch must create it just as the plain
    // write does.
    QTest::newRow("the close on a missing file")
        << QByteArray("<missing>") << closeWrites(newSong, 11, 1);
    QTest::newRow("the close on an empty file") << QByteArray() << closeWrites(newSong, 11, 1);
    // Every key already exists, so this row only replaces values, some of them with values of
    // another length.
    QTest::newRow("the close on the file of an earlier close")
        << QByteArray("[Font]\r\nfont1=" + song +
                      "\r\nsize1=11\r\ncolor1=0\r\n[Temp]\r\ncheck1=0\r\ncheck2=1\r\n"
                      "check3=0\r\ncheck4=0\r\nitem1=0\r\ntopline=1\r\n[color]\r\n"
                      "color2=16777215\r\n[Find]\r\nquery=x\r\nanthology=0\r\n")
        << closeWrites(newSong, 24, 3512);
    // Keys before the first section, blank lines and comments inside a section, and a hash line
    // that counts as a key all bear on where added keys land.
    QTest::newRow("comments, blank lines and keys before the first section")
        << QByteArray("; settings\r\nstray=1\r\n\r\n[Font]\r\n; the face\r\nfont1 = \"" + song +
                      "\" \r\n;size1=9\r\n\r\n; end of Font\r\n[Temp]\r\n#check1=1\r\n"
                      "LineDivider=1\r\n;last\r\n")
        << closeWrites(newSong, 12, 7);
    // Sections and keys appear twice; each write must find the first copy, as withProfileValue
    // does.
    QTest::newRow("duplicate sections and keys")
        << QByteArray("[temp]\r\ncheck1=1\r\nCHECK1=2\r\n[Font]\r\nsize1=9\r\n[TEMP]\r\n"
                      "check2=0\r\nitem1=4\r\n[Font]\r\nfont1=x\r\n[color]\r\n[color]\r\n"
                      "color2=0\r\n")
        << closeWrites(newSong, 14, 2);
    // Section and key names in GBK, with the first key written twice so that its second value
    // replaces the first.
    QTest::newRow("GBK section and key names")
        << QByteArray("[\xd7\xd6\xcc\xe5]\r\n\xc3\xfb\xb3\xc6=" + song +
                      "\r\n[Font]\r\nsize1=10\r\n")
        << Writes{{"\xd7\xd6\xcc\xe5", "\xc3\xfb\xb3\xc6", newSong},
                  {"\xd7\xd6\xcc\xe5", "\xb4\xf3\xd0\xa1", "12"},
                  {"Font", "size1", "13"},
                  {"\xd1\xd5\xc9\xab", "\xb1\xb3\xbe\xb0", "0"},
                  {"\xd7\xd6\xcc\xe5", "\xc3\xfb\xb3\xc6", song}};
    // The UTF-16 file mixes units GBK cannot hold, lone surrogates and a last line without a
    // break, and two writes with GBK names are added.
    QTest::newRow("UTF-16LE file")
        << utf16File(u"[Font]\r\nfont1=宋体\r\n;笔记 😀 𠀀\r\n[Temp]\r\ncheck1=1\r\n[字体]\r\n"
                     u"名=\xD800\r\n\xDC00\r\n[color]\r\ncolor2=0"_s)
        << (closeWrites(newSong, 11, 1)
            << QByteArrayList{"\xd7\xd6\xcc\xe5", "\xc3\xfb", song}
            << QByteArrayList{"\xd7\xd6\xcc\xe5", "\xb4\xf3\xd0\xa1", "12"});
    // An odd trailing byte and no final break together.
    QTest::newRow("UTF-16LE file with an odd last byte, no final break")
        << utf16File(u"[Temp]\r\ncheck1=1\r\nx=\xD83D"_s, "Z") << closeWrites(newSong, 11, 1);
    QTest::newRow("UTF-16LE mark alone") << QByteArray("\xff\xfe") << closeWrites(song, 9, 1);
    QTest::newRow("no final line break after a key")
        << QByteArray("[Font]\r\nsize1=12") << closeWrites(newSong, 11, 1);
    QTest::newRow("no final line break after a header")
        << QByteArray("[Temp]") << closeWrites(newSong, 11, 1);
    QTest::newRow("no final line break after a comment")
        << QByteArray("[color]\r\ncolor2=1\r\n;end") << closeWrites(newSong, 11, 1);
    QTest::newRow("LF and CR line ends")
        << QByteArray("[Font]\nsize1=12\n[Temp]\rcheck1=1\r") << closeWrites(newSong, 11, 1);
    // The writes alternate between sections, so the batch must place each new key relative to keys
    // added earlier in the same batch.
    QTest::newRow("keys added to an existing and to a new section")
        << QByteArray("[Temp]\r\na=1\r\n\r\n;end\r\n[color]\r\n")
        << Writes{{"temp", "b", "2"},       {"Font", "size1", "11"},    {"Temp", "c", "3"},
                  {"color", "color2", "5"}, {"Font", "font1", newSong}, {"new", "k", ""}};
    // A value is written as it stands, line breaks and all, and the next writes see the lines
    // it made.
    QTest::newRow("a value that makes lines of its own")
        << QByteArray("[Find]\r\nquery=a\r\n")
        << Writes{{"Find", "query", "x\r\n[Font]\r\nsize1=99"},
                  {"Font", "size1", "12"},
                  {"Find", "query", "y"},
                  {"Find", "anthology", "1"}};
    // The second write of each key uses other case, and one value is quoted, so the batch must see
    // its own earlier writes as the file would.
    QTest::newRow("a key written twice") << QByteArray("[Font]\r\nsize1=12\r\n")
                                         << Writes{{"Font", "size1", "13"},
                                                   {"Temp", "item1", "1"},
                                                   {"FONT", "SIZE1", "\"14\""},
                                                   {"temp", "ITEM1", "2"}};
}

// The same writes made one by one with the plain writes, and in one batch, on copies of the same
// file, give the same bytes; the batch leaves the file alone until it commits, and its reads see
// what the plain writes' reads see.
void TestSettings::batchGivesTheBytesOfKeyByKeyWrites()
{
    QFETCH(QByteArray, before);
    QFETCH(Writes, writes);
    // The file written one key at a time lives beside path() under another name.
    const QString oneByOnePath = QDir::current().absoluteFilePath(u"one by one.ini"_s);
    setUpFile(oneByOnePath, before);
    setUpFile(path(), before);

    // Two ProfileFile objects on two files: only the second is batched.
    settings::ProfileFile oneByOne(oneByOnePath);
    settings::ProfileFile batched(path());
    {
        // The batch holds the writes to batched until commit.
        settings::ProfileFile::Batch batch(batched);
        for (const QByteArrayList &write : writes) {
            oneByOne.writeString(write[0], write[1], write[2]);
            batched.writeString(write[0], write[1], write[2]);
            // After each write every key of the row is read from both, so batched reads must see
            // the pending writes, not the file on disk.
            for (const QByteArrayList &read : writes) {
                QCOMPARE(batched.readString(read[0], read[1], "<default>"),
                         oneByOne.readString(read[0], read[1], "<default>"));
            }
            // An integer read goes through the same pending state; -7 appears only if size1 is
            // missing in both.
            QCOMPARE(batched.readInteger("Font", "size1", -7),
                     oneByOne.readInteger("Font", "size1", -7));
        }
        // Before commit the file on disk is untouched.
        QCOMPARE(fileBytes(path()), before);
        // The batch commits before its scope closes.
        batch.commit();
    }
    QCOMPARE(fileBytes(path()).toHex(' '), fileBytes(oneByOnePath).toHex(' '));

    // The pure rules applied one write after the other give the same bytes too.
    QByteArray expected = before == "<missing>" ? QByteArray() : before;
    for (const QByteArrayList &write : writes)
        expected = settings::withProfileValue(expected, write[0], write[1], write[2]);
    // The batch equals withProfileValue applied in order, byte for byte.
    QCOMPARE(fileBytes(path()).toHex(' '), expected.toHex(' '));
    // The commit leaves no extra file; QDir::current() sorts by name without case, so the list
    // order is fixed.
    QCOMPARE(QDir::current().entryList(QDir::Files),
             QStringList({u"one by one.ini"_s, u"Vaviz.ini"_s}));
}

void TestSettings::failedBatchLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a read-only file") << "read-only";
    QTest::newRow("a full disk") << "full";
    QTest::newRow("a missing folder") << "no folder";
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("a link to a device") << "device";
}

// A batch whose file cannot be written or read leaves the file as it was, where the writes one
// by one would have left some keys new and others old. The error is the plain write's.
void TestSettings::failedBatchLeavesTheOldFile()
{
    QFETCH(QString, kind);
    // before is 86 bytes: 8 for [Font], 6 for font1=, 60 for the value, 2 for its break and 10 for
    // size1=11 with its break.
    const QByteArray before = "[Font]\r\nfont1=" + QByteArray(60, 'a') + "\r\nsize1=11\r\n";
    QString target = path();
    // Each kind puts something at target that a write cannot complete; read-only and full start
    // from before as a regular file.
    if (kind == "no folder")
        target = QDir::current().absoluteFilePath(u"gone/Vaviz.ini"_s);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(target));
    else if (kind == "device")
        QVERIFY(QFile::link(u"/dev/zero"_s, target));
    else
        putFile(target, before);
    // Owner and group may read, and nobody may write.
    if (kind == "read-only")
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
    // A device is never read: it has no end.
    const auto state = [&] {
        const QFileInfo info(target);
        // A string literal and a QByteArray in the conditional give a QByteArray, so the state
        // compares as bytes.
        return info.isSymLink() ? "<link>" : info.isDir() ? "<folder>" : fileBytes(target);
    };
    const QByteArray old = state();
    // The folder's entries are saved so the batch can be shown to leave no new entry.
    const QStringList files = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The first write keeps the file's size, so one by one it would go through; the second
    // makes the file larger than the disk takes.
    std::unique_ptr<FileSizeLimit> limit;
    if (kind == "full")
        limit = std::make_unique<FileSizeLimit>(before.size() + 8);
    settings::ProfileFile file(target);
    const QString message = errorOf([&] {
        // The whole batch, commit included, runs inside errorOf, which yields the message of its
        // failure.
        settings::ProfileFile::Batch batch(file);
        file.writeInteger("Font", "size1", 12);
        file.writeString("Temp", "check1", "0");
        batch.commit();
    });
    // The same writes one by one leave a file that is neither the old nor the new one.
    QString oneByOneMessage;
    // In the full case the plain writes are also run on a copy, to show the mixed file that the
    // batch avoids.
    if (kind == "full") {
        const QString copy = QDir::current().absoluteFilePath(u"one by one.ini"_s);
        // The limit is lifted while the copy is made, so only the writes under test meet it.
        limit.reset();
        putFile(copy, before);
        limit = std::make_unique<FileSizeLimit>(before.size() + 8);
        settings::ProfileFile oneByOne(copy);
        oneByOneMessage = errorOf([&] {
            oneByOne.writeInteger("Font", "size1", 12);
            oneByOne.writeString("Temp", "check1", "0");
        });
        limit.reset();
        QCOMPARE(oneByOneMessage, u"Unable to write to %1"_s.arg(copy));
        // The first write went through and the second failed, leaving size1=12 but no check1.
        QCOMPARE(fileBytes(copy), QByteArray(before).replace("size1=11", "size1=12"));
        QVERIFY(QFile::remove(copy));
    }
    // Lifted before the compares, since a failing QCOMPARE returns early and would leave the limit
    // set.
    limit.reset();
    QCOMPARE(message, u"Unable to write to %1"_s.arg(target));
    // The target is as it was: the same bytes, still a folder or still a link.
    QCOMPARE(state(), old);
    // No temporary file is left behind.
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    // The batch is over: reads see the file again, not the writes that were dropped.
    QCOMPARE(file.readInteger("Font", "size1", 5), kind == "read-only" || kind == "full" ? 11 : 5);
    if (kind == "full") {
        // With the limit gone the same write succeeds, and its bytes show that the failed batch
        // left nothing pending.
        file.writeInteger("Font", "size1", 12);
        QCOMPARE(fileBytes(target), QByteArray(before).replace("size1=11", "size1=12"));
    }
}

// Writes made while a batch is open reach the disk only at the outermost batch's commit; an
// inner batch joins the outer one, and a batch that ends without commit drops its writes.
void TestSettings::batchWritesOnlyAtItsOutermostCommit()
{
    const QByteArray before = "[Font]\r\nsize1=11\r\n";
    putFile(path(), before);
    settings::ProfileFile file(path());
    {
        // There is no commit, so the write is dropped when the batch goes out of scope.
        settings::ProfileFile::Batch batch(file);
        file.writeInteger("Font", "size1", 12);
    }
    QCOMPARE(fileBytes(path()), before);
    // Reads are back on the file.
    QCOMPARE(file.readInteger("Font", "size1", 5), 11);

    {
        settings::ProfileFile::Batch outer(file);
        file.writeInteger("Font", "size1", 13);
        {
            // An inner batch joins the outer one, and its commit writes nothing yet.
            settings::ProfileFile::Batch inner(file);
            file.writeString("Find", "query", "q");
            // Reads inside see the outer batch's pending write.
            QCOMPARE(file.readInteger("Font", "size1", 5), 13);
            inner.commit();
        }
        // The inner commit did not reach the disk.
        QCOMPARE(fileBytes(path()), before);
        QCOMPARE(file.readString("Find", "query", ""), QByteArray("q"));
        // Only this commit writes, in write order: Font changes in place and Find is added as a
        // new section.
        outer.commit();
        // A second commit has nothing more to write.
        outer.commit();
    }
    const QByteArray after = "[Font]\r\nsize1=13\r\n[Find]\r\nquery=q\r\n";
    QCOMPARE(fileBytes(path()), after);

    // A batch without writes does not touch the file, even one it could not write.
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner));
    settings::ProfileFile::Batch empty(file);
    // A commit with nothing pending leaves the bytes as they were.
    empty.commit();
    QCOMPARE(fileBytes(path()), after);
}

// Random files of headers, keys, comments and blank lines with every kind of line break, some in
// UTF-16LE, and random writes whose names and values may hold brackets, blanks and line breaks
// that make new lines: the batch gives what the rules applied write after write give.
void TestSettings::batchMatchesKeyByKeyWritesOnRandomFiles()
{
    // A fixed seed repeats the same 400 rounds on every run.
    QRandomGenerator random(2024);
    // The pieces include a header with a trailing blank in its name, text after a bracket, a
    // header without a closing bracket, keys with quotes and blanks, a line without =, a commented
    // key, blank lines, GBK names and a key with an empty name.
    const QByteArrayList pieces = {"[a]", "[A ]", " [b]x", "[c", "k=1",        "K = '2' ",   "j=",
                                   "j",   ";k=3", "",      "  ", "[\xd7\xd6]", "\xc3\xfb=4", "=5"};
    // The empty break joins two pieces into one line.
    const QByteArrayList breaks = {"\r\n", "\n", "\r", ""};
    const QByteArrayList names = {"a", "A", "b", "c", "d", "k", "K", "j", "\xd7\xd6", "\xc3\xfb"};
    // Values include blanks, quotes, a bare CR or LF, and text that forms a new [d] section with a
    // key once written.
    const QByteArrayList values = {"1",   "",    " x ",     "\"q\"", "v\r\n[d]\r\nk=6",
                                   "w\r", "\nz", "\xcb\xce"};
    // Picks a uniformly random element; the list must not be empty.
    const auto pick = [&](const QByteArrayList &list) {
        return list[random.bounded(int(list.size()))];
    };
    for (int round = 0; round < 400; ++round) {
        QByteArray before;
        // Zero to seven lines, so some files are empty.
        for (int line = random.bounded(8); line > 0; --line)
            before.append(pick(pieces)).append(pick(breaks));
        // UTF-16 files meet only what reads the same in GBK and in the file.
        const bool utf16 = round % 4 == 3;
        // Every fourth round is UTF-16; each byte becomes one unit through Latin-1, after two byte
        // values are replaced by ASCII letters.
        if (utf16)
            before =
                utf16File(QString::fromLatin1(before.replace('\xd7', 'x').replace('\xc3', 'y')));
        Writes writes;
        // One to seven writes per round.
        for (int n = random.bounded(1, 8); n > 0; --n)
            writes.append({pick(names), pick(names), pick(values)});

        putFile(path(), before);
        settings::ProfileFile file(path());
        QByteArray expected = before;
        {
            settings::ProfileFile::Batch batch(file);
            for (const QByteArrayList &write : writes) {
                file.writeString(write[0], write[1], write[2]);
                // expected tracks the file the batch should produce, one write at a time.
                expected = settings::withProfileValue(expected, write[0], write[1], write[2]);
                // The probe may name any section, so reads of sections the write did not touch are
                // covered too.
                const QByteArray &probe = pick(names);
                // A missing value must come back as the default, and a present one cut to 2047
                // bytes as file reads are.
                QCOMPARE(file.readString(probe, write[1], "<none>"),
                         shown(settings::profileValue(expected, probe, write[1])) == "<missing>"
                             ? QByteArray("<none>")
                             : shown(settings::profileValue(expected, probe, write[1])).left(2047));
            }
            batch.commit();
        }
        // On a mismatch, the round, the starting bytes and the writes are printed so that the case
        // can be rebuilt.
        if (fileBytes(path()) != expected)
            qDebug() << "round" << round << before.toHex(' ') << writes;
        QCOMPARE(fileBytes(path()).toHex(' '), expected.toHex(' '));
    }
}

// QTEST_GUILESS_MAIN supplies a main that runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
