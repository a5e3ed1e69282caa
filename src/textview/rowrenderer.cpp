/*
 * Paints a text view's display rows. paint picks the layout rows that fall inside the visible part
 * of the page and works out each row's bytes, selected bytes and line marks. It passes these to
 * paintRow, then fills the left margin and the space below the last row with the background.
 * paintRow draws the band underlay, then the glyphs in fixed-width cells of one per byte, then the
 * overlay with a ruled bottom line. glyphOf maps a GBK character's bytes to one UTF-16 code unit
 * through a table built on its first call; m_faces, m_runs and m_marks are reused from call to
 * call.
 */
#include "textview/rowrenderer.h"

#include "gbk/codec.h"
#include "textmodel/rowlayout.h"
#include "textmodel/textdocument.h"

#include <QPainter>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <vector>

namespace textview {

char16_t glyphOf(const char *bytes, int size)
{
    const auto first = uchar(bytes[0]);
    // Printable ASCII, 0x21 to 0x7E, is its own glyph; space, control codes and DEL draw nothing.
    if (size == 1 && first < 0x80)
        return first > 0x20 && first < 0x7F ? char16_t(first) : kNoGlyph;

    // There is one slot per lead and trail byte pair, plus 0x100 slots from 0x10000 for lone
    // bytes. For example, bytes 0x81 0x40 use index 0x8140, and a lone 0xA1 uses 0x100A1.
    static std::vector<char16_t> s_known(0x10000 + 0x100, kNoGlyph);
    const size_t index = size == 1 ? 0x10000 + first : (size_t(first) << 8) | uchar(bytes[1]);
    char16_t &known = s_known[index];
    if (known == kNoGlyph) {
        const QByteArrayView character(bytes, size);
        const QString text = gbk::isValidChar(character) ? gbk::toUnicode(character) : QString();
        // An invalid character, or one that decodes to anything but a single UTF-16 unit, such as
        // a surrogate pair, is cached as kReplacement.
        known = text.size() == 1 ? text.at(0).unicode() : kReplacement;
    }
    return known;
}

void RowRenderer::paint(QPainter &painter, const QRect &page, const QRect &area,
                        const RowLayout &layout, const TextDocument &document, int topRow,
                        int caretRow, const SelectedRange &selection) const
{
    const int rowHeight = style.rowHeight;
    const QRect visible = area & page;
    painter.save();
    painter.setClipRect(page, Qt::IntersectClip);
    painter.setFont(style.font);
    m_faces.setFont(style.font);
    m_marks.reset();

    int y = page.top();
    if (rowHeight > 0 && topRow < layout.rowCount()) {
        // The first row is the visible top's distance below the page top divided by the row
        // height: at height 20, 45 pixels down gives topRow + 2.
        const int firstRow = topRow + std::max(0, visible.top() - page.top()) / rowHeight;
        const int lastRow =
            std::min(layout.rowCount() - 1, topRow + (visible.bottom() - page.top()) / rowHeight);
        for (int row = firstRow; row <= lastRow && !visible.isEmpty(); ++row) {
            const RowSpan span = layout.row(row);
            const QByteArrayView line = document.line(span.line);
            const LineMarks *marks =
                layers.empty() ? nullptr : &m_marks.of(layers, span.line, line);
            const QRect band(page.left() + kLeftMargin, page.top() + (row - topRow) * rowHeight,
                             page.width() - kLeftMargin, rowHeight);
            // A row ends its line when it is the text's last row or the next line begins at the
            // next row; the selection needs this to tell a row break from the line's end.
            const bool lastRowOfLine =
                row + 1 == layout.rowCount() || layout.firstRowOfLine(span.line + 1) == row + 1;
            const auto [selFrom, selTo] = selection.bytesOf(
                span.line, span.start, span.end, document.lineLength(span.line), lastRowOfLine);
            paintRow(painter, band, line, span.start, span.end, row == caretRow, selFrom, selTo,
                     marks);
        }
        // This is where the rows stop. When it lies past the page bottom, nothing below is filled.
        y = page.top() + (layout.rowCount() - topRow) * rowHeight;
    }
    // Bands start kLeftMargin to the right of the page edge, so the margin is filled here on every
    // paint.
    painter.fillRect(QRect(page.left(), page.top(), kLeftMargin, page.height()), style.background);
    if (y <= page.bottom())
        painter.fillRect(QRect(page.left(), y, page.width(), page.bottom() + 1 - y),
                         style.background);
    painter.restore();
}

void RowRenderer::paintRow(QPainter &painter, const QRect &band, QByteArrayView line, int start,
                           int end, bool active, int selFrom, int selTo,
                           const LineMarks *marks) const
{
    // The text box is centred vertically in the row.
    const int textTop = band.top() + (style.rowHeight - style.textHeight) / 2;
    const int textBottom = textTop + style.textHeight;
    // Notes above the characters, centred over them; signs below them, above the ruled line.
    const BandStrips strips{Qt::Horizontal,
                            start,
                            end,
                            band.left(),
                            style.cellWidth,
                            double(band.top()),
                            double(textTop),
                            Qt::AlignHCenter | Qt::AlignBottom,
                            double(textBottom),
                            double(band.bottom())};
    paintBandUnder(painter, band, strips, active, marks, selFrom, selTo, style);
    const QColor text = active && style.activeText.isValid() ? style.activeText : style.text;

    if (text.isValid() && start < end) {
        painter.save();
        // A row's glyphs never reach into its neighbours, so repainting one band (the caret
        // moving) leaves the others as a full repaint would draw them.
        painter.setClipRect(band, Qt::IntersectClip);
        const QColor selectedText = style.selectedText.isValid() ? style.selectedText : text;
        painter.setPen(text);
        const int baseline = textTop + style.ascent;
        const char *bytes = line.constData();
        // Glyphs of one ink go out as one run per face.
        QColor runInk = text;
        const auto flushRuns = [&] {
            if (m_runs.isEmpty())
                return;
            painter.setPen(runInk);
            m_runs.draw(painter, m_faces);
        };
        int x = band.left();
        // Drawing stops once a cell would begin past the band's right edge.
        for (int i = start; i < end && x <= band.right();) {
            // The size is clipped to the row end, so a character cut by the row never draws bytes
            // of the next row. Each byte takes one cell, so a double-byte character is two cells
            // wide.
            const int size = std::min(gbk::charLength(line, i), end - i);
            const int cellsWidth = size * style.cellWidth;
            const char16_t glyph = glyphOf(bytes + i, size);
            const QColor &ink = i >= selFrom && i < selTo ? selectedText : text;
            // Only real glyphs are looked up in the faces. Without a face, a glyph is drawn on its
            // own by drawText, or as a box for kReplacement.
            const FaceGlyph face =
                glyph != kNoGlyph && glyph != kReplacement ? m_faces.glyphOf(glyph) : FaceGlyph();
            if (face.isValid()) {
                // A change of ink flushes the queued runs first, so each run keeps a single
                // colour.
                if (ink != runInk) {
                    flushRuns();
                    runInk = ink;
                }
                m_runs.add(face, QPointF(x, baseline));
                x += cellsWidth;
                i += size;
                continue;
            }
            if (ink != painter.pen().color())
                painter.setPen(ink);
            if (glyph == kReplacement) {
                // An empty box inside the character's own cells: a replacement glyph from a
                // fallback font would be wider than one cell and cover its neighbour.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(x + 1, textTop + 1, std::max(0, cellsWidth - 3),
                                 std::max(0, style.textHeight - 3));
            } else if (glyph != kNoGlyph) {
                painter.drawText(QPoint(x, baseline), QString(QChar(glyph)));
            }
            x += cellsWidth;
            i += size;
        }
        // The runs still queued are drawn before restore, so they keep the band's clip.
        flushRuns();
        painter.restore();
    }
    paintBandOver(painter, band, strips, marks, style,
                  QLine(band.left(), band.bottom(), band.right(), band.bottom()));
}

} // namespace textview
