/*
 * Tests the anthology layer: splitting and joining the entry list and entry texts, naming entry
 * files, reading and writing through Windows-style backslash names, and the data files that come
 * with the program. Each case starts with a fresh ScratchFolder made in init and dropped in
 * cleanup, and writes the files it needs with relative paths through putFile. Error messages are
 * compared through errorOf. Write failures are forced with a missing folder, owner-only read
 * permission and a file size limit, and each such case checks that the old file is still there
 * unchanged and that no other file is left beside it.
 */
#include "anthology/entries.h"
#include "anthology/paths.h"
#include "anthology/poettable.h"
#include "anthology/textfiles.h"
#include "app/errors.h"
#include "gbk/codec.h"

#include "errorof.h"
#include "scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets LineBreak be a QTest data column, so the text cases can pass and fetch the expected break
// style.
Q_DECLARE_METATYPE(LineBreak)

class TestAnthology : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entryListSplitsAtEveryBreakAndStopsAtNul_data();
    void entryListSplitsAtEveryBreakAndStopsAtNul();
    void entryListIsSavedWithCrLfAfterEveryItem();

    void textSplitsDropsTrailingBlanksAndFindsStyle_data();
    void textSplitsDropsTrailingBlanksAndFindsStyle();
    void textIsSavedInItsStyleWithoutFinalBreak_data();
    void textIsSavedInItsStyleWithoutFinalBreak();

    void entryFileNameHasAtLeastTwoDigits_data();
    void entryFileNameHasAtLeastTwoDigits();

    void windowsNamesReachFilesWhateverTheirCase();
    void fileThatCannotBeReadIsReportedByItsWindowsName_data();
    void fileThatCannotBeReadIsReportedByItsWindowsName();
    void linkToARegularFileIsRead();
    void writeReplacesTheFileWhole();
    void writeIntoMissingFolderCannotCreate();
    void writeOverReadOnlyFileCannotCreateAndKeepsIt();
    void failedWriteLeavesOldFileWhole_data();
    void failedWriteLeavesOldFileWhole();

    void bundledAnthologyHasEveryEntryInGbk();

private:
    // Made fresh for each case in init and dropped in cleanup, so no file from one case is seen by
    // the next.
    std::unique_ptr<ScratchFolder> m_folder;
};

void TestAnthology::init()
{
    m_folder = std::make_unique<ScratchFolder>();
    // A folder that could not be made fails the case before its own body runs.
    QVERIFY(m_folder->isValid());
}

void TestAnthology::cleanup()
{
    m_folder.reset();
}

void TestAnthology::entryListSplitsAtEveryBreakAndStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("items");
    // `cut` is whether a NUL byte ended the list; every byte from the NUL on is dropped, so
    // "a\r\nb\0c\r\nd" gives only a and b.
    QTest::addColumn<bool>("cut");
    using L = QList<QByteArray>;
    QTest::newRow("empty file") << QByteArray() << L{} << false;
    QTest::newRow("CR") << QByteArray("a\rb") << L{"a", "b"} << false;
    QTest::newRow("LF") << QByteArray("a\nb") << L{"a", "b"} << false;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << L{"a", "b"} << false;
    // LF then CR is not a pair: each ends a line, leaving an empty item between a and b.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << L{"a", "", "b"} << false;
    QTest::newRow("final break adds nothing") << QByteArray("a\n") << L{"a"} << false;
    QTest::newRow("empty line inside") << QByteArray("a\r\n\r\nb") << L{"a", "", "b"} << false;
    QTest::newRow("NUL ends the list") << QByteArray("a\r\nb\0c\r\nd", 9) << L{"a", "b"} << true;
    QTest::newRow("NUL at the start") << QByteArray("\0a", 2) << L{} << true;
    QTest::newRow("GBK bytes kept")
        << QByteArray("001 \xc1\xf8\xd3\xc0\r\n") << L{"001 \xc1\xf8\xd3\xc0"} << false;
}

void TestAnthology::entryListSplitsAtEveryBreakAndStopsAtNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, items);
    QFETCH(bool, cut);
    // The flag starts as the opposite of the expected value, so a split that never sets it fails
    // the second compare.
    bool cutByNul = !cut;
    QCOMPARE(anthology::splitEntryList(bytes, &cutByNul), items);
    QCOMPARE(cutByNul, cut);
}

void TestAnthology::entryListIsSavedWithCrLfAfterEveryItem()
{
    // Every item, the last and any empty one included, gets its own CR LF, and an empty list gives
    // no bytes at all.
    QCOMPARE(anthology::joinEntryList(anthology::splitEntryList("a\nb")), QByteArray("a\r\nb\r\n"));
    QCOMPARE(anthology::joinEntryList({}), QByteArray());
    QCOMPARE(anthology::joinEntryList({"", "x"}), QByteArray("\r\nx\r\n"));
}

void TestAnthology::textSplitsDropsTrailingBlanksAndFindsStyle_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    // A text using one break style throughout keeps it; a mix of styles, or LF followed by CR,
    // gives CR LF, as do empty and one-line texts.
    QTest::addColumn<LineBreak>("style");
    using L = QList<QByteArray>;
    QTest::newRow("empty file") << QByteArray() << L{} << LineBreak::CRLF;
    QTest::newRow("one line") << QByteArray("abc") << L{"abc"} << LineBreak::CRLF;
    QTest::newRow("CR only") << QByteArray("a\rb\r") << L{"a", "b"} << LineBreak::CR;
    QTest::newRow("LF only") << QByteArray("a\nb") << L{"a", "b"} << LineBreak::LF;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << L{"a", "b"} << LineBreak::CRLF;
    QTest::newRow("mixed gives CR LF")
        << QByteArray("a\rb\nc") << L{"a", "b", "c"} << LineBreak::CRLF;
    QTest::newRow("LF CR leaves an empty line")
        << QByteArray("a\n\rb") << L{"a", "", "b"} << LineBreak::CRLF;
    QTest::newRow("trailing blank lines dropped")
        << QByteArray("a\r\n\r\nb\r\n\r\n\r\n   \t\r\n") << L{"a", "", "b"} << LineBreak::CRLF;
    // Trailing lines made only of spaces, tabs or control bytes are dropped, while the GBK
    // full-width space counts as text; unlike the entry list, a NUL inside a text is an ordinary
    // byte.
    QTest::newRow("control bytes are blank")
        << QByteArray("a\n\x01\x1f \n", 6) << L{"a"} << LineBreak::LF;
    QTest::newRow("full-width space is not blank")
        << QByteArray("a\r\n\xa1\xa1\r\n") << L{"a", "\xa1\xa1"} << LineBreak::CRLF;
    QTest::newRow("only blanks") << QByteArray(" \r\n\r\n") << L{} << LineBreak::CRLF;
    QTest::newRow("NUL is ordinary")
        << QByteArray("a\0b\nc", 5) << L{QByteArray("a\0b", 3), "c"} << LineBreak::LF;
}

void TestAnthology::textSplitsDropsTrailingBlanksAndFindsStyle()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(LineBreak, style);
    const TextLines text = anthology::splitText(bytes);
    QCOMPARE(text.lines, lines);
    QCOMPARE(text.lineBreak, style);
}

void TestAnthology::textIsSavedInItsStyleWithoutFinalBreak_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<LineBreak>("style");
    QTest::addColumn<QByteArray>("bytes");
    using L = QList<QByteArray>;
    // Lines are joined with the style's break and nothing follows the last line, so an empty list
    // gives no bytes whatever its style.
    QTest::newRow("abc is three bytes") << L{"abc"} << LineBreak::CRLF << QByteArray("abc");
    QTest::newRow("empty view is empty") << L{} << LineBreak::CR << QByteArray();
    QTest::newRow("CR LF") << L{"a", "", "b"} << LineBreak::CRLF << QByteArray("a\r\n\r\nb");
    QTest::newRow("LF") << L{"a", "b"} << LineBreak::LF << QByteArray("a\nb");
    QTest::newRow("CR") << L{"a", "b"} << LineBreak::CR << QByteArray("a\rb");
}

void TestAnthology::textIsSavedInItsStyleWithoutFinalBreak()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(LineBreak, style);
    QFETCH(QByteArray, bytes);
    QCOMPARE(anthology::joinText({lines, style}), bytes);
}

void TestAnthology::entryFileNameHasAtLeastTwoDigits_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // The name uses index + 1, zero-padded to two digits: index 6 gives 07 and index 99 gives 100.
    // Only indices 0 to 189 have a name; -1 and 190 give an empty string.
    QTest::newRow("0") << 0 << QStringLiteral("data\\Odelane\\01.txt");
    QTest::newRow("6") << 6 << QStringLiteral("data\\Odelane\\07.txt");
    QTest::newRow("98") << 98 << QStringLiteral("data\\Odelane\\99.txt");
    QTest::newRow("99") << 99 << QStringLiteral("data\\Odelane\\100.txt");
    QTest::newRow("189") << 189 << QStringLiteral("data\\Odelane\\190.txt");
    QTest::newRow("-1") << -1 << QString();
    QTest::newRow("190") << 190 << QString();
}

void TestAnthology::entryFileNameHasAtLeastTwoDigits()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(anthology::entryFileName(index), name);
}

void TestAnthology::windowsNamesReachFilesWhateverTheirCase()
{
    putFile(QStringLiteral("Data/Odelane/07.txt"), "seven");
    putFile(QStringLiteral("Data/Odelane/list.txt"), "list");
    // The folders are made as Data/Odelane, yet backslash names in any case reach the files.
    QCOMPARE(anthology::readFile(QStringLiteral("data\\Odelane\\07.txt")), QByteArray("seven"));
    QCOMPARE(anthology::readFile(QStringLiteral("DATA\\odelane\\LIST.TXT")), QByteArray("list"));
    // A file still to be written keeps its name as given, inside the folder found.
    QCOMPARE(anthology::resolvePath(QStringLiteral("data\\Odelane\\New.txt")),
             QDir::currentPath() + QStringLiteral("/Data/Odelane/New.txt"));
    // A name that exists as written is taken as written.
    putFile(QStringLiteral("data/x.txt"), "lower");
    // Both Data and data now exist, and the folder spelled exactly as in the name is the one read.
    QCOMPARE(anthology::readFile(QStringLiteral("data\\x.txt")), QByteArray("lower"));
}

void TestAnthology::fileThatCannotBeReadIsReportedByItsWindowsName_data()
{
    // Each kind puts something at the entry's path that cannot be read as a file; all must fail
    // with the same message and must not hang.
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    // Opening a pipe blocks until someone writes to it.
    QTest::newRow("a pipe") << "pipe";
    // Reading a device never ends.
    QTest::newRow("a link to a device") << "device";
}

void TestAnthology::fileThatCannotBeReadIsReportedByItsWindowsName()
{
    QFETCH(QString, kind);
    const QString path = QStringLiteral("data/Odelane/07.txt");
    // Every kind but "missing" has the folders made, so only the last part of the path differs
    // between the rows.
    if (kind != "missing")
        QVERIFY(QDir().mkpath(QStringLiteral("data/Odelane")));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else if (kind == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    // The message names the file by the backslash name it was asked for, not by the path it was
    // found at.
    QCOMPARE(errorOf([] { anthology::readFile(QStringLiteral("data\\Odelane\\07.txt")); }),
             QStringLiteral("Cannot open file data\\Odelane\\07.txt"));
}

void TestAnthology::linkToARegularFileIsRead()
{
    putFile(QStringLiteral("elsewhere.txt"), "linked text");
    QVERIFY(QDir().mkpath(QStringLiteral("data/Odelane")));
    // The link points to an absolute path outside the data folder and is still followed to its
    // file.
    QVERIFY(QFile::link(QDir::current().absoluteFilePath(QStringLiteral("elsewhere.txt")),
                        QStringLiteral("data/Odelane/07.txt")));
    QCOMPARE(anthology::readFile(QStringLiteral("data\\Odelane\\07.txt")),
             QByteArray("linked text"));
}

void TestAnthology::writeReplacesTheFileWhole()
{
    putFile(QStringLiteral("Tem/00.dat"), "a much longer old text");
    anthology::writeFile(QStringLiteral("Tem\\00.dat"), "new");
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("new"));
    // The longer old text leaves no tail behind the new bytes, and no second file is left in Tem.
    QCOMPARE(QDir(QStringLiteral("Tem")).entryList(QDir::Files), QStringList{"00.dat"});
}

void TestAnthology::writeIntoMissingFolderCannotCreate()
{
    QCOMPARE(errorOf([] { anthology::writeFile(QStringLiteral("Tem\\00.dat"), "x"); }),
             QStringLiteral("Cannot create file Tem\\00.dat"));
    // The write makes no missing folder on its way.
    QVERIFY(!QFileInfo::exists(QStringLiteral("Tem")));
}

void TestAnthology::writeOverReadOnlyFileCannotCreateAndKeepsIt()
{
    putFile(QStringLiteral("Tem/00.dat"), "old");
    // Only the owner may read the file, and no one may write it.
    QFile::setPermissions(QStringLiteral("Tem/00.dat"), QFile::ReadOwner);
    QCOMPARE(errorOf([] { anthology::writeFile(QStringLiteral("Tem\\00.dat"), "new"); }),
             QStringLiteral("Cannot create file Tem\\00.dat"));
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("old"));
}

void TestAnthology::failedWriteLeavesOldFileWhole_data()
{
    QTest::addColumn<int>("size");
    // The limit in the test is 4096 bytes, below both sizes: the larger write fails while writing,
    // the smaller only when its buffer is flushed.
    QTest::newRow("larger than the write buffer") << 100000;
    // The disk takes part of the buffer when it is flushed.
    QTest::newRow("smaller than the write buffer") << 5000;
}

void TestAnthology::failedWriteLeavesOldFileWhole()
{
    QFETCH(int, size);
    putFile(QStringLiteral("Tem/00.dat"), "old text");
    // A file size limit makes the write stop short, as a full disk would, even for root.
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Going past the size limit raises SIGXFSZ, which ends the process by default; ignored, it
    // leaves the write to fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = errorOf(
        [&] { anthology::writeFile(QStringLiteral("Tem\\00.dat"), QByteArray(size, 'x')); });
    // The old limit and handler are put back before the message is compared, so a failing compare
    // cannot return with them still in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(message, QStringLiteral("Stream write error"));
    QCOMPARE(fileBytes(QStringLiteral("Tem/00.dat")), QByteArray("old text"));
    QCOMPARE(QDir(QStringLiteral("Tem")).entryList(QDir::Files), QStringList{"00.dat"});
}

void TestAnthology::bundledAnthologyHasEveryEntryInGbk()
{
    // Reads the shipped data from ODELANE_DATA instead of the scratch folder; the current folder
    // stays there for the rest of this case.
    QDir::setCurrent(QStringLiteral(ODELANE_DATA));
    const QList<QByteArray> items =
        anthology::splitEntryList(anthology::readFile(anthology::kEntryListFileName));
    QCOMPARE(items.size(), anthology::kEntryCount);
    QCOMPARE(anthology::kPoetCount, anthology::kEntryCount);
    for (int i = 0; i < anthology::kEntryCount; ++i) {
        const QByteArray poet = anthology::kPoetNames[i];
        // Each item is index + 1 padded to three digits, a space and the poet's name from the
        // table: index 6 gives "007 " and the seventh name.
        QCOMPARE(items[i], QByteArray::number(i + 1).rightJustified(3, '0') + ' ' + poet);
        const QByteArray bytes = anthology::readFile(anthology::entryFileName(i));
        const TextLines text = anthology::splitText(bytes);
        QCOMPARE(text.lineBreak, LineBreak::CRLF);
        QVERIFY(text.lines.size() > 4);
        QCOMPARE(text.lines.first(), poet);
        // Walks the entry's bytes one GBK character at a time, stepping by each character's
        // length, and reports the entry and byte offset of the first invalid one.
        for (qsizetype at = 0; at < bytes.size(); at += gbk::charLength(bytes, at)) {
            const QByteArrayView character(bytes.constData() + at, gbk::charLength(bytes, at));
            if (!gbk::isValidChar(character))
                QFAIL(
                    qPrintable(QStringLiteral("entry %1: invalid GBK at byte %2").arg(i).arg(at)));
        }
    }
    const TextLines welcome =
        anthology::splitText(anthology::readFile(anthology::kCurrentTextFileName));
    // The current-text file must have at least one line left once trailing blank lines are
    // dropped.
    QVERIFY(!welcome.lines.isEmpty());
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestAnthology)
#include "tst_anthology.moc"
