// skintool: draws the pictures of the program's window skin and packs them with the skin
// description into the compressed skin package that the program carries (src/forms/skin.pkg).
//
//   skintool [--preview] <output-folder>
//
// Writes skin.pkg, each picture as a BMP file and the description as skin.ini into the folder,
// and into its hidpi/ folder each picture drawn again at twice the size for screens of more
// than one device pixel to a pixel (hidpi/<name>@2x.png, <name> being the picture's name in
// lower case without ".bmp"); --preview adds PNG copies and samples of a window, a menu and a
// hint laid out from them.
// The output depends on nothing but this code, so running it again gives the same bytes.

#include "artwork.h"
#include "bmpfile.h"
#include "description.h"
#include "preview.h"
#include "skinlayout.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QList>

#include <cstdio>
#include <memory>
#include <zlib.h>

namespace {

bool writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "skintool: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

struct Stored {
    const char *name;
    const QImage *image;
    int width, height, bits;
};

// A BMP file of the picture, checked to hold the size and depth the skin needs.
QByteArray storedBmp(const Stored &picture)
{
    const QByteArray file = bmpFile(*picture.image);
    const QImage back = QImage::fromData(file, "BMP");
    if (bmpBits(file) != picture.bits || back.width() != picture.width ||
        back.height() != picture.height) {
        qFatal("skintool: %s came out as %dx%d, %d bits", picture.name, back.width(), back.height(),
               bmpBits(file));
    }
    return file;
}

// A PNG file of the picture drawn at twice the size, checked to be exactly that.
QByteArray largePng(const Stored &picture, const QImage &large)
{
    if (large.size() != QSize(2 * picture.width, 2 * picture.height))
        qFatal("skintool: %s at twice the size came out as %dx%d", picture.name, large.width(),
               large.height());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(large))
        qFatal("skintool: cannot make a PNG file: %s", qPrintable(writer.errorString()));
    return bytes;
}

QString largeName(const char *name)
{
    QString stem = QString::fromLatin1(name).toLower();
    stem.chop(4); // ".bmp"
    return QStringLiteral("hidpi/%1@2x.png").arg(stem);
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

QByteArray deflated(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        qFatal("skintool: compression failed");
    }
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(argv[i]);
    const bool preview = args.removeAll("--preview") > 0;
    if (args.size() != 1 || args[0].startsWith("-")) {
        std::fprintf(stderr, "usage: skintool [--preview] <output-folder>\n");
        return 2;
    }

    // Pictures need no display; the preview's texts need fonts, which come with a
    // QGuiApplication (offscreen unless a platform is chosen).
    std::unique_ptr<QCoreApplication> app;
    if (preview) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    const QDir dir(QString::fromLocal8Bit(args[0]));
    if (!QDir().mkpath(dir.filePath(QStringLiteral("hidpi")))) {
        std::fprintf(stderr, "skintool: cannot make %s\n", args[0].constData());
        return 1;
    }

    using namespace skinlayout;
    const Artwork art = drawArtwork();
    const Stored frame{"main.bmp", &art.frame, kFrameWidth, kFrameHeight, 24};
    const Stored mask{"mask.bmp", &art.mask, kFrameWidth, kFrameHeight, 1};
    const Stored further[] = {
        {"active.BMP", &art.active, kActiveWidth, kActiveHeight, 24},
        {"pw.bmp", &art.popup, kPopupWidth, kPopupHeight, 8},
        {"menuitems.bmp", &art.menuItems, kMenuItemsWidth, kMenuItemsHeight, 8},
        {"hw.bmp", &art.hint, kHintWidth, kHintHeight, 8},
        {"controls.bmp", &art.controls, kControlsWidth, kControlsHeight, 8},
        {"buttonmask.bmp", &art.buttonMask, kButtonMaskWidth, kButtonMaskHeight, 1},
    };

    bool ok = true;
    QByteArray package = u32(3);
    const auto slot = [&](const Stored &picture) {
        const QByteArray bmp = storedBmp(picture);
        ok &= writeFile(dir, QString::fromLatin1(picture.name), bmp);
        return bmp;
    };
    package += '\0';
    package += slot(frame);
    package += '\1'; // no picture of an inactive frame
    package += '\0';
    package += slot(mask);
    package += u32(std::size(further));
    for (const Stored &picture : further)
        package += slot(picture);
    const QByteArray description = skinDescription();
    ok &= writeFile(dir, QStringLiteral("skin.ini"), description);
    package += description;
    ok &= writeFile(dir, QStringLiteral("skin.pkg"), deflated(package));

    // The same pictures at twice the size, in the same order.
    const Artwork large = drawArtwork(2);
    const QImage *larger[] = {&large.frame,     &large.mask, &large.active,   &large.popup,
                              &large.menuItems, &large.hint, &large.controls, &large.buttonMask};
    const Stored *all[] = {&frame,      &mask,       &further[0], &further[1],
                           &further[2], &further[3], &further[4], &further[5]};
    for (std::size_t i = 0; i < std::size(all); ++i)
        ok &= writeFile(dir, largeName(all[i]->name), largePng(*all[i], *larger[i]));

    if (preview && !writePreviews(art, dir.path())) {
        std::fprintf(stderr, "skintool: cannot write the previews\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
