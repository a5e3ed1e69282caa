/*
 * Draws a tool button with a caption under its picture, using colours fixed here rather than the
 * style. setGlyph prepares the picture once, as a keyed-out pixmap, a greyed copy and, when given,
 * a double-size pair. paintEvent then only picks among these, filling the face, placing picture
 * and caption through glyphRect and captionRect, and drawing the hot or sunken frame last. The hot
 * look depends on underMouse, so the enter and leave handlers repaint.
 */
#include "controls/flattoolbutton.h"

#include <QPainter>
#include <QPalette>

namespace controls {

namespace {
// The pack's colours, 0x00BBGGRR values as the window description gives them:
// 14805739 under the mouse, 12965593 pressed, 8623776 the border.
const QColor kFace(255, 255, 255);
const QColor kHotFace(235, 235, 225);
const QColor kDownFace(217, 217, 197);
const QColor kBorder(160, 150, 131);
const QColor kHighlight(255, 255, 255);
const QColor kShadow(0, 0, 0);
const QColor kGreyedText(128, 128, 128);

// The picture with every pixel of its key colour transparent and every other one opaque.
QImage keyedOut(const QImage &glyph)
{
    // A null glyph converts to a null image and is returned unchanged, so the pixel reads below
    // never touch an empty image.
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // The alpha byte is masked off both here and in the comparison, so a pixel matches the key
    // whatever its alpha. For example, a bottom-left pixel of 0x80FF00FF makes every pixel whose
    // colour is 0xFF00FF transparent.
    const QRgb key = image.pixel(0, image.height() - 1) & 0xffffff;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0xffffff) == key ? 0 : (line[x] | 0xff000000);
    }
    return image;
}

// A disabled button's picture: the same shape in light greys.
QImage greyed(const QImage &keyed)
{
    QImage image = keyed;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            // Maps grey levels 0..255 onto 128..255, so black becomes 128 and white stays 255. The
            // picture keeps its shape but loses contrast. Transparent pixels are skipped above and
            // keep alpha 0.
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return image;
}

QPixmap atRatio(const QImage &image, qreal ratio)
{
    // Ratio 2 makes the pixmap count as half its pixel size in logical units, so it fills the
    // small glyph's place.
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
} // namespace

FlatToolButton::FlatToolButton(QWidget *parent) : QToolButton(parent)
{
    // With no focus, a click leaves the keyboard focus on whatever widget had it.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Button, kFace);
    pal.setColor(QPalette::Window, kFace);
    setPalette(pal);
    setBackgroundRole(QPalette::Button);
    // Qt skips erasing the background before paintEvent. This holds up only because paintEvent
    // fills the whole rect first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlatToolButton::setGlyph(const QImage &glyph, const QImage &largeGlyph)
{
    m_glyph = glyph;
    const QImage keyed = keyedOut(glyph);
    m_shown = QPixmap::fromImage(keyed);
    m_greyed = QPixmap::fromImage(greyed(keyed));
    // The large picture is kept only at exactly twice the glyph's size each way, and only with a
    // non-null glyph. Otherwise it is cleared, and the null conversions below yield null pixmaps
    // that paintEvent never draws.
    m_largeGlyph = largeGlyph.size() == 2 * glyph.size() && !glyph.isNull() ? largeGlyph : QImage();
    // The large picture keeps its own alpha and is not keyed out, unlike glyph.
    const QImage large = m_largeGlyph.convertToFormat(QImage::Format_ARGB32);
    m_largeShown = atRatio(large, 2);
    m_largeGreyed = atRatio(greyed(large), 2);
    updateGeometry();
    update();
}

QRect FlatToolButton::glyphRect() const
{
    const QSize glyph = m_glyph.size();
    const int spacing = m_glyph.isNull() ? 0 : kGlyphSpacing;
    // Example: a 60 px tall button, a 32 px glyph, 4 px spacing and a 16 px font line give a 52 px
    // block starting at y = 4. A null glyph has size 0x0 and no spacing, so the caption alone is
    // centred.
    const int block = glyph.height() + spacing + fontMetrics().height();
    return QRect((width() - glyph.width()) / 2, (height() - block) / 2, glyph.width(),
                 glyph.height());
}

QRect FlatToolButton::captionRect() const
{
    const QRect glyph = glyphRect();
    const int top = glyph.top() + glyph.height() + (m_glyph.isNull() ? 0 : kGlyphSpacing);
    return QRect(0, top, width(), fontMetrics().height());
}

QSize FlatToolButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int spacing = m_glyph.isNull() ? 0 : kGlyphSpacing;
    // Example: a 32x32 glyph, a 40 px wide caption and a 16 px font line give 48x60, which is 4 px
    // of margin on each side.
    return QSize(qMax(m_glyph.width(), metrics.horizontalAdvance(text())) + 8,
                 m_glyph.height() + spacing + metrics.height() + 8);
}

void FlatToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A checked button is drawn pressed, too.
    const bool down = isDown() || isChecked();
    const bool hot = isEnabled() && underMouse();
    p.fillRect(rect(), down ? kDownFace : hot ? kHotFace : kFace);

    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    const qreal ratio = devicePixelRatioF();
    // At ratio 2 the large pixmap maps one-to-one onto device pixels. Source and target are the
    // large and small glyph rects, so any other ratio above 1 scales it.
    if (ratio > 1 && !m_largeGlyph.isNull()) {
        // Scaled only where the screen's ratio is not the picture's own, as at 1.5.
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, ratio != 2);
        p.drawPixmap(QRectF(glyphRect().translated(shift)),
                     isEnabled() ? m_largeShown : m_largeGreyed, QRectF(m_largeShown.rect()));
        p.restore();
    } else if (!m_glyph.isNull()) {
        p.drawPixmap(glyphRect().topLeft() + shift, isEnabled() ? m_shown : m_greyed);
    }
    // The Active group is used so an enabled caption keeps its colour in an inactive window.
    p.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText) : kGreyedText);
    p.drawText(captionRect().translated(shift), Qt::AlignHCenter | Qt::AlignTop, text());

    // The frame last, so that nothing drawn inside covers it.
    if (down || hot) {
        p.setPen(kBorder);
        p.drawRect(rect().adjusted(0, 0, -1, -1)); // an outline covers one pixel more
    }
    if (down) {
        // The sunken frame just inside the border: shadow above and left, highlight below and
        // right.
        const int left = 1, top = 1, right = width() - 2, bottom = height() - 2;
        p.setPen(kShadow);
        p.drawLine(left, top, right, top);
        p.drawLine(left, top, left, bottom);
        p.setPen(kHighlight);
        // Starts one pixel further in so the shadow keeps the corners.
        p.drawLine(left + 1, bottom, right, bottom);
        p.drawLine(right, top + 1, right, bottom);
    }
}

void FlatToolButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    // The hot face depends on underMouse, so entering and leaving must repaint.
    update();
}

void FlatToolButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    update();
}

} // namespace controls
