/*
 * Draws QMenu pop-ups with the skin. Each SkinPopupMenu owns a MenuStyle, a proxy of Fusion, which
 * removes the style's panel frame and margins. That style sizes items from the skin's menu-item
 * font and draws item bars, highlighted bars and dividers with drawStrip. paintEvent first paints
 * the skin's popup panel over the whole menu, then lets QMenu draw the items through that style.
 * The contents margins place the items inside the panel's content rectangle. The event override
 * hands mouse events that arrive after the menu has closed to the widget under the pointer,
 * through passOn.
 */
#include "skinmenu.h"

#include "framelayout.h"
#include "package.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace skin {

namespace {

// Every item other than a separator is this tall, whatever the font.
constexpr int kItemHeight = 20;
constexpr int kTextGap = 8;        // between the item area's left edge and the text
constexpr int kShortcutGap = 24;   // between the text and its shortcut
constexpr int kTrailingSpace = 12; // after the shortcut

class MenuStyle : public QProxyStyle {
public:
    explicit MenuStyle(std::shared_ptr<const Skin> skin)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_skin(std::move(skin))
    {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // Zero panel width and margins leave the menu's contents margins, taken from the skin, as
        // the only space around the items.
        switch (metric) {
        case PM_MenuPanelWidth:
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Mouse tracking is on, and disabled items are never made active; drawControl likewise
        // never draws a disabled item as selected.
        if (hint == SH_Menu_MouseTracking || hint == SH_Menu_AllowActiveAndDisabled)
            return hint == SH_Menu_MouseTracking;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // A separator is as tall as the skin's divider strip.
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {kTextGap, m_skin->menuItem.dividerRect.height()};
        const QFontMetrics metrics(m_skin->menuItem.font);
        const QString text = item->text;
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        // Text after a tab is the shortcut. For "Close", a tab and "Alt+F4" with advances of 30
        // and 40, the width is 8 + 30 + 24 + 40 + 12 = 114 and the height is 20.
        int width = kTextGap + metrics.horizontalAdvance(tab < 0 ? text : text.left(tab));
        if (tab >= 0)
            width += kShortcutGap + metrics.horizontalAdvance(text.mid(tab + 1));
        return {width + kTrailingSpace, kItemHeight};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelMenu || element == PE_FrameMenu)
            return; // the menu draws its own frame
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // Nothing is drawn for the empty area, so the panel painted by the menu shows through.
        if (element == CE_MenuEmptyArea)
            return;
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const MenuItemInfo &info = m_skin->menuItem;
        // The picture is taken at the painting device's pixel ratio, or 1 without a device, so it
        // matches high-density screens.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QImage picture = m_skin->picture(info.picture, ratio);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            drawStrip(*painter, picture, info.dividerRect, info.leftOffset, info.rightOffset,
                      item->rect);
            return;
        }
        const bool enabled = item->state & State_Enabled;
        const bool selected = enabled && (item->state & State_Selected);
        drawStrip(*painter, picture, selected ? info.activeItemRect : info.itemRect,
                  info.leftOffset, info.rightOffset, item->rect);

        painter->save();
        painter->setFont(info.font);
        painter->setPen(!enabled ? info.disabledColor : selected ? info.activeColor : info.color);
        // The same insets as in sizeFromContents, so the measured text and shortcut fit the
        // rectangle.
        const QRect textRect = item->rect.adjusted(kTextGap, 0, -kTrailingSpace, 0);
        const QString text = item->text;
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        painter->drawText(textRect, flags | Qt::AlignLeft, tab < 0 ? text : text.left(tab));
        // The shortcut shares the text rectangle, aligned to its right edge.
        if (tab >= 0)
            painter->drawText(textRect, flags | Qt::AlignRight, text.mid(tab + 1));
        painter->restore();
    }

private:
    std::shared_ptr<const Skin> m_skin;
};

// Hands a mouse event that reached the closed menu to the widget under the pointer.
bool passOn(QWidget *menu, const QMouseEvent &event)
{
    // Blocks forwarding again while a forwarded event is being delivered.
    static bool passing = false;
    const QPointF global = event.globalPosition();
    QWidget *target = QApplication::widgetAt(global.toPoint());
    // Returns false, leaving the event to QMenu, when nothing is under the pointer or what is
    // there belongs to this menu's own window.
    if (passing || !target || target == menu || target->window() == menu)
        return false;
    const QPointF local = target->mapFromGlobal(global);
    // Positions are mapped for the target and its window, and the timestamp is kept so
    // double-click timing still holds.
    QMouseEvent passed(event.type(), local, target->window()->mapFromGlobal(global), global,
                       event.button(), event.buttons(), event.modifiers(), event.pointingDevice());
    passed.setTimestamp(event.timestamp());
    passing = true;
    QCoreApplication::sendEvent(target, &passed);
    passing = false;
    return true;
}

} // namespace

SkinPopupMenu::SkinPopupMenu(std::shared_ptr<const Skin> skin, QWidget *parent)
    : QMenu(parent), m_skin(std::move(skin))
{
    auto *style = new MenuStyle(m_skin);
    // The style is parented to the menu so it is deleted with it, because setStyle takes no
    // ownership.
    style->setParent(this);
    setStyle(style);
    setFont(m_skin->menuItem.font);
    // The margins between the popup picture's edge and its content rectangle keep the items inside
    // the drawn panel.
    setContentsMargins(
        insideMargins(m_skin->popup.contentRect, m_skin->picture(m_skin->popup.picture).size()));
}

SkinPopupMenu::~SkinPopupMenu() = default;

bool SkinPopupMenu::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // The menu's hold on the pointer ends only once its closing (by Escape, say) has been
        // handled; a click made meanwhile still comes here, after the menu has gone. It was
        // meant for what lies under the pointer now.
        if (!isVisible() && passOn(this, *static_cast<QMouseEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QMenu::event(event);
}

void SkinPopupMenu::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own scope and ends before QMenu::paintEvent opens another on
        // the same widget.
        QPainter painter(this);
        painter.setClipRegion(event->region());
        drawPanel(painter, m_skin->picture(m_skin->popup.picture, devicePixelRatioF()),
                  PanelCuts::fromPanel(m_skin->popup), rect());
    }
    QMenu::paintEvent(event);
}

} // namespace skin
