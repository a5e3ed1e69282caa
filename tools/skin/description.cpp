/*
 * Builds the skin description as INI text. Ini collects sections and keys with CR LF line ends and
 * a blank line before each section after the first, and its key overloads turn numbers, boxes and
 * points into text. skinDescription writes its sections in a fixed order: version, the picture
 * list, the frame, popup and hint windows, then one section per skin object and one per control.
 * The object and control lists are each announced first by a count and numbered keys. Geometry
 * comes from skinlayout, and picture indices count into the numbered picture list.
 */
#include "description.h"

#include "skinlayout.h"

#include <QList>

#include <iterator>

using namespace skinlayout;

namespace {

// Appends to one byte array in call order and does not check for duplicate keys or sections.
class Ini {
public:
    void section(const char *name)
    {
        // Blank line between sections, none before the first.
        if (!m_text.isEmpty())
            m_text += "\r\n";
        m_text += '[';
        m_text += name;
        m_text += "]\r\n";
    }
    void key(const char *name, const QByteArray &value)
    {
        m_text += name;
        m_text += '=';
        m_text += value;
        m_text += "\r\n";
    }
    void key(const char *name, int value) { key(name, QByteArray::number(value)); }
    void key(const char *name, const char *value) { key(name, QByteArray(value)); }
    // Boxes and points go out in the text form that skinlayout gives them.
    void key(const char *name, const Box &box) { key(name, box.text()); }
    void key(const char *name, QPoint point) { key(name, pointText(point)); }

    // A panel's four corner points. The preview's layOut reads their x values as the split points
    // of the top and bottom bands, and their y values as the split points of the side strips.
    void corners(const Panel &panel)
    {
        key("lefttoppoint", panel.leftTop);
        key("righttoppoint", panel.rightTop);
        key("leftbottompoint", panel.leftBottom);
        key("rightbottompoint", panel.rightBottom);
    }
    // All four stretch flags are written as 0.
    void stretchFlags()
    {
        key("leftstretch", 0);
        key("topstretch", 0);
        key("rightstretch", 0);
        key("bottomstretch", 0);
    }
    void font(int height, const char *style, int color)
    {
        key("fontname", "Arial");
        key("fontheight", height);
        key("fontstyle", style);
        key("fontcolor", color);
    }

    QByteArray text() const { return m_text; }

private:
    QByteArray m_text;
};

// Windows colour values, 0x00BBGGRR.
constexpr int kBlack = 0;
constexpr int kWhite = 16777215;
constexpr int kGrey = 8421504;

// Positions in the numbered list under PICTURES, where 0 is active.BMP, 1 pw.bmp, 2 menuitems.bmp,
// 3 hw.bmp and 4 controls.bmp. They must stay in step with the order of `further` in
// skinDescription.
constexpr int kActivePicture = 0, kPopupPicture = 1, kMenuItemsPicture = 2, kHintPicture = 3,
              kControlsPicture = 4;

// Each entry becomes a section of the same name, in this order. Any entry that skinDescription
// does not handle by name must equal the section of some kButtons entry.
const char *const kObjects[] = {"menuitem",           "caption",          "closebutton",
                                "minimizebutton",     "maximizebutton",   "rollupbutton",
                                "mainmenubaritem",    "sysmenubutton",    "menubarsysmenubutton",
                                "menubarclosebutton", "menubarmaxbutton", "menubarminbutton",
                                "traybutton"};

// Each control gets a section with its type, picture 4 and the face that controlFace picks.
const char *const kControls[] = {"button",
                                 "toolpanel",
                                 "toolbutton",
                                 "checkbox",
                                 "gauge",
                                 "vgauge",
                                 "radiobox",
                                 "panel",
                                 "label",
                                 "trackbar",
                                 "htrackbar",
                                 "grid",
                                 "tab",
                                 "edit",
                                 "memo",
                                 "hscrollbar",
                                 "vscrollbar",
                                 "listbox",
                                 "combobox",
                                 "checklistbox",
                                 "spinedit",
                                 "groupbox",
                                 "stdlabel",
                                 "statuspanel",
                                 "statusbar",
                                 "buttonedit",
                                 "vupdown",
                                 "hupdown",
                                 "captionlistbox",
                                 "captionchecklistbox",
                                 "captioncombobox",
                                 "controlbar",
                                 "mainmenubar",
                                 "vsplitter",
                                 "hsplitter",
                                 "resizebutton",
                                 "bothhscrollbar",
                                 "bigtoolpanel",
                                 "bigtoolbutton",
                                 "toolmenubutton",
                                 "toolmenutrackbutton",
                                 "bigtoolmenubutton",
                                 "bigtoolmenutrackbutton",
                                 "scrollbox",
                                 "listview",
                                 "treeview",
                                 "statusgauge",
                                 "richedit",
                                 "expanel",
                                 "slider",
                                 "bevel",
                                 "statusedit",
                                 "statusbuttonedit",
                                 "statusspinedit",
                                 "statuscombobox",
                                 "toolspinedit",
                                 "toolcombobox",
                                 "tooledit",
                                 "toolbuttonedit"};

// Where a control's face lies on controls.bmp.
Box controlFace(const QByteArray &name)
{
    // Tests run in order and the first match wins. So "checklistbox" gets the check-box face
    // rather than the list face, "spinedit" gets the arrow face before "edit" is tried, and
    // "buttonedit" gets the edit face before "button" is tried.
    if (name.contains("check"))
        return {340, 12, 354, 26};
    if (name.contains("radio"))
        return {380, 12, 394, 26};
    if (name.contains("scrollbar") || name.contains("updown") || name.contains("spin"))
        return {8, 48, 25, 65};
    if (name.contains("combo"))
        return {216, 48, 234, 69};
    // Matches gauge, vgauge and statusgauge.
    if (name.contains("gauge"))
        return {8, 224, 208, 240};
    if (name.contains("trackbar") || name == "slider")
        return {8, 254, 208, 274};
    if (name == "tab")
        return {344, 120, 412, 145};
    if (name.contains("edit") || name.contains("memo") || name.contains("list") ||
        name.contains("view") || name == "grid" || name == "scrollbox")
        return {232, 224, 373, 245};
    // Reached by names containing "button" that no earlier test took, such as toolbutton and
    // resizebutton.
    if (name.contains("button"))
        return {8, 8, 80, 34};
    // Everything left over, such as panel, label, groupbox, bevel and toolpanel.
    return {8, 120, 168, 210};
}

} // namespace

QByteArray skinDescription()
{
    Ini ini;
    ini.section("VERSION");
    ini.key("ver", 1);
    ini.key("name", "Odelane Grey");
    ini.key("author", "The Odelane developers");
    ini.key("email", "skin@example.org");
    ini.key("url", "http://www.example.org/");
    ini.key("comment", "");

    ini.section("PICTURES");
    ini.key("picture", "main.bmp");
    ini.key("inactivepicture", "");
    ini.key("mask", "mask.bmp");
    // Numbered 0 to 5 in this order; every pictureindex below counts from this list.
    const char *const further[] = {"active.BMP", "pw.bmp",       "menuitems.bmp",
                                   "hw.bmp",     "controls.bmp", "buttonmask.bmp"};
    // Count before the numbered keys, here 6.
    ini.key("activepicturescount", int(std::size(further)));
    for (int i = 0; i < int(std::size(further)); ++i)
        ini.key(QByteArray::number(i).constData(), further[i]);

    ini.section("FORMINFO");
    // The frame's corners, client rectangle and mask area are the same skinlayout constants that
    // the preview lays the frame out with.
    ini.corners(kFrame);
    ini.stretchFlags();
    ini.key("clientrect", kFrame.content);
    ini.key("maskrectarea", kMaskRectArea);
    ini.key("hittestlefttoppoint", QPoint(10, 11));
    ini.key("hittestrighttoppoint", QPoint(178, 10));
    ini.key("hittestleftbottompoint", QPoint(11, 117));
    ini.key("hittestrightbottompoint", QPoint(176, 117));
    ini.key("borderwidth", 3);
    ini.key("buttonsoffset", 1);
    ini.key("bgpictureindex", -1);
    ini.key("mdibgpictureindex", -1);
    ini.key("inactiveeffect", "iebrightness");
    ini.key("autorenderinginactiveimage", 0);

    ini.section("POPUPWINDOW");
    ini.key("pictureindex", kPopupPicture);
    ini.corners(kPopup);
    ini.stretchFlags();
    ini.key("itemsrect", kPopup.content);

    ini.section("HINTWINDOW");
    ini.key("pictureindex", kHintPicture);
    ini.corners(kHint);
    ini.stretchFlags();
    ini.key("clientrect", kHint.content);
    ini.font(14, "", kBlack);

    ini.section("SKINOBJECTS");
    ini.key("count", int(std::size(kObjects)));
    for (int i = 0; i < int(std::size(kObjects)); ++i)
        ini.key(QByteArray::number(i).constData(), kObjects[i]);

    // Three kinds of sections: menu items, the caption, and buttons. Menu-bar buttons are a
    // special case of buttons and take their pictures from a matching frame button.
    for (const char *object : kObjects) {
        const QByteArray name(object);
        ini.section(object);
        if (name == "menuitem" || name == "mainmenubaritem") {
            ini.key("type", object);
            ini.key("pictureindex", kMenuItemsPicture);
            ini.key("skinrect", kItem);
            ini.key("activeskinrect", kActiveItem);
            // Only the popup menu item has a divider strip; the menu bar item has none.
            if (name == "menuitem")
                ini.key("dividerrect", kDivider);
            // Both ends of an item strip keep kItemEnd pixels; the preview's sampleMenu keeps the
            // same ends and repeats the middle.
            ini.key("leftoffset", kItemEnd);
            ini.key("rightoffset", kItemEnd);
            ini.font(14, "", kBlack);
            ini.key("activefontcolor", kWhite);
            ini.key("unenabledfontcolor", kGrey);
        } else if (name == "caption") {
            ini.key("type", "caption");
            ini.key("skinrect", kCaption);
            ini.font(18, "fsbold", kBlack);
            ini.key("activefontcolor", kBlack);
            ini.key("inactivefontcolor", kGrey);
            ini.key("shadow", 1);
            ini.key("shadowcolor", kWhite);
            ini.key("alignment", "center");
        } else if (name.startsWith("menubar")) {
            // The buttons of a maximised child window's menu bar, which this program never has.
            const char *command = name == "menubarsysmenubutton" ? "cmsysmenu"
                                  : name == "menubarclosebutton" ? "cmclose"
                                  : name == "menubarmaxbutton"   ? "cmmaximize"
                                                                 : "cmminimize";
            // Takes the last kButtons entry with the same command, or the first entry if none
            // matches. Both skin rectangles use that button's active picture, and morphing is off.
            const Button *like = &kButtons[0];
            for (const Button &button : kButtons) {
                if (qstrcmp(button.command, command) == 0)
                    like = &button;
            }
            ini.key("type", "menubarbutton");
            ini.key("command", command);
            ini.key("pictureindex", kActivePicture);
            ini.key("skinrect", like->active);
            ini.key("activeskinrect", like->active);
            ini.key("morphing", 0);
        } else {
            // Takes the last kButtons entry whose section equals the object name; every remaining
            // object needs one.
            const Button *button = nullptr;
            for (const Button &candidate : kButtons) {
                if (name == candidate.section)
                    button = &candidate;
            }
            Q_ASSERT(button);
            ini.key("type", "button");
            ini.key("command", button->command);
            ini.key("skinrect", button->rect);
            ini.key("activepictureindex", kActivePicture);
            ini.key("activeskinrect", button->active);
            // All buttons share the single disabled patch on the active picture.
            ini.key("disabledskinrect", kDisabledPatch);
            ini.key("morphing", 1);
            ini.key("morphkind", "mkleftgradient");
            ini.key("hint", button->hint);
        }
    }

    ini.section("SKINCONTROLS");
    ini.key("count", int(std::size(kControls)));
    for (int i = 0; i < int(std::size(kControls)); ++i)
        ini.key(QByteArray::number(i).constData(), kControls[i]);
    // Every control uses the controls picture and the same font; only the face rectangle differs.
    for (const char *control : kControls) {
        ini.section(control);
        ini.key("type", control);
        ini.key("pictureindex", kControlsPicture);
        ini.key("skinrect", controlFace(control));
        ini.font(14, "", kBlack);
        ini.key("disabledfontcolor", kGrey);
    }
    return ini.text();
}
