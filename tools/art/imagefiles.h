#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// A 32-bit BMP file (BITMAPINFOHEADER, no compression, rows bottom-up) of an RGB32 picture: blue,
// green, red and 255 in the fourth byte of every pixel.
QByteArray bmp32File(const QImage &rgb);

// A Windows icon file holding the images in the order given, each as a bitmap with its mask:
// Indexed8 images (a colour table entry with alpha 0 is the transparent one) are stored in
// 8 bits, ARGB32 images in 32 bits with their alpha.
QByteArray icoFile(const QList<QImage> &images);
