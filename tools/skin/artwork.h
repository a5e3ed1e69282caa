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

Artwork drawArtwork();
