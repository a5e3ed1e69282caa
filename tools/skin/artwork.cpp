#include "artwork.h"

#include "bmpfile.h"
#include "skinlayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace skinlayout;

namespace {

const QColor kOutline(64, 64, 64);
const QColor kCaptionTop(240, 240, 240);
const QColor kCaptionBottom(214, 214, 214);
const QColor kEdge(214, 214, 214);
const QColor kEdgeBottom(202, 202, 202);
const QColor kInnerLine(168, 168, 168);
const QColor kClient(229, 229, 229);
const QColor kSheet(220, 220, 220);

// A picture of width by height in the skin's coordinates, with scale device pixels to each:
// a painter on it draws in the skin's coordinates.
QImage canvas(int width, int height, const QColor &fill, int scale)
{
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    return image;
}

// A two-colour picture from a shape: index 0 (black) inside, index 1 (white) outside. The shape
// is filled without antialiasing, so a pixel is inside when its centre is.
QImage monoShape(int width, int height, const QPainterPath &shape, int scale)
{
    QImage drawn = canvas(width, height, Qt::white, scale);
    {
        QPainter p(&drawn);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(shape);
    }
    QImage mono(drawn.size(), QImage::Format_Mono);
    mono.setDevicePixelRatio(scale);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < mono.height(); ++y) {
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, qRed(drawn.pixel(x, y)) < 128 ? 0 : 1);
    }
    return mono;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPointF centreOf(const Box &box)
{
    return QPointF((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
}

// A round caption button of diameter 20 centred in `box`, on whatever lies below it.
struct ButtonColors {
    QColor light, dark, rim;
};

void drawRoundButton(QPainter &p, const Box &box, const ButtonColors &colors)
{
    const QPointF c = centreOf(box);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A light rim below the button sets it into the bar.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(c.x(), c.y() + 1), 10.5, 10.5);

    QRadialGradient body(c.x() - 3, c.y() - 4, 14);
    body.setColorAt(0, colors.light);
    body.setColorAt(1, colors.dark);
    p.setBrush(body);
    p.setPen(QPen(colors.rim, 1));
    p.drawEllipse(c, 9.5, 9.5);

    // A soft gloss over the upper half.
    QLinearGradient gloss(0, c.y() - 9, 0, c.y() + 1);
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(c.x() - 6.5, c.y() - 8.5, 13, 9));
    p.restore();
}

void drawSymbol(QPainter &p, const Box &box, Symbol symbol)
{
    // Centre on a pixel corner so that 2-pixel strokes land on whole pixels.
    const QPointF exact = centreOf(box);
    const qreal cx = std::floor(exact.x() + 0.5), cy = std::floor(exact.y());
    const QColor ink(255, 255, 255);
    const QColor shadow(0, 0, 0, 70);

    for (int pass = 0; pass < 2; ++pass) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = pass == 0 ? shadow : ink;
        if (pass == 0)
            p.translate(0, 1);
        QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (symbol) {
        case Symbol::Close:
            p.drawLine(QPointF(cx - 3.5, cy - 3.5), QPointF(cx + 3.5, cy + 3.5));
            p.drawLine(QPointF(cx + 3.5, cy - 3.5), QPointF(cx - 3.5, cy + 3.5));
            break;
        case Symbol::Maximize:
            p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(QRectF(cx - 4, cy - 3.25, 8, 7));
            p.fillRect(QRectF(cx - 4.75, cy - 4, 9.5, 2.5), color);
            break;
        case Symbol::Minimize:
            p.drawLine(QPointF(cx - 4, cy + 3), QPointF(cx + 4, cy + 3));
            break;
        case Symbol::SystemMenu: {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            const QPointF triangle[] = {{cx - 5, cy - 2}, {cx + 5, cy - 2}, {cx, cy + 3.5}};
            p.drawPolygon(triangle, 3);
            break;
        }
        case Symbol::RollUp: {
            const QPointF chevron[] = {{cx - 4.5, cy + 2}, {cx, cy - 2.5}, {cx + 4.5, cy + 2}};
            p.drawPolyline(chevron, 3);
            break;
        }
        case Symbol::Tray: {
            p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF tray[] = {
                {cx - 5, cy + 1}, {cx - 5, cy + 4.75}, {cx + 5, cy + 4.75}, {cx + 5, cy + 1}};
            p.drawPolyline(tray, 4);
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(cx, cy - 5.5), QPointF(cx, cy - 0.5));
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            const QPointF head[] = {{cx - 3.5, cy - 1.5}, {cx + 3.5, cy - 1.5}, {cx, cy + 2.5}};
            p.drawPolygon(head, 3);
            break;
        }
        }
        p.restore();
    }
}

QImage drawFrame(int scale)
{
    // Outside the rounded outline lies only what the window's shape leaves out. The shape is cut
    // in whole pixels of the skin, so at a finer scale some of those pixels' device pixels show:
    // they take the outline's colour, which keeps the edge dark instead of fringing it white.
    QImage image = canvas(kFrameWidth, kFrameHeight, scale == 1 ? Qt::white : kOutline, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawRoundedRect(QRectF(0, 0, kFrameWidth, kFrameHeight), kCornerRadius, kCornerRadius);

    // One vertical gradient: the caption bar fades from light to the edge grey, the edges keep
    // that grey, the bottom edge darkens a little towards the outline. Nothing varies along x,
    // so every band repeats cleanly.
    const QRect client = kFrame.content.rect();
    QLinearGradient body(0, 1, 0, kFrameHeight - 1);
    const auto at = [](int y) {
        return (y - 1) / qreal(kFrameHeight - 2);
    };
    body.setColorAt(0, kCaptionTop);
    body.setColorAt(at(client.top() - 1), kCaptionBottom);
    body.setColorAt(at(client.bottom() + 1), kEdge);
    body.setColorAt(1, kEdgeBottom);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1, 1, kFrameWidth - 2, kFrameHeight - 2), kCornerRadius - 1,
                      kCornerRadius - 1);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(kCornerRadius, 1, kFrameWidth - 2 * kCornerRadius, 1), QColor(252, 252, 252));

    p.fillRect(client.adjusted(-1, -1, 1, 1), kInnerLine);
    p.fillRect(client, kClient);

    const ButtonColors plain{QColor(140, 140, 140), QColor(74, 74, 74), QColor(52, 52, 52)};
    for (const Button &button : kButtons)
        drawRoundButton(p, button.rect, plain);
    return image;
}

QImage drawMask(int scale)
{
    return monoShape(kFrameWidth, kFrameHeight,
                     roundedRect(QRectF(0, 0, kFrameWidth, kFrameHeight), kCornerRadius), scale);
}

// The caption bar as it lies behind a button: the frame's rows there, from a column between
// the button groups where the bar is plain.
void fillWithCaption(QImage &target, const Box &box, const QImage &frame, int frameTop)
{
    const int s = int(target.devicePixelRatio());
    const int column = (kCaption.left + 1) * s;
    for (int y = box.top * s; y < box.bottom * s; ++y) {
        const QRgb color = frame.pixel(column, frameTop * s + y - box.top * s);
        for (int x = box.left * s; x < box.right * s; ++x)
            target.setPixel(x, y, color);
    }
}

QImage drawActive(const QImage &frame, int scale)
{
    QImage image = canvas(kActiveWidth, kActiveHeight, kSheet, scale);
    const ButtonColors hover{QColor(150, 190, 236), QColor(48, 102, 176), QColor(36, 76, 136)};
    const ButtonColors closeHover{QColor(246, 150, 128), QColor(192, 52, 40), QColor(140, 36, 28)};
    for (const Button &button : kButtons) {
        fillWithCaption(image, button.active, frame, button.rect.top);
        QPainter p(&image);
        drawRoundButton(p, button.active, button.symbol == Symbol::Close ? closeHover : hover);
        drawSymbol(p, button.active, button.symbol);
    }
    fillWithCaption(image, kDisabledPatch, frame, kButtons[0].rect.top);
    return image;
}

// The pictures the package stores in 8 bits are reduced to 256 colours at scale 1 only; at
// a finer scale they stay in full colour.
QImage stored8(const QImage &image)
{
    return image.devicePixelRatio() == 1 ? toIndexed8(image) : image;
}

QImage drawPopup(int scale)
{
    QImage image = canvas(kPopupWidth, kPopupHeight, QColor(252, 252, 252), scale);
    QPainter p(&image);
    p.setPen(QColor(150, 150, 150));
    p.drawRect(0, 0, kPopupWidth - 1, kPopupHeight - 1);
    const QRect strip = kPopupStrip.rect();
    p.fillRect(strip, QColor(226, 232, 240));
    p.fillRect(QRect(strip.right(), strip.top(), 1, strip.height()), QColor(208, 216, 228));
    return stored8(image);
}

QImage drawMenuItems(int scale)
{
    QImage image = canvas(kMenuItemsWidth, kMenuItemsHeight, QColor(252, 252, 252), scale);
    QPainter p(&image);

    // The highlighted bar: rounded only within the kept ends, plain along x in the middle.
    const QRectF bar = QRectF(kActiveItem.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient fill(0, bar.top(), 0, bar.bottom());
    fill.setColorAt(0, QColor(122, 144, 174));
    fill.setColorAt(1, QColor(92, 114, 146));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(bar, 3, 3);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(kItemEnd, kActiveItem.top + 2, kMenuItemsWidth - 2 * kItemEnd, 1),
               QColor(146, 166, 194));

    const int middle = kDivider.top + (kDivider.bottom - kDivider.top) / 2 - 1;
    p.fillRect(QRect(2, middle, kMenuItemsWidth - 4, 1), QColor(176, 176, 176));
    p.fillRect(QRect(2, middle + 1, kMenuItemsWidth - 4, 1), QColor(255, 255, 255));
    return stored8(image);
}

QImage drawHint(int scale)
{
    QImage image = canvas(kHintWidth, kHintHeight, QColor(255, 255, 225), scale);
    QPainter p(&image);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(0, 0, kHintWidth - 1, kHintHeight - 1);
    return stored8(image);
}

// Plain faces for the skin's own controls, which no window of the program uses.
QImage drawControls(int scale)
{
    QImage image = canvas(kControlsWidth, kControlsHeight, kSheet, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const auto face = [&](const QRectF &r, const QColor &top, const QColor &bottom,
                          const QColor &border, qreal radius) {
        QLinearGradient g(0, r.top(), 0, r.bottom());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    };
    const QColor border(120, 120, 120);
    const QColor blue(92, 122, 164);

    // Push buttons: normal, under the mouse, pressed, disabled.
    const QColor faces[4][2] = {{QColor(250, 250, 250), QColor(218, 218, 218)},
                                {QColor(246, 250, 255), QColor(200, 216, 236)},
                                {QColor(196, 206, 220), QColor(228, 232, 238)},
                                {QColor(236, 236, 236), QColor(228, 228, 228)}};
    for (int i = 0; i < 4; ++i)
        face(QRectF(8 + i * 80, 8, 72, 26), faces[i][0], faces[i][1], i == 3 ? kInnerLine : border,
             4);

    // Check boxes and radio buttons, off and on.
    for (int i = 0; i < 4; ++i) {
        const QRectF box(340 + i * 20, 12, 14, 14);
        if (i < 2) {
            face(box, Qt::white, QColor(228, 228, 228), border, 2);
            if (i == 1) {
                p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                const QPointF tick[] = {{box.left() + 3.5, box.top() + 7},
                                        {box.left() + 6, box.top() + 10},
                                        {box.left() + 10.5, box.top() + 4}};
                p.drawPolyline(tick, 3);
            }
        } else {
            face(box, Qt::white, QColor(228, 228, 228), border, 7);
            if (i == 3) {
                p.setPen(Qt::NoPen);
                p.setBrush(blue);
                p.drawEllipse(box.center(), 3.5, 3.5);
            }
        }
    }

    // Scroll bar arrows (up, down, left, right), a thumb each way and the track.
    for (int i = 0; i < 4; ++i) {
        const QRectF box(8 + i * 20, 48, 17, 17);
        face(box, QColor(244, 244, 244), QColor(214, 214, 214), border, 2);
        p.save();
        p.translate(box.center());
        p.rotate(i == 0 ? 0 : i == 1 ? 180 : i == 2 ? 270 : 90);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(72, 72, 72));
        const QPointF arrow[] = {{-3.5, 2}, {3.5, 2}, {0, -2.5}};
        p.drawPolygon(arrow, 3);
        p.restore();
    }
    face(QRectF(96, 48, 17, 60), QColor(236, 236, 236), QColor(204, 204, 204), border, 3);
    face(QRectF(120, 48, 60, 17), QColor(236, 236, 236), QColor(204, 204, 204), border, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(234, 234, 234));
    p.drawRect(QRectF(188, 48, 17, 60));

    // Combo box button and spin buttons.
    face(QRectF(216, 48, 18, 21), QColor(244, 244, 244), QColor(210, 210, 210), border, 2);
    p.setBrush(QColor(72, 72, 72));
    const QPointF down[] = {{221, 57}, {229, 57}, {225, 62}};
    p.drawPolygon(down, 3);
    for (int i = 0; i < 2; ++i) {
        face(QRectF(244, 48 + i * 11, 16, 11), QColor(244, 244, 244), QColor(210, 210, 210), border,
             2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(72, 72, 72));
        const qreal y = 48 + i * 11 + 5.5;
        const qreal d = i == 0 ? -1.5 : 1.5;
        const QPointF arrow[] = {{248.5, y - d}, {255.5, y - d}, {252, y + d}};
        p.drawPolygon(arrow, 3);
    }

    // Panel, group box and tabs.
    face(QRectF(8, 120, 160, 90), QColor(236, 236, 236), QColor(226, 226, 226), border, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInnerLine, 1));
    p.drawRoundedRect(QRectF(180.5, 128.5, 150, 80), 4, 4);
    for (int i = 0; i < 2; ++i) {
        QPainterPath tab;
        const QRectF r(344 + i * 72, 120.5, 68, 24);
        tab.moveTo(r.left() + 0.5, r.bottom());
        tab.lineTo(r.left() + 0.5, r.top() + 4);
        tab.quadTo(r.left() + 0.5, r.top(), r.left() + 4.5, r.top());
        tab.lineTo(r.right() - 4.5, r.top());
        tab.quadTo(r.right() - 0.5, r.top(), r.right() - 0.5, r.top() + 4);
        tab.lineTo(r.right() - 0.5, r.bottom());
        QLinearGradient g(0, r.top(), 0, r.bottom());
        g.setColorAt(0, i == 0 ? QColor(252, 252, 252) : QColor(232, 232, 232));
        g.setColorAt(1, i == 0 ? QColor(236, 236, 236) : QColor(214, 214, 214));
        p.setBrush(g);
        p.setPen(QPen(border, 1));
        p.drawPath(tab);
    }

    // Gauge, its filling, a track bar and its thumb.
    face(QRectF(8, 224, 200, 16), QColor(236, 236, 236), QColor(250, 250, 250), border, 3);
    face(QRectF(9, 225, 120, 14), QColor(132, 160, 200), QColor(84, 112, 156), QColor(72, 96, 136),
         2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(188, 188, 188));
    p.drawRoundedRect(QRectF(8, 262, 200, 5), 2, 2);
    face(QRectF(100, 254, 12, 20), QColor(248, 248, 248), QColor(210, 210, 210), border, 3);

    // Edit and memo fields.
    p.setBrush(Qt::white);
    p.setPen(QPen(border, 1));
    p.drawRect(QRectF(232.5, 224.5, 140, 20));
    p.drawRect(QRectF(232.5, 254.5, 140, 56));
    p.end();
    return stored8(image);
}

QImage drawButtonMask(int scale)
{
    return monoShape(kButtonMaskWidth, kButtonMaskHeight,
                     roundedRect(QRectF(0, 0, kButtonMaskWidth, kButtonMaskHeight), 5), scale);
}

// The main window leaves out pixels of exactly (100,100,100) while its colour key is in force;
// its frame never holds that colour, so the frame stays whole.
void avoidColorKey(QImage &picture)
{
    const QRgb key = qRgb(100, 100, 100);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == key)
                picture.setPixel(x, y, qRgb(101, 101, 101));
}

} // namespace

Artwork drawArtwork(int scale)
{
    Artwork art;
    art.frame = drawFrame(scale);
    avoidColorKey(art.frame);
    art.mask = drawMask(scale);
    art.active = drawActive(art.frame, scale);
    avoidColorKey(art.active);
    art.popup = drawPopup(scale);
    art.menuItems = drawMenuItems(scale);
    art.hint = drawHint(scale);
    art.controls = drawControls(scale);
    art.buttonMask = drawButtonMask(scale);
    return art;
}
