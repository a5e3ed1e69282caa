/*
 * Shows the application's one skinned hint window. HintWindow is a frameless tool-tip widget that
 * sizes itself to its text and paints the skin's hint panel with the text centred in it. SkinHint
 * is made once by install and filters every event of the application. It turns tool-tip events
 * into showHint calls and hides the hint when the pointer leaves, clicks, types or scrolls, or
 * when the hide timer runs out. m_owner and m_area are set by showHint and cleared by hideHint;
 * they tell the filter which widget the current hint belongs to.
 */
#include "skinhint.h"

#include "framelayout.h"
#include "package.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace skin {

namespace {
// The pointer's height: the hint appears below it.
constexpr int kPointerHeight = 20;
// Set by the first install and cleared by that object's destructor; instance returns null before
// install.
SkinHint *s_instance = nullptr;
} // namespace

class HintWindow : public QWidget {
public:
    explicit HintWindow(std::shared_ptr<const Skin> skin)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          m_skin(std::move(skin))
    {
        // The hint neither takes activation nor catches clicks, so the window under the pointer
        // keeps focus and mouse input.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("skinHintWindow"));
        setFont(m_skin->hint.font);
    }

    void setText(const QString &text)
    {
        m_text = text;
        const QMargins margins = contentMargins();
        const QSize textSize = QFontMetrics(m_skin->hint.font).size(0, text);
        // The size is the text plus the content margins, but never smaller than the hint picture:
        // text of 60x14 with 6-pixel margins gives 72x26, and a 40x30 picture makes it 72x30.
        resize(textSize.grownBy(margins).expandedTo(m_skin->picture(m_skin->hint.picture).size()));
        update();
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawPanel(painter, m_skin->picture(m_skin->hint.picture, devicePixelRatioF()),
                  PanelCuts::fromPanel(m_skin->hint), rect());
        painter.setFont(m_skin->hint.font);
        painter.setPen(m_skin->hint.color);
        painter.drawText(rect().marginsRemoved(contentMargins()), Qt::AlignCenter, m_text);
    }

private:
    QMargins contentMargins() const
    {
        return insideMargins(m_skin->hint.contentRect,
                             m_skin->picture(m_skin->hint.picture).size());
    }

    std::shared_ptr<const Skin> m_skin;
    QString m_text;
};

SkinHint *SkinHint::install(std::shared_ptr<const Skin> skin)
{
    // Later calls return the first instance and drop their skin.
    if (!s_instance) {
        s_instance = new SkinHint(std::move(skin));
        s_instance->setParent(qApp);
        qApp->installEventFilter(s_instance);
    }
    return s_instance;
}

SkinHint *SkinHint::instance()
{
    return s_instance;
}

SkinHint::SkinHint(std::shared_ptr<const Skin> skin)
    : m_skin(std::move(skin)), m_window(std::make_unique<HintWindow>(m_skin))
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHidePause);
    connect(&m_hideTimer, &QTimer::timeout, this, &SkinHint::hideHint);
}

SkinHint::~SkinHint()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void SkinHint::showHint(const QString &text, const QPoint &globalPos, QWidget *owner,
                        const QRect &area)
{
    // An empty text hides any hint rather than showing an empty panel.
    if (text.isEmpty()) {
        hideHint();
        return;
    }
    m_owner = owner;
    m_area = area;
    m_window->setText(text);
    QPoint pos(globalPos.x(), globalPos.y() + kPointerHeight);
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect available = screen->availableGeometry();
        // Keeps the hint on the pointer's screen. With the pointer at (1900, 1060), a 120x30 hint
        // and a 1920x1080 available area, x becomes 1800. Since 1080 + 30 passes 1080, y becomes
        // 1060 - 30 - 2 = 1028, above the pointer.
        pos.setX(std::min(pos.x(), available.right() + 1 - m_window->width()));
        if (pos.y() + m_window->height() > available.bottom() + 1)
            pos.setY(globalPos.y() - m_window->height() - 2);
        // The left clamp comes after the right one, so a hint wider than the screen starts at its
        // left edge.
        pos.setX(std::max(pos.x(), available.left()));
    }
    m_window->move(pos);
    m_window->show();
    m_window->raise();
    // Each show restarts the pause, so a new hint gets its full time.
    m_hideTimer.start();
}

void SkinHint::hideHint()
{
    m_hideTimer.stop();
    m_owner = nullptr;
    m_window->hide();
}

QWidget *SkinHint::visibleHint() const
{
    return m_window->isVisible() ? m_window.get() : nullptr;
}

QString SkinHint::text() const
{
    return m_window->text();
}

bool SkinHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->property("skinnedWindow").toBool())
            break; // a skinned window's frame shows its own hints
        if (widget->toolTip().isEmpty()) {
            hideHint();
            break;
        }
        // Returning true keeps Qt from also showing its own tool tip.
        showHint(widget->toolTip(), static_cast<QHelpEvent *>(event)->globalPos(), widget);
        return true;
    }
    case QEvent::Leave:
        if (watched == m_owner)
            hideHint();
        break;
    case QEvent::Enter:
        // Entering any other widget ends the hint, and this includes a child of the owner.
        if (m_owner && watched != m_owner && watched->isWidgetType())
            hideHint();
        break;
    case QEvent::MouseMove:
        // The event position is in the owner's coordinates, as m_area is.
        if (watched == m_owner && !m_area.isEmpty() &&
            !m_area.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            hideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        if (m_owner)
            hideHint();
        break;
    default:
        break;
    }
    // Apart from handled tool tips, events go on to their targets.
    return false;
}

} // namespace skin
