/*
 * Exercises the program's custom controls under Qt Test, one private slot per test, with each slot
 * ending in _data supplying the rows that its partner slot reads through QFETCH. Helper structs
 * build a small window around a control, show it, drive it with synthetic key, mouse, wheel and
 * input-method events, and log what the control reports so the log can be compared with an
 * expected list. The font and colour dialogs are modal, so each test first hands whenModalShows a
 * callback that inspects and closes the dialog, and then calls execute(). The tests on looks grab
 * the control into an image and check chosen pixels and colour sets. initTestCase sets the locale
 * and font substitutions once, and the spin box and font dialog tests rely on them.
 */
#include "controls/checkbox.h"
#include "controls/colordialog.h"
#include "controls/drawing.h"
#include "controls/dropdownlist.h"
#include "controls/flatedit.h"
#include "controls/flatscrollbar.h"
#include "controls/flatspinedit.h"
#include "controls/flattoolbutton.h"
#include "controls/fontdialog.h"
#include "controls/pushbutton.h"
#include "controls/radiobutton.h"

#include "windowdriver.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

using controls::CheckBox;
using controls::ColorDialog;
using controls::DropDownList;
using controls::FlatScrollBarStyle;
using controls::FlatSpinEdit;
using controls::FontDialog;
using controls::PushButton;
using controls::RadioButton;

namespace {

// Colour value held by a fresh FontDialog; the colour dialog shows it as black and gives it back
// as 0, so tests compare it only as an opaque value.
constexpr qint32 kWindowText = qint32(0x80000008u);

// A window with the spin box and an edit to move the focus to. Every change() is logged with the
// value that the box reads at that moment.
struct SpinWindow {
    // Owns the spin box and the edit as children, so both are destroyed with it and the tests
    // never delete them.
    QWidget window;
    FlatSpinEdit *spin = new FlatSpinEdit(&window);
    // Gives Tab somewhere to go, so leave() really moves the focus out of the box; the box limits
    // its text only when it loses focus that way.
    QLineEdit *next = new QLineEdit(&window);
    // Values read by value() at each change(), in order; a test clears it when it wants only the
    // changes made after some setup.
    QList<int> changes;

    SpinWindow()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(spin);
        layout->addWidget(next);
        // The window is the context object, so the connection ends with the window; the lambda
        // captures this, which is why a SpinWindow is used only where it is built.
        QObject::connect(spin, &FlatSpinEdit::change, &window,
                         [this] { changes.append(spin->value()); });
    }

    // Returns false if the window never becomes active; key events would then miss the box and
    // every later check would fail for the wrong reason.
    bool activate()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        spin->setFocus();
        // The initial "11" is selected, so keys typed next replace it instead of being appended;
        // the typing tables are written against that.
        spin->selectAll();
        return spin->hasFocus();
    }

    // The raw text of the inner edit, which may differ from value(): after pasting "1.5" the text
    // stays "1.5" while value() reads 9.
    QString text() const { return spin->findChild<QLineEdit *>()->text(); }

    // The text as a user would leave it: selected, pasted over.
    void paste(const QString &text)
    {
        // Goes through the clipboard and Ctrl+V, so the edit's paste path runs instead of the
        // per-key filter, and pasted text arrives unfiltered; this overwrites the system
        // clipboard.
        QGuiApplication::clipboard()->setText(text);
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    }

    // Tab moves the focus to next; that focus-out is what makes the box pull an out-of-range
    // number back into its limits.
    void leave() { QTest::keyClick(spin, Qt::Key_Tab); }
};

// Each way a user can step the box once, used as a QFETCH column so one table covers every way.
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
    // A style option built by hand, so the style can say where it draws the arrow buttons on this
    // widget.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = spin->buttonSymbols();
    // Both directions are marked enabled so the style reports both arrow rectangles, whatever
    // value the box holds.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    auto buttonCentre = [&](QStyle::SubControl control) {
        return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, spin).center();
    };
    // Sends one wheel notch (an angle delta of 120) straight to the box at its centre, without
    // going through the window system, so the pointer position does not matter.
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
        // Clicks the centre of the rectangle that the style gives for the up arrow, where a user
        // would click.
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
    // The three buttons share this parent, so auto-exclusivity makes them one group; other has a
    // different parent and is outside it.
    QWidget group{&window};
    QWidget elsewhere{&window};
    RadioButton *buttons[3] = {new RadioButton(QStringLiteral("单倍行距"), &group),
                               new RadioButton(QStringLiteral("1.5倍行距"), &group),
                               new RadioButton(QStringLiteral("双倍行距"), &group)};
    // Checked in several tests before the group is touched, to show that changes in the group
    // never uncheck it.
    RadioButton *other = new RadioButton(QStringLiteral("other"), &elsewhere);
    // Entries such as "n38:010": the object name of the button that reported, then the group's
    // states at the moment the signal fired.
    QStringList log;

    RadioWindow()
    {
        // Object names indexed like buttons; the log and the test rows refer to buttons by these
        // names.
        const char *names[] = {"n33", "n38", "n39"};
        auto *groupLayout = new QHBoxLayout(&group);
        for (int i = 0; i < 3; ++i) {
            buttons[i]->setObjectName(QString::fromLatin1(names[i]));
            groupLayout->addWidget(buttons[i]);
            // Logs the states at emission time, so the entry shows whether the previously checked
            // button was already unchecked when becameChecked fired.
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

    // One character per button in array order, '1' for checked, so checking the first gives "100".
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
        // Each button is set in turn, -1 leaving all three unchecked; the log is cleared
        // afterwards so signals fired by this setup never count.
        for (int i = 0; i < 3; ++i)
            buttons[i]->setChecked(i == checked);
        log.clear();
    }
};

// Finds the font dialog's widgets by object name; any that is not found stays null, and complete()
// reports whether all were found.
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
        // With no dialog every pointer stays null, so complete() fails and the test stops at
        // QVERIFY instead of dereferencing null.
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
        // The OK button is recognised by its caption; if several buttons carry it, the last one
        // found wins.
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

    // The selection makes the typed digits replace the size; keys go one at a time, so 36 passes
    // through 3 first and the sample shows each step.
    void typeSize(int points)
    {
        sizeBox->lineEdit()->selectAll();
        QTest::keyClicks(sizeBox->lineEdit(), QString::number(points));
    }

    void clickStyle(int row)
    {
        QListWidgetItem *item = styleList->item(row);
        // Scrolls first so the item's rectangle lies inside the viewport; a click outside the
        // visible area would land on nothing.
        styleList->scrollToItem(item);
        QTest::mouseClick(styleList->viewport(), Qt::LeftButton, {},
                          styleList->visualItemRect(item).center());
    }

    // Moves through the colour list with the keyboard, as a user picks from it.
    void pickColor(int row)
    {
        // The combo box needs the focus for the arrow keys to reach it.
        colorList->setFocus();
        const int from = colorList->currentIndex();
        // One Down per row below the current index, or one Up per row above; from 0 to 9 that is
        // nine Down presses, and no key at all if already there.
        for (int i = from; i < row; ++i)
            QTest::keyClick(colorList, Qt::Key_Down);
        for (int i = from; i > row; --i)
            QTest::keyClick(colorList, Qt::Key_Up);
    }
};

// Types text that QTest::keyClicks cannot (it takes Latin-1 only), a character at a time.
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes as Key_unknown with its text, press and release, so the edit inserts
    // whatever the text holds.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A click on the box of a check box, where the style reacts to it.
void clickCheckBox(QCheckBox *box)
{
    // initFrom gives the option the box's rectangle, direction and state, which the style needs to
    // place the indicator.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

int pointsToPixels(int points, const QWidget *widget)
{
    // Rounds points times the widget's vertical logical DPI over 72; 20 points at 96 DPI gives 20
    // * 96 / 72 = 26.67, which rounds to 27.
    return qRound(points * widget->logicalDpiY() / 72.0);
}

} // namespace

// Lets Step be a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Step)

class TestControls : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other test, so its locale and substitutions hold for all of them.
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
    void fontDialogListsEachFamilyOnceChineseFacesFirst();
    void fontDialogOffersWindowsNamesThatResolve_data();
    void fontDialogOffersWindowsNamesThatResolve();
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

    // Looks of the styled controls
    void dropDownListIsAGreyBoxWithABlueGlassButton_data();
    void dropDownListIsAGreyBoxWithABlueGlassButton();
    void radioButtonShowsABlueCentreOnlyWhenChecked_data();
    void radioButtonShowsABlueCentreOnlyWhenChecked();
    void checkBoxTurnsBlueWithADarkTickWhenChecked_data();
    void checkBoxTurnsBlueWithADarkTickWhenChecked();
    void markAndCaptionTakeTheClick_data();
    void markAndCaptionTakeTheClick();
    void pushButtonLooks_data();
    void pushButtonLooks();
    void spinBoxIsFlatAndCreamWhileFocused_data();
    void spinBoxIsFlatAndCreamWhileFocused();
    void flatEditHasOneFlatBorderRoundAWhiteField();
    void flatScrollBarPaintsEachPartFlat_data();
    void flatScrollBarPaintsEachPartFlat();

    // Tool buttons
    void toolButtonLeavesOutItsBottomLeftColour_data();
    void toolButtonLeavesOutItsBottomLeftColour();
    void toolButtonPictureSitsAboveTheCaption_data();
    void toolButtonPictureSitsAboveTheCaption();
    void toolButtonFaceFollowsTheMouseAndThePress_data();
    void toolButtonFaceFollowsTheMouseAndThePress();
    void disabledToolButtonGreysPictureAndCaption();
};

// The substitutions must be in place before any FontDialog is built; the font dialog tests expect
// these five names at the head of the family list, in this order.
void TestControls::initTestCase()
{
    // The decimal separator that the spin box lets through is the locale's.
    QLocale::setDefault(QLocale::c());
    // The Windows face names, mapped as the program maps them at start-up; the font dialog
    // offers those that resolve to an installed face.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN")});
    QFont::insertSubstitutions(QStringLiteral("新宋体"), {QStringLiteral("AR PL UMing CN")});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans")});
}

// A fresh box, never shown, already holds 11 in the range 9 to 24 and takes focus by both Tab and
// click.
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
    // typed is what change() logged while typing, shown the text then, onLeaving the values logged
    // by Tab, and left the text afterwards.
    QTest::addColumn<QList<int>>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("onLeaving");
    QTest::addColumn<QString>("left");

    // While typing, nothing is limited: "3" then "30" are logged as they are, and only leaving
    // pulls 30 down to 24.
    QTest::newRow("30 over 11") << "30" << QList<int>{3, 30} << "30" << QList<int>{24} << "24";
    // An empty text reads as the minimum 9 and stays empty on leaving; leaving only rewrites a
    // number it can read.
    QTest::newRow("emptied") << "\b" << QList<int>{9} << "" << QList<int>{} << "";
    // "1" reads 1, then "1." and "1.5" are not whole numbers and read 9; the text is kept on
    // leaving because nothing readable is out of range.
    QTest::newRow("1.5") << "1.5" << QList<int>{1, 9, 9} << "1.5" << QList<int>{} << "1.5";
    // A lone "-" reads 9, "-5" reads -5, and leaving lifts it to 9.
    QTest::newRow("sign and digit") << "-5" << QList<int>{9, -5} << "-5" << QList<int>{9} << "9";
    QTest::newRow("plus sign") << "+12" << QList<int>{9, 1, 12} << "+12" << QList<int>{} << "+12";
    QTest::newRow("3 stays out of range until leaving")
        << "3\r" << QList<int>{3} << "3" << QList<int>{9} << "9";
    // Only the digits get through, so the log shows 1 and then 12.
    QTest::newRow("letters and spaces refused")
        << "1a 2x" << QList<int>{1, 12} << "12" << QList<int>{} << "12";

    // Backspace after "25" leaves "2", which is logged as 2 and raised to 9 on leaving.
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
    // keyClicks turns "\b" into Backspace and "\r" into Return, so a Return in keys is sent while
    // the box still has focus.
    QTest::keyClicks(w.spin, keys);
    QCOMPARE(w.changes, typed);
    QCOMPARE(w.text(), shown);
    // Return does not move the focus, so the text stays unlimited until leave().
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
    // Only ASCII digits in the committed string get through; if none do, the selected "11" is left
    // as it was.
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
    // A commit with no preedit text behaves like typing the whole string at once.
    event.setCommitString(committed);
    QCoreApplication::sendEvent(w.spin, &event);
    QCOMPARE(w.text(), shown);
    // One change when the text was replaced, none when the box still shows "11".
    QCOMPARE(w.changes.size(), shown == QStringLiteral("11") ? 0 : 1);
}

void TestControls::pastedTextGoesInUnfilteredAndReadsAsWholeNumber_data()
{
    QTest::addColumn<QString>("pasted");
    // value is what value() reads straight after the paste; a text that is not a whole int reads
    // as the minimum 9.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("left");

    QTest::newRow("letters") << "abc" << 9 << "abc";
    QTest::newRow("sign alone") << "-" << 9 << "-";
    QTest::newRow("plus alone") << "+" << 9 << "+";
    QTest::newRow("decimal") << "1.5" << 9 << "1.5";
    QTest::newRow("trailing point") << "1." << 9 << "1.";
    // Leading spaces are accepted when reading and trailing ones are not, so "  20" reads 20 and
    // "20 " reads 9.
    QTest::newRow("leading spaces") << "  20" << 20 << "  20";
    QTest::newRow("trailing space") << "20 " << 9 << "20 ";
    QTest::newRow("space after sign") << "- 5" << 9 << "- 5";
    QTest::newRow("hex") << "0x10" << 9 << "0x10";
    QTest::newRow("full-width digits") << "１２" << 9 << "１２";
    QTest::newRow("leading zeros") << "0012" << 12 << "0012";
    // The largest int is read as is and pulled to 24 on leaving; one more, "2147483648", does not
    // fit, reads 9, and is left untouched.
    QTest::newRow("largest int") << "2147483647" << 2147483647 << "24";
    QTest::newRow("beyond the largest int") << "2147483648" << 9 << "2147483648";
    // Written as -2147483647 - 1 so the literal stays within int; it reads as the smallest int and
    // leaving lifts it to "9".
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
    // Leaving logs a second change only when it rewrote the text, i.e. when the pasted number was
    // readable and outside 9 to 24.
    QCOMPARE(w.changes.size(), left == pasted ? 1 : 2);
}

void TestControls::lettersTypedWithAltOrAltGrAreRefused()
{
    SpinWindow w;
    QVERIFY(w.activate());
    // Typed before and after the Alt keys, so the log shows whether anything was inserted between
    // the two digits.
    QTest::keyClick(w.spin, '1');
    // Keys with Alt, and AltGr (Ctrl+Alt), carry text that a line edit would insert.
    for (const auto &[key, modifiers, text] :
         {std::tuple{Qt::Key_A, Qt::KeyboardModifiers(Qt::AltModifier), QStringLiteral("a")},
          std::tuple{Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("b")}}) {
        // A press and release sent directly, carrying text, as a keyboard layout would produce for
        // these modifiers.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(w.spin, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(w.spin, &release);
    }
    QTest::keyClick(w.spin, '2');
    QCOMPARE(w.text(), QStringLiteral("12"));
    // Only the two digits reach the box: 1, then 12.
    QCOMPARE(w.changes, (QList<int>{1, 12}));
}

void TestControls::stepsAreLimitedAndChangeOnlyWhenTheTextDoes_data()
{
    // The box shows `start` (typed over "11"), then steps once.
    QTest::addColumn<QString>("start");
    // start is pasted over "11"; shown is the text after one step.
    QTest::addColumn<Step>("how");
    QTest::addColumn<QString>("shown");

    // sign tells whether a way steps up (1) or down (-1), so each way shares the seven rows below.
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
    // For every way, the start texts cover inside the range, each limit, above and below the
    // range, empty and unreadable; nine ways times seven starts gives 63 rows.
    for (const auto &way : ways) {
        const bool up = way.sign > 0;
        auto row = [&](const char *start, const char *shown) {
            // Row names such as: up key from "11".
            QTest::addRow("%s from \"%s\"", way.name, start) << start << way.how << shown;
        };
        row("11", up ? "12" : "10");
        // At the top limit a step up leaves "24", so no change is logged.
        row("24", up ? "24" : "23");
        row("9", up ? "10" : "9");
        row("30", up ? "24" : "24");
        // Stepping from 5, below the range, lands on 9 whichever way.
        row("5", up ? "9" : "9");
        // Empty and unreadable text read as 9, so up gives 10 and down gives "9", which differs
        // from the start and is logged.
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
    // Pasting skips the per-key filter, so starts like "abc" or "30" can be set.
    w.paste(start);
    QCOMPARE(w.text(), start);
    // Drops the change logged by the paste, so only the step's change is checked.
    w.changes.clear();

    step(w.spin, how);
    QCOMPARE(w.text(), shown);
    // The step is logged only when the text changed; the logged value is then the number shown.
    const QList<int> expected = shown == start ? QList<int>{} : QList<int>{shown.toInt()};
    QCOMPARE(w.changes, expected);
}

void TestControls::setValueLimitsAndChangesOnlyADifferentText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("shown");

    // setValue limits at once, with no focus change needed.
    QTest::newRow("30 is limited") << "11" << 30 << "24";
    QTest::newRow("5 is limited") << "11" << 5 << "9";
    QTest::newRow("the same number") << "11" << 11 << "11";
    QTest::newRow("at the limit already") << "24" << 36 << "24";
    // The number is the same but the text "+12" differs from "12", so it is rewritten and 12 is
    // logged.
    QTest::newRow("same number, other text") << "+12" << 12 << "12";
    QTest::newRow("empty") << "" << 9 << "9";
    // The smallest int is lifted to 9 without overflowing anywhere.
    QTest::newRow("smallest int") << "11" << int(-2147483647 - 1) << "9";
}

void TestControls::setValueLimitsAndChangesOnlyADifferentText()
{
    QFETCH(QString, start);
    QFETCH(int, set);
    QFETCH(QString, shown);

    SpinWindow w;
    // Writes the inner edit directly; the window is never shown, since setValue needs no focus.
    w.spin->findChild<QLineEdit *>()->setText(start);
    // setText may itself have logged a change, so the log is cleared before setValue.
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
    // The reason that a popup menu gives when it takes the focus; unlike Tab, it must neither
    // limit "30" nor log a change.
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(w.spin, &menu);
    QCOMPARE(w.text(), QStringLiteral("30"));
    QVERIFY(w.changes.isEmpty());
}

void TestControls::userClickReportsOnlyBecomingChecked_data()
{
    // checked is the preset index (-1 for none), clicked the button clicked; log is what
    // becameChecked reports.
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("none checked, click n33") << -1 << 0 << QStringList{"n33:100"};
    QTest::newRow("n33 checked, click n38") << 0 << 1 << QStringList{"n38:010"};
    QTest::newRow("n38 checked, click n39") << 1 << 2 << QStringList{"n39:001"};
    QTest::newRow("n39 checked, click n33") << 2 << 0 << QStringList{"n33:100"};
    // A click on the already checked button reports nothing.
    QTest::newRow("n38 checked, click n38") << 1 << 1 << QStringList{};
}

void TestControls::userClickReportsOnlyBecomingChecked()
{
    QFETCH(int, checked);
    QFETCH(int, clicked);
    QFETCH(QStringList, log);

    RadioWindow w;
    w.window.show();
    // Exposure is enough here; a mouse click needs no active window.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Checked before preset, so the final check shows that the click did not reach the other
    // group.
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
    // set is the button given setChecked(state); states is the group afterwards.
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("state");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("states");

    QTest::newRow("check with none checked") << -1 << 1 << true << QStringList{"n38:010"} << "010";
    QTest::newRow("check another") << 0 << 2 << true << QStringList{"n39:001"} << "001";
    QTest::newRow("check the checked one") << 2 << 2 << true << QStringList{} << "001";
    // A program may uncheck the checked button, leaving the group empty and silent.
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
    // After any of the rows above, checking 0 then 1 must leave only 1 checked, so the exclusivity
    // survived even an uncheck.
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
    // Space checks the focused button once; the second Space on the already checked button logs
    // nothing.
    QTest::keyClick(w.buttons[0], Qt::Key_Space);
    QCOMPARE(w.log, QStringList{"n33:100"});
    QTest::keyClick(w.buttons[0], Qt::Key_Space);
    QCOMPARE(w.log, QStringList{"n33:100"});

    w.log.clear();
    // Right and Down move to the next button, Left and Up to the previous, wrapping at either end;
    // each move also checks the button it reaches.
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
    // One entry per arrow key, in the same order as the moves.
    QCOMPARE(w.log, (QStringList{"n38:010", "n39:001", "n33:100", "n39:001", "n38:010"}));
    QVERIFY(!w.other->isChecked());
}

void TestControls::tabStopsAtTheCheckedButtonOfTheGroup()
{
    // A window of its own, so the tab chain is before, the three buttons, then after, in creation
    // order.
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

    // Focuses from, presses Tab (or Backtab) count times at whichever widget holds the focus then,
    // and returns where the focus ends.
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
    // Backtab from after also stops only at the checked button.
    QCOMPARE(tabFrom(after, 1, true), buttons[1]);
    QCOMPARE(tabFrom(after, 2, true), before);
    // The arrows still reach the others, and the stop follows the check.
    buttons[1]->setFocus();
    // The arrow moves the check too, so the tab stop moves with it to the third button.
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
    // A fresh dialog, never shown, holds the first mapped name, a height of 14 pixels, size 11 and
    // no effects.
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
    // The held face is not installed, so the list shows it only because it is the held face.
    FontDialog fonts;
    fonts.setFont(QStringLiteral("Held Face"), 14, false, false, false, false, kWindowText);
    // Rejects every installed family whose name contains an 'e'.
    fonts.setFamilyFilter([](const QString &family) { return !family.contains(u'e'); });
    QStringList listed;
    // The callback reads the list while the dialog is open and closes it with Escape, so execute()
    // returns false.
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
    // At least one installed family must pass the filter, or the loop below would check nothing.
    QVERIFY(listed.size() > 6);
    for (const QString &family : listed.mid(6))
        QVERIFY2(!family.contains(u'e'), qPrintable(family));
}

void TestControls::fontDialogListsEachFamilyOnceChineseFacesFirst()
{
    QWidget parent;
    FontDialog fonts;
    QStringList listed;
    QString sample;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        for (int i = 0; i < parts.familyList->count(); ++i)
            listed << parts.familyList->item(i)->text();
        sample = parts.sample->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!fonts.execute(&parent));

    // A sample of our own: Latin and Chinese, no product's name.
    QVERIFY(sample.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    QVERIFY(sample.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))));
    QVERIFY2(!sample.contains(QStringLiteral("微软")), qPrintable(sample));

    // Each family once, by its plain name, even where the database names two foundries.
    QSet<QString> seen;
    // Compared case-folded, so two names that differ only in case count as one entry.
    for (const QString &family : listed) {
        QVERIFY2(!family.contains(u'['), qPrintable(family));
        QVERIFY2(!seen.contains(family.toCaseFolded()), qPrintable(family));
        seen.insert(family.toCaseFolded());
    }
    // Every installed family listed with a foundry in brackets must appear under its plain name,
    // unless it is a private family.
    for (const QString &family : QFontDatabase::families()) {
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        if (foundry > 0 && !QFontDatabase::isPrivateFamily(family))
            QVERIFY2(listed.contains(family.left(foundry)), qPrintable(family));
    }

    // After the five Windows names, the installed faces that can show the anthology, then the
    // rest; both kinds are installed here (AR PL UMing, Liberation).
    const auto drawsChinese = [](const QString &family) {
        for (const QString &installed : QFontDatabase::families()) {
            if ((installed == family || installed.startsWith(family + QStringLiteral(" ["))) &&
                QFontDatabase::writingSystems(installed).contains(QFontDatabase::SimplifiedChinese))
                return true;
        }
        return false;
    };
    // Skips the five mapped names; the rest must be installed faces.
    const QStringList installed = listed.mid(5);
    // Two faces named here, one of each kind, must be installed for the order check to mean
    // anything.
    QVERIFY(installed.contains(QStringLiteral("AR PL UMing CN")));
    QVERIFY(installed.contains(QStringLiteral("Liberation Sans")));
    // Index of the first face that cannot draw Chinese; greater than 0 means at least one Chinese
    // face comes first, and the loop checks that none follow it.
    const qsizetype firstLatin =
        std::find_if_not(installed.begin(), installed.end(), drawsChinese) - installed.begin();
    QVERIFY(firstLatin > 0);
    for (const QString &family : installed.mid(firstLatin))
        QVERIFY2(!drawsChinese(family), qPrintable(family));
}

void TestControls::fontDialogOffersWindowsNamesThatResolve_data()
{
    // name is a mapped face name, faces what it is mapped onto for this row, offered whether the
    // list must show it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("faces"); // what the name is mapped onto, in order
    QTest::addColumn<bool>("offered");

    const QString hei = QStringLiteral("黑体");
    const QString sansSerif = QStringLiteral("MS Sans Serif");
    QTest::newRow("mapped onto an installed face")
        << hei << QStringList{QStringLiteral("WenQuanYi Zen Hei")} << true;
    // The mapping is tried in order; a missing first face does not hide the name if a later one is
    // installed.
    QTest::newRow("first face missing, a later one installed")
        << hei << QStringList{QStringLiteral("No Such Face"), QStringLiteral("WenQuanYi Zen Hei")}
        << true;
    QTest::newRow("mapped onto a missing face")
        << hei << QStringList{QStringLiteral("No Such Face")} << false;
    QTest::newRow("not mapped") << sansSerif << QStringList() << false;
}

void TestControls::fontDialogOffersWindowsNamesThatResolve()
{
    QFETCH(QString, name);
    QFETCH(QStringList, faces);
    QFETCH(bool, offered);

    const QStringList mapped = QFont::substitutes(name);
    // Restores the mapping from initTestCase on every exit, including a failed QVERIFY that
    // returns early, so later tests see the usual list.
    const auto restore = qScopeGuard([&] {
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, mapped);
    });
    // Removed first so the row's faces replace the mapping instead of being added to it.
    QFont::removeSubstitutions(name);
    QFont::insertSubstitutions(name, faces);

    QWidget parent;
    FontDialog fonts;
    QStringList listed;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        for (int i = 0; i < parts.familyList->count(); ++i)
            listed << parts.familyList->item(i)->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!fonts.execute(&parent));
    QCOMPARE(listed.contains(name), offered);
    // The other names keep their places at the head of the list.
    QCOMPARE(listed.first(), QStringLiteral("宋体"));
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
        // OK is the default button, so Return in the dialog's edits accepts it.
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
        // Sixteen colours, the held colour showing as the first entry.
        QCOMPARE(parts.colorList->count(), 16);
        QCOMPARE(parts.colorList->currentText(), QStringLiteral("黑色"));
        QCOMPARE(parts.colorList->itemText(15), QStringLiteral("白色"));
        // Entry 9 holds 0x0000FF, red in this packing, whose low byte is red.
        QCOMPARE(parts.colorList->itemData(9).value<qint32>(), 0x0000FF);

        // Everything changed, then Escape.
        parts.clickStyle(3);
        parts.typeSize(36);
        clickCheckBox(parts.underlineBox);
        parts.pickColor(9);
        QVERIFY(parts.sample->font().bold());
        QVERIFY(parts.sample->font().underline());
        QCOMPARE(parts.sample->font().pointSize(), 36);
        // The sample previews each change at once: bold, underlined, 36 points, and entry 9 shown
        // as red.
        QCOMPARE(parts.sample->palette().color(QPalette::WindowText), QColor(Qt::red));
        QTest::keyClick(modal, Qt::Key_Escape);
        checked = true;
    });
    // Escape cancels, so execute() returns false and every held value stays as it was before the
    // dialog opened.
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
    // Includes sizes off any usual list, such as 100 and 1, since the dialog takes any number
    // typed.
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
    // size() converts the held pixel height back to points with the parent's DPI, so it must give
    // back the points typed.
    QCOMPARE(font.size(&parent), points);
    QCOMPARE(font.height(), pointsToPixels(points, &parent));
    QCOMPARE(font.name(), QStringLiteral("宋体"));
}

void TestControls::fontDialogTakesStyleAndEffects_data()
{
    // style is the row clicked: 0 regular, 1 italic, 2 bold, 3 bold italic.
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
        // Return in the family edit accepts the dialog like OK.
        QTest::keyClick(parts.familyEdit, Qt::Key_Return);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.strikeOut(), strikeOut);
    QCOMPARE(font.underline(), underline);
    // Neither the height nor the colour was touched, so both keep their defaults.
    QCOMPARE(font.height(), 14);
    QCOMPARE(font.color(), kWindowText);
}

void TestControls::untouchedColourListKeepsTheHeldColour_data()
{
    QTest::addColumn<qint32>("held");
    // listed is the entry shown at opening; a held colour that is not in the list shows as the
    // first entry.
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
    // The held colour is set with the font, before the dialog is opened.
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
    // The colour list was never moved, so the held value comes back exactly, even 0x123456, which
    // is not in the list.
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
        // Moving down one row and back is still a change, so the first entry's own value 0
        // replaces the held window text value.
        parts.pickColor(1);
        parts.pickColor(0);
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.color(), qint32(0));

    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        // On the second opening the dialog starts at the first entry, where the last choice left
        // it, so this is twelve Down presses.
        parts.pickColor(12);
        QCOMPARE(parts.colorList->currentText(), QStringLiteral("蓝色"));
        QCOMPARE(parts.sample->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    // Blue sits in the third byte in this packing, so blue is 0xFF0000.
    QCOMPARE(font.color(), qint32(0xFF0000));
}

void TestControls::typedFamilySelectsTheListedFace()
{
    QWidget parent;
    FontDialog font;
    whenModalShows([&](QWidget *modal) {
        FontDialogParts parts(modal);
        QVERIFY(parts.complete());
        // The family edit holds the focus when the dialog opens.
        QCOMPARE(modal->focusWidget(), parts.familyEdit);
        // Matching is by prefix without regard to case, so "ari" selects a listed face while the
        // edit keeps what was typed.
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
        // Registers a handler for the warning box before clicking OK, since the click opens it
        // modally; the font dialog must still be visible afterwards.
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
        // No listed family matches, so the list has no current item.
        QVERIFY(!parts.familyList->currentItem());
        okExpectingWarning();

        // Clears the remaining text before a known family is typed, so only the size is wrong from
        // here on.
        QTest::keyClicks(parts.familyEdit, "\b");
        parts.familyEdit->selectAll();
        typeText(parts.familyEdit, QStringLiteral("黑体"));
        parts.sizeBox->lineEdit()->selectAll();
        QTest::keyClick(parts.sizeBox->lineEdit(), Qt::Key_Delete);
        okExpectingWarning();
        // An empty size and a size of 0 are both refused.
        QTest::keyClicks(parts.sizeBox->lineEdit(), "0");
        okExpectingWarning();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!font.execute(&parent));
    // One warning for the family, one for the empty size, one for 0; only the first message's text
    // is pinned.
    QCOMPARE(warnings.size(), 3);
    QCOMPARE(warnings[0], QStringLiteral("没有该名称的字体。请从列表中选择字体。"));
    // Escape after the refusals leaves the held font untouched.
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
        // Row 2 is bold.
        parts.clickStyle(2);
        parts.typeSize(20);
        clickCheckBox(parts.strikeOutBox);
        parts.pickColor(9);
        QTest::mouseClick(parts.ok, Qt::LeftButton);
    });
    QVERIFY(font.execute(&parent));
    QCOMPARE(font.name(), QStringLiteral("黑体"));
    QCOMPARE(font.height(), pointsToPixels(20, &parent));

    // Opened twice more, to show that an unchanged OK keeps the choice each time, including after
    // a reopening.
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
        // Entry 9, picked in the first opening, is 0x0000FF.
        QCOMPARE(font.color(), qint32(0x0000FF));
    }
}

void TestControls::colorDialogStartsAtTheHeldColour_data()
{
    // held is the value given, shown the colour at opening, and taken what color() gives after OK.
    QTest::addColumn<qint32>("held");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<qint32>("taken");

    QTest::newRow("black") << qint32(0) << QColor(0, 0, 0) << qint32(0);
    QTest::newRow("red") << qint32(0x0000FF) << QColor(255, 0, 0) << qint32(0x0000FF);
    // The low byte is red, then green, then blue: 0x00FF8040 shows as red 0x40, green 0x80, blue
    // 0xFF.
    QTest::newRow("byte order") << qint32(0x00FF8040) << QColor(0x40, 0x80, 0xFF)
                                << qint32(0x00FF8040);
    // 6579300 is 0x646464, so each channel is 0x64, i.e. 100.
    QTest::newRow("grey 100") << qint32(6579300) << QColor(100, 100, 100) << qint32(6579300);
    QTest::newRow("window text") << kWindowText << QColor(0, 0, 0) << qint32(0);
    // Like the window text value, this shows as black and comes back as 0 after OK.
    QTest::newRow("no colour") << qint32(0x1FFFFFFF) << QColor(0, 0, 0) << qint32(0);
}

void TestControls::colorDialogStartsAtTheHeldColour()
{
    QFETCH(qint32, held);
    QFETCH(QColor, shown);
    QFETCH(qint32, taken);

    QWidget parent;
    ColorDialog colors;
    // A fresh dialog holds 0 before setColor.
    QCOMPARE(colors.color(), qint32(0));
    colors.setColor(held);
    whenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        // Not the platform's native dialog, so it appears as a QColorDialog widget that the test
        // can inspect and click.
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
    // Set before opening, so the last check shows that using the dialog leaves custom colour 0
    // unchanged.
    QColorDialog::setCustomColor(0, custom);

    // The colour typed into the dialog's HTML field, then OK.
    whenModalShows([&](QWidget *modal) {
        QVERIFY(modal);
        QLineEdit *html = nullptr;
        // The HTML field is the child edit whose text begins with '#'; if several match, the last
        // one wins.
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
    // #102030 has red 0x10, green 0x20 and blue 0x30; packed with red in the low byte that is
    // 0x302010.
    QCOMPARE(colors.color(), qint32(0x302010));

    whenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->currentColor(), QColor(0x10, 0x20, 0x30));
        // Changed in the dialog, then cancelled, so the held colour must stay as it was.
        dialog->setCurrentColor(Qt::yellow);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!colors.execute(&parent));
    QCOMPARE(colors.color(), qint32(0x302010));
    QCOMPARE(QColorDialog::customColor(0), custom);
}

namespace {

// The face of an idle tool button, which key-coloured picture pixels show through; it differs from
// the window's grey, so the face and the window can be told apart.
const QColor kToolFace(255, 255, 255);
const QColor kToolHotFace(235, 235, 225);  // 14805739
const QColor kToolDownFace(217, 217, 197); // 12965593
const QColor kToolBorder(160, 150, 131);   // 8623776

// A tool button of the main window's size on a grey window, the pointer away from it.
struct ToolWindow {
    QWidget window;
    // Owned by window.
    controls::FlatToolButton *button = new controls::FlatToolButton(&window);

    ToolWindow()
    {
        // The button's 49 by 54 geometry is what the layout test's arithmetic uses.
        window.resize(120, 100);
        QFont font = window.font(); // the main window's font is 12 pixels high
        font.setPixelSize(12);
        window.setFont(font);
        QPalette pal = window.palette();
        // A grey behind the button, different from kToolFace.
        pal.setColor(QPalette::Window, QColor(225, 225, 225));
        window.setPalette(pal);
        button->setGeometry(20, 20, 49, 54);
        button->setText(QStringLiteral("剪切"));
    }

    // The pointer is left off the button, where the next window's button will not be.
    ~ToolWindow() { QTest::mouseMove(&window, QPoint(5, 5)); }

    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // (5, 5) lies outside the button, which starts at (20, 20); waiting for underMouse to
        // clear makes sure the button starts idle.
        QTest::mouseMove(&window, QPoint(5, 5));
        return QTest::qWaitFor([this] { return !button->underMouse(); });
    }
};

// A picture on the key colour in its bottom-left corner: a block of colour with a hole of key
// pixels in it, and one pixel a step off the key.
QImage keyedPicture(QSize size, QRgb key, QRgb block, QImage::Format format)
{
    // Every pixel starts as the key, so the two-pixel margin and the bottom-left corner are
    // key-coloured.
    QImage image(size, format);
    image.fill(key);
    for (int y = 2; y < size.height() - 2; ++y) {
        for (int x = 2; x < size.width() - 2; ++x)
            image.setPixel(x, y, block);
    }
    // A key-coloured hole in the middle of the block; for 32 by 32 it is at (16, 16).
    image.setPixel(size.width() / 2, size.height() / 2, key);
    // Differs from the key only in the lowest blue bit, so only an exact match may count as the
    // key; for 32 by 32 it is at (17, 16).
    image.setPixel(size.width() / 2 + 1, size.height() / 2, key ^ 0x000001);
    return image;
}

} // namespace

void TestControls::toolButtonLeavesOutItsBottomLeftColour_data()
{
    QTest::addColumn<QImage>("picture");
    const QSize size(32, 32);
    // Each row is a picture; the test derives the key from its bottom-left pixel.
    QTest::newRow("magenta") << keyedPicture(size, 0xffff00ff, 0xff1078c8, QImage::Format_RGB32);
    QTest::newRow("black") << keyedPicture(size, 0xff000000, 0xffc83010, QImage::Format_RGB32);
    // A key close to, but not equal to, the face colour, on a picture that is not square.
    QTest::newRow("face-like grey")
        << keyedPicture({27, 28}, 0xfff0f0f0, 0xff204080, QImage::Format_RGB32);
    // The colour decides, not the alpha channel: see-through pixels of another colour are drawn
    // and opaque pixels of the key colour are left out.
    QTest::newRow("alpha ignored")
        << keyedPicture(size, 0xffff00ff, 0x001078c8, QImage::Format_ARGB32);
    // Only the bottom-left pixel names the key: another colour in the top-left is drawn.
    QImage corner = keyedPicture(size, 0xff00ff00, 0xff802040, QImage::Format_RGB32);
    // The top-left is magenta while the key is green, so only the bottom-left pixel names the key.
    corner.setPixel(0, 0, 0xffff00ff);
    QTest::newRow("bottom-left decides") << corner;
}

void TestControls::toolButtonLeavesOutItsBottomLeftColour()
{
    QFETCH(QImage, picture);
    ToolWindow w;
    w.button->setGlyph(picture);
    QVERIFY(w.show());
    // glyph() gives back the picture as set.
    QCOMPARE(w.button->glyph(), picture);

    const QImage shown = w.button->grab().toImage();
    const QRect at = w.button->glyphRect();
    QCOMPARE(at.size(), picture.size());
    // Alpha is masked off, so the key is compared on its red, green and blue only.
    const QRgb key = picture.pixel(0, picture.height() - 1) & 0xffffff;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y) & 0xffffff;
            // Key pixels must show the face; every other pixel its own colour, with its alpha
            // ignored.
            const QColor expected = pixel == key ? kToolFace : QColor(pixel);
            if (shown.pixelColor(at.topLeft() + QPoint(x, y)) != expected)
                QFAIL(qPrintable(QStringLiteral("picture pixel %1,%2 shows %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixelColor(at.topLeft() + QPoint(x, y)).name(),
                                          expected.name())));
        }
    }
}

void TestControls::toolButtonPictureSitsAboveTheCaption_data()
{
    // Picture sizes and captions that the button must stack and centre.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    QTest::newRow("back, 27 by 28") << QSize(27, 28) << QStringLiteral("后退");
    QTest::newRow("cut, 32 by 32") << QSize(32, 32) << QStringLiteral("剪切");
    QTest::newRow("font colour, 32 by 34") << QSize(32, 34) << QStringLiteral("字颜色");
    QTest::newRow("about, 31 by 32") << QSize(31, 32) << QStringLiteral("关于");
}

void TestControls::toolButtonPictureSitsAboveTheCaption()
{
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    ToolWindow w;
    w.button->setText(caption);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 200));
    // A key pixel at the bottom-left, so that corner must show the face.
    picture.setPixel(0, size.height() - 1, qRgb(255, 0, 255));
    w.button->setGlyph(picture);
    QVERIFY(w.show());

    const QRect glyph = w.button->glyphRect();
    const QRect text = w.button->captionRect();
    const int textHeight = w.button->fontMetrics().height();
    QCOMPARE(glyph.size(), size);
    // Centred across the 49-pixel width: a picture 32 wide starts at (49 - 32) / 2 = 8.
    QCOMPARE(glyph.left(), (49 - size.width()) / 2);
    // Picture, a 4-pixel gap and one text line are centred together in the 54-pixel height; with
    // 32 rows and a line of 14, (54 - 50) / 2 = 2.
    QCOMPARE(glyph.top(), (54 - (size.height() + 4 + textHeight)) / 2);
    // The caption starts 4 pixels below the picture's last row.
    QCOMPARE(text.top(), glyph.bottom() + 1 + 4);
    QCOMPARE(text.height(), textHeight);

    // What is drawn: the picture in its place, and every other mark within the caption's line.
    const QImage shown = w.button->grab().toImage();
    QCOMPARE(shown.pixelColor(glyph.topLeft()), QColor(20, 90, 200));
    QCOMPARE(shown.pixelColor(glyph.bottomRight()), QColor(20, 90, 200));
    QCOMPARE(shown.pixelColor(glyph.bottomLeft()), kToolFace);
    // Smallest and largest rows holding any mark outside the picture that is not face colour; an
    // idle button draws no border, so these must be the caption's.
    int inkTop = shown.height(), inkBottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (glyph.contains(x, y) || shown.pixelColor(x, y) == kToolFace)
                continue;
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    }
    // At least one mark must exist, or the caption was not drawn at all.
    QVERIFY(inkBottom >= 0);
    QVERIFY2(
        inkTop >= text.top() && inkBottom <= text.bottom(),
        qPrintable(QStringLiteral("caption drawn on rows %1 to %2").arg(inkTop).arg(inkBottom)));
}

void TestControls::toolButtonFaceFollowsTheMouseAndThePress_data()
{
    // Colours sampled at the outer edge and on the ring just inside it, on the left or top and on
    // the right or bottom.
    QTest::addColumn<int>("state"); // 0 idle, 1 under the mouse, 2 pressed
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("edge");
    QTest::addColumn<QColor>("insideLeft");
    QTest::addColumn<QColor>("insideRight");
    QTest::newRow("idle: flat, no border") << 0 << kToolFace << kToolFace << kToolFace << kToolFace;
    QTest::newRow("under the mouse: border")
        << 1 << kToolHotFace << kToolBorder << kToolHotFace << kToolHotFace;
    QTest::newRow("pressed: border and a sunken frame")
        << 2 << kToolDownFace << kToolBorder << QColor(Qt::black) << QColor(Qt::white);
}

void TestControls::toolButtonFaceFollowsTheMouseAndThePress()
{
    QFETCH(int, state);
    QFETCH(QColor, face);
    QFETCH(QColor, edge);
    QFETCH(QColor, insideLeft);
    QFETCH(QColor, insideRight);
    ToolWindow w;
    w.button->setGlyph(keyedPicture({32, 32}, 0xffff00ff, 0xff1078c8, QImage::Format_RGB32));
    int clicks = 0;
    // Counts clicks, to show that a press and release on the button is one click.
    connect(w.button, &QToolButton::clicked, this, [&clicks] { ++clicks; });
    QVERIFY(w.show());

    const QPoint centre = w.button->rect().center();
    if (state >= 1) {
        QTest::mouseMove(w.button, centre);
        // Waits until the button registers the hover before it is grabbed.
        QTRY_VERIFY(w.button->underMouse());
    }
    if (state == 2)
        QTest::mousePress(w.button, Qt::LeftButton, Qt::NoModifier, centre);
    const QImage shown = w.button->grab().toImage();
    if (state == 2)
        QTest::mouseRelease(w.button, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(clicks, state == 2 ? 1 : 0);

    const int middle = shown.height() / 2;
    // x 3 is inside the one-pixel edge and the one-pixel inner ring, so it shows the face.
    QCOMPARE(shown.pixelColor(3, middle), face);
    QCOMPARE(shown.pixelColor(0, middle), edge);
    QCOMPARE(shown.pixelColor(shown.width() - 1, middle), edge);
    QCOMPARE(shown.pixelColor(middle, 0), edge);
    // The second ring: x 1 and y 1 on the top and left, width - 2 and height - 2 on the bottom and
    // right.
    QCOMPARE(shown.pixelColor(1, middle), insideLeft);
    QCOMPARE(shown.pixelColor(middle, 1), insideLeft);
    QCOMPARE(shown.pixelColor(shown.width() - 2, middle), insideRight);
    QCOMPARE(shown.pixelColor(middle, shown.height() - 2), insideRight);
    // The key colour shows the face of the moment.
    const QPoint hole = w.button->glyphRect().topLeft() + QPoint(16, 16) +
                        (state == 2 ? QPoint(1, 1) : QPoint(0, 0));
    QCOMPARE(shown.pixelColor(hole), face);
    // A click must not take the focus.
    QVERIFY(!w.button->hasFocus());
}

void TestControls::disabledToolButtonGreysPictureAndCaption()
{
    ToolWindow w;
    // Disabled before showing, so the first paint is already the disabled one.
    w.button->setGlyph(keyedPicture({32, 32}, 0xffff00ff, 0xff1078c8, QImage::Format_RGB32));
    w.button->setEnabled(false);
    QVERIFY(w.show());
    const QImage shown = w.button->grab().toImage();
    const QRect glyph = w.button->glyphRect();
    // (4, 4) lies inside the block, past its two-pixel key margin.
    const QColor block = shown.pixelColor(glyph.topLeft() + QPoint(4, 4));
    QVERIFY(block != QColor(0x10, 0x78, 0xc8));
    // Grey means equal red, green and blue.
    QCOMPARE(block.red(), block.green());
    QCOMPARE(block.green(), block.blue());
    // Key pixels still show the face while the button is disabled.
    QCOMPARE(shown.pixelColor(glyph.topLeft() + QPoint(16, 16)), kToolFace);
    QCOMPARE(shown.pixelColor(glyph.topLeft()), kToolFace);
    int caption = 0;
    const QRect text = w.button->captionRect();
    // Every non-face pixel in the caption's rows must be a grey of at least 100, not black text.
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c == kToolFace)
                continue;
            ++caption;
            QVERIFY(c.red() == c.green() && c.green() == c.blue() && c.red() >= 100);
        }
    }
    QVERIFY(caption > 0);
}

namespace {

const QColor kWindowGrey(225, 225, 225); // 14803425

// Blue clearly above red and somewhat above green: (16, 120, 200) passes since 200 > 76 and 200 >
// 140; (231, 231, 231) fails.
bool isBlue(const QColor &c)
{
    return c.blue() > c.red() + 60 && c.blue() > c.green() + 20;
}

int countPixels(const QImage &image, const QRect &box, const std::function<bool(QColor)> &test)
{
    int count = 0;
    // The box is clipped to the image, so parts outside it are skipped instead of read.
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}

// The pixels of a rectangle's outermost ring.
QList<QColor> ringOf(const QImage &image, const QRect &box)
{
    // Top and bottom rows in full, then the side columns without their corners, so each pixel of a
    // box at least two high comes once; a 3 by 3 box gives 6 + 2 = 8 pixels.
    QList<QColor> ring;
    for (int x = box.left(); x <= box.right(); ++x)
        ring << image.pixelColor(x, box.top()) << image.pixelColor(x, box.bottom());
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        ring << image.pixelColor(box.left(), y) << image.pixelColor(box.right(), y);
    return ring;
}

QSet<QRgb> colorsIn(const QImage &image, const QRect &box)
{
    // Distinct ARGB values, so a face with its arrow gives a set of two.
    QSet<QRgb> colors;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            colors.insert(image.pixel(x, y));
    return colors;
}

// Pure black pixels on the ring, which is where the focus dots are drawn.
int focusDots(const QImage &image, const QRect &ring)
{
    int dots = 0;
    for (const QColor &c : ringOf(image, ring))
        dots += c == Qt::black;
    return dots;
}

// A window of the main window's grey holding one control at (10, 10), and an edit below it
// that has the focus to begin with.
struct LookWindow {
    // Owns the control once it is reparented, so tests create controls with new and never delete
    // them.
    QWidget window;
    QLineEdit *other = new QLineEdit(&window);

    explicit LookWindow(QWidget *control, QSize size)
    {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, kWindowGrey);
        window.setPalette(pal);
        // Filled so the grey really shows behind controls that leave their background unpainted.
        window.setAutoFillBackground(true);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(12);
        window.setFont(font);
        // Room around the control, and 60 pixels below it for the edit.
        window.resize(size.width() + 40, size.height() + 60);
        control->setParent(&window);
        control->setGeometry(QRect(QPoint(10, 10), size));
        // Placed 10 pixels below the control, out of its way.
        other->setGeometry(10, size.height() + 20, 40, 20);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // The control must start without focus, so tests can give it the focus only where a row
        // asks for it.
        other->setFocus();
        // QTest keeps the pointer where the last test left it.
        mouseAway();
        return other->hasFocus();
    }

    // The window's bottom-right corner, beyond both the control and the edit.
    void mouseAway() { QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2)); }
};

// The states a control can be put in for the look tables.
enum class Press { Idle, Hot, Pressed, Focused };

// Puts a control into one state of the table; a pressed button is released by the caller.
void enterState(QWidget *control, Press state)
{
    // Hot only moves the pointer; Pressed moves it first so the control is also hot, then presses;
    // Focused only sets the focus.
    const QPoint centre(control->width() / 2, control->height() / 2);
    switch (state) {
    case Press::Idle:
        break;
    case Press::Hot:
        QTest::mouseMove(control, centre);
        break;
    case Press::Pressed:
        QTest::mouseMove(control, centre);
        QTest::mousePress(control, Qt::LeftButton, {}, centre);
        break;
    case Press::Focused:
        control->setFocus();
        break;
    }
}

// A scroll bar whose style option the test can read, to find where each part lies.
class OpenScrollBar : public QScrollBar {
public:
    // initStyleOption is protected in QScrollBar; this subclass uses it to find where the style
    // puts each part.
    OpenScrollBar() : QScrollBar(Qt::Vertical) {}
    QRect partRect(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    }
};

} // namespace

// Let Press and the push button's look be column types for QFETCH.
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(controls::PushButton::Look)

void TestControls::dropDownListIsAGreyBoxWithABlueGlassButton_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("idle: white field") << false;
    QTest::newRow("focused: highlighted field") << true;
}

void TestControls::dropDownListIsAGreyBoxWithABlueGlassButton()
{
    QFETCH(bool, focused);
    auto *list = new DropDownList;
    LookWindow w(list, {321, 20});
    QVERIFY(w.show());
    if (focused) {
        list->setFocus();
        QVERIFY(list->hasFocus());
    }
    const QImage shown = list->grab().toImage();
    // The whole outer ring is one mid grey.
    for (const QColor &c : ringOf(shown, list->rect()))
        QCOMPARE(c, QColor(127, 127, 127));
    // The field, empty here: white just inside the border, the highlight within while focused.
    const QRect field = list->fieldRect();
    QCOMPARE(shown.pixelColor(field.topLeft()), QColor(Qt::white));
    // Empty, the field is white at its corner; with the focus its inside takes the palette's
    // active highlight.
    QCOMPARE(shown.pixelColor(field.center()),
             focused ? list->palette().color(QPalette::Active, QPalette::Highlight)
                     : QColor(Qt::white));
    // The button: grey 231 round a blue glass with a black arrow.
    const QRect button = list->buttonRect();
    // The button ends one pixel inside the right edge, leaving room for the border.
    QCOMPARE(button.right(), list->width() - 2);
    QCOMPARE(shown.pixelColor(button.topLeft()), QColor(231, 231, 231));
    QCOMPARE(shown.pixelColor(button.bottomRight()), QColor(231, 231, 231));
    // The blue glass fills more than a third of the button, and the arrow holds at least 7 black
    // pixels.
    QVERIFY(countPixels(shown, button, isBlue) > button.width() * button.height() / 3);
    QVERIFY(countPixels(shown, button, [](QColor c) { return c == Qt::black; }) >= 7);
    if (!focused)
        QCOMPARE(countPixels(shown, field, isBlue), 0);
}

void TestControls::radioButtonShowsABlueCentreOnlyWhenChecked_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("focused");
    QTest::newRow("unchecked") << false << false;
    QTest::newRow("checked") << true << false;
    QTest::newRow("checked, focused") << true << true;
}

void TestControls::radioButtonShowsABlueCentreOnlyWhenChecked()
{
    QFETCH(bool, checked);
    QFETCH(bool, focused);
    auto *button = new RadioButton(QStringLiteral("1.5倍行距"));
    LookWindow w(button, {78, 21});
    QVERIFY(w.show());
    button->setChecked(checked);
    if (focused)
        button->setFocus();
    const QImage shown = button->grab().toImage();
    const QRect bullet = controls::markRect(*button);
    // A 13 by 13 bullet whatever the state.
    QCOMPARE(bullet.size(), QSize(13, 13));
    // Its own background, the bullet's grey rim, and the centre.
    QCOMPARE(shown.pixelColor(button->width() - 1, 0), kWindowGrey);
    const QColor rim = shown.pixelColor(bullet.left(), bullet.center().y());
    // The rim is neither window grey nor blue.
    QVERIFY(rim != kWindowGrey && !isBlue(rim));
    QCOMPARE(isBlue(shown.pixelColor(bullet.center())), checked);
    QCOMPARE(countPixels(shown, bullet, isBlue) > 0, checked);
    // The caption is drawn whole, and framed by dots while focused.
    const QRect caption = controls::markCaptionRect(*button, button->text());
    // The caption's rectangle is exactly the width of its text, so it is not cut short.
    QCOMPARE(caption.width(), button->fontMetrics().horizontalAdvance(button->text()));
    QVERIFY(countPixels(shown, caption, [](QColor c) { return qGray(c.rgb()) < 96; }) > 20);
    // The dots lie on a ring one pixel outside the caption and appear only with the focus.
    QCOMPARE(focusDots(shown, caption.adjusted(-1, -1, 1, 1)) > 0, focused);
}

void TestControls::checkBoxTurnsBlueWithADarkTickWhenChecked_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("focused");
    QTest::newRow("unchecked") << false << false;
    QTest::newRow("checked") << true << false;
    QTest::newRow("unchecked, focused") << false << true;
}

void TestControls::checkBoxTurnsBlueWithADarkTickWhenChecked()
{
    QFETCH(bool, checked);
    QFETCH(bool, focused);
    auto *box = new CheckBox(QStringLiteral("显示水线"));
    LookWindow w(box, {71, 21});
    QVERIFY(w.show());
    QSignalSpy toggles(box, &QCheckBox::toggled);
    box->setChecked(checked);
    // setChecked emits toggled once, and not at all when the state does not change.
    QCOMPARE(toggles.size(), checked ? 1 : 0);
    if (focused)
        box->setFocus();
    const QImage shown = box->grab().toImage();
    const QRect mark = controls::markRect(*box);
    QCOMPARE(shown.pixelColor(box->width() - 1, 0), kWindowGrey);
    const int blue = countPixels(shown, mark, isBlue);
    // Dark pixels within the mark, two pixels in from its edge, which is where the tick is drawn.
    const int tick = countPixels(shown, mark.adjusted(2, 2, -2, -2), [](QColor c) {
        return c.red() < 64 && c.green() < 64 && c.blue() < 96;
    });
    if (checked) {
        QVERIFY(blue > mark.width() * mark.height() / 3);
        QVERIFY(tick > 4);
    } else {
        QCOMPARE(blue, 0);
        QCOMPARE(tick, 0);
        // A white glass square: light inside a grey rim.
        QVERIFY(qGray(shown.pixel(mark.center())) > 200);
        // The mark's left edge at mid-height is the darker rim.
        QVERIFY(qGray(shown.pixel(mark.left(), mark.center().y())) < 180);
    }
    const QRect caption = controls::markCaptionRect(*box, box->text());
    QCOMPARE(focusDots(shown, caption.adjusted(-1, -1, 1, 1)) > 0, focused);
}

void TestControls::markAndCaptionTakeTheClick_data()
{
    QTest::addColumn<bool>("radio");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("takes");
    // The caption "显示水线" (48 px) or "单倍行距" ends at x 64, in a box 71 or 72 wide.
    QTest::newRow("check box: mark") << false << 6 << true;
    // x is where the click lands, 10 pixels down; takes is whether it toggles the button.
    QTest::newRow("check box: caption") << false << 40 << true;
    QTest::newRow("check box: beyond the caption") << false << 69 << false;
    QTest::newRow("radio button: mark") << true << 6 << true;
    QTest::newRow("radio button: caption") << true << 60 << true;
    QTest::newRow("radio button: beyond the caption") << true << 70 << false;
}

void TestControls::markAndCaptionTakeTheClick()
{
    QFETCH(bool, radio);
    QFETCH(int, x);
    QFETCH(bool, takes);
    QAbstractButton *button =
        radio ? static_cast<QAbstractButton *>(new RadioButton(QStringLiteral("单倍行距")))
              : new CheckBox(QStringLiteral("显示水线"));
    // One or two pixels of the box lie beyond the caption's end at 64, and a click there must be
    // ignored.
    LookWindow w(button, {radio ? 72 : 71, 21});
    QVERIFY(w.show());
    QSignalSpy toggles(button, &QAbstractButton::toggled);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, 10));
    QCOMPARE(button->isChecked(), takes);
    QCOMPARE(toggles.size(), takes ? 1 : 0);
}

void TestControls::pushButtonLooks_data()
{
    // Four states for each of the two looks.
    QTest::addColumn<PushButton::Look>("look");
    QTest::addColumn<Press>("state");
    const struct {
        const char *name;
        PushButton::Look look;
        Press state;
    } rows[] = {
        {"WinXP idle", PushButton::Look::WinXP, Press::Idle},
        {"WinXP under the mouse", PushButton::Look::WinXP, Press::Hot},
        {"WinXP pressed", PushButton::Look::WinXP, Press::Pressed},
        {"WinXP focused", PushButton::Look::WinXP, Press::Focused},
        {"MacOS idle", PushButton::Look::MacOS, Press::Idle},
        {"MacOS under the mouse", PushButton::Look::MacOS, Press::Hot},
        {"MacOS pressed", PushButton::Look::MacOS, Press::Pressed},
        {"MacOS focused", PushButton::Look::MacOS, Press::Focused},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.look << row.state;
}

void TestControls::pushButtonLooks()
{
    QFETCH(PushButton::Look, look);
    QFETCH(Press, state);
    const bool xp = look == PushButton::Look::WinXP;
    // The size differs with the look, since each is measured at its own size.
    const QSize size = xp ? QSize(73, 23) : QSize(80, 27);
    auto *button = new PushButton;
    button->setText(xp ? QStringLiteral("查找作者") : QStringLiteral("确定"));
    button->setLook(look);
    LookWindow w(button, size);
    // The window behind in a colour of its own; the button keeps the grey it would inherit in
    // the reader's windows.
    const QColor behind(200, 40, 40);
    QPalette windowPalette = w.window.palette();
    windowPalette.setColor(QPalette::Window, behind);
    w.window.setPalette(windowPalette);
    // The grey is set on the button itself, so its corners can be told from the window behind.
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::Window, kWindowGrey);
    button->setPalette(buttonPalette);
    QVERIFY(w.show());
    // Grabbed through the window before the state is entered, so transparent parts show the window
    // behind and the face can be compared with its idle colour.
    const QImage idle = w.window.grab(button->geometry()).toImage();
    enterState(button, state);
    // Hot under the mouse and while pressed; down only while pressed.
    QCOMPARE(button->isHot(), state == Press::Hot || state == Press::Pressed);
    QCOMPARE(button->isDown(), state == Press::Pressed);
    const QImage shown = w.window.grab(button->geometry()).toImage();
    if (state == Press::Pressed)
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    w.mouseAway();

    const int midX = size.width() / 2;
    const QPoint face(6, size.height() / 2);
    if (xp) {
        // Not transparent: the corners show the button's own grey.
        QCOMPARE(shown.pixelColor(0, 0), kWindowGrey);
        // The border colour at the middle of the top edge and of the left edge.
        QCOMPARE(shown.pixelColor(midX, 0), QColor(0, 60, 116));
        QCOMPARE(shown.pixelColor(0, size.height() / 2), QColor(0, 60, 116));
        const QColor inner = shown.pixelColor(midX, 1);
        // The inner line just under the top border turns orange only while hot, not while pressed.
        const bool orange =
            inner.red() > 220 && inner.green() > 140 && inner.green() < 215 && inner.blue() < 100;
        QCOMPARE(orange, state == Press::Hot);
        if (state == Press::Pressed)
            QVERIFY(qGray(shown.pixel(face)) < qGray(idle.pixel(face)));
        else
            QCOMPARE(shown.pixelColor(face), idle.pixelColor(face));
        // The dots lie on a ring 3 pixels inside the button and appear only with the focus.
        QCOMPARE(focusDots(shown, QRect(QPoint(0, 0), size).adjusted(3, 3, -3, -3)) > 0,
                 button->hasFocus());
    } else {
        // Transparent round the pill.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
              QPoint(size.width() - 1, size.height() - 1)})
            QCOMPARE(shown.pixelColor(corner), behind);
        const QPoint middle(10, size.height() / 2);
        // At x 10, the middle of the pill turns blue while hot or pressed.
        QCOMPARE(isBlue(shown.pixelColor(middle)), state == Press::Hot || state == Press::Pressed);
        QVERIFY(!isBlue(idle.pixelColor(middle)));
        // The grey border of the pill, and the blue ring outside it while focused.
        QVERIFY(qGray(idle.pixel(midX, 2)) < 180);
        const QColor ring = shown.pixelColor(midX, 0);
        // Row 0 shows the window behind unless the focus ring is drawn there, and that ring is
        // blue.
        QCOMPARE(ring == behind, !button->hasFocus());
        if (button->hasFocus())
            QVERIFY(ring.blue() > ring.red() + 40);
    }
    // Pressing also gives the focus.
    QCOMPARE(button->hasFocus(), state == Press::Focused || state == Press::Pressed);
}

void TestControls::spinBoxIsFlatAndCreamWhileFocused_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("idle: white") << false;
    QTest::newRow("focused: cream") << true;
}

void TestControls::spinBoxIsFlatAndCreamWhileFocused()
{
    QFETCH(bool, focused);
    SpinWindow w;
    // A fixed size, so the rectangles the style reports fit the checks below.
    w.spin->setFixedSize(49, 21);
    QVERIFY(w.activate());
    // activate() leaves the focus in the box; the idle row moves it to next.
    if (!focused)
        w.next->setFocus();
    QCOMPARE(w.spin->hasFocus(), focused);
    // Off the buttons, which darken under the mouse.
    QTest::mouseMove(w.next, QPoint(w.next->width() - 2, 2));
    const QImage shown = w.spin->grab().toImage();
    for (const QColor &c : ringOf(shown, w.spin->rect()))
        QCOMPARE(c, QColor(128, 128, 128));
    const QColor face = focused ? QColor(255, 245, 236) : QColor(Qt::white);
    QStyleOptionSpinBox option;
    option.initFrom(w.spin);
    // The edit field's rectangle; its right end is empty, since "11" is drawn at the left.
    const QRect edit = w.spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                       QStyle::SC_SpinBoxEditField, w.spin);
    const QRect up =
        w.spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, w.spin);
    // The face beside the edit and in the edit's empty right end.
    QCOMPARE(shown.pixelColor(1, w.spin->height() / 2), face);
    QCOMPARE(shown.pixelColor(edit.right() - 1, edit.top() + 1), face);
    // Flat buttons: one face colour and the black arrow, nothing lighter or darker at the edges.
    const QSet<QRgb> colors = colorsIn(shown, up);
    // Exactly two colours in the up button: no highlight or shadow line at its edges.
    QCOMPARE(colors, (QSet<QRgb>{QColor(231, 231, 231).rgb(), QColor(Qt::black).rgb()}));
}

void TestControls::flatEditHasOneFlatBorderRoundAWhiteField()
{
    auto *edit = new controls::FlatEdit;
    LookWindow w(edit, {121, 18});
    QVERIFY(w.show());
    edit->setFocus();
    const QImage shown = edit->grab().toImage();
    // One mid grey ring outside.
    for (const QColor &c : ringOf(shown, edit->rect()))
        QCOMPARE(c, QColor(128, 128, 128));
    // No second, inner line of a sunken edge.
    for (const QColor &c : ringOf(shown, edit->rect().adjusted(1, 1, -1, -1)))
        QCOMPARE(c, QColor(Qt::white));
}

void TestControls::flatScrollBarPaintsEachPartFlat_data()
{
    QTest::addColumn<Press>("state");
    QTest::newRow("idle") << Press::Idle;
    QTest::newRow("thumb under the mouse") << Press::Hot;
    QTest::newRow("thumb pressed") << Press::Pressed;
}

void TestControls::flatScrollBarPaintsEachPartFlat()
{
    QFETCH(Press, state);
    // Both are reparented into the window, which then owns them.
    auto *area = new QAbstractScrollArea;
    auto *bar = new OpenScrollBar;
    area->setVerticalScrollBar(bar);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Applied after the bar is installed; the cast further down shows that the bar took the flat
    // style.
    controls::applyFlatScrollBars(area);
    LookWindow w(area, {200, 300});
    bar->setRange(0, 100);
    // Range 0 to 100 with a page of 20, at 30, puts the thumb away from both ends with track above
    // it.
    bar->setPageStep(20);
    bar->setValue(30);
    QVERIFY(w.show());
    QVERIFY(qobject_cast<controls::FlatScrollBarStyle *>(bar->style()));

    const QRect thumb = bar->partRect(QStyle::SC_ScrollBarSlider);
    QVERIFY(thumb.height() > 10);
    const QPoint onThumb = thumb.center();
    if (state == Press::Hot)
        QTest::mouseMove(bar, onThumb);
    if (state == Press::Pressed)
        QTest::mousePress(bar, Qt::LeftButton, {}, onThumb);
    // Grabbed while the press is held, then released.
    const QImage shown = bar->grab().toImage();
    if (state == Press::Pressed)
        QTest::mouseRelease(bar, Qt::LeftButton, {}, onThumb);
    w.mouseAway();

    // The track above the thumb, light; the thumb one grey darker than it, with no lighter
    // pixel anywhere on its edges (where a raised 3D thumb has its highlight).
    const QColor track = shown.pixelColor(bar->width() / 2, thumb.top() - 2);
    // Two pixels above the thumb is the light track.
    QVERIFY(qGray(track.rgb()) >= 230);
    const QSet<QRgb> thumbColors = colorsIn(shown, thumb);
    // Exactly two colours inside the thumb's rectangle, one of them the track's own, so track
    // shows within it.
    QCOMPARE(int(thumbColors.size()), 2);
    QVERIFY(thumbColors.contains(track.rgb()));
    const QColor grey = shown.pixelColor(onThumb);
    QVERIFY(qGray(grey.rgb()) < qGray(track.rgb()) - 20);
    for (const QColor &c : ringOf(shown, thumb))
        QVERIFY(c == grey || c == track);
    if (state == Press::Pressed)
        QVERIFY(qGray(grey.rgb()) < qGray(FlatScrollBarStyle::kThumb));
    // Each arrow button: a face and its arrow, nothing else.
    for (const QStyle::SubControl part :
         {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        const QRect button = bar->partRect(part);
        QVERIFY(!button.isEmpty());
        const QSet<QRgb> colors = colorsIn(shown, button);
        QCOMPARE(int(colors.size()), 2);
        QVERIFY(colors.contains(shown.pixel(button.topLeft())));
        for (const QColor &c : ringOf(shown, button))
            QCOMPARE(c, shown.pixelColor(button.topLeft()));
    }
}

// Builds the application object and runs every private slot of TestControls; the moc include is
// needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
