#include "textview/columnlayout.h"

#include "gbk/codec.h"
#include "textview/editmodel.h"

#include <algorithm>
#include <iterator>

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

ColumnLayout::ColumnLayout(TextDocument &document) : m_document(document)
{
    m_document.addWatcher(this);
}

ColumnLayout::~ColumnLayout()
{
    m_document.removeWatcher(this);
}

bool ColumnLayout::setBytesPerColumn(int bytes)
{
    bytes = std::max(2, bytes);
    if (bytes == m_bytesPerColumn)
        return false;
    m_bytesPerColumn = bytes;
    m_stale = true;
    forgetBrokenLines();
    return true;
}

void ColumnLayout::textReset()
{
    m_stale = true;
    forgetBrokenLines();
}

const Partitioning &ColumnLayout::columns() const
{
    if (m_stale)
        rebuild();
    return m_lineColumns;
}

int ColumnLayout::columnsOf(int line, std::vector<int> &scratch) const
{
    // A line no longer than a column is one column: no need to look at its bytes.
    if (m_document.lineLength(line) <= m_bytesPerColumn)
        return 1;
    scratch.clear();
    appendColumnStarts(m_document.line(line), m_bytesPerColumn, scratch);
    return int(scratch.size());
}

void ColumnLayout::rebuild() const
{
    const int lines = m_document.lineCount();
    std::vector<int> scratch;
    // Room for lines added later, so that the first edits do not move the table.
    m_lineColumns.beginAssign(lines + lines / 8 + 1024);
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        m_lineColumns.appendStart(count);
        count += columnsOf(i, scratch);
    }
    m_lineColumns.endAssign(count);
    forgetBrokenLines();
    m_stale = false;
}

void ColumnLayout::linesReplaced(int first, int removed, int inserted)
{
    forgetBrokenLines();
    if (m_stale)
        return;
    if (removed == 0) {
        // A text without lines got its first: nothing to keep.
        m_stale = true;
        return;
    }
    const int columnBegin = m_lineColumns.start(first);
    const int columnEnd = m_lineColumns.start(first + removed);

    std::vector<int> scratch;
    std::vector<int> firstColumns;
    firstColumns.reserve(size_t(inserted));
    int newColumns = 0;
    for (int i = 0; i < inserted; ++i) {
        firstColumns.push_back(columnBegin + newColumns);
        newColumns += columnsOf(first + i, scratch);
    }
    // Line `first` stays and takes the difference; the other removed lines go, the other
    // inserted lines come with their first columns.
    m_lineColumns.removeParts(first + 1, removed - 1);
    m_lineColumns.addToLength(first, newColumns - (columnEnd - columnBegin));
    m_lineColumns.insertParts(first + 1, firstColumns.data() + 1, inserted - 1);
}

void ColumnLayout::forgetBrokenLines() const
{
    for (BrokenLine &broken : m_broken)
        broken.line = -1;
}

const std::vector<int> &ColumnLayout::columnStartsOf(int line) const
{
    for (const BrokenLine &broken : m_broken) {
        if (broken.line == line)
            return broken.starts;
    }
    BrokenLine &broken = m_broken[m_nextBroken];
    m_nextBroken = (m_nextBroken + 1) % int(std::size(m_broken));
    broken.line = line;
    broken.starts.clear();
    appendColumnStarts(m_document.line(line), m_bytesPerColumn, broken.starts);
    return broken.starts;
}

int ColumnLayout::lineOfColumn(int column) const
{
    Q_ASSERT(column >= 0 && column < columnCount());
    return columns().partOf(column);
}

ColumnSpan ColumnLayout::column(int column) const
{
    ColumnSpan span;
    span.line = lineOfColumn(column);
    const int first = m_lineColumns.start(span.line);
    const int length = m_document.lineLength(span.line);
    if (m_lineColumns.start(span.line + 1) - first == 1) {
        span.end = length;
        return span;
    }
    const std::vector<int> &starts = columnStartsOf(span.line);
    const size_t k = size_t(column - first);
    span.start = starts[k];
    span.end = k + 1 < starts.size() ? starts[k + 1] : length;
    return span;
}

int ColumnLayout::columnOfPosition(int line, int offset) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    const Partitioning &lineColumns = columns();
    const int first = lineColumns.start(line);
    if (lineColumns.start(line + 1) - first == 1)
        return first;
    // The first column of a line starts at 0, so there is always one at or before the offset.
    const std::vector<int> &starts = columnStartsOf(line);
    return first +
           int(std::upper_bound(starts.begin() + 1, starts.end(), offset) - starts.begin()) - 1;
}

} // namespace textview
