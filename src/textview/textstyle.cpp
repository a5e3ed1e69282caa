#include "textview/textstyle.h"

#include "textview/sharedtext.h"

#include <QPalette>

namespace textview {

// Resolves the shared look into the style one view paints with, using that view's palette. Every
// measure is copied at no less than 1 pixel, and each TColor is turned into a QColor through
// toQColor. A background that does not resolve falls back to the palette's Base. A hidden active
// line leaves both active colours invalid. Selection colours always come from the palette's
// highlight pair.
TextStyle textStyleOf(const SharedText &text, const QPalette &palette)
{
    const TextLook &look = text.look();
    TextStyle style;
    style.font = text.font();
    style.ascent = text.ascent();
    style.cellWidth = std::max(1, text.cellWidth());
    style.textHeight = std::max(1, text.textHeight());
    style.rowHeight = std::max(1, text.rowHeight());
    style.background = toQColor(look.color, palette);
    if (!style.background.isValid())
        style.background = palette.color(QPalette::Base);
    style.text = toQColor(look.fontColor, palette);
    style.activeBackground =
        look.activeLine.visible ? toQColor(look.activeLine.background, palette) : QColor();
    style.activeText =
        look.activeLine.visible ? toQColor(look.activeLine.foreground, palette) : QColor();
    style.dividerVisible = look.lineDivider.visible;
    style.dividerColor = toQColor(look.lineDivider.color, palette);
    style.dividerStyle = look.lineDivider.style;
    style.selectedBackground = toQColor(clHighlight, palette);
    style.selectedText = toQColor(clHighlightText, palette);
    return style;
}

} // namespace textview
