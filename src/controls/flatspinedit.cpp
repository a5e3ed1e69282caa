#include "controls/flatspinedit.h"

#include "controls/drawing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <iterator>
#include <limits>

namespace controls {

namespace {
// Optional leading spaces, an optional sign, then decimal digits and nothing else, within the
// range of a 32-bit int. Anything else is not a number.
bool readInteger(const QString &text, int *value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    // Accumulated as a negative number so that the most negative int fits.
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::min())
                                  : -qint64(std::numeric_limits<int>::max());
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 - (c - u'0');
        if (result < limit)
            return false;
    }
    *value = int(negative ? result : -result);
    return true;
}

// What typing may put into the box: digits, signs, the locale's decimal separator and control
// characters (Backspace and the like).
bool typeable(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return true;
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
           QLocale().decimalPoint().contains(c);
}

// The box's flat drawing and the places of its parts.
class FlatSpinStyle : public QProxyStyle {
public:
    // Built on the program's own style, so the box behaves as its other controls do.
    FlatSpinStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        if (control != CC_SpinBox)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect box = option->rect;
        const int w = FlatSpinEdit::kButtonWidth;
        // Inside the border: the edit field, the dividing line, the buttons.
        const QRect buttons(box.right() - w, box.top() + 1, w, box.height() - 2);
        const int upHeight = buttons.height() / 2;
        switch (part) {
        case SC_SpinBoxFrame:
            return box;
        case SC_SpinBoxEditField:
            return QRect(box.left() + 2, box.top() + 1, buttons.left() - 1 - (box.left() + 2),
                         box.height() - 2);
        case SC_SpinBoxUp:
            return QRect(buttons.left(), buttons.top(), w, upHeight);
        case SC_SpinBoxDown:
            return QRect(buttons.left(), buttons.top() + upHeight, w, buttons.height() - upHeight);
        default:
            return {};
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        if (type != CT_SpinBox)
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        return contents + QSize(2 + 1 + FlatSpinEdit::kButtonWidth + 1, 2);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        if (control != CC_SpinBox || !spin) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        const bool enabled = spin->state & State_Enabled;
        // The edit inside fills its own part with the same colour.
        const QColor face = spin->palette.color(QPalette::Base);
        painter->setPen(QColor(FlatSpinEdit::kBorderColor));
        painter->setBrush(face);
        painter->drawRect(spin->rect.adjusted(0, 0, -1, -1));

        const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
        const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
        const QColor line(FlatSpinEdit::kBorderColor);
        painter->fillRect(QRect(up.left() - 1, up.top(), 1, down.bottom() - up.top() + 1), line);
        const struct {
            SubControl part;
            QRect box;
            Qt::ArrowType arrow;
            bool enabled;
        } buttons[] = {
            {SC_SpinBoxUp, up, Qt::UpArrow,
             bool(spin->stepEnabled & QAbstractSpinBox::StepUpEnabled)},
            {SC_SpinBoxDown, down, Qt::DownArrow,
             bool(spin->stepEnabled & QAbstractSpinBox::StepDownEnabled)},
        };
        for (const auto &button : buttons) {
            QColor color(FlatSpinEdit::kButtonFace);
            if (enabled && (spin->activeSubControls & button.part)) {
                if (spin->state & State_Sunken)
                    color = color.darker(125);
                else if (spin->state & State_MouseOver)
                    color = color.darker(108);
            }
            painter->fillRect(button.box, color);
            const bool active = enabled && button.enabled;
            drawArrow(*painter, button.box.center() + QPoint(1, 0), button.arrow, 3,
                      active ? QColor(Qt::black) : QColor(0xA8A8A8));
        }
        // A thin line between the two buttons, in the line's grey but lighter.
        painter->fillRect(QRect(down.left(), down.top(), down.width(), 1), QColor(0xC8C8C8));
        painter->restore();
    }
};

int limited(qint64 value, int min, int max)
{
    // With the minimum above the maximum the minimum wins.
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return int(value);
}
} // namespace

FlatSpinEdit::FlatSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    auto *style = new FlatSpinStyle;
    style->setParent(this);
    setStyle(style);
    updateFace();
    setFocusPolicy(Qt::StrongFocus);
    // The text is ours: no value of the base class is ever interpreted or written back.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_lastText = QStringLiteral("11");
    lineEdit()->setText(m_lastText);
    connect(lineEdit(), &QLineEdit::textChanged, this, &FlatSpinEdit::onTextChanged);
}

FlatSpinEdit::~FlatSpinEdit() = default;

void FlatSpinEdit::setMinValue(int value)
{
    m_min = value;
}

void FlatSpinEdit::setMaxValue(int value)
{
    m_max = value;
}

int FlatSpinEdit::value() const
{
    int result = 0;
    return readInteger(lineEdit()->text(), &result) ? result : m_min;
}

void FlatSpinEdit::setValue(int value)
{
    const QString text = QString::number(limited(value, m_min, m_max));
    if (text != lineEdit()->text())
        lineEdit()->setText(text);
}

void FlatSpinEdit::stepBy(int steps)
{
    // One at a time, whatever asked for the step (Page Up and Ctrl+wheel ask for ten); in 64
    // bits, so that a step from the largest int does not wrap round.
    if (steps == 0)
        return;
    setValue(limited(qint64(value()) + (steps > 0 ? 1 : -1), m_min, m_max));
}

QValidator::State FlatSpinEdit::validate(QString &, int &) const
{
    // Typed keys are filtered in keyPressEvent; pasted text goes in as it is.
    return QValidator::Acceptable;
}

void FlatSpinEdit::fixup(QString &) const {}

QAbstractSpinBox::StepEnabled FlatSpinEdit::stepEnabled() const
{
    // The range is applied by setValue, which leaves the text alone at a limit.
    return StepUpEnabled | StepDownEnabled;
}

QSize FlatSpinEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int width = qMax(metrics.horizontalAdvance(QString::number(m_min)),
                           metrics.horizontalAdvance(QString::number(m_max))) +
                      metrics.horizontalAdvance(u' ') * 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize contents(width, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize FlatSpinEdit::minimumSizeHint() const
{
    return sizeHint();
}

void FlatSpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Refused like any other character; a dialog around the box still sees it for its
        // default button.
        QApplication::beep();
        event->ignore();
        return;
    default:
        break;
    }
    // Shortcuts (Ctrl+C, Ctrl+V, ...) and keys without text (arrows, Home, Delete, ...) go on.
    // Alt and AltGr (Ctrl+Alt) keys type their text, so that text is filtered.
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shortcut =
        (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier);
    if (!shortcut && !std::all_of(text.begin(), text.end(), typeable)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

bool FlatSpinEdit::event(QEvent *event)
{
    // Text committed by an input method is typed text too: what may not be typed is dropped.
    // The base class hands these events to its edit before any handler of ours would see them.
    if (event->type() == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        const QString commit = input->commitString();
        QString kept;
        std::copy_if(commit.begin(), commit.end(), std::back_inserter(kept), typeable);
        if (kept.size() != commit.size()) {
            QApplication::beep();
            QInputMethodEvent filtered(input->preeditString(), input->attributes());
            filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
            QAbstractSpinBox::event(&filtered);
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

void FlatSpinEdit::focusInEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusInEvent(event);
    updateFace();
}

void FlatSpinEdit::updateFace()
{
    // Through the palette, so that the edit inside the box, which paints its own part of the
    // face, follows too.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(hasFocus() ? kFocusedFace : kFace));
    setPalette(pal);
}

void FlatSpinEdit::focusOutEvent(QFocusEvent *event)
{
    // A menu or another window taking over leaves the edit unfinished; moving on finishes it.
    const bool leaving =
        event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (leaving) {
        const int number = value();
        if (number < m_min || number > m_max)
            setValue(number);
    }
    QAbstractSpinBox::focusOutEvent(event);
    updateFace();
}

void FlatSpinEdit::onTextChanged(const QString &text)
{
    if (text == m_lastText)
        return;
    m_lastText = text;
    emit change();
}

} // namespace controls
