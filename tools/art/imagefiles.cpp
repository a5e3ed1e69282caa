/*
 * Builds BMP and ICO files as bytes in memory from QImages. Numbers are written little-endian, one
 * byte at a time, through putU8, putU16 and putU32, and pixel rows are written bottom-up as both
 * formats store them. bmp32File produces a whole 32-bit BMP with its file header. icoFile writes
 * the icon directory and then appends one bitmap per image from iconImage; each of these has an
 * info header but no file header, and its colour rows are followed by a 1-bit mask.
 */
#include "imagefiles.h"

#include "bmpfile.h"

namespace {

void putU8(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xff));
}

void putU16(QByteArray &out, quint32 value)
{
    putU8(out, value);
    putU8(out, value >> 8);
}

void putU32(QByteArray &out, quint32 value)
{
    putU16(out, value & 0xffff);
    putU16(out, value >> 16);
}

int rowBytes(int width, int bits)
{
    // The row length is rounded up to whole 4-byte words: width 27 at 24 bits is 84 bytes, and
    // width 20 at 1 bit is 4.
    return (width * bits + 31) / 32 * 4;
}

// The channels go in blue, green, red order, followed by a fourth byte the caller chooses (alpha,
// 255 or 0).
void putBgra(QByteArray &out, QRgb color, int fourth)
{
    putU8(out, qBlue(color));
    putU8(out, qGreen(color));
    putU8(out, qRed(color));
    putU8(out, quint32(fourth));
}

// An icon's image: the header counts the colour rows and the mask rows as one bitmap of twice
// the height; a mask bit of 1 leaves the pixel out.
QByteArray iconImage(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const int bits = indexed ? 8 : 32;
    const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>();
    const auto transparent = [&](int x, int y) {
        return indexed ? qAlpha(table[image.pixelIndex(x, y)]) == 0
                       : qAlpha(image.pixel(x, y)) == 0;
    };
    const int maskStride = rowBytes(w, 1);
    const quint32 size = quint32(rowBytes(w, bits) * h + maskStride * h);

    QByteArray out;
    out += bmpInfoHeader(w, 2 * h, bits, size, indexed ? 256 : 0);
    if (indexed) {
        for (int i = 0; i < 256; ++i)
            putBgra(out, i < table.size() ? table[i] : 0, 0);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                putU8(row, quint32(image.pixelIndex(x, y)));
            } else {
                const QRgb pixel = image.pixel(x, y);
                putBgra(row, pixel, qAlpha(pixel));
            }
        }
        // Each colour row is padded with zeros to its 4-byte stride.
        row.append(rowBytes(w, bits) - row.size(), '\0');
        out.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (transparent(x, y))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

} // namespace

QByteArray bmp32File(const QImage &rgb)
{
    const int w = rgb.width(), h = rgb.height();
    // The pixels follow a 14-byte file header and a 40-byte info header. 32-bit rows are always a
    // multiple of 4 bytes and need no padding.
    const quint32 offset = 14 + 40;
    const quint32 imageSize = quint32(w) * quint32(h) * 4;
    QByteArray out;
    out.append("BM");
    putU32(out, offset + imageSize);
    putU32(out, 0); // two reserved words
    putU32(out, offset);
    out += bmpInfoHeader(w, h, 32, imageSize, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            putBgra(out, line[x], 255);
    }
    return out;
}

QByteArray icoFile(const QList<QImage> &images)
{
    QList<QByteArray> bodies;
    for (const QImage &image : images)
        bodies.append(iconImage(image));

    QByteArray out;
    putU16(out, 0);
    putU16(out, 1); // an icon, not a cursor
    putU16(out, quint32(images.size()));
    // The first body follows the 6-byte header and 16 bytes per directory entry, so it starts at
    // 54 for three images.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage &image = images[i];
        putU8(out, quint32(image.width() % 256)); // 0 stands for 256
        putU8(out, quint32(image.height() % 256));
        putU8(out, 0); // 256 colours or more
        putU8(out, 0);
        putU16(out, 1);
        putU16(out, image.format() == QImage::Format_Indexed8 ? 8 : 32);
        putU32(out, quint32(bodies[i].size()));
        putU32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray &body : bodies)
        out.append(body);
    return out;
}
