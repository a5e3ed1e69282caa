#include "programicon.h"

#include "bmpfile.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The picture is laid out on a 128-unit square and scaled to the size drawn.
constexpr qreal kUnits = 128.0;

const QColor kInk(52, 44, 40);
const QColor kCoverEdge(18, 28, 66);
const QColor kPageEdge(150, 120, 80);
const QColor kSeal(206, 36, 30);

// The two pages' outline: outer corners high, the spine low, the top edges curving down to it.
QPainterPath pagePath(bool left, qreal lift)
{
    const qreal s = left ? -1.0 : 1.0;
    const auto x = [s](qreal fromSpine) {
        return 64.0 + s * fromSpine;
    };
    QPainterPath path;
    path.moveTo(x(0), 26 + lift);
    path.cubicTo(x(14), 12 + lift, x(34), 8 + lift, x(54), 12 + lift);
    path.lineTo(x(54), 100 + lift);
    path.cubicTo(x(34), 96 + lift, x(14), 100 + lift, x(0), 110 + lift);
    path.closeSubpath();
    return path;
}

// Vertical columns of text, a stroke per character, right to left as the page is read.
void columns(QPainter &p, bool left, int count, qreal pixel)
{
    const qreal width = std::max(2.6, pixel);
    p.setPen(QPen(QColor(kInk.red(), kInk.green(), kInk.blue(), 200), width, Qt::SolidLine,
                  Qt::FlatCap));
    const qreal first = 12.0, last = 44.0;
    for (int i = 0; i < count; ++i) {
        const qreal fromSpine = count == 1 ? 28.0 : first + (last - first) * i / (count - 1);
        const qreal x = left ? 64.0 - fromSpine : 64.0 + fromSpine;
        // The top follows the page's curve, lower near the spine.
        const qreal top = 32.0 - fromSpine * 0.3;
        const qreal bottom = (left ? 90.0 : 66.0) + (i % 2 ? -8.0 : 0.0);
        if (pixel > 3.0) {
            p.drawLine(QPointF(x, top), QPointF(x, bottom));
            continue;
        }
        for (qreal y = top; y + 5.0 <= bottom; y += 8.0)
            p.drawLine(QPointF(x, y), QPointF(x, y + 5.0));
    }
}

void seal(QPainter &p, qreal pixel)
{
    const qreal side = std::max(36.0, 6.0 * pixel);
    const QRectF box(118.0 - side, 114.0 - side, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(box.translated(pixel, pixel), 3, 3);
    QLinearGradient red(box.topLeft(), box.bottomRight());
    red.setColorAt(0, kSeal.lighter(118));
    red.setColorAt(1, kSeal.darker(115));
    p.setBrush(red);
    p.setPen(QPen(kSeal.darker(160), std::max(1.5, pixel * 0.8)));
    p.drawRoundedRect(box, 3, 3);
    if (pixel > 3.0)
        return;
    // Carved lines of the seal's characters, in the paper's colour: only the frame where there
    // is no room for more.
    const QColor carved(255, 240, 222);
    const qreal w = std::max(2.5, pixel);
    p.setPen(QPen(carved, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const qreal inset = std::max(5.5, 1.5 * pixel);
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    p.drawRect(inner);
    if (pixel > 2.0)
        return;
    const qreal midX = inner.center().x();
    p.drawLine(QPointF(midX, inner.top()), QPointF(midX, inner.bottom()));
    const qreal l = inner.left(), r = inner.right(), t = inner.top(), b = inner.bottom();
    p.drawLine(QPointF(l + 4, t + (b - t) * 0.33), QPointF(midX - 4, t + (b - t) * 0.33));
    p.drawLine(QPointF(l + 4, t + (b - t) * 0.66), QPointF(midX - 4, t + (b - t) * 0.66));
    p.drawLine(QPointF(midX + 4, t + (b - t) * 0.5), QPointF(r - 4, t + (b - t) * 0.5));
}

} // namespace

QImage drawProgramIcon(int size, IconEdges edges)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, edges == IconEdges::Smooth);
    p.scale(size / kUnits, size / kUnits);
    // One pixel of the image in units: lines are never drawn thinner.
    const qreal pixel = kUnits / size;
    const qreal edge = std::max(2.0, pixel);

    // The cover shows below and beside the pages.
    QPainterPath cover;
    cover.moveTo(64, 36);
    cover.cubicTo(50, 24, 28, 20, 4, 24);
    cover.lineTo(4, 112);
    cover.cubicTo(28, 108, 50, 112, 64, 124);
    cover.cubicTo(78, 112, 100, 108, 124, 112);
    cover.lineTo(124, 24);
    cover.cubicTo(100, 20, 78, 24, 64, 36);
    cover.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawPath(cover.translated(0, std::max(3.0, pixel)));
    QLinearGradient cloth(0, 20, 0, 124);
    cloth.setColorAt(0, QColor(62, 88, 164));
    cloth.setColorAt(1, QColor(30, 46, 112));
    p.setBrush(cloth);
    p.setPen(QPen(kCoverEdge, edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cover);

    // Page edges of the stack, then the open pages on top.
    const qreal stack = std::max(6.0, 2.0 * pixel);
    for (bool left : {true, false}) {
        p.setBrush(QColor(226, 210, 172));
        p.setPen(QPen(kPageEdge, edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(pagePath(left, stack));
        QLinearGradient paper(left ? 10 : 118, 0, 64, 0);
        paper.setColorAt(0, QColor(255, 250, 234));
        paper.setColorAt(0.75, QColor(248, 238, 210));
        paper.setColorAt(1, QColor(214, 196, 156));
        p.setBrush(paper);
        p.drawPath(pagePath(left, 0));
    }
    p.setPen(QPen(kPageEdge.darker(130), edge, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(64, 26), QPointF(64, 110));

    const int count = size >= 48 ? 4 : size >= 32 ? 3 : size >= 24 ? 2 : 1;
    columns(p, true, count, pixel);
    columns(p, false, size >= 32 ? count - 1 : count, pixel);
    seal(p, pixel);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage indexedIcon(int size)
{
    // Drawn with hard edges, the classic look of a 256-colour icon, without a fringe of any
    // background. It also keeps the result the same on every machine: an antialiased drawing
    // holds more than 256 colours at 48 px, and the reduction to 256 as well as the cut between
    // opaque and transparent would turn the one-level differences between the CPU paths of Qt's
    // painter into different colours and different outlines. Without coverage values the
    // picture holds few colours, and only shadows are part transparent (alpha 60 at most, or
    // about 100 where two overlap), well away from the cut at 128, below which they are left out.
    const QRgb key = qRgb(255, 0, 255);
    const QImage argb = drawProgramIcon(size, IconEdges::Hard);
    QImage rgb(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            rgb.setPixel(x, y, qAlpha(pixel) >= 128 ? (pixel | 0xff000000) : key);
        }
    }
    QImage indexed = toIndexed8(rgb);
    QList<QRgb> table = indexed.colorTable();
    int keyIndex = -1;
    for (int y = 0; y < rgb.height() && keyIndex < 0; ++y) {
        for (int x = 0; x < rgb.width() && keyIndex < 0; ++x) {
            if (rgb.pixel(x, y) == key)
                keyIndex = indexed.pixelIndex(x, y);
        }
    }
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if ((rgb.pixel(x, y) == key) != (indexed.pixelIndex(x, y) == keyIndex))
                qFatal("arttool: the %d px icon's colours merge with its transparent colour", size);
        }
    }
    if (keyIndex >= 0)
        table[keyIndex] = qRgba(0, 0, 0, 0);
    indexed.setColorTable(table);
    return indexed;
}
