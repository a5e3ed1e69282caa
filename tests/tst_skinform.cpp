/*
 * Qt Test cases for the skinned window frame: a SkinForm wraps an existing widget or dialog, grows
 * it by the frame, and adds caption buttons, a system menu, a tray icon, hints, a shape mask and
 * magnetic snapping to the work-area edges. Each slot checks one of these through geometry,
 * grabbed pixels or synthetic events. Most cases build a HandLaidWindow and show it, then wait for
 * exposure before sending mouse, help or enter events, because grabs, masks and event delivery
 * need the shown window. The functions snapPosition, frameShape, drawFrame, frameParts and
 * drawFramePart are tested directly against images of the stored skin. cleanup resets the
 * class-wide fade-in and notification-area switches and hides the shared hint after every case, so
 * no case inherits another's settings.
 */
#include "skin/framelayout.h"
#include "skin/package.h"
#include "skin/skinform.h"
#include "skin/skinhint.h"
#include "skin/skinmenu.h"

#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QVBoxLayout>

using namespace skin;

namespace {

// Border icons of the main window: everything except maximise, so the maximise place is the one
// caption slot left blank.
constexpr TBorderIcons kMainIcons = biSystemMenu | biMinimize | biRollUp | biMinimizeToTray;

// A fixed 300 x 200 window laid out by hand, as the main and About windows are.
struct HandLaidWindow {
    // Declared before the pointers so it exists when the constructor parents the edits to it; the
    // edits are deleted with it through the Qt object tree.
    QWidget window;
    QLineEdit *first;
    QLineEdit *second;
    // Never shown, so the tests can check that wrapping the window in the frame does not make a
    // hidden child visible.
    QLineEdit *hidden;
    SkinForm *frame;

    // Focus is given to `second` and `hidden` is hidden before the SkinForm is built, so the
    // checks on focus and visibility show that the frame keeps both states.
    explicit HandLaidWindow(TBorderIcons icons)
    {
        window.setFixedSize(300, 200);
        window.setWindowTitle(QStringLiteral("Odelane"));
        first = new QLineEdit(&window);
        first->setGeometry(10, 20, 100, 20);
        second = new QLineEdit(&window);
        second->setGeometry(150, 170, 100, 20);
        hidden = new QLineEdit(&window);
        hidden->hide();
        second->setFocus();
        // After this call the 300 x 200 window grows to 322 x 242 and its children sit in the
        // frame's client widget, as clientKeepsItsSizeAndContentsInsideTheFrame checks.
        frame = new SkinForm(&window, storedSkin(), icons);
    }
};

// Flattens a menu for comparison: a separator becomes "-" and an action with a shortcut gets a tab
// and the shortcut text, which is where the expected close item's "\tAlt+F4" comes from.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (!action->shortcut().isEmpty())
            text += QLatin1Char('\t') + action->shortcut().toString();
        texts.append(text);
    }
    return texts;
}

// Centre of a caption button in window coordinates, so a click there hits the button whether it is
// active or blank.
QPoint centreOf(SkinForm *frame, const char *command)
{
    return frame->buttonRect(command).center();
}

// The six caption places whose active or blank state depends on the border icons; "cmtraybutton"
// is left out because the hand-laid frame gives it no place.
const QByteArrayList kCommands = {"cmsysmenu",  "cmrollup",   "cmminimizetotray",
                                  "cmminimize", "cmmaximize", "cmclose"};

} // namespace

class TestSkinForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void snapsToTheWorkAreaEdges_data();
    void snapsToTheWorkAreaEdges();
    void clientKeepsItsSizeAndContentsInsideTheFrame();
    void windowWithALayoutGetsTheFrameAsMargins();
    void captionButtonsActiveOrBlankByBorderIcons_data();
    void captionButtonsActiveOrBlankByBorderIcons();
    void buttonsKeepTheirDistanceFromTheirEdge();
    void systemMenuItemsFollowIconsAndState_data();
    void systemMenuItemsFollowIconsAndState();
    void systemMenuIsRebuiltAtEachOpening();
    void rollUpLeavesTheCaptionBarAndComesBack();
    void captionDoubleClickRollsUpOnlyWithRollUp();
    void closeButtonClosesAndBlankPlacesDoNothing();
    void draggingTheCaptionSnaps();
    void captionButtonsShowTheirNamesAsHints();
    void widgetToolTipsShowInTheSkinnedHint();
    void cornersOutsideTheShapeAreNotPartOfTheWindow();
    void shapeIsTheMasksWhitePixelsLeftOut_data();
    void shapeIsTheMasksWhitePixelsLeftOut();
    void frameDrawnInPartsIsTheFrameDrawnWhole_data();
    void frameDrawnInPartsIsTheFrameDrawnWhole();
    void hoveredButtonMorphsToItsPicture();
    void colorKeyLeavesOutItsPixelsUntilTheFadeIn();
    void trayMenuOffersRestoreAndClose();
    void aLostReleaseEndsTheDragAndThePress();
    void enteringTheClientAreaLeavesTheButton();
    void aClickRightAfterTheMenuClosesActs_data();
    void aClickRightAfterTheMenuClosesActs();
};

// Resets state shared by every SkinForm. Without it, a case that turns on fade-in or the
// notification area, or leaves a hint up, would change the outcome of the cases that follow.
void TestSkinForm::cleanup()
{
    SkinForm::setFadeInEnabled(false);
    SkinForm::setNotificationAreaAvailable(false);
    if (SkinHint *hint = SkinHint::instance())
        hint->hideHint();
}

// The rows show that an edge snaps when it is less than 10 pixels from the work-area edge, inside
// or outside, and stays put at 10. For example, "right 9" places the right edge at 771 + 500 =
// 1271, 9 short of 1280, so x becomes 1280 - 500 = 780.
void TestSkinForm::snapsToTheWorkAreaEdges_data()
{
    QTest::addColumn<QRect>("proposed");
    QTest::addColumn<QPoint>("placed");
    // Work area 0,0 1280 x 1000 (see below); windows 500 x 400 unless the row says otherwise.
    QTest::newRow("left 9 inside") << QRect(9, 300, 500, 400) << QPoint(0, 300);
    // At a distance of exactly 10 the window keeps its place, so the snapping distance is strictly
    // less than 10.
    QTest::newRow("left 10 inside") << QRect(10, 300, 500, 400) << QPoint(10, 300);
    QTest::newRow("left 9 outside") << QRect(-9, 300, 500, 400) << QPoint(0, 300);
    QTest::newRow("left 10 outside") << QRect(-10, 300, 500, 400) << QPoint(-10, 300);
    QTest::newRow("top 9") << QRect(300, 9, 500, 400) << QPoint(300, 0);
    QTest::newRow("top 10") << QRect(300, 10, 500, 400) << QPoint(300, 10);
    QTest::newRow("right 9") << QRect(771, 300, 500, 400) << QPoint(780, 300);
    QTest::newRow("right 10") << QRect(770, 300, 500, 400) << QPoint(770, 300);
    // The right edge is 789 + 500 = 1289, 9 past 1280, so the window is pulled back to 780 as
    // well.
    QTest::newRow("right 9 outside") << QRect(789, 300, 500, 400) << QPoint(780, 300);
    QTest::newRow("bottom 9") << QRect(300, 591, 500, 400) << QPoint(300, 600);
    QTest::newRow("bottom 10") << QRect(300, 590, 500, 400) << QPoint(300, 590);
    // Both axes snap independently. Left -3 goes to 0; the bottom 595 + 400 = 995 is 5 above 1000,
    // so y becomes 600.
    QTest::newRow("corner") << QRect(-3, 595, 500, 400) << QPoint(0, 600);
    // Left gap 3 and right gap 1280 - (3 + 1275) = 2 both qualify; the right edge is applied,
    // giving x = 1280 - 1275 = 5.
    QTest::newRow("both sides: right wins") << QRect(3, 300, 1275, 400) << QPoint(5, 300);
    // Top gap 2 and bottom gap 1000 - (2 + 995) = 3 both qualify; the bottom is applied, giving y
    // = 1000 - 995 = 5.
    QTest::newRow("both top and bottom: bottom wins") << QRect(300, 2, 500, 995) << QPoint(300, 5);
    QTest::newRow("far from every edge") << QRect(300, 300, 500, 400) << QPoint(300, 300);
}

void TestSkinForm::snapsToTheWorkAreaEdges()
{
    QFETCH(QRect, proposed);
    QFETCH(QPoint, placed);
    // The work area is passed explicitly, so the snapping is checked without any real screen.
    QCOMPARE(snapPosition(proposed, QRect(0, 0, 1280, 1000), SkinForm::kMagneticSize), placed);
    // The same against a work area that does not start at the origin.
    QCOMPARE(snapPosition(proposed.translated(100, 40), QRect(100, 40, 1280, 1000),
                          SkinForm::kMagneticSize),
             placed + QPoint(100, 40));
}

// The frame adds 11 pixels left and right and 32 above and 10 below: 300 + 22 = 322 and 200 + 42 =
// 242. The client sits at 11,32, and the children keep their own geometry inside it.
void TestSkinForm::clientKeepsItsSizeAndContentsInsideTheFrame()
{
    HandLaidWindow w(kMainIcons);
    QVERIFY(w.window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.window.size(), QSize(322, 242));
    // Equal minimum and maximum size mean the fixed size of the unframed window carries over to
    // the framed one.
    QCOMPARE(w.window.minimumSize(), w.window.maximumSize());
    QVERIFY(w.frame->client());
    QCOMPARE(w.frame->client()->geometry(), QRect(11, 32, 300, 200));
    QCOMPARE(w.first->parentWidget(), w.frame->client());
    QCOMPARE(w.first->geometry(), QRect(10, 20, 100, 20));
    QCOMPARE(w.second->geometry(), QRect(150, 170, 100, 20));

    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(w.first->isVisible());
    QVERIFY(!w.hidden->isVisible());
    QCOMPARE(w.window.focusWidget(), w.second);
    // The client offset plus the edit's own position: 11 + 10 = 21 and 32 + 20 = 52.
    QCOMPARE(w.first->mapTo(&w.window, QPoint(0, 0)), QPoint(21, 52));
}

// A window with a layout gets no client widget. Instead the frame becomes the layout's margins, so
// the 400 x 300 content area grows to 422 x 342 with the child at 11,32.
void TestSkinForm::windowWithALayoutGetsTheFrameAsMargins()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QWidget(&dialog);
    layout->addWidget(edit);
    dialog.resize(400, 300);
    SkinForm frame(&dialog, storedSkin(), {});
    QVERIFY(!frame.client());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(422, 342));
    QCOMPARE(edit->geometry(), QRect(11, 32, 400, 300));
}

// Icons are passed as int because the data column is declared as int; each row lists the caption
// commands expected to be active, and close is active in every row.
void TestSkinForm::captionButtonsActiveOrBlankByBorderIcons_data()
{
    QTest::addColumn<int>("icons");
    QTest::addColumn<QByteArrayList>("active");
    QTest::newRow("main window") << int(kMainIcons)
                                 << QByteArrayList{"cmsysmenu", "cmrollup", "cmminimizetotray",
                                                   "cmminimize", "cmclose"};
    QTest::newRow("About and reading windows") << 0 << QByteArrayList{"cmclose"};
    QTest::newRow("maximise only") << int(biMaximize) << QByteArrayList{"cmmaximize", "cmclose"};
}

// Each button is checked both through buttonActive and by pixels in a grab of the shown window.
void TestSkinForm::captionButtonsActiveOrBlankByBorderIcons()
{
    QFETCH(int, icons);
    QFETCH(QByteArrayList, active);
    HandLaidWindow w{TBorderIcons(icons)};
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QImage shot = w.window.grab().toImage();
    const Skin &skin = *storedSkin();
    for (const QByteArray &command : kCommands) {
        QCOMPARE(w.frame->buttonActive(command), active.contains(command));
        const CaptionButton *button = skin.button(command);
        QVERIFY(button);
        const QRect place = w.frame->buttonRect(command);
        // An active button shows the frame's round button; a blank one the blank patch.
        const QImage expected =
            active.contains(command)
                ? skin.frame.copy(button->rect)
                : skin.picture(button->activePicture).copy(button->disabledRect);
        // Both sides are converted to RGB32, so only colour is compared and alpha or format
        // differences between grab and skin image do not count.
        QCOMPARE(shot.copy(place).convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }
}

// Left-side buttons keep fixed positions, and right-side ones keep their distance from the right
// edge. With width 322, close is at 322 - 188 + 158 = 292 and minimise at 322 - 188 + 110 = 244.
void TestSkinForm::buttonsKeepTheirDistanceFromTheirEdge()
{
    HandLaidWindow w(kMainIcons);
    const int width = w.window.width();
    QCOMPARE(w.frame->buttonRect("cmsysmenu"), QRect(7, 5, 23, 24));
    QCOMPARE(w.frame->buttonRect("cmtraybutton").isNull(), true);
    QCOMPARE(w.frame->buttonRect("cmminimizetotray"), QRect(55, 5, 23, 24));
    QCOMPARE(w.frame->buttonRect("cmclose"), QRect(width - 188 + 158, 5, 23, 24));
    QCOMPARE(w.frame->buttonRect("cmminimize"), QRect(width - 188 + 110, 5, 23, 24));
    // The caption fills the room between the buttons: from x 79 with width 322 - 158 = 164.
    QCOMPARE(w.frame->captionRect(), QRect(79, 3, width - 158, 27));
}

// Rows pair border icons and a window state with the menu's items. A state that is currently in
// force replaces its item with the restore item, and minimising drops the minimise and roll-up
// items.
void TestSkinForm::systemMenuItemsFollowIconsAndState_data()
{
    QTest::addColumn<int>("icons");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("items");
    const QString close = QStringLiteral("关闭(&C)\tAlt+F4");
    QTest::newRow("main window") << int(kMainIcons) << "normal"
                                 << QStringList{"最小化(&n)", "向上卷拢(&l)", "最小化到图标(&T)",
                                                "-", close};
    QTest::newRow("main window rolled up")
        << int(kMainIcons) << "rolled up"
        << QStringList{"最小化(&n)", "还原(&R)", "最小化到图标(&T)", "-", close};
    QTest::newRow("main window minimised")
        << int(kMainIcons) << "minimised"
        << QStringList{"还原(&R)", "最小化到图标(&T)", "-", close};
    // With no border icons the menu holds just the separator and close in the normal state; a
    // minimised window also gets restore.
    QTest::newRow("About window") << 0 << "normal" << QStringList{"-", close};
    QTest::newRow("About window minimised")
        << 0 << "minimised" << QStringList{"还原(&R)", "-", close};
    const int sizable = int(biMinimize | biMaximize | biRollUp);
    QTest::newRow("maximise") << sizable << "normal"
                              << QStringList{"最小化(&n)", "最大化(&x)", "向上卷拢(&l)", "-",
                                             close};
    QTest::newRow("maximised") << sizable << "maximised"
                               << QStringList{"最小化(&n)", "还原(&R)", "向上卷拢(&l)", "-", close};
}

// The state is reached through the frame's own calls before the menu is rebuilt, so the items
// reflect the frame's recorded state.
void TestSkinForm::systemMenuItemsFollowIconsAndState()
{
    QFETCH(int, icons);
    QFETCH(QString, state);
    QFETCH(QStringList, items);
    HandLaidWindow w{TBorderIcons(icons)};
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    if (state == QLatin1String("rolled up"))
        w.frame->rollUp();
    else if (state == QLatin1String("minimised"))
        w.frame->minimize();
    else if (state == QLatin1String("maximised"))
        w.frame->maximize();
    // The menu is rebuilt explicitly because its items are only recomputed when it is built;
    // otherwise it would still show the normal-state items.
    w.frame->rebuildSystemMenu();
    QCOMPARE(menuTexts(w.frame->systemMenu()), items);
}

// The menu opens at the right-press point and again from the system-menu button, and the second
// opening reflects the rolled-up state set through the first.
void TestSkinForm::systemMenuIsRebuiltAtEachOpening()
{
    HandLaidWindow w(kMainIcons);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::mousePress(&w.window, Qt::RightButton, {}, QPoint(100, 15));
    QMenu *menu = w.frame->systemMenu();
    // The menu is shown asynchronously after the press, so the check is retried until it appears.
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseRelease(&w.window, Qt::RightButton, {}, QPoint(100, 15));
    QCOMPARE(menuTexts(menu).size(), 5);
    // Being contained one pixel inside the press point places the menu's top-left corner at the
    // pointer.
    QVERIFY(menu->geometry().contains(w.window.mapToGlobal(QPoint(100, 15)) + QPoint(1, 1)));
    menu->close();

    // The roll-up item of the menu rolls the window up; the next opening offers restoring.
    w.frame->rebuildSystemMenu();
    // The item at index 1 is the roll-up item in the normal state, and restore once rolled up.
    menu->actions().at(1)->trigger();
    QVERIFY(w.frame->rolledUp());
    QTest::mouseClick(&w.window, Qt::LeftButton, {}, centreOf(w.frame, "cmsysmenu"));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menuTexts(menu).at(1), QStringLiteral("还原(&R)"));
    // Opened from the button, the menu drops to one pixel below the button's bottom-left corner
    // rather than opening at the pointer.
    QCOMPARE(menu->pos(),
             w.window.mapToGlobal(w.frame->buttonRect("cmsysmenu").bottomLeft() + QPoint(0, 1)));
    QCOMPARE(menu->actions().size(), 5);
    menu->actions().at(1)->trigger();
    QVERIFY(!w.frame->rolledUp());
    menu->close();
}

// Rolling up leaves the frame's 32 top and 10 bottom rows, 42 in all, at the full width, and hides
// the client. Rolling down restores the fixed 322 x 242 size, visibility and focus.
void TestSkinForm::rollUpLeavesTheCaptionBarAndComesBack()
{
    HandLaidWindow w(kMainIcons);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseClick(&w.window, Qt::LeftButton, {}, centreOf(w.frame, "cmrollup"));
    QVERIFY(w.frame->rolledUp());
    QCOMPARE(w.window.height(), 42);
    QCOMPARE(w.window.width(), 322);
    QVERIFY(!w.second->isVisible());
    // Allows either a mask that stops above the last row or one that still covers the row above
    // it.
    QVERIFY(!w.window.mask().contains(QPoint(150, 41)) ||
            w.window.mask().contains(QPoint(150, 40)));

    QTest::mouseClick(&w.window, Qt::LeftButton, {}, centreOf(w.frame, "cmrollup"));
    QVERIFY(!w.frame->rolledUp());
    QCOMPARE(w.window.size(), QSize(322, 242));
    // Rolling down must also restore the fixed-size constraint, not only the current size.
    QCOMPARE(w.window.minimumSize(), QSize(322, 242));
    QCOMPARE(w.window.maximumSize(), QSize(322, 242));
    QVERIFY(w.second->isVisible());
    QVERIFY(!w.hidden->isVisible());
    QCOMPARE(w.window.focusWidget(), w.second);
}

// A double-click on the caption toggles roll-up only when the border icons include it. Without it,
// the window keeps its height and stays open.
void TestSkinForm::captionDoubleClickRollsUpOnlyWithRollUp()
{
    HandLaidWindow main(kMainIcons);
    main.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    doubleClick(&main.window, QPoint(100, 15));
    QCOMPARE(main.window.height(), 42);
    doubleClick(&main.window, QPoint(100, 15));
    QCOMPARE(main.window.height(), 242);

    HandLaidWindow about({});
    about.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about.window));
    doubleClick(&about.window, QPoint(100, 15));
    QCOMPARE(about.window.height(), 242);
    QVERIFY(about.window.isVisible());

    // A sizable window that the toolkit shows maximised still counts as normal for its frame.
    QDialog reading;
    // The layout makes the dialog take the layout path, so the frame builds no client widget, as
    // in windowWithALayoutGetsTheFrameAsMargins.
    new QVBoxLayout(&reading);
    reading.setWindowState(Qt::WindowMaximized);
    SkinForm frame(&reading, storedSkin(), {});
    reading.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reading));
    const QSize shown = reading.size();
    doubleClick(&reading, QPoint(100, 15));
    // The frame was given no border icons, so the double-click changes nothing and the window
    // stays maximised.
    QCOMPARE(reading.size(), shown);
    QVERIFY(reading.isMaximized());
    frame.rebuildSystemMenu();
    // The menu offers no restore item: the frame counts the toolkit-maximised window as normal.
    QCOMPARE(menuTexts(frame.systemMenu()), (QStringList{"-", QStringLiteral("关闭(&C)\tAlt+F4")}));
}

// In the About window every place except close is blank. Clicking a blank place must not hide,
// minimise, roll up or open the menu.
void TestSkinForm::closeButtonClosesAndBlankPlacesDoNothing()
{
    HandLaidWindow about({});
    about.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about.window));
    for (const QByteArray &command : kCommands) {
        if (command == "cmclose")
            continue;
        QTest::mouseClick(&about.window, Qt::LeftButton, {}, centreOf(about.frame, command));
        QVERIFY(about.window.isVisible());
        QVERIFY(!about.window.isMinimized());
        QCOMPARE(about.window.height(), 242);
        QVERIFY(!about.frame->systemMenu()->isVisible());
    }
    // A press on the button and a release elsewhere is no click.
    QTest::mousePress(&about.window, Qt::LeftButton, {}, centreOf(about.frame, "cmclose"));
    // Press and release must fall on the same button for a click to act.
    QTest::mouseRelease(&about.window, Qt::LeftButton, {}, QPoint(100, 15));
    QVERIFY(about.window.isVisible());
    QTest::mouseClick(&about.window, Qt::LeftButton, {}, centreOf(about.frame, "cmclose"));
    QVERIFY(!about.window.isVisible());
}

// Dragging the caption moves the window by the pointer's offset from the press and snaps it to the
// real screen's work area. After the release, moves no longer drag.
void TestSkinForm::draggingTheCaptionSnaps()
{
    HandLaidWindow w(kMainIcons);
    w.window.move(200, 200);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QRect work = w.window.screen()->availableGeometry();
    const QPoint grip(100, 15);
    const QPoint start = w.window.pos();
    const QPoint pressedAt = w.window.mapToGlobal(grip);
    // Moves the pointer by `by` from where the caption was pressed.
    auto drag = [&](QPoint by) {
        QMouseEvent move(QEvent::MouseMove, w.window.mapFromGlobal(pressedAt + by), pressedAt + by,
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &move);
    };
    QMouseEvent press(QEvent::MouseButtonPress, grip, w.window.mapToGlobal(grip), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.window, &press);
    // The window's left edge lands 9 pixels inside the work area and snaps to it.
    drag(QPoint(work.left() + 9 - start.x(), 50));
    QCOMPARE(w.window.pos(), QPoint(work.left(), start.y() + 50));
    drag(QPoint(work.left() + 10 - start.x(), 50));
    QCOMPARE(w.window.pos(), QPoint(work.left() + 10, start.y() + 50));
    // The right edge lands 5 short of the work area's right edge and the top 3 below its top, so
    // both snap: x = right + 1 - 322, y = top.
    drag(QPoint(work.right() + 1 - 322 - 5 - start.x(), work.top() + 3 - start.y()));
    QCOMPARE(w.window.pos(), QPoint(work.right() + 1 - 322, work.top()));
    QMouseEvent release(QEvent::MouseButtonRelease, grip, w.window.mapToGlobal(grip),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w.window, &release);
    const QPoint placed = w.window.pos();
    // A move after the release, with no button held, leaves the window where it was placed.
    drag(QPoint(40, 40));
    QCOMPARE(w.window.pos(), placed);
}

// A tooltip event over each active caption button shows its name in the shared skinned hint, 20
// pixels below the pointer. A blank place shows no hint.
void TestSkinForm::captionButtonsShowTheirNamesAsHints()
{
    HandLaidWindow w(kMainIcons);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QList<QPair<QByteArray, QString>> names = {{"cmclose", "关闭"},
                                                     {"cmminimize", "最小化"},
                                                     {"cmsysmenu", "系统菜单"},
                                                     {"cmrollup", "向上卷拢"},
                                                     {"cmminimizetotray", "最小化到图标"}};
    SkinHint *hint = SkinHint::instance();
    QVERIFY(hint);
    // Structured bindings over the QPair give each command with its expected hint text.
    for (const auto &[command, name] : names) {
        const QPoint at = centreOf(w.frame, command);
        QHelpEvent help(QEvent::ToolTip, at, w.window.mapToGlobal(at));
        QApplication::sendEvent(&w.window, &help);
        QVERIFY2(hint->visibleHint(), command.constData());
        QCOMPARE(hint->text(), name);
        // The hint's top is placed 20 pixels below the pointer's global position.
        QCOMPARE(hint->visibleHint()->pos().y(), w.window.mapToGlobal(at).y() + 20);
    }
    // Maximise is blank in this window, so its hint text is checked through the static lookup
    // instead.
    QCOMPARE(SkinForm::buttonHint("cmmaximize"), QStringLiteral("最大化"));

    // Leaving the button takes the hint away; a blank place shows none.
    QTest::mouseMove(&w.window, QPoint(100, 15));
    // Leaving the button hides the hint possibly after an event-loop turn, hence the retrying
    // check.
    QTRY_VERIFY(!hint->visibleHint());
    const QPoint blank = centreOf(w.frame, "cmmaximize");
    QHelpEvent help(QEvent::ToolTip, blank, w.window.mapToGlobal(blank));
    QApplication::sendEvent(&w.window, &help);
    QVERIFY(!hint->visibleHint());
}

// A tooltip on a child widget in the client is shown in the skinned hint, and clicking that widget
// hides the hint.
void TestSkinForm::widgetToolTipsShowInTheSkinnedHint()
{
    HandLaidWindow w(kMainIcons);
    w.first->setToolTip(QStringLiteral("输入作者"));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w.first->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.first, &help);
    SkinHint *hint = SkinHint::instance();
    QVERIFY(hint->visibleHint());
    QCOMPARE(hint->text(), QStringLiteral("输入作者"));
    QTest::mouseClick(w.first, Qt::LeftButton);
    QVERIFY(!hint->visibleHint());
}

// All four corner pixels lie outside the window's mask, while the caption's top middle and the
// window's middle lie inside.
void TestSkinForm::cornersOutsideTheShapeAreNotPartOfTheWindow()
{
    HandLaidWindow w(kMainIcons);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QRegion shape = w.window.mask();
    const QSize size = w.window.size();
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
          QPoint(size.width() - 1, size.height() - 1)})
        QVERIFY2(!shape.contains(corner),
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    QVERIFY(shape.contains(QPoint(size.width() / 2, 1)));
    QVERIFY(shape.contains(QPoint(size.width() / 2, size.height() / 2)));

    // What the window draws outside its shape never reaches the screen.
    QImage shot(size, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    w.window.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(shot.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shot.pixel(size.width() - 1, size.height() - 1)), 0);
}

// The sizes cover ordinary windows, the skin's mask size, and sizes smaller than the frame's
// sides, caption or a single pixel, where the frame's pieces overlap or are cut off.
void TestSkinForm::shapeIsTheMasksWhitePixelsLeftOut_data()
{
    QTest::addColumn<QSize>("size");
    const QSize frame = storedSkin()->mask.size();
    QTest::newRow("main window") << QSize(560, 699);
    QTest::newRow("reading window") << QSize(1280, 1024);
    QTest::newRow("the skin's own size") << frame;
    QTest::newRow("narrower than the frame's sides") << QSize(frame.width() / 3, 400);
    QTest::newRow("lower than its top and bottom") << QSize(400, frame.height() / 3);
    QTest::newRow("smaller than the caption") << QSize(5, 5);
    QTest::newRow("one pixel") << QSize(1, 1);
}

// The shape is worked out band by band; it must be what the mask laid out over the whole
// window leaves when its white pixels are taken out.
void TestSkinForm::shapeIsTheMasksWhitePixelsLeftOut()
{
    QFETCH(QSize, size);
    const std::shared_ptr<const Skin> skin = storedSkin();
    QImage whole(size, QImage::Format_RGB32);
    whole.fill(Qt::black);
    {
        QPainter painter(&whole);
        // The painter is scoped so it ends before pixelRegion reads the image.
        drawFrame(painter, *skin, skin->mask.convertToFormat(QImage::Format_RGB32), size);
    }
    const QRegion expected = pixelRegion(whole, qRgb(255, 255, 255), false);
    const QRegion shape = frameShape(*skin, size);
    // The same pixels, however the rectangles that hold them are cut.
    const QRegion difference = shape.xored(expected);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 runs differ, within %2,%3 %4x%5")
                                                  .arg(difference.rectCount())
                                                  .arg(difference.boundingRect().x())
                                                  .arg(difference.boundingRect().y())
                                                  .arg(difference.boundingRect().width())
                                                  .arg(difference.boundingRect().height())));
}

// Reuses the sizes of the shape test, so the same edge cases are checked for drawing in parts.
void TestSkinForm::frameDrawnInPartsIsTheFrameDrawnWhole_data()
{
    shapeIsTheMasksWhitePixelsLeftOut_data();
}

// The window keeps its frame as the parts the frame covers; put together they must be the frame
// drawn over the whole window, at one device pixel to a pixel, and at 1.5 and 2 with the large
// frame.
void TestSkinForm::frameDrawnInPartsIsTheFrameDrawnWhole()
{
    QFETCH(QSize, size);
    const std::shared_ptr<const Skin> skin = storedSkin();
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QImage frame = skin->frameFor(ratio);
        // Each canvas is size times ratio in device pixels with its ratio set, so painting happens
        // in logical coordinates at the test ratio.
        const auto canvas = [&] {
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            return image;
        };
        QImage whole = canvas();
        {
            QPainter painter(&whole);
            drawFrame(painter, *skin, frame, size);
        }
        QImage assembled = canvas();
        const QList<QRect> parts = frameParts(*skin, frame, size, ratio);
        // Around a client area, the rows above and below it and its two sides; at 1.5 the
        // large frame is laid out whole.
        if (size == QSize(560, 699))
            QCOMPARE(parts.size(), ratio == 1.5 ? 1 : 4);
        for (const QRect &place : parts) {
            // Each part gets its own canvas at the same ratio, so its logical size equals `place`
            // and drawing at `place.topLeft()` lines it up with the whole image.
            QImage part(place.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            part.setDevicePixelRatio(ratio);
            part.fill(Qt::transparent);
            {
                QPainter painter(&part);
                drawFramePart(painter, *skin, frame, size, place);
            }
            QPainter painter(&assembled);
            painter.drawImage(place.topLeft(), part);
        }
        // The comparison is exact pixel for pixel, including alpha, since both images use the same
        // format.
        QCOMPARE(assembled, whole);
    }
}

// Hovering close changes its place to the active picture's hover rectangle; leaving brings back
// the frame's own pixels. The change may be animated, hence the retrying comparisons.
void TestSkinForm::hoveredButtonMorphsToItsPicture()
{
    HandLaidWindow w(kMainIcons);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const Skin &skin = *storedSkin();
    const CaptionButton *close = skin.button("cmclose");
    const QImage hover = skin.picture(close->activePicture)
                             .copy(close->activeRect)
                             .convertToFormat(QImage::Format_RGB32);
    const QRect place = w.frame->buttonRect("cmclose");
    QTest::mouseMove(&w.window, place.center());
    QTRY_COMPARE(w.window.grab(place).toImage().convertToFormat(QImage::Format_RGB32), hover);
    QTest::mouseMove(&w.window, QPoint(100, 15));
    QTRY_COMPARE(w.window.grab(place).toImage().convertToFormat(QImage::Format_RGB32),
                 skin.frame.copy(close->rect).convertToFormat(QImage::Format_RGB32));
}

// Gives the first edit a base colour equal to the colour key, so its interior drops out of the
// mask, while the second edit and the caption stay in.
void TestSkinForm::colorKeyLeavesOutItsPixelsUntilTheFadeIn()
{
    HandLaidWindow w(kMainIcons);
    QPalette grey = w.first->palette();
    grey.setColor(QPalette::Base, QColor(100, 100, 100));
    w.first->setPalette(grey);
    w.frame->setColorKey(QColor(100, 100, 100));
    QVERIFY(w.frame->colorKeyInForce());
    SkinForm::setFadeInEnabled(false);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint inside = w.first->mapTo(&w.window, QPoint(50, 10));
    // The mask is updated after showing, so the check is retried until the keyed pixels are gone.
    QTRY_VERIFY(!w.window.mask().contains(inside));
    // The frame never holds the key colour, so leaving it out of the key changes nothing.
    const Skin &skin = *storedSkin();
    const QRgb key = qRgb(100, 100, 100);
    // A true last argument to pixelRegion is used here to collect pixels of the key colour in the
    // skin images; empty results show the frame and close picture contain none.
    QVERIFY(pixelRegion(skin.frame, key, true).isEmpty());
    QVERIFY(pixelRegion(skin.picture(skin.button("cmclose")->activePicture), key, true).isEmpty());
    QVERIFY(w.window.mask().contains(w.second->mapTo(&w.window, QPoint(50, 10))));
    QVERIFY(w.window.mask().contains(QPoint(100, 15)));

    // Where windows fade in, the fade-in ends the key: the window is never seen with it.
    w.window.hide();
    SkinForm::setFadeInEnabled(true);
    w.window.show();
    QTRY_COMPARE(w.window.windowOpacity(), 1.0);
    QVERIFY(!w.frame->colorKeyInForce());
    QVERIFY(w.window.mask().contains(inside));
}

// The tray menu has restore, a separator and close. With a notification area, minimising to the
// tray hides the window behind a fresh icon, and restoring brings the window back in place and
// deletes the icon.
void TestSkinForm::trayMenuOffersRestoreAndClose()
{
    HandLaidWindow w(kMainIcons);
    QCOMPARE(menuTexts(w.frame->trayMenu()),
             (QStringList{"还原(&R)", "-", QStringLiteral("关闭(&C)\tAlt+F4")}));
    // No icon exists until the window is minimised to the tray.
    QVERIFY(!w.frame->trayIcon());
    w.window.move(40, 30);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint before = w.window.pos();

    SkinForm::setNotificationAreaAvailable(true);
    QTest::mouseClick(&w.window, Qt::LeftButton, {}, centreOf(w.frame, "cmminimizetotray"));
    QVERIFY(!w.window.isVisible());
    // QPointer becomes null when the icon object is destroyed, which the later check relies on.
    QPointer<QSystemTrayIcon> icon = w.frame->trayIcon();
    QVERIFY(icon);
    QVERIFY(icon->isVisible());
    QVERIFY(icon->toolTip().isEmpty());
    QCOMPARE(icon->contextMenu(), w.frame->trayMenu());
    // A single click does nothing; a double-click, or two clicks as quick, restore.
    emit icon->activated(QSystemTrayIcon::Trigger);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    emit icon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!w.window.isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    emit icon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!w.window.isVisible());
    emit icon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(w.window.isVisible());
    QCOMPARE(w.window.pos(), before);
    // Restoring from the tray puts the frame's own state back to normal, not just the window's
    // visibility.
    QCOMPARE(w.frame->windowState(), wsNormal);
    QVERIFY(!w.frame->trayIcon());
    // The icon may be destroyed after an event-loop turn, so the check is retried.
    QTRY_VERIFY(!icon);

    w.frame->minimizeToTray();
    QVERIFY(w.frame->trayIcon());
    emit w.frame->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(w.window.isVisible());
    QVERIFY(!w.frame->trayIcon());

    // The menu's restore and close items.
    w.frame->minimizeToTray();
    // Index 0 is restore and index 2 close, with the separator between them.
    w.frame->trayMenu()->actions().at(0)->trigger();
    QVERIFY(w.window.isVisible());
    w.frame->minimizeToTray();
    w.frame->trayMenu()->actions().at(2)->trigger();
    QVERIFY(!w.window.isVisible());
    QVERIFY(!w.frame->trayIcon());

    // Without a notification area the window is minimised instead of vanishing.
    SkinForm::setNotificationAreaAvailable(false);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.frame->minimizeToTray();
    QVERIFY(!w.frame->trayIcon());
    QVERIFY(w.window.isMinimized());
    QCOMPARE(w.frame->windowState(), wsMinimized);
}

// Covers releases the window never receives. A move with no button held ends a caption drag. A
// right press with the left still held opens the menu and ends the drag. A pressed caption button
// does not act on a later release.
void TestSkinForm::aLostReleaseEndsTheDragAndThePress()
{
    HandLaidWindow w(kMainIcons);
    w.window.move(200, 150);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint grip(100, 15);
    const QPoint pressedAt = w.window.mapToGlobal(grip);
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                    QPoint global) {
        QMouseEvent event(type, w.window.mapFromGlobal(global), global, button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&w.window, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, pressedAt);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, pressedAt + QPoint(30, 20));
    // The window, placed at 200,150, follows the pointer's 30,20 offset to 230,170.
    QCOMPARE(w.window.pos(), QPoint(230, 170));
    // The release went elsewhere: moving without the button moves nothing.
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, pressedAt + QPoint(60, 40));
    // The buttons field of the move is empty, which the frame takes as the release having happened
    // elsewhere.
    QCOMPARE(w.window.pos(), QPoint(230, 170));

    // A right press opens the menu, which takes the drag's release.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, w.window.mapToGlobal(grip));
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton,
         w.window.mapToGlobal(grip));
    QTRY_VERIFY(w.frame->systemMenu()->isVisible());
    w.frame->systemMenu()->close();
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
         w.window.mapToGlobal(grip) + QPoint(50, 5));
    // After the menu closes, a move with the left button still reported down drags nothing.
    QCOMPARE(w.window.pos(), QPoint(230, 170));

    // A pressed caption button is released the same way: it acts on no later release.
    const QPoint close = centreOf(w.frame, "cmclose");
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, w.window.mapToGlobal(close));
    // The buttonless move ends the button press here too, so the release that follows does not
    // close the window.
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, w.window.mapToGlobal(close));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, w.window.mapToGlobal(close));
    QVERIFY(w.window.isVisible());
}

// A tooltip on close shows the hint and hovering draws the hover picture. An enter event on the
// client, as when the pointer skips the frame's last rows, must hide the hint and restore the
// plain button.
void TestSkinForm::enteringTheClientAreaLeavesTheButton()
{
    HandLaidWindow w(kMainIcons);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const Skin &skin = *storedSkin();
    const QRect place = w.frame->buttonRect("cmclose");
    const QImage plain =
        skin.frame.copy(skin.button("cmclose")->rect).convertToFormat(QImage::Format_RGB32);
    QTest::mouseMove(&w.window, QPoint(100, 15));
    QTest::mouseMove(&w.window, place.center());
    // Only a difference from the plain image is required, since the hover picture may still be
    // fading in.
    QTRY_VERIFY(w.window.grab(place).toImage().convertToFormat(QImage::Format_RGB32) != plain);
    const QPoint at = place.center();
    QHelpEvent help(QEvent::ToolTip, at, w.window.mapToGlobal(at));
    QApplication::sendEvent(&w.window, &help);
    QVERIFY(SkinHint::instance()->visibleHint());
    // The pointer jumps over the frame's last rows straight into the client area.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w.window.mapToGlobal(QPointF(16, 37)));
    QApplication::sendEvent(w.frame->client(), &enter);
    QVERIFY(!SkinHint::instance()->visibleHint());
    QTRY_COMPARE(w.window.grab(place).toImage().convertToFormat(QImage::Format_RGB32), plain);
}

// Rows combine two ways the click after Escape may arrive: to the window or to the closed menu's
// window, and spaced by a second or by 50 ms next to the previous press.
void TestSkinForm::aClickRightAfterTheMenuClosesActs_data()
{
    // How the window system delivers the click that follows the menu's closing by Escape: to
    // the window; to the closed menu, whose hold on the pointer is let go of only when the
    // program gets to the Escape; or, within the double-click time and next to the press that
    // opened the menu, as a double-click event alone.
    QTest::addColumn<bool>("toTheMenu");
    QTest::addColumn<bool>("nearAndQuick");
    QTest::newRow("to the window") << false << false;
    QTest::newRow("to the closed menu") << true << false;
    QTest::newRow("next to the last press, at once") << false << true;
    QTest::newRow("to the closed menu, at once") << true << true;
}

// After closing the system menu by Escape, the very next click must still act. It may be one on
// the roll-up button, or a right click on the caption that reopens the menu, whether delivered to
// the window or the menu and however soon it follows.
void TestSkinForm::aClickRightAfterTheMenuClosesActs()
{
    QFETCH(bool, toTheMenu);
    QFETCH(bool, nearAndQuick);
    HandLaidWindow w(kMainIcons);
    w.window.show();
    // Waiting for activation rather than exposure, so the menu's popup and key events go to this
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QMenu *menu = w.frame->systemMenu();
    QWindow *window = w.window.windowHandle();
    // Clicks as the window system reports them, on a clock of their own: 50 ms between events,
    // or a second after the last unless `nearAndQuick`.
    int clock = QTest::lastMouseTimestamp + 10000;
    // Feeds a move, press and release through the window-system entry point with explicit
    // timestamps, then processes events. With `nearAndQuick` the move comes 50 ms after the
    // previous release and the press 100 ms after it; otherwise 1050 ms.
    const auto click = [&](QWindow *to, QPoint global, Qt::MouseButton button) {
        clock += nearAndQuick ? 50 : 1000;
        const QPointF local = to->mapFromGlobal(QPointF(global));
        qt_handleMouseEvent(to, local, global, {}, Qt::NoButton, QEvent::MouseMove, {}, clock);
        qt_handleMouseEvent(to, local, global, button, button, QEvent::MouseButtonPress, {},
                            clock += 50);
        qt_handleMouseEvent(to, local, global, {}, button, QEvent::MouseButtonRelease, {},
                            clock += 50);
        QCoreApplication::processEvents();
    };
    // Escape closes the open menu; the next click goes where the row says.
    const auto closeByEscape = [&]() -> QWindow * {
        if (!menu->isVisible())
            return nullptr;
        // The handle is taken before Escape closes the menu, so a click can still be sent to the
        // closed menu's window.
        QWindow *menuWindow = menu->windowHandle();
        QTest::keyClick(menu, Qt::Key_Escape);
        if (menu->isVisible())
            return nullptr;
        return toTheMenu ? menuWindow : window;
    };
    const QRect menuButton = w.frame->buttonRect("cmsysmenu");
    const QRect rollUpButton = w.frame->buttonRect("cmrollup");
    // The two buttons are side by side: their facing edges lie within the double-click distance.
    const QPoint onMenuButton(menuButton.right() - 1, menuButton.center().y());
    const QPoint onRollUp(rollUpButton.left() + 1, rollUpButton.center().y());

    click(window, w.window.mapToGlobal(onMenuButton), Qt::LeftButton);
    QWindow *to = closeByEscape();
    QVERIFY(to);
    click(to, w.window.mapToGlobal(onRollUp), Qt::LeftButton);
    QVERIFY(w.frame->rolledUp());
    // Rolled up, the window is the frame's 32 + 10 rows.
    QCOMPARE(w.window.height(), 42);

    // A right click on the caption opens the menu, and so does one repeated at once.
    const QPoint onCaption = w.window.mapToGlobal(QPoint(150, 15));
    click(window, onCaption, Qt::RightButton);
    to = closeByEscape();
    QVERIFY(to);
    click(to, onCaption, Qt::RightButton);
    QVERIFY(menu->isVisible());
    // Opened by a right click on the caption, the menu's top-left lands at the click point.
    QCOMPARE(menu->pos(), onCaption);
    menu->close();
    // The roll-up button clicked twice at once rolls the window up and down again.
    click(window, w.window.mapToGlobal(onRollUp), Qt::LeftButton);
    QVERIFY(!w.frame->rolledUp());
    click(window, w.window.mapToGlobal(onRollUp), Qt::LeftButton);
    QVERIFY(w.frame->rolledUp());
    // Moves QTest's clock past this one, so later QTest mouse events are not timestamped earlier
    // than these.
    QTest::lastMouseTimestamp = clock + 1000;
}

QTEST_MAIN(TestSkinForm)
#include "tst_skinform.moc"
