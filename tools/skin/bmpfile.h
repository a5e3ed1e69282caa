#pragma once

#include <QByteArray>
#include <QImage>

// The same RGB picture with at most 256 colours: exact when it holds no more, otherwise the
// colours are merged in ever coarser buckets until 256 are left. Deterministic: the colour table
// follows the order in which colours first appear, row by row.
QImage toIndexed8(const QImage &rgb);

// A complete BMP file (BITMAPINFOHEADER, rows bottom-up, no compression): 24 bits for an RGB32
// image, 8 bits with its colour table for an Indexed8 image, 1 bit for a Mono image.
QByteArray bmpFile(const QImage &image);
// The 40-byte BITMAPINFOHEADER of a picture stored bottom-up without compression.
QByteArray bmpInfoHeader(int width, int height, int bits, quint32 imageSize, quint32 colors);

// The bit count of a BMP file's header, or 0 when it holds none.
int bmpBits(const QByteArray &file);
