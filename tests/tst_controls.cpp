#include "controls/colordialog.h"
#include "controls/flatspinedit.h"
#include "controls/fontdialog.h"
#include "controls/radiobutton.h"

#include "windowdriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>
#include <tuple>

using controls::ColorDialog;
using controls::FlatSpinEdit;
using controls::FontDialog;
using controls::RadioButton;

namespace {

constexpr qint32 kWindowText = qint32(0x80000008u);

// A window with the spin box and an edit to move the focus to. Every change() is logged with the
// value that the box reads at that moment.
struct SpinWindow {
    QWidget window;
    FlatSpinEdit *spin = new FlatSpinEdit(&window);
    QLineEdit *next = new QLineEdit(&window);
    QList<int> changes;

    SpinWindow()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(spin);
        layout->addWidget(next);
        QObject::connect(spin, &FlatSpinEdit::change, &window,
                         [this] { changes.append(spin->value()); });
    }

    bool activate()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        spin->setFocus();
        spin->selectAll();
        return spin->hasFocus();
    }

    QString text() const { return spin->findChild<QLineEdit *>()->text(); }

    // The text as a user would leave it: selected, pasted over.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    }

    void leave() { QTest::keyClick(spin, Qt::Key_Tab); }
};

enum class Step {
    UpKey,
    DownKey,
    PageUpKey,
    PageDownKey,
    WheelUp,
    WheelDown,
    CtrlWheelUp,
    UpButton,
    DownButton
};

void step(FlatSpinEdit *spin, Step how)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    auto buttonCentre = [&](QStyle::SubControl control) {
        return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, spin).center();
    };
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(spin->width() / 2.0, spin->height() / 2.0);
        QWheelEvent event(at, spin->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(spin, &event);
    };
    switch (how) {
    case Step::UpKey:
        QTest::keyClick(spin, Qt::Key_Up);
        break;
    case Step::DownKey:
        QTest::keyClick(spin, Qt::Key_Down);
        break;
    case Step::PageUpKey:
        QTest::keyClick(spin, Qt::Key_PageUp);
        break;
    case Step::PageDownKey:
        QTest::keyClick(spin, Qt::Key_PageDown);
        break;
    case Step::CtrlWheelUp:
        wheel(120, Qt::ControlModifier);
        break;
    case Step::WheelUp:
        wheel(120);
        break;
    case Step::WheelDown:
        wheel(-120);
        break;
    case Step::UpButton:
        QTest::mouseClick(spin, Qt::LeftButton, {}, buttonCentre(QStyle::SC_SpinBoxUp));
        break;
    case Step::DownButton:
        QTest::mouseClick(spin, Qt::LeftButton, {}, buttonCentre(QStyle::SC_SpinBoxDown));
        break;
    }
}

// Three radio buttons of one group, plus one under another parent. Each becameChecked() is logged
// with the checked states of the group at that moment, e.g. "n38:010".
struct RadioWindow {
    QWidget window;
    QWidget group{&window};
    QWidget elsewhere{&window};
    RadioButton *buttons[3] = {new RadioButton(QStringLiteral("单倍行距"), &group),
                               new RadioButton(QStringLiteral("1.5倍行距"), &group),
                               new RadioButton(QStringLiteral("双倍行距"), &group)};
    RadioButton *other = new RadioButton(QStringLiteral("other"), &elsewhere);
    QStringList log;

    RadioWindow()
    {
        const char *names[] = {"n33", "n38", "n39"};
        auto *groupLayout = new QHBoxLayout(&group);
        for (int i = 0; i < 3; ++i) {
            buttons[i]->setObjectName(QString::fromLatin1(names[i]));
            groupLayout->addWidget(buttons[i]);
            QObject::connect(buttons[i], &RadioButton::becameChecked, &window,
                             [this, i] { log << buttons[i]->objectName() + u':' + states(); });
        }
        QObject::connect(other, &RadioButton::becameChecked, &window,
                         [this] { log << QStringLiteral("other"); });
        (new QHBoxLayout(&elsewhere))->addWidget(other);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&group);
        layout->addWidget(&elsewhere);
    }

    QString states() const
    {
        QString result;
        for (const RadioButton *button : buttons)
            result += button->isChecked() ? u'1' : u'0';
        return result;
    }

    // Checks the button of the index given (none for -1) without logging.
    void preset(int checked)
    {
        for (int i = 0; i < 3; ++i)
            buttons[i]->setChecked(i == checked);
        log.clear();
    }
};

struct FontDialogParts {
    QLineEdit *familyEdit = nullptr;
    QListWidget *familyList = nullptr;
    QListWidget *styleList = nullptr;
    QComboBox *sizeBox = nullptr;
    QCheckBox *strikeOutBox = nullptr;
    QCheckBox *underlineBox = nullptr;
    QComboBox *colorList = nullptr;
    QLabel *sample = nullptr;
    QPushButton *ok = nullptr;

    explicit FontDialogParts(QWidget *dialog)
    {
        if (!dialog)
            return;
        familyEdit = dialog->findChild<QLineEdit *>(QStringLiteral("familyEdit"));
        familyList = dialog->findChild<QListWidget *>(QStringLiteral("familyList"));
        styleList = dialog->findChild<QListWidget *>(QStringLiteral("styleList"));
        sizeBox = dialog->findChild<QComboBox *>(QStringLiteral("sizeBox"));
        strikeOutBox = dialog->findChild<QCheckBox *>(QStringLiteral("strikeOutBox"));
        underlineBox = dialog->findChild<QCheckBox *>(QStringLiteral("underlineBox"));
        colorList = dialog->findChild<QComboBox *>(QStringLiteral("colorList"));
        sample = dialog->findChild<QLabel *>(QStringLiteral("sample"));
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("确定"))
                ok = button;
        }
    }

    bool complete() const
    {
        return familyEdit && familyList && styleList && sizeBox && strikeOutBox && underlineBox &&
               colorList && sample && ok;
    }

    void typeSize(int points)
    {
        sizeBox->lineEdit()->selectAll();
        QTest::keyClicks(sizeBox->lineEdit(), QString::number(points));
    }

    void clickStyle(int row)
    {
        QListWidgetItem *item = styleList->item(row);
        styleList->scrollToItem(item);
        QTest::mouseClick(styleList->viewport(), Qt::LeftButton, {},
                          styleList->visualItemRect(item).center());
    }

    // Moves through the colour list with the keyboard, as a user picks from it.
    void pickColor(int row)
    {
        colorList->setFocus();
        const int from = colorList->currentIndex();
        for (int i = from; i < row; ++i)
            QTest::keyClick(colorList, Qt::Key_Down);
        for (int i = from; i > row; --i)
            QTest::keyClick(colorList, Qt::Key_Up);
    }
};

// Types text that QTest::keyClicks cannot (it takes Latin-1 only), a character at a time.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A click on the box of a check box, where the style reacts to it.
void clickCheckBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

int pointsToPixels(int points, const QWidget *widget)
{
    return qRound(points * widget->logicalDpiY() / 72.0);
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    // Spin box
    void spinStartsAtElevenInNineToTwentyFour();
    void typingReportsEveryChangeAndLeavingLimits_data();
    void typingReportsEveryChangeAndLeavingLimits();
    void lettersTypedWithAltOrAltGrAreRefused();
    void inputMethodTextIsFilteredAsTypedKeys_data();
    void inputMethodTextIsFilteredAsTypedKeys();
    void pastedTextGoesInUnfilteredAndReadsAsWholeNumber_data();
    void pastedTextGoesInUnfilteredAndReadsAsWholeNumber();
    void stepsAreLimitedAndChangeOnlyWhenTheTextDoes_data();
    void stepsAreLimitedAndChangeOnlyWhenTheTextDoes();
    void setValueLimitsAndChangesOnlyADifferentText_data();
    void setValueLimitsAndChangesOnlyADifferentText();
    void focusTakenByAMenuLeavesTheTextAlone();

    // Radio buttons
    void userClickReportsOnlyBecomingChecked_data();
    void userClickReportsOnlyBecomingChecked();
    void programCheckBehavesAsAClickAndUncheckIsSilent_data();
    void programCheckBehavesAsAClickAndUncheckIsSilent();
    void keyboardMovesTheCheckInsideTheGroup();
    void tabStopsAtTheCheckedButtonOfTheGroup();

    // Font dialog
    void fontDialogStartsWithSongTiFourteenPixels();
    void fontDialogListsOnlyFamiliesTheFilterKeeps();
    void fontDialogShowsTheHeldFontAndCancelKeepsIt();
    void fontDialogTakesAnySizeTyped_data();
    void fontDialogTakesAnySizeTyped();
    void fontDialogTakesStyleAndEffects_data();
    void fontDialogTakesStyleAndEffects();
    void untouchedColourListKeepsTheHeldColour_data();
    void untouchedColourListKeepsTheHeldColour();
    void pickingFromTheColourListTakesTheColour();
    void typedFamilySelectsTheListedFace();
    void unknownFamilyOrSizeKeepsTheDialogOpen();
    void secondOpeningShowsTheFirstChoice();

    // Colour dialog
    void colorDialogStartsAtTheHeldColour_data();
    void colorDialogStartsAtTheHeldColour();
    void colorDialogOkTakesTheChosenColourAndCancelKeeps();
};

void TestControls::initTestCase()
{
    // The decimal separator that the spin box lets through is the locale's.
    QLocale::setDefault(QLocale::c());
}

void TestControls::spinStartsAtElevenInNineToTwentyFour()
{
    SpinWindow w;
    QCOMPARE(w.text(), QStringLiteral("11"));
    QCOMPARE(w.spin->value(), 11);
    QCOMPARE(w.spin->minValue(), 9);
    QCOMPARE(w.spin->maxValue(), 24);
    QCOMPARE(w.spin->focusPolicy(), Qt::StrongFocus);
}

void TestControls::typingReportsEveryChangeAndLeavingLimits_data()
{
    // Keys typed over the selected "11"; "\b" is Backspace, "\r" Return.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("onLeaving");
    QTest::addColumn<QString>("left");

    QTest::newRow("30 over 11") << "30" << QList<int>{3, 30} << "30" << QList<int>{24} << "24";
    QTest::newRow("emptied") << "\b" << QList<int>{9} << "" << QList<int>{} << "";
    QTest::newRow("1.5") << "1.5" << QList<int>{1, 9, 9} << "1.5" << QList<int>{} << "1.5";
    QTest::newRow("sign and digit") << "-5" << QList<int>{9, -5} << "-5" << QList<int>{9} << "9";
    QTest::newRow("plus sign") << "+12" << QList<int>{9, 1, 12} << "+12" << QList<int>{} << "+12";
    QTest::newRow("3 stays out of range until leaving")
        << "3\r" << QList<int>{3} << "3" << QList<int>{9} << "9";
    QTest::newRow("letters and spaces refused")
        << "1a 2x" << QList<int>{1, 12} << "12" << QList<int>{} << "12";

    QTest::newRow("backspace after typing")
        << "25\b" << QList<int>{2, 25, 2} << "2" << QList<int>{9} << "9";
}

void TestControls::typingReportsEveryChangeAndLeavingLimits()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, typed);
    QFETCH(QString, shown);
    QFETCH(QList<int>, onLeaving);
    QFETCH(QString, left);

    SpinWindow w;
    QVERIFY(w.activate());
    QTest::keyClicks(w.spin, keys);
    QCOMPARE(w.changes, typed);
    QCOMPARE(w.text(), shown);
    QVERIFY(w.spin->hasFocus());

    w.leave();
    QVERIFY(w.next->hasFocus());
    QCOMPARE(w.changes, typed + onLeaving);
    QCOMPARE(w.text(), left);
}

void TestControls::inputMethodTextIsFilteredAsTypedKeys_data()
{
    // Committed over the selected "11".
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("digits") << "20"
                            << "20";
    QTest::newRow("letters among digits") << "2a0"
                                          << "20";
    QTest::newRow("full-width digits") << "２０"
                                       << "11";
    QTest::newRow("Chinese") << "十二"
                             << "11";
}

void TestControls::inputMethodTextIsFilteredAsTypedKeys()
{
    QFETCH(QString, committed);
    QFETCH(QString, shown);

    SpinWindow w;
    QVERIFY(w.activate());
    QInputMethodEvent event;
    event.setCommitString(committed);
    QCoreApplication::sendEvent(w.spin, &event);
    QCOMPARE(w.text(), shown);
    QCOMPARE(w.changes.size(), shown == QStringLiteral("11") ? 0 : 1);
}

void TestControls::pastedTextGoesInUnfilteredAndReadsAsWholeNumber_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("left");

    QTest::newRow("letters") << "abc" << 9 << "abc";
    QTest::newRow("sign alone") << "-" << 9 << "-";
    QTest::newRow("plus alone") << "+" << 9 << "+";
    QTest::newRow("decimal") << "1.5" << 9 << "1.5";
    QTest::newRow("trailing point") << "1." << 9 << "1.";
    QTest::newRow("leading spaces") << "  20" << 20 << "  20";
    QTest::newRow("trailing space") << "20 " << 9 << "20 ";
    QTest::newRow("space after sign") << "- 5" << 9 << "- 5";
    QTest::newRow("hex") << "0x10" << 9 << "0x10";
    QTest::newRow("full-width digits") << "１２" << 9 << "１２";
    QTest::newRow("leading zeros") << "0012" << 12 << "0012";
    QTest::newRow("largest int") << "2147483647" << 2147483647 << "24";
    QTest::newRow("beyond the largest int") << "2147483648" << 9 << "2147483648";
    QTest::newRow("smallest int") << "-2147483648" << int(-2147483647 - 1) << "9";
    QTest::newRow("below the smallest int") << "-2147483649" << 9 << "-2147483649";
}

void TestControls::pastedTextGoesInUnfilteredAndReadsAsWholeNumber()
{
    QFETCH(QString, pasted);
    QFETCH(int, value);
    QFETCH(QString, left);

    SpinWindow w;
    QVERIFY(w.activate());
    w.paste(pasted);
    QCOMPARE(w.text(), pasted);
    QCOMPARE(w.changes, QList<int>{value});

    w.leave();
    QCOMPARE(w.text(), left);
    QCOMPARE(w.changes.size(), left == pasted ? 1 : 2);
}

void TestControls::lettersTypedWithAltOrAltGrAreRefused()
{
    SpinWindow w;
    QVERIFY(w.activate());
    QTest::keyClick(w.spin, '1');
    // Keys with Alt, and AltGr (Ctrl+Alt), carry text that a line edit would insert.
    for (const auto &[key, modifiers, text] :
         {std::tuple{Qt::Key_A, Qt::KeyboardModifiers(Qt::AltModifier), QStringLiteral("a")},
          std::tuple{Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("b")}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(w.spin, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(w.spin, &release);
    }
    QTest::keyClick(w.spin, '2');
    QCOMPARE(w.text(), QStringLiteral("12"));
    QCOMPARE(w.changes, (QList<int>{1, 12}));
}

void TestControls::stepsAreLimitedAndChangeOnlyWhenTheTextDoes_data()
{
    // The box shows `start` (typed over "11"), then steps once.
    QTest::addColumn<QString>("start");
    QTest::addColumn<Step>("how");
    QTest::addColumn<QString>("shown");

    const struct {
        const char *name;
        Step how;
        int sign;
    } ways[] = {{"up key", Step::UpKey, 1},
                {"down key", Step::DownKey, -1},
                // Page keys and Ctrl+wheel step by one as well, not by ten.
                {"page up key", Step::PageUpKey, 1},
                {"page down key", Step::PageDownKey, -1},
                {"wheel up", Step::WheelUp, 1},
                {"wheel down", Step::WheelDown, -1},
                {"ctrl wheel up", Step::CtrlWheelUp, 1},
                {"up button", Step::UpButton, 1},
                {"down button", Step::DownButton, -1}};
    for (const auto &way : ways) {
        const bool up = way.sign > 0;
        auto row = [&](const char *start, const char *shown) {
            QTest::addRow("%s from \"%s\"", way.name, start) << start << way.how << shown;
        };
        row("11", up ? "12" : "10");
        row("24", up ? "24" : "23");
        row("9", up ? "10" : "9");
        row("30", up ? "24" : "24");
        row("5", up ? "9" : "9");
        row("", up ? "10" : "9");
        row("abc", up ? "10" : "9");
    }
}

void TestControls::stepsAreLimitedAndChangeOnlyWhenTheTextDoes()
{
    QFETCH(QString, start);
    QFETCH(Step, how);
    QFETCH(QString, shown);

    SpinWindow w;
    QVERIFY(w.activate());
    w.paste(start);
    QCOMPARE(w.text(), start);
    w.changes.clear();

    step(w.spin, how);
    QCOMPARE(w.text(), shown);
    const QList<int> expected = shown == start ? QList<int>{} : QList<int>{shown.toInt()};
    QCOMPARE(w.changes, expected);
}

void TestControls::setValueLimitsAndChangesOnlyADifferentText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("shown");

    QTest::newRow("30 is limited") << "11" << 30 << "24";
    QTest::newRow("5 is limited") << "11" << 5 << "9";
    QTest::newRow("the same number") << "11" << 11 << "11";
    QTest::newRow("at the limit already") << "24" << 36 << "24";
    QTest::newRow("same number, other text") << "+12" << 12 << "12";
    QTest::newRow("empty") << "" << 9 << "9";
    QTest::newRow("smallest int") << "11" << int(-2147483647 - 1) << "9";
}

void TestControls::setValueLimitsAndChangesOnlyADifferentText()
{
    QFETCH(QString, start);
    QFETCH(int, set);
    QFETCH(QString, shown);

    SpinWindow w;
    w.spin->findChild<QLineEdit *>()->setText(start);
    w.changes.clear();
    w.spin->setValue(set);
    QCOMPARE(w.text(), shown);
    const QList<int> expected = shown == start ? QList<int>{} : QList<int>{shown.toInt()};
    QCOMPARE(w.changes, expected);
}

void TestControls::focusTakenByAMenuLeavesTheTextAlone()
{
    SpinWindow w;
    QVERIFY(w.activate());
    QTest::keyClicks(w.spin, "30");
    w.changes.clear();
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(w.spin, &menu);
    QCOMPARE(w.text(), QStringLiteral("30"));
    QVERIFY(w.changes.isEmpty());
}

void TestControls::userClickReportsOnlyBecomingChecked_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("none checked, click n33") << -1 << 0 << QStringList{"n33:100"};
    QTest::newRow("n33 checked, click n38") << 0 << 1 << QStringList{"n38:010"};
    QTest::newRow("n38 checked, click n39") << 1 << 2 << QStringList{"n39:001"};
    QTest::newRow("n39 checked, click n33") << 2 << 0 << QStringList{"n33:100"};
    QTest::newRow("n38 checked, click n38") << 1 << 1 << QStringList{};
}

void TestControls::userClickReportsOnlyBecomingChecked()
{
    QFETCH(int, checked);
    QFETCH(int, clicked);
    QFETCH(QStringList, log);

    RadioWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.other->setChecked(true);
    w.preset(checked);
    RadioButton *button = w.buttons[clicked];
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(w.log, log);
    QVERIFY(button->isChecked());
    QVERIFY(w.other->isChecked());
}

void TestControls::programCheckBehavesAsAClickAndUncheckIsSilent_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("state");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("states");

    QTest::newRow("check with none checked") << -1 << 1 << true << QStringList{"n38:010"} << "010";
    QTest::newRow("check another") << 0 << 2 << true << QStringList{"n39:001"} << "001";
    QTest::newRow("check the checked one") << 2 << 2 << true << QStringList{} << "001";
    QTest::newRow("uncheck the checked one") << 1 << 1 << false << QStringList{} << "000";
    QTest::newRow("uncheck an unchecked one") << 1 << 0 << false << QStringList{} << "010";
    QTest::newRow("uncheck with none checked") << -1 << 0 << false << QStringList{} << "000";
}

void TestControls::programCheckBehavesAsAClickAndUncheckIsSilent()
{
    QFETCH(int, checked);
    QFETCH(int, set);
    QFETCH(bool, state);
    QFETCH(QStringList, log);
    QFETCH(QString, states);

    RadioWindow w;
    w.other->setChecked(true);
    w.preset(checked);
    w.buttons[set]->setChecked(state);
    QCOMPARE(w.log, log);
    QCOMPARE(w.states(), states);
    QVERIFY(w.other->isChecked());

    // The group is still one group afterwards.
    w.log.clear();
    w.buttons[0]->setChecked(true);
    w.buttons[1]->setChecked(true);
    QCOMPARE(w.states(), QStringLiteral("010"));
    for (const RadioButton *button : w.buttons)
        QVERIFY(button->autoExclusive());
}

void TestControls::keyboardMovesTheCheckInsideTheGroup()
{
    RadioWindow w;
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    w.buttons[0]->setFocus();
    QTest::keyClick(w.buttons[0], Qt::Key_Space);
    QCOMPARE(w.log, QStringList{"n33:100"});
    QTest::keyClick(w.buttons[0], Qt::Key_Space);
    QCOMPARE(w.log, QStringList{"n33:100"});

    w.log.clear();
    QTest::keyClick(w.buttons[0], Qt::Key_Right);
    QVERIFY(w.buttons[1]->hasFocus());
    QTest::keyClick(w.buttons[1], Qt::Key_Down);
    QVERIFY(w.buttons[2]->hasFocus());
    QTest::keyClick(w.buttons[2], Qt::Key_Right);
    QVERIFY(w.buttons[0]->hasFocus());
    QTest::keyClick(w.buttons[0], Qt::Key_Up);
    QVERIFY(w.buttons[2]->hasFocus());
    QTest::keyClick(w.buttons[2], Qt::Key_Left);
    QVERIFY(w.buttons[1]->hasFocus());
    QCOMPARE(w.log, (QStringList{"n38:010", "n39:001", "n33:100", "n39:001", "n38:010"}));
    QVERIFY(!w.other->isChecked());
}

void TestControls::tabStopsAtTheCheckedButtonOfTheGroup()
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    RadioButton *buttons[3] = {new RadioButton(QStringLiteral("a"), &window),
                               new RadioButton(QStringLiteral("b"), &window),
                               new RadioButton(QStringLiteral("c"), &window)};
    auto *after = new QPushButton(QStringLiteral("after"), &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    for (RadioButton *button : buttons)
        layout->addWidget(button);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const auto tabFrom = [](QWidget *from, int count, bool back = false) {
        from->setFocus();
        for (int i = 0; i < count; ++i)
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    // None checked: the group is one stop, at its first button.
    QCOMPARE(tabFrom(before, 1), buttons[0]);
    QCOMPARE(tabFrom(before, 2), after);
    // One checked: the group is one stop, both ways.
    buttons[1]->setChecked(true);
    QCOMPARE(tabFrom(before, 1), buttons[1]);
    QCOMPARE(tabFrom(before, 2), after);
    QCOMPARE(tabFrom(after, 1, true), buttons[1]);
    QCOMPARE(tabFrom(after, 2, true), before);
    // The arrows still reach the others, and the stop follows the check.
    buttons[1]->setFocus();
    QTest::keyClick(buttons[1], Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), buttons[2]);
    QCOMPARE(tabFrom(before, 1), buttons[2]);
    // Unchecked by the program: the first button is the stop again.
    buttons[2]->setChecked(false);
    QCOMPARE(tabFrom(before, 1), buttons[0]);
    QCOMPARE(tabFrom(after, 1, true), buttons[0]);
    // A click still gives the focus.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), buttons[0]);
}

void TestControls::fontDialogStartsWithSongTiFourteenPixels()
{
    const FontDialog dialog;
    QCOMPARE(dialog.name(), QStringLiteral("宋体"));
    QCOMPARE(dialog.height(), 14);
    QCOMPARE(dialog.size(), 11);
    QCOMPARE(dialog.color(), kWindowText);
    QVERIFY(!dialog.bold());
    QVERIFY(!dialog.italic());
    QVERIFY(!dialog.underline());
    QVERIFY(!dialog.strikeOut());
}

void TestControls::fontDialogListsOnlyFamiliesTheFilterKeeps()
{
    QWidget parent;
    FontDialog fonts;
    fonts.setFont(QStringLiteral("Held Face"), 14, false, false, false, false, kWindowText);
    fonts.setFamilyFilter([](const QString &family) { return !family.contains(u'e'); });
    QStringList listed;
    whenModalShows([&](QWidget *modal) {
        QVERIFY(modal);
        auto *families = modal->findChild<QListWidget *>(QStringLiteral("familyList"));
        QVERIFY(families);
        for (int i = 0; i < families->count(); ++i)
            listed << families->item(i)->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!fonts.execute(&parent));
    // The mapped Windows faces and the held face stay; installed families go by the filter.
    QCOMPARE(listed.mid(0, 6),
             (QStringList{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("黑体"),
                          QStringLiteral("Arial"), QStringLiteral("MS Sans Serif"),
                          QStringLiteral("Held Face")}));
    QVERIFY(listed.size() > 6);
    for (const QString &family : listed.mid(6))
        QVERIFY2(!family.contains(u'e'), qPrintable(family));
}

void TestControls::fontDialogShowsTheHeldFontAndCancelKeepsIt()
{
    QWidget parent;
    FontDialog font;
    bool checked = false;
    whenModalShows([&](QWidget *modal) {
        QVERIFY(modal);
        QCOMPARE(modal->windowTitle(), QStringLiteral("字体"));
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        QVERIFY(parts.ok->isDefault());
        QCOMPARE(parts.familyEdit->text(), QStringLiteral("宋体"));
        QCOMPARE(parts.familyList->currentItem()->text(), QStringLiteral("宋体"));
        const QStringList leading = {"宋体", "新宋体", "黑体", "Arial", "MS Sans Serif"};
        for (int i = 0; i < leading.size(); ++i)
            QCOMPARE(parts.familyList->item(i)->text(), leading[i]);
        QCOMPARE(parts.styleList->currentItem()->text(), QStringLiteral("常规"));
        QCOMPARE(parts.sizeBox->currentText(), QStringLiteral("11"));
        QVERIFY(!parts.strikeOutBox->isChecked());
        QVERIFY(!parts.underlineBox->isChecked());
        QCOMPARE(parts.colorList->count(), 16);
        QCOMPARE(parts.colorList->currentText(), QStringLiteral("黑色"));
        QCOMPARE(parts.colorList->itemText(15), QStringLiteral("白色"));
        QCOMPARE(parts.colorList->itemData(9).value<qint32>(), 0x0000FF);

        // Everything changed, then Escape.
        parts.clickStyle(3);
        parts.typeSize(36);
        clickCheckBox(parts.underlineBox);
        parts.pickColor(9);
        QVERIFY(parts.sample->font().bold());
        QVERIFY(parts.sample->font().underline());
        QCOMPARE(parts.sample->font().pointSize(), 36);
        QCOMPARE(parts.sample->palette().color(QPalette::WindowText), QColor(Qt::red));
        QTest::keyClick(modal, Qt::Key_Escape);
        checked = true;
    });
    QVERIFY(!font.execute(&parent));
    QVERIFY(checked);
    QCOMPARE(font.name(), QStringLiteral("宋体"));
    QCOMPARE(font.height(), 14);
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(font.color(), kWindowText);
}

void TestControls::fontDialogTakesAnySizeTyped_data()
{
    QTest::addColumn<int>("points");
    for (int points : {9, 10, 12, 18, 24, 36, 100, 8, 1})
        QTest::addRow("%d points", points) << points;
}

void TestControls::fontDialogTakesAnySizeTyped()
{
    QFETCH(int, points);

    QWidget parent;
    FontDialog font;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        parts.typeSize(points);
        QCOMPARE(parts.sample->font().pointSize(), points);
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.size(&parent), points);
    QCOMPARE(font.height(), pointsToPixels(points, &parent));
    QCOMPARE(font.name(), QStringLiteral("宋体"));
}

void TestControls::fontDialogTakesStyleAndEffects_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("regular") << 0 << false << false << false << false;
    QTest::newRow("italic") << 1 << false << false << false << true;
    QTest::newRow("bold") << 2 << false << false << true << false;
    QTest::newRow("bold italic") << 3 << false << false << true << true;
    QTest::newRow("strikeout") << 0 << true << false << false << false;
    QTest::newRow("underline") << 0 << false << true << false << false;
    QTest::newRow("everything") << 3 << true << true << true << true;
}

void TestControls::fontDialogTakesStyleAndEffects()
{
    QFETCH(int, style);
    QFETCH(bool, strikeOut);
    QFETCH(bool, underline);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    QWidget parent;
    FontDialog font;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        parts.clickStyle(style);
        if (strikeOut)
            clickCheckBox(parts.strikeOutBox);
        if (underline)
            clickCheckBox(parts.underlineBox);
        const QFont shown = parts.sample->font();
        QCOMPARE(shown.bold(), bold);
        QCOMPARE(shown.italic(), italic);
        QCOMPARE(shown.strikeOut(), strikeOut);
        QCOMPARE(shown.underline(), underline);
        QTest::keyClick(parts.familyEdit, Qt::Key_Return);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.strikeOut(), strikeOut);
    QCOMPARE(font.underline(), underline);
    QCOMPARE(font.height(), 14);
    QCOMPARE(font.color(), kWindowText);
}

void TestControls::untouchedColourListKeepsTheHeldColour_data()
{
    QTest::addColumn<qint32>("held");
    QTest::addColumn<QString>("listed");

    QTest::newRow("window text") << kWindowText << "黑色";
    QTest::newRow("red") << qint32(0x0000FF) << "红色";
    QTest::newRow("teal") << qint32(0x808000) << "深青色";
    QTest::newRow("not a listed colour") << qint32(0x123456) << "黑色";
}

void TestControls::untouchedColourListKeepsTheHeldColour()
{
    QFETCH(qint32, held);
    QFETCH(QString, listed);

    QWidget parent;
    FontDialog font;
    font.setFont(QStringLiteral("黑体"), 20, false, false, false, false, held);
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        QCOMPARE(parts.colorList->currentText(), listed);
        // Other changes do not count as a change of the colour list.
        parts.typeSize(14);
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.color(), held);
    QCOMPARE(font.size(&parent), 14);
}

void TestControls::pickingFromTheColourListTakesTheColour()
{
    QWidget parent;
    FontDialog font;
    // Down then back up to black: the list was changed, so black replaces window text.
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        parts.pickColor(1);
        parts.pickColor(0);
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.color(), qint32(0));

    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        parts.pickColor(12);
        QCOMPARE(parts.colorList->currentText(), QStringLiteral("蓝色"));
        QCOMPARE(parts.sample->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.color(), qint32(0xFF0000));
}

void TestControls::typedFamilySelectsTheListedFace()
{
    QWidget parent;
    FontDialog font;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        QCOMPARE(modal->focusWidget(), parts.familyEdit);
        QTest::keyClicks(parts.familyEdit, "ari");
        QCOMPARE(parts.familyList->currentItem()->text(), QStringLiteral("Arial"));
        QCOMPARE(parts.familyEdit->text(), QStringLiteral("ari"));
        QCOMPARE(parts.sample->font().family(), QStringLiteral("Arial"));
        // The arrow keys in the edit move through the list.
        QTest::keyClick(parts.familyEdit, Qt::Key_Down);
        QCOMPARE(parts.familyEdit->text(), QStringLiteral("MS Sans Serif"));
        QTest::keyClick(parts.familyEdit, Qt::Key_Up);
        QCOMPARE(parts.familyEdit->text(), QStringLiteral("Arial"));
        QTest::keyClick(parts.familyEdit, Qt::Key_Return);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.name(), QStringLiteral("Arial"));
}

void TestControls::unknownFamilyOrSizeKeepsTheDialogOpen()
{
    QWidget parent;
    FontDialog font;
    QStringList warnings;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        auto okExpectingWarning = [&] {
            whenModalShows([&](QWidget *box) {
                auto *message = qobject_cast<QMessageBox *>(box);
                QVERIFY(message);
                warnings << message->text();
            });
            QTest::mouseClick(parts.ok, Qt::LeftButton);
            QVERIFY(modal->isVisible());
        };
        parts.familyEdit->selectAll();
        QTest::keyClicks(parts.familyEdit, "no such face");
        QVERIFY(!parts.familyList->currentItem());
        okExpectingWarning();

        QTest::keyClicks(parts.familyEdit, "\b");
        parts.familyEdit->selectAll();
        typeText(parts.familyEdit, QStringLiteral("黑体"));
        parts.sizeBox->lineEdit()->selectAll();
        QTest::keyClick(parts.sizeBox->lineEdit(), Qt::Key_Delete);
        okExpectingWarning();
        QTest::keyClicks(parts.sizeBox->lineEdit(), "0");
        okExpectingWarning();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!font.execute(&parent));
    QCOMPARE(warnings.size(), 3);
    QCOMPARE(warnings[0], QStringLiteral("没有该名称的字体。请从列表中选择字体。"));
    QCOMPARE(font.name(), QStringLiteral("宋体"));
    QCOMPARE(font.height(), 14);
}

void TestControls::secondOpeningShowsTheFirstChoice()
{
    QWidget parent;
    FontDialog font;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        parts.familyEdit->selectAll();
        typeText(parts.familyEdit, QStringLiteral("黑体"));
        parts.clickStyle(2);
        parts.typeSize(20);
        clickCheckBox(parts.strikeOutBox);
        parts.pickColor(9);
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.name(), QStringLiteral("黑体"));
    QCOMPARE(font.height(), pointsToPixels(20, &parent));

    for (int opening = 0; opening < 2; ++opening) {
        whenModalShows([&](QWidget *modal) {
            FontDialogParts parts(modal);
            QVERIFY(parts.complete());
            QCOMPARE(parts.familyEdit->text(), QStringLiteral("黑体"));
            QCOMPARE(parts.familyList->currentItem()->text(), QStringLiteral("黑体"));
            QCOMPARE(parts.styleList->currentItem()->text(), QStringLiteral("粗体"));
            QCOMPARE(parts.sizeBox->currentText(), QStringLiteral("20"));
            QVERIFY(parts.strikeOutBox->isChecked());
            QVERIFY(!parts.underlineBox->isChecked());
            QCOMPARE(parts.colorList->currentText(), QStringLiteral("红色"));
            QTest::mouseClick(parts.ok, Qt::LeftButton);
        });
        QVERIFY(font.execute(&parent));
        QCOMPARE(font.name(), QStringLiteral("黑体"));
        QVERIFY(font.bold() && !font.italic() && font.strikeOut() && !font.underline());
        QCOMPARE(font.size(&parent), 20);
        QCOMPARE(font.color(), qint32(0x0000FF));
    }
}

void TestControls::colorDialogStartsAtTheHeldColour_data()
{
    QTest::addColumn<qint32>("held");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<qint32>("taken");

    QTest::newRow("black") << qint32(0) << QColor(0, 0, 0) << qint32(0);
    QTest::newRow("red") << qint32(0x0000FF) << QColor(255, 0, 0) << qint32(0x0000FF);
    QTest::newRow("byte order") << qint32(0x00FF8040) << QColor(0x40, 0x80, 0xFF)
                                << qint32(0x00FF8040);
    QTest::newRow("grey 100") << qint32(6579300) << QColor(100, 100, 100) << qint32(6579300);
    QTest::newRow("window text") << kWindowText << QColor(0, 0, 0) << qint32(0);
    QTest::newRow("no colour") << qint32(0x1FFFFFFF) << QColor(0, 0, 0) << qint32(0);
}

void TestControls::colorDialogStartsAtTheHeldColour()
{
    QFETCH(qint32, held);
    QFETCH(QColor, shown);
    QFETCH(qint32, taken);

    QWidget parent;
    ColorDialog colors;
    QCOMPARE(colors.color(), qint32(0));
    colors.setColor(held);
    whenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
        QCOMPARE(dialog->currentColor(), shown);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(colors.execute(&parent));
    QCOMPARE(colors.color(), taken);
}

void TestControls::colorDialogOkTakesTheChosenColourAndCancelKeeps()
{
    QWidget parent;
    ColorDialog colors;
    const QColor custom(10, 20, 30);
    QColorDialog::setCustomColor(0, custom);

    // The colour typed into the dialog's HTML field, then OK.
    whenModalShows([&](QWidget *modal) {
        QVERIFY(modal);
        QLineEdit *html = nullptr;
        for (QLineEdit *edit : modal->findChildren<QLineEdit *>()) {
            if (edit->text().startsWith(u'#'))
                html = edit;
        }
        QVERIFY(html);
        html->selectAll();
        QTest::keyClicks(html, "#102030");
        QTest::keyClick(html, Qt::Key_Return);
    });
    QVERIFY(colors.execute(&parent));
    QCOMPARE(colors.color(), qint32(0x302010));

    whenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->currentColor(), QColor(0x10, 0x20, 0x30));
        dialog->setCurrentColor(Qt::yellow);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!colors.execute(&parent));
    QCOMPARE(colors.color(), qint32(0x302010));
    QCOMPARE(QColorDialog::customColor(0), custom);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
