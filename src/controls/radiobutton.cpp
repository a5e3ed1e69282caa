/*
 * Draws and drives the radio button, taking as its group its parent's direct children that are
 * auto-exclusive radio buttons outside any QButtonGroup. Every toggle, by the user or by the
 * program, runs onToggled, which resets the group's Tab stops and raises becameChecked.
 * setChecked(false) turns auto-exclusivity off for a moment so the button really unchecks. The
 * arrow keys sort the group's reachable buttons by position and step round them.
 */
#include "controls/radiobutton.h"

#include "controls/drawing.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace controls {

RadioButton::RadioButton(QWidget *parent) : QRadioButton(parent)
{
    // Connected here so that every toggle, whatever set it, updates the group's focus policies.
    connect(this, &QAbstractButton::toggled, this, &RadioButton::onToggled);
}

RadioButton::RadioButton(const QString &text, QWidget *parent) : RadioButton(parent)
{
    setText(text);
}

RadioButton::~RadioButton() = default;

void RadioButton::setChecked(bool checked)
{
    // Setting the same state does nothing, so toggled does not fire.
    if (checked == isChecked())
        return;
    if (checked || !autoExclusive()) {
        QRadioButton::setChecked(checked);
        return;
    }
    // An auto-exclusive button refuses to uncheck itself; the group may be left with none.
    setAutoExclusive(false);
    QRadioButton::setChecked(false);
    setAutoExclusive(true);
    // onToggled ran while the button was not auto-exclusive, when groupButtons saw only itself;
    // running again gives the whole group StrongFocus now that none is checked.
    updateTabStops();
}

void RadioButton::keyPressEvent(QKeyEvent *event)
{
    int direction = 0;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        direction = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        direction = -1;
        break;
    default:
        break;
    }
    // Buttons in a QButtonGroup keep Qt's own moves.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad modifier is stripped first, so keypad arrows count as arrows; any other modifier
    // leaves the key to Qt.
    if (direction == 0 || !autoExclusive() || group() || !parentWidget() ||
        modifiers != Qt::NoModifier) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // The buttons the user can reach.
    QList<QRadioButton *> group;
    for (QRadioButton *button : groupButtons()) {
        // This button stays in the list even when hidden or disabled, so indexOf always finds it.
        if (button == this || (button->isVisibleTo(parentWidget()) && button->isEnabled()))
            group.append(button);
    }
    // Sorted top to bottom, then left to right; buttons at the same place keep findChildren's
    // order.
    std::stable_sort(group.begin(), group.end(), [](const QWidget *a, const QWidget *b) {
        const QPoint p = a->pos(), q = b->pos();
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    const qsizetype count = group.size();
    const qsizetype at = group.indexOf(this);
    // Wraps round: with 3 buttons, from index 2 going down gives (2+1+3)%3 = 0, and from 0 going
    // up gives (0-1+3)%3 = 2.
    QRadioButton *next = group[(at + direction + count) % count];
    if (next != this) {
        next->setFocus(Qt::OtherFocusReason);
        // The base class slot: it checks the button as a mouse click would.
        if (!next->isChecked())
            next->click();
    }
    // Accepted even when this is the only reachable button, so the arrow does not reach the
    // parent.
    event->accept();
}

void RadioButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRectF bullet = QRectF(markRect(*this)).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!isEnabled())
        painter.setOpacity(0.5);
    paintGlass(painter, bullet, bullet.width() / 2, GlassTint::White, isDown());
    if (isChecked()) {
        // A 7 by 7 dot centred in the bullet.
        const QRectF dot(bullet.center() - QPointF(3.5, 3.5), QSizeF(7, 7));
        paintGlass(painter, dot, dot.width() / 2, GlassTint::Blue, isDown());
    }
    painter.setOpacity(1);
    drawMarkCaption(painter, *this, text());
}

bool RadioButton::hitButton(const QPoint &pos) const
{
    // Clicks count from the left edge to two pixels past the right of markCaptionRect's rectangle,
    // over the full height; a click further right misses.
    return QRect(0, 0, markCaptionRect(*this, text()).right() + 2, height()).contains(pos);
}

QList<QRadioButton *> RadioButton::groupButtons() const
{
    QList<QRadioButton *> buttons;
    // Unparented, not auto-exclusive or in a QButtonGroup, the button is a group of one.
    if (!parentWidget() || !autoExclusive() || group())
        return {const_cast<RadioButton *>(this)};
    for (QRadioButton *button :
         parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
        if (button == this || (button->autoExclusive() && !button->group()))
            buttons.append(button);
    }
    return buttons;
}

void RadioButton::onToggled(bool checked)
{
    updateTabStops();
    // Qt unchecks the siblings before it reports the newly checked button.
    if (checked)
        emit becameChecked();
}

void RadioButton::updateTabStops()
{
    // Qt's Tab stops once in a group of radio buttons, at the first that takes Tab focus: with
    // one checked, only that one does.
    const QList<QRadioButton *> buttons = groupButtons();
    const bool anyChecked = std::any_of(buttons.begin(), buttons.end(),
                                        [](const QRadioButton *b) { return b->isChecked(); });
    for (QRadioButton *button : buttons) {
        // Only buttons of this class are changed; plain QRadioButton siblings keep their own
        // policy. ClickFocus lets the mouse focus a button that Tab skips.
        if (qobject_cast<RadioButton *>(button))
            button->setFocusPolicy(!anyChecked || button->isChecked() ? Qt::StrongFocus
                                                                      : Qt::ClickFocus);
    }
}

} // namespace controls
