// Edits a text at random and checks its rows and columns after each edit. The bytes are a row
// width, a column height and a text up to the first 0x00, then edit commands, each a command
// byte and what it needs: typing (double-byte characters and line breaks among it), deleting a
// selection or a character or word, a line break, undo and redo, moving a selection, replacing
// any range of the document directly, a new width or height, a whole new text. The high bit of
// a command byte says whether the layouts are looked at after it, so that some edits follow each
// other unseen. Each time they are looked at, the rows and columns kept up to date through the
// edits must be those of a fresh layout of the same text, and every byte must map to the row and
// column that holds it and back.

#include "textmodel/columnlayout.h"
#include "textmodel/editmodel.h"
#include "textmodel/rowlayout.h"
#include "textmodel/textdocument.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using textview::TextPos;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    int byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes(std::size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(count));
        m_at += count;
        return out;
    }
    QByteArray bytesUntilZero()
    {
        const std::size_t start = m_at;
        while (m_at < m_size && m_data[m_at] != 0)
            ++m_at;
        QByteArray out(reinterpret_cast<const char *>(m_data + start), qsizetype(m_at - start));
        if (m_at < m_size)
            ++m_at;
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Widths from none to past the widest row; heights from the least a column takes.
int rowWidthOf(int byte)
{
    return byte * 300 / 255;
}

void setText(textview::TextDocument &doc, QByteArray bytes)
{
    doc.setText({bytes.replace('\r', '\n').split('\n'), LineBreak::LF});
}

// A position in the document from two bytes, on a character boundary.
TextPos positionOf(const textview::EditModel &model, Input &input)
{
    const int lines = std::max(1, model.document().lineCount());
    const int line = input.byte() % lines;
    return model.snapped({line, input.byte()});
}

template <typename Layout, typename Span>
void checkLayout(const Layout &kept, const Layout &fresh, const textview::TextDocument &doc,
                 int (Layout::*count)() const, Span (Layout::*span)(int) const,
                 int (Layout::*lineOf)(int) const, int (Layout::*firstOf)(int) const,
                 int (Layout::*unitOf)(int, int) const)
{
    const int units = (kept.*count)();
    check(units == (fresh.*count)());
    check(kept.lineCount() == doc.lineCount());
    int previousLine = -1;
    int previousEnd = 0;
    for (int unit = 0; unit < units; ++unit) {
        const Span a = (kept.*span)(unit);
        const Span b = (fresh.*span)(unit);
        check(a.line == b.line && a.start == b.start && a.end == b.end);
        check((kept.*lineOf)(unit) == a.line);
        // Units follow each other through every line without gaps.
        if (a.line != previousLine) {
            check(a.line == previousLine + 1 && a.start == 0);
            check(previousLine < 0 || previousEnd == doc.lineLength(previousLine));
            check((kept.*firstOf)(a.line) == unit);
        } else {
            check(a.start == previousEnd && a.start < a.end);
        }
        check(a.end <= doc.lineLength(a.line));
        for (int offset = a.start; offset < a.end; ++offset)
            check((kept.*unitOf)(a.line, offset) == unit);
        previousLine = a.line;
        previousEnd = a.end;
    }
    check(previousLine == doc.lineCount() - 1);
    if (previousLine >= 0) {
        check(previousEnd == doc.lineLength(previousLine));
        check((kept.*unitOf)(previousLine, previousEnd) == units - 1);
    }
}

void checkLayouts(const textview::TextDocument &doc, const textview::RowLayout &rows,
                  const textview::ColumnLayout &columns)
{
    textview::TextDocument copy;
    copy.setText(doc.text());
    check(copy.bytes() == doc.bytes());
    textview::RowLayout freshRows(copy);
    freshRows.setColumnsPerRow(rows.columnsPerRow());
    textview::ColumnLayout freshColumns(copy);
    freshColumns.setBytesPerColumn(columns.bytesPerColumn());
    using textview::ColumnLayout;
    using textview::RowLayout;
    checkLayout(rows, freshRows, doc, &RowLayout::rowCount, &RowLayout::row, &RowLayout::lineOfRow,
                &RowLayout::firstRowOfLine, &RowLayout::rowOfPosition);
    checkLayout(columns, freshColumns, doc, &ColumnLayout::columnCount, &ColumnLayout::column,
                &ColumnLayout::lineOfColumn, &ColumnLayout::firstColumnOfLine,
                &ColumnLayout::columnOfPosition);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    Input input(data, size);
    textview::TextDocument doc;
    textview::RowLayout rows(doc);
    textview::ColumnLayout columns(doc);
    rows.setColumnsPerRow(rowWidthOf(input.byte()));
    columns.setBytesPerColumn(input.byte());
    setText(doc, input.bytesUntilZero());
    textview::EditModel model(doc);
    checkLayouts(doc, rows, columns);

    for (int steps = 0; !input.atEnd() && steps < 64; ++steps) {
        const int command = input.byte();
        switch (command & 0x0F) {
        case 0: // typing, line breaks and double-byte characters among it
            model.insertBytes(input.bytes(size_t(input.byte() % 24)),
                              command & 0x10 ? textview::EditKind::Typing
                                             : textview::EditKind::Other);
            break;
        case 1: {
            const TextPos anchor = positionOf(model, input);
            model.setSelection(anchor, positionOf(model, input));
            break;
        }
        case 2:
            model.deleteSelection();
            break;
        case 3:
            model.deleteNext(command & 0x10);
            break;
        case 4:
            model.deletePrevious(command & 0x10);
            break;
        case 5:
            model.newLine();
            break;
        case 6:
            model.undo();
            break;
        case 7:
            model.redo();
            break;
        case 8:
            model.moveSelectionTo(positionOf(model, input));
            break;
        case 9: {
            // Straight through the document, as a load or a find's replacement would.
            TextPos from = positionOf(model, input);
            TextPos to = positionOf(model, input);
            if (to < from)
                std::swap(from, to);
            QByteArray bytes = input.bytes(size_t(input.byte() % 16));
            doc.replace(from, to, textview::piecesOfBytes(bytes));
            model.setSelection({}, {});
            break;
        }
        case 10:
            rows.setColumnsPerRow(rowWidthOf(input.byte()));
            break;
        case 11:
            columns.setBytesPerColumn(input.byte());
            break;
        case 12:
            setText(doc, input.bytes(size_t(input.byte() % 64)));
            break;
        case 13:
            model.selectAll();
            break;
        case 14:
            doc.clear();
            break;
        default: {
            // A group of edits that undo takes back as one step.
            textview::UndoGroup group(doc, model.selection());
            model.insertBytes(input.bytes(size_t(input.byte() % 8)));
            model.deletePrevious(false);
            model.newLine();
            break;
        }
        }
        if (command & 0x80)
            checkLayouts(doc, rows, columns);
    }
    checkLayouts(doc, rows, columns);
    return 0;
}
