/*
 * Turns QImages into BMP file bytes and reduces RGB pictures to at most 256 colours. toIndexed8
 * puts pixels into colour buckets, coarsening the bucket key by one low bit per channel on each
 * pass until the buckets fit, and averages each bucket into a palette entry. bmpFile picks the bit
 * depth from the image format, then writes the 14-byte file header, the 40-byte header from
 * bmpInfoHeader, the colour table and the rows bottom-up, each padded to four bytes. bmpBits reads
 * that depth back from a file.
 */
#include "bmpfile.h"

#include <QHash>
#include <QList>

namespace {

// Little-endian, low byte first; bits above the lowest 16 are dropped.
void putU16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Written as two 16-bit halves, low half first, so the whole value is little-endian.
void putU32(QByteArray &out, quint32 value)
{
    putU16(out, value & 0xffff);
    putU16(out, value >> 16);
}

// A palette entry in BMP order: blue, green, red, then a zero reserved byte.
void putColor(QByteArray &out, QRgb color)
{
    out.append(char(qBlue(color)));
    out.append(char(qGreen(color)));
    out.append(char(qRed(color)));
    out.append(char(0));
}

// Bytes per BMP row, rounded up to whole 32-bit words: width 10 at 24 bits gives (240 + 31) / 32 *
// 4 = 32; at 1 bit it gives (10 + 31) / 32 * 4 = 4.
int rowBytes(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

} // namespace

QImage toIndexed8(const QImage &source)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();

    struct Bucket {
        quint64 red = 0, green = 0, blue = 0, count = 0;
    };
    QList<Bucket> buckets;
    // Each pixel's bucket index in row-major order, rewritten on every pass so it matches the
    // bucket list that is finally kept.
    QList<int> pixelBucket(qsizetype(w) * h);
    // Each pass drops the lowest `shift` bits of every channel from the key. Shift 0 keeps exact
    // colours and shift 1 masks with 0xfe. Shift 8 makes keep 0, which puts every pixel in one
    // bucket, so the loop always ends with at most 256 buckets.
    for (int shift = 0; shift <= 8; ++shift) {
        const uint keep = (0xffu << shift) & 0xffu;
        const QRgb keepMask = qRgb(keep, keep, keep);
        QHash<QRgb, int> index;
        buckets.clear();
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // Pixels with the same masked key share a bucket, but the sums use the unmasked
                // channels, so the palette entry is the true mean of the merged colours.
                const QRgb key = line[x] & keepMask;
                auto found = index.constFind(key);
                int i;
                if (found == index.constEnd()) {
                    // New buckets are numbered in the order colours first appear, and that order
                    // becomes the colour table's order.
                    i = int(buckets.size());
                    index.insert(key, i);
                    buckets.append(Bucket());
                } else {
                    i = found.value();
                }
                Bucket &b = buckets[i];
                b.red += qRed(line[x]);
                b.green += qGreen(line[x]);
                b.blue += qBlue(line[x]);
                ++b.count;
                pixelBucket[qsizetype(y) * w + x] = i;
            }
        }
        // Stops at the first and finest key that fits 256 entries; an empty image stops on the
        // first pass with no buckets.
        if (buckets.size() <= 256)
            break;
    }

    QImage indexed(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Bucket &b : buckets) {
        // The mean is rounded: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. Count is never 0,
        // because a bucket exists only once a pixel has entered it.
        const auto mean = [&](quint64 sum) {
            return int((sum + b.count / 2) / b.count);
        };
        table.append(qRgb(mean(b.red), mean(b.green), mean(b.blue)));
    }
    indexed.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar *line = indexed.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = uchar(pixelBucket[qsizetype(y) * w + x]);
    }
    return indexed;
}

QByteArray bmpInfoHeader(int width, int height, int bits, quint32 imageSize, quint32 colors)
{
    QByteArray out;
    putU32(out, 40);
    putU32(out, quint32(width));
    putU32(out, quint32(height)); // positive: rows bottom-up
    putU16(out, 1);               // planes
    putU16(out, quint32(bits));
    putU32(out, 0); // BI_RGB
    putU32(out, imageSize);
    putU32(out, 3780); // 96 dots per inch, in dots per metre
    putU32(out, 3780);
    // Number of palette entries; the last field, important colours, is left 0.
    putU32(out, colors);
    putU32(out, 0);
    return out;
}

QByteArray bmpFile(const QImage &image)
{
    int bits = 0;
    QList<QRgb> table;
    switch (image.format()) {
    case QImage::Format_RGB32:
        bits = 24;
        break;
    case QImage::Format_Indexed8:
        bits = 8;
        table = image.colorTable();
        break;
    case QImage::Format_Mono:
        bits = 1;
        table = image.colorTable();
        break;
    default:
        // qFatal ends the program, so bits is 24, 8 or 1 below.
        qFatal("bmpFile: unexpected image format %d", int(image.format()));
    }

    const int w = image.width(), h = image.height();
    const int stride = rowBytes(w, bits);
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry.
    const quint32 offset = 14 + 40 + 4 * quint32(table.size());
    const quint32 imageSize = quint32(stride) * quint32(h);

    QByteArray out;
    out.append("BM");
    putU32(out, offset + imageSize);
    putU32(out, 0); // two reserved words
    putU32(out, offset);
    out += bmpInfoHeader(w, h, bits, imageSize, quint32(table.size()));
    for (QRgb color : table)
        putColor(out, color);

    // A positive height means bottom-up storage, so scan lines are written from the last one to
    // the first.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        const uchar *line = image.constScanLine(y);
        // RGB32 holds four bytes per pixel; the 24-bit row keeps only blue, green and red.
        if (bits == 24) {
            const auto *pixels = reinterpret_cast<const QRgb *>(line);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = char(qBlue(pixels[x]));
                row[3 * x + 1] = char(qGreen(pixels[x]));
                row[3 * x + 2] = char(qRed(pixels[x]));
            }
        } else {
            // Indexed8 and Mono scan lines already hold the BMP's bits, most significant first.
            const int used = (w * bits + 7) / 8;
            std::copy(line, line + used, row.begin());
            // Clears the padding bits after the last pixel in the final byte. For width 10, used
            // is 2 and w % 8 is 2, so the mask 0xff << 6 = 0xc0 keeps only the two real pixels.
            if (bits == 1 && w % 8 != 0)
                row[used - 1] = char(uchar(row[used - 1]) & uchar(0xff << (8 - w % 8)));
        }
        out.append(row);
    }
    return out;
}

int bmpBits(const QByteArray &file)
{
    if (file.size() < 30 || !file.startsWith("BM"))
        return 0;
    // The bit count is a 16-bit little-endian field at offset 28: the 14-byte file header plus
    // size, width, height and planes (4 + 4 + 4 + 2) in the info header.
    return uchar(file[28]) | uchar(file[29]) << 8;
}
