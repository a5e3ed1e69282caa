// Times one typed character in the middle of a text until the view has painted it: the file is
// loaded into a 473 x 409 view, the caret put on the row in the middle of the text, and each of
// 50 keys is sent as a real key event; the time runs from sending the key to the end of the paint
// that follows it, so it holds the edit, the layout's update and the paint of what changed.
//   QT_QPA_PLATFORM=offscreen bench_textview <file.txt>
// Prints one line of key=value pairs: the first key alone (it may pay one-off costs), the median
// and the maximum of all keys; then the whole text's layout built from scratch, the median of 5
// builds, in rows for the horizontal view and in columns for the vertical one, each at the size
// that view has in the same 473 x 409 window (75 bytes a row, 31 cells a column).
#include "anthology/textfiles.h"
#include "app/fontsubstitutions.h"
#include "textmodel/columnlayout.h"
#include "textmodel/rowlayout.h"
#include "textview/tsyneditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The one place that loads a file into our view the way the program does.
void loadOurs(TSynEditor &view, const QString &file)
{
    anthology::loadText(file, view.document());
}

// Notes the time at the end of each paint.
class TimedView : public TSynEditor {
public:
    QElapsedTimer clock;
    qint64 paintedNs = -1;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TSynEditor::paintEvent(event);
        paintedNs = clock.nsecsElapsed();
    }
};

constexpr int kKeys = 50;
constexpr int kLayoutRuns = 5;
constexpr int kRowBytes = 75;
constexpr int kColumnBytes = 62;

// The median time of building a layout of the whole text from scratch, in milliseconds.
template <typename Build> double medianLayoutMs(Build build)
{
    std::vector<double> times;
    for (int run = 0; run < kLayoutRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        build();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.txt>\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    app::registerFontSubstitutions();

    TimedView view;
    view.setFontName("\xcb\xce\xcc\xe5");
    view.setFontHeight(12);
    loadOurs(view, QString::fromLocal8Bit(argv[1]));
    int rows = 0;
    int columns = 0;
    const double rowLayoutMs = medianLayoutMs([&] {
        textview::RowLayout layout(view.document());
        layout.setColumnsPerRow(kRowBytes);
        rows = layout.rowCount();
    });
    const double columnLayoutMs = medianLayoutMs([&] {
        textview::ColumnLayout layout(view.document());
        layout.setBytesPerColumn(kColumnBytes);
        columns = layout.columnCount();
    });
    view.resize(473, 409);
    view.show();
    view.clock.start();
    if (!QTest::qWaitFor([&] { return view.paintedNs >= 0; })) {
        std::fprintf(stderr, "the view never painted\n");
        return 1;
    }
    // The caret at the middle row, on a character a few columns in.
    view.setTopRow(view.displayRowCount() / 2);
    view.setCaretXY(view.posFromPoint(QPoint(5 * view.cellWidth(), view.rowHeight() / 2)));
    view.setFocus();
    QApplication::processEvents();

    int changes = 0;
    QObject::connect(&view, &TSynEditor::textChanged, [&changes] { ++changes; });
    std::vector<double> times;
    for (int key = 0; key < kKeys; ++key) {
        view.paintedNs = -1;
        const qint64 sent = view.clock.nsecsElapsed();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        if (!QTest::qWaitFor([&] { return view.paintedNs >= 0; })) {
            std::fprintf(stderr, "key %d was never painted\n", key + 1);
            return 1;
        }
        times.push_back((view.paintedNs - sent) / 1e6);
    }
    // A key that did not reach the text timed nothing.
    if (changes != kKeys) {
        std::fprintf(stderr, "%d of %d keys changed the text\n", changes, kKeys);
        return 1;
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("first_key_ms=%.3f median_key_ms=%.3f max_key_ms=%.3f keys=%d rows=%d "
                "row_layout_ms=%.3f column_layout_ms=%.3f layout_rows=%d layout_columns=%d\n",
                first, times[times.size() / 2], times.back(), kKeys, view.displayRowCount(),
                rowLayoutMs, columnLayoutMs, rows, columns);
    return 0;
}
