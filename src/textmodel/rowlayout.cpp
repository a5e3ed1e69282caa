#include "textmodel/rowlayout.h"

#include "gbk/codec.h"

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
    const int length = int(line.size());
    const int n = std::clamp(columnsPerRow, 0, kMaxRowBytes);
    const int m = std::max(1, n - n / 3);
    const auto at = [line](int i) {
        return uchar(line[i]);
    };

    starts.push_back(0);
    int s = 0;
    // A character start at or before every cut still to come: cuts only move forward, so one
    // scan from the line start tells lead bytes from trail bytes for the whole line.
    int boundary = 0;
    while (s + n < length) {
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
        if (q - s > kMaxRowBytes) {
            q = s + kMaxRowBytes;
            const int lastTabStop = s + kMaxRowBytes - kMaxRowBytes % kTabWidth;
            while (q > lastTabStop && at(q - 1) == '\t')
                --q;
        }
        while (boundary < q)
            boundary += gbk::charLength(line, boundary);
        if (boundary > q) {
            // q is the trail byte of the character that starts at q - 1.
            --q;
            boundary = q;
        }
        if (q <= s) {
            // Narrower than one character: the row takes that character anyway.
            q = s + gbk::charLength(line, s);
            boundary = q;
        }
        s = q;
        if (s >= length)
            break;
        starts.push_back(s);
    }
}

std::vector<int> rowStarts(QByteArrayView line, int columnsPerRow)
{
    std::vector<int> starts;
    appendRowStarts(line, columnsPerRow, starts);
    return starts;
}

template class LineUnitsLayout<RowBreaker>;

} // namespace textview
