// Times the main window choosing an entry until the text view has painted it. Run offscreen:
//   QT_QPA_PLATFORM=offscreen bench_window <data folder> <entry number>
// The window runs in a temporary folder holding a copy of the data folder, which is also its
// program folder, so its settings file stays there. Prints one line:
//   D_window_entry_ms median=<ms> min=<ms> max=<ms> runs=<n>
#include "Unit1.h"
#include "app/fontsubstitutions.h"
#include "app/messagebox.h"
#include "app/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void report(const char *name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%s median=%.3f min=%.3f max=%.3f runs=%zu\n", name, values[values.size() / 2],
                values.front(), values.back(), values.size());
    std::fflush(stdout);
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

constexpr int kRuns = 15;

// A text with its trailing bytes 0..32 dropped and every line break made CR LF, so that a file
// and a view's copy of it compare equal whatever break style the file used.
QByteArray comparable(QByteArray text)
{
    while (!text.isEmpty() && static_cast<unsigned char>(text.back()) <= 32)
        text.chop(1);
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text.replace("\n", "\r\n");
}

// Whether the view holds the file's text, read through what a user can do: select all, copy.
bool showsFile(TSynEditor &view, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    view.selectAll();
    return comparable(view.selText()) == comparable(in.readAll());
}

// Choosing the entry the way the list does, alternating with the first entry so that each
// timed choice replaces a different text.
bool timeEntryChoice(const QString &data, int entry)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !copyFolder(data, folder.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(data));
        return false;
    }
    QDir::setCurrent(folder.path());
    app::setProgramFolder(folder.path() + QLatin1Char('/'));
    std::vector<double> times;
    {
        TForm1 form;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            std::fprintf(stderr, "window not exposed\n");
        for (int run = 0; run < kRuns; ++run) {
            form.listbox1->setItemIndex(0);
            form.ListBox1Click(form.listbox1);
            form.memo3->viewport()->repaint();
            QApplication::processEvents();
            form.listbox1->setItemIndex(entry - 1);
            QElapsedTimer timer;
            timer.start();
            form.ListBox1Click(form.listbox1);
            form.memo3->viewport()->repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
            QApplication::processEvents();
        }
        // A timing of the wrong text is worth nothing: the view must hold the chosen entry.
        const QString entryFile =
            QStringLiteral("Data/Odelane/%1.txt").arg(entry, 2, 10, QLatin1Char('0'));
        if (!showsFile(*form.memo3, entryFile)) {
            std::fprintf(stderr, "the view does not show %s\n", qPrintable(entryFile));
            return false;
        }
    }
    app::setProgramFolder(QString());
    report("D_window_entry_ms", times);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <entry number>\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    app::registerFontSubstitutions();
    app::setMessageHook([](const app::MessageBoxRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    });
    const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    return timeEntryChoice(data, std::atoi(argv[2])) ? 0 : 1;
}
