#include "controls/dropdownlist.h"

#include "controls/drawing.h"
#include "controls/flatscrollbar.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace controls {

namespace {
class ProgramChange {
public:
    explicit ProgramChange(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~ProgramChange() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

// Some styles drop a list over the combo box, sized to fit every item; ours is a list of a
// fixed number of rows below the box, in a plain border of the box's grey.
class ListBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        if (hint == SH_ComboBox_PopupFrameStyle)
            return QFrame::Box | QFrame::Plain;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // The frame of the dropped list's window, a child of the box that wears this style too.
        if (element == CE_ShapedFrame && widget &&
            qobject_cast<const DropDownList *>(widget->parentWidget())) {
            painter->save();
            painter->setPen(QColor(DropDownList::kBorderColor));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

class FixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(DropDownList::kRowHeight);
        return size;
    }
};
} // namespace

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    m_style = new ListBelowStyle;
    m_style->setParent(this);
    setStyle(m_style);
    setEditable(false);
    setMaxVisibleItems(kDroppedRows);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_byProgram)
            emit userSelectionChanged();
    });
}

DropDownList::~DropDownList() = default;

void DropDownList::setItems(const QStringList &texts, const QList<QVariant> &data)
{
    ProgramChange change(m_byProgram);
    setUpdatesEnabled(false);
    clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        addItem(texts[i], i < data.size() ? data[i] : QVariant());
    // Adding to an empty combo box selects the first item; the list starts unselected.
    setCurrentIndex(-1);
    setUpdatesEnabled(true);
}

void DropDownList::setItemIndex(int index)
{
    ProgramChange change(m_byProgram);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

QRect DropDownList::buttonRect() const
{
    return {width() - 1 - kButtonWidth, 1, kButtonWidth, height() - 2};
}

QRect DropDownList::fieldRect() const
{
    return {1, 1, width() - 2 - kButtonWidth, height() - 2};
}

void DropDownList::prepareList()
{
    if (m_listPrepared)
        return;
    m_listPrepared = true;
    setItemDelegate(new FixedRowDelegate(this));
    view()->installEventFilter(this);
    // The window that holds the dropped list.
    if (QWidget *popup = view()->window(); popup != window())
        popup->setStyle(m_style);
    applyFlatScrollBars(view());
}

void DropDownList::showPopup()
{
    prepareList();
    QComboBox::showPopup();
    update();
}

void DropDownList::hidePopup()
{
    QComboBox::hidePopup();
    update();
}

void DropDownList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const bool enabled = isEnabled();
    painter.setPen(QColor(kBorderColor));
    painter.setBrush(enabled ? QColor(Qt::white) : pal.color(QPalette::Window));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect button = buttonRect();
    painter.fillRect(button, QColor(kButtonGround));
    const bool dropped = m_listPrepared && view()->isVisible();
    if (enabled) {
        const QRectF glass = QRectF(button).adjusted(1.5, 1.5, -1.5, -1.5);
        paintGlass(painter, glass, 4, GlassTint::Blue, dropped);
    }
    drawArrow(painter, button.center() + QPoint(0, 1), Qt::DownArrow, 4,
              enabled ? QColor(Qt::black) : pal.color(QPalette::Disabled, QPalette::WindowText));

    // As on the desktop's own drop-down lists, the focus shows as a highlighted field.
    const QRect field = fieldRect().adjusted(1, 1, -1, -1);
    QColor textColor = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (hasFocus() && !dropped) {
        painter.fillRect(field, pal.color(QPalette::Active, QPalette::Highlight));
        textColor = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    const QRect textBox = field.adjusted(2, 0, -1, 0);
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textBox.width()));
}

bool DropDownList::eventFilter(QObject *watched, QEvent *event)
{
    // In the dropped list the arrow keys select as they go, as on the closed list, instead of
    // only moving the highlight until Return.
    if (watched == view() && event->type() == QEvent::KeyPress && count() > 0) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // From the highlighted row, which the mouse may have moved; from before the first row
        // while nothing is selected.
        const int from = currentIndex() >= 0 && view()->currentIndex().isValid()
                             ? view()->currentIndex().row()
                             : currentIndex();
        int to = from;
        switch (key->key()) {
        case Qt::Key_Up:
            to = from - 1;
            break;
        case Qt::Key_Down:
            to = from + 1;
            break;
        case Qt::Key_PageUp:
            to = from - (kDroppedRows - 1);
            break;
        case Qt::Key_PageDown:
            to = from + (kDroppedRows - 1);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = count() - 1;
            break;
        default:
            return QComboBox::eventFilter(watched, event);
        }
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return QComboBox::eventFilter(watched, event);
        to = std::clamp(to, 0, count() - 1);
        view()->setCurrentIndex(model()->index(to, modelColumn(), rootModelIndex()));
        if (to != currentIndex())
            setCurrentIndex(to);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace controls
