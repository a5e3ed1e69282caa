#pragma once

#include "textview/partitioning.h"
#include "textview/textdocument.h"

#include <QByteArrayView>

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

// A vertical view's cache from lines to columns, kept up to date by the document's notices:
// columns run top to bottom and follow each other from right to left, a line longer than a
// column goes on in the next one. Columns are numbered from 0 in reading order. They are built
// when first asked for; each line knows its first column through a Partitioning, so an edit
// breaks only its own lines again and shifts the rest lazily. Where a long line breaks is worked
// out again when asked for and kept for the last few lines asked about.
class ColumnLayout : private DocumentWatcher {
public:
    explicit ColumnLayout(TextDocument &document);
    ~ColumnLayout();
    ColumnLayout(const ColumnLayout &) = delete;
    ColumnLayout &operator=(const ColumnLayout &) = delete;

    // Bytes in a column before any hanging punctuation: twice the column's height in cells.
    int bytesPerColumn() const { return m_bytesPerColumn; }
    // A height other than the one the columns were built for breaks the whole text again when
    // the columns are next asked for. Returns whether the height changed.
    bool setBytesPerColumn(int bytes);
    bool isBuilt() const { return !m_stale; }

    int columnCount() const { return columns().start(columns().parts()); }
    int lineCount() const { return m_document.lineCount(); }
    ColumnSpan column(int column) const;
    int lineOfColumn(int column) const;
    int firstColumnOfLine(int line) const { return columns().start(line); }
    // The column that shows byte offset `offset` of `line`. An offset at a column break
    // belongs to the column that starts there; one at or past the line's end to its last column.
    int columnOfPosition(int line, int offset) const;

private:
    struct BrokenLine {
        int line = -1;
        std::vector<int> starts;
    };

    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;
    const Partitioning &columns() const;
    void rebuild() const;
    int columnsOf(int line, std::vector<int> &scratch) const;
    // Where the columns of `line` start; only for a line of more than one column.
    const std::vector<int> &columnStartsOf(int line) const;
    void forgetBrokenLines() const;

    TextDocument &m_document;
    int m_bytesPerColumn = 2;
    mutable bool m_stale = true;
    // Per line, the first of its columns (every line has at least one).
    mutable Partitioning m_lineColumns;
    mutable BrokenLine m_broken[8];
    mutable int m_nextBroken = 0;
};

} // namespace textview
