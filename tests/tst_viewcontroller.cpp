/*
 * Drives a ViewController through scripted key and mouse events against a fake view and clipboard,
 * then checks the anchor, caret, scroll position, text and undo history. FakeView cuts each line
 * into units of a fixed byte count and maps points to places with plain arithmetic, so each
 * expected position can be worked out by hand. Fixture owns the document, model, view and
 * controller. `run` turns a short script into controller calls. The data-driven `keys` and `mouse`
 * tests compare the results with their rows, and three further slots check the drag pointer, the
 * scrolling timer and middle-button paste.
 */
#include "textlines.h"
#include "textmodel/editmodel.h"
#include "textmodel/textdocument.h"
#include "textview/clipboard.h"
#include "textview/viewcontroller.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using textview::TextPos;
using textview::UnitPlace;

// Holds what it is given; the desktop selection beside the clipboard, as X11 keeps one.
class FakeClipboard : public textview::ClipboardAccess {
public:
    // Both start as empty data, so a read before any write finds an object rather than null.
    std::unique_ptr<QMimeData> content = std::make_unique<QMimeData>();
    std::unique_ptr<QMimeData> selection = std::make_unique<QMimeData>();

    // Selection mode reads `selection`; every other mode reads `content`.
    const QMimeData *mimeData(textview::ClipboardMode mode) override
    {
        return mode == textview::ClipboardMode::Selection ? selection.get() : content.get();
    }
    // Replaces the held data for that mode outright and reports success each time.
    bool setMimeData(std::unique_ptr<QMimeData> data, textview::ClipboardMode mode) override
    {
        (mode == textview::ClipboardMode::Selection ? selection : content) = std::move(data);
        return true;
    }
    bool supportsSelection() const override { return true; }
};

// A view whose units hold up to `wrap` bytes of a line each, kUnit pixels deep, one byte per
// kUnit pixels along; the window shows kWindow units from `first`. A place at a wrap shows at
// the end of the unit before it when asked, as the views do.
class FakeView : public textview::ControlledView, public textview::UnitGeometry {
public:
    // One kUnit serves as both unit depth and byte width. A point (34,5) in unit 0 therefore lands
    // on offset 3, because placeAlong rounds (34+5)/10 down to 3.
    static constexpr int kUnit = 10;
    // Two units deep means the window covers y from 0 to 19. outsideWindow, intoWindow and paging
    // all depend on that.
    static constexpr int kWindow = 2;

    // One wrapped piece of a line, covering bytes from start up to but not including end.
    struct Unit {
        int line, start, end;
    };

    FakeView(textview::EditModel &model, int wrap) : m_model(model), m_wrap(wrap) {}

    // Set by Fixture after construction. showCaret dereferences it, so it must be set before any
    // caret is shown.
    textview::ViewController *controller = nullptr;
    FakeClipboard clipboardData;
    // Index of the unit at the top of the window. scrollByUnits moves it, and the "first" script
    // step sets it directly.
    int first = 0;
    bool dragPointer = false;
    // Whether every caret shown was shown while the controller said it was at work.
    bool shownWhileBusy = true;
    // Whether the caret at a wrap shows at the end of the earlier unit. showCaret sets it and the
    // "at" step clears it.
    bool atUnitEnd = false;
    // Counts requestMenuAtCaret calls.
    int menus = 0;
    // Message of the last ClipboardError caught by runUserCommand.
    QString failure;

    // Rebuilt from the document on every call, so units follow each edit. The do-while gives an
    // empty line one unit {line,0,0}. With wrap 6, "hello world" yields [0,6) and [6,11).
    std::vector<Unit> spans() const
    {
        std::vector<Unit> result;
        const textview::TextDocument &document = m_model.document();
        for (int line = 0; line < document.lineCount(); ++line) {
            const int length = document.lineLength(line);
            int start = 0;
            do {
                result.push_back({line, start, std::min(length, start + m_wrap)});
                start += m_wrap;
            } while (start < length);
        }
        return result;
    }

    const textview::UnitGeometry &units() const override { return *this; }
    int unitCount() const override { return int(spans().size()); }
    int unitsInWindow() const override { return kWindow; }
    int unitOf(const UnitPlace &place) const override
    {
        const std::vector<Unit> all = spans();
        for (int i = 0; i < int(all.size()); ++i) {
            const Unit &unit = all[i];
            const bool lastOfLine = i + 1 == int(all.size()) || all[i + 1].line != unit.line;
            if (unit.line != place.pos.line || place.pos.offset < unit.start)
                continue;
            if (place.pos.offset < unit.end || lastOfLine ||
                (place.atUnitEnd && place.pos.offset == unit.end))
                return i;
        }
        // Reached when no unit matches, such as a line past the document's end.
        return 0;
    }
    UnitPlace placeAlong(int index, int along) const override
    {
        const std::vector<Unit> all = spans();
        const Unit unit = all[index];
        // Adding kUnit/2 rounds to the nearest byte, and the clamp keeps the offset inside the
        // unit. For example, along 60 in a 5-byte unit gives 5, not 6.
        const int offset =
            unit.start + std::clamp((along + kUnit / 2) / kUnit, 0, unit.end - unit.start);
        const bool lastOfLine = index + 1 == int(all.size()) || all[index + 1].line != unit.line;
        // The end flag is set only when the offset reaches a wrap inside a line. It is never set
        // on a line's last unit or on an empty unit.
        return {{unit.line, offset}, offset == unit.end && !lastOfLine && offset > unit.start};
    }
    int alongOf(const UnitPlace &place) const override
    {
        return (place.pos.offset - spans()[unitOf(place)].start) * kUnit;
    }
    UnitPlace caretPlace() const override { return {m_model.caret(), atUnitEnd}; }
    UnitPlace placeAtPoint(QPoint point) const override
    {
        // Integer division truncates toward zero, so y from -9 to -1 lands in the top unit, just
        // as 0 to 9 does.
        const int unit = std::clamp(first + point.y() / kUnit, 0, unitCount() - 1);
        return placeAlong(unit, point.x());
    }
    int outsideWindow(QPoint point) const override
    {
        // Returns -1 above the window, 1 at or below 20 pixels, and 0 inside.
        return point.y() < 0 ? -1 : point.y() >= kWindow * kUnit ? 1 : 0;
    }
    QPoint intoWindow(QPoint point) const override
    {
        // Keeps x and pulls y into the window's 0 to 19 range.
        return {point.x(), std::clamp(point.y(), 0, kWindow * kUnit - 1)};
    }
    void scrollByUnits(int units) override
    {
        // The clamp stops scrolling before the first unit and beyond the last one.
        first = std::clamp(first + units, 0, unitCount() - 1);
    }
    void showCaret(bool end, bool) override
    {
        atUnitEnd = end;
        // Once any caret is shown while the controller is not busy, this stays false for the rest
        // of the test.
        shownWhileBusy = shownWhileBusy && controller->busy();
        // Every shown caret also clears the goal, just as the "at" step does.
        controller->forgetGoal();
    }
    // Any point with x at or above zero counts as one that selects a word.
    bool selectsWordAt(QPoint point) const override { return point.x() >= 0; }
    void setDragPointer(bool dragging) override { dragPointer = dragging; }
    void updateView() override {}
    void runUserCommand(const std::function<void()> &command) override
    {
        // A ClipboardError is recorded rather than passed on; other exceptions still propagate.
        try {
            command();
        } catch (const textview::ClipboardError &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    textview::ClipboardAccess &clipboard() const override
    {
        // The interface method is const but hands out a writable clipboard, hence the cast.
        return const_cast<FakeClipboard &>(clipboardData);
    }
    void requestMenuAtCaret() override { ++menus; }
    // Empty box and default font; nothing here depends on text input placement.
    QRect caretBox() const override { return {}; }
    QFont inputFont() const override { return {}; }

private:
    textview::EditModel &m_model;
    int m_wrap;
};

// Members are built in declaration order, and each later one takes the earlier ones by reference.
// Reordering them would hand uninitialised objects to the constructors.
struct Fixture {
    textview::TextDocument document;
    textview::EditModel model{document};
    FakeView view;
    textview::ViewController controller;

    // A wrap of 100 is longer than any default line, so each line is one unit. In the mouse tests,
    // y/10 plus first is then simply the line number.
    explicit Fixture(QList<QByteArray> lines = {"hello world", "second line", "third", "fourth"},
                     int wrap = 100, textview::TextFlow flow = textview::TextFlow::Rows)
        : view(model, wrap), controller(model, view, flow)
    {
        document.setText({lines, LineBreak::CR});
        // Linked after construction because the view is built before the controller exists.
        view.controller = &controller;
    }

    // Lines are joined with '|' to match the expected strings in the data rows.
    QString text() const { return QString::fromLatin1(linesOf(document).join('|')); }
};

// Formats a position as "line,offset", the form the data rows use.
QString posText(TextPos pos)
{
    return QStringLiteral("%1,%2").arg(pos.line).arg(pos.offset);
}

// Missing parts read as 0, so steps without an argument get the point (0,0).
QPoint pointOf(const QString &text)
{
    const QStringList xy = text.split(',');
    return {xy.value(0).toInt(), xy.value(1).toInt()};
}

// A key from its name, "S+" for Shift and "C+" for Ctrl before it: "C+S+End".
void pressKey(Fixture &f, const QString &chord)
{
    static const QHash<QString, int> keys{{"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                          {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                          {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                                          {"PgUp", Qt::Key_PageUp},   {"PgDn", Qt::Key_PageDown},
                                          {"Del", Qt::Key_Delete},    {"Back", Qt::Key_Backspace},
                                          {"Return", Qt::Key_Return}, {"Z", Qt::Key_Z},
                                          {"Y", Qt::Key_Y},           {"Menu", Qt::Key_Menu},
                                          {"F5", Qt::Key_F5}};
    Qt::KeyboardModifiers modifiers;
    QStringList names = chord.split('+');
    const QString name = names.takeLast();
    for (const QString &modifier : names)
        modifiers |= modifier == "S" ? Qt::ShiftModifier : Qt::ControlModifier;
    // QVERIFY2 in a void helper returns from the helper only, but the test is still marked failed.
    QVERIFY2(keys.contains(name), qPrintable(name));
    const QKeyEvent event(QEvent::KeyPress, keys.value(name), modifiers);
    // Every listed key must be reported as handled, except F5.
    QVERIFY2(f.controller.keyPress(event) || name == "F5", qPrintable(chord));
}

// Runs a script of events, `;` between them: "p x,y" press, "sp x,y" press with Shift,
// "m x,y" move with the button down, "r x,y" release, "mr x,y" middle button release,
// "d x,y" double-click, "esc" Escape, "tick" a step of the scrolling timer, "first n" the
// window's first unit, "ro" read-only, "at l,o" the caret put at line l, offset o, "k key" a key
// (see pressKey), "t text" typed text.
void run(Fixture &f, const QString &script)
{
    // Empty pieces are dropped and each step is trimmed, so "p 1,2; r 1,2;" parses cleanly.
    for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = step.trimmed().split(' ');
        const QString verb = parts.value(0);
        // Parsed for every verb; steps without a point simply ignore it.
        const QPoint point = pointOf(parts.value(1));
        if (verb == "p")
            f.controller.mousePress(point, Qt::LeftButton, Qt::NoModifier);
        else if (verb == "sp")
            f.controller.mousePress(point, Qt::LeftButton, Qt::ShiftModifier);
        else if (verb == "m")
            f.controller.mouseMove(point, Qt::LeftButton);
        else if (verb == "r")
            f.controller.mouseRelease(point, Qt::LeftButton);
        else if (verb == "mr")
            f.controller.mouseRelease(point, Qt::MiddleButton);
        else if (verb == "d")
            f.controller.mouseDoubleClick(point);
        else if (verb == "esc")
            QVERIFY(f.controller.cancelDrag(Qt::Key_Escape));
        else if (verb == "tick")
            f.controller.autoScrollStep();
        else if (verb == "first")
            f.view.first = parts.value(1).toInt();
        else if (verb == "at") {
            // Clearing atUnitEnd and the goal makes the next vertical move measure from this place
            // alone.
            f.model.moveCaret({point.x(), point.y()}, false);
            f.view.atUnitEnd = false;
            f.controller.forgetGoal();
        } else if (verb == "k")
            pressKey(f, parts.value(1));
        else if (verb == "t")
            QVERIFY(f.controller.keyPress(
                QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, parts.value(1))));
        else if (verb == "ro")
            f.model.setReadOnly(true);
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

} // namespace

class TestViewController : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void mouse_data();
    void mouse();
    void dragShowsItsPointerUntilItEnds();
    void scrollingRunsOnlyWhileThePointerIsOutside();
    void middleButtonPastesTheDesktopSelection();
};

void TestViewController::keys_data()
{
    // With a wrap of 6, the six units are numbered 0 to 5. Expected positions below are traced
    // from that numbering.
    QTest::addColumn<int>("flow");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("caret");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("text");
    // Undo steps that bring the text back.
    QTest::addColumn<int>("undos");

    // Units of six bytes: hello |world|second| line|ab|fourth, two in the window.
    const int rows = int(textview::TextFlow::Rows);
    const int columns = int(textview::TextFlow::Columns);
    const QString original = "hello world|second line|ab|fourth";
    // Trailing arguments default to first 0, the unchanged text and no undo steps.
    const auto row = [&](const char *name, int flow, const char *script, const char *anchor,
                         const char *caret, int first = 0, QString text = {}, int undos = 0) {
        // A text of one line stands for the first line changed.
        if (text.isEmpty())
            text = original;
        else if (!text.contains('|'))
            text += "|second line|ab|fourth";
        QTest::newRow(name) << flow << QString(script) << QString(anchor) << QString(caret) << first
                            << text << undos;
    };
    row("next characters", rows, "k Right; k Right; k Right", "0,3", "0,3");
    row("characters select with shift", rows, "k S+Right; k S+Right", "0,0", "0,2");
    row("a move without shift leaves the selection at its end", rows,
        "at 0,4; k S+Left; k S+Left; k Right", "0,4", "0,4");
    row("next word", rows, "k C+Right", "0,6", "0,6");
    row("previous word across a line", rows, "at 1,0; k C+Left", "0,11", "0,11");
    // Offset 3 of unit 0 is 30 pixels along. Unit 1 starts at 6, so the caret lands on 6+3=9.
    row("next unit keeps the place along it", rows, "at 0,3; k Down", "0,9", "0,9");
    // The goal is 40 pixels, taken from offset 10 in unit [6,11). "ab" clamps it to 2,2, and the
    // next unit uses 40 again to reach 3,4.
    row("the goal survives a short unit", rows, "at 1,10; k Down; k Down", "3,4", "3,4");
    row("the goal goes with a character move", rows, "at 1,10; k Down; k Left; k Down", "3,1",
        "3,1");
    row("previous unit from the first goes to its start", rows, "at 0,3; k Up", "0,0", "0,0");
    row("next unit from the last goes to its end", rows, "at 3,2; k Down", "3,6", "3,6");
    row("unit end stays on its unit", rows, "k End; k Home", "0,0", "0,0");
    // End leaves the caret at 0,6 with the end flag set, 60 pixels along. Unit [6,11) clamps that
    // to 5 bytes, giving 0,11.
    row("next unit from a unit's end", rows, "k End; k Down", "0,11", "0,11");
    row("unit end then a character back", rows, "k End; k Left", "0,5", "0,5");
    row("text end and start", rows, "k C+End; k C+S+Home", "3,6", "0,0");
    row("scrolling leaves the caret", rows, "at 0,2; k C+Down; k C+Down; k C+Up", "0,2", "0,2", 1);
    row("a page on", rows, "at 0,3; k PgDn", "1,3", "1,3", 2);
    // From unit 4, two units back is unit 2 at 10 pixels, giving 1,1. The anchor stays at 2,1.
    row("a page back selects", rows, "first 3; at 2,1; k S+PgUp", "2,1", "1,1", 1);
    row("typing is one undo step", rows, "t ab; t c", "0,3", "0,3", 0, "abchello world", 1);
    row("a move ends the typing step", rows, "t ab; k Right; t c", "0,4", "0,4", 0,
        "abhcello world", 2);
    row("backspace and delete", rows, "at 0,3; k Back; k Del", "0,2", "0,2", 0, "heo world", 2);
    row("a new line", rows, "at 1,6; k Return", "2,0", "2,0", 0,
        "hello world|second| line|ab|fourth", 1);
    row("typing replaces the selection", rows, "k S+C+Right; t X", "0,1", "0,1", 0, "Xworld", 1);
    row("undo and redo", rows, "t ab; k C+Z; k C+Y", "0,2", "0,2", 0, "abhello world", 1);
    // keyPress still reports these keys handled under read-only, yet the text stays unchanged.
    row("read-only takes no typing", rows, "ro; t ab; k Back; k Return", "0,0", "0,0");
    row("columns: down steps by characters", columns, "k Down; k Down; k S+Up", "0,2", "0,1");
    // In columns, each Left steps one unit on while keeping offset 3 within it: unit 1 gives 0,9
    // and unit 2 gives 1,3.
    row("columns: left goes to the next column", columns, "at 0,3; k Left; k Left", "1,3", "1,3");
    row("columns: right goes back a column", columns, "at 1,3; k Right", "0,9", "0,9");
    row("columns: ctrl+up and down go by words", columns, "k C+Down; k C+Down; k C+Up", "0,6",
        "0,6");
    row("columns: ctrl+left scrolls on", columns, "k C+Left; k C+Left; k C+Right", "0,0", "0,0", 1);
    row("columns: a page on", columns, "at 0,3; k PgDn", "1,3", "1,3", 2);
}

void TestViewController::keys()
{
    QFETCH(int, flow);
    QFETCH(QString, script);
    QFETCH(QString, anchor);
    QFETCH(QString, caret);
    QFETCH(int, first);
    QFETCH(QString, text);
    QFETCH(int, undos);
    // A wrap of 6 and the short "ab" line give the unit layout the rows expect.
    Fixture f({"hello world", "second line", "ab", "fourth"}, 6, textview::TextFlow(flow));
    const QString original = f.text();
    run(f, script);
    QCOMPARE(posText(f.model.anchor()), anchor);
    QCOMPARE(posText(f.model.caret()), caret);
    QCOMPARE(f.view.first, first);
    QCOMPARE(f.text(), text);
    QVERIFY(f.view.shownWhileBusy);
    // After exactly `undos` steps the text must match and no further undo may remain, so the count
    // is exact.
    for (int i = 0; i < undos; ++i)
        QVERIFY(f.model.undo());
    QCOMPARE(f.text(), original);
    QVERIFY(!f.model.canUndo());
}

void TestViewController::mouse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QString>("text");

    // Default fixture: one unit per line. y from 0 to 9 is line `first`, and y from 10 to 19 is
    // the line after it.
    const QString original = "hello world|second line|third|fourth";
    // "hello" selected by a drag from its start to its end.
    const QString hello = "p 0,5; m 50,5; r 50,5; ";
    QTest::newRow("click") << "p 34,5; r 34,5"
                           << "0,3"
                           << "0,3" << original;
    QTest::newRow("click past the line's end") << "p 500,15; r 500,15"
                                               << "1,11"
                                               << "1,11" << original;
    QTest::newRow("drag selects") << "p 10,5; m 50,15; r 50,15"
                                  << "0,1"
                                  << "1,5" << original;
    QTest::newRow("drag backwards") << "p 50,15; m 10,5; r 10,5"
                                    << "1,5"
                                    << "0,1" << original;
    QTest::newRow("shift click extends") << "p 10,5; r 10,5; sp 40,15; r 40,15"
                                         << "0,1"
                                         << "1,4" << original;
    QTest::newRow("double-click selects the word") << "d 20,15"
                                                   << "1,0"
                                                   << "1,6" << original;
    QTest::newRow("click in the selection places the caret on release") << hello + "p 20,5; r 20,5"
                                                                        << "0,2"
                                                                        << "0,2" << original;
    // y 25 is below the window, so it maps to unit 2 ("third") at offset 3. "hello" moves there
    // and stays selected at 2,3 to 2,8.
    QTest::newRow("drag moves the selection") << hello + "p 20,5; m 30,25; r 30,25"
                                              << "2,3"
                                              << "2,8"
                                              << " world|second line|thihellord|fourth";
    QTest::newRow("drag back onto the selection moves nothing")
        << hello + "p 20,5; m 40,15; m 40,5; r 40,5"
        << "0,4"
        << "0,4" << original;
    QTest::newRow("escape cancels the drag") << hello + "p 20,5; m 30,25; esc; r 30,25"
                                             << "0,0"
                                             << "0,5" << original;
    QTest::newRow("read-only selects instead of dragging")
        << "ro; " + hello + "p 20,5; m 30,25; r 30,25"
        << "0,2"
        << "2,3" << original;
    QTest::newRow("scrolling back while selecting") << "first 2; p 10,5; m 30,-5; tick; r 30,-5"
                                                    << "2,1"
                                                    << "1,3" << original;
    QTest::newRow("scrolling on while selecting") << "p 10,5; m 30,25; tick; tick; r 30,25"
                                                  << "0,1"
                                                  << "3,3" << original;
    QTest::newRow("scrolling while dragging moves the drop place")
        << hello + "p 20,5; m 20,25; tick; tick; r 20,15"
        << "3,2"
        << "3,7"
        << " world|second line|third|fohellourth";
}

void TestViewController::mouse()
{
    QFETCH(QString, script);
    QFETCH(QString, anchor);
    QFETCH(QString, caret);
    QFETCH(QString, text);
    Fixture f;
    const QString original = f.text();
    run(f, script);
    QCOMPARE(posText(f.model.anchor()), anchor);
    QCOMPARE(posText(f.model.caret()), caret);
    QCOMPARE(f.text(), text);
    // Every script ends with the mouse released, so no mouse mode may remain.
    QCOMPARE(f.controller.mouseMode(), textview::ViewController::MouseMode::None);
    QVERIFY(f.view.shownWhileBusy);
    // Whatever the mouse changed is one undo step.
    if (text != original) {
        QVERIFY(f.model.undo());
        QCOMPARE(f.text(), original);
        QVERIFY(!f.model.canUndo());
    }
}

void TestViewController::dragShowsItsPointerUntilItEnds()
{
    Fixture f;
    run(f, "p 0,5; m 50,5; r 50,5; p 20,5");
    // A press inside the selection does not switch the pointer by itself.
    QVERIFY(!f.view.dragPointer);
    // Less than the drag distance is still a click.
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    // One pixel short of the drag distance still counts as a click.
    f.controller.mouseMove({20 + distance - 1, 5}, Qt::LeftButton);
    QVERIFY(!f.controller.dragging());
    run(f, "m 30,15");
    QVERIFY(f.controller.dragging());
    QVERIFY(f.view.dragPointer);
    QCOMPARE(posText(f.controller.dropPos()), "1,3");
    // Only Escape cancels a drag; other keys return false.
    QVERIFY(!f.controller.cancelDrag(Qt::Key_Enter));
    run(f, "esc");
    QVERIFY(!f.view.dragPointer);
    // With no drag left, Escape has nothing to cancel and reports false.
    QVERIFY(!f.controller.cancelDrag(Qt::Key_Escape));
}

void TestViewController::scrollingRunsOnlyWhileThePointerIsOutside()
{
    Fixture f;
    // y 25 is below the window, so scrolling begins.
    run(f, "p 10,5; m 10,25");
    QVERIFY(f.controller.autoScrolling());
    run(f, "m 10,15");
    QVERIFY(!f.controller.autoScrolling());
    // y -1 is above the window, so scrolling begins again.
    run(f, "m 10,-1");
    QVERIFY(f.controller.autoScrolling());
    run(f, "r 10,-1");
    QVERIFY(!f.controller.autoScrolling());
    // A step that comes after the button is up scrolls nothing.
    f.view.first = 1;
    run(f, "tick");
    QCOMPARE(f.view.first, 1);
}

void TestViewController::middleButtonPastesTheDesktopSelection()
{
    Fixture f;
    f.view.clipboardData.selection->setText("XY");
    run(f, "mr 20,15");
    QCOMPARE(f.text(), "hello world|seXYcond line|third|fourth");
    QCOMPARE(posText(f.model.caret()), "1,4");
    QVERIFY(f.model.undo());
    QCOMPARE(f.text(), "hello world|second line|third|fourth");
    // Not while the left button selects.
    run(f, "p 10,5; mr 20,15");
    QCOMPARE(f.text(), "hello world|second line|third|fourth");
    // Releasing the left button ends the selection still in progress.
    run(f, "r 10,5");
}

// QTEST_MAIN supplies main and the application object, which the styleHints call in
// dragShowsItsPointerUntilItEnds needs.
QTEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
