#include "textview/rowlayout.h"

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

RowLayout::RowLayout(TextDocument &document) : m_document(document)
{
    m_document.addWatcher(this);
}

RowLayout::~RowLayout()
{
    m_document.removeWatcher(this);
}

bool RowLayout::setColumnsPerRow(int columns)
{
    if (columns == m_columnsPerRow)
        return false;
    m_columnsPerRow = columns;
    m_stale = true;
    return true;
}

void RowLayout::textReset()
{
    m_stale = true;
}

const Partitioning &RowLayout::rows() const
{
    if (m_stale)
        rebuild();
    return m_lineRows;
}

void RowLayout::rebuild() const
{
    const int lines = m_document.lineCount();
    std::vector<int> firstRows;
    std::vector<int> starts;
    firstRows.reserve(size_t(lines));
    // Most lines of verse fit one row; a few more for the long ones.
    starts.reserve(size_t(lines) + size_t(lines) / 4);
    for (int i = 0; i < lines; ++i) {
        firstRows.push_back(int(starts.size()));
        appendRowStarts(m_document.line(i), m_columnsPerRow, starts);
    }
    const int rowCount = int(starts.size());
    m_lineRows.assign(std::move(firstRows), rowCount);
    m_rowStart = GapBuffer<int>(std::move(starts));
    m_stale = false;
}

void RowLayout::linesReplaced(int first, int removed, int inserted)
{
    if (m_stale)
        return;
    if (removed == 0) {
        // A text without lines got its first: nothing to keep.
        m_stale = true;
        return;
    }
    const int rowBegin = m_lineRows.start(first);
    const int rowEnd = m_lineRows.start(first + removed);

    std::vector<int> starts;
    std::vector<int> firstRows;
    firstRows.reserve(size_t(inserted));
    for (int i = 0; i < inserted; ++i) {
        firstRows.push_back(rowBegin + int(starts.size()));
        appendRowStarts(m_document.line(first + i), m_columnsPerRow, starts);
    }
    const int newRows = int(starts.size());

    m_rowStart.remove(rowBegin, rowEnd - rowBegin);
    m_rowStart.insert(rowBegin, starts.data(), newRows);
    // Line `first` stays and takes the difference; the other removed lines go, the other
    // inserted lines come with their first rows.
    m_lineRows.removeParts(first + 1, removed - 1);
    m_lineRows.addToLength(first, newRows - (rowEnd - rowBegin));
    m_lineRows.insertParts(first + 1, firstRows.data() + 1, inserted - 1);
}

int RowLayout::lineOfRow(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    return rows().partOf(row);
}

RowSpan RowLayout::row(int row) const
{
    RowSpan span;
    span.line = lineOfRow(row);
    span.start = m_rowStart.at(row);
    span.end = row + 1 < m_lineRows.start(span.line + 1) ? m_rowStart.at(row + 1)
                                                         : m_document.lineLength(span.line);
    return span;
}

int RowLayout::rowOfPosition(int line, int offset) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    const Partitioning &lineRows = rows();
    // The first row of a line starts at 0, so there is always a row at or before the offset.
    int lo = lineRows.start(line);
    int hi = lineRows.start(line + 1);
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (m_rowStart.at(mid) <= offset)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

size_t RowLayout::capacityBytes() const
{
    return m_lineRows.capacityBytes() + m_rowStart.capacityBytes();
}

} // namespace textview
