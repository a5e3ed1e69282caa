/*
 * Wraps one line of bytes into display rows. appendUnitStarts walks the line and asks the lambda
 * where a row starting at s ends, preferring a break after a blank or control byte near the width,
 * then holding rows to kMaxRowBytes.
 */
#include "textmodel/rowlayout.h"

#include "textmodel/unitstarts.h"

#include <algorithm>

namespace textview {

namespace {

constexpr bool isBlank(uchar byte)
{
    return byte == ' ' || byte == '\t';
}

constexpr bool isBreakByte(uchar byte)
{
    return byte <= 0x20;
}

} // namespace

void appendRowStarts(QByteArrayView line, int columnsPerRow, std::vector<int> &starts)
{
    const int n = std::clamp(columnsPerRow, 0, kMaxRowBytes);
    // With 80 columns m is 54, so only a break byte at row offset 55 to 79 is used; otherwise the
    // row is cut at 80 bytes.
    const int m = std::max(1, n - n / 3);
    const auto at = [line](int i) {
        return uchar(line[i]);
    };
    const int length = int(line.size());
    appendUnitStarts(line, n, starts, [&](int s, CharStarts &chars) {
        int q = s + n;
        if (isBlank(at(q))) {
            // The run of blanks stays at the end of this row.
            while (q < length && isBlank(at(q)))
                ++q;
        } else {
            int r = s + n - 1;
            while (r >= s + m + 1 && !isBreakByte(at(r)))
                --r;
            if (r >= s + m + 1)
                q = r + 1;
        }
        // Only a run of blanks pushes a row past kMaxRowBytes; tabs from s + 248 on then go to the
        // next row.
        if (q - s > kMaxRowBytes) {
            q = s + kMaxRowBytes;
            const int lastTabStop = s + kMaxRowBytes - kMaxRowBytes % kTabWidth;
            while (q > lastTabStop && at(q - 1) == '\t')
                --q;
        }
        return chars.atOrBefore(q);
    });
}

std::vector<int> rowStarts(QByteArrayView line, int columnsPerRow)
{
    std::vector<int> starts;
    appendRowStarts(line, columnsPerRow, starts);
    return starts;
}

template class LineUnitsLayout<RowBreaker>;

} // namespace textview
