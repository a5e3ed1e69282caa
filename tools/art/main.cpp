// arttool: draws the main window's tool-button pictures and the program icon.
//
//   arttool [--preview] <output-folder>
//
// Writes the nine pictures as BMP files into the folder, each again at twice the size as
// hidpi/<name>@2x.png, and into its icons/ folder the icon as
// PNG files, 32-bit (odelane-<size>.png, up to 256 px) and 256-colour
// (odelane-indexed-<size>.png), and the twelve images up to 128 px in one Windows icon file
// (odelane.ico). --preview adds PNG sheets of them
// enlarged. Running it on src/forms renews the program's own copies; the output
// depends on nothing but this code, so running it again gives the same bytes on this machine.
// Antialiased edges may come out a level or two apart on another CPU, where Qt's painter takes
// other vector instructions: the test compares the pictures within that tolerance.

#include "bmpfile.h"
#include "glyphs.h"
#include "imagefiles.h"
#include "programicon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

bool writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "arttool: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

QByteArray pngFile(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        qFatal("arttool: cannot make a PNG file: %s", qPrintable(writer.errorString()));
    return bytes;
}

// The BMP file of a picture, checked to read back at its size and depth with its key colour
// in the bottom-left corner.
QByteArray glyphBmp(const Glyph &glyph)
{
    const QByteArray file = glyph.bits == 32 ? bmp32File(glyph.image) : bmpFile(glyph.image);
    const QImage back = QImage::fromData(file, "BMP");
    if (bmpBits(file) != glyph.bits || back.size() != glyph.image.size() ||
        (back.pixel(0, back.height() - 1) & 0xffffff) != (glyph.key & 0xffffff)) {
        qFatal("arttool: %s came out as %dx%d, %d bits", qPrintable(glyph.file), back.width(),
               back.height(), bmpBits(file));
    }
    return file;
}

// The picture as the button shows it: its key colour left out, over the given face.
QImage onFace(const Glyph &glyph, const QColor &face)
{
    QImage shown(glyph.image.size(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = glyph.image.pixel(x, y);
            shown.setPixel(x, y, (pixel & 0xffffff) == (glyph.key & 0xffffff) ? face.rgb() : pixel);
        }
    }
    return shown;
}

QImage enlarged(const QImage &image, int times)
{
    return image.scaled(image.size() * times, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Each picture as stored, on the white face and on the face under the mouse, four times over.
QImage glyphSheet(const QList<Glyph> &glyphs)
{
    const int cell = 4 * 36;
    QImage sheet(cell * int(glyphs.size()), 3 * cell, QImage::Format_RGB32);
    sheet.fill(QColor(225, 225, 225));
    QPainter p(&sheet);
    for (int i = 0; i < glyphs.size(); ++i) {
        const QImage faces[] = {glyphs[i].image, onFace(glyphs[i], Qt::white),
                                onFace(glyphs[i], QColor(235, 235, 225))};
        for (int row = 0; row < 3; ++row)
            p.drawImage(i * cell + 4, row * cell + 4, enlarged(faces[row], 4));
    }
    return sheet;
}

// Icon images enlarged, on a light and on a dark ground: each row of images over both.
QImage iconSheet(const QList<QImage> &trueColor, const QList<QImage> &indexed, int times)
{
    int width = 8, height = 0;
    for (const QImage &image : trueColor) {
        width += times * image.width() + 8;
        height = std::max(height, image.height());
    }
    const int rowHeight = times * height + 16;
    QImage sheet(width, 4 * rowHeight, QImage::Format_RGB32);
    QPainter p(&sheet);
    const QColor grounds[] = {QColor(236, 236, 236), QColor(48, 52, 60)};
    for (int g = 0; g < 2; ++g) {
        p.fillRect(0, 2 * g * rowHeight, width, 2 * rowHeight, grounds[g]);
        for (const QList<QImage> *row : {&trueColor, &indexed}) {
            const int top = (2 * g + (row == &indexed ? 1 : 0)) * rowHeight + 8;
            int x = 8;
            for (const QImage &image : *row) {
                p.drawImage(x, top, enlarged(image.convertToFormat(QImage::Format_ARGB32), times));
                x += times * image.width() + 8;
            }
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(argv[i]);
    const bool preview = args.removeAll("--preview") > 0;
    if (args.size() != 1 || args[0].startsWith("-")) {
        std::fprintf(stderr, "usage: arttool [--preview] <output-folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(args[0]));
    if (!QDir().mkpath(dir.filePath(QStringLiteral("icons"))) ||
        !QDir().mkpath(dir.filePath(QStringLiteral("hidpi")))) {
        std::fprintf(stderr, "arttool: cannot make the folders in %s\n", args[0].constData());
        return 1;
    }

    bool ok = true;
    const QList<Glyph> glyphs = drawGlyphs();
    for (const Glyph &glyph : glyphs) {
        ok &= writeFile(dir, glyph.file, glyphBmp(glyph));
        if (glyph.large.size() != 2 * glyph.image.size())
            qFatal("arttool: %s at twice the size came out as %dx%d", qPrintable(glyph.file),
                   glyph.large.width(), glyph.large.height());
        ok &= writeFile(dir, glyph.largeFile, pngFile(glyph.large));
    }

    QList<QImage> trueColor, indexed;
    for (int size : kTrueColorIconSizes) {
        trueColor.append(drawProgramIcon(size));
        ok &= writeFile(dir, QStringLiteral("icons/odelane-%1.png").arg(size),
                        pngFile(trueColor.last()));
    }
    ok &= writeFile(dir, QStringLiteral("icons/odelane-%1.png").arg(kLargeIconSize),
                    pngFile(drawProgramIcon(kLargeIconSize)));
    for (int size : kIndexedIconSizes) {
        indexed.append(indexedIcon(size));
        ok &= writeFile(dir, QStringLiteral("icons/odelane-indexed-%1.png").arg(size),
                        pngFile(indexed.last()));
    }
    ok &= writeFile(dir, QStringLiteral("icons/odelane.ico"), icoFile(indexed + trueColor));

    if (preview) {
        ok &= writeFile(dir, QStringLiteral("preview-glyphs.png"), pngFile(glyphSheet(glyphs)));
        ok &= writeFile(dir, QStringLiteral("preview-icons.png"),
                        pngFile(iconSheet(trueColor, indexed, 4)));
        ok &= writeFile(dir, QStringLiteral("preview-small-icons.png"),
                        pngFile(iconSheet(trueColor.mid(0, 4), indexed, 8)));
    }
    return ok ? 0 : 1;
}
