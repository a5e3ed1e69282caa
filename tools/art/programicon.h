#pragma once

#include <QImage>
#include <QList>

// The program's icon sizes: the 256-colour images and the 32-bit images with alpha, which make
// up the Windows icon file, and the large icon that only the desktop's icon theme gets.
inline const QList<int> kIndexedIconSizes = {16, 24, 32, 48};
inline const QList<int> kTrueColorIconSizes = {16, 24, 32, 48, 64, 72, 96, 128};
inline constexpr int kLargeIconSize = 256;

// Smooth edges are antialiased; hard edges are not, so every pixel is inside a shape or not.
enum class IconEdges { Smooth, Hard };

// The icon at one size, Format_ARGB32: an open book of vertical text on an indigo cover, with a
// red seal stamped on its right page. Drawn for that size, so lines stay a pixel wide or more.
QImage drawProgramIcon(int size, IconEdges edges = IconEdges::Smooth);

// The picture at one size in at most 256 colours (Format_Indexed8): a pixel is either opaque or
// transparent, and exactly one entry of the colour table, the transparent one, has alpha 0.
QImage indexedIcon(int size);
