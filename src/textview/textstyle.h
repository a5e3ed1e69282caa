#pragma once

#include <QColor>
#include <QFont>

#include <algorithm>
#include <utility>

class QPalette;

namespace textview {

class SharedText;

// What the text is drawn with, in rows and in columns alike: the font, its grid and the colours,
// already resolved against the palette. A byte takes cellWidth pixels along a row or down a
// column; a row band is rowHeight high, and a column band rowHeight wide. An invalid active colour
// leaves that part of the caret's row or column in the ordinary colour; an invalid divider colour
// draws no ruled lines.
//
// The text sits in the middle of its band, so the (rowHeight - textHeight) / 2 pixels on either
// side are what annotations have: notes above a character in rows, beside it in columns, and
// signs below or beside it. Layers whose notes need more than that room widen the band here,
// adding to rowHeight when the style is built from the look (the layout and hit-testing follow
// rowHeight already).
struct TextStyle {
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
};

// The style of the text's look as a view with palette `palette` shows it: rows and columns
// are drawn from the same one.
TextStyle textStyleOf(const SharedText &text, const QPalette &palette);

// The character to draw for one GBK character of one or two bytes: kNoGlyph for ASCII controls
// and blanks, kReplacement for bytes that are not a character of the code page (drawn as a box).
// Each code is looked up through the codec once and kept for the whole program, so painting does
// not build a decoder per glyph.
inline constexpr char16_t kNoGlyph = 0;
inline constexpr char16_t kReplacement = 0xFFFD;
char16_t glyphOf(const char *bytes, int size);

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

} // namespace textview
