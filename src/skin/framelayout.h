#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

class QImage;
class QPainter;
class QRegion;

namespace skin {

struct Skin;
struct CaptionButton;
struct PanelInfo;

// Where the cuts of a picture lie: the parts left of left, above top, right of right and
// below bottom are kept at the corners and edges; the parts between them are repeated.
struct PanelCuts {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom are exclusive x and y

    static PanelCuts fromPanel(const PanelInfo &panel);
};

// The drawing functions take a picture of the skin or its large copy (device pixel ratio 2);
// rectangles and cuts are always in the skin's coordinates, which the large copy shares.

// Draws picture into target: corners kept, edges and middle repeated.
void drawPanel(QPainter &painter, const QImage &picture, const PanelCuts &cuts,
               const QRect &target);

// Draws a horizontal strip: leftEnd and rightEnd pixels kept, the middle repeated.
void drawStrip(QPainter &painter, const QImage &picture, const QRect &source, int leftEnd,
               int rightEnd, const QRect &target);

// Draws the part source of picture into target, which has source's size.
void drawPicturePart(QPainter &painter, const QRect &target, const QImage &picture,
                     const QRect &source);

// The margins around a rectangle inside a picture of the given size.
QMargins insideMargins(const QRect &inside, QSize picture);

// The frame around the client area.
QMargins frameMargins(const Skin &skin);

// Draws the frame of a window of the given size: caption bar, edges and corners, without the
// client area, the caption text or the caption buttons.
void drawFrame(QPainter &painter, const Skin &skin, const QImage &frame, QSize windowSize);

// The parts of a window of the given size that the frame covers (the rows above and below the
// client area and the sides between them), for a frame drawn from picture: only these need
// drawing. Where the picture's pixels are not the device's (a picture of scale 2 on a screen of
// ratio 1.5, say), the whole window is one part, so that no seam falls between device pixels.
QList<QRect> frameParts(const Skin &skin, const QImage &picture, QSize windowSize,
                        qreal devicePixelRatio = 1);

// Draws the frame's part at place (one of frameParts) with the part's top left at the
// painter's origin, into a picture of the part's size.
void drawFramePart(QPainter &painter, const Skin &skin, const QImage &frame, QSize windowSize,
                   const QRect &place);

// The window's shape from the mask picture, laid out like the frame; the client area is
// inside.
QRegion frameShape(const Skin &skin, QSize windowSize);

// The pixels of image that are (matching) or are not (!matching) of exactly color.
QRegion pixelRegion(const QImage &image, QRgb color, bool matching);

// A caption object's place in a window of the given size. Objects right of the right top
// corner keep their distance from the right edge; the caption grows with the window.
QRect buttonRect(const Skin &skin, const CaptionButton &button, QSize windowSize);
QRect captionRect(const Skin &skin, QSize windowSize);

// A dragged window's position after snapping to the work area's edges: an edge strictly
// within margin pixels of the work area's edge moves onto it; right and bottom win.
QPoint snapPosition(const QRect &proposed, const QRect &workArea, int margin);

} // namespace skin
