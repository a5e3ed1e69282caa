/*
 * Paints what a band (one row or column of a line) shows besides its glyphs, in two passes around
 * them: paintBandUnder lays the band's background, then the layers' backgrounds, then the
 * selection; paintBandOver, called after the glyphs, adds notes and signs and then the divider.
 * Both passes place byte b at firstCell + (b - start) * cellSize along the band, so `strips` must
 * describe the band being painted. FindMarkLayer turns its owner's find ranges into backgrounds of
 * its one colour.
 */
#include "textview/annotations.h"

#include "textview/textstyle.h"

#include <QFont>
#include <QLine>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <algorithm>

namespace textview {

void FindMarkLayer::addMarks(int line, QByteArrayView text, LineMarks &marks) const
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!m_marks)
        return;
    for (const auto &[begin, end] : m_marks(line, text))
        marks.addBackground(begin, end, m_color);
}

QFont noteFontOf(const QFont &textFont, int textHeight)
{
    QFont font = textFont;
    // Pixel sizes must be positive: a text height of 20 gives 8 px, and a height of 2 gives 0,
    // raised to 1.
    font.setPixelSize(std::max(1, textHeight * 2 / 5));
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

void drawSign(QPainter &painter, SignShape shape, const QRectF &box, Qt::Orientation along,
              const QColor &color)
{
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    const QPointF centre = box.center();
    // The pen, brush and render hint set below are undone by restore, so the caller's painter is
    // left as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (shape) {
    case SignShape::Dot:
    case SignShape::Ring: {
        // A quarter of the shorter side, at least 1 px: a 12 x 8 box gives side 8 and radius 2.
        const double radius = std::max(1.0, side / 4);
        if (shape == SignShape::Dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
        } else {
            painter.setPen(QPen(color, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(centre, radius, radius);
        break;
    }
    case SignShape::Bar: {
        const double thickness = std::max(1.0, side / 5);
        // For a horizontal 10 x 6 box: side 6, thickness 1.2, a bar 8 wide centred below the
        // character.
        const QSizeF size = along == Qt::Horizontal ? QSizeF(box.width() * 0.8, thickness)
                                                    : QSizeF(thickness, box.height() * 0.8);
        painter.fillRect(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                         color);
        break;
    }
    }
    painter.restore();
}

namespace {

void paintNotesAndSigns(QPainter &painter, const QRect &band, const BandStrips &strips,
                        const LineMarks &marks, const TextStyle &style)
{
    painter.save();
    // Intersecting keeps any clip the caller set, while notes that overflow their room still stop
    // at the band's edge.
    painter.setClipRect(band, Qt::IntersectClip);
    const bool rows = strips.along == Qt::Horizontal;
    // The box of bytes [begin, stop) of the band in the strip [from, to) across it; empty when
    // none of those bytes lie in the band.
    const auto box = [&](int begin, int stop, double from, double to) {
        // With start 10, firstCell 100, cellSize 8, a note on bytes [6, 14) is clamped to [10,
        // 14): at 100, length 32; a range wholly outside the band has last < first and gets length
        // 0.
        const int first = std::max(begin, strips.start);
        const int last = std::min(stop, strips.end);
        const double at = strips.firstCell + (first - strips.start) * strips.cellSize;
        const double length = std::max(0, last - first) * strips.cellSize;
        return rows ? QRectF(at, from, length, to - from) : QRectF(from, at, to - from, length);
    };
    const auto lengthOf = [&](const QRectF &room) {
        return rows ? room.width() : room.height();
    };
    if (!marks.notes.empty()) {
        painter.setFont(noteFontOf(style.font, style.textHeight));
        for (const LineMarks::Note &note : marks.notes) {
            const QRectF room = box(note.begin, note.end, strips.noteFrom, strips.noteTo);
            // Skips notes on bytes that this band does not show.
            if (lengthOf(room) == 0)
                continue;
            painter.setPen(note.color);
            // TextDontClip lets a note run past its room; only the band clip above limits it.
            painter.drawText(room, int(strips.noteAlignment) | Qt::TextDontClip, note.text);
        }
    }
    // Signs come after the notes, so they are drawn over them.
    for (const LineMarks::Sign &sign : marks.signs) {
        const QRectF room = box(sign.begin, sign.end, strips.signFrom, strips.signTo);
        if (lengthOf(room) > 0)
            drawSign(painter, sign.shape, room, strips.along, sign.color);
    }
    painter.restore();
}

} // namespace

void paintBandUnder(QPainter &painter, const QRect &band, const BandStrips &strips, bool active,
                    const LineMarks *marks, int selFrom, int selTo, const TextStyle &style)
{
    // The active colour applies only when the style gives a valid one.
    painter.fillRect(band, active && style.activeBackground.isValid() ? style.activeBackground
                                                                      : style.background);
    const bool rows = strips.along == Qt::Horizontal;
    // QRect::right() and bottom() are the last pixel inside, hence the + 1.
    const int bandEnd = rows ? band.right() + 1 : band.bottom() + 1;
    // Bytes [from, to) across the whole band, up to its end.
    const auto fill = [&](int from, int to, const QColor &color) {
        const int at = strips.firstCell + (from - strips.start) * strips.cellSize;
        // A range that runs past the band stops at its edge.
        const int length =
            std::min(bandEnd, strips.firstCell + (to - strips.start) * strips.cellSize) - at;
        if (length > 0)
            painter.fillRect(rows ? QRect(at, band.top(), length, band.height())
                                  : QRect(band.left(), at, band.width(), length),
                             color);
    };
    // The layers' backgrounds lie under the glyphs and under the selection, which shows over
    // them in its own colours.
    if (marks) {
        for (const LineMarks::Background &mark : marks->backgrounds)
            fill(std::max(mark.begin, strips.start), std::min(mark.end, strips.end), mark.color);
    }
    // The selection is filled after the layers' backgrounds so it shows over them; an empty range
    // draws nothing.
    if (selFrom < selTo && style.selectedBackground.isValid())
        fill(selFrom, selTo, style.selectedBackground);
}

void paintBandOver(QPainter &painter, const QRect &band, const BandStrips &strips,
                   const LineMarks *marks, const TextStyle &style, const QLine &divider)
{
    // Saving the painter and clipping are skipped when there is nothing to draw.
    if (marks && (!marks->notes.empty() || !marks->signs.empty()))
        paintNotesAndSigns(painter, band, strips, *marks, style);
    // The divider is drawn last, over the notes and signs.
    if (style.dividerVisible && style.dividerColor.isValid()) {
        painter.setPen(QPen(style.dividerColor, 1, style.dividerStyle));
        painter.drawLine(divider);
    }
}

} // namespace textview
