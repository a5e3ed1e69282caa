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
    forgetWrappedLines();
}

const Partitioning &RowLayout::rows() const
{
    if (m_stale)
        rebuild();
    return m_lineRows;
}

int RowLayout::rowsOf(int line, std::vector<int> &scratch) const
{
    // A line no longer than a row is one row: no need to look at its bytes.
    const int length = m_document.lineLength(line);
    if (length <= std::clamp(m_columnsPerRow, 0, kMaxRowBytes))
        return 1;
    scratch.clear();
    appendRowStarts(m_document.line(line), m_columnsPerRow, scratch);
    return int(scratch.size());
}

void RowLayout::rebuild() const
{
    const int lines = m_document.lineCount();
    std::vector<int> scratch;
    // Room for lines added later, so that the first edits do not move the table.
    m_lineRows.beginAssign(lines + lines / 8 + 1024);
    int rowCount = 0;
    for (int i = 0; i < lines; ++i) {
        m_lineRows.appendStart(rowCount);
        rowCount += rowsOf(i, scratch);
    }
    m_lineRows.endAssign(rowCount);
    forgetWrappedLines();
    m_stale = false;
}

void RowLayout::linesReplaced(int first, int removed, int inserted)
{
    forgetWrappedLines();
    if (m_stale)
        return;
    if (removed == 0) {
        // A text without lines got its first: nothing to keep.
        m_stale = true;
        return;
    }
    const int rowBegin = m_lineRows.start(first);
    const int rowEnd = m_lineRows.start(first + removed);

    std::vector<int> scratch;
    std::vector<int> firstRows;
    firstRows.reserve(size_t(inserted));
    int newRows = 0;
    for (int i = 0; i < inserted; ++i) {
        firstRows.push_back(rowBegin + newRows);
        newRows += rowsOf(first + i, scratch);
    }
    // Line `first` stays and takes the difference; the other removed lines go, the other
    // inserted lines come with their first rows.
    m_lineRows.removeParts(first + 1, removed - 1);
    m_lineRows.addToLength(first, newRows - (rowEnd - rowBegin));
    m_lineRows.insertParts(first + 1, firstRows.data() + 1, inserted - 1);
}

void RowLayout::forgetWrappedLines() const
{
    for (WrappedLine &wrapped : m_wrapped)
        wrapped.line = -1;
}

const std::vector<int> &RowLayout::rowStartsOf(int line) const
{
    for (const WrappedLine &wrapped : m_wrapped) {
        if (wrapped.line == line)
            return wrapped.starts;
    }
    WrappedLine &wrapped = m_wrapped[m_nextWrapped];
    m_nextWrapped = (m_nextWrapped + 1) % int(std::size(m_wrapped));
    wrapped.line = line;
    wrapped.starts.clear();
    appendRowStarts(m_document.line(line), m_columnsPerRow, wrapped.starts);
    return wrapped.starts;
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
    const int first = m_lineRows.start(span.line);
    const int length = m_document.lineLength(span.line);
    if (m_lineRows.start(span.line + 1) - first == 1) {
        span.end = length;
        return span;
    }
    const std::vector<int> &starts = rowStartsOf(span.line);
    const size_t k = size_t(row - first);
    span.start = starts[k];
    span.end = k + 1 < starts.size() ? starts[k + 1] : length;
    return span;
}

int RowLayout::rowOfPosition(int line, int offset) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    const Partitioning &lineRows = rows();
    const int first = lineRows.start(line);
    if (lineRows.start(line + 1) - first == 1)
        return first;
    // The first row of a line starts at 0, so there is always a row at or before the offset.
    const std::vector<int> &starts = rowStartsOf(line);
    return first +
           int(std::upper_bound(starts.begin() + 1, starts.end(), offset) - starts.begin()) - 1;
}

} // namespace textview
