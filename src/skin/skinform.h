#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QSystemTrayIcon;
class QWidget;

namespace skin {

struct Skin;
struct CaptionButton;
class SkinPopupMenu;

// The caption buttons a window offers. The close button is always there.
enum TBorderIcon {
    biSystemMenu = 0x1,
    biMinimize = 0x2,
    biMaximize = 0x4,
    biRollUp = 0x8,
    biMinimizeToTray = 0x10,
};
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)

// The frame's own idea of its window's state; it changes only through the frame's commands.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// The drawn frame of one top-level window: caption with its text and buttons, edges with
// rounded corners, the system menu, caption hints, dragging with snapping, roll-up,
// minimising to the notification area, the fade-in and the window's colour key.
//
// The window's existing contents become its client area, inset by the frame: a window laid out
// by hand has its children moved into a client widget of the same size; a window with a layout
// has the frame's margins added around it.
class SkinForm : public QObject {
    Q_OBJECT
public:
    // The distance in pixels within which a dragged window snaps to the work area's edges.
    static constexpr int kMagneticSize = 10;

    SkinForm(QWidget *window, std::shared_ptr<const Skin> skin, TBorderIcons borderIcons);
    ~SkinForm() override;

    QWidget *window() const { return m_window; }
    const Skin &skin() const { return *m_skin; }
    TBorderIcons borderIcons() const { return m_borderIcons; }
    TWindowState windowState() const { return m_state; }
    bool rolledUp() const { return m_rolledUp; }
    // The client widget of a window laid out by hand; null for a window with a layout.
    QWidget *client() const { return m_client; }

    // Caption buttons, by command ("cmclose", "cmminimize", "cmmaximize", "cmsysmenu",
    // "cmrollup", "cmminimizetotray"): where they are in the window and whether they act.
    QRect buttonRect(const QByteArray &command) const;
    bool buttonActive(const QByteArray &command) const;
    static QString buttonHint(const QByteArray &command);
    QRect captionRect() const;
    // The narrowest window whose caption shows its whole title.
    int captionFitWidth() const;

    // The frame's commands.
    void executeCommand(const QByteArray &command);
    void close();
    void minimize();
    void maximize();
    void restore();
    void rollUp();
    void rollDown();
    void minimizeToTray();
    void restoreFromTray();
    // Shows the window to the user wherever it is: in the notification area, minimised or
    // behind others.
    void bringToFront();
    // Builds the system menu afresh and opens it at globalPos.
    void showSystemMenu(const QPoint &globalPos);

    // The system menu, holding its own separator item N1; rebuildSystemMenu adds the items
    // that apply now in front of it and the close item after it.
    SkinPopupMenu *systemMenu() const { return m_systemMenu; }
    void rebuildSystemMenu();
    // The notification-area icon and its menu while the window is minimised to it.
    QSystemTrayIcon *trayIcon() const;
    SkinPopupMenu *trayMenu() const { return m_trayMenu; }

    // The colour key: pixels of exactly this colour are left out of the window while the key
    // is in force. It comes into force with the window's native window and ends with the
    // fade-in.
    void setColorKey(const QColor &color);
    bool colorKeyInForce() const { return m_colorKeyInForce; }
    // Whether windows fade in when shown; by default where the platform shows window opacity.
    static bool fadeInEnabled();
    static void setFadeInEnabled(bool enabled);
    // Whether the desktop has a notification area; by default what the platform reports.
    static bool notificationAreaAvailable();
    static void setNotificationAreaAvailable(bool available);

    // The frame of a window of the given size in the parts it covers (see frameParts), each
    // with its place in the window; drawn once per size and device pixel ratio.
    struct FramePart {
        QRect place;
        QPixmap picture;
    };
    const QList<FramePart> &framePicture(QSize size) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installClient();
    // The window's client area, in its own coordinates.
    QRect clientArea() const;
    void paintFrame(QPaintEvent *event);
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool mouseDoubleClick(QMouseEvent *event);
    void captionDoubleClick();
    const CaptionButton *buttonAt(const QPoint &pos) const;
    void setHovered(const CaptionButton *button);
    void stepMorph();
    void updateShape();
    void updateColorKey();
    void fadeIn();
    QAction *addMenuItem(const QString &text, void (SkinForm::*command)());
    void setClientVisible(bool visible);
    void endMouseAction();
    void trayActivated(int reason);

    QWidget *m_window;
    std::shared_ptr<const Skin> m_skin;
    TBorderIcons m_borderIcons;
    QPointer<QWidget> m_client;
    TWindowState m_state = wsNormal;
    bool m_rolledUp = false;
    QSize m_rolledDownSize, m_rolledDownMinimum, m_rolledDownMaximum;
    QList<QPointer<QWidget>> m_hiddenForRollUp;
    QPointer<QWidget> m_focusBeforeRollUp;

    // Caption buttons under the mouse and pressed, and how far each has morphed (0..1).
    const CaptionButton *m_hovered = nullptr;
    const CaptionButton *m_pressed = nullptr;
    QList<double> m_morph;
    QTimer m_morphTimer;

    bool m_dragging = false;
    QPoint m_dragStartGlobal, m_dragStartPos;

    SkinPopupMenu *m_systemMenu;
    QList<QAction *> m_addedItems;
    SkinPopupMenu *m_trayMenu;
    QPointer<QSystemTrayIcon> m_trayIcon;
    QElapsedTimer m_lastTrayClick;

    QColor m_colorKey;
    bool m_colorKeyInForce = false;
    QRegion m_shape;
    // The window size m_shape was made for: a resize to the same size or a show makes none anew.
    QSize m_shapeSize{-1, -1};
    QTimer m_colorKeyTimer;

    mutable QList<FramePart> m_frameCache;
    mutable QSize m_frameCacheSize;
    mutable qreal m_frameCacheRatio = 0;
};

} // namespace skin

Q_DECLARE_OPERATORS_FOR_FLAGS(skin::TBorderIcons)

namespace skin {
// Dresses window in the program's stored skin, read once for all windows. Returns null,
// leaving the window in the desktop's own frame, when the stored package cannot be read.
SkinForm *dressWindow(QWidget *window, TBorderIcons borderIcons);
} // namespace skin
