/*
 * Finds where the columns of a line of double-byte text start, each column at most bytesPerColumn
 * bytes wide and never opened by closing punctuation. appendColumnStarts gives appendUnitStarts a
 * lambda that takes a column's start s and returns the next start, moving the plain width break
 * where punctuation needs it.
 */
#include "textmodel/columnlayout.h"

#include "textmodel/characters.h"
#include "textmodel/unitstarts.h"

#include <algorithm>

namespace textview {

bool isHangingPunctuation(QByteArrayView line, int offset)
{
    // The result is false unless a full two-byte character starts at offset.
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
    // A column holds at least one cell.
    const int n = std::max(2, bytesPerColumn);
    appendUnitStarts(line, n, starts, [&](int s, CharStarts &chars) {
        int q = chars.atOrBefore(s + n);
        // A closer that would open the next column hangs at the end of this one. With a width of
        // 10 and a closer at bytes 10 and 11, the column ends at 12.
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
                // When every character back to s is a closer, the break stays at q.
                if (r > s)
                    q = r;
            }
            chars.moveTo(q);
        }
        return q;
    });
}

std::vector<int> columnStarts(QByteArrayView line, int bytesPerColumn)
{
    std::vector<int> starts;
    appendColumnStarts(line, bytesPerColumn, starts);
    return starts;
}

template class LineUnitsLayout<ColumnBreaker>;

} // namespace textview
