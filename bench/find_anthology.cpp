// Times search across the whole anthology: the load (reading, splitting and folding every entry,
// the key table included) and then each query of a table, many times over.
//   bench_find [data folder] [runs]
// The data folder (default: the current one) holds "Data/Odelane"; runs default to 51. Prints
// the load time, one line per query (hits, median and slowest time) and a summary line
// "anthology query: X ms median".
#include "find/search.h"
#include "gbk/codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc > 1 && !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: %s [data folder] [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 51;

    QElapsedTimer timer;
    timer.start();
    find::AnthologyIndex index;
    const int entries = index.load();
    const double loadMs = timer.nsecsElapsed() / 1e6;
    std::printf("anthology load: %.1f ms, %d entries%s\n", loadMs, entries,
                find::foldsTraditional() ? "" : " (no traditional folding)");
    if (entries == 0) {
        std::fprintf(stderr, "no entry files under %s\n", qPrintable(QDir::currentPath()));
        return 1;
    }

    // A long line, a traditional query, a common pair, a tune name, one character that is
    // everywhere, and a query with no hit.
    const char *queries[] = {"大江东去", "蘇軾", "东坡", "念奴娇", "人", "量子计算机"};
    std::vector<double> all;
    for (const char *utf8 : queries) {
        const QByteArray gbkQuery = gbk::fromUnicode(QString::fromUtf8(utf8));
        std::vector<double> times;
        int total = 0;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            const find::Query query(gbkQuery);
            index.search(query, 1000, &total);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        all.insert(all.end(), times.begin(), times.end());
        std::printf("  %6d hits  median %.2f ms  max %.2f ms  %s\n", total, median(times),
                    *std::max_element(times.begin(), times.end()), utf8);
    }
    std::printf("anthology query: %.2f ms median, %.2f ms max (%d runs of %d queries)\n",
                median(all), *std::max_element(all.begin(), all.end()), runs,
                int(std::size(queries)));
    return 0;
}
