#pragma once

#include "textview/annotations.h"
#include "textview/faceglyphs.h"
#include "textview/textstyle.h"

#include <QByteArrayView>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QRectF>

class QPainter;

namespace textview {

class ColumnLayout;
class TextDocument;

// Draws text set vertically onto a page (a view's viewport, a printed page, an image):
// characters run top to bottom in columns that follow each other from right to left, the first
// at the page's right edge, kRightMargin pixels in. Columns are style.rowHeight apart; along a
// column every byte takes style.cellWidth pixels (half a square cell: the byte grid of rows
// turned upright), from topMargin() below the page's top. Chinese characters stand upright in
// their cells, closing punctuation sits in the upper right of its cell, brackets and quotes turn
// with the text (quotation marks become corner brackets), and Latin text is turned a quarter
// clockwise, except that a run of exactly two letters or digits stands upright in one cell.
class ColumnRenderer {
public:
    // The strip at the right edge, before the first column, as the rows' left margin.
    static constexpr int kRightMargin = 2;

    TextStyle style;
    // Drawn over the characters, lowest first; each asked once per painted line.
    AnnotationLayers layers;

    // The strip above the columns: one byte, room for punctuation that turns upwards.
    int topMargin() const { return style.cellWidth; }
    // The band of `page` that column `column` fills when `firstColumn` stands at the right edge.
    QRect columnBand(const QRect &page, int firstColumn, int column) const
    {
        const int right =
            page.right() + 1 - kRightMargin - (column - firstColumn) * style.rowHeight;
        return {right - style.rowHeight, page.top(), style.rowHeight, page.height()};
    }

    // Paints the part `area` of the page `page` (both in the painter's coordinates) whose right
    // edge shows column `firstColumn` (from 0), with `caretColumn` highlighted (-1 for none) and
    // `selection` in the selection colours: the column bands, the right margin and the empty
    // space left of the last column. Nothing is drawn outside the page.
    void paint(QPainter &painter, const QRect &page, const QRect &area, const ColumnLayout &layout,
               const TextDocument &document, int firstColumn, int caretColumn,
               const SelectedRange &selection = {}) const;

private:
    // How a character is set in its cell.
    enum class Setting { Upright, UpperRight, Turned, Hidden, Box };
    struct Glyph {
        char16_t character = 0;
        Setting setting = Setting::Hidden;
        FaceGlyph face; // invalid when drawn as text
        double advance = 0;
        QRectF ink; // of the upper-right kind, relative to its origin
    };

    const Glyph &glyphFor(QByteArrayView character) const;
    void paintColumn(QPainter &painter, const QRect &band, QByteArrayView line, int start, int end,
                     bool active, int selFrom, int selTo, const LineMarks *marks) const;

    // Each character's setting is worked out once per font.
    mutable QFont m_glyphFont;
    mutable QHash<quint16, Glyph> m_glyphs;
    mutable FaceGlyphs m_faces;
    // Reused by every column, normal and selected ink, so painting allocates nothing new.
    mutable GlyphRuns m_runs[2];
    mutable MarksOfLine m_marks;
};

} // namespace textview
