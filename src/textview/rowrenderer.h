#pragma once

#include "textview/faceglyphs.h"

#include <QByteArrayView>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QRect;
class QSize;

namespace textview {

class RowLayout;
class TextDocument;

// What the rows are drawn with: the font, its grid and the colours, already resolved against
// the palette. An invalid active colour leaves that part of the caret row in the ordinary
// colour; an invalid divider colour draws no ruled lines.
struct RowStyle {
    QFont font;
    int ascent = 0;
    int cellWidth = 1;
    int textHeight = 1;
    int rowHeight = 1;
    QColor background;
    QColor text;
    QColor activeBackground;
    QColor activeText;
    bool dividerVisible = false;
    QColor dividerColor;
    Qt::PenStyle dividerStyle = Qt::SolidLine;
    QColor selectedBackground;
    QColor selectedText;
    // Drawn under the bytes that findMarks names; invalid draws no marks.
    QColor findBackground;
};

// The character to draw for one GBK character of one or two bytes: kNoGlyph for ASCII controls
// and blanks, kReplacement for bytes that are not a character of the code page (drawn as a box).
// Each code is looked up through the codec once and kept for the whole program, so painting does
// not build a decoder per glyph.
inline constexpr char16_t kNoGlyph = 0;
inline constexpr char16_t kReplacement = 0xFFFD;
char16_t glyphOf(const char *bytes, int size);

// The bytes of one line to mark as found: [begin, end) byte offsets, in order, given the 0-based
// line and its bytes.
using FindMarks = std::function<std::vector<std::pair<int, int>>(int line, QByteArrayView text)>;

// The selected bytes: from byte `beginOffset` of 0-based line `beginLine` up to, not including,
// byte `endOffset` of line `endLine`. Empty when begin and end are the same.
struct SelectedRange {
    int beginLine = 0;
    int beginOffset = 0;
    int endLine = 0;
    int endOffset = 0;

    bool isEmpty() const { return beginLine == endLine && beginOffset == endOffset; }

    // The selected bytes [first, second) of bytes [start, end) of 0-based line `line`, which
    // holds lineLength bytes; nothing selected when first >= second. The break after a line
    // counts as one more byte of its last row or column when the selection goes on below it.
    std::pair<int, int> bytesOf(int line, int start, int end, int lineLength, bool lastOfLine) const
    {
        if (isEmpty() || line < beginLine || line > endLine)
            return {0, 0};
        return {std::max(line == beginLine ? beginOffset : 0, start),
                std::min(line == endLine ? endOffset : lineLength + 1, lastOfLine ? end + 1 : end)};
    }
};

// Draws display rows onto a view of the given size. Byte column c of a row starts at
// x = kLeftMargin + (c - 1) * cellWidth whatever the glyph's own width, so the text keeps the
// grid that the layout counts in bytes.
class RowRenderer {
public:
    static constexpr int kLeftMargin = 2;

    RowStyle style;
    // Asked once per painted line; empty for no marks.
    FindMarks findMarks;

    // Paints the part `area` of a view of size `viewSize` whose top shows row `topRow` (from 0),
    // with `caretRow` highlighted (-1 for none) and `selection` in the selection colours: the
    // bands of the rows, the left margin and the empty space below the last row.
    void paint(QPainter &painter, const QRect &area, const QSize &viewSize, const RowLayout &layout,
               const TextDocument &document, int topRow, int caretRow,
               const SelectedRange &selection = {}) const;

private:
    // Bytes [selFrom, selTo) of the row are selected; selTo past `end` marks the line break as
    // selected too, shown as one more cell.
    void paintRow(QPainter &painter, const QRect &band, QByteArrayView line, int start, int end,
                  bool active, int selFrom, int selTo,
                  const std::vector<std::pair<int, int>> &marks) const;

    // Characters are placed on the grid as glyphs of the font's face or of the fallback face
    // that has them, each looked up once: no shaping per character, which is most of what
    // drawing a character as text costs.
    mutable FaceGlyphs m_faces;
    mutable GlyphRuns m_runs;
};

} // namespace textview
