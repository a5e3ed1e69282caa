// The user's current text through every fault of the start, the close and other programs: a
// current-text file the program did not read, could not write or saw change on disk is never
// replaced by bytes it did not have, and the text in the view is kept beside it.
#include "Unit1.h"
#include "Unit3.h"

#include "app/fontsubstitutions.h"
#include "app/messagebox.h"

#include "anthologyfixture.h"
#include "textlines.h"
#include "windowscratch.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNotes = QStringLiteral("Tem/00.dat");
const QString kBeside = QStringLiteral("Tem/00 (2).dat");

// What lies at `path`: its bytes, "<fifo>", "<folder>", "<link>" for a link that leads nowhere,
// or "<missing>".
QByteArray fileState(const QString &path)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return "<missing>";
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return "<link>";
    if (S_ISFIFO(st.st_mode))
        return "<fifo>";
    if (S_ISDIR(st.st_mode))
        return "<folder>";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// A text large enough to be mapped rather than read: numbered lines of about 2 MB.
QByteArray largeText()
{
    QByteArray text;
    for (int i = 0; text.size() < 2 * 1024 * 1024; ++i)
        text += "line " + QByteArray::number(i) + " of a large text\r\n";
    return text;
}

// Whether `saved` is `typed` followed by lines that each are a line of one of `sources`: what a
// view holds of a mapped file that changed under it is made of the lines it had drawn before and
// the file's bytes now, never of bytes the file no longer has.
bool madeOfLinesOf(const QByteArray &saved, const QByteArray &typed,
                   const QList<QByteArray> &sources)
{
    if (!saved.startsWith(typed) || saved.contains('\0'))
        return false;
    QSet<QByteArray> known;
    for (const QByteArray &source : sources) {
        for (QByteArray line : source.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            known.insert(line);
        }
    }
    for (QByteArray line : saved.mid(typed.size()).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!known.contains(line))
            return false;
    }
    return true;
}

// Another program writes `bytes` into the file in place: the same file, cut and written anew.
void rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

class TestCurrentText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unreadNotesAreKeptAndTheViewGoesBeside_data();
    void unreadNotesAreKeptAndTheViewGoesBeside();
    void besideNeverReplacesWhatIsThere();
    void notesThatCannotBeWrittenAtCloseGoBeside_data();
    void notesThatCannotBeWrittenAtCloseGoBeside();
    void besideThatFailsTooKeepsTheWindowOpen();

    void fileChangedOnDiskIsAskedAboutBeforeTheClose_data();
    void fileChangedOnDiskIsAskedAboutBeforeTheClose();
    void fileChangedOnDiskIsAskedAboutWhileShown();
    void fileChangedOnDiskAtSessionEndIsKeptAndTheViewGoesBeside();

private:
    std::unique_ptr<WindowScratch> m_folder;
    QList<app::MessageBoxRequest> m_messages;
    QList<app::MessageBoxRequest> m_questions;
    int m_answer = 0;
};

void TestCurrentText::initTestCase()
{
    app::registerFontSubstitutions();
    app::setMessageHook([this](const app::MessageBoxRequest &r) { m_messages.append(r); });
    app::setQuestionHook([this](const app::MessageBoxRequest &r, const QStringList &choices) {
        m_questions.append(r);
        return choices.size() > m_answer ? m_answer : -1;
    });
}

void TestCurrentText::init()
{
    m_messages.clear();
    m_questions.clear();
    m_answer = 0;
    m_folder = std::make_unique<WindowScratch>();
    QVERIFY(m_folder->isValid());
}

void TestCurrentText::cleanup()
{
    // Files made unreadable or read-only must not stop the scratch folder going.
    for (const QString &path : {kNotes, QStringLiteral("Tem")})
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_folder.reset();
}

void TestCurrentText::unreadNotesAreKeptAndTheViewGoesBeside_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QByteArray>("notesAfter");

    const char *listFaults[] = {"list missing", "list a link to a device", "list a folder",
                                "Data folder missing"};
    for (const char *fault : listFaults) {
        QTest::addRow("%s, untouched", fault)
            << QString::fromLatin1(fault) << false << QByteArray("my notes");
        QTest::addRow("%s, typed", fault)
            << QString::fromLatin1(fault) << true << QByteArray("my notes");
    }
    const std::pair<const char *, const char *> textFaults[] = {
        {"notes a pipe", "<fifo>"},
        {"notes a folder", "<folder>"},
        {"notes a link to nothing", "<link>"},
        {"notes unreadable", "<unreadable>"},
        {"notes too large", "<large>"},
    };
    for (const auto &[fault, state] : textFaults) {
        QTest::addRow("%s, untouched", fault)
            << QString::fromLatin1(fault) << false << QByteArray(state);
        QTest::addRow("%s, typed", fault)
            << QString::fromLatin1(fault) << true << QByteArray(state);
    }
}

// Start-up stops before the notes, or cannot read them: the close keeps the file as it is, and
// what the user typed since goes beside it, said in a box; untouched, nothing is written.
void TestCurrentText::unreadNotesAreKeptAndTheViewGoesBeside()
{
    QFETCH(QString, fault);
    QFETCH(bool, typed);
    QFETCH(QByteArray, notesAfter);

    makeAnthology(2, "my notes");
    const QString list = QStringLiteral("Data/Odelane/list.txt");
    // The size the program refuses, as a sparse file that takes no disk.
    constexpr qint64 kTooLarge = qint64(600) * 1024 * 1024;
    if (fault == QLatin1String("list missing")) {
        QVERIFY(QFile::remove(list));
    } else if (fault == QLatin1String("list a link to a device")) {
        QVERIFY(QFile::remove(list));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), list));
    } else if (fault == QLatin1String("list a folder")) {
        QVERIFY(QFile::remove(list));
        QVERIFY(QDir().mkdir(list));
    } else if (fault == QLatin1String("Data folder missing")) {
        QVERIFY(QDir(QStringLiteral("Data")).removeRecursively());
    } else {
        QVERIFY(QFile::remove(kNotes));
        if (fault == QLatin1String("notes a pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(kNotes).constData(), 0600), 0);
        } else if (fault == QLatin1String("notes a folder")) {
            QVERIFY(QDir().mkdir(kNotes));
        } else if (fault == QLatin1String("notes a link to nothing")) {
            QVERIFY(QFile::link(QStringLiteral("nowhere.dat"), kNotes));
        } else if (fault == QLatin1String("notes unreadable")) {
            if (::geteuid() == 0)
                QSKIP("root reads a file whatever its mode");
            putFile(kNotes, "my notes");
            QVERIFY(QFile::setPermissions(kNotes, QFile::WriteOwner));
        } else {
            QFile file(kNotes);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("my notes") == 8);
            QVERIFY(file.resize(kTooLarge));
        }
    }

    TForm1 form;
    QCOMPARE(m_messages.size(), 1);
    form.show();
    if (typed) {
        form.memo3->setFocus();
        QTest::keyClicks(form.memo3, QStringLiteral("QZ"));
    }
    QVERIFY(form.close());

    if (notesAfter == "<large>") {
        QCOMPARE(QFileInfo(kNotes).size(), kTooLarge);
        QFile file(kNotes);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(8), QByteArray("my notes"));
    } else if (notesAfter == "<unreadable>") {
        QVERIFY(QFile::setPermissions(kNotes, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(fileState(kNotes), QByteArray("my notes"));
    } else {
        QCOMPARE(fileState(kNotes), notesAfter);
    }
    if (!typed) {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(fileState(kBeside), QByteArray("<missing>"));
        return;
    }
    QCOMPARE(fileState(kBeside), QByteArray("QZ"));
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[1].icon, app::MessageIcon::None);
    QVERIFY2(m_messages[1].text.contains(QStringLiteral("Tem\\00 (2).dat")),
             qPrintable(m_messages[1].text));
    QVERIFY(m_messages[1].text.contains(QStringLiteral("Tem\\00.dat")));
}

// The name beside is a free one: files, folders and links already there stay as they are, and a
// second close of the same run writes the same copy again.
void TestCurrentText::besideNeverReplacesWhatIsThere()
{
    makeAnthology(2, "my notes");
    QVERIFY(QFile::remove(QStringLiteral("Data/Odelane/list.txt")));
    putFile(kBeside, "older copy");
    QVERIFY(QDir().mkdir(QStringLiteral("Tem/00 (3).dat")));
    QVERIFY(QFile::link(QStringLiteral("nowhere"), QStringLiteral("Tem/00 (4).dat")));

    TForm1 form;
    form.show();
    form.memo3->setFocus();
    QTest::keyClicks(form.memo3, QStringLiteral("typed"));
    QVERIFY(form.close());

    QCOMPARE(fileState(kNotes), QByteArray("my notes"));
    QCOMPARE(fileState(kBeside), QByteArray("older copy"));
    QCOMPARE(fileState(QStringLiteral("Tem/00 (3).dat")), QByteArray("<folder>"));
    QCOMPARE(fileState(QStringLiteral("Tem/00 (4).dat")), QByteArray("<link>"));
    QCOMPARE(fileState(QStringLiteral("Tem/00 (5).dat")), QByteArray("typed"));
    QVERIFY(m_messages.last().text.contains(QStringLiteral("Tem\\00 (5).dat")));
}

void TestCurrentText::notesThatCannotBeWrittenAtCloseGoBeside_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addRow("made read-only") << QStringLiteral("read-only");
    QTest::addRow("a folder put in its place") << QStringLiteral("folder");
    QTest::addRow("a link to nothing put in its place") << QStringLiteral("link");
}

// Notes read at start-up that cannot be replaced at the close: the text goes beside them, the
// user is told, and the window closes.
void TestCurrentText::notesThatCannotBeWrittenAtCloseGoBeside()
{
    QFETCH(QString, fault);
    makeAnthology(2, "my notes");
    TForm1 form;
    form.show();
    form.memo3->setFocus();
    QTest::keyClicks(form.memo3, QStringLiteral("new "));
    if (fault == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(kNotes, QFile::ReadOwner));
    } else {
        QVERIFY(QFile::remove(kNotes));
        if (fault == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(kNotes));
        else
            QVERIFY(QFile::link(QStringLiteral("nowhere/at/all"), kNotes));
    }

    QVERIFY(form.close());
    QCOMPARE(fileState(kBeside), QByteArray("new my notes"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].text.contains(QStringLiteral("Tem\\00 (2).dat")));
    QVERIFY(fileBytes(QStringLiteral("Vaviz.ini")).contains("item1="));
    if (fault == QLatin1String("read-only"))
        QCOMPARE(fileState(kNotes), QByteArray("my notes"));
}

// Without a folder to write in at all, the close stops on the error as before and the window
// stays open with the text.
void TestCurrentText::besideThatFailsTooKeepsTheWindowOpen()
{
    makeAnthology(2, "my notes");
    TForm1 form;
    form.show();
    QVERIFY(QDir(QStringLiteral("Tem")).removeRecursively());
    QVERIFY(!form.close());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Cannot create file Tem\\00.dat."));
    QCOMPARE(linesOf(*form.memo3), QList<QByteArray>{"my notes"});
}

void TestCurrentText::fileChangedOnDiskIsAskedAboutBeforeTheClose_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("answer");

    for (bool large : {false, true}) {
        for (bool cut : {false, true}) {
            for (int answer : {0, 1}) {
                QTest::addRow("%s text %s, %s", large ? "mapped" : "read",
                              cut ? "cut short" : "rewritten", answer == 0 ? "kept" : "reloaded")
                    << large << cut << answer;
            }
        }
    }
}

// Another program rewrites or cuts the current-text file while it is shown: the close asks;
// keeping writes the view as it shows, without a byte the file lost; reloading writes the
// other program's text.
void TestCurrentText::fileChangedOnDiskIsAskedAboutBeforeTheClose()
{
    QFETCH(bool, large);
    QFETCH(bool, cut);
    QFETCH(int, answer);

    const QByteArray before = large ? largeText() : QByteArray("first\r\nsecond");
    makeAnthology(2, before);
    TForm1 form;
    form.show();
    form.memo3->setFocus();
    QTest::keyClicks(form.memo3, QStringLiteral("typed "));
    // The view has read every byte of the text once.
    form.memo3->document().bytes();

    // Rewritten: the same size with other bytes; cut: a short text in place of it.
    QByteArray other = cut ? QByteArray("other\r\ntext") : before;
    if (!cut)
        other.replace("line", "LINE").replace("first", "FIRST");
    rewriteInPlace(kNotes, other);
    m_answer = answer;
    QVERIFY(form.close());

    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions[0].text.contains(QStringLiteral("Tem\\00.dat")));
    const QByteArray saved = fileBytes(kNotes);
    QVERIFY2(!saved.contains('\0'), "bytes the file lost were saved");
    if (answer == 1) {
        // The file as a load takes it: its last line break goes.
        QCOMPARE(saved, other.endsWith("\r\n") ? other.chopped(2) : other);
    } else if (!large) {
        // A text that was read keeps its own bytes.
        QCOMPARE(saved, "typed " + before);
    } else {
        // A mapped text shows the file's bytes as they are now, beside the lines it had
        // already drawn, and keeps only what the file still has.
        QVERIFY2(madeOfLinesOf(saved, "typed ", {before, other}), saved.left(200).constData());
    }
    QVERIFY(m_messages.isEmpty());
}

// The watcher notices the change while the window is open and the user is asked then, once.
void TestCurrentText::fileChangedOnDiskIsAskedAboutWhileShown()
{
    makeAnthology(2, largeText());
    TForm1 form;
    form.show();
    rewriteInPlace(kNotes, "other\r\ntext");
    m_answer = 1;
    QTRY_COMPARE_WITH_TIMEOUT(m_questions.size(), 1, 10000);
    QCOMPARE(linesOf(*form.memo3), (QList<QByteArray>{"other", "text"}));

    QVERIFY(form.close());
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(fileBytes(kNotes), QByteArray("other\r\ntext"));
}

// A session that ends with nobody to ask keeps the other program's file and saves the view
// beside it, without the bytes the file lost.
void TestCurrentText::fileChangedOnDiskAtSessionEndIsKeptAndTheViewGoesBeside()
{
    makeAnthology(2, largeText());
    TForm1 form;
    form.show();
    form.memo3->setFocus();
    QTest::keyClicks(form.memo3, QStringLiteral("typed "));
    rewriteInPlace(kNotes, "other\r\ntext");
    form.saveForSessionEnd();

    QVERIFY(m_questions.isEmpty());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(fileBytes(kNotes), QByteArray("other\r\ntext"));
    const QByteArray beside = fileBytes(kBeside);
    QVERIFY2(madeOfLinesOf(beside, "typed ", {largeText(), "other\r\ntext"}),
             beside.left(200).constData());
}

QTEST_MAIN(TestCurrentText)
#include "tst_currenttext.moc"
