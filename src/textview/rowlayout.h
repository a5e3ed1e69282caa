#pragma once

#include "textview/gapbuffer.h"
#include "textview/partitioning.h"
#include "textview/textdocument.h"

#include <QByteArrayView>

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

// A view's cache from lines to display rows, kept up to date by the document's notices. Rows are
// numbered from 0 here; the widget adds 1 where the user sees row numbers. The rows are built
// when first asked for, so a text loaded before its view has its width is wrapped once, at that
// width. Each line knows its first row through a Partitioning, so an edit rewraps only its own
// lines and shifts the rest lazily. Where a wrapped line breaks is worked out again when asked
// for (a line is short next to the text) and kept for the last few lines asked about.
class RowLayout : private DocumentWatcher {
public:
    explicit RowLayout(TextDocument &document);
    ~RowLayout();
    RowLayout(const RowLayout &) = delete;
    RowLayout &operator=(const RowLayout &) = delete;

    int columnsPerRow() const { return m_columnsPerRow; }
    // A width other than the one the rows were built for rewraps the whole text when the rows
    // are next asked for. Returns whether the width changed.
    bool setColumnsPerRow(int columns);
    // Whether the rows are built for the current text and width.
    bool isWrapped() const { return !m_stale; }

    int rowCount() const { return rows().start(rows().parts()); }
    int lineCount() const { return m_document.lineCount(); }
    RowSpan row(int row) const;
    int lineOfRow(int row) const;
    int firstRowOfLine(int line) const { return rows().start(line); }
    // The row that shows byte offset `offset` of `line`. An offset at a wrap point belongs to
    // the row that starts there; one at or past the line's end to its last row.
    int rowOfPosition(int line, int offset) const;

    // Memory held by the rows, gaps included.
    size_t capacityBytes() const { return m_lineRows.capacityBytes(); }

private:
    struct WrappedLine {
        int line = -1;
        std::vector<int> starts;
    };

    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;
    const Partitioning &rows() const;
    void rebuild() const;
    int rowsOf(int line, std::vector<int> &scratch) const;
    // Where the rows of `line` start; only for a line of more than one row.
    const std::vector<int> &rowStartsOf(int line) const;
    void forgetWrappedLines() const;

    TextDocument &m_document;
    int m_columnsPerRow = 0;
    mutable bool m_stale = true;
    // Per line, the first of its rows (every line has at least one).
    mutable Partitioning m_lineRows;
    mutable WrappedLine m_wrapped[8];
    mutable int m_nextWrapped = 0;
};

} // namespace textview
