/*
 * Dresses an ordinary QWidget window in the skin's frame. The constructor makes the window
 * frameless and either shifts its layout inside the frame margins or moves its children into a new
 * client widget, then filters the window's events. Paint, mouse, resize, show and state events
 * drive the frame drawing, caption-button presses and hover fades, caption dragging with edge
 * snapping, the system menu, roll-up and minimising to the notification area. The fields m_state,
 * m_rolledUp, m_pressed, m_hovered and m_dragging, together with m_morph (one entry per skin
 * button, in the description's order), are shared by these handlers. The window's mask joins the
 * frame shape with the colour-key holes in the client area. dressWindow builds a SkinForm from the
 * stored skin, or gives null when the package cannot be read.
 */
#include "skinform.h"

#include "framelayout.h"
#include "package.h"
#include "skinhint.h"
#include "skinmenu.h"

#include "app/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

namespace skin {

namespace {

constexpr int kMorphInterval = 20; // ms between morph steps
constexpr double kMorphStep = 0.2; // a button morphs fully in five steps
// Opacity rises in steps of 5 out of 255, so fadeIn sets 51 values from 5/255 up to 255/255.
constexpr int kFadeStep = 5;

// Updates of a window whose colour key is in force are gathered for this long before its
// pixels are read again.
constexpr int kColorKeyDelay = 100;

// Overrides set by the static setters and shared by every SkinForm; while unset, the platform
// decides.
std::optional<bool> s_fadeInEnabled;
std::optional<bool> s_notificationArea;

// Maps a caption button's command to its border icon flag. Any other command, "cmclose" included,
// gives the empty flag, which is why buttonActive tests "cmclose" on its own.
TBorderIcon iconFor(const QByteArray &command)
{
    if (command == "cmsysmenu")
        return biSystemMenu;
    if (command == "cmminimize")
        return biMinimize;
    if (command == "cmmaximize")
        return biMaximize;
    if (command == "cmrollup")
        return biRollUp;
    if (command == "cmminimizetotray")
        return biMinimizeToTray;
    return TBorderIcon(0);
}

// The icon shown in the notification area while the window is hidden there.
QIcon programIcon(const Skin &skin)
{
    if (!qApp->windowIcon().isNull())
        return qApp->windowIcon();
    // Until the program has an icon of its own, the system menu button stands for it.
    if (const CaptionButton *button = skin.button("cmsysmenu"))
        return QIcon(
            QPixmap::fromImage(skin.picture(button->activePicture).copy(button->activeRect)));
    return {};
}

} // namespace

// m_morph is sized to the skin's buttons so that stepMorph and paintFrame can index it by the same
// button index; both menus share the skin and are children of the window.
SkinForm::SkinForm(QWidget *window, std::shared_ptr<const Skin> skin, TBorderIcons borderIcons)
    : QObject(window), m_window(window), m_skin(std::move(skin)), m_borderIcons(borderIcons),
      m_morph(m_skin->buttons.size(), 0.0), m_systemMenu(new SkinPopupMenu(m_skin, window)),
      m_trayMenu(new SkinPopupMenu(m_skin, window))
{
    setObjectName(QStringLiteral("bsBusinessSkinForm1"));
    m_window->setProperty("skinnedWindow", true);
    // The state is taken before the client is installed and the flags are replaced, then set again
    // afterwards, so that changing the flags does not lose it.
    const Qt::WindowStates state = m_window->windowState();
    installClient();
    // Set outright: added to the hints of a customised title bar, the frameless hint is dropped
    // and the window manager frames the window a second time.
    m_window->setWindowFlags((m_window->windowFlags() & Qt::WindowType_Mask) |
                             Qt::FramelessWindowHint);
    m_window->setWindowState(state);
    m_window->setMouseTracking(true);
    m_window->installEventFilter(this);

    m_systemMenu->setObjectName(QStringLiteral("bsSkinPopupMenu1"));
    // This separator is the system menu's only own action: rebuildSystemMenu inserts the
    // state-dependent items before it and appends the close item after it.
    QAction *separator = m_systemMenu->addSeparator();
    separator->setObjectName(QStringLiteral("N1"));
    separator->setText(QStringLiteral("-"));

    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    connect(m_trayMenu->addAction(QStringLiteral("还原(&R)")), &QAction::triggered, this,
            [this] { app::runHandler([this] { restoreFromTray(); }); });
    m_trayMenu->addSeparator();
    // Alt+F4 is bound to this action only while its menu has focus.
    QAction *trayClose = m_trayMenu->addAction(QStringLiteral("关闭(&C)"));
    trayClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    trayClose->setShortcutContext(Qt::WidgetShortcut);
    connect(trayClose, &QAction::triggered, this, &SkinForm::close);

    SkinHint::install(m_skin);

    // Single-shot: each UpdateRequest starts it only if it is idle, so a burst of repaints costs
    // one pixel read, 100 ms after the first of them.
    m_colorKeyTimer.setSingleShot(true);
    m_colorKeyTimer.setInterval(kColorKeyDelay);
    connect(&m_colorKeyTimer, &QTimer::timeout, this,
            [this] { app::runHandler([this] { updateColorKey(); }); });
    m_morphTimer.setInterval(kMorphInterval);
    connect(&m_morphTimer, &QTimer::timeout, this,
            [this] { app::runHandler([this] { stepMorph(); }); });
    // Gives the window its first mask, sized to the frame-enlarged window.
    updateShape();
}

SkinForm::~SkinForm() = default;

// With a layout, the contents margins push the layout inside the frame, and each direct child gets
// the filter so that an Enter into it clears the hover. Without a layout, a new client widget sits
// at the margins' top-left and takes the window's direct children. Either way, the window then
// grows by the frame: a 300×200 client with margins totalling 20 across and 40 down becomes
// 320×240.
void SkinForm::installClient()
{
    const QMargins margins = frameMargins(*m_skin);
    const QSize clientSize = m_window->size();
    const bool fixedSize = m_window->minimumSize() == m_window->maximumSize();
    if (m_window->layout()) {
        m_window->setContentsMargins(margins);
        for (QWidget *child :
             m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->installEventFilter(this);
    } else {
        // Moving children to a new parent can take focus away, so the focus widget is remembered
        // and focused again afterwards.
        QWidget *focus = m_window->focusWidget();
        m_client = new QWidget(m_window);
        m_client->setObjectName(QStringLiteral("skinClient"));
        m_client->setGeometry(QRect(QPoint(margins.left(), margins.top()), clientSize));
        const QList<QWidget *> children =
            m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child == m_client || child->isWindow())
                continue;
            // setParent hides a widget, so each child is shown again only if it was visible
            // before.
            const bool hidden = child->isHidden();
            child->setParent(m_client);
            child->setVisible(!hidden);
        }
        if (focus)
            focus->setFocus();
        m_client->installEventFilter(this);
    }
    const QSize frameSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (fixedSize) {
        m_window->setFixedSize(clientSize + frameSize);
    } else {
        // A minimum of 0×0 is left as it is instead of becoming the bare frame size.
        if (m_window->minimumSize() != QSize(0, 0))
            m_window->setMinimumSize(m_window->minimumSize() + frameSize);
        m_window->resize(clientSize + frameSize);
    }
}

// The button's place in window coordinates at the current size; an empty rectangle when the skin
// has no button with that command.
QRect SkinForm::buttonRect(const QByteArray &command) const
{
    const CaptionButton *button = m_skin->button(command);
    return button ? skin::buttonRect(*m_skin, *button, m_window->size()) : QRect();
}

// Close is always available; any other command needs its border icon, so an unknown command is
// never active.
bool SkinForm::buttonActive(const QByteArray &command) const
{
    return command == "cmclose" || (m_borderIcons & iconFor(command));
}

QString SkinForm::buttonHint(const QByteArray &command)
{
    if (command == "cmclose")
        return QStringLiteral("关闭");
    if (command == "cmminimize")
        return QStringLiteral("最小化");
    if (command == "cmmaximize")
        return QStringLiteral("最大化");
    if (command == "cmsysmenu")
        return QStringLiteral("系统菜单");
    if (command == "cmrollup")
        return QStringLiteral("向上卷拢");
    if (command == "cmminimizetotray")
        return QStringLiteral("最小化到图标");
    return {};
}

// The frame picture's width outside the caption rectangle does not grow with the window, so the
// fitting width adds the title's advance and 8 pixels to it. For example, frame 200 and caption
// 100 with a 150-pixel title give 100 + 150 + 8 = 258.
int SkinForm::captionFitWidth() const
{
    const int besideCaption = m_skin->frame.width() - m_skin->caption.rect.width();
    return besideCaption +
           QFontMetrics(m_skin->caption.font).horizontalAdvance(m_window->windowTitle()) + 8;
}

QRect SkinForm::captionRect() const
{
    return skin::captionRect(*m_skin, m_window->size());
}

// Commands of inactive buttons are ignored, including ones that come from a stale menu. The system
// menu opens one pixel below the button's bottom-left corner.
void SkinForm::executeCommand(const QByteArray &command)
{
    if (!buttonActive(command))
        return;
    if (command == "cmclose")
        close();
    else if (command == "cmminimize")
        minimize();
    else if (command == "cmmaximize")
        m_state == wsMaximized ? restore() : maximize();
    else if (command == "cmrollup")
        m_rolledUp ? rollDown() : rollUp();
    else if (command == "cmminimizetotray")
        minimizeToTray();
    else if (command == "cmsysmenu")
        showSystemMenu(m_window->mapToGlobal(buttonRect(command).bottomLeft() + QPoint(0, 1)));
}

void SkinForm::close()
{
    const bool inTray = m_trayIcon != nullptr;
    // A window hidden in the notification area closes as a shown one would.
    if (inTray)
        restoreFromTray();
    m_window->close();
}

void SkinForm::minimize()
{
    m_state = wsMinimized;
    m_window->showMinimized();
}

void SkinForm::maximize()
{
    m_state = wsMaximized;
    m_window->showMaximized();
}

// A rolled-up window only rolls down, whatever its state; a normal window is left untouched.
void SkinForm::restore()
{
    if (m_rolledUp) {
        rollDown();
        return;
    }
    if (m_state == wsNormal)
        return;
    m_state = wsNormal;
    m_window->showNormal();
}

// Hiding records only the direct, non-window children that are currently visible, so showing again
// leaves the program's own hidden children hidden. QPointer skips any child deleted while the
// window was rolled up. The focus widget is saved and restored the same way.
void SkinForm::setClientVisible(bool visible)
{
    if (!visible) {
        m_focusBeforeRollUp = m_window->focusWidget();
        m_hiddenForRollUp.clear();
        const QList<QWidget *> children =
            m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (!child->isWindow() && !child->isHidden()) {
                m_hiddenForRollUp.append(child);
                child->hide();
            }
        }
        return;
    }
    for (const QPointer<QWidget> &child : std::as_const(m_hiddenForRollUp)) {
        if (child)
            child->show();
    }
    m_hiddenForRollUp.clear();
    if (m_focusBeforeRollUp)
        m_focusBeforeRollUp->setFocus();
}

// The size and both limits are saved first, because setFixedHeight overwrites the limits. The
// rolled-up height is just the frame's top and bottom margins: the caption and the bottom border.
void SkinForm::rollUp()
{
    if (!(m_borderIcons & biRollUp) || m_rolledUp)
        return;
    m_rolledDownSize = m_window->size();
    m_rolledDownMinimum = m_window->minimumSize();
    m_rolledDownMaximum = m_window->maximumSize();
    m_rolledUp = true;
    setClientVisible(false);
    const QMargins margins = frameMargins(*m_skin);
    m_window->setFixedHeight(margins.top() + margins.bottom());
}

void SkinForm::rollDown()
{
    if (!m_rolledUp)
        return;
    m_rolledUp = false;
    // The limits are restored before the resize, since the fixed roll-up height would otherwise
    // clamp the restored size.
    m_window->setMinimumSize(m_rolledDownMinimum);
    m_window->setMaximumSize(m_rolledDownMaximum);
    m_window->resize(m_rolledDownSize);
    setClientVisible(true);
}

// The icon is created on first use after each restore, because restoreFromTray deletes it; a
// missing biMinimizeToTray flag makes this a no-op.
void SkinForm::minimizeToTray()
{
    if (!(m_borderIcons & biMinimizeToTray))
        return;
    // Without a notification area the window could never come back; it is minimised instead.
    if (!notificationAreaAvailable()) {
        minimize();
        return;
    }
    if (!m_trayIcon) {
        m_trayIcon = new QSystemTrayIcon(programIcon(*m_skin), this);
        m_trayIcon->setContextMenu(m_trayMenu);
        connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    app::runHandler([&] { trayActivated(reason); });
                });
    }
    // Forgets any earlier click, so the first click on the new icon cannot pair with it into a
    // double-click.
    m_lastTrayClick.invalidate();
    m_trayIcon->show();
    m_window->hide();
}

QSystemTrayIcon *SkinForm::trayIcon() const
{
    return m_trayIcon.data();
}

// Example: two Trigger reports 300 ms apart, with a 400 ms double-click interval, make the second
// one a DoubleClick, which restores the window. A single Trigger only starts the clock; other
// reasons, such as Context, do nothing here.
void SkinForm::trayActivated(int reason)
{
    // Some notification areas report each click of a double-click as a single click.
    if (reason == QSystemTrayIcon::Trigger) {
        if (m_lastTrayClick.isValid() &&
            m_lastTrayClick.elapsed() <= QApplication::doubleClickInterval()) {
            reason = QSystemTrayIcon::DoubleClick;
        } else {
            m_lastTrayClick.start();
            return;
        }
    }
    if (reason == QSystemTrayIcon::DoubleClick)
        restoreFromTray();
}

// m_trayIcon is cleared first, so that close() and bringToFront, which test it, already see the
// window as out of the tray.
void SkinForm::restoreFromTray()
{
    if (!m_trayIcon)
        return;
    // The icon may be delivering the click that restores the window: it goes once that is over.
    QSystemTrayIcon *icon = m_trayIcon;
    m_trayIcon = nullptr;
    icon->hide();
    icon->deleteLater();
    m_state = wsNormal;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

// A window in the tray is restored from it; otherwise a minimised window is shown normally, then
// raised and activated.
void SkinForm::bringToFront()
{
    if (m_trayIcon) {
        restoreFromTray();
        return;
    }
    if (m_state == wsMinimized || m_window->isMinimized()) {
        m_state = wsNormal;
        m_window->showNormal();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// The action is a child of the system menu but not yet added to it; the caller inserts it.
// m_addedItems lets the next rebuild delete it. It runs the member command through the error
// boundary.
QAction *SkinForm::addMenuItem(const QString &text, void (SkinForm::*command)())
{
    auto *action = new QAction(text, m_systemMenu);
    connect(action, &QAction::triggered, this,
            [this, command] { app::runHandler([this, command] { (this->*command)(); }); });
    m_addedItems.append(action);
    return action;
}

// The menu reflects the current state. For example, a normal, unrolled window with the minimise
// and maximise icons gets Minimise, Maximise, the separator, then Close. Restore appears only when
// the window is not normal or is rolled up.
void SkinForm::rebuildSystemMenu()
{
    for (QAction *action : std::as_const(m_addedItems)) {
        m_systemMenu->removeAction(action);
        delete action;
    }
    m_addedItems.clear();

    QList<QAction *> before;
    if (m_state != wsMinimized && (m_borderIcons & biMinimize))
        before.append(addMenuItem(QStringLiteral("最小化(&n)"), &SkinForm::minimize));
    if (m_state != wsNormal || m_rolledUp)
        before.append(addMenuItem(QStringLiteral("还原(&R)"), &SkinForm::restore));
    if (m_state != wsMaximized && (m_borderIcons & biMaximize))
        before.append(addMenuItem(QStringLiteral("最大化(&x)"), &SkinForm::maximize));
    if ((m_borderIcons & biRollUp) && !m_rolledUp && m_state != wsMinimized)
        before.append(addMenuItem(QStringLiteral("向上卷拢(&l)"), &SkinForm::rollUp));
    if (m_borderIcons & biMinimizeToTray)
        before.append(addMenuItem(QStringLiteral("最小化到图标(&T)"), &SkinForm::minimizeToTray));

    const QList<QAction *> own = m_systemMenu->actions();
    QAction *first = own.isEmpty() ? nullptr : own.first();
    m_systemMenu->insertActions(first, before);

    QAction *close = addMenuItem(QStringLiteral("关闭(&C)"), &SkinForm::close);
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    close->setShortcutContext(Qt::WidgetShortcut);
    m_systemMenu->addAction(close);
}

void SkinForm::showSystemMenu(const QPoint &globalPos)
{
    // The menu takes the mouse: whatever the caption was doing with it ends here.
    endMouseAction();
    rebuildSystemMenu();
    m_systemMenu->popup(globalPos);
}

// An invalid colour turns the key off; updateColorKey then restores the plain frame shape.
void SkinForm::setColorKey(const QColor &color)
{
    m_colorKey = color;
    m_colorKeyInForce = color.isValid();
    updateColorKey();
}

bool SkinForm::notificationAreaAvailable()
{
    return s_notificationArea ? *s_notificationArea : QSystemTrayIcon::isSystemTrayAvailable();
}

void SkinForm::setNotificationAreaAvailable(bool available)
{
    s_notificationArea = available;
}

// std::exchange clears m_pressed before the repaint, so the button is drawn unpressed.
void SkinForm::endMouseAction()
{
    m_dragging = false;
    if (const CaptionButton *pressed = std::exchange(m_pressed, nullptr))
        m_window->update(skin::buttonRect(*m_skin, *pressed, m_window->size()));
}

// Platforms outside these three (Wayland, offscreen) get no fade-in unless it is switched on with
// setFadeInEnabled.
bool SkinForm::fadeInEnabled()
{
    if (s_fadeInEnabled)
        return *s_fadeInEnabled;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa");
}

void SkinForm::setFadeInEnabled(bool enabled)
{
    s_fadeInEnabled = enabled;
}

// The window's rectangle minus the frame margins, in window coordinates.
QRect SkinForm::clientArea() const
{
    return m_window->rect().marginsRemoved(frameMargins(*m_skin));
}

// The frame is cut into parts, each rendered once into a pixmap of its size times the pixel ratio.
// The cache is rebuilt only when the window size or the ratio changes. The returned list stays
// valid until such a change.
const QList<SkinForm::FramePart> &SkinForm::framePicture(QSize size) const
{
    // In the screen's own pixels, so that a screen of more than one device pixel to a pixel
    // shows the large frame picture rather than the small one enlarged.
    const qreal ratio = m_window->devicePixelRatioF();
    if (m_frameCacheSize != size || m_frameCacheRatio != ratio) {
        m_frameCache.clear();
        const QImage frame = m_skin->frameFor(ratio);
        for (const QRect &place : frameParts(*m_skin, frame, size, ratio)) {
            QPixmap picture(place.size() * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                QPainter painter(&picture);
                drawFramePart(painter, *m_skin, frame, size, place);
            }
            m_frameCache.append({place, picture});
        }
        m_frameCacheSize = size;
        m_frameCacheRatio = ratio;
    }
    return m_frameCache;
}

void SkinForm::paintFrame(QPaintEvent *event)
{
    const QSize size = m_window->size();
    // Only the part of the dirty region outside the client area is painted, since the client
    // widgets draw the rest.
    const QRegion region = event->region() - clientArea();
    if (region.isEmpty())
        return;
    QPainter painter(m_window);
    painter.setClipRegion(region);
    for (const FramePart &part : framePicture(size)) {
        if (region.intersects(part.place))
            painter.drawPixmap(part.place.topLeft(), part.picture);
    }

    // Caption text, centred, with its shadow.
    const CaptionInfo &caption = m_skin->caption;
    const QRect textRect = captionRect();
    painter.setFont(caption.font);
    const QString title =
        QFontMetrics(caption.font)
            .elidedText(m_window->windowTitle(), Qt::ElideRight, textRect.width());
    // The shadow is drawn first, offset by one pixel down and right, so the title is drawn over
    // it.
    if (caption.shadow) {
        painter.setPen(caption.shadowColor);
        painter.drawText(textRect.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, title);
    }
    painter.setPen(m_window->isActiveWindow() ? caption.activeColor : caption.inactiveColor);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, title);

    const qreal ratio = m_window->devicePixelRatioF();
    // A disabled button shows its blank patch. The pressed button shows fully morphed. At morph 0
    // nothing is drawn over the frame picture, and a non-morphing button shows its active picture
    // whenever morph is above 0.
    for (qsizetype i = 0; i < m_skin->buttons.size(); ++i) {
        const CaptionButton &button = m_skin->buttons[i];
        const QRect place = skin::buttonRect(*m_skin, button, size);
        const QImage active = m_skin->picture(button.activePicture, ratio);
        if (!buttonActive(button.command)) {
            drawPicturePart(painter, place, active, button.disabledRect);
            continue;
        }
        const double morph = (&button == m_pressed) ? 1.0 : m_morph[i];
        if (morph <= 0)
            continue;
        if (!button.morphing || morph >= 1) {
            drawPicturePart(painter, place, active, button.activeRect);
            continue;
        }
        // The picture under the mouse comes in from the left with a soft edge, in the
        // picture's own pixels.
        const int scale = qRound(active.devicePixelRatio());
        QImage part =
            active
                .copy(QRect(button.activeRect.topLeft() * scale, button.activeRect.size() * scale))
                .convertToFormat(QImage::Format_ARGB32);
        // With ratio 1 the fade's gradient spans the patch's real pixel width; the ratio is then
        // set back so the patch draws at the button's size.
        part.setDevicePixelRatio(1);
        {
            QPainter fade(&part);
            fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient gradient(0, 0, part.width(), 0);
            // The opaque part reaches a quarter of the width before the edge. Morph 0.4 gives edge
            // 0.5: opaque to 25% of the width, transparent from 50%. Morph 0.8 gives edge 1.0:
            // opaque to 75%.
            const double edge = std::min(1.0, morph * 1.25);
            gradient.setColorAt(0, Qt::black);
            gradient.setColorAt(std::max(0.0, edge - 0.25), Qt::black);
            gradient.setColorAt(edge, Qt::transparent);
            gradient.setColorAt(1, Qt::transparent);
            fade.fillRect(part.rect(), gradient);
        }
        part.setDevicePixelRatio(scale);
        drawPicturePart(painter, place, part, QRect(QPoint(0, 0), place.size()));
    }
}

// Overlapping buttons resolve to the first one in the description's order.
const CaptionButton *SkinForm::buttonAt(const QPoint &pos) const
{
    for (const CaptionButton &button : m_skin->buttons) {
        if (skin::buttonRect(*m_skin, button, m_window->size()).contains(pos))
            return &button;
    }
    return nullptr;
}

// An inactive button is never hovered. A change starts the timer and takes one step at once, so
// the fade begins without waiting 20 ms.
void SkinForm::setHovered(const CaptionButton *button)
{
    if (button && !buttonActive(button->command))
        button = nullptr;
    if (button == m_hovered)
        return;
    m_hovered = button;
    if (!m_morphTimer.isActive())
        m_morphTimer.start();
    stepMorph();
}

// Each value moves 0.2 toward 1 for the hovered button and toward 0 for the others. From 0 it
// reaches 1 in five ticks, about 100 ms. Non-morphing buttons jump straight to their target. The
// timer stops once every value has reached its target.
void SkinForm::stepMorph()
{
    bool moving = false;
    for (qsizetype i = 0; i < m_skin->buttons.size(); ++i) {
        const CaptionButton &button = m_skin->buttons[i];
        const double target = (&button == m_hovered) ? 1.0 : 0.0;
        double &morph = m_morph[i];
        if (morph == target)
            continue;
        morph = target > morph ? std::min(target, morph + kMorphStep)
                               : std::max(target, morph - kMorphStep);
        if (!button.morphing)
            morph = target;
        m_window->update(skin::buttonRect(*m_skin, button, m_window->size()));
        moving = moving || morph != target;
    }
    if (!moving)
        m_morphTimer.stop();
}

// Every press the window sees is consumed. The caption band is taken to be everything above the
// client rectangle's top in frame-picture coordinates, which does not grow. A press on an active
// button only marks it; the command runs on release.
bool SkinForm::mousePress(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool inCaption = pos.y() < m_skin->frameInfo.clientRect.top();
    if (event->button() == Qt::RightButton) {
        if (inCaption)
            showSystemMenu(event->globalPosition().toPoint());
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return true;
    if (const CaptionButton *button = buttonAt(pos)) {
        if (buttonActive(button->command)) {
            m_pressed = button;
            m_window->update(skin::buttonRect(*m_skin, *button, m_window->size()));
        }
        return true;
    }
    // A maximised window cannot be dragged.
    if (inCaption && m_state != wsMaximized && !m_window->isMaximized()) {
        // Wayland lets no window place itself: the compositor moves it, without snapping.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
            m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
            return true;
        m_dragging = true;
        m_dragStartGlobal = event->globalPosition().toPoint();
        m_dragStartPos = m_window->pos();
    }
    return true;
}

// The drag follows the offset from the press point, then snaps against the work area of the screen
// under the frame's centre, or of the window's own screen if no screen is there. An empty work
// area leaves the position unsnapped.
bool SkinForm::mouseMove(QMouseEvent *event)
{
    // A release that went elsewhere ends a drag or a press.
    if ((m_dragging || m_pressed) && !(event->buttons() & Qt::LeftButton))
        endMouseAction();
    if (m_dragging) {
        const QPoint proposed =
            m_dragStartPos + event->globalPosition().toPoint() - m_dragStartGlobal;
        const QRect frame(proposed, m_window->size());
        const QScreen *screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = m_window->screen();
        const QRect workArea = screen ? screen->availableGeometry() : QRect();
        m_window->move(workArea.isEmpty() ? proposed
                                          : snapPosition(frame, workArea, kMagneticSize));
        return true;
    }
    setHovered(buttonAt(event->position().toPoint()));
    return true;
}

// The command runs only when the release is over the same button, so moving off before releasing
// cancels it. The hover is cleared first, so the button's fade starts from 0 afterwards.
bool SkinForm::mouseRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return true;
    m_dragging = false;
    const CaptionButton *pressed = m_pressed;
    if (!pressed)
        return true;
    m_pressed = nullptr;
    m_window->update(skin::buttonRect(*m_skin, *pressed, m_window->size()));
    if (buttonAt(event->position().toPoint()) == pressed) {
        setHovered(nullptr);
        executeCommand(pressed->command);
    }
    return true;
}

bool SkinForm::mouseDoubleClick(QMouseEvent *event)
{
    // The second press of a double-click comes as this event alone, with no press before it.
    // Only the caption bar itself takes a double-click; anywhere else it is a press like the
    // first, so that a button clicked again at once, or a right click repeated, still acts.
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && pos.y() < m_skin->frameInfo.clientRect.top() &&
        !buttonAt(pos)) {
        captionDoubleClick();
        return true;
    }
    return mousePress(event);
}

// While rolled up, the window's height is fixed, so resizability is judged from the limits saved
// at roll-up. A resizable window toggles between maximised and normal, or comes back from
// minimised. A normal window without the maximise icon, and any fixed-size window, rolls up or
// down instead; rollUp still requires biRollUp.
void SkinForm::captionDoubleClick()
{
    const bool sizable = m_rolledUp ? m_rolledDownMinimum != m_rolledDownMaximum
                                    : m_window->minimumSize() != m_window->maximumSize();
    if (sizable) {
        if (m_state == wsMinimized) {
            restore();
            return;
        }
        if (m_state == wsNormal && (m_borderIcons & biMaximize)) {
            maximize();
            return;
        }
        if (m_state == wsMaximized) {
            restore();
            return;
        }
    }
    m_rolledUp ? rollDown() : rollUp();
}

// The frame shape is recomputed only when the size changes, but the colour key is redone every
// time.
void SkinForm::updateShape()
{
    if (m_window->size() != m_shapeSize) {
        m_shapeSize = m_window->size();
        m_shape = frameShape(*m_skin, m_shapeSize);
    }
    updateColorKey();
}

// Stopping the timer first lets a direct call replace a pending delayed one.
void SkinForm::updateColorKey()
{
    m_colorKeyTimer.stop();
    QRegion mask = m_shape;
    // Only the client area can hold the key colour: the frame is the skin's own.
    const QRect client = clientArea();
    if (m_colorKeyInForce && m_window->isVisible() && !client.isEmpty()) {
        // A grab on a screen with more than one device pixel per pixel can come back larger than
        // the client area, so it is scaled to the area's size before the key's pixels are found.
        QImage pixels = m_window->grab(client).toImage();
        if (pixels.size() != client.size())
            pixels = pixels.scaled(client.size());
        mask -= pixelRegion(pixels, m_colorKey.rgb(), true).translated(client.topLeft());
    }
    // The mask is replaced only when it differs, which avoids needless native mask changes.
    if (m_window->mask() != mask)
        m_window->setMask(mask);
}

// The window starts fully transparent. One millisecond later opacity climbs through 51 steps to 1,
// after which the colour key is switched off for good.
void SkinForm::fadeIn()
{
    if (!fadeInEnabled())
        return;
    m_window->setWindowOpacity(0.0);
    QTimer::singleShot(1, this, [this] {
        for (int alpha = kFadeStep; alpha <= 255; alpha += kFadeStep)
            m_window->setWindowOpacity(alpha / 255.0);
        m_window->setWindowOpacity(1.0);
        if (m_colorKeyInForce) {
            m_colorKeyInForce = false;
            updateColorKey();
        }
    });
}

// Events of the client widget and children pass through untouched. Only an Enter clears the hover,
// since moving from a caption button into the client area gives the window no Leave.
bool SkinForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window) {
        // Straight from a caption button into the client area: the window sees no leave.
        if (event->type() == QEvent::Enter)
            setHovered(nullptr);
        return false;
    }
    const QRect client = clientArea();
    auto inFrame = [&](QEvent *e) {
        return !client.contains(static_cast<QMouseEvent *>(e)->position().toPoint());
    };
    // A click on the frame may start a command (a caption button's, the system menu): it runs
    // through the error boundary, and the click stays the frame's when it fails.
    const auto guarded = [](const auto &handler) {
        bool used = true;
        app::runHandler([&] { used = handler(); });
        return used;
    };
    switch (event->type()) {
    case QEvent::Paint:
        paintFrame(static_cast<QPaintEvent *>(event));
        break;
    // Only windows with a layout are widened. A fixed-width window stays fixed at the new width;
    // others get a larger minimum.
    case QEvent::Resize:
        // A window that sizes itself to its contents (a message box) is widened until the
        // caption shows its whole title.
        if (const int fit = m_window->layout() ? captionFitWidth() : 0; m_window->width() < fit) {
            if (m_window->minimumWidth() == m_window->maximumWidth())
                m_window->setFixedWidth(fit);
            else
                m_window->setMinimumWidth(fit);
        }
        updateShape();
        break;
    case QEvent::Show:
        // Shown by the program, not brought back from the task bar: where it fades in, the
        // fade-in ends the colour key before the window can be seen, so the key's pixels are
        // not worked out (a whole extra paint of the window) for that moment.
        if (!event->spontaneous() && fadeInEnabled())
            m_colorKeyInForce = false;
        updateShape();
        if (!event->spontaneous())
            fadeIn();
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        endMouseAction();
        setHovered(nullptr);
        break;
    // A new native window brings the colour key back into force whenever a key colour is set.
    case QEvent::WinIdChange:
        if (m_colorKey.isValid())
            m_colorKeyInForce = true;
        break;
    case QEvent::UpdateRequest:
        if (m_colorKeyInForce && !m_colorKeyTimer.isActive())
            m_colorKeyTimer.start();
        break;
    case QEvent::ActivationChange:
    case QEvent::WindowTitleChange:
        m_window->update(captionRect());
        break;
    case QEvent::WindowStateChange:
        // Restored from the task bar: the frame's state follows.
        if (m_state == wsMinimized && !m_window->isMinimized())
            m_state = wsNormal;
        break;
    case QEvent::Leave:
        setHovered(nullptr);
        break;
    // Returning true keeps Qt's own tool tip from showing; the skin's hint window shows or hides
    // instead.
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const CaptionButton *button = buttonAt(help->pos());
        SkinHint *hint = SkinHint::instance();
        if (button && buttonActive(button->command))
            hint->showHint(buttonHint(button->command), help->globalPos(), m_window,
                           skin::buttonRect(*m_skin, *button, m_window->size()));
        else
            hint->hideHint();
        return true;
    }
    // A press or release inside the client area reaches the client, unless a frame press or drag
    // is already under way, in which case the frame keeps following the mouse.
    case QEvent::MouseButtonPress:
        if (inFrame(event) || m_pressed || m_dragging)
            return guarded([&] { return mousePress(static_cast<QMouseEvent *>(event)); });
        break;
    case QEvent::MouseMove:
        if (inFrame(event) || m_pressed || m_dragging)
            return mouseMove(static_cast<QMouseEvent *>(event));
        setHovered(nullptr);
        break;
    case QEvent::MouseButtonRelease:
        if (inFrame(event) || m_pressed || m_dragging)
            return guarded([&] { return mouseRelease(static_cast<QMouseEvent *>(event)); });
        break;
    // Double-clicks inside the client area are always left to the client.
    case QEvent::MouseButtonDblClick:
        if (inFrame(event))
            return guarded([&] { return mouseDoubleClick(static_cast<QMouseEvent *>(event)); });
        break;
    default:
        break;
    }
    return false;
}

} // namespace skin

namespace skin {

// On a package that cannot be read, the window keeps its ordinary frame and null is returned. The
// SkinForm is a child of the window and is deleted with it.
SkinForm *dressWindow(QWidget *window, TBorderIcons borderIcons)
{
    try {
        return new SkinForm(window, storedSkin(), borderIcons);
    } catch (const PackageError &error) {
        qWarning("The window frame cannot be drawn: %s", error.what());
        return nullptr;
    }
}

} // namespace skin
