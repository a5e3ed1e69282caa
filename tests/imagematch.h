#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Comparisons of drawn pictures that hold on every machine. Qt's painter blends antialiased
// edges through different vector instructions on different CPUs, and the same drawing comes out
// a level or two apart in a few pixels; so pictures are compared by their decoded pixels within
// a tolerance, while everything that is not drawn (sizes, depths, file layout) must be equal.
namespace imagematch {

// How many levels each channel of a pixel may differ by.
inline constexpr int kTolerance = 2;

// How a BMP picture is shown: as it is, or by a button that leaves out the colour of its
// bottom-left pixel and shows its white face there.
enum class BmpKey { None, BottomLeftOnWhite };

// Empty when both pictures have the same size and format and every pixel's channels,
// premultiplied by its alpha (what lands on the screen), lie within `tolerance` of each other;
// otherwise what differs, and where.
QString imageDifference(const QImage &expected, const QImage &actual, int tolerance = kTolerance);

// The same for two files of the kind their name ends in. A BMP must have the same bit count, a
// PNG decode to the same format, and a Windows icon (.ico) hold the same directory and image
// headers, each of its images compared with its mask applied. Any other file must be equal byte
// for byte.
QString fileDifference(const QString &name, const QByteArray &expected, const QByteArray &actual,
                       BmpKey key = BmpKey::None, int tolerance = kTolerance);

// The images of a Windows icon file as shown (ARGB32, a pixel whose mask bit is set is
// transparent), or an empty list with `error` set when the file is damaged.
QList<QImage> iconImages(const QByteArray &ico, QString *error);

} // namespace imagematch
