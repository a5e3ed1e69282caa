#include "framelayout.h"

#include "package.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace skin {

namespace {

// How many device pixels a picture has to each of the skin's pixels: 1, or 2 for a large one.
int scaleOf(const QImage &picture)
{
    return std::max(1, int(std::lround(picture.devicePixelRatio())));
}

// A rectangle in the skin's coordinates as the picture's own pixels.
QRect inPixels(const QRect &rect, int scale)
{
    return QRect(rect.topLeft() * scale, rect.size() * scale);
}

// The picture's size in the skin's coordinates.
QSize skinSize(const QImage &picture)
{
    return picture.size() / scaleOf(picture);
}

// Repeats source over target, starting at target's top left.
void drawRepeated(QPainter &painter, const QImage &picture, const QRect &source,
                  const QRect &target)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    // Outside the clip (the frame is drawn part by part, each part clipped to itself).
    if (painter.hasClipping() && !QRectF(target).intersects(painter.clipBoundingRect()))
        return;
    const int scale = scaleOf(picture);
    if (source.size() == target.size()) {
        if (scale == 1)
            painter.drawImage(target.topLeft(), picture, source);
        else
            painter.drawImage(QRectF(target), picture, QRectF(inPixels(source, scale)));
        return;
    }
    QPixmap tile = QPixmap::fromImage(picture.copy(inPixels(source, scale)));
    tile.setDevicePixelRatio(scale);
    painter.drawTiledPixmap(target, tile);
}

// Runs draw for target at the picture's scale. On a device of another pixel ratio (1.5, say)
// the parts laid side by side would meet at fractions of a device pixel and leave seams, so
// they are laid out in the picture's own pixels first and the whole is scaled once.
void drawAtPictureScale(QPainter &painter, int scale, const QRect &target,
                        const std::function<void(QPainter &, const QRect &)> &draw)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (scale == 1 || ratio == scale || target.isEmpty()) {
        draw(painter, target);
        return;
    }
    QImage composed(target.size() * scale, QImage::Format_ARGB32_Premultiplied);
    composed.setDevicePixelRatio(scale);
    composed.fill(Qt::transparent);
    {
        QPainter inPicture(&composed);
        draw(inPicture, QRect(QPoint(0, 0), target.size()));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target), composed);
    painter.restore();
}

// Draws source into target in nine parts: the corners kept, the edges and the middle
// repeated. The cuts are in the picture's coordinates and are held inside source.
void drawSliced(QPainter &painter, const QImage &picture, const QRect &source, PanelCuts cuts,
                const QRect &target)
{
    const int sl = source.left();
    const int st = source.top();
    const int sr = source.left() + source.width();
    const int sb = source.top() + source.height();
    cuts.left = std::clamp(cuts.left, sl, sr);
    cuts.right = std::clamp(cuts.right, cuts.left, sr);
    cuts.top = std::clamp(cuts.top, st, sb);
    cuts.bottom = std::clamp(cuts.bottom, cuts.top, sb);

    const int leftW = cuts.left - sl;
    const int rightW = sr - cuts.right;
    const int topH = cuts.top - st;
    const int bottomH = sb - cuts.bottom;
    const int tl = target.left();
    const int tt = target.top();
    const int tr = target.left() + target.width();
    const int tb = target.top() + target.height();
    const int midW = std::max(0, target.width() - leftW - rightW);
    const int midH = std::max(0, target.height() - topH - bottomH);

    const int srcX[3] = {sl, cuts.left, cuts.right};
    const int srcW[3] = {leftW, cuts.right - cuts.left, rightW};
    const int dstX[3] = {tl, tl + leftW, tr - rightW};
    const int dstW[3] = {leftW, midW, rightW};
    const int srcY[3] = {st, cuts.top, cuts.bottom};
    const int srcH[3] = {topH, cuts.bottom - cuts.top, bottomH};
    const int dstY[3] = {tt, tt + topH, tb - bottomH};
    const int dstH[3] = {topH, midH, bottomH};

    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // The middle first, so that on a target smaller than the kept parts the ends win.
    for (int row : {1, 0, 2}) {
        for (int col : {1, 0, 2}) {
            const QRect src(srcX[col], srcY[row], srcW[col], srcH[row]);
            QRect dst(dstX[col], dstY[row], dstW[col], dstH[row]);
            if (col != 1 && row != 1)
                dst.setSize(src.size());
            else if (col != 1)
                dst.setWidth(src.width());
            else if (row != 1)
                dst.setHeight(src.height());
            drawRepeated(painter, picture, src, dst);
        }
    }
    painter.restore();
}

// Lays the frame picture's (or the mask's) bands out around a window of the given size.
void drawBands(QPainter &painter, const Skin &skin, const QImage &picture, QSize size)
{
    const FrameInfo &f = skin.frameInfo;
    const int w0 = skinSize(picture).width();
    const int h0 = skinSize(picture).height();
    const int cl = f.clientRect.left();
    const int ct = f.clientRect.top();
    const int cr = f.clientRect.left() + f.clientRect.width();
    const int cb = f.clientRect.top() + f.clientRect.height();
    const int w = size.width();
    const int h = size.height();
    const int bottomH = h0 - cb;
    const int sideH = std::max(0, h - ct - bottomH);

    drawSliced(painter, picture, QRect(0, 0, w0, ct), {f.leftTop.x(), 0, f.rightTop.x(), ct},
               QRect(0, 0, w, ct));
    drawSliced(painter, picture, QRect(0, ct, cl, cb - ct),
               {0, f.leftTop.y(), cl, f.leftBottom.y()}, QRect(0, ct, cl, sideH));
    drawSliced(painter, picture, QRect(cr, ct, w0 - cr, cb - ct),
               {cr, f.rightTop.y(), w0, f.rightBottom.y()},
               QRect(w - (w0 - cr), ct, w0 - cr, sideH));
    drawSliced(painter, picture, QRect(0, cb, w0, bottomH),
               {f.leftBottom.x(), cb, f.rightBottom.x(), h0},
               QRect(0, std::max(ct, h - bottomH), w, bottomH));
}

} // namespace

PanelCuts PanelCuts::fromPanel(const PanelInfo &panel)
{
    return {std::min(panel.leftTop.x(), panel.leftBottom.x()),
            std::min(panel.leftTop.y(), panel.rightTop.y()),
            std::max(panel.rightTop.x(), panel.rightBottom.x()),
            std::max(panel.leftBottom.y(), panel.rightBottom.y())};
}

void drawPanel(QPainter &painter, const QImage &picture, const PanelCuts &cuts, const QRect &target)
{
    drawAtPictureScale(painter, scaleOf(picture), target, [&](QPainter &p, const QRect &t) {
        drawSliced(p, picture, QRect(QPoint(0, 0), skinSize(picture)), cuts, t);
    });
}

void drawStrip(QPainter &painter, const QImage &picture, const QRect &source, int leftEnd,
               int rightEnd, const QRect &target)
{
    const int right = source.left() + source.width();
    const PanelCuts cuts{source.left() + leftEnd, source.top(), right - rightEnd,
                         source.top() + source.height()};
    drawAtPictureScale(painter, scaleOf(picture), target, [&](QPainter &p, const QRect &t) {
        drawSliced(p, picture, source, cuts, t);
    });
}

void drawPicturePart(QPainter &painter, const QRect &target, const QImage &picture,
                     const QRect &source)
{
    const int scale = scaleOf(picture);
    if (scale == 1) {
        painter.drawImage(target.topLeft(), picture, source);
        return;
    }
    painter.save();
    if (painter.device() && painter.device()->devicePixelRatioF() != scale)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target), picture, QRectF(inPixels(source, scale)));
    painter.restore();
}

QMargins insideMargins(const QRect &inside, QSize picture)
{
    return {inside.left(), inside.top(), picture.width() - inside.left() - inside.width(),
            picture.height() - inside.top() - inside.height()};
}

QMargins frameMargins(const Skin &skin)
{
    return insideMargins(skin.frameInfo.clientRect, skin.frame.size());
}

void drawFrame(QPainter &painter, const Skin &skin, const QImage &frame, QSize windowSize)
{
    drawAtPictureScale(painter, scaleOf(frame), QRect(QPoint(0, 0), windowSize),
                       [&](QPainter &p, const QRect &) { drawBands(p, skin, frame, windowSize); });
}

QList<QRect> frameParts(const Skin &skin, const QImage &picture, QSize windowSize,
                        qreal devicePixelRatio)
{
    if (windowSize.isEmpty())
        return {};
    // Parts meet at whole device pixels only where the picture's pixels are the device's.
    if (!qFuzzyCompare(devicePixelRatio, qreal(scaleOf(picture))))
        return {QRect(QPoint(0, 0), windowSize)};
    const FrameInfo &f = skin.frameInfo;
    const int w = windowSize.width();
    const int h = windowSize.height();
    const int ct = std::min(h, f.clientRect.top());
    const int bottomH = skinSize(picture).height() - (f.clientRect.top() + f.clientRect.height());
    const int rightW = skinSize(picture).width() - (f.clientRect.left() + f.clientRect.width());
    const int bottomTop = std::clamp(h - bottomH, ct, h);
    const int left = std::clamp(f.clientRect.left(), 0, w);
    const int right = std::clamp(w - rightW, left, w);
    QList<QRect> parts;
    for (const QRect &part :
         {QRect(0, 0, w, ct), QRect(0, bottomTop, w, h - bottomTop),
          QRect(0, ct, left, bottomTop - ct), QRect(right, ct, w - right, bottomTop - ct)}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}

void drawFramePart(QPainter &painter, const Skin &skin, const QImage &frame, QSize windowSize,
                   const QRect &place)
{
    painter.save();
    painter.translate(-place.topLeft());
    // Slices of the frame outside the part are left out (see drawRepeated).
    painter.setClipRect(place);
    drawFrame(painter, skin, frame, windowSize);
    painter.restore();
}

QRegion frameShape(const Skin &skin, QSize windowSize)
{
    if (windowSize.isEmpty())
        return {};
    // Each part the frame covers is drawn into a picture of its own size with every band in its
    // place, so no picture of the whole window is made; what the parts leave is the client
    // area, always inside the shape.
    const QImage mask = skin.mask.convertToFormat(QImage::Format_RGB32);
    QRegion shape(QRect(QPoint(0, 0), windowSize));
    for (const QRect &part : frameParts(skin, mask, windowSize)) {
        shape -= part;
        QImage pixels(part.size(), QImage::Format_RGB32);
        pixels.fill(Qt::black);
        {
            QPainter painter(&pixels);
            drawFramePart(painter, skin, mask, windowSize, part);
        }
        shape += pixelRegion(pixels, qRgb(255, 255, 255), false).translated(part.topLeft());
    }
    return shape;
}

QRegion pixelRegion(const QImage &image, QRgb color, bool matching)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb key = color | 0xFF000000u;
    QList<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && ((line[x] | 0xFF000000u) == key) != matching)
                ++x;
            const int start = x;
            while (x < pixels.width() && ((line[x] | 0xFF000000u) == key) == matching)
                ++x;
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    // One-pixel-high runs, row by row and left to right, are already banded.
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

QRect buttonRect(const Skin &skin, const CaptionButton &button, QSize windowSize)
{
    QRect rect = button.rect;
    if (rect.left() >= skin.frameInfo.rightTop.x())
        rect.translate(windowSize.width() - skin.frame.width(), 0);
    return rect;
}

QRect captionRect(const Skin &skin, QSize windowSize)
{
    QRect rect = skin.caption.rect;
    rect.setWidth(std::max(0, rect.width() + windowSize.width() - skin.frame.width()));
    return rect;
}

QPoint snapPosition(const QRect &proposed, const QRect &workArea, int margin)
{
    int x = proposed.x();
    int y = proposed.y();
    if (std::abs(x - workArea.left()) < margin)
        x = workArea.left();
    if (std::abs(y - workArea.top()) < margin)
        y = workArea.top();
    const int workRight = workArea.left() + workArea.width();
    const int workBottom = workArea.top() + workArea.height();
    if (std::abs(x + proposed.width() - workRight) < margin)
        x = workRight - proposed.width();
    if (std::abs(y + proposed.height() - workBottom) < margin)
        y = workBottom - proposed.height();
    return {x, y};
}

} // namespace skin
