#pragma once

#include "textmodel/lineunitslayout.h"

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace textview {

// No display row holds more bytes than this, however wide the view.
constexpr int kMaxRowBytes = 255;
// Tab stops every 8 columns; a row cut inside a run of blanks keeps its tabs within the last
// whole tab stop before kMaxRowBytes.
constexpr int kTabWidth = 8;

// Breaks one line into display rows of at most columnsPerRow bytes and appends the byte offset
// at which each row starts. The first row starts at 0; an empty line is one empty row. Rows
// break after blanks where the line has them, never inside a double-byte character, and every
// row holds at least one character, however narrow the view.
void appendRowStarts(QByteArrayView line, int columnsPerRow, std::vector<int> &starts);
std::vector<int> rowStarts(QByteArrayView line, int columnsPerRow);

// One display row: bytes [start, end) of the 0-based line.
struct RowSpan {
    int line = 0;
    int start = 0;
    int end = 0;
};

// How a line breaks into rows, for LineUnitsLayout.
struct RowBreaker {
    static int singleUnitBytes(int columnsPerRow)
    {
        return std::clamp(columnsPerRow, 0, kMaxRowBytes);
    }
    static void appendStarts(QByteArrayView line, int columnsPerRow, std::vector<int> &starts)
    {
        appendRowStarts(line, columnsPerRow, starts);
    }
};

extern template class LineUnitsLayout<RowBreaker>;

// A view's cache from lines to display rows (see LineUnitsLayout). Rows are numbered from 0
// here; the widget adds 1 where the user sees row numbers. A text loaded before its view has its
// width is wrapped once, at that width; an edit rewraps only its own lines.
class RowLayout {
public:
    explicit RowLayout(TextDocument &document) : m_rows(document, 0) {}

    int columnsPerRow() const { return m_rows.bytesPerUnit(); }
    // A width other than the one the rows were built for rewraps the whole text when the rows
    // are next asked for. Returns whether the width changed.
    bool setColumnsPerRow(int columns) { return m_rows.setBytesPerUnit(columns); }
    // Whether the rows are built for the current text and width.
    bool isWrapped() const { return m_rows.isBuilt(); }

    int rowCount() const { return m_rows.unitCount(); }
    int lineCount() const { return m_rows.lineCount(); }
    RowSpan row(int row) const
    {
        const LineUnit unit = m_rows.unit(row);
        return RowSpan{unit.line, unit.start, unit.end};
    }
    int lineOfRow(int row) const { return m_rows.lineOfUnit(row); }
    int firstRowOfLine(int line) const { return m_rows.firstUnitOfLine(line); }
    // The row that shows byte offset `offset` of `line`. An offset at a wrap point belongs to
    // the row that starts there; one at or past the line's end to its last row.
    int rowOfPosition(int line, int offset) const { return m_rows.unitOfPosition(line, offset); }
    // The rows as the units of their lines.
    const LineUnitsLayout<RowBreaker> &units() const { return m_rows; }

    // Memory held by the rows, gaps included.
    size_t capacityBytes() const { return m_rows.capacityBytes(); }

private:
    LineUnitsLayout<RowBreaker> m_rows;
};

} // namespace textview
