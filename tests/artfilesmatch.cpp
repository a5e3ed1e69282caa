// artfilesmatch: compares the pictures and icons that the art tool wrote into one folder with
// the committed ones in another, pixel by pixel within the tolerance of imagematch.h.
//
//   artfilesmatch <tool-output-folder> <committed-folder>
//
// The BMP files are tool-button pictures and are compared as the button shows them, their
// transparent colour on the button's white face. Prints a line for each file that differs or is
// missing; exits 0 when every file matches.

#include "imagematch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: artfilesmatch <tool-output-folder> <committed-folder>\n");
        return 2;
    }
    const QDir made(QString::fromLocal8Bit(argv[1]));
    const QDir committed(QString::fromLocal8Bit(argv[2]));
    QStringList names;
    QDirIterator it(made.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(made.relativeFilePath(it.next()));
    names.sort();
    if (names.isEmpty()) {
        std::fprintf(stderr, "no files in %s\n", argv[1]);
        return 1;
    }

    int differing = 0;
    for (const QString &name : names) {
        QByteArray expected, actual;
        if (!readFile(committed.filePath(name), &expected)) {
            std::fprintf(stderr, "%s: not committed\n", qPrintable(name));
            ++differing;
            continue;
        }
        if (!readFile(made.filePath(name), &actual)) {
            std::fprintf(stderr, "%s: cannot read the tool's copy\n", qPrintable(name));
            ++differing;
            continue;
        }
        const imagematch::BmpKey key = name.contains(QLatin1Char('/'))
                                           ? imagematch::BmpKey::None
                                           : imagematch::BmpKey::BottomLeftOnWhite;
        const QString difference = imagematch::fileDifference(name, expected, actual, key);
        if (!difference.isEmpty()) {
            std::fprintf(stderr, "%s differs from what the tool draws: %s\n", qPrintable(name),
                         qPrintable(difference));
            ++differing;
        }
    }
    if (differing)
        return 1;
    std::printf("%d files match within %d levels\n", int(names.size()), imagematch::kTolerance);
    return 0;
}
