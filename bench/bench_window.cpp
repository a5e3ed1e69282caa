// Times the main window choosing an entry until the text view has painted it, and the floor of
// any text view: reading, splitting and wrapping a text with no painting. Run offscreen:
//   QT_QPA_PLATFORM=offscreen bench_window <data folder> <entry number> [text files...]
// The window runs in a temporary folder holding a copy of the data folder, which is also its
// program folder, so its settings file stays there. Prints one line per measure:
//   <name> median=<ms> min=<ms> max=<ms> runs=<n>
#include "Unit1.h"
#include "anthology/textfiles.h"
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

// Choosing the entry the way the list does, alternating with the first entry so that each
// timed choice replaces a different text.
void timeEntryChoice(const QString &data, int entry)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !copyFolder(data, folder.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(data));
        return;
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
        if (form.memo3->lines() != anthology::splitText(anthology::readFile(entryFile)).lines) {
            std::fprintf(stderr, "the view does not show %s\n", qPrintable(entryFile));
            return;
        }
    }
    app::setProgramFolder(QString());
    report("D_window_entry_ms", times);
}

// Read, split and wrap into a view that is laid out but never painted.
void timeFloor(const QString &fileName)
{
    std::vector<double> times;
    TSynEditor view;
    view.setFontName("\xcb\xce\xcc\xe5");
    view.setFontHeight(12);
    view.resize(473, 409);
    view.show();
    QApplication::processEvents();
    for (int run = 0; run < kRuns / 3; ++run) {
        view.clearLines();
        QElapsedTimer timer;
        timer.start();
        view.setTextLines(anthology::splitText(anthology::readFile(fileName)));
        if (view.displayRowCount() < 0)
            std::fprintf(stderr, "no rows\n");
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    const QByteArray name = "floor_ms " + QFileInfo(fileName).fileName().toLocal8Bit();
    report(name.constData(), times);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <entry number> [text files...]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    app::registerFontSubstitutions();
    app::setMessageHook([](const app::MessageBoxRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    });
    const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int entry = std::atoi(argv[2]);
    std::vector<QString> texts;
    for (int i = 3; i < argc; ++i)
        texts.push_back(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath());
    timeEntryChoice(data, entry);
    for (const QString &text : texts)
        timeFloor(text);
    return 0;
}
