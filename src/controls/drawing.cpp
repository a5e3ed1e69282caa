/*
 * Paints the reader's styled controls pixel by pixel or with gradients: glass bodies, dotted focus
 * rings, sharp arrowheads, and the mark-and-caption layout of check boxes and radio buttons.
 * markRect and markCaptionRect give the geometry, and the paint and hit-test code of those
 * controls reads it. drawMarkCaption draws focus dots with drawFocusDots, and each routine saves
 * and restores the painter state it changes.
 */
#include "controls/drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace controls {

namespace {
struct GlassColors {
    QColor outline;
    QColor top;
    QColor middle;
    QColor bottom;
};

// The outline keeps its colour when pressed; only the three gradient stops are darkened with
// darker(115).
GlassColors colorsOf(GlassTint tint, bool pressed)
{
    GlassColors colors = tint == GlassTint::Blue
                             ? GlassColors{QColor(30, 76, 160), QColor(64, 124, 220),
                                           QColor(38, 98, 204), QColor(136, 196, 250)}
                             : GlassColors{QColor(138, 138, 138), QColor(238, 238, 238),
                                           QColor(212, 212, 212), QColor(252, 252, 252)};
    if (pressed) {
        colors.top = colors.top.darker(115);
        colors.middle = colors.middle.darker(115);
        colors.bottom = colors.bottom.darker(115);
    }
    return colors;
}
} // namespace

void paintGlass(QPainter &painter, const QRectF &box, qreal radius, GlassTint tint, bool pressed)
{
    const GlassColors colors = colorsOf(tint, pressed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The gradient runs from the top stop through the middle one at half height to the bottom
    // stop, which is the lightest in both tints.
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0.0, colors.top);
    body.setColorAt(0.5, colors.middle);
    body.setColorAt(1.0, colors.bottom);
    painter.setPen(colors.outline);
    painter.setBrush(body);
    painter.drawRoundedRect(box, radius, radius);

    // The gloss: a lighter band over the upper half, narrower than the body so that the rim
    // keeps the body's colour.
    const qreal inset = std::max<qreal>(1.5, box.width() * 0.12);
    // For example, a 12 px wide box gives inset max(1.5, 1.44) = 1.5, so the gloss is 9 px wide,
    // starts 1 px below the top and is 45% of the height tall.
    const QRectF gloss(box.left() + inset, box.top() + 1.0, box.width() - 2 * inset,
                       box.height() * 0.45);
    // A box too small for an inset on both sides leaves a gloss with no width, and the gloss is
    // skipped.
    if (gloss.width() > 0 && gloss.height() > 0) {
        QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
        shine.setColorAt(0.0, QColor(255, 255, 255, 230));
        shine.setColorAt(1.0, QColor(255, 255, 255, 50));
        // The corner radius is capped at half the gloss height, so a flat gloss gets round ends
        // rather than oversized corners.
        const qreal glossRadius = std::min(radius, gloss.height() / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shine);
        painter.drawRoundedRect(gloss, glossRadius, glossRadius);
    }
    painter.restore();
}

void drawFocusDots(QPainter &painter, const QRect &box)
{
    if (box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    // Counted round the ring, so that the pattern runs on at the corners.
    QList<QPoint> dots;
    int i = 0;
    auto walk = [&](QPoint from, QPoint step, int count) {
        for (int n = 0; n < count; ++n, ++i, from += step) {
            if (i % 2 == 0)
                dots.append(from);
        }
    };
    const int w = box.width(), h = box.height();
    // Each side walks one pixel short of its length, so each corner is started by exactly one
    // side. A 4×3 box visits 3+2+3+2 = 10 ring pixels and puts dots on the even counts.
    walk(box.topLeft(), {1, 0}, w - 1);
    walk(box.topRight(), {0, 1}, h - 1);
    walk(box.bottomRight(), {-1, 0}, w - 1);
    walk(box.bottomLeft(), {0, -1}, h - 1);
    // With a width or height of 1, two walks are empty; the bottom-right pixel is added so that a
    // 1×1 box still gets its one dot.
    if (w == 1 || h == 1)
        dots.append(box.bottomRight());
    painter.drawPoints(dots.constData(), int(dots.size()));
    painter.restore();
}

QRect markRect(const QWidget &button)
{
    // The vertical centring rounds down: in a 20 px high button the mark sits at y = 3.
    return {0, (button.height() - kMarkSize) / 2, kMarkSize, kMarkSize};
}

QRect markCaptionRect(const QWidget &button, const QString &caption)
{
    const QFontMetrics metrics = button.fontMetrics();
    const int left = kMarkSize + kMarkSpacing;
    // The caption is cut to end at least one pixel inside the button; max(0, …) below keeps a very
    // narrow button from giving a negative width.
    const int width = std::min(metrics.horizontalAdvance(caption), button.width() - left - 1);
    const int height = metrics.height();
    return {left, (button.height() - height) / 2, std::max(0, width), height};
}

void drawMarkCaption(QPainter &painter, const QWidget &button, const QString &caption)
{
    const QRect box = markCaptionRect(button, caption);
    const QPalette &pal = button.palette();
    painter.setPen(pal.color(button.isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::WindowText));
    painter.setFont(button.font());
    // The text is laid out from the caption's left edge to the button's right edge over the full
    // height, and is centred vertically there.
    painter.drawText(QRect(box.left(), 0, button.width() - box.left(), button.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    if (button.hasFocus() && !caption.isEmpty())
        drawFocusDots(painter, box.adjusted(-1, -1, 1, 1));
}

void drawArrow(QPainter &painter, const QPoint &centre, Qt::ArrowType direction, int depth,
               const QColor &color)
{
    if (depth <= 0 || direction == Qt::NoArrow)
        return;
    // Row 0 is the base, row depth - 1 the tip.
    const int base = depth / 2;
    for (int row = 0; row < depth; ++row) {
        const int half = depth - 1 - row;
        switch (direction) {
        case Qt::DownArrow: {
            const int y = centre.y() - base + row;
            painter.fillRect(centre.x() - half, y, 2 * half + 1, 1, color);
            break;
        }
        case Qt::UpArrow: {
            const int y = centre.y() + base - row;
            painter.fillRect(centre.x() - half, y, 2 * half + 1, 1, color);
            break;
        }
        case Qt::RightArrow: {
            const int x = centre.x() - base + row;
            painter.fillRect(x, centre.y() - half, 1, 2 * half + 1, color);
            break;
        }
        case Qt::LeftArrow: {
            const int x = centre.x() + base - row;
            painter.fillRect(x, centre.y() - half, 1, 2 * half + 1, color);
            break;
        }
        // This case is never reached, because NoArrow returns before the loop.
        case Qt::NoArrow:
            break;
        }
    }
}

} // namespace controls
