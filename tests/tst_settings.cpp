#include "app/errors.h"
#include "settings/profilefile.h"

#include "errorof.h"
#include "scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// What a read finds, with "<missing>" for nothing.
QByteArray shown(const std::optional<QByteArray> &value)
{
    return value ? *value : QByteArray("<missing>");
}
} // namespace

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

    void readsOfAMissingFileGiveDefaultsAndCreateNothing();
    void integerAndFlagReadsFallBackToTheirDefault_data();
    void integerAndFlagReadsFallBackToTheirDefault();
    void textReadsAreCutAt2047Bytes();
    void writesCreateTheFileAndMatchSectionsWithoutCase();
    void readOnlyFileRefusesWritesWithItsFullPath();
    void writeIntoMissingFolderIsRefused();
    void failedWriteLeavesTheFileWhole();
    void onlyARegularFileIsReadOrWritten_data();
    void onlyARegularFileIsReadOrWritten();
    void linkedFileStaysALink();

private:
    QString path() const { return QDir::current().absoluteFilePath(QStringLiteral("Vaviz.ini")); }

    std::unique_ptr<ScratchFolder> m_folder;
};

void TestSettings::init()
{
    m_folder = std::make_unique<ScratchFolder>();
    QVERIFY(m_folder->isValid());
}

void TestSettings::cleanup()
{
    m_folder.reset();
}

void TestSettings::numberRuleAcceptsOnlyWholeNumbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qint32>("value");
    const qint32 min = std::numeric_limits<qint32>::min();
    const qint32 max = std::numeric_limits<qint32>::max();
    QTest::newRow("decimal") << QByteArray("12") << true << 12;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("minus") << QByteArray("-5") << true << -5;
    QTest::newRow("plus") << QByteArray("+5") << true << 5;
    QTest::newRow("leading spaces") << QByteArray("   12") << true << 12;
    QTest::newRow("largest") << QByteArray("2147483647") << true << max;
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << min;
    QTest::newRow("0x") << QByteArray("0x1F") << true << 31;
    QTest::newRow("0X") << QByteArray("0X1f") << true << 31;
    QTest::newRow("dollar") << QByteArray("$1f") << true << 31;
    QTest::newRow("x") << QByteArray("x1F") << true << 31;
    QTest::newRow("X") << QByteArray("X1F") << true << 31;
    QTest::newRow("0x after spaces") << QByteArray("  0x10") << true << 16;
    QTest::newRow("hex all ones") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex top bit") << QByteArray("$80000000") << true << min;
    QTest::newRow("hex leading zeros") << QByteArray("$000000001") << true << 1;
    QTest::newRow("0x with leading zeros") << QByteArray("0x0010") << true << 16;

    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("spaces alone") << QByteArray("   ") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("plus alone") << QByteArray("+") << false << 0;
    QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("x alone") << QByteArray("x") << false << 0;
    QTest::newRow("sign before dollar") << QByteArray("-$5") << false << 0;
    QTest::newRow("sign before 0x") << QByteArray("-0x5") << false << 0;
    QTest::newRow("two prefixes") << QByteArray("0x0x5") << false << 0;
    QTest::newRow("fraction") << QByteArray("1.0") << false << 0;
    QTest::newRow("unit") << QByteArray("12pt") << false << 0;
    QTest::newRow("trailing space") << QByteArray("12 ") << false << 0;
    QTest::newRow("leading tab") << QByteArray("\t12") << false << 0;
    QTest::newRow("word true") << QByteArray("true") << false << 0;
    QTest::newRow("word yes") << QByteArray("yes") << false << 0;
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
    const std::optional<qint32> read = settings::profileInteger(text);
    QCOMPARE(read.has_value(), isNumber);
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
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Temp ]  \r\n \t check1 \v=\t 1 \t\r\n") << QByteArray("Temp")
        << QByteArray("check1") << QByteArray("1");
    QTest::newRow("double quotes") << QByteArray("[a]\r\nk=\"  v  \"\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("  v  ");
    QTest::newRow("single quotes")
        << QByteArray("[a]\r\nk='v'\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("v");
    QTest::newRow("one pair only") << QByteArray("[a]\r\nk=\"\"v\"\"\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("\"v\"");
    QTest::newRow("quotes that do not match") << QByteArray("[a]\r\nk='v\"\r\n") << QByteArray("a")
                                              << QByteArray("k") << QByteArray("'v\"");
    QTest::newRow("a lone quote") << QByteArray("[a]\r\nk=\"\r\n") << QByteArray("a")
                                  << QByteArray("k") << QByteArray("\"");
    QTest::newRow("empty value") << QByteArray("[a]\r\nk=\r\n") << QByteArray("a")
                                 << QByteArray("k") << QByteArray("");
    QTest::newRow("equals sign in the value") << QByteArray("[a]\r\nk=b=c\r\n") << QByteArray("a")
                                              << QByteArray("k") << QByteArray("b=c");
    QTest::newRow("GBK bytes kept")
        << QByteArray("[Font]\r\nfont1=\xcb\xce\xcc\xe5\r\n") << QByteArray("Font")
        << QByteArray("font1") << QByteArray("\xcb\xce\xcc\xe5");
    QTest::newRow("LF lines") << QByteArray("[a]\nx=1\nk=2\n") << QByteArray("a") << QByteArray("k")
                              << QByteArray("2");
    QTest::newRow("CR lines") << QByteArray("[a]\rx=1\rk=2") << QByteArray("a") << QByteArray("k")
                              << QByteArray("2");
    QTest::newRow("no final break")
        << QByteArray("[a]\r\nk=2") << QByteArray("a") << QByteArray("k") << QByteArray("2");
    QTest::newRow("text after the bracket") << QByteArray("[a] note\r\nk=2\r\n") << QByteArray("a")
                                            << QByteArray("k") << QByteArray("2");
    QTest::newRow("header without bracket")
        << QByteArray("[a\r\nk=2\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("2");
    QTest::newRow("hash is text") << QByteArray("[a]\r\n#k=2\r\n") << QByteArray("a")
                                  << QByteArray("#k") << QByteArray("2");
    QTest::newRow("first key of two") << QByteArray("[a]\r\nk=1\r\nK=2\r\n") << QByteArray("a")
                                      << QByteArray("k") << QByteArray("1");

    QTest::newRow("commented out") << QByteArray("[a]\r\n ;k=2\r\n") << QByteArray("a")
                                   << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("other section") << QByteArray("[a]\r\nk=1\r\n[b]\r\n") << QByteArray("b")
                                   << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("only the first copy of a section")
        << QByteArray("[a]\r\nx=1\r\n[b]\r\n[A]\r\nk=2\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("<missing>");
    QTest::newRow("key before any section") << QByteArray("k=1\r\n[a]\r\n") << QByteArray("a")
                                            << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("line without equals sign") << QByteArray("[a]\r\nk\r\n") << QByteArray("a")
                                              << QByteArray("k") << QByteArray("<missing>");
    QTest::newRow("empty file") << QByteArray() << QByteArray("a") << QByteArray("k")
                                << QByteArray("<missing>");
    QTest::newRow("prefix of a name") << QByteArray("[Temp]\r\ncheck=1\r\n") << QByteArray("Temp")
                                      << QByteArray("check1") << QByteArray("<missing>");
}

void TestSettings::readFindsValuesByTheFileRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QCOMPARE(shown(settings::profileValue(file, section, key)), value);
}

void TestSettings::writeChangesOnlyWhatItMust_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << QByteArray("Font") << QByteArray("font1")
                              << QByteArray("x") << QByteArray("[Font]\r\nfont1=x\r\n");
    QTest::newRow("value replaced in place, spelling and blanks kept")
        << QByteArray("[FONT]\r\n  Size1 =  11  \r\n;c\r\n") << QByteArray("Font")
        << QByteArray("size1") << QByteArray("12")
        << QByteArray("[FONT]\r\n  Size1 =  12  \r\n;c\r\n");
    QTest::newRow("quoted value replaced whole")
        << QByteArray("[a]\r\nk=\"old\"\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("new") << QByteArray("[a]\r\nk=new\r\n");
    QTest::newRow("empty value filled")
        << QByteArray("[a]\r\nk=\r\nz=1\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("5") << QByteArray("[a]\r\nk=5\r\nz=1\r\n");
    QTest::newRow("longer value, rest kept")
        << QByteArray("[a]\r\nk=1\r\nz=2\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("16777215") << QByteArray("[a]\r\nk=16777215\r\nz=2\r\n");
    QTest::newRow("new key after the last key, before comments and blank lines")
        << QByteArray("[Temp]\r\na=1\r\n\r\n;end\r\n[color]\r\n") << QByteArray("temp")
        << QByteArray("topline") << QByteArray("1")
        << QByteArray("[Temp]\r\na=1\r\ntopline=1\r\n\r\n;end\r\n[color]\r\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[Temp]\r\n[color]\r\n") << QByteArray("Temp") << QByteArray("b")
        << QByteArray("2") << QByteArray("[Temp]\r\nb=2\r\n[color]\r\n");
    QTest::newRow("new key after a last line without a break")
        << QByteArray("[Temp]\r\na=1") << QByteArray("Temp") << QByteArray("b") << QByteArray("2")
        << QByteArray("[Temp]\r\na=1\r\nb=2\r\n");
    QTest::newRow("new key after a line without equals sign")
        << QByteArray("[a]\r\nodd line\r\n;c\r\n") << QByteArray("a") << QByteArray("k")
        << QByteArray("1") << QByteArray("[a]\r\nodd line\r\nk=1\r\n;c\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("[Font]\r\nx=1\r\n") << QByteArray("color") << QByteArray("color2")
        << QByteArray("5") << QByteArray("[Font]\r\nx=1\r\n[color]\r\ncolor2=5\r\n");
    QTest::newRow("new section after a last line without a break")
        << QByteArray("[Font]\r\nx=1") << QByteArray("color") << QByteArray("color2")
        << QByteArray("5") << QByteArray("[Font]\r\nx=1\r\n[color]\r\ncolor2=5\r\n");
    QTest::newRow("LF lines kept, new line in CR LF")
        << QByteArray("[a]\nx=1\n") << QByteArray("a") << QByteArray("y") << QByteArray("2")
        << QByteArray("[a]\nx=1\ny=2\r\n");
    QTest::newRow("first copy of a section")
        << QByteArray("[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=1\r\n") << QByteArray("a") << QByteArray("y")
        << QByteArray("2") << QByteArray("[a]\r\nx=1\r\ny=2\r\n[b]\r\n[a]\r\ny=1\r\n");
    QTest::newRow("first key of two")
        << QByteArray("[a]\r\nk=1\r\nk=2\r\n") << QByteArray("a") << QByteArray("K")
        << QByteArray("3") << QByteArray("[a]\r\nk=3\r\nk=2\r\n");
    QTest::newRow("commented key left, new one added")
        << QByteArray("[a]\r\n;k=1\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("2")
        << QByteArray("[a]\r\nk=2\r\n;k=1\r\n");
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
    const QByteArray written = settings::withProfileValue(before, section, key, value);
    QCOMPARE(written, after);
    // What was written reads back, quotes and blanks aside.
    QByteArray expected = value.trimmed();
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
        expected = expected.mid(1, expected.size() - 2);
    QCOMPARE(shown(settings::profileValue(written, section, key)), expected);
}

void TestSettings::readsOfAMissingFileGiveDefaultsAndCreateNothing()
{
    const settings::ProfileFile file(path());
    QCOMPARE(file.readString("Font", "font1", ""), QByteArray());
    QCOMPARE(file.readString("Font", "font1", " a b  "), QByteArray(" a b"));
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(file.readBool("Temp", "check2", true), true);
    QCOMPARE(file.readBool("Temp", "check1", false), false);
    QVERIFY(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A missing key of an existing file is the same.
    putFile(path(), "[Font]\r\nfont1=x\r\n");
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(file.readString("Font", "font9", "d"), QByteArray("d"));
    QCOMPARE(fileBytes(path()), QByteArray("[Font]\r\nfont1=x\r\n"));
}

void TestSettings::integerAndFlagReadsFallBackToTheirDefault_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint32>("integer");
    QTest::addColumn<bool>("flagWithFalseDefault");
    QTest::addColumn<bool>("flagWithTrueDefault");
    QTest::newRow("0") << QByteArray("0") << 0 << false << false;
    QTest::newRow("1") << QByteArray("1") << 1 << true << true;
    QTest::newRow("2") << QByteArray("2") << 2 << true << true;
    QTest::newRow("-1") << QByteArray("-1") << -1 << true << true;
    QTest::newRow("blanks around 12") << QByteArray("  12  ") << 12 << true << true;
    QTest::newRow("quoted 12") << QByteArray("\"12\"") << 12 << true << true;
    QTest::newRow("12pt") << QByteArray("12pt") << 11 << false << true;
    QTest::newRow("true") << QByteArray("true") << 11 << false << true;
    QTest::newRow("yes") << QByteArray("yes") << 11 << false << true;
    QTest::newRow("1.0") << QByteArray("1.0") << 11 << false << true;
    QTest::newRow("empty") << QByteArray() << 11 << false << true;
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
    QCOMPARE(file.readInteger("temp", "V", 11), integer);
    QCOMPARE(file.readBool("Temp", "v", false), flagWithFalseDefault);
    QCOMPARE(file.readBool("Temp", "v", true), flagWithTrueDefault);
}

void TestSettings::textReadsAreCutAt2047Bytes()
{
    putFile(path(), "[Font]\r\nfont1=" + QByteArray(3000, 'a') +
                        "\r\nsize1=" + QByteArray(2047, 'b') + "\r\n");
    const settings::ProfileFile file(path());
    QCOMPARE(file.readString("Font", "font1", ""), QByteArray(2047, 'a'));
    QCOMPARE(file.readString("Font", "size1", ""), QByteArray(2047, 'b'));
}

void TestSettings::writesCreateTheFileAndMatchSectionsWithoutCase()
{
    settings::ProfileFile file(path());
    file.writeString("Font", "font1", "\xd0\xc2\xcb\xce\xcc\xe5");
    file.writeInteger("Font", "size1", 11);
    file.writeInteger("font", "color1", -1);
    file.writeBool("Temp", "check1", false);
    file.writeBool("Temp", "check2", true);
    file.writeInteger("Temp", "item1", -2147483647 - 1);
    file.writeInteger("color", "color2", 16777215);
    file.writeInteger("temp", "topline", 1);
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

void TestSettings::readOnlyFileRefusesWritesWithItsFullPath()
{
    const QByteArray before = "[Font]\r\nsize1=12\r\n";
    putFile(path(), before);
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    settings::ProfileFile file(path());
    QCOMPARE(file.readInteger("Font", "size1", 11), 12);
    QCOMPARE(errorOf([&] { file.writeInteger("Font", "size1", 13); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    QCOMPARE(errorOf([&] { file.writeInteger("color", "color2", 0); }),
             QStringLiteral("Unable to write to %1").arg(path()));
    QCOMPARE(fileBytes(path()), before);
}

void TestSettings::writeIntoMissingFolderIsRefused()
{
    const QString missing = QDir::current().absoluteFilePath(QStringLiteral("gone/Vaviz.ini"));
    settings::ProfileFile file(missing);
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(errorOf([&] { file.writeBool("Temp", "check1", true); }),
             QStringLiteral("Unable to write to %1").arg(missing));
}

void TestSettings::failedWriteLeavesTheFileWhole()
{
    const QByteArray before = "[Font]\r\nfont1=" + QByteArray(200, 'a') + "\r\n";
    putFile(path(), before);
    // A file size limit makes the write stop short, as a full disk would, even for root.
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 100;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    settings::ProfileFile file(path());
    const QString message = errorOf([&] { file.writeInteger("Font", "size1", 12); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(path()));
    QCOMPARE(fileBytes(path()), before);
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
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path()));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(path()).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    settings::ProfileFile file(path());
    QCOMPARE(file.readInteger("Font", "size1", 11), 11);
    QCOMPARE(file.readString("Font", "font1", "d"), QByteArray("d"));
    QCOMPARE(errorOf([&] { file.writeInteger("Font", "size1", 12); }),
             QStringLiteral("Unable to write to %1").arg(path()));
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
    settings::ProfileFile file(path());
    QCOMPARE(file.readInteger("Font", "size1", 11), 12);
    file.writeInteger("Font", "size1", 13);
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(fileBytes(target), QByteArray("[Font]\r\nsize1=13\r\n"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
