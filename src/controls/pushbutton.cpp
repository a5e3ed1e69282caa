/*
 * Paints the button in the look that m_look picks and drives Enter through the space bar's path.
 * Both painters fill in the face, then end in drawCaption, which writes the text in the middle
 * with its mnemonic underlined. Entering and leaving set m_hot and repaint, so the hover look
 * follows the mouse. Both key handlers turn Enter into a space event for the base class and copy
 * its acceptance back, so pressing and releasing Enter does what the space bar does.
 */
#include "controls/pushbutton.h"

#include "controls/drawing.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

namespace controls {

namespace {
bool isEnter(const QKeyEvent *event)
{
    // Covers both the main Return key and the keypad's Enter.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The same key event with the space bar in place of Enter.
QKeyEvent asSpace(const QKeyEvent *event)
{
    // Type, modifiers, auto-repeat and count carry over, so the base class still tells a press
    // from a release and a repeat from the first stroke.
    return QKeyEvent(event->type(), Qt::Key_Space, event->modifiers(), QStringLiteral(" "),
                     event->isAutoRepeat(), ushort(event->count()));
}
} // namespace

PushButton::PushButton(QWidget *parent) : QPushButton(parent)
{
    // A dialog's default-button rule would click on the press of Enter; here Enter clicks on
    // its release only.
    setAutoDefault(false);
    // Connected before any handler, so the handler runs with the focus already here.
    connect(this, &QAbstractButton::clicked, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void PushButton::setLook(Look look)
{
    // No repaint when the look is already the one asked for.
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void PushButton::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    update();
    QPushButton::enterEvent(event);
}

void PushButton::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QPushButton::leaveEvent(event);
}

void PushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_look == Look::MacOS)
        paintMacOS(painter);
    else
        paintWinXP(painter);
}

void PushButton::paintWinXP(QPainter &painter)
{
    const bool enabled = isEnabled();
    // A checked button is drawn down as well, so a checkable button stays sunk while checked.
    const bool pressed = isDown() || isChecked();
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the one-pixel antialiased pen on pixel centres, so the border lies
    // inside the widget and stays sharp.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(outline.topLeft(), outline.bottomLeft());
    if (!enabled) {
        face.setColorAt(0, QColor(245, 244, 234));
        face.setColorAt(1, QColor(245, 244, 234));
    } else if (pressed) {
        // Pressed, the gradient's ends swap and darken, so the face runs from the bottom colour at
        // the top to the top colour at the bottom and looks sunk.
        face.setColorAt(0, QColor(kXPFaceBottom).darker(108));
        face.setColorAt(1, QColor(kXPFaceTop).darker(106));
    } else {
        face.setColorAt(0, QColor(kXPFaceTop));
        face.setColorAt(1, QColor(kXPFaceBottom));
    }
    painter.setPen(enabled ? QColor(kXPBorder) : QColor(201, 199, 186));
    painter.setBrush(face);
    painter.drawRoundedRect(outline, 3, 3);

    // The hover ring shows only on an enabled button that is under the mouse and not pressed.
    if (enabled && m_hot && !pressed) {
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        QLinearGradient hot(ring.topLeft(), ring.bottomLeft());
        hot.setColorAt(0, QColor(kXPHotTop));
        hot.setColorAt(1, QColor(kXPHotBottom));
        painter.setPen(QPen(QBrush(hot), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, 2, 2);
    }
    // Antialiasing is off again so the focus dots and the caption fall on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (hasFocus())
        drawFocusDots(painter, rect().adjusted(3, 3, -3, -3));
    drawCaption(painter, enabled ? palette().color(QPalette::Active, QPalette::ButtonText)
                                 : QColor(161, 161, 146));
}

void PushButton::paintMacOS(QPainter &painter)
{
    const bool enabled = isEnabled();
    const bool pressed = isDown() || isChecked();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's radius is half its height, so its ends are round: a 24-pixel-high button gives a
    // ring 22 high with radius 11.
    if (hasFocus()) {
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(QColor(72, 132, 224, 200), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    const QRectF pill = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    // The half opacity dims only the glass; it is reset before the caption, which takes the
    // Disabled palette colour instead.
    if (!enabled)
        painter.setOpacity(0.5);
    const bool blue = enabled && (pressed || m_hot);
    paintGlass(painter, pill, pill.height() / 2, blue ? GlassTint::Blue : GlassTint::White,
               pressed);
    painter.setOpacity(1);
    drawCaption(painter, palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                         QPalette::ButtonText));
}

void PushButton::drawCaption(QPainter &painter, const QColor &color)
{
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void PushButton::keyPressEvent(QKeyEvent *event)
{
    if (!isEnter(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    QKeyEvent space = asSpace(event);
    QPushButton::keyPressEvent(&space);
    // If the base class accepted the space event, Enter is accepted too, so it does not go on to
    // the parent widget.
    event->setAccepted(space.isAccepted());
}

void PushButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isEnter(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    QKeyEvent space = asSpace(event);
    QPushButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
}

} // namespace controls
