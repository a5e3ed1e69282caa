// Times a page of text in characters the Song face lacks against a page of ones it has: each
// text is shown in a 473 x 409 row view (12 px "宋体", word wrap on) and in a vertical view of
// the same size over it, and each view is scrolled between the last page and one in the middle
// and repainted, 21 times.
//   QT_QPA_PLATFORM=offscreen bench_fallback
// The texts are made here, as GBK bytes: lines of 30 characters that the face has (GB2312's
// first level), and the same lines with every fourth character taken from the GBK letters that
// the face lacks, which Qt draws in a fallback face. Prints one line per text and view:
//   <text> <view> first_ms=<the first scroll to the end> median_ms=<of 21> max_ms=<of 21>
#include "app/fontsubstitutions.h"
#include "gbk/codec.h"
#include "textview/tsyneditor.h"
#include "textview/verticalview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRawFont>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLines = 20000;
constexpr int kCharactersPerLine = 30;
constexpr int kRareEvery = 4;
constexpr int kRepaints = 21;

// The double-byte GBK letters with a lead byte in [firstLead, lastLead] that `face` has (or
// lacks).
std::vector<QByteArray> charactersOf(const QRawFont &face, int firstLead, int lastLead, bool has)
{
    std::vector<QByteArray> found;
    for (int lead = firstLead; lead <= lastLead; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QByteArrayView character(bytes, 2);
            if (trail == 0x7F || !gbk::isValidChar(character))
                continue;
            const QString text = gbk::toUnicode(character);
            // Letters only: the code page's private-use places are in no face.
            if (text.size() == 1 && text.at(0).isLetter() &&
                face.supportsCharacter(text.at(0)) == has)
                found.emplace_back(bytes, 2);
        }
    }
    return found;
}

TextLines makeText(const std::vector<QByteArray> &common, const std::vector<QByteArray> &rare)
{
    TextLines text;
    text.lineBreak = LineBreak::CRLF;
    size_t c = 0;
    size_t r = 0;
    for (int line = 0; line < kLines; ++line) {
        QByteArray bytes;
        for (int k = 0; k < kCharactersPerLine; ++k) {
            if (!rare.empty() && k % kRareEvery == kRareEvery - 1)
                bytes += rare[r++ % rare.size()];
            else
                bytes += common[c++ % common.size()];
        }
        text.lines.append(bytes);
    }
    return text;
}

// Scrolls by `place(k)` and repaints `widget` kRepaints times; prints the times.
void timeRepaints(const char *text, const char *view, QWidget *widget,
                  const std::function<void(int)> &place)
{
    std::vector<double> times;
    for (int k = 0; k < kRepaints; ++k) {
        QElapsedTimer clock;
        clock.start();
        place(k);
        widget->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("%s %s first_ms=%.3f median_ms=%.3f max_ms=%.3f\n", text, view, first,
                times[times.size() / 2], times.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    app::registerFontSubstitutions();

    TSynEditor probe;
    probe.setFontName("\xcb\xce\xcc\xe5");
    probe.setFontHeight(12);
    const QRawFont song = QRawFont::fromFont(probe.textFont());
    const std::vector<QByteArray> common = charactersOf(song, 0xB0, 0xD7, true);
    const std::vector<QByteArray> rare = charactersOf(song, 0x81, 0xFE, false);
    if (common.empty() || rare.empty()) {
        std::fprintf(stderr, "the face %s lacks no GBK character\n", qPrintable(song.familyName()));
        return 1;
    }

    for (const bool withRare : {false, true}) {
        const char *name = withRare ? "rare" : "common";
        TSynEditor editor;
        editor.setFontName("\xcb\xce\xcc\xe5");
        editor.setFontHeight(12);
        editor.setTextLines(makeText(common, withRare ? rare : std::vector<QByteArray>()));
        editor.resize(473, 409);
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor)) {
            std::fprintf(stderr, "the row view never showed\n");
            return 1;
        }
        const int rows = editor.displayRowCount();
        timeRepaints(name, "rows", editor.viewport(),
                     [&](int k) { editor.setTopRow(k % 2 == 0 ? rows : rows / 2); });
        editor.hide();

        VerticalView vertical(editor.sharedText());
        vertical.resize(473, 409);
        vertical.show();
        if (!QTest::qWaitForWindowExposed(&vertical)) {
            std::fprintf(stderr, "the vertical view never showed\n");
            return 1;
        }
        const int columns = vertical.columnCount();
        timeRepaints(name, "columns", vertical.viewport(),
                     [&](int k) { vertical.setFirstColumn(k % 2 == 0 ? columns : columns / 2); });
    }
    return 0;
}
