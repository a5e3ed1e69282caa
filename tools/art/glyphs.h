#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One tool-button picture as the main window carries it: drawn on its transparent colour, which
// is also its bottom-left pixel, so the button leaves out exactly the background.
struct Glyph {
    QString file; // name in src/forms
    QImage image; // Format_RGB32, alpha 255 everywhere
    int bits;     // 24 or 32 in the BMP file
    QRgb key;     // the transparent colour
    // The same drawing at twice the size for screens of two device pixels to a pixel, with its
    // alpha instead of a transparent colour: its edges blend with whatever face the button has.
    QString largeFile; // name in src/forms: hidpi/<name>@2x.png
    QImage large;      // Format_ARGB32
};

// The nine pictures, in the order of the window's tool buttons from left to right.
QList<Glyph> drawGlyphs();
