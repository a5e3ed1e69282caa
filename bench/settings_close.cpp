// The close's settings writes on a 50 MB settings file: the main window's ten keys and the find
// window's two, made in one batch and saved once, against the same writes made one by one (each
// reading and saving the whole file). Three layouts of the file, as users grow one by hand:
// the program's sections first and many other lines after them; many other lines first, so that
// every write looks through them; one value of 50 MB in a section before the program's; and
// many other lines first in a UTF-16LE file.
//
//   bench_settings [runs] [batched]   (default 5 runs; the writes one by one run once, and not
//                                      at all with "batched", for a profiler)
//
// Prints one line per layout: the batch's median, min and max in ms; the same for the file read
// whole and saved unchanged; and the one-by-one time.
#include "app/savefile.h"
#include "settings/profilefile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qsizetype kBulkBytes = 50 * 1000 * 1000;

const QByteArray kProgramSections =
    "[Font]\r\nfont1=\xcb\xce\xcc\xe5\r\nsize1=11\r\ncolor1=0\r\n[Temp]\r\ncheck1=0\r\ncheck2=1\r\n"
    "check3=0\r\ncheck4=0\r\nitem1=0\r\ntopline=1\r\n[color]\r\ncolor2=16777215\r\n"
    "[Find]\r\nquery=x\r\nanthology=0\r\n";

// Lines of other keys in a section of their own, about `bytes` long.
QByteArray manyLines(qsizetype bytes)
{
    QByteArray lines = "[Notes]\r\n";
    lines.reserve(bytes + 64);
    for (int i = 0; lines.size() < bytes; ++i)
        lines.append("note").append(QByteArray::number(i)).append("=some words kept by hand\r\n");
    return lines;
}

// The same text as a UTF-16LE file with its mark (the text here is ASCII).
QByteArray utf16(const QByteArray &ascii)
{
    QByteArray bytes("\xff\xfe");
    bytes.reserve(2 + 2 * ascii.size());
    for (const char c : ascii)
        bytes.append(c).append('\0');
    return bytes;
}

struct Layout {
    const char *name;
    QByteArray bytes;
};

void writeClose(settings::ProfileFile &file, int round)
{
    file.writeString("Font", "font1", "\xd0\xc2\xcb\xce\xcc\xe5");
    file.writeInteger("Font", "size1", 11 + round % 2);
    file.writeInteger("font", "color1", 255);
    file.writeBool("Temp", "check1", false);
    file.writeBool("Temp", "check2", true);
    file.writeBool("Temp", "check3", false);
    file.writeBool("Temp", "check4", true);
    file.writeInteger("Temp", "item1", 42);
    file.writeInteger("color", "color2", 16777215);
    file.writeInteger("temp", "topline", 3512);
    file.writeString("Find", "query", "\xb4\xf3\xbd\xad\xb6\xab\xc8\xa5");
    file.writeBool("Find", "anthology", true);
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool oneByOneToo = argc <= 2 || std::strcmp(argv[2], "batched") != 0;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("Vaviz.ini"));
    const QByteArray bulk = manyLines(kBulkBytes);
    const QList<Layout> layouts = {
        {"program's sections first", kProgramSections + bulk},
        {"other lines first", bulk + kProgramSections},
        {"one 50 MB value first",
         "[Notes]\r\nlong=" + QByteArray(kBulkBytes, 'v') + "\r\n" + kProgramSections},
        {"UTF-16LE, other lines first", utf16(manyLines(kBulkBytes / 2) + kProgramSections)},
    };
    for (const Layout &layout : layouts) {
        QList<double> batched;
        QList<double> floor;
        for (int run = 0; run < runs; ++run) {
            // The floor: the file read whole and saved whole, unchanged, the least that any
            // change of a file kept whole costs.
            if (!putFile(path, layout.bytes))
                return 1;
            QElapsedTimer floorTimer;
            floorTimer.start();
            QFile readFile(path);
            if (!readFile.open(QIODevice::ReadOnly) ||
                app::saveWholeFile(path, readFile.readAll()) != app::SaveResult::Saved)
                return 1;
            floor.append(floorTimer.nsecsElapsed() / 1e6);

            if (!putFile(path, layout.bytes))
                return 1;
            settings::ProfileFile file(path);
            QElapsedTimer timer;
            timer.start();
            settings::ProfileFile::Batch batch(file);
            writeClose(file, run);
            batch.commit();
            batched.append(timer.nsecsElapsed() / 1e6);
        }
        double oneByOne = -1;
        if (oneByOneToo) {
            if (!putFile(path, layout.bytes))
                return 1;
            settings::ProfileFile file(path);
            QElapsedTimer timer;
            timer.start();
            writeClose(file, 0);
            oneByOne = timer.nsecsElapsed() / 1e6;
        }

        std::sort(batched.begin(), batched.end());
        std::sort(floor.begin(), floor.end());
        std::printf("settings close, %.1f MB, %s: batched %.1f ms median (%.1f-%.1f, %d runs)",
                    layout.bytes.size() / 1e6, layout.name, batched[batched.size() / 2],
                    batched.front(), batched.back(), runs);
        std::printf(", read and saved unchanged %.1f ms median (%.1f-%.1f)",
                    floor[floor.size() / 2], floor.front(), floor.back());
        if (oneByOne >= 0)
            std::printf(", one by one %.1f ms", oneByOne);
        std::printf("\n");
    }
    return 0;
}
