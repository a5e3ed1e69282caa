#pragma once

#include "textview/annotations.h"
#include "textview/faceglyphs.h"
#include "textview/textstyle.h"

#include <QByteArrayView>

class QPainter;
class QRect;

namespace textview {

class RowLayout;
class TextDocument;

// Draws display rows onto a page: a view's viewport, a printed page, an image. Byte column c of
// a row starts at x = page.left() + kLeftMargin + (c - 1) * cellWidth whatever the glyph's own
// width, so the text keeps the grid that the layout counts in bytes.
class RowRenderer {
public:
    static constexpr int kLeftMargin = 2;

    TextStyle style;
    // Drawn over the characters, lowest first; each asked once per painted line.
    AnnotationLayers layers;

    // Paints the part `area` of the page `page` (both in the painter's coordinates) whose top
    // shows row `topRow` (from 0), with `caretRow` highlighted (-1 for none) and `selection` in
    // the selection colours: the bands of the rows, the left margin and the empty space below
    // the last row. Nothing is drawn outside the page; a row the page's foot cuts is drawn up to
    // it.
    void paint(QPainter &painter, const QRect &page, const QRect &area, const RowLayout &layout,
               const TextDocument &document, int topRow, int caretRow,
               const SelectedRange &selection = {}) const;

private:
    // Bytes [selFrom, selTo) of the row are selected; selTo past `end` marks the line break as
    // selected too, shown as one more cell. `marks`: the layers' marks of the row's line, or
    // nullptr when there are no layers.
    void paintRow(QPainter &painter, const QRect &band, QByteArrayView line, int start, int end,
                  bool active, int selFrom, int selTo, const LineMarks *marks) const;

    // Characters are placed on the grid as glyphs of the font's face or of the fallback face
    // that has them, each looked up once: no shaping per character, which is most of what
    // drawing a character as text costs.
    mutable FaceGlyphs m_faces;
    mutable GlyphRuns m_runs;
    mutable MarksOfLine m_marks;
};

} // namespace textview
