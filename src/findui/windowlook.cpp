#include "findui/windowlook.h"

#include "app/look.h"
#include "app/placement.h"
#include "skin/skinform.h"
#include "textview/tsyneditor.h"
#include "textview/verticalview.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace findui {

namespace {
// How far the window keeps from the owner's right edge and below its top.
constexpr int kInsetRight = 24;
constexpr int kInsetTop = 72;
// The space left between the owner and a window placed beside it.
constexpr int kGap = 8;
} // namespace

skin::SkinForm *dressSmallWindow(QWidget *window)
{
    window->setFont(app::songFont(12));
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(app::kWindowGrey));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    return skin::dressWindow(window, {});
}

namespace {

QRect workAreaOf(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The cells from `begin` to `end` of a view, each a `cell`-sized box at its pointFromPos,
// clipped to the viewport and mapped to the screen.
template <typename View> QRect shownSpan(const View &view, QSize cell)
{
    const QWidget *viewport = view.viewport();
    if (!view.isVisible() || !viewport)
        return {};
    const textview::EditModel &model = view.text().model();
    const BufferCoord begin{model.selBegin().line + 1, model.selBegin().offset + 1};
    const BufferCoord end{model.selEnd().line + 1, model.selEnd().offset + 1};
    const QRect area = QRect(view.pointFromPos(begin), cell) | QRect(view.pointFromPos(end), cell);
    const QRect shown = area & viewport->rect();
    if (shown.isEmpty())
        return {};
    return {viewport->mapToGlobal(shown.topLeft()), shown.size()};
}

} // namespace

QRect selectionOnScreen(const TSynEditor &view)
{
    return shownSpan(view, QSize(2 * view.cellWidth(), view.rowHeight()));
}

QRect selectionOnScreen(const VerticalView &view)
{
    return shownSpan(view, QSize(view.columnPitch(), 2 * view.byteHeight()));
}

void keepClearOf(QWidget *window, const QRect &area)
{
    const QRect now = window->frameGeometry();
    if (area.isEmpty() || !now.intersects(area))
        return;
    const QRect workArea = workAreaOf(window);
    const QPoint candidates[] = {
        {area.left() - kGap - now.width(), now.top()},
        {area.right() + 1 + kGap, now.top()},
        {now.left(), area.top() - kGap - now.height()},
        {now.left(), area.bottom() + 1 + kGap},
    };
    QPoint best = now.topLeft();
    int bestDistance = INT_MAX;
    for (const QPoint &candidate : candidates) {
        const QRect place = app::keptInside(QRect(candidate, now.size()), workArea);
        const int distance = (place.topLeft() - now.topLeft()).manhattanLength();
        if (!place.intersects(area) && distance < bestDistance) {
            best = place.topLeft();
            bestDistance = distance;
        }
    }
    // move() places the frame's top left, as frameGeometry() reports it.
    window->move(best);
}

void placeBesideOwner(QWidget *window, const QWidget *owner)
{
    const QWidget *ownerWindow = owner ? owner->window() : nullptr;
    QRect area;
    if (const QScreen *screen = ownerWindow ? ownerWindow->screen() : window->screen())
        area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    QPoint at;
    if (ownerWindow) {
        // Beside the owner where the work area has room, so that the text and the match
        // selected in it stay in sight; over the owner's right side where it has none.
        const QRect ownerRect = ownerWindow->frameGeometry();
        const int top = ownerRect.top() + kInsetTop;
        if (!area.isValid() || ownerRect.right() + kGap + size.width() <= area.right())
            at = QPoint(ownerRect.right() + 1 + kGap, top);
        else if (ownerRect.left() - kGap - size.width() >= area.left())
            at = QPoint(ownerRect.left() - kGap - size.width(), top);
        else
            at = QPoint(ownerRect.right() + 1 - kInsetRight - size.width(), top);
    } else if (area.isValid()) {
        at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    window->move(app::keptInside(QRect(at, size), area).topLeft());
}

} // namespace findui
