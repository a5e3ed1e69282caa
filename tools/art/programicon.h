#pragma once

#include <QImage>
#include <QList>

// The program's icon sizes: the 256-colour images and the 32-bit images with alpha.
inline const QList<int> kIndexedIconSizes = {16, 24, 32, 48};
inline const QList<int> kTrueColorIconSizes = {16, 24, 32, 48, 64, 72, 96, 128};

// The icon at one size, Format_ARGB32: an open book of vertical text on an indigo cover, with a
// red seal stamped on its right page. Drawn for that size, so lines stay a pixel wide or more.
QImage drawProgramIcon(int size);

// The same picture in at most 256 colours (Format_Indexed8): a pixel is either opaque or
// transparent, and exactly one entry of the colour table, the transparent one, has alpha 0.
QImage indexedIcon(const QImage &icon);
