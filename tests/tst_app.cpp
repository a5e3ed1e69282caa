#include "app/application.h"
#include "app/errors.h"
#include "app/fontsubstitutions.h"
#include "app/launcherror.h"
#include "app/messagebox.h"
#include "app/programfolder.h"
#include "app/singleinstance.h"
#include "app/translations.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void fullStopFollowsTheLastCharacter_data();
    void fullStopFollowsTheLastCharacter();
    void errorInAHandlerIsReportedAndTheProgramGoesOn();
    void errorBoxHasCaptionIconAndOneOkButton();
    void windowsFaceNamesResolveToInstalledFaces_data();
    void windowsFaceNamesResolveToInstalledFaces();
    void programFolderIsTheProgramFilesOwn();
    void secondCopyOnTheSameFilesShowsTheFirstInstead();
    void lockOfADeadCopyIsTakenOver();
    void launcherNamesTheProgramFolder_data();
    void launcherNamesTheProgramFolder();
    void launchErrorIsShownInsteadOfStarting_data();
    void launchErrorIsShownInsteadOfStarting();
    void launchErrorBoxClosesByItselfWhenTimed();
    // Installs Qt's Chinese texts for the rest of the run: keep it last.
    void qtDialogsShowChineseTexts_data();
    void qtDialogsShowChineseTexts();
};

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
    QTest::newRow("empty") << QString() << QString();
}

void TestApp::fullStopFollowsTheLastCharacter()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(app::errorText(message), shown);
}

void TestApp::errorInAHandlerIsReportedAndTheProgramGoesOn()
{
    QList<app::MessageBoxRequest> seen;
    app::setMessageHook([&](const app::MessageBoxRequest &r) { seen.append(r); });
    QPushButton button;
    int after = 0;
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw app::cannotOpenFile(QStringLiteral("data\\Odelane\\07.txt")); });
    QObject::connect(&button, &QPushButton::pressed, [&] { ++after; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    app::setMessageHook({});
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].text, QStringLiteral("Cannot open file data\\Odelane\\07.txt."));
    QCOMPARE(seen[0].caption, QStringLiteral("Odelane"));
    QCOMPARE(seen[0].icon, app::MessageIcon::Error);
    QCOMPARE(after, 2);
}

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
    if (qEnvironmentVariableIsSet("ODELANE_FIRST_SONG_FACE_HIDDEN")) {
        QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("AR PL UMing CN")),
                 "fontconfig still offers AR PL UMing CN");
        face = faceWithoutUming;
    }
    app::registerFontSubstitutions();
    QCOMPARE(app::substituteFace(windowsName), face);
    QFont font(windowsName);
    font.setPixelSize(12);
    QCOMPARE(QFontInfo(font).family(), face);
}

void TestApp::secondCopyOnTheSameFilesShowsTheFirstInstead()
{
    QTemporaryDir runtime;
    qputenv("ODELANE_RUNTIME_FOLDER", QFile::encodeName(runtime.path()));
    auto restore = qScopeGuard([] { qunsetenv("ODELANE_RUNTIME_FOLDER"); });
    QTemporaryDir folderA, folderB, programFolder;
    const QString settings = programFolder.path() + QStringLiteral("/Vaviz.ini");
    const QString otherSettings = folderB.path() + QStringLiteral("/Vaviz.ini");

    app::SingleInstance first(app::instanceKeys(folderA.path(), settings));
    QVERIFY(first.claim());
    QSignalSpy shown(&first, &app::SingleInstance::showRequested);

    // The same folder, or the same settings file from another folder: the first is shown.
    app::SingleInstance sameFolder(app::instanceKeys(folderA.path(), otherSettings));
    QVERIFY(!sameFolder.claim());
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
        app::SingleInstance crashed(keys);
        QVERIFY(crashed.claim());
        lockFiles = QDir(runtime.path()).entryList({QStringLiteral("*.lock")});
        for (const QString &name : lockFiles) {
            QFile file(runtime.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents.append(file.readAll());
        }
    }
    QCOMPARE(lockFiles.size(), 2);
    // A copy that died left its lock files behind, naming a process that no longer runs.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const QByteArray deadPid = QByteArray::number(gone.processId());
    QVERIFY(gone.waitForFinished());
    for (qsizetype i = 0; i < lockFiles.size(); ++i) {
        QFile file(runtime.filePath(lockFiles[i]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QList<QByteArray> lines = contents[i].split('\n');
        lines[0] = deadPid;
        file.write(lines.join('\n'));
    }
    app::SingleInstance next(keys);
    QVERIFY(next.claim());
}

void TestApp::programFolderIsTheProgramFilesOwn()
{
    // Whatever the current folder is.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(app::programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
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
    QTest::newRow("empty variable") << QString() << true << QByteArray() << QString();
    QTest::newRow("variable") << QString() << true << QByteArray("/home/u/.local/share/odelane")
                              << QStringLiteral("/home/u/.local/share/odelane/");
    QTest::newRow("variable with its separator")
        << QString() << true << QByteArray("/srv/reader/") << QStringLiteral("/srv/reader/");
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
    const auto restore = qScopeGuard([] {
        qunsetenv("ODELANE_PROGRAM_FOLDER");
        app::setProgramFolder(QString());
    });
    if (variableSet)
        qputenv("ODELANE_PROGRAM_FOLDER", variable);
    else
        qunsetenv("ODELANE_PROGRAM_FOLDER");
    app::setProgramFolder(setFolder);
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
    qputenv("ODELANE_LAUNCH_ERROR_TIMEOUT_MS", "50");
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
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
    static const bool loaded = app::loadChineseTranslations();
    QVERIFY(loaded);

    std::unique_ptr<QWidget> window;
    if (dialog == QStringLiteral("colour")) {
        auto colors = std::make_unique<QColorDialog>();
        colors->setOption(QColorDialog::DontUseNativeDialog);
        window = std::move(colors);
    } else {
        window = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Odelane"),
                                               QStringLiteral("没有找到"), QMessageBox::Ok);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Every text a user can read: the caption, labels, buttons, group titles; mnemonics aside.
    QStringList shown = {window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>())
        shown << label->text();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        shown << button->text();
    for (const QGroupBox *group : window->findChildren<QGroupBox *>())
        shown << group->title();
    for (QString &text : shown)
        text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    for (const QString &text : expected)
        QVERIFY2(shown.contains(text), qPrintable(shown.join(u'|')));
    // No English word anywhere. The program's name and "HTML", the colour's notation, are
    // names, not words of any language.
    static const QRegularExpression word(QStringLiteral("\\b(?!HTML\\b|Odelane\\b)[A-Za-z]{2,}"));
    for (const QString &text : shown)
        QVERIFY2(!word.match(text).hasMatch(), qPrintable(text));

    if (qEnvironmentVariableIsSet("ODELANE_TEST_GRAB"))
        window->grab().save(qEnvironmentVariable("ODELANE_TEST_GRAB") + dialog + ".png");
}

int main(int argc, char **argv)
{
    app::Application application(argc, argv);
    if (QApplication::applicationName() != QStringLiteral("Odelane"))
        return 1;
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app.moc"
