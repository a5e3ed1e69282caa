#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <memory>
#include <stdexcept>

namespace skin {

// A skin package that cannot be read: damaged, truncated, of an unknown version, or with a
// picture or geometry that does not fit.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pictures of a package as stored, before the description gives them meaning.
struct Package {
    int version = 0;
    QImage frame;           // the window frame, "main.bmp"
    QImage inactiveFrame;   // null: the package keeps none
    QImage mask;            // the window's shape, "mask.bmp"; black inside, white outside
    QList<QImage> pictures; // the further pictures, in stored order
    QByteArray description; // the skin description text, as stored

    // Bits per pixel as each picture's BMP header gives them (0 for an empty slot): a 24-bit
    // picture decodes to a 32-bit QImage, so the decoded image cannot tell.
    int frameBits = 0, inactiveFrameBits = 0, maskBits = 0;
    QList<int> pictureBits;
};

// Frame geometry, in the frame picture's coordinates. Rectangles are stored as
// left,top,right,bottom with right and bottom exclusive and read into QRect(l, t, r-l, b-t).
//
// A picture laid out around a content rectangle C (the frame's client rectangle, a panel's
// content rectangle) splits into four bands: top (rows above C), bottom (rows below C), left and
// right (the columns beside C, C's rows only). Each band keeps its two ends and repeats its
// middle: the top band repeats columns [leftTop.x, rightTop.x), the bottom band
// [leftBottom.x, rightBottom.x), the left band rows [leftTop.y, leftBottom.y), the right band
// [rightTop.y, rightBottom.y). readSkin guarantees that every rectangle it returns is non-empty
// and lies inside its picture, and that each repeated middle is non-empty and lies inside its
// band, so a layout never repeats an empty strip.
struct FrameInfo {
    QPoint leftTop, rightTop, leftBottom, rightBottom; // corner points
    QRect clientRect;                                  // 11,32,177,118
    QRect maskRectArea;
    int borderWidth = 0;
    int buttonsOffset = 0;
};

// A picture laid out around a content area: corners kept, edges repeated.
struct PanelInfo {
    int picture = -1; // index into Skin::pictures
    QPoint leftTop, rightTop, leftBottom, rightBottom;
    QRect contentRect; // the item area of a pop-up window, the client area of the hint window
};

struct HintInfo : PanelInfo {
    QFont font; // pixel size set
    QColor color;
};

struct CaptionInfo {
    QRect rect; // in the frame picture; grows with the window
    QFont font; // pixel size set
    QColor activeColor, inactiveColor, shadowColor;
    bool shadow = false;
};

// Menu items are drawn from one picture: a plain, a highlighted and a divider strip, each
// drawn with its left and right ends kept and its middle repeated to the item's width.
// readSkin guarantees that the two kept ends leave each strip a non-empty middle.
struct MenuItemInfo {
    int picture = -1;
    QRect itemRect, activeItemRect, dividerRect; // in that picture
    int leftOffset = 0, rightOffset = 0;         // kept ends of each strip
    QFont font;                                  // pixel size set
    QColor color, activeColor, disabledColor;
};

// readSkin guarantees that activeRect and disabledRect, where given, have the size of rect.
struct CaptionButton {
    QByteArray section;     // "closebutton", "sysmenubutton", ...
    QByteArray command;     // "cmclose", "cmsysmenu", "cmrollup", "cmminimizetotray", ...
    QRect rect;             // in the frame picture
    int activePicture = -1; // index into Skin::pictures of the picture under the mouse
    QRect activeRect;       // in that picture
    QRect disabledRect;     // the blank patch in that picture, for a disabled button
    bool morphing = false;
    QByteArray morphKind; // "mkleftgradient"
};

// A package read whole: its pictures and the description's geometry, fonts and colours.
struct Skin {
    int version = 0;
    QImage frame, mask;
    QList<QImage> pictures;
    // The names the description gives the frame picture and the further pictures.
    QByteArray frameName;
    QList<QByteArray> pictureNames;
    // Where the large pictures are read from (see addLargePictures); empty where none are.
    QString largePictureFolder;
    FrameInfo frameInfo;
    PanelInfo popup;
    HintInfo hint;
    CaptionInfo caption;
    MenuItemInfo menuItem;
    QList<CaptionButton> buttons; // the caption buttons of the description, in its order

    // The button with that command, or null.
    const CaptionButton *button(const QByteArray &command) const;
    // The further picture at index, or a null image for -1.
    QImage picture(int index) const;
    // The picture to draw on a device of that pixel ratio: above 1 the large one where there
    // is one, else the picture itself.
    QImage frameFor(qreal devicePixelRatio) const;
    QImage picture(int index, qreal devicePixelRatio) const;
    // The frame picture and the further pictures drawn again with twice the pixels each way, for
    // screens of more than one device pixel to a pixel: device pixel ratio 2, so that they
    // measure what the pictures above measure and every rectangle of the description holds for
    // them too. Null where none is carried. Read at the first call, so that a program on
    // screens of one device pixel to a pixel never reads them; windows' thread only.
    QImage largeFrame() const;
    QImage largePicture(int index) const;

private:
    struct LargePictures {
        QImage frame;
        QList<QImage> pictures;
    };
    const LargePictures &large() const;
    mutable std::shared_ptr<const LargePictures> m_large;
};

// Reads a picture in the format named ("bmp", "png"), or a null image. Unlike QImage's own
// reading, which asks every image format plugin about a picture (loading them all, a few
// milliseconds of the start), it uses Qt's reader of that format alone.
QImage readPicture(QIODevice *device, const char *format);
QImage readPicture(const QString &path, const char *format);

// Inflates a zlib stream; throws PackageError when it is damaged or would inflate past limit.
QByteArray inflate(const QByteArray &compressed, qsizetype limit = 16 * 1024 * 1024);
// Splits inflated package bytes into pictures and description; throws PackageError.
Package parsePackage(const QByteArray &inflated);
// Gives the pictures their meaning from the description and checks each picture's size and
// depth against the skin's table; throws PackageError.
Skin readSkin(const Package &package);
// inflate + parsePackage + readSkin.
Skin loadSkin(const QByteArray &compressed);

// The package every window of the program wears, as stored in the program's resources.
QByteArray storedPackage();

// Where the program keeps the large pictures of its stored package: "<folder>/<name>@2x.png",
// <name> being a picture's name in lower case without ".bmp".
inline constexpr char kLargePictureFolder[] = ":/forms/hidpi";
// Gives skin the large pictures found in folder, read when first drawn. A picture that is
// missing is left null; one that is not exactly twice its picture's size is left null with a
// warning, since drawing it would misplace every part of it.
void addLargePictures(Skin &skin, const QString &folder = QLatin1String(kLargePictureFolder));

// The stored package read once, with its large pictures, for every window to share. Throws
// PackageError when it cannot be read (and tries again at the next call).
std::shared_ptr<const Skin> storedSkin();

} // namespace skin
