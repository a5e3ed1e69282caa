/*
 * Runs a modal font chooser over a stored font: face name, pixel height, bold, italic, underline,
 * strike-out and a 0x00BBGGRR colour. FontDialog::execute builds a FontChooser preset from the
 * held values and runs it. On acceptance it copies the chosen values back, converting between
 * pixels and points at the parent's logical DPI. FontChooser fills the lists, wires every control
 * to updateSample so the preview follows each change, and lets the dialog close only once a listed
 * family and a valid size are chosen. ListKeys lets the family edit drive the family list from the
 * keyboard.
 */
#include "controls/fontdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace controls {

namespace {

// Windows face names that the program maps onto installed fonts; they lead the list.
const char16_t *const kWindowsFaces[] = {u"宋体", u"新宋体", u"黑体", u"Arial", u"MS Sans Serif"};

// An entry of the colour list. The name is the item's text, and the value is stored as its item
// data.
struct StandardColor {
    const char16_t *name;
    quint32 value; // 0x00BBGGRR
};

const StandardColor kStandardColors[] = {
    {u"黑色", 0x000000},   {u"褐红色", 0x000080}, {u"绿色", 0x008000},   {u"橄榄色", 0x008080},
    {u"藏青色", 0x800000}, {u"紫色", 0x800080},   {u"深青色", 0x808000}, {u"灰色", 0x808080},
    {u"银色", 0xC0C0C0},   {u"红色", 0x0000FF},   {u"酸橙色", 0x00FF00}, {u"黄色", 0x00FFFF},
    {u"蓝色", 0xFF0000},   {u"紫红色", 0xFF00FF}, {u"水绿色", 0xFFFF00}, {u"白色", 0xFFFFFF},
};

// A style's row equals its bits: row 0 is plain, 1 italic, 2 bold and 3 both.
const QStringList kStyles = {QStringLiteral("常规"), QStringLiteral("斜体"), QStringLiteral("粗体"),
                             QStringLiteral("粗斜体")};
constexpr int kItalicBit = 1;
constexpr int kBoldBit = 2;

// Offered in the size box. Any other size the validator accepts can be typed.
const int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The dialog sets no size limit of its own; this one only keeps pixel heights well inside an
// int at any screen resolution.
constexpr int kLargestSize = 1638;

// Latin and Chinese, so that a face without Chinese shows at once what it cannot draw.
const QString kSampleText = QStringLiteral("AaBbYyZz 宋词阅读");

// Falls back to 96 when there is no widget or the reported DPI is not positive.
int dotsPerInch(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 0;
    return dpi > 0 ? dpi : 96;
}

// A high byte of 0x80 marks a palette-role entry, whose low byte picks the role through the
// switch. Any other non-zero high byte falls back to the window text colour. Otherwise the low
// three bytes are red, green and blue from the bottom up: 0x00804020 gives red 0x20, green 0x40
// and blue 0x80.
QColor toQColor(qint32 color, const QPalette &palette)
{
    const quint32 bits = quint32(color);
    if ((bits & 0xff000000u) == 0x80000000u) {
        switch (bits & 0xff) {
        case 5:
            return palette.color(QPalette::Base);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    if (bits & 0xff000000u)
        return palette.color(QPalette::WindowText);
    return QColor(int(bits & 0xff), int((bits >> 8) & 0xff), int((bits >> 16) & 0xff));
}

// A Windows name is offered when it resolves to an installed face: installed under that name,
// or mapped onto one (the program registers the mappings at start-up).
bool resolvesToInstalledFace(const QString &name)
{
    if (QFontDatabase::hasFamily(name))
        return true;
    // Any installed substitute is enough.
    const QStringList substitutes = QFont::substitutes(name);
    return std::any_of(substitutes.begin(), substitutes.end(),
                       [](const QString &face) { return QFontDatabase::hasFamily(face); });
}

// Installed families by their plain names. The font database tells apart the same family from
// two foundries ("Nimbus Sans [urw]", "Nimbus Sans [UKWN]"); a name without the foundry gives
// the same face, so each family is listed once. Faces that can show the anthology's Chinese
// come first, then the rest, each group in the database's order.
QStringList installedFamilies()
{
    // Captures the name before a trailing bracketed part, minus the spaces in between. "Nimbus
    // Sans [urw]" yields "Nimbus Sans", and a family without brackets stays whole.
    static const QRegularExpression foundry(QStringLiteral("^(.*\\S)\\s*\\[[^\\]]*\\]$"));
    QStringList names;
    QHash<QString, bool> chinese; // by plain name: whether any foundry's face draws Chinese
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const QRegularExpressionMatch match = foundry.match(family);
        const QString name = match.hasMatch() ? match.captured(1) : family;
        // The hash doubles as the set of names already listed, so each name is added once, in its
        // first-seen order.
        if (!chinese.contains(name))
            names << name;
        // ORed across foundries, so one Chinese-capable face is enough to put the name in the
        // first group.
        chinese[name] = chinese.value(name) || QFontDatabase::writingSystems(family).contains(
                                                   QFontDatabase::SimplifiedChinese);
    }
    // A stable partition keeps the database's order inside each group.
    std::stable_partition(names.begin(), names.end(),
                          [&](const QString &name) { return chinese.value(name); });
    return names;
}

QIcon swatch(QColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // The width and height minus one keep the outline inside the 16x12 pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// The arrow keys in the family edit move through the family list, as in a font chooser.
class ListKeys : public QObject {
public:
    // The filter is parented to the family edit, so it is deleted with it.
    ListKeys(QListWidget *list, QObject *parent) : QObject(parent), m_list(list) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                key == Qt::Key_PageDown) {
                // Returning true keeps the edit from also acting on these keys. All other keys
                // reach the edit as usual.
                QCoreApplication::sendEvent(m_list, event);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget *m_list;
};

// One opening of the dialog, preset to the held font.
class FontChooser {
public:
    FontChooser(QWidget *parent, const FontDialog &held);

    // Held by value, with every widget below parented to it, so all of them go when the chooser
    // goes out of scope.
    QDialog dialog;
    QLineEdit *familyEdit;
    QListWidget *familyList;
    QLineEdit *styleEdit;
    QListWidget *styleList;
    QComboBox *sizeBox;
    QCheckBox *strikeOutBox;
    QCheckBox *underlineBox;
    QComboBox *colorList;
    QLabel *sample;

    // Set only by the user activating a colour. Until then the held colour is used, even when it
    // matches no listed colour and the list shows its first row.
    bool colorPicked = false;
    // The held height in whole points at the parent's DPI. execute compares the final size with it
    // to tell whether the user changed it.
    int shownSize;

    int chosenSize() const;
    QString chosenFamily() const;

private:
    void familyTyped(const QString &text);
    void familySelected();
    void accept();
    void updateSample();

    qint32 m_heldColor;
    // True while familyTyped moves the list selection, so familySelected leaves the edit's text
    // alone.
    bool m_typing = false;
};

FontChooser::FontChooser(QWidget *parent, const FontDialog &held)
    : dialog(parent), shownSize(held.size(parent)), m_heldColor(held.color())
{
    dialog.setWindowTitle(QStringLiteral("字体"));
    dialog.setModal(true);

    familyEdit = new QLineEdit(&dialog);
    familyEdit->setObjectName(QStringLiteral("familyEdit"));
    familyList = new QListWidget(&dialog);
    familyList->setObjectName(QStringLiteral("familyList"));
    QStringList families;
    QSet<QString> seen;
    // Duplicates are compared case-folded, so the first spelling wins, and an empty name is
    // skipped.
    auto addFamily = [&](const QString &family) {
        if (!family.isEmpty() && !seen.contains(family.toCaseFolded())) {
            seen.insert(family.toCaseFolded());
            families << family;
        }
    };
    for (const char16_t *face : kWindowsFaces) {
        const QString name = QString::fromUtf16(face);
        if (resolvesToInstalledFace(name))
            addFamily(name);
    }
    // A held face that is not installed stays choosable rather than being lost.
    addFamily(held.name());
    for (const QString &family : installedFamilies()) {
        // The family filter applies only to installed families. The Windows faces and the held
        // name were added without it.
        if (held.listsFamily(family))
            addFamily(family);
    }
    familyList->addItems(families);
    familyEdit->installEventFilter(new ListKeys(familyList, familyEdit));

    styleList = new QListWidget(&dialog);
    styleList->setObjectName(QStringLiteral("styleList"));
    styleList->addItems(kStyles);
    styleList->setCurrentRow((held.bold() ? kBoldBit : 0) | (held.italic() ? kItalicBit : 0));
    // Shows the chosen style above its list, as the family and the size are shown above theirs.
    styleEdit = new QLineEdit(styleList->currentItem()->text(), &dialog);
    styleEdit->setObjectName(QStringLiteral("styleEdit"));
    styleEdit->setReadOnly(true);
    styleEdit->setFocusPolicy(Qt::NoFocus);

    sizeBox = new QComboBox(&dialog);
    sizeBox->setObjectName(QStringLiteral("sizeBox"));
    sizeBox->setEditable(true);
    // A typed size is used as is and never added to the list.
    sizeBox->setInsertPolicy(QComboBox::NoInsert);
    for (int size : kListedSizes)
        sizeBox->addItem(QString::number(size));
    // The validator can leave intermediate text such as an empty box, so chosenSize checks the
    // range again.
    sizeBox->setValidator(new QIntValidator(1, kLargestSize, sizeBox));
    // findText gives -1 when the size is not listed, which clears the selection. setEditText then
    // shows the number anyway.
    sizeBox->setCurrentIndex(sizeBox->findText(QString::number(shownSize)));
    sizeBox->setEditText(QString::number(shownSize));

    auto *effects = new QGroupBox(QStringLiteral("效果"), &dialog);
    strikeOutBox = new QCheckBox(QStringLiteral("删除线(&K)"), effects);
    strikeOutBox->setObjectName(QStringLiteral("strikeOutBox"));
    strikeOutBox->setChecked(held.strikeOut());
    underlineBox = new QCheckBox(QStringLiteral("下划线(&U)"), effects);
    underlineBox->setObjectName(QStringLiteral("underlineBox"));
    underlineBox->setChecked(held.underline());
    colorList = new QComboBox(effects);
    colorList->setObjectName(QStringLiteral("colorList"));
    // Stays 0 when the held colour matches no listed colour.
    int heldRow = 0;
    for (const StandardColor &color : kStandardColors) {
        const qint32 value = qint32(color.value);
        if (value == held.color())
            heldRow = colorList->count();
        // The qint32 stored as item data is what currentData reads back in updateSample and
        // execute.
        colorList->addItem(swatch(toQColor(value, dialog.palette())),
                           QString::fromUtf16(color.name), value);
    }
    colorList->setCurrentIndex(heldRow);
    auto *colorLabel = new QLabel(QStringLiteral("颜色(&C):"), effects);
    colorLabel->setBuddy(colorList);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOutBox);
    effectsLayout->addWidget(underlineBox);
    effectsLayout->addSpacing(6);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colorList);
    effectsLayout->addStretch();

    auto *sampleGroup = new QGroupBox(QStringLiteral("示例"), &dialog);
    sample = new QLabel(kSampleText, sampleGroup);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setAlignment(Qt::AlignCenter);
    // A large size is clipped to the box instead of growing the dialog.
    sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sample->setMinimumSize(220, 72);
    sample->setFrameShape(QFrame::StyledPanel);
    sample->setAutoFillBackground(true);
    auto *sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(sample);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Makes Enter in the dialog press OK, which goes through accept's checks.
    ok->setDefault(true);

    auto label = [this](const QString &text, QWidget *buddy) {
        auto *result = new QLabel(text, &dialog);
        result->setBuddy(buddy);
        return result;
    };
    auto *grid = new QGridLayout(&dialog);
    grid->addWidget(label(QStringLiteral("字体(&F):"), familyEdit), 0, 0);
    grid->addWidget(label(QStringLiteral("字形(&Y):"), styleList), 0, 1);
    grid->addWidget(label(QStringLiteral("大小(&S):"), sizeBox), 0, 2);
    grid->addWidget(familyEdit, 1, 0);
    grid->addWidget(familyList, 2, 0);
    grid->addWidget(styleEdit, 1, 1);
    grid->addWidget(styleList, 2, 1);
    grid->addWidget(sizeBox, 1, 2);
    grid->addWidget(effects, 3, 0);
    grid->addWidget(sampleGroup, 3, 1, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    familyList->setMinimumHeight(150);
    styleList->setMinimumWidth(90);

    // The held face is found only when listed under exactly that name. Otherwise nothing is
    // current, and familySelected empties the edit.
    const QList<QListWidgetItem *> heldFace = familyList->findItems(held.name(), Qt::MatchExactly);
    if (!heldFace.isEmpty())
        familyList->setCurrentItem(heldFace.first());
    // Runs before the signals are connected, so the initial selection fills the edit without a
    // second pass.
    familySelected();

    // textEdited fires only for user edits, not for familySelected's setText, so the edit and the
    // list do not drive each other in a loop.
    QObject::connect(familyEdit, &QLineEdit::textEdited, &dialog,
                     [this](const QString &text) { familyTyped(text); });
    QObject::connect(familyList, &QListWidget::currentRowChanged, &dialog,
                     [this] { familySelected(); });
    QObject::connect(styleList, &QListWidget::currentRowChanged, &dialog, [this] {
        if (const QListWidgetItem *item = styleList->currentItem())
            styleEdit->setText(item->text());
        updateSample();
    });
    QObject::connect(sizeBox, &QComboBox::editTextChanged, &dialog, [this] { updateSample(); });
    QObject::connect(strikeOutBox, &QCheckBox::toggled, &dialog, [this] { updateSample(); });
    QObject::connect(underlineBox, &QCheckBox::toggled, &dialog, [this] { updateSample(); });
    // activated fires only on the user's choice, so the setCurrentIndex above leaves colorPicked
    // false.
    QObject::connect(colorList, &QComboBox::activated, &dialog, [this] {
        colorPicked = true;
        updateSample();
    });
    // Goes through accept's checks instead of closing at once.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    updateSample();
    familyEdit->setFocus();
    familyEdit->selectAll();
}

// Accepts surrounding spaces, and returns 0 for anything that is not 1..kLargestSize: " 12 " gives
// 12, while "0" and "2000" give 0.
int FontChooser::chosenSize() const
{
    bool ok = false;
    const int size = sizeBox->currentText().trimmed().toInt(&ok);
    return ok && size >= 1 && size <= kLargestSize ? size : 0;
}

QString FontChooser::chosenFamily() const
{
    const QListWidgetItem *item = familyList->currentItem();
    // Only a selected current item counts. After a failed match, familyTyped clears the selection
    // and this returns empty.
    return item && item->isSelected() ? item->text() : QString();
}

// MatchFixedString compares whole names case-insensitively. Typing "ar" with "Arial" listed
// selects Arial, while the edit keeps "ar".
void FontChooser::familyTyped(const QString &text)
{
    // An exact name wins, then the first name that starts with the text.
    QListWidgetItem *match = nullptr;
    if (!text.isEmpty()) {
        const QList<QListWidgetItem *> exact = familyList->findItems(text, Qt::MatchFixedString);
        const QList<QListWidgetItem *> starting = familyList->findItems(text, Qt::MatchStartsWith);
        match = !exact.isEmpty() ? exact.first() : !starting.isEmpty() ? starting.first() : nullptr;
    }
    // Without the flag, the resulting currentRowChanged would make familySelected replace the
    // typed text with the full name.
    m_typing = true;
    if (match) {
        familyList->setCurrentItem(match);
        familyList->scrollToItem(match, QAbstractItemView::PositionAtTop);
    } else {
        familyList->setCurrentItem(nullptr);
        familyList->clearSelection();
    }
    m_typing = false;
    updateSample();
}

void FontChooser::familySelected()
{
    if (!m_typing)
        familyEdit->setText(chosenFamily());
    updateSample();
}

void FontChooser::accept()
{
    // Family is checked before size, and each failure puts the focus on the control to correct,
    // leaving the dialog open.
    if (chosenFamily().isEmpty()) {
        QMessageBox::warning(&dialog, dialog.windowTitle(),
                             QStringLiteral("没有该名称的字体。请从列表中选择字体。"));
        familyEdit->setFocus();
        familyEdit->selectAll();
        return;
    }
    if (chosenSize() == 0) {
        QMessageBox::warning(&dialog, dialog.windowTitle(),
                             QStringLiteral("大小必须是 1 到 %1 之间的整数。").arg(kLargestSize));
        sizeBox->setFocus();
        sizeBox->lineEdit()->selectAll();
        return;
    }
    dialog.accept();
}

void FontChooser::updateSample()
{
    // With no list match, the typed name is still tried, so the sample previews a name that is not
    // listed.
    QFont font(chosenFamily().isEmpty() ? familyEdit->text() : chosenFamily());
    // currentRow is -1 when no row is current, and this reads that as plain.
    const int style = qMax(0, styleList->currentRow());
    font.setWeight(style & kBoldBit ? QFont::Bold : QFont::Normal);
    font.setItalic(style & kItalicBit);
    font.setUnderline(underlineBox->isChecked());
    font.setStrikeOut(strikeOutBox->isChecked());
    const int size = chosenSize();
    // An invalid size shows the held size, or 11 when that is not positive.
    font.setPointSize(size > 0 ? size : shownSize > 0 ? shownSize : 11);
    sample->setFont(font);
    QPalette palette = sample->palette();
    const qint32 color = colorPicked ? colorList->currentData().value<qint32>() : m_heldColor;
    palette.setColor(QPalette::WindowText, toQColor(color, dialog.palette()));
    sample->setPalette(palette);
}

} // namespace

// Starts from a 14 px height, which is 11 points at 96 dpi (10.5 rounded).
FontDialog::FontDialog() : m_name(QStringLiteral("宋体")), m_height(14) {}

// Returns false on cancel and leaves every held value unchanged.
bool FontDialog::execute(QWidget *parent)
{
    FontChooser chooser(parent, *this);
    if (chooser.dialog.exec() != QDialog::Accepted)
        return false;
    // Not empty, because accept closes the dialog only with a selected family.
    m_name = chooser.chosenFamily();
    const int style = qMax(0, chooser.styleList->currentRow());
    m_bold = style & kBoldBit;
    m_italic = style & kItalicBit;
    m_underline = chooser.underlineBox->isChecked();
    m_strikeOut = chooser.strikeOutBox->isChecked();
    // An untouched size keeps the held height, which the shown whole points only round.
    const int size = chooser.chosenSize();
    // Example: a held 15 px at 96 dpi shows as 11 points and stays 15 px if left alone. Entering
    // 12 stores qRound(12 × 96 / 72) = 16 px.
    if (size != chooser.shownSize)
        m_height = qRound(size * dotsPerInch(parent) / 72.0);
    // Without a pick, the held colour stays, including one the list does not offer.
    if (chooser.colorPicked)
        m_color = chooser.colorList->currentData().value<qint32>();
    return true;
}

int FontDialog::size(const QWidget *reference) const
{
    // Example: 14 px at 96 dpi gives 10.5, which rounds to 11 points.
    return qRound(m_height * 72.0 / dotsPerInch(reference));
}

void FontDialog::setFont(const QString &name, int height, bool bold, bool italic, bool underline,
                         bool strikeOut, qint32 color)
{
    m_name = name;
    m_height = height;
    m_bold = bold;
    m_italic = italic;
    m_underline = underline;
    m_strikeOut = strikeOut;
    m_color = color;
}

// An empty function keeps every installed family, as listsFamily shows.
void FontDialog::setFamilyFilter(std::function<bool(const QString &)> keep)
{
    m_familyFilter = std::move(keep);
}

bool FontDialog::listsFamily(const QString &family) const
{
    return !m_familyFilter || m_familyFilter(family);
}

} // namespace controls
