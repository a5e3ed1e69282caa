#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>

// The geometry the artwork is drawn to and the description states, in one place so that the
// two cannot disagree.
namespace skinlayout {

// A rectangle as the description writes it: left, top, right and bottom, right and bottom
// exclusive.
struct Box {
    int left, top, right, bottom;

    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    QByteArray text() const
    {
        return QByteArray::number(left) + ',' + QByteArray::number(top) + ',' +
               QByteArray::number(right) + ',' + QByteArray::number(bottom);
    }
};

inline QByteArray pointText(QPoint p)
{
    return QByteArray::number(p.x()) + ',' + QByteArray::number(p.y());
}

// A picture laid out around a content rectangle by its four corner points.
struct Panel {
    QPoint leftTop, rightTop, leftBottom, rightBottom;
    Box content;
};

// main.bmp and mask.bmp
constexpr int kFrameWidth = 188, kFrameHeight = 128;
constexpr Panel kFrame{{89, 39}, {97, 37}, {14, 115}, {174, 116}, {11, 32, 177, 118}};
constexpr Box kMaskRectArea{5, 4, 183, 124};
constexpr int kCornerRadius = 7;
constexpr Box kCaption{79, 3, 109, 30};

// active.BMP
constexpr int kActiveWidth = 118, kActiveHeight = 141;
constexpr Box kDisabledPatch{7, 115, 30, 139};

enum class Symbol { SystemMenu, RollUp, Tray, Minimize, Maximize, Close };

struct Button {
    const char *section;
    const char *command;
    const char *hint;
    Symbol symbol;
    Box rect;   // in main.bmp
    Box active; // in active.BMP
};

// In the description's order of caption objects.
constexpr Button kButtons[] = {
    {"closebutton", "cmclose", "Close", Symbol::Close, {158, 5, 181, 29}, {31, 32, 54, 56}},
    {"minimizebutton",
     "cmminimize",
     "Minimize",
     Symbol::Minimize,
     {110, 5, 133, 29},
     {31, 88, 54, 112}},
    {"maximizebutton",
     "cmmaximize",
     "Maximize",
     Symbol::Maximize,
     {134, 5, 157, 29},
     {31, 61, 54, 85}},
    {"rollupbutton", "cmrollup", "Roll up", Symbol::RollUp, {31, 5, 54, 29}, {87, 32, 110, 56}},
    {"sysmenubutton",
     "cmsysmenu",
     "System menu",
     Symbol::SystemMenu,
     {7, 5, 30, 29},
     {87, 61, 110, 85}},
    {"traybutton",
     "cmminimizetotray",
     "Minimize to tray",
     Symbol::Tray,
     {55, 5, 78, 29},
     {86, 88, 109, 112}},
};

// pw.bmp: the pop-up menu window
constexpr int kPopupWidth = 88, kPopupHeight = 80;
constexpr Panel kPopup{{18, 8}, {81, 7}, {16, 72}, {79, 74}, {14, 3, 84, 76}};
constexpr Box kPopupStrip{3, 3, 14, 76}; // the light strip down the left of the items

// menuitems.bmp
constexpr int kMenuItemsWidth = 70, kMenuItemsHeight = 116;
constexpr Box kItem{0, 0, 70, 20};
constexpr Box kActiveItem{0, 20, 70, 40};
constexpr Box kDivider{0, 40, 70, 46};
constexpr int kItemEnd = 4; // kept at either end of each strip

// hw.bmp: the hint window
constexpr int kHintWidth = 42, kHintHeight = 22;
constexpr Panel kHint{{4, 4}, {38, 4}, {4, 18}, {38, 18}, {12, 3, 38, 19}};

constexpr int kControlsWidth = 516, kControlsHeight = 318;
constexpr int kButtonMaskWidth = 53, kButtonMaskHeight = 31;

} // namespace skinlayout
