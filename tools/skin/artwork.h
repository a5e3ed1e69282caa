#pragma once

#include <QImage>

// The eight pictures of the skin package, in the formats they are stored in: RGB32 for a 24-bit
// picture, Indexed8 for an 8-bit one, Mono (index 0 black, index 1 white) for a 1-bit one.
struct Artwork {
    QImage frame;      // main.bmp
    QImage mask;       // mask.bmp
    QImage active;     // active.BMP
    QImage popup;      // pw.bmp
    QImage menuItems;  // menuitems.bmp
    QImage hint;       // hw.bmp
    QImage controls;   // controls.bmp
    QImage buttonMask; // buttonmask.bmp
};

// The pictures at scale 1 as the package stores them, or at scale 2 with twice the pixels each
// way (device pixel ratio 2), for screens of two device pixels to a pixel: the same drawing,
// RGB32 where the package has 8 bits, Mono where it has 1.
Artwork drawArtwork(int scale = 1);
