#include "findui/windowlook.h"

#include "skin/skinform.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace findui {

namespace {
constexpr QRgb kWindowColor = 0xE1E1E1; // the main window's grey
// How far the window keeps from the owner's right edge and below its top.
constexpr int kInsetRight = 24;
constexpr int kInsetTop = 72;
// The space left between the owner and a window placed beside it.
constexpr int kGap = 8;
} // namespace

QFont songFont(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}

skin::SkinForm *dressSmallWindow(QWidget *window)
{
    window->setFont(songFont(12));
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(kWindowColor));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    return skin::dressWindow(window, {});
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
    if (area.isValid()) {
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), area.top(),
                           std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    window->move(at);
}

} // namespace findui
