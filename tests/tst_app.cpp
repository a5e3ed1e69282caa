/*
 * Tests the application layer against a live Qt application: error texts and boxes, the boundary
 * that catches errors thrown from handlers, font substitution, the program folder, single-instance
 * locking, whole-file saving and the cleanup of left temporaries, finding and ending helper
 * processes, launch-error boxes, the Chinese texts of Qt's own dialogs, and a step run after a
 * window's first paint. Many tests change process-wide state: environment variables, the message
 * hook, the unnamed-temporaries switch, the umask, the file size limit and signal handlers. Scope
 * guards or a small restoring class put that state back, so later tests see it as before. The
 * message hook lets a test record box requests instead of showing them. Where a real box is shown,
 * a zero-delay timer inspects it, and may close it, from inside its modal loop.
 */
#include "app/afterfirstpaint.h"
#include "app/application.h"
#include "app/errors.h"
#include "app/fontsubstitutions.h"
#include "app/helperprocesses.h"
#include "app/launcherror.h"
#include "app/messagebox.h"
#include "app/programfolder.h"
#include "app/savefile.h"
#include "app/singleinstance.h"
#include "app/translations.h"
#include "scratchfolder.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <new>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Each private slot is a Qt Test function, and Qt Test runs them in declaration order. A slot
// ending in _data fills the table of rows, and the slot of the same name runs once for each row.
class TestApp : public QObject {
    Q_OBJECT
private slots:
    void afterFirstPaintRunsOnceTheWindowIsPainted();
    void fullStopFollowsTheLastCharacter_data();
    void fullStopFollowsTheLastCharacter();
    void errorInAHandlerIsReportedAndTheProgramGoesOn();
    void errorBoxHasCaptionIconAndOneOkButton();
    void errorWhoseReportFailsTooStaysInsideTheBoundary();
    void windowsFaceNamesResolveToInstalledFaces_data();
    void windowsFaceNamesResolveToInstalledFaces();
    void programFolderIsTheProgramFilesOwn();
    void secondCopyOnTheSameFilesShowsTheFirstInstead();
    void lockOfADeadCopyIsTakenOver();
    void secondCopyFindsTheFirstWhateverItsRuntimeFolder_data();
    void secondCopyFindsTheFirstWhateverItsRuntimeFolder();
    void eitherLockKeepsASecondCopyOutWhereTheOtherCannotBeMade_data();
    void eitherLockKeepsASecondCopyOutWhereTheOtherCannotBeMade();
    void killedSaveLeavesOnlyTheOldFileOnceCleanedUp_data();
    void killedSaveLeavesOnlyTheOldFileOnceCleanedUp();
    void leftTemporariesGoOnlyWhenTheirWriterIsGone_data();
    void leftTemporariesGoOnlyWhenTheirWriterIsGone();
    void failedSaveLeavesTheOldFileAndNoTemporary_data();
    void failedSaveLeavesTheOldFileAndNoTemporary();
    void saveKeepsPermissionsAndLinks_data();
    void saveKeepsPermissionsAndLinks();
    void saveReplacesOnlyARegularFile_data();
    void saveReplacesOnlyARegularFile();
    void helpersAreWhatTheProgramStartedUnderTheirName_data();
    void helpersAreWhatTheProgramStartedUnderTheirName();
    void endedHelpersAreGoneWithWhatTheyStarted_data();
    void endedHelpersAreGoneWithWhatTheyStarted();
    void launcherNamesTheProgramFolder_data();
    void launcherNamesTheProgramFolder();
    void launchErrorIsShownInsteadOfStarting_data();
    void launchErrorIsShownInsteadOfStarting();
    void launchErrorBoxClosesByItselfWhenTimed();
    // Installs Qt's Chinese texts for the rest of the run: keep it last.
    void qtDialogsShowChineseTexts_data();
    void qtDialogsShowChineseTexts();
};

// In these rows a full stop is added after any last character except a full stop or a comma. A
// slash, a digit or a CJK character still gets one.
void TestApp::fullStopFollowsTheLastCharacter_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << QStringLiteral("Cannot open file Tem\\00.dat")
                            << QStringLiteral("Cannot open file Tem\\00.dat.");
    QTest::newRow("ends in a full stop") << QStringLiteral("Clipboard paste operation failed.")
                                         << QStringLiteral("Clipboard paste operation failed.");
    QTest::newRow("ends in a comma") << QStringLiteral("a,") << QStringLiteral("a,");
    QTest::newRow("ends in a slash") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("ends in a Chinese character") << QStringLiteral("错") << QStringLiteral("错.");
    // An empty message stays empty instead of becoming a lone full stop.
    QTest::newRow("empty") << QString() << QString();
}

void TestApp::fullStopFollowsTheLastCharacter()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(app::errorText(message), shown);
}

// A throwing click handler must not end the event loop. Both clicks reach the handler, each throw
// becomes one message request through the hook, and the pressed signal, which fires on each press
// before clicked, counts both clicks.
void TestApp::errorInAHandlerIsReportedAndTheProgramGoesOn()
{
    QList<app::MessageBoxRequest> seen;
    // Recording requests through the hook keeps a modal box from blocking the test.
    app::setMessageHook([&](const app::MessageBoxRequest &r) { seen.append(r); });
    QPushButton button;
    int after = 0;
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw app::cannotOpenFile(QStringLiteral("data\\Odelane\\07.txt")); });
    QObject::connect(&button, &QPushButton::pressed, [&] { ++after; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The hook is cleared before the checks, so a failing check, which returns early, does not
    // leave it set for later tests.
    app::setMessageHook({});
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].text, QStringLiteral("Cannot open file data\\Odelane\\07.txt."));
    QCOMPARE(seen[0].caption, QStringLiteral("Odelane"));
    QCOMPARE(seen[0].icon, app::MessageIcon::Error);
    QCOMPARE(after, 2);
}

void TestApp::errorWhoseReportFailsTooStaysInsideTheBoundary()
{
    // Memory may run out again while the box for the first failure is made; the error then goes
    // to the standard error stream and nothing leaves the command.
    int reports = 0;
    app::setMessageHook([&](const app::MessageBoxRequest &) {
        ++reports;
        throw std::bad_alloc();
    });
    // runHandler returns false because the handler threw. The hook is called once and throws
    // bad_alloc itself. That second failure must not escape runHandler, and it is not reported
    // again.
    const bool ranToItsEnd = app::runHandler([] { throw std::bad_alloc(); });
    app::setMessageHook({});
    QVERIFY(!ranToItsEnd);
    QCOMPARE(reports, 1);
}

// No hook is set, so reportError shows a real modal box. The zero-delay timer fires inside the
// box's own event loop, records what the box shows and presses OK so that reportError returns.
void TestApp::errorBoxHasCaptionIconAndOneOkButton()
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okDefault = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        okDefault = box->button(QMessageBox::Ok) != nullptr;
        // Without this click the modal loop would never end and the test would hang.
        box->button(QMessageBox::Ok)->click();
    });
    app::reportError(app::streamWriteError());
    QCOMPARE(caption, QStringLiteral("Odelane"));
    QCOMPARE(text, QStringLiteral("Stream write error."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(okDefault);
}

void TestApp::windowsFaceNamesResolveToInstalledFaces_data()
{
    QTest::addColumn<QString>("windowsName");
    QTest::addColumn<QString>("face");
    // What the name gives when its first choice is hidden from fontconfig (a second run of
    // this test, with ODELANE_FIRST_SONG_FACE_HIDDEN set, hides AR PL UMing).
    QTest::addColumn<QString>("faceWithoutUming");
    const QString uming = QStringLiteral("AR PL UMing CN");
    const QString notoSerif = QStringLiteral("Noto Serif CJK SC");
    const QString zenHei = QStringLiteral("WenQuanYi Zen Hei");
    const QString liberation = QStringLiteral("Liberation Sans");
    // The three Song-style names share one first choice and one fallback. The other names map to
    // faces that do not depend on the hidden one.
    QTest::newRow("新宋体") << QStringLiteral("新宋体") << uming << notoSerif;
    QTest::newRow("宋体") << QStringLiteral("宋体") << uming << notoSerif;
    QTest::newRow("SimSun") << QStringLiteral("SimSun") << uming << notoSerif;
    QTest::newRow("黑体") << QStringLiteral("黑体") << zenHei << zenHei;
    QTest::newRow("Arial") << QStringLiteral("Arial") << liberation << liberation;
    QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << liberation << liberation;
}

void TestApp::windowsFaceNamesResolveToInstalledFaces()
{
    QFETCH(QString, windowsName);
    QFETCH(QString, face);
    QFETCH(QString, faceWithoutUming);
    // In the hidden-face run, the test first checks that fontconfig really hides the face. A run
    // whose environment failed to hide it then fails loudly instead of passing on the first
    // choice.
    if (qEnvironmentVariableIsSet("ODELANE_FIRST_SONG_FACE_HIDDEN")) {
        QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("AR PL UMing CN")),
                 "fontconfig still offers AR PL UMing CN");
        face = faceWithoutUming;
    }
    // It is called once per row, so repeated calls must work.
    app::registerFontSubstitutions();
    QCOMPARE(app::substituteFace(windowsName), face);
    // Besides substituteFace's own answer, Qt's font matching must land on the same face for a
    // QFont that asks for the Windows name. This shows that the substitution reached Qt's font
    // lookup.
    QFont font(windowsName);
    font.setPixelSize(12);
    QCOMPARE(QFontInfo(font).family(), face);
}

void TestApp::secondCopyOnTheSameFilesShowsTheFirstInstead()
{
    QTemporaryDir runtime;
    // ODELANE_RUNTIME_FOLDER points the locks at a private temporary folder, so the test neither
    // meets nor leaves locks of real copies. The guard unsets it on every exit path.
    qputenv("ODELANE_RUNTIME_FOLDER", QFile::encodeName(runtime.path()));
    auto restore = qScopeGuard([] { qunsetenv("ODELANE_RUNTIME_FOLDER"); });
    QTemporaryDir folderA, folderB, programFolder;
    const QString settings = programFolder.path() + QStringLiteral("/Vaviz.ini");
    const QString otherSettings = folderB.path() + QStringLiteral("/Vaviz.ini");

    // Here a copy is refused when it shares either its folder or its settings file with a running
    // copy.
    app::SingleInstance first(app::instanceKeys(folderA.path(), settings));
    QVERIFY(first.claim());
    // The spy is made after the first copy claims, so it counts only show requests sent by later
    // copies.
    QSignalSpy shown(&first, &app::SingleInstance::showRequested);

    // The same folder, or the same settings file from another folder: the first is shown.
    app::SingleInstance sameFolder(app::instanceKeys(folderA.path(), otherSettings));
    QVERIFY(!sameFolder.claim());
    // QTRY_COMPARE runs the event loop until the request arrives, or until it times out.
    QTRY_COMPARE(shown.size(), 1);
    app::SingleInstance sameSettings(app::instanceKeys(folderB.path(), settings));
    QVERIFY(!sameSettings.claim());
    QTRY_COMPARE(shown.size(), 2);
    // The refused copy held nothing: a copy that shares nothing still runs.
    app::SingleInstance apart(app::instanceKeys(folderB.path(), otherSettings));
    QVERIFY(apart.claim());
    QCOMPARE(shown.size(), 2);
}

void TestApp::lockOfADeadCopyIsTakenOver()
{
    QTemporaryDir runtime;
    qputenv("ODELANE_RUNTIME_FOLDER", QFile::encodeName(runtime.path()));
    auto restore = qScopeGuard([] { qunsetenv("ODELANE_RUNTIME_FOLDER"); });
    QTemporaryDir folder;
    const QStringList keys =
        app::instanceKeys(folder.path(), folder.path() + QStringLiteral("/Vaviz.ini"));
    QStringList lockFiles;
    QList<QByteArray> contents;
    {
        // This copy claims inside a block and is destroyed at the block's end. The lock files'
        // names and contents are read while it still holds them, so they can be written back
        // afterwards as a crashed copy would have left them.
        app::SingleInstance crashed(keys);
        QVERIFY(crashed.claim());
        lockFiles = QDir(runtime.path()).entryList({QStringLiteral("*.lock")});
        for (const QString &name : lockFiles) {
            QFile file(runtime.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents.append(file.readAll());
        }
    }
    // Exactly two lock files are expected in the runtime folder for these keys.
    QCOMPARE(lockFiles.size(), 2);
    // A copy that died left its lock files behind, naming a process that no longer runs.
    QProcess gone;
    // Starting and reaping `true` gives the number of a process that has ended.
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const QByteArray deadPid = QByteArray::number(gone.processId());
    QVERIFY(gone.waitForFinished());
    for (qsizetype i = 0; i < lockFiles.size(); ++i) {
        QFile file(runtime.filePath(lockFiles[i]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QList<QByteArray> lines = contents[i].split('\n');
        // Only the first line, the process number, is replaced. The other lines of each lock file
        // stay as they were.
        lines[0] = deadPid;
        file.write(lines.join('\n'));
    }
    // Beside the files, its lock files name a socket that nobody listens on.
    for (const QString &key : keys) {
        QFile file(key);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QFile::encodeName(runtime.filePath(QStringLiteral("odelane-gone.socket"))) +
                   '\n');
    }
    // Both locks name a dead process and an unreachable socket, so claim must treat them as stale
    // and succeed.
    app::SingleInstance next(keys);
    QVERIFY(next.claim());
}

namespace {
// Restores the variables that say where the runtime folder is.
class RuntimeVariables {
public:
    // Saves the value of XDG_RUNTIME_DIR and whether it was set at all, because an empty value and
    // an unset variable differ.
    RuntimeVariables()
        : m_xdg(qgetenv("XDG_RUNTIME_DIR")), m_hadXdg(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {}
    // ODELANE_RUNTIME_FOLDER is left unset whatever value it had before. Only XDG_RUNTIME_DIR gets
    // its old state back.
    ~RuntimeVariables()
    {
        qunsetenv("ODELANE_RUNTIME_FOLDER");
        if (m_hadXdg)
            qputenv("XDG_RUNTIME_DIR", m_xdg);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    // Copying is deleted, so only one object restores the saved state.
    RuntimeVariables(const RuntimeVariables &) = delete;
    RuntimeVariables &operator=(const RuntimeVariables &) = delete;

private:
    QByteArray m_xdg;
    bool m_hadXdg;
};

// Lists every entry, hidden and system ones included, sorted by name so that listings compare as
// plain lists. Without QDir::Hidden the dot-prefixed save temporaries would be missed.
QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The number of a process that has ended.
qint64 deadProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

// Checks for O_TMPFILE support by opening an unnamed file in the folder and closing it at once,
// which discards it. Where the file system or kernel lacks support, open fails and the test skips
// its unnamed row.
bool unnamedFilesWorkIn(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Installed as the SIGXFSZ handler in the forked writer. It turns the first write past the limit
// into an immediate SIGKILL, so the save runs no cleanup, as in a crash.
void killNow(int)
{
    ::kill(::getpid(), SIGKILL);
}
} // namespace

void TestApp::secondCopyFindsTheFirstWhateverItsRuntimeFolder_data()
{
    QTest::addColumn<bool>("secondHasARuntimeFolder");
    // A shell of another session: its own runtime folder.
    QTest::newRow("another runtime folder") << true;
    // A su shell, cron, some ssh sessions: no XDG_RUNTIME_DIR, Qt makes up a folder.
    QTest::newRow("no runtime folder variable") << false;
}

void TestApp::secondCopyFindsTheFirstWhateverItsRuntimeFolder()
{
    QFETCH(bool, secondHasARuntimeFolder);
    RuntimeVariables restore;
    QTemporaryDir firstRuntime, secondRuntime, folder;
    const QStringList keys =
        app::instanceKeys(folder.path(), folder.path() + QStringLiteral("/Vaviz.ini"));

    qputenv("ODELANE_RUNTIME_FOLDER", QFile::encodeName(firstRuntime.path()));
    // A unique_ptr holds the first copy so that it can be destroyed part-way through, as if the
    // first program had ended.
    auto first = std::make_unique<app::SingleInstance>(keys);
    QVERIFY(first->claim());
    QSignalSpy shown(first.get(), &app::SingleInstance::showRequested);

    if (secondHasARuntimeFolder) {
        qputenv("ODELANE_RUNTIME_FOLDER", QFile::encodeName(secondRuntime.path()));
    } else {
        qunsetenv("ODELANE_RUNTIME_FOLDER");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    // This check ensures the second copy really uses another runtime folder. A refusal can then
    // only come from something both copies can see.
    QVERIFY(app::SingleInstance::runtimeFolder() != firstRuntime.path());
    {
        // Even with a different runtime folder, the second copy must be refused and must get the
        // first shown.
        app::SingleInstance second(keys);
        QVERIFY(!second.claim());
        QTRY_COMPARE(shown.size(), 1);
    }

    // Once the first has ended, the files are free, and an ended copy leaves no lock behind.
    first.reset();
    {
        app::SingleInstance next(keys);
        QVERIFY(next.claim());
    }
    // The files' folder ends with no entries at all: neither copy left a lock or socket file there
    // once it ended.
    QCOMPARE(everythingIn(folder.path()), QStringList());
}

void TestApp::eitherLockKeepsASecondCopyOutWhereTheOtherCannotBeMade_data()
{
    QTest::addColumn<bool>("runtimeHoldsLocks");
    QTest::addColumn<bool>("filesFolderHoldsLocks");
    QTest::newRow("runtime folder without locks") << false << true;
    // A read-only program folder, say.
    QTest::newRow("files' folder without locks") << true << false;
}

// Each row makes one of the two lock places unusable. One working lock must be enough to keep a
// second copy out.
void TestApp::eitherLockKeepsASecondCopyOutWhereTheOtherCannotBeMade()
{
    QFETCH(bool, runtimeHoldsLocks);
    QFETCH(bool, filesFolderHoldsLocks);
    RuntimeVariables restore;
    QTemporaryDir scratch;
    // Nothing can be made under /proc, not even by root.
    const QString unusable = QStringLiteral("/proc/odelane-nowhere");
    qputenv("ODELANE_RUNTIME_FOLDER",
            QFile::encodeName(runtimeHoldsLocks ? scratch.filePath(QStringLiteral("runtime"))
                                                : unusable));
    // When the files' folder is unusable, both keys point under /proc as well, so only the runtime
    // folder's lock can refuse the second copy.
    const QString folder = filesFolderHoldsLocks ? scratch.path() : unusable;
    const QStringList keys = app::instanceKeys(folder, folder + QStringLiteral("/Vaviz.ini"));

    // The program starts.
    app::SingleInstance first(keys);
    // The first copy still claims although one lock place fails, so failing to make a lock is not
    // itself a refusal.
    QVERIFY(first.claim());
    // A second start on the same files does not.
    app::SingleInstance second(keys);
    QVERIFY(!second.claim());
}

void TestApp::killedSaveLeavesOnlyTheOldFileOnceCleanedUp_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("file system with unnamed files") << true;
    QTest::newRow("file system without them") << false;
}

void TestApp::killedSaveLeavesOnlyTheOldFileOnceCleanedUp()
{
    QFETCH(bool, unnamed);
    QTemporaryDir scratch;
    const QString tem = scratch.filePath(QStringLiteral("Tem"));
    const QString path = tem + QStringLiteral("/00.dat");
    // The saved file starts with known bytes, and these must survive the killed save.
    putFile(path, "my notes");
    // The user's own files, named like temporaries of other programs.
    putFile(tem + QStringLiteral("/00.dat.abc123"), "mine");
    putFile(tem + QStringLiteral("/notes.tmp"), "mine too");
    // This listing, taken before any save, is the baseline that later listings are compared with.
    const QStringList usersFiles = everythingIn(tem);
    if (unnamed && !unnamedFilesWorkIn(tem))
        QSKIP("The scratch folder's file system has no unnamed files");
    // The switch is process-wide, so the guard turns it back on for later tests.
    app::setUnnamedTemporariesAllowed(unnamed);
    const auto allow = qScopeGuard([] { app::setUnnamedTemporariesAllowed(true); });

    // 20 MB is five times the 4 MB limit set in the child, so the write is cut off part-way.
    const QByteArray text(20 * 1024 * 1024, 'x');
    // The save runs in a forked child, so the kill ends only the child and the test process goes
    // on to inspect what was left.
    const pid_t writer = ::fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        // Past 4 MB the disk takes no more, and at that moment the writer is killed.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered and the hard limit is kept, which an unprivileged process
        // may do.
        limit.rlim_cur = 4 * 1024 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, killNow);
        // If saveWholeFile returns instead of dying, _exit(1) makes the parent's check for SIGKILL
        // fail.
        app::saveWholeFile(path, text);
        ::_exit(1);
    }
    int status = 0;
    // The parent reaps the child and must see it killed by SIGKILL, which shows the save was cut
    // off and did not finish or fail on its own.
    QCOMPARE(::waitpid(writer, &status, 0), writer);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGKILL);
    QCOMPARE(fileBytes(path), QByteArray("my notes"));

    const QStringList left = everythingIn(tem);
    // Unnamed temporaries never had a name, so nothing beyond the user's own files is left behind.
    if (unnamed) {
        QCOMPARE(left, usersFiles);
    } else {
        // What the kill left is recognisably a save's, and names its writer.
        QCOMPARE(left.size(), usersFiles.size() + 1);
        // The one entry containing 'odelane' is the temporary. If there is none, value(0) gives an
        // empty string, which then fails the pattern.
        const QString temporary = QStringList(left).filter(QStringLiteral("odelane")).value(0);
        // The expected name is a dot, the saved file's name, '.odelane-save-', the writer's
        // process number, a dash and six lower-case letters or digits. For writer 4242 that is
        // .00.dat.odelane-save-4242-a1b2c3.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\.00\\.dat\\.odelane-save-%1-[0-9a-z]{6}$").arg(writer))
                     .match(temporary)
                     .hasMatch(),
                 qPrintable(temporary));
        // Its size equals the limit of exactly 4 MB, which shows the data went to the temporary up
        // to the moment of the kill.
        QCOMPARE(QFileInfo(tem + QLatin1Char('/') + temporary).size(), 4 * 1024 * 1024);
    }
    // The writer is dead, so removeLeftTemporaries deletes that temporary while the user's
    // look-alike files stay.
    app::removeLeftTemporaries(path);
    QCOMPARE(everythingIn(tem), usersFiles);
    QCOMPARE(fileBytes(path), QByteArray("my notes"));
}

void TestApp::leftTemporariesGoOnlyWhenTheirWriterIsGone_data()
{
    QTest::addColumn<QString>("name"); // %1: the writer's process number
    QTest::addColumn<QString>("kind"); // file, folder or link
    QTest::addColumn<bool>("writerRuns");
    QTest::addColumn<int>("minutesOld");
    QTest::addColumn<bool>("removed");
    // %1 is later filled with the writer's process number.
    const QString current = QStringLiteral(".00.dat.odelane-save-%1-a1b2c3");
    QTest::newRow("writer gone") << current << "file" << false << 0 << true;
    QTest::newRow("writer still writing") << current << "file" << true << 0 << false;
    QTest::newRow("writer still writing, 50 minutes on")
        << current << "file" << true << 50 << false;
    // Its writer's number belongs to another process by now.
    QTest::newRow("untouched for two hours") << current << "file" << true << 120 << true;
    QTest::newRow("the settings file's")
        << QStringLiteral(".Vaviz.ini.odelane-save-%1-0zz9a0") << "file" << false << 0 << true;
    // An empty file-name part between the leading dot and '.odelane-save-' still counts as a save
    // temporary.
    QTest::newRow("a long name's")
        << QStringLiteral("..odelane-save-%1-a1b2c3") << "file" << false << 0 << true;
    // The user's, however old.
    QTest::newRow("another program's temporary")
        << QStringLiteral("00.dat.abc123") << "file" << false << 600 << false;
    QTest::newRow("user's file") << QStringLiteral("notes.tmp") << "file" << false << 600 << false;
    QTest::newRow("no leading dot")
        << QStringLiteral("00.dat.odelane-save-%1-a1b2c3") << "file" << false << 600 << false;
    QTest::newRow("more after the name")
        << QStringLiteral(".00.dat.odelane-save-%1-a1b2c3.txt") << "file" << false << 600 << false;
    QTest::newRow("no process number")
        << QStringLiteral(".00.dat.odelane-save--a1b2c3") << "file" << false << 600 << false;
    // Only regular files are removed. A folder or symbolic link with a matching name and a dead
    // writer stays.
    QTest::newRow("a folder so named") << current << "folder" << false << 0 << false;
    QTest::newRow("a link so named") << current << "link" << false << 0 << false;
}

void TestApp::leftTemporariesGoOnlyWhenTheirWriterIsGone()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, writerRuns);
    QFETCH(int, minutesOld);
    QFETCH(bool, removed);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("00.dat"));
    putFile(path, "my notes");
    // A live writer is this test process itself, and a dead one comes from deadProcess.
    const qint64 writer = writerRuns ? QCoreApplication::applicationPid() : deadProcess();
    const QString file =
        scratch.filePath(name.contains(QLatin1String("%1")) ? name.arg(writer) : name);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(path, file));
    } else {
        putFile(file, "left");
        QFile touched(file);
        // setFileTime works on an open file, so the file is opened for reading and writing first.
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // The modification time is set back by the row's minutes, because removal of a live
        // writer's file depends on its age.
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesOld),
                                    QFileDevice::FileModificationTime));
    }
    app::removeLeftTemporaries(path);
    // exists follows links, so isSymLink, which looks at the link itself, is needed to see a link
    // that is still there.
    QCOMPARE(QFileInfo(file).exists() || QFileInfo(file).isSymLink(), !removed);
    // The saved file itself is never touched, whatever is removed beside it.
    QCOMPARE(fileBytes(path), QByteArray("my notes"));
}

void TestApp::failedSaveLeavesTheOldFileAndNoTemporary_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("size");
    QTest::newRow("unnamed, large") << true << 100000;
    // 4097 bytes is one byte over the 4096-byte limit set below, so only the last byte fails to be
    // written.
    QTest::newRow("unnamed, just over") << true << 4097;
    QTest::newRow("named, large") << false << 100000;
    QTest::newRow("named, just over") << false << 4097;
}

void TestApp::failedSaveLeavesTheOldFileAndNoTemporary()
{
    QFETCH(bool, unnamed);
    QFETCH(int, size);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("00.dat"));
    putFile(path, "my notes");
    app::setUnnamedTemporariesAllowed(unnamed);
    const auto allow = qScopeGuard([] { app::setUnnamedTemporariesAllowed(true); });
    // A file size limit makes the write stop short, as a full disk would, even for root.
    struct rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the old limits can be restored afterwards without
    // privileges.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const app::SaveResult result = app::saveWholeFile(path, QByteArray(size, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The save must report WriteFailed and remove its temporary, so the folder holds only the
    // saved file.
    QCOMPARE(result, app::SaveResult::WriteFailed);
    QCOMPARE(fileBytes(path), QByteArray("my notes"));
    QCOMPARE(everythingIn(scratch.path()), QStringList{QStringLiteral("00.dat")});
}

void TestApp::saveKeepsPermissionsAndLinks_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<QString>("kind"); // what is at the saved path before
    // Eight rows: each of the two ways combined with each of four starting states, named like
    // 'named, dangling link'.
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed" : "named";
        for (const char *kind : {"new file", "file", "link", "dangling link"})
            QTest::addRow("%s, %s", way, kind) << unnamed << QString::fromLatin1(kind);
    }
}

void TestApp::saveKeepsPermissionsAndLinks()
{
    QFETCH(bool, unnamed);
    QFETCH(QString, kind);
    QTemporaryDir scratch;
    QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("elsewhere")));
    const QString path = scratch.filePath(QStringLiteral("00.dat"));
    const QString target = scratch.filePath(QStringLiteral("elsewhere/notes.dat"));
    const bool linked = kind.contains(QLatin1String("link"));
    // A dangling link's target is never created. For a link, the old file is the target, and its
    // mode is set there.
    if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
        putFile(linked ? target : path, "old");
        // A mask of 027 turns 0666 into 0640, never into 0604, so a kept mode can be told apart
        // from a fresh one.
        QVERIFY(::chmod(QFile::encodeName(linked ? target : path).constData(), 0604) == 0);
    }
    if (linked)
        QVERIFY(QFile::link(target, path));
    app::setUnnamedTemporariesAllowed(unnamed);
    // umask returns the previous mask, which the guard restores together with the
    // unnamed-temporaries switch.
    const mode_t oldMask = ::umask(027);
    const auto restore = qScopeGuard([oldMask] {
        ::umask(oldMask);
        app::setUnnamedTemporariesAllowed(true);
    });

    QCOMPARE(app::saveWholeFile(path, QByteArray("new")), app::SaveResult::Saved);
    // Through a link, the new bytes go to the target, and the link must stay a link instead of
    // being replaced by a file.
    const QString written = linked ? target : path;
    QCOMPARE(fileBytes(written), QByteArray("new"));
    QCOMPARE(QFileInfo(path).isSymLink(), linked);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(written).constData(), &status), 0);
    // A replaced file keeps its mode; a new one gets what the mask leaves of 0666.
    const bool replaced = kind == QLatin1String("file") || kind == QLatin1String("link");
    // A dangling link counts as new: its target is made with 0640 under the mask.
    QCOMPARE(status.st_mode & 07777, replaced ? mode_t(0604) : mode_t(0640));
    // The elsewhere folder holds only the target for links and nothing otherwise, so no temporary
    // is left beside the target.
    QCOMPARE(everythingIn(scratch.filePath(QStringLiteral("elsewhere"))),
             linked ? QStringList{QStringLiteral("notes.dat")} : QStringList());
}

void TestApp::saveReplacesOnlyARegularFile_data()
{
    QTest::addColumn<bool>("linked");
    // A device would do the same; a pipe puts nothing of the machine's at risk should it fail.
    QTest::newRow("a pipe") << false;
    QTest::newRow("a link to a pipe") << true;
}

void TestApp::saveReplacesOnlyARegularFile()
{
    QFETCH(bool, linked);
    QTemporaryDir scratch;
    const QString pipe = scratch.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString path = linked ? scratch.filePath(QStringLiteral("00.dat")) : pipe;
    if (linked)
        QVERIFY(QFile::link(pipe, path));
    // A save to a pipe, or through a link to one, is refused with CannotCreate and the pipe is not
    // replaced by a regular file. Opening the pipe for writing would block, since it has no
    // reader, and the test would hang.
    QCOMPARE(app::saveWholeFile(path, QByteArray("new")), app::SaveResult::CannotCreate);
    struct stat status {};
    // stat follows links, so this checks that the pipe itself is still a FIFO.
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    // The entries are the pipe, plus the link in the linked row; no temporary may remain.
    QCOMPARE(everythingIn(scratch.path()).size(), linked ? 2 : 1);
}

void TestApp::programFolderIsTheProgramFilesOwn()
{
    // Whatever the current folder is.
    const QString before = QDir::currentPath();
    // The current folder is moved away, so a program folder taken from it would show up as a
    // mismatch.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(app::programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // A set folder overrides the default and gains a trailing slash. An empty QString clears the
    // override.
    app::setProgramFolder(QStringLiteral("/somewhere/else"));
    QCOMPARE(app::programFolder(), QStringLiteral("/somewhere/else/"));
    app::setProgramFolder(QString());
    QCOMPARE(app::programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QDir::setCurrent(before);
}

void TestApp::launcherNamesTheProgramFolder_data()
{
    QTest::addColumn<QString>("setFolder");
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected"); // empty: the program file's own folder
    QTest::newRow("no variable") << QString() << false << QByteArray() << QString();
    // An empty variable counts as unset and falls back to the program file's folder.
    QTest::newRow("empty variable") << QString() << true << QByteArray() << QString();
    QTest::newRow("variable") << QString() << true << QByteArray("/home/u/.local/share/odelane")
                              << QStringLiteral("/home/u/.local/share/odelane/");
    // A trailing separator is kept as it is and not doubled.
    QTest::newRow("variable with its separator")
        << QString() << true << QByteArray("/srv/reader/") << QStringLiteral("/srv/reader/");
    // A folder set through setProgramFolder takes precedence over the variable.
    QTest::newRow("a set folder wins")
        << QStringLiteral("/somewhere/else") << true << QByteArray("/home/u/.local/share/odelane")
        << QStringLiteral("/somewhere/else/");
}

void TestApp::launcherNamesTheProgramFolder()
{
    QFETCH(QString, setFolder);
    QFETCH(bool, variableSet);
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    // The guard clears both the variable and any set folder, so later tests get the program file's
    // folder.
    const auto restore = qScopeGuard([] {
        qunsetenv("ODELANE_PROGRAM_FOLDER");
        app::setProgramFolder(QString());
    });
    if (variableSet)
        qputenv("ODELANE_PROGRAM_FOLDER", variable);
    else
        qunsetenv("ODELANE_PROGRAM_FOLDER");
    app::setProgramFolder(setFolder);
    // An empty expectation is filled in here because applicationDirPath is known only at run time.
    if (expected.isEmpty())
        expected = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QCOMPARE(app::programFolder(), expected);
}

void TestApp::launchErrorIsShownInsteadOfStarting_data()
{
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("shown"); // empty: no box, start-up goes on
    QTest::newRow("no variable") << false << QByteArray() << QString();
    QTest::newRow("empty variable") << true << QByteArray() << QString();
    // The message travels as UTF-8 bytes in the environment. Unlike errorText's rows, a message
    // ending in a CJK character is shown without an added full stop.
    QTest::newRow("no home folder")
        << true << QStringLiteral("未设置 HOME，无法确定用户文件夹").toUtf8()
        << QStringLiteral("未设置 HOME，无法确定用户文件夹");
    // A folder name ends the message; it gets no full stop of its own.
    QTest::newRow("folder name")
        << true << QStringLiteral("无法建立文件夹 /home/李白/.local/share").toUtf8()
        << QStringLiteral("无法建立文件夹 /home/李白/.local/share");
}

void TestApp::launchErrorIsShownInsteadOfStarting()
{
    QFETCH(bool, variableSet);
    QFETCH(QByteArray, variable);
    QFETCH(QString, shown);
    QList<app::MessageBoxRequest> seen;
    app::setMessageHook([&](const app::MessageBoxRequest &r) { seen.append(r); });
    const auto restore = qScopeGuard([] {
        qunsetenv("ODELANE_LAUNCH_ERROR");
        app::setMessageHook({});
    });
    if (variableSet)
        qputenv("ODELANE_LAUNCH_ERROR", variable);
    else
        qunsetenv("ODELANE_LAUNCH_ERROR");
    // With the variable unset or empty, reportLaunchError returns 0 and shows nothing. Otherwise
    // it shows one error box and returns non-zero.
    const int status = app::reportLaunchError();
    if (shown.isEmpty()) {
        QCOMPARE(status, 0);
        QVERIFY(seen.isEmpty());
        return;
    }
    QVERIFY(status != 0);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, shown);
    QCOMPARE(seen[0].caption, QStringLiteral("Odelane"));
    QCOMPARE(seen[0].icon, app::MessageIcon::Error);
}

void TestApp::launchErrorBoxClosesByItselfWhenTimed()
{
    const auto restore = qScopeGuard([] {
        qunsetenv("ODELANE_LAUNCH_ERROR");
        qunsetenv("ODELANE_LAUNCH_ERROR_TIMEOUT_MS");
    });
    qputenv("ODELANE_LAUNCH_ERROR", QStringLiteral("无法建立文件夹 /nowhere").toUtf8());
    // With a 50 ms timeout the box must close by itself, long before the 10-second rescue.
    qputenv("ODELANE_LAUNCH_ERROR_TIMEOUT_MS", "50");
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Records the box's text and icon from inside its modal loop but, unlike the error box test,
    // does not press OK.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        icon = box->icon();
    });
    // Should the box stay, the test still ends: OK is pressed long after the timeout.
    bool pressed = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            pressed = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    rescue.start(10000);
    QVERIFY(app::reportLaunchError() != 0);
    // pressed still being false means the timeout closed the box, not the rescue.
    QVERIFY(!pressed);
    QCOMPARE(text, QStringLiteral("无法建立文件夹 /nowhere"));
    QCOMPARE(icon, QMessageBox::Critical);
}

void TestApp::qtDialogsShowChineseTexts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("expected"); // texts the dialog must show among others
    QTest::newRow("colour dialog")
        << QStringLiteral("colour")
        << QStringList{QStringLiteral("选择颜色"), QStringLiteral("确定"), QStringLiteral("取消")};
    QTest::newRow("message box") << QStringLiteral("message")
                                 << QStringList{QStringLiteral("确定")};
}

void TestApp::qtDialogsShowChineseTexts()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, expected);
    // Whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // static makes the translations load only once across rows, and every row checks that same
    // result.
    static const bool loaded = app::loadChineseTranslations();
    QVERIFY(loaded);

    std::unique_ptr<QWidget> window;
    if (dialog == QStringLiteral("colour")) {
        auto colors = std::make_unique<QColorDialog>();
        // The non-native dialog is forced so that it is built from Qt widgets that findChildren
        // can inspect.
        colors->setOption(QColorDialog::DontUseNativeDialog);
        window = std::move(colors);
    } else {
        window = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Odelane"),
                                               QStringLiteral("没有找到"), QMessageBox::Ok);
    }
    window->show();
    // Waiting until the window is exposed ensures the dialog is really shown before its texts are
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Every text a user can read: the caption, labels, buttons, group titles; mnemonics aside.
    QStringList shown = {window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>())
        shown << label->text();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        shown << button->text();
    for (const QGroupBox *group : window->findChildren<QGroupBox *>())
        shown << group->title();
    // Removes a '(&X)' mnemonic or a lone '&'; for example, '确定(&O)' becomes '确定'.
    for (QString &text : shown)
        text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    for (const QString &text : expected)
        QVERIFY2(shown.contains(text), qPrintable(shown.join(u'|')));
    // No English word anywhere. The program's name and "HTML", the colour's notation, are
    // names, not words of any language.
    static const QRegularExpression word(QStringLiteral("\\b(?!HTML\\b|Odelane\\b)[A-Za-z]{2,}"));
    for (const QString &text : shown)
        QVERIFY2(!word.match(text).hasMatch(), qPrintable(text));

    // When ODELANE_TEST_GRAB is set, its value is a path prefix for a screenshot of each dialog.
    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        window->grab().save(qEnvironmentVariable("ODELANE_TEST_GRAB") + dialog + ".png");
}

void TestApp::helpersAreWhatTheProgramStartedUnderTheirName_data()
{
    QTest::addColumn<int>("self");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QList<int>>("expected");
    // The engine's two zygotes (101; 102 the sandbox's init over 103 and its renderer 104), a
    // browser the user opened (105) that runs a helper of its own (106), another program's helper
    // (107), something a zygote started under another name (108), and two processes that name
    // each other as parent (ids reused while the listing was read).
    QTest::newRow("the engine's tree")
        << 100 << QByteArray("QtWebEngineProcess") << QList<int>{101, 102, 103, 104, 108};
    QTest::newRow("another child's tree") << 100 << QByteArray("firefox") << QList<int>{105, 106};
    QTest::newRow("a process that started none")
        << 104 << QByteArray("QtWebEngineProcess") << QList<int>{};
    QTest::newRow("nothing of that name") << 100 << QByteArray("QtWebEngine") << QList<int>{};
    // Self is 300, and its child 301 names 300 as its own child. The walk must stop instead of
    // looping, and self is never in the result.
    QTest::newRow("a loop in the listing") << 300 << QByteArray("x") << QList<int>{301};
}

void TestApp::helpersAreWhatTheProgramStartedUnderTheirName()
{
    QFETCH(int, self);
    QFETCH(QByteArray, program);
    QFETCH(QList<int>, expected);
    // A fixed listing of process number, parent and name, so the walk is tested without real
    // processes.
    const std::vector<app::ProcessEntry> listing = {
        {100, 1, "odelane"},
        {101, 100, "QtWebEngineProcess"},
        {102, 100, "QtWebEngineProcess"},
        {103, 102, "QtWebEngineProcess"},
        {104, 103, "QtWebEngineProcess"},
        {105, 100, "firefox"},
        {106, 105, "QtWebEngineProcess"},
        {107, 1, "QtWebEngineProcess"},
        {108, 101, "other"},
        {300, 301, "x"},
        {301, 300, "x"},
    };
    // The order of the result is not checked, so it is sorted before comparing.
    std::vector<int> found = app::helperProcesses(listing, self, program);
    std::sort(found.begin(), found.end());
    QCOMPARE(QList<int>(found.begin(), found.end()), expected);
}

namespace {

// Runs and is not a zombie.
bool processRuns(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A stat file that is missing or cannot be read counts as a process that is not running.
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray fields = stat.readAll();
    // The state field follows the last ')' and a space, because the command name in parentheses
    // may itself contain ')' or spaces. 'Z' marks a zombie.
    const int close = fields.lastIndexOf(')');
    return close >= 0 && fields.mid(close + 2, 1) != "Z";
}

std::vector<int> childrenOf(int pid)
{
    std::vector<int> children;
    // Scans the whole current listing for entries whose parent is pid.
    for (const app::ProcessEntry &entry : app::runningProcesses()) {
        if (entry.parent == pid)
            children.push_back(entry.pid);
    }
    return children;
}

} // namespace

void TestApp::endedHelpersAreGoneWithWhatTheyStarted_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("ended");
    // Each helper is a shell started under the name given, with a process of its own under it.
    QTest::newRow("ends on SIGTERM")
        << QByteArray("odelane-test-helper") << QByteArray("sleep 600 & wait") << true;
    // As the init of a sandbox's namespace does: SIGTERM is ignored, by what it started too.
    QTest::newRow("ignores SIGTERM") << QByteArray("odelane-test-helper")
                                     << QByteArray("trap '' TERM; sleep 600 & wait") << true;
    // A helper under another name must be left running.
    QTest::newRow("another program")
        << QByteArray("odelane-test-other") << QByteArray("sleep 600 & wait") << false;
}

void TestApp::endedHelpersAreGoneWithWhatTheyStarted()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, script);
    QFETCH(bool, ended);
    QByteArray shell("/bin/sh"), option("-c");
    // argv[0] is the row's name, so the shell shows up under that name in the listing while
    // /bin/sh is the program that runs.
    char *arguments[] = {name.data(), option.data(), script.data(), nullptr};
    pid_t helper = 0;
    // environ passes this process's environment on to the shell.
    QCOMPARE(posix_spawn(&helper, shell.constData(), nullptr, nullptr, arguments, environ), 0);
    // The guard kills the helper's children and the helper, and reaps the helper, even when a
    // check fails first.
    const auto stopHelper = qScopeGuard([helper] {
        for (int pid : childrenOf(helper))
            ::kill(pid, SIGKILL);
        ::kill(helper, SIGKILL);
        ::waitpid(helper, nullptr, 0);
    });
    // Waits up to 10 seconds for the shell to start its sleep, so there is a process under the
    // helper to check.
    QTRY_VERIFY_WITH_TIMEOUT(!childrenOf(helper).empty(), 10000);
    const int started = childrenOf(helper).front();

    // The row that ignores SIGTERM must still end, so endHelperProcesses cannot rely on SIGTERM
    // alone. 200 ms is the wait it is given.
    app::endHelperProcesses("odelane-test-helper", std::chrono::milliseconds(200));

    QCOMPARE(processRuns(helper), !ended);
    // The sleep started by the helper must end too, not only the helper itself.
    QCOMPARE(processRuns(started), !ended);
    // A helper that ended was collected: it leaves no zombie behind.
    if (ended)
        QCOMPARE(::waitpid(helper, nullptr, WNOHANG), -1);
}

namespace {
// Counts its paints.
class PaintedWindow : public QWidget {
public:
    int paints = 0;

protected:
    // Counts paints without drawing, so the test can tell whether a paint came before the step
    // ran.
    void paintEvent(QPaintEvent *) override { ++paints; }
};
} // namespace

void TestApp::afterFirstPaintRunsOnceTheWindowIsPainted()
{
    using namespace std::chrono_literals;
    // Shown: the step runs once, after the window's first paint, never before.
    PaintedWindow shown;
    shown.resize(120, 80);
    int runs = 0;
    int paintsAtRun = -1;
    shown.show();
    // The step is registered after show but before the event loop runs, so no paint has happened
    // yet.
    app::runAfterFirstPaint(&shown, [&] {
        ++runs;
        paintsAtRun = shown.paints;
    });
    // Nothing runs synchronously inside runAfterFirstPaint.
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    // At least one paint had been counted when the step ran, so it ran after a paint.
    QVERIFY(paintsAtRun >= 1);
    // A later repaint must not run the step again.
    shown.update();
    QTest::qWait(50);
    QCOMPARE(runs, 1);

    // Never shown, so never exposed: the step runs after the fallback.
    PaintedWindow hidden;
    int hiddenRuns = 0;
    // The third argument is the fallback delay after which the step runs even without a paint.
    app::runAfterFirstPaint(
        &hidden, [&] { ++hiddenRuns; }, 20ms);
    QTRY_COMPARE(hiddenRuns, 1);
    // The hidden window never painted, so the fallback ran the step.
    QCOMPARE(hidden.paints, 0);

    // Deleted first: nothing runs.
    auto gone = std::make_unique<PaintedWindow>();
    bool ran = false;
    app::runAfterFirstPaint(
        gone.get(), [&] { ran = true; }, 20ms);
    // Destroying the window before the 20 ms fallback must cancel the step. Waiting 80 ms gives
    // the fallback time to fire had it not been cancelled.
    gone.reset();
    QTest::qWait(80);
    QVERIFY(!ran);
}

int main(int argc, char **argv)
{
    // The program's own Application class is built, not a bare QApplication, so the tests run
    // under its setup.
    app::Application application(argc, argv);
    // Every caption check expects this name, so the run stops with status 1 when the name differs.
    if (QApplication::applicationName() != QStringLiteral("Odelane"))
        return 1;
    TestApp test;
    // qExec also reads Qt Test's own command-line options from argc and argv.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app.moc"
