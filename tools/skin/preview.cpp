/*
 * Draws preview images of the skin: PNG copies of each picture, plain and enlarged three times,
 * and samples of a window, a menu and a hint built from those pictures. layOut stretches a picture
 * to any size by keeping a panel's corner pieces and repeating the band middles and the content,
 * using tile. sampleWindow, sampleMenu and sampleHint each paint a fresh ARGB image through
 * layOut. writePreviews puts the samples on coloured backdrop sheets and saves every file,
 * returning false if any save failed.
 */
#include "preview.h"

#include "artwork.h"
#include "skinlayout.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

using namespace skinlayout;

namespace {

// Repeats `source` of `picture` over `target`, cutting the last copies short.
void tile(QPainter &p, const QImage &picture, const QRect &source, const QRect &target)
{
    // An empty source would step by zero and never end; an empty target has nothing to cover.
    if (source.isEmpty() || target.isEmpty())
        return;
    // Steps by the source size and clips the last copy in each direction to what is left: a source
    // 10 wide over a target 25 wide draws 10, 10 and 5 pixels.
    for (int y = target.top(); y <= target.bottom(); y += source.height()) {
        for (int x = target.left(); x <= target.right(); x += source.width()) {
            // QRect::right is inclusive, so right() + 1 is the edge just past the target.
            const int w = qMin(source.width(), target.right() + 1 - x);
            const int h = qMin(source.height(), target.bottom() + 1 - y);
            p.drawImage(QRect(x, y, w, h), picture, QRect(source.topLeft(), QSize(w, h)));
        }
    }
}

// Lays `picture` out over a size: corners kept, band middles repeated. Returns the content
// rectangle in the result.
QRect layOut(QPainter &p, const QImage &picture, const Panel &panel, QSize size)
{
    const int W = picture.width(), H = picture.height(), TW = size.width(), TH = size.height();
    const QRect c = panel.content.rect();
    // cr and cb are the edges just past the content box.
    const int cl = c.left(), ct = c.top(), cr = c.left() + c.width(), cb = c.top() + c.height();
    // The right and bottom margins keep their size in the target. A picture 200 wide whose content
    // ends at 180, laid out 560 wide, gets tcr = 560 - 20 = 540.
    const int tcr = TW - (W - cr), tcb = TH - (H - cb);

    // One horizontal band of source rows srcTop to srcBottom. The parts left of `left` and right
    // of `right` are copied unchanged, with the right part pinned to the target's right edge, and
    // the middle is tiled across the widened gap.
    const auto band = [&](int srcTop, int srcBottom, int dstTop, int left, int right) {
        const int h = srcBottom - srcTop;
        p.drawImage(QRect(0, dstTop, left, h), picture, QRect(0, srcTop, left, h));
        p.drawImage(QRect(TW - (W - right), dstTop, W - right, h), picture,
                    QRect(right, srcTop, W - right, h));
        tile(p, picture, QRect(left, srcTop, right - left, h),
             QRect(left, dstTop, TW - (W - right) - left, h));
    };
    // The top band runs down to the content top and splits at the top corner points' x. The bottom
    // band starts at the content bottom, is drawn at tcb, and splits at the bottom corner points'
    // x.
    band(0, ct, 0, panel.leftTop.x(), panel.rightTop.x());
    band(cb, H, tcb, panel.leftBottom.x(), panel.rightBottom.x());

    // A vertical strip between the bands. The parts above `top` and below `bottom` are copied
    // unchanged, with the lower part pinned above the bottom band, and the middle is tiled to the
    // stretched height.
    const auto side = [&](int srcLeft, int srcRight, int dstLeft, int top, int bottom) {
        const int w = srcRight - srcLeft;
        p.drawImage(QRect(dstLeft, ct, w, top - ct), picture, QRect(srcLeft, ct, w, top - ct));
        p.drawImage(QRect(dstLeft, tcb - (cb - bottom), w, cb - bottom), picture,
                    QRect(srcLeft, bottom, w, cb - bottom));
        tile(p, picture, QRect(srcLeft, top, w, bottom - top),
             QRect(dstLeft, top, w, tcb - (cb - bottom) - top));
    };
    // The left side splits at the left corner points' y; the right side, drawn at tcr, splits at
    // the right corner points' y.
    side(0, cl, 0, panel.leftTop.y(), panel.leftBottom.y());
    side(cr, W, tcr, panel.rightTop.y(), panel.rightBottom.y());
    // The content is tiled over the stretched client area, and that area is what the caller paints
    // into.
    tile(p, picture, c, QRect(cl, ct, tcr - cl, tcb - ct));
    return QRect(cl, ct, tcr - cl, tcb - ct);
}

QImage toArgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A window of the given size wearing the frame, on a desktop-coloured backdrop; `blank` caption
// places show the disabled patch, `hovered` shows its picture under the mouse.
QImage sampleWindow(const Artwork &art, QSize size, const QList<Symbol> &blank, Symbol hovered,
                    const QString &title)
{
    const QImage frame = toArgb(art.frame);
    QImage window(size, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    QPainter p(&window);
    const QRect client = layOut(p, frame, kFrame, size);
    p.fillRect(client, QColor(229, 229, 229));

    // A control in the client area, to judge the frame against.
    p.setPen(QColor(127, 127, 127));
    p.setBrush(Qt::white);
    p.drawRect(client.adjusted(12, 12, -13, -13));

    // Buttons right of the caption follow the right edge.
    const auto place = [&](const Box &box) {
        QRect r = box.rect();
        if (box.left >= kFrame.rightTop.x())
            r.translate(size.width() - kFrameWidth, 0);
        return r;
    };
    for (const Button &button : kButtons) {
        // A symbol that is both blank and hovered shows the disabled patch.
        if (blank.contains(button.symbol))
            p.drawImage(place(button.rect), art.active, kDisabledPatch.rect());
        else if (button.symbol == hovered)
            p.drawImage(place(button.rect), art.active, button.active.rect());
    }

    QRect caption = kCaption.rect();
    // The caption widens with the window, as the middle of the top band does.
    caption.setRight(caption.right() + size.width() - kFrameWidth);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // A white copy one pixel down and right, then black on top, makes the caption's shadow.
    p.drawText(caption.translated(1, 1), Qt::AlignCenter, title);
    p.setPen(Qt::black);
    p.drawText(caption, Qt::AlignCenter, title);
    p.end();

    // The mask, laid out the same way, cuts the window's shape.
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        layOut(m, toArgb(art.mask), kFrame, size);
        // The client area is filled black so the cut below never removes pixels there.
        m.fillRect(client, Qt::black);
    }
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Where the laid-out mask is brighter than mid-grey, which means white in the 1-bit
            // mask, the window pixel becomes fully transparent.
            if (qRed(mask.pixel(x, y)) > 128)
                window.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return window;
}

QImage sampleMenu(const Artwork &art)
{
    // An empty string is drawn as a divider, and row 1 is drawn as the highlighted item.
    const QStringList items = {QStringLiteral("最小化(&n)"), QStringLiteral("向上卷拢(&l)"),
                               QStringLiteral("最小化到图标(&T)"), QString(),
                               QStringLiteral("关闭(&C)")};
    const int itemHeight = kItem.bottom - kItem.top;
    const int dividerHeight = kDivider.bottom - kDivider.top;
    // Starts from the popup's top and bottom margins, then adds the divider height for each empty
    // entry and the item height for each other one.
    int height = kPopup.content.top + kPopupHeight - kPopup.content.bottom;
    for (const QString &item : items)
        height += item.isEmpty() ? dividerHeight : itemHeight;
    const QSize size(190, height);

    QImage menu(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&menu);
    const QRect area = layOut(p, toArgb(art.popup), kPopup, size);
    const QImage strips = toArgb(art.menuItems);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    p.setFont(font);
    int y = area.top();
    for (int i = 0; i < items.size(); ++i) {
        // Each row's strip: the divider for an empty entry, the active item for row 1, the plain
        // item otherwise.
        const Box strip = items[i].isEmpty() ? kDivider : i == 1 ? kActiveItem : kItem;
        const int h = strip.bottom - strip.top;
        const QRect row(area.left(), y, area.width(), h);
        const QRect s = strip.rect();
        // Keeps kItemEnd pixels at each end of the strip and tiles the middle between them.
        p.drawImage(QRect(row.left(), y, kItemEnd, h), strips,
                    QRect(s.left(), s.top(), kItemEnd, h));
        p.drawImage(QRect(row.right() + 1 - kItemEnd, y, kItemEnd, h), strips,
                    QRect(s.right() + 1 - kItemEnd, s.top(), kItemEnd, h));
        tile(p, strips, QRect(s.left() + kItemEnd, s.top(), s.width() - 2 * kItemEnd, h),
             QRect(row.left() + kItemEnd, y, row.width() - 2 * kItemEnd, h));
        if (!items[i].isEmpty()) {
            p.setPen(i == 1 ? Qt::white : Qt::black);
            p.drawText(row.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::TextShowMnemonic,
                       items[i]);
            // Only the last item gets the right-aligned shortcut text.
            if (i == items.size() - 1)
                p.drawText(row.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight,
                           QStringLiteral("Alt+F4"));
        }
        y += h;
    }
    return menu;
}

QImage sampleHint(const Artwork &art, const QString &text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const Box c = kHint.content;
    // Width is the text's advance plus the hint's left and right margins plus 4 more pixels;
    // height is the font's line height plus the top and bottom margins.
    const QSize size(metrics.horizontalAdvance(text) + c.left + kHintWidth - c.right + 4,
                     metrics.height() + c.top + kHintHeight - c.bottom);
    QImage hint(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&hint);
    const QRect area = layOut(p, toArgb(art.hint), kHint, size);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(area, Qt::AlignCenter, text);
    return hint;
}

} // namespace

bool writePreviews(const Artwork &art, const QString &folder)
{
    const QDir dir(folder);
    const std::pair<const char *, const QImage *> pictures[] = {
        {"main", &art.frame},          {"mask", &art.mask},
        {"active", &art.active},       {"pw", &art.popup},
        {"menuitems", &art.menuItems}, {"hw", &art.hint},
        {"controls", &art.controls},   {"buttonmask", &art.buttonMask}};
    bool ok = true;
    // Each picture is saved as <name>.png and as zoom-<name>.png at three times the size; scaled's
    // default fast transformation keeps each pixel a sharp square. ok &= keeps going after a
    // failure, so every file is still tried.
    for (const auto &[name, image] : pictures) {
        ok &= image->save(dir.filePath(QStringLiteral("%1.png").arg(name)));
        ok &= image->scaled(image->size() * 3)
                  .save(dir.filePath(QStringLiteral("zoom-%1.png").arg(name)));
    }

    // The main window as it shows (no maximise button, close under the mouse) and the About
    // window (close only), on a desktop backdrop.
    QImage sheet(560, 300 + 150 + 20, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(58, 96, 128));
    {
        QPainter p(&sheet);
        p.drawImage(0, 0,
                    sampleWindow(art, QSize(560, 300), {Symbol::Maximize}, Symbol::Close,
                                 QStringLiteral("Odelane")));
        // The small window blanks every caption button except close, and shows the system-menu
        // button under the mouse.
        p.drawImage(0, 320,
                    sampleWindow(art, QSize(260, 150),
                                 {Symbol::SystemMenu, Symbol::RollUp, Symbol::Tray,
                                  Symbol::Minimize, Symbol::Maximize},
                                 Symbol::SystemMenu, QStringLiteral("About")));
        p.drawImage(290, 320, sampleMenu(art));
        p.drawImage(290, 440, sampleHint(art, QStringLiteral("最小化到图标")));
    }
    ok &= sheet.save(dir.filePath(QStringLiteral("sample.png")));
    // Drawn again with minimise under the mouse; the corner sheet below is cut from this window.
    const QImage window = sampleWindow(art, QSize(560, 300), {Symbol::Maximize}, Symbol::Minimize,
                                       QStringLiteral("Odelane"));
    ok &= window.save(dir.filePath(QStringLiteral("sample-frame.png")));

    // The four corners of that window, three times enlarged, where the kept parts meet the
    // repeated ones.
    const QSize corner(150, 70);
    QImage corners(corner * 6, QImage::Format_ARGB32_Premultiplied);
    corners.fill(QColor(58, 96, 128));
    {
        QPainter p(&corners);
        for (int i = 0; i < 4; ++i) {
            // Bit i % 2 picks the right or left side and i / 2 picks the bottom or top. Each
            // 150x70 piece is drawn three times larger into its quadrant, so the four pieces fill
            // the 900x420 sheet exactly.
            const QPoint from(i % 2 ? window.width() - corner.width() : 0,
                              i / 2 ? window.height() - corner.height() : 0);
            p.drawImage(
                QRect(QPoint(i % 2 * corner.width() * 3, i / 2 * corner.height() * 3), corner * 3),
                window, QRect(from, corner));
        }
    }
    ok &= corners.save(dir.filePath(QStringLiteral("zoom-sample-corners.png")));
    return ok;
}
