/*
 * Compares expected and actual picture files by their decoded pixels within a tolerance, while the
 * parts that are not drawn must match exactly. fileDifference picks a path by the name's
 * lowercased ending. BMP files must have equal bit counts and may be shown with their bottom-left
 * colour turned white. PNG files are decoded. Icon files have their directory and image headers
 * compared byte for byte and are then decoded by iconImages. Every decoded pair ends in
 * imageDifference, and any other file must be byte-equal; each function gives an empty string for
 * a match or one line naming the first difference found.
 */
#include "imagematch.h"

#include <QList>

#include <algorithm>
#include <cstdlib>

namespace imagematch {

namespace {

// Little-endian reads with no range check of their own; each caller first makes sure the bytes it
// asks for lie inside the array.
quint32 u16At(const QByteArray &bytes, qsizetype at)
{
    return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8;
}

quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    return u16At(bytes, at) | u16At(bytes, at + 2) << 16;
}

// Bytes in one stored row, with the row's bits rounded up to whole 32-bit words: width 10 gives 4
// bytes at 1 bit, 12 at 8 bits and 40 at 32 bits.
int strideOf(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// One image of an icon file: the 40-byte header, then for 8 bits a colour table, the colour rows
// and the mask rows, both bottom-up, the header counting them together as twice the height.
QImage iconImage(const QByteArray &ico, qsizetype at, qsizetype size, QString *error)
{
    // Stores the reason in *error and returns a null image, which iconImages takes as the sign of
    // failure.
    const auto fail = [error](const QString &why) {
        *error = why;
        return QImage();
    };
    // `at` and `size` come straight from a directory entry, so the image must lie wholly inside
    // the file before any byte of it is read.
    if (at < 0 || size < 40 || at + size > ico.size())
        return fail(QStringLiteral("an image lies outside the file"));
    const QByteArray body = ico.mid(at, size);
    const int width = int(u32At(body, 4));
    // The header's height counts colour rows and mask rows together, so it is halved: a field of
    // 64 gives 32 rows.
    const int height = int(u32At(body, 8)) / 2;
    const int bits = int(u16At(body, 14));
    if (u32At(body, 0) != 40 || width <= 0 || width > 1024 || height <= 0 || height > 1024)
        return fail(QStringLiteral("an image header is damaged"));
    if (bits != 8 && bits != 32)
        return fail(QStringLiteral("an image has %1 bits, not 8 or 32").arg(bits));
    // An 8-bit image has a table of 4-byte entries whose count is the field at offset 32, where 0
    // means the full 256; a 32-bit image has no table.
    const qsizetype colors = bits == 8 ? (u32At(body, 32) ? u32At(body, 32) : 256) : 0;
    const qsizetype pixels = 40 + 4 * colors;
    // Colour rows start after the header and table, mask rows after all colour rows. For 32 by 32
    // at 8 bits with 256 colours, colour rows start at 1064 and the mask at 1064 + 32 * 32 = 2088,
    // and the image needs 2088 + 4 * 32 = 2216 bytes.
    const qsizetype mask = pixels + qsizetype(strideOf(width, bits)) * height;
    // Refusing a table over 256 entries and a body shorter than header, table, colour rows and
    // mask together keeps every read in the loop below inside body.
    if (colors > 256 || mask + qsizetype(strideOf(width, 1)) * height > body.size())
        return fail(QStringLiteral("an image is cut short"));

    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so picture row y reads stored row height - 1 - y.
        const qsizetype row = pixels + qsizetype(height - 1 - y) * strideOf(width, bits);
        const qsizetype maskRow = mask + qsizetype(height - 1 - y) * strideOf(width, 1);
        for (int x = 0; x < width; ++x) {
            // Mask bits run from the high bit of each byte, so x = 9 tests bit 0x40 of byte 1. A
            // set bit makes the pixel fully transparent, whatever its colour.
            if (uchar(body[maskRow + x / 8]) & (0x80 >> (x % 8))) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            QRgb pixel;
            if (bits == 8) {
                const qsizetype index = uchar(body[row + x]);
                // An index past the table's own count is refused rather than read, since the table
                // may hold fewer than 256 entries.
                if (index >= colors)
                    return fail(QStringLiteral("a pixel names no colour of the table"));
                const qsizetype entry = 40 + 4 * index;
                // Table entries are blue, green, red and a spare byte; table colours are always
                // opaque.
                pixel = qRgb(uchar(body[entry + 2]), uchar(body[entry + 1]), uchar(body[entry]));
            } else {
                // 32-bit pixels are stored blue, green, red, alpha, and their alpha is kept.
                const qsizetype p = row + 4 * x;
                pixel = qRgba(uchar(body[p + 2]), uchar(body[p + 1]), uchar(body[p]),
                              uchar(body[p + 3]));
            }
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

QImage shownOnWhite(const QImage &picture)
{
    // Drops alpha, then turns every pixel of exactly the bottom-left pixel's colour white, which
    // is how a button shows the keyed-out parts. A null picture comes back null.
    QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    if (shown.isNull())
        return shown;
    const QRgb key = shown.pixel(0, shown.height() - 1);
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgb(255, 255, 255);
        }
    }
    return shown;
}

int bmpBits(const QByteArray &bmp)
{
    // The bit count is the 16-bit field at byte 28. A file under 30 bytes or not starting with
    // "BM" gives 0, so two such files pass the bit check and fail at decoding instead.
    return bmp.size() >= 30 && bmp.startsWith("BM") ? int(u16At(bmp, 28)) : 0;
}

QString bmpDifference(const QByteArray &expected, const QByteArray &actual, BmpKey key,
                      int tolerance)
{
    // Bit counts are compared on the raw files, before decoding.
    if (bmpBits(expected) != bmpBits(actual)) {
        return QStringLiteral("%1 bits instead of %2").arg(bmpBits(actual)).arg(bmpBits(expected));
    }
    QImage want = QImage::fromData(expected, "BMP");
    QImage got = QImage::fromData(actual, "BMP");
    if (want.isNull() || got.isNull())
        return QStringLiteral("not a readable BMP file");
    if (key == BmpKey::BottomLeftOnWhite) {
        const auto keyOf = [](const QImage &image) {
            return image.pixel(0, image.height() - 1) & 0xffffff;
        };
        // The key colour is compared without alpha, and only when sizes agree, so that a size
        // difference is left for imageDifference to report. This check comes before the whitening,
        // which would no longer show which colour was keyed.
        if (want.size() == got.size() && keyOf(want) != keyOf(got)) {
            return QStringLiteral("transparent colour #%1 instead of #%2")
                .arg(keyOf(got), 6, 16, QLatin1Char('0'))
                .arg(keyOf(want), 6, 16, QLatin1Char('0'));
        }
        want = shownOnWhite(want);
        got = shownOnWhite(got);
    }
    return imageDifference(want, got, tolerance);
}

QString icoDifference(const QByteArray &expected, const QByteArray &actual, int tolerance)
{
    if (expected.size() < 6 || actual.size() < 6)
        return QStringLiteral("not an icon file");
    const qsizetype count = u16At(expected, 4);
    const qsizetype directory = 6 + 16 * count;
    // The file header and directory, 6 bytes plus 16 per image, must be byte-equal, so image
    // widths, data sizes and offsets all match; an actual file shorter than that fails the
    // comparison too.
    if (expected.size() < directory || actual.left(directory) != expected.left(directory))
        return QStringLiteral("the icon file's directory differs");
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        // Each image's 40-byte header is compared raw at the offset the directory gives; mid stops
        // at the file's end, so a header cut short in only one file also differs.
        const qsizetype at = u32At(expected, entry + 12);
        if (actual.mid(at, 40) != expected.mid(at, 40))
            return QStringLiteral("the header of image %1 differs").arg(i);
    }
    QString error;
    // A damaged expected file is reported with an "expected icon" prefix, and a damaged actual
    // file by its own error alone.
    const QList<QImage> want = iconImages(expected, &error);
    if (want.isEmpty())
        return QStringLiteral("expected icon: %1").arg(error);
    const QList<QImage> got = iconImages(actual, &error);
    if (got.isEmpty())
        return error;
    // Both lists hold exactly count images, since the directories are equal and iconImages returns
    // either every image or none.
    for (qsizetype i = 0; i < count; ++i) {
        const QString difference = imageDifference(want[i], got[i], tolerance);
        if (!difference.isEmpty())
            return QStringLiteral("image %1: %2").arg(i).arg(difference);
    }
    return QString();
}

} // namespace

QString imageDifference(const QImage &expected, const QImage &actual, int tolerance)
{
    if (expected.isNull() || actual.isNull())
        return QStringLiteral("a picture is missing");
    if (expected.size() != actual.size()) {
        return QStringLiteral("%1x%2 pixels instead of %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    if (expected.format() != actual.format() || expected.depth() != actual.depth()) {
        return QStringLiteral("format %1 (%2 bits) instead of %3 (%4 bits)")
            .arg(actual.format())
            .arg(actual.depth())
            .arg(expected.format())
            .arg(expected.depth());
    }
    // Once size and format agree, both are compared premultiplied, so two fully transparent pixels
    // of different colours count as equal.
    const QImage want = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage got = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0, count = 0;
    QPoint where;
    for (int y = 0; y < want.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(want.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            // A pixel's distance is its largest channel difference: (10,20,30,255) against
            // (12,20,27,255) gives 3, over the default tolerance of 2.
            const int apart = std::max(
                {std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                 std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            if (apart <= tolerance)
                continue;
            ++count;
            // Strictly greater, so among equally bad pixels the first in row order is the one
            // reported.
            if (apart > worst) {
                worst = apart;
                where = QPoint(x, y);
            }
        }
    }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ by more than %2 levels, the most (%3) at %4,%5")
        .arg(count)
        .arg(tolerance)
        .arg(worst)
        .arg(where.x())
        .arg(where.y());
}

QString fileDifference(const QString &name, const QByteArray &expected, const QByteArray &actual,
                       BmpKey key, int tolerance)
{
    // The ending is matched without regard to case; a name with no known ending falls through to
    // byte comparison.
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".bmp")))
        return bmpDifference(expected, actual, key, tolerance);
    if (lower.endsWith(QLatin1String(".png"))) {
        const QImage want = QImage::fromData(expected, "PNG");
        const QImage got = QImage::fromData(actual, "PNG");
        if (want.isNull() || got.isNull())
            return QStringLiteral("not a readable PNG file");
        return imageDifference(want, got, tolerance);
    }
    if (lower.endsWith(QLatin1String(".ico")))
        return icoDifference(expected, actual, tolerance);
    return expected == actual ? QString() : QStringLiteral("the bytes differ");
}

QList<QImage> iconImages(const QByteArray &ico, QString *error)
{
    // An icon file starts with a reserved 0 and the type 1, then the image count at byte 4.
    if (ico.size() < 6 || u16At(ico, 0) != 0 || u16At(ico, 2) != 1) {
        *error = QStringLiteral("not an icon file");
        return {};
    }
    const qsizetype count = u16At(ico, 4);
    // A count of zero is treated as damage, so a successful result always holds at least one
    // image.
    if (count == 0 || ico.size() < 6 + 16 * count) {
        *error = QStringLiteral("the icon file's directory is cut short");
        return {};
    }
    QList<QImage> images;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        // Each 16-byte directory entry holds the width in byte 0, the data size at byte 8 and the
        // data offset at byte 12.
        const QImage image = iconImage(ico, u32At(ico, entry + 12), u32At(ico, entry + 8), error);
        if (image.isNull()) {
            *error = QStringLiteral("image %1: %2").arg(i).arg(*error);
            return {};
        }
        // A listed width of 0 stands for 256, so a 256-pixel image must list 0.
        const int listed = uchar(ico[entry]) ? uchar(ico[entry]) : 256;
        if (image.width() != listed) {
            *error = QStringLiteral("image %1 is %2 px wide, listed as %3")
                         .arg(i)
                         .arg(image.width())
                         .arg(listed);
            return {};
        }
        images.append(image);
    }
    return images;
}

} // namespace imagematch
