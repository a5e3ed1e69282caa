#pragma once

#include "textmodel/lineunitslayout.h"

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace textview {

// Whether the character at `offset` of `line` is closing punctuation that never starts a
// column (，。、；：！？」』》）): it hangs below the column before instead.
bool isHangingPunctuation(QByteArrayView line, int offset);

// Breaks one line into columns of `bytesPerColumn` bytes and appends the byte offset at which
// each column starts. Along a column one byte takes half a square cell, so a double-byte
// character fills one cell and a Latin letter half of one. The first column starts at 0; an
// empty line is one empty column. A column never ends inside a double-byte character and holds
// at least one character. Where the next column would start with closing punctuation, that
// character hangs below this column (which then holds one cell more); where two closers follow
// each other there, the column ends before the character they close, so neither starts a column.
void appendColumnStarts(QByteArrayView line, int bytesPerColumn, std::vector<int> &starts);
std::vector<int> columnStarts(QByteArrayView line, int bytesPerColumn);

// One column: bytes [start, end) of the 0-based line.
struct ColumnSpan {
    int line = 0;
    int start = 0;
    int end = 0;
};

// How a line breaks into columns, for LineUnitsLayout.
struct ColumnBreaker {
    static int singleUnitBytes(int bytesPerColumn) { return bytesPerColumn; }
    static void appendStarts(QByteArrayView line, int bytesPerColumn, std::vector<int> &starts)
    {
        appendColumnStarts(line, bytesPerColumn, starts);
    }
};

extern template class LineUnitsLayout<ColumnBreaker>;

// A vertical view's cache from lines to columns (see LineUnitsLayout): columns run top to bottom
// and follow each other from right to left, a line longer than a column goes on in the next one.
// Columns are numbered from 0 in reading order.
class ColumnLayout {
public:
    explicit ColumnLayout(TextDocument &document) : m_columns(document, 2) {}

    // Bytes in a column before any hanging punctuation: twice the column's height in cells.
    int bytesPerColumn() const { return m_columns.bytesPerUnit(); }
    // A height other than the one the columns were built for breaks the whole text again when
    // the columns are next asked for. Returns whether the height changed.
    bool setBytesPerColumn(int bytes) { return m_columns.setBytesPerUnit(std::max(2, bytes)); }
    bool isBuilt() const { return m_columns.isBuilt(); }

    int columnCount() const { return m_columns.unitCount(); }
    int lineCount() const { return m_columns.lineCount(); }
    ColumnSpan column(int column) const
    {
        const LineUnit unit = m_columns.unit(column);
        return ColumnSpan{unit.line, unit.start, unit.end};
    }
    int lineOfColumn(int column) const { return m_columns.lineOfUnit(column); }
    int firstColumnOfLine(int line) const { return m_columns.firstUnitOfLine(line); }
    // The columns as the units of their lines.
    const LineUnitsLayout<ColumnBreaker> &units() const { return m_columns; }
    // The column that shows byte offset `offset` of `line`. An offset at a column break
    // belongs to the column that starts there; one at or past the line's end to its last column.
    int columnOfPosition(int line, int offset) const
    {
        return m_columns.unitOfPosition(line, offset);
    }

private:
    LineUnitsLayout<ColumnBreaker> m_columns;
};

} // namespace textview
