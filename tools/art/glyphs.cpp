/*
 * Draws the nine tool-button pictures with QPainter in logical pixel coordinates and turns each
 * one into two images. Every drawing function takes a scale, paints on a transparent sheet whose
 * device pixel ratio equals that scale, and returns the premultiplied result. drawGlyphs calls
 * each drawing at scale 1 and at scale 2. The scale 1 picture goes through onKey, which flattens
 * it onto the glyph's key colour for the BMP; the scale 2 picture keeps its alpha for the PNG. The
 * small helpers for gradients, pens and outlined strokes hold no state and only set up the painter
 * passed to them.
 */
#include "glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <functional>

namespace {

// The two key colours: the table in drawGlyphs pairs white with the 24-bit files and magenta with
// the 32-bit ones.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kMagenta = 0xffff00ff;

// Pictures are drawn on a transparent sheet of width by height pixels, scale device pixels to
// each, and then laid on their key colour (at scale 1) or kept with their alpha (larger).
QImage sheet(int width, int height, int scale)
{
    // At scale 2 a 27 by 28 sheet is 54 by 56 device pixels, but the device pixel ratio lets the
    // painter keep using 0..27 coordinates, so one drawing routine serves both sizes. onKey relies
    // on the premultiplied format.
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // Filling with transparent lets onKey tell untouched pixels apart by their alpha of 0.
    image.fill(Qt::transparent);
    return image;
}

// Untouched pixels become the key colour. Touched ones are blended onto white, the button's
// face, so that edges look right where the picture is shown (a magenta fringe would show on the
// face); a touched pixel that lands on the key colour is moved one step off it, so nothing inside
// the drawing goes transparent.
QImage onKey(const QImage &drawn, QRgb key)
{
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        // The input is read as premultiplied ARGB, as sheet makes it; the blend below is only
        // correct for premultiplied channels.
        const auto *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a == 0) {
                line[x] = key;
                continue;
            }
            // Blending a premultiplied colour over white is its channel plus (255 - alpha). A
            // premultiplied channel never exceeds alpha, so the sum stays within 0..255. Example:
            // alpha 128, red 128, green 0 gives red 255 and green 127.
            const int r = qRed(in[x]) + 255 - a;
            const int g = qGreen(in[x]) + 255 - a;
            const int b = qBlue(in[x]) + 255 - a;
            QRgb pixel = qRgb(r, g, b);
            // Only the colour bytes are compared, not alpha. With the white key, an opaque white
            // pixel such as the top of the arrow becomes (254, 255, 255), so it is not left out as
            // background.
            if ((pixel & 0xffffff) == (key & 0xffffff))
                pixel = qRgb(r > 0 ? r - 1 : 1, g, b);
            line[x] = pixel;
        }
    }
    return out;
}

// A gradient along y only, so every x at a given height gets the same colour.
QLinearGradient vertical(qreal top, qreal bottom, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// A gradient from the rectangle's top-left corner (from) to its bottom-right corner (to).
QLinearGradient diagonal(const QRectF &rect, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// Width is in logical pixels, so a width of 1.0 covers two device pixels at scale 2.
QPen line(const QColor &color, qreal width = 1.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Every drawing turns this on first, because its coordinates are mostly fractional, such as 13.5.
QPainter &antialiased(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    return p;
}

// A line drawn twice, a wide dark one under a narrower coloured one: a stroke with an outline.
void outlinedStroke(QPainter &p, const QPainterPath &path, const QBrush &fill, qreal width,
                    const QColor &edge)
{
    // The brush is cleared so that open paths are not filled. The edge pen is 2 wider than the
    // fill pen, which leaves 1 logical pixel of edge showing on each side.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(fill, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Back and forward: a glass button with a white arrow.
QImage roundArrowButton(bool forward, int scale)
{
    // The body's centre at 13.5 and radius 12 leave room below for the ground shadow.
    QImage image = sheet(27, 28, scale);
    QPainter p(&image);
    antialiased(p);
    const QPointF centre(13.5, 13.5);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 36));
    // A flat ellipse centred at y 25.8 gives a soft shadow under the button.
    p.drawEllipse(QPointF(13.5, 25.8), 9.5, 1.8);

    // Placing the focal point above the centre puts the lightest blue near the top of the button.
    QRadialGradient body(QPointF(13.5, 7.0), 19, QPointF(13.5, 4.0));
    body.setColorAt(0.0, QColor(150, 205, 255));
    body.setColorAt(0.5, QColor(55, 125, 230));
    body.setColorAt(1.0, QColor(18, 62, 170));
    p.setBrush(body);
    p.setPen(line(QColor(16, 52, 140)));
    p.drawEllipse(centre, 12.0, 12.0);

    // A light glow that fades out, placed in the lower part of the body.
    QRadialGradient glow(QPointF(13.5, 22.0), 9);
    glow.setColorAt(0, QColor(140, 220, 255, 150));
    glow.setColorAt(1, QColor(140, 220, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(13.5, 20.5), 9.0, 4.5);

    p.setBrush(vertical(2.0, 13.0, QColor(255, 255, 255, 200), QColor(255, 255, 255, 25)));
    p.drawEllipse(QRectF(5.0, 2.2, 17.0, 10.8));

    // The arrow points left with its tip at x 5. For forward, 27 - x mirrors each point about x
    // 13.5, so the tip (5, 13.5) moves to (22, 13.5).
    const QPointF left[] = {{5.0, 13.5},  {12.0, 6.5},  {12.0, 10.7}, {21.5, 10.7},
                            {21.5, 16.3}, {12.0, 16.3}, {12.0, 20.5}};
    QPolygonF arrow;
    for (QPointF point : left)
        arrow << (forward ? QPointF(27.0 - point.x(), point.y()) : point);
    p.setBrush(QColor(8, 34, 100, 120));
    // A translucent copy, offset by (0.6, 1.0) and drawn first, serves as the arrow's shadow.
    p.drawPolygon(arrow.translated(0.6, 1.0));
    p.setBrush(vertical(6.5, 20.5, QColor(255, 255, 255), QColor(214, 230, 252)));
    p.setPen(line(QColor(235, 244, 255, 200), 0.6));
    p.drawPolygon(arrow);
    p.end();
    return image;
}

// One half of the scissors: blade from its tip to the pivot, then the handle's neck and ring.
void scissorHalf(QPainter &p, QPointF tip, QPointF pivot, QPointF ring)
{
    // u is the unit direction from tip to pivot and n is its normal. tip and pivot must differ,
    // otherwise length is zero.
    const QPointF along = pivot - tip;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF u = along / length;
    const QPointF n(-u.y(), u.x());
    QPolygonF blade;
    // The blade is thin at the tip (0.2 on one side, 0.9 on the other) and 4.4 wide at a point 2.5
    // beyond the pivot, so the two blades overlap around the screw.
    blade << tip - n * 0.2 << pivot - n * 2.2 + u * 2.5 << pivot + n * 2.2 + u * 2.5
          << tip + n * 0.9;
    // The steel gradient runs across the blade's width at the pivot, from light on one edge to
    // dark on the other.
    QLinearGradient steel(pivot - n * 2.2, pivot + n * 2.2);
    steel.setColorAt(0, QColor(250, 252, 255));
    steel.setColorAt(0.55, QColor(196, 204, 216));
    steel.setColorAt(1, QColor(128, 138, 154));
    p.setBrush(steel);
    p.setPen(line(QColor(58, 66, 80), 0.9));
    p.drawPolygon(blade);

    const QColor dark(110, 14, 14);
    QLinearGradient plastic(ring - QPointF(4, 4), ring + QPointF(4, 4));
    plastic.setColorAt(0, QColor(240, 80, 62));
    plastic.setColorAt(1, QColor(170, 24, 20));
    QPainterPath neck;
    const QPointF toRing = ring - pivot;
    // The neck runs from 28% of the way to the ring up to a point 4 short of the ring's centre,
    // near its 3.9 radius. For the first half, pivot (16, 14.5) and ring (9, 24) give toRing (-7,
    // 9.5) of length about 11.8, so neckEnd is pivot + 0.66 toRing, about (11.4, 20.8).
    const QPointF neckEnd = pivot + toRing * (1.0 - 4.0 / std::hypot(toRing.x(), toRing.y()));
    neck.moveTo(pivot + toRing * 0.28);
    neck.lineTo(neckEnd);
    QPainterPath loop;
    loop.addEllipse(ring, 3.9, 3.9);
    p.setBrush(Qt::NoBrush);
    // Both paths get the dark width-5 pass before either gets the red width-3 pass. This leaves a
    // 1-wide outline and keeps the ring's outline from covering the neck's fill where they meet.
    p.setPen(line(dark, 5.0));
    p.drawPath(neck);
    p.drawPath(loop);
    p.setPen(QPen(QBrush(plastic), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(neck);
    p.drawPath(loop);
    p.setPen(line(QColor(255, 200, 190, 170), 0.8));
    // Angles here are in sixteenths of a degree, counter-clockwise from three o'clock, so the
    // highlight covers 80 to 190 degrees: the ring's upper left.
    p.drawArc(QRectF(ring - QPointF(3.9, 3.9), QSizeF(7.8, 7.8)), 80 * 16, 110 * 16);
}

QImage scissors(int scale)
{
    QImage image = sheet(32, 32, scale);
    QPainter p(&image);
    antialiased(p);
    // Each blade tip sits above the opposite ring, so the halves cross at the shared pivot. The
    // second half is painted over the first, and the screw is drawn over both.
    const QPointF pivot(16.0, 14.5);
    scissorHalf(p, {23.5, 1.5}, pivot, {9.0, 24.0});
    scissorHalf(p, {8.5, 1.5}, pivot, {23.0, 24.0});
    p.setBrush(QColor(214, 218, 226));
    p.setPen(line(QColor(50, 58, 72), 0.9));
    p.drawEllipse(pivot, 1.5, 1.5);
    p.end();
    return image;
}

// A sheet of paper with a turned-down corner and lines of text.
void page(QPainter &p, const QRectF &rect, const QColor &edge, const QColor &from, const QColor &to,
          const QColor &text, int lines)
{
    // The top-right corner is cut 5 along each edge to show the fold.
    const qreal fold = 5.0;
    QPainterPath sheetPath;
    sheetPath.moveTo(rect.topLeft());
    sheetPath.lineTo(rect.right() - fold, rect.top());
    sheetPath.lineTo(rect.right(), rect.top() + fold);
    sheetPath.lineTo(rect.bottomRight());
    sheetPath.lineTo(rect.bottomLeft());
    sheetPath.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow is the same outline shifted by (1, 1), drawn before the sheet.
    p.drawPath(sheetPath.translated(1.0, 1.0));
    p.setBrush(diagonal(rect, from, to));
    p.setPen(line(edge, 1.0));
    p.drawPath(sheetPath);

    QPolygonF corner;
    corner << QPointF(rect.right() - fold, rect.top())
           << QPointF(rect.right() - fold, rect.top() + fold)
           << QPointF(rect.right(), rect.top() + fold);
    // The fold shades from white to a little darker than the sheet's own end colour.
    p.setBrush(vertical(rect.top(), rect.top() + fold, QColor(255, 255, 255), to.darker(108)));
    p.drawPolygon(corner);

    p.setPen(QPen(text, 1.0, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < lines; ++i) {
        // Lines start 7 below the top and sit 3 apart. The first ends 6.5 from the right to clear
        // the fold, the rest end 3 from it, and every third line (i = 2, 5, ...) ends 3 shorter
        // again. For 5 lines and a right edge of 28.5, the ends are 22, 25.5, 22.5, 25.5 and 25.5.
        // A count of 0 draws no lines.
        const qreal y = rect.top() + 7.0 + 3.0 * i;
        const qreal right = rect.right() - (i == 0 ? fold + 1.5 : 3.0) - (i % 3 == 2 ? 3.0 : 0.0);
        p.drawLine(QPointF(rect.left() + 3.0, y), QPointF(right, y));
    }
}

// Page colours shared by the copy and paste pictures.
const QColor kPageEdge(78, 98, 130);
const QColor kPageText(120, 150, 200);

QImage copyPages(int scale)
{
    QImage image = sheet(32, 32, scale);
    QPainter p(&image);
    antialiased(p);
    page(p, QRectF(2.5, 1.5, 17, 21), kPageEdge, QColor(255, 255, 255), QColor(222, 230, 242),
         kPageText, 4);
    // The second page, drawn last, lies over the lower right of the first.
    page(p, QRectF(11.5, 8.5, 17, 21), kPageEdge, QColor(255, 255, 255), QColor(222, 230, 242),
         kPageText, 5);
    p.end();
    return image;
}

QImage pasteBoard(int scale)
{
    QImage image = sheet(32, 32, scale);
    QPainter p(&image);
    antialiased(p);
    // The board's right edge is at 22.5, but the page reaches 28.5, so the page sticks out past
    // the board. The clip is painted last so that it sits over the board's top edge.
    const QRectF board(3.5, 4.5, 19, 25);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(board.translated(1, 1), 2, 2);
    p.setBrush(diagonal(board, QColor(226, 172, 100), QColor(156, 100, 42)));
    p.setPen(line(QColor(102, 62, 22)));
    p.drawRoundedRect(board, 2, 2);
    p.setPen(line(QColor(248, 214, 160, 160), 1.0));
    // A light line along the board's left side.
    p.drawLine(QPointF(5.0, 9.0), QPointF(5.0, 27.5));

    page(p, QRectF(12.5, 10.5, 16, 20), kPageEdge, QColor(255, 255, 255), QColor(222, 230, 242),
         kPageText, 5);

    const QRectF clip(8.5, 1.5, 9, 6);
    p.setBrush(vertical(clip.top(), clip.bottom(), QColor(248, 250, 252), QColor(150, 160, 174)));
    p.setPen(line(QColor(60, 68, 82)));
    p.drawRoundedRect(clip, 1.5, 1.5);
    p.setBrush(QColor(70, 78, 92));
    p.setPen(Qt::NoPen);
    // The dark slot in the middle of the clip.
    p.drawRoundedRect(QRectF(11.0, 3.0, 4.0, 1.6), 0.8, 0.8);
    p.end();
    return image;
}

// A letter A of two legs and a bar, blue above and green below, with a gloss on its top half.
QImage glossyLetter(int scale)
{
    QImage image = sheet(32, 32, scale);
    QPainter p(&image);
    antialiased(p);
    // The outline of the A is followed by its triangular counter as a second closed subpath. Under
    // the path's default odd-even fill, the triangle stays a hole.
    QPainterPath letter;
    letter.moveTo(2.5, 29.5);
    letter.lineTo(12.3, 2.5);
    letter.lineTo(19.7, 2.5);
    letter.lineTo(29.5, 29.5);
    letter.lineTo(22.8, 29.5);
    letter.lineTo(20.9, 23.5);
    letter.lineTo(11.1, 23.5);
    letter.lineTo(9.2, 29.5);
    letter.closeSubpath();
    letter.moveTo(12.8, 18.0);
    letter.lineTo(16.0, 8.2);
    letter.lineTo(19.2, 18.0);
    letter.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawPath(letter.translated(1.0, 1.0));

    // The stops at 0.48 and 0.52 switch almost sharply from blue to green at about y 16, halfway
    // down the 2.5..29.5 span.
    QLinearGradient fill(0, 2.5, 0, 29.5);
    fill.setColorAt(0.00, QColor(110, 180, 255));
    fill.setColorAt(0.48, QColor(30, 100, 225));
    fill.setColorAt(0.52, QColor(30, 150, 70));
    fill.setColorAt(1.00, QColor(100, 210, 90));
    p.setBrush(fill);
    p.setPen(line(QColor(20, 52, 96)));
    p.drawPath(letter);

    // The gloss is clipped to the letter and covers only the area above y 15.5; save and restore
    // confine the clip to this step.
    p.save();
    p.setClipPath(letter);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(2.5, 15.5, QColor(255, 255, 255, 190), QColor(255, 255, 255, 30)));
    p.drawRect(QRectF(0, 0, 32, 15.5));
    p.restore();
    p.end();
    return image;
}

// A wooden palette with a thumb hole and dabs of paint.
QImage paintPalette(int scale)
{
    // The sheet is 34 high to leave room for the board's thickness and its shadow, which are drawn
    // lower than the face.
    QImage image = sheet(32, 34, scale);
    QPainter p(&image);
    antialiased(p);
    QPainterPath board;
    board.addEllipse(QRectF(1.5, 4.0, 29, 24));
    QPainterPath notch;
    notch.addEllipse(QPointF(25.5, 25.5), 5.2, 4.6);
    QPainterPath hole;
    hole.addEllipse(QPointF(8.5, 20.0), 2.6, 2.2);
    // Subtracting the notch and the hole makes both real gaps in every layer, so the transparent
    // sheet shows through the thumb hole.
    const QPainterPath shape = board.subtracted(notch).subtracted(hole);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The board is built in three layers: a shadow offset by (0.8, 2.5), a darker copy 1.5 lower
    // for the board's thickness, and then the lit face.
    p.drawPath(shape.translated(0.8, 2.5));
    p.setBrush(QColor(150, 98, 44));
    p.setPen(line(QColor(112, 70, 28)));
    p.drawPath(shape.translated(0, 1.5));
    p.setBrush(diagonal(QRectF(1.5, 4.0, 29, 24), QColor(246, 220, 172), QColor(206, 152, 88)));
    p.drawPath(shape);

    const struct {
        QPointF at;
        QColor color;
    } dabs[] = {
        {{9.0, 11.5}, QColor(226, 32, 32)},   {{15.5, 8.5}, QColor(250, 206, 20)},
        {{22.0, 9.5}, QColor(40, 170, 60)},   {{26.5, 15.5}, QColor(32, 96, 226)},
        {{16.0, 22.5}, QColor(150, 60, 200)},
    };
    for (const auto &dab : dabs) {
        // The gradient's centre sits 0.9 up and to the left of each dab and is lighter there,
        // which gives each dab a highlight. The outline uses the dab's colour darkened.
        QRadialGradient paint(dab.at - QPointF(0.9, 0.9), 3.4);
        paint.setColorAt(0, dab.color.lighter(150));
        paint.setColorAt(1, dab.color);
        p.setBrush(paint);
        p.setPen(line(dab.color.darker(170), 0.9));
        p.drawEllipse(dab.at, 2.7, 2.5);
    }
    p.end();
    return image;
}

// A blue sheet with a stroke of yellow paint and the brush that made it.
QImage paintedPage(int scale)
{
    QImage image = sheet(31, 32, scale);
    QPainter p(&image);
    antialiased(p);
    // A blue page with no text lines (a count of 0 and a transparent pen).
    page(p, QRectF(2.5, 1.5, 19, 26), QColor(30, 78, 164), QColor(196, 222, 252),
         QColor(96, 150, 232), QColor(0, 0, 0, 0), 0);

    const QColor paint(250, 186, 32);
    const QColor paintEdge(196, 120, 10);
    QPainterPath stroke;
    stroke.moveTo(6.0, 6.5);
    // The stroke ends at (15, 19), the same point as tip below, so the paint meets the bristles.
    stroke.cubicTo(15.0, 5.5, 4.0, 15.0, 15.0, 19.0);
    outlinedStroke(p, stroke, paint, 3.4, paintEdge);

    const QPointF tip(15.0, 19.0);
    // u points down and to the right at about 42 degrees and is nearly unit length (about 0.998).
    // Along u, the bristles span 0..5, the ferrule 5..8 and the handle 9..17.5, so the handle ends
    // near (27.9, 30.7), inside the 31 by 32 sheet.
    const QPointF u(0.74, 0.67);
    const QPointF n(-u.y(), u.x());
    QPainterPath bristles;
    bristles.moveTo(tip);
    bristles.quadTo(tip + u * 2.0 + n * 2.4, tip + u * 5.0 + n * 2.0);
    bristles.lineTo(tip + u * 5.0 - n * 2.0);
    bristles.quadTo(tip + u * 2.0 - n * 2.4, tip);
    // The hair is paint-coloured for its first 45% and dark after 55%, so the tip looks dipped.
    QLinearGradient hair(tip, tip + u * 5.0);
    hair.setColorAt(0, paint);
    hair.setColorAt(0.45, paint);
    hair.setColorAt(0.55, QColor(70, 50, 34));
    hair.setColorAt(1, QColor(40, 30, 22));
    p.setBrush(hair);
    p.setPen(line(QColor(60, 40, 20), 0.8));
    p.drawPath(bristles);

    QPolygonF ferrule;
    ferrule << tip + u * 5.0 + n * 2.0 << tip + u * 8.0 + n * 1.7 << tip + u * 8.0 - n * 1.7
            << tip + u * 5.0 - n * 2.0;
    QLinearGradient metal(tip + u * 6.0 + n * 2.0, tip + u * 6.0 - n * 2.0);
    metal.setColorAt(0, QColor(246, 248, 252));
    metal.setColorAt(1, QColor(130, 140, 156));
    p.setBrush(metal);
    p.setPen(line(QColor(64, 72, 86), 0.8));
    p.drawPolygon(ferrule);

    QPainterPath handle;
    handle.moveTo(tip + u * 9.0);
    handle.lineTo(tip + u * 17.5);
    QLinearGradient wood(tip + u * 9.0 + n * 1.5, tip + u * 9.0 - n * 1.5);
    wood.setColorAt(0, QColor(236, 92, 56));
    wood.setColorAt(1, QColor(150, 34, 18));
    // The handle's brush is a gradient across its width, drawn with a darker red edge.
    outlinedStroke(p, handle, wood, 2.6, QColor(96, 22, 10));
    p.end();
    return image;
}

// A blue globe of meridians and parallels in a tilted golden ring.
QImage ringedGlobe(int scale)
{
    QImage image = sheet(31, 32, scale);
    QPainter p(&image);
    antialiased(p);
    const QPointF centre(15.5, 16.0);
    const qreal radius = 10.5;

    // The ring and both half-planes are built around the origin, then moved to the centre and
    // turned 24 degrees counter-clockwise on screen.
    QTransform tilt;
    tilt.translate(centre.x(), centre.y());
    tilt.rotate(-24);
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), 14.0, 4.6);
    ring = tilt.map(ring);
    QPainterPath back;
    // back covers the ring's upper half (local y below 0) and front its lower half; the 40-wide
    // rectangles reach past the ring's 14 radius.
    back.addRect(QRectF(-20, -20, 40, 20));
    back = tilt.map(back);
    QPainterPath front;
    front.addRect(QRectF(-20, 0, 40, 20));
    front = tilt.map(front);
    QLinearGradient gold(centre - QPointF(0, 6), centre + QPointF(0, 6));
    gold.setColorAt(0, QColor(255, 240, 150));
    gold.setColorAt(0.5, QColor(246, 196, 52));
    gold.setColorAt(1, QColor(196, 132, 16));
    const QColor goldEdge(128, 82, 6);

    p.save();
    // The back of the ring is drawn before the globe and the front after it, so the globe hides
    // the rear arc and the front arc passes over the globe.
    p.setClipPath(back);
    outlinedStroke(p, ring, gold, 1.8, goldEdge);
    p.restore();

    QPainterPath globe;
    globe.addEllipse(centre, radius, radius);
    QRadialGradient sea(centre - QPointF(3.5, 4.0), radius * 1.5);
    sea.setColorAt(0.0, QColor(176, 222, 255));
    sea.setColorAt(0.5, QColor(48, 126, 226));
    sea.setColorAt(1.0, QColor(14, 50, 150));
    p.setBrush(sea);
    p.setPen(Qt::NoPen);
    p.drawPath(globe);
    p.save();
    p.setClipPath(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(QColor(210, 236, 255, 130), 0.8));
    // The meridians are ellipses 0.42 and 0.82 of the radius wide, plus the vertical line through
    // the centre.
    for (qreal w : {0.42, 0.82})
        p.drawEllipse(centre, radius * w, radius);
    p.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));
    for (qreal dy : {-5.5, 0.0, 5.5}) {
        // This is the half-length of a parallel's chord. For dy 5.5 it is sqrt(110.25 - 30.25),
        // about 8.94.
        const qreal half = std::sqrt(radius * radius - dy * dy);
        p.drawLine(QPointF(centre.x() - half, centre.y() + dy),
                   QPointF(centre.x() + half, centre.y() + dy));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(centre.y() - radius, centre.y(), QColor(255, 255, 255, 170),
                        QColor(255, 255, 255, 0)));
    p.drawEllipse(QRectF(centre.x() - 7.5, centre.y() - radius + 0.8, 15, 10));
    p.restore();
    // The outline is drawn after restore, because the globe clip would cut away the outer half of
    // its stroke.
    p.setBrush(Qt::NoBrush);
    p.setPen(line(QColor(16, 46, 128)));
    p.drawPath(globe);

    p.save();
    p.setClipPath(front);
    outlinedStroke(p, ring, gold, 1.8, goldEdge);
    p.restore();
    p.end();
    return image;
}

} // namespace

QList<Glyph> drawGlyphs()
{
    // Each row gives the file's base name, the drawing, the BMP bit depth and the key colour.
    const struct {
        const char *name;
        std::function<QImage(int)> draw;
        int bits;
        QRgb key;
    } drawings[] = {
        {"back", [](int scale) { return roundArrowButton(false, scale); }, 24, kWhite},
        {"forward", [](int scale) { return roundArrowButton(true, scale); }, 24, kWhite},
        {"cut", scissors, 32, kMagenta},
        {"copy", copyPages, 32, kMagenta},
        {"paste", pasteBoard, 32, kMagenta},
        {"font", glossyLetter, 32, kMagenta},
        {"fontcolor", paintPalette, 24, kWhite},
        {"background", paintedPage, 24, kWhite},
        {"about", ringedGlobe, 24, kWhite},
    };
    QList<Glyph> glyphs;
    for (const auto &drawing : drawings) {
        const QString name = QLatin1String(drawing.name);
        // The scale 2 drawing is converted from premultiplied to straight alpha for the PNG. Its
        // ratio is set back to 1 so it acts as a plain image of twice the size, for example 54 by
        // 56 for the arrows.
        QImage large = drawing.draw(2).convertToFormat(QImage::Format_ARGB32);
        large.setDevicePixelRatio(1);
        glyphs.append({name + QStringLiteral(".bmp"), onKey(drawing.draw(1), drawing.key),
                       drawing.bits, drawing.key, QStringLiteral("hidpi/%1@2x.png").arg(name),
                       large});
    }
    return glyphs;
}
