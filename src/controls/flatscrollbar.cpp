/*
 * Paints scroll bars flat: a filled track, button squares with pixel arrows from drawArrow, and a
 * thumb inset from the track's sides. Each part turns darker under the mouse or while pressed.
 * FlatScrollBarStyle proxies a fresh instance of the application's style, whose subControlRect
 * supplies every part's geometry, so only the painting differs. applyFlatScrollBars gives both
 * bars of a scroll area one shared style that the area owns.
 */
#include "controls/flatscrollbar.h"

#include "controls/drawing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace controls {

namespace {
// The face of a part: darker under the mouse, darker still while pressed.
QColor partColor(QRgb face, const QStyleOptionSlider &bar, QStyle::SubControl part)
{
    // The face changes only when the bar is enabled and this part is the active sub-control;
    // pressed takes precedence over hover.
    const QColor color(face);
    if (!(bar.state & QStyle::State_Enabled) || !(bar.activeSubControls & part))
        return color;
    if (bar.state & QStyle::State_Sunken)
        return color.darker(125);
    if (bar.state & QStyle::State_MouseOver)
        return color.darker(110);
    return color;
}
} // namespace

// Built on the program's own style, so hit-testing and timing match its other scroll bars.
FlatScrollBarStyle::FlatScrollBarStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{}

void FlatScrollBarStyle::drawComplexControl(ComplexControl control,
                                            const QStyleOptionComplex *option, QPainter *painter,
                                            const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // Other controls, or options that are not slider options, are drawn by the base style.
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(bar->rect, QColor(kTrack));

    const bool enabled = bar->state & State_Enabled;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // An empty range (minimum equal to maximum, as when the content fits) greys both arrows and
    // leaves out the thumb, showing only the track.
    const bool scrollable = enabled && bar->minimum < bar->maximum;
    const QColor arrowColor = scrollable ? QColor(kArrow) : QColor(0xA8A8A8);
    // Each arrow also greys on its own at its end of the range; at sliderPosition == minimum the
    // up or left arrow is grey.
    const struct {
        SubControl part;
        Qt::ArrowType arrow;
        bool enabled;
    } buttons[] = {
        {SC_ScrollBarSubLine, horizontal ? Qt::LeftArrow : Qt::UpArrow,
         scrollable && bar->sliderPosition > bar->minimum},
        {SC_ScrollBarAddLine, horizontal ? Qt::RightArrow : Qt::DownArrow,
         scrollable && bar->sliderPosition < bar->maximum},
    };
    for (const auto &button : buttons) {
        const QRect box = subControlRect(CC_ScrollBar, bar, button.part, widget);
        // The part is skipped when the base style gives it no room.
        if (box.isEmpty())
            continue;
        painter->fillRect(box, partColor(kButtonFace, *bar, button.part));
        // The depth is a quarter of the button's shorter side, at least 2: a 16×16 button gets
        // depth 4, an arrow 7 px wide.
        const int depth = qMax(2, qMin(box.width(), box.height()) / 4);
        drawArrow(*painter, box.center(), button.arrow, depth,
                  button.enabled ? arrowColor : QColor(0xA8A8A8));
    }

    if (scrollable) {
        QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        // A gap to the track's sides, so that the thumb reads as lying on the track.
        thumb = horizontal ? thumb.adjusted(0, 2, 0, -2) : thumb.adjusted(2, 0, -2, 0);
        if (!thumb.isEmpty())
            painter->fillRect(thumb, partColor(kThumb, *bar, SC_ScrollBarSlider));
    }
    painter->restore();
}

void applyFlatScrollBars(QAbstractScrollArea *area)
{
    // A style already parented to the area is reused, so repeated calls add no second instance.
    // Only direct children are searched.
    FlatScrollBarStyle *style =
        area->findChild<FlatScrollBarStyle *>(QString(), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new FlatScrollBarStyle;
        style->setParent(area);
    }
    // Either bar may be null; each one present gets the same style instance.
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        if (bar)
            bar->setStyle(style);
    }
}

} // namespace controls
