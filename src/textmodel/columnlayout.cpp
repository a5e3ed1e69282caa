#include "textmodel/columnlayout.h"

#include "gbk/codec.h"
#include "textmodel/characters.h"

#include <algorithm>

namespace textview {

bool isHangingPunctuation(QByteArrayView line, int offset)
{
    if (offset < 0 || offset + 1 >= line.size())
        return false;
    const auto lead = uchar(line[offset]);
    const auto trail = uchar(line[offset + 1]);
    if (lead == 0xA1) {
        // 、。」』》
        return trail == 0xA2 || trail == 0xA3 || trail == 0xB9 || trail == 0xBB || trail == 0xB7;
    }
    if (lead == 0xA3) {
        // ，；：！？）
        return trail == 0xAC || trail == 0xBB || trail == 0xBA || trail == 0xA1 || trail == 0xBF ||
               trail == 0xA9;
    }
    return false;
}

void appendColumnStarts(QByteArrayView line, int bytesPerColumn, std::vector<int> &starts)
{
    const int length = int(line.size());
    // A column holds at least one cell.
    const int n = std::max(2, bytesPerColumn);

    starts.push_back(0);
    int s = 0;
    // A character start at or before every break still to come: breaks only move forward, so
    // one scan from the line start tells lead bytes from trail bytes for the whole line.
    int boundary = 0;
    while (s + n < length) {
        int q = s + n;
        while (boundary < q)
            boundary += gbk::charLength(line, boundary);
        if (boundary > q) {
            // q is the trail byte of the character that starts at q - 1.
            --q;
            boundary = q;
        }
        if (isHangingPunctuation(line, q)) {
            const int next = q + 2;
            if (!isHangingPunctuation(line, next)) {
                q = next;
            } else {
                // Two closers in a row ("。」"): the column ends before the character they
                // follow, which takes them along into the next column.
                int r = charStartAtOrBefore(line, q - 1);
                while (r > s && isHangingPunctuation(line, r))
                    r = charStartAtOrBefore(line, r - 1);
                if (r > s)
                    q = r;
            }
            boundary = q;
        }
        if (q <= s) {
            // Lower than one character: the column takes that character anyway.
            q = s + gbk::charLength(line, s);
            boundary = q;
        }
        s = q;
        if (s >= length)
            break;
        starts.push_back(s);
    }
}

std::vector<int> columnStarts(QByteArrayView line, int bytesPerColumn)
{
    std::vector<int> starts;
    appendColumnStarts(line, bytesPerColumn, starts);
    return starts;
}

template class LineUnitsLayout<ColumnBreaker>;

} // namespace textview
