#include "textmodel/editmodel.h"
#include "textmodel/textdocument.h"
#include "textview/clipboard.h"
#include "textview/viewcontroller.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>

#include <memory>

namespace {

using textview::TextPos;
using textview::UnitPlace;

// Holds what it is given; the desktop selection beside the clipboard, as X11 keeps one.
class FakeClipboard : public textview::ClipboardAccess {
public:
    std::unique_ptr<QMimeData> content = std::make_unique<QMimeData>();
    std::unique_ptr<QMimeData> selection = std::make_unique<QMimeData>();

    const QMimeData *mimeData(textview::ClipboardMode mode) override
    {
        return mode == textview::ClipboardMode::Selection ? selection.get() : content.get();
    }
    bool setMimeData(std::unique_ptr<QMimeData> data, textview::ClipboardMode mode) override
    {
        (mode == textview::ClipboardMode::Selection ? selection : content) = std::move(data);
        return true;
    }
    bool supportsSelection() const override { return true; }
};

// A view of one unit per line, kUnit pixels deep, and one byte per kUnit pixels along it;
// the window shows kWindow units from `first`.
class FakeView : public textview::ControlledView {
public:
    static constexpr int kUnit = 10;
    static constexpr int kWindow = 2;

    explicit FakeView(textview::EditModel &model) : m_model(model) {}

    textview::ViewController *controller = nullptr;
    FakeClipboard clipboardData;
    int first = 0;
    bool dragPointer = false;
    // Whether every caret shown was shown while the controller said it was at work.
    bool shownWhileBusy = true;
    bool atUnitEnd = false;

    UnitPlace placeAtPoint(QPoint point) const override
    {
        const int lines = m_model.document().lineCount();
        const int line = std::clamp(first + point.y() / kUnit, 0, lines - 1);
        const int offset = std::clamp(point.x() / kUnit, 0, m_model.document().lineLength(line));
        return {m_model.snapped({line, offset}), false};
    }
    int outsideWindow(QPoint point) const override
    {
        return point.y() < 0 ? -1 : point.y() >= kWindow * kUnit ? 1 : 0;
    }
    QPoint intoWindow(QPoint point) const override
    {
        return {point.x(), std::clamp(point.y(), 0, kWindow * kUnit - 1)};
    }
    void scrollByUnits(int units) override
    {
        first = std::clamp(first + units, 0, m_model.document().lineCount() - 1);
    }
    void showCaret(bool end, bool) override
    {
        atUnitEnd = end;
        shownWhileBusy = shownWhileBusy && controller->busy();
    }
    bool selectsWordAt(QPoint point) const override { return point.x() >= 0; }
    void setDragPointer(bool dragging) override { dragPointer = dragging; }
    void repaint() override {}
    void runUserCommand(const std::function<void()> &command) override
    {
        try {
            command();
        } catch (const textview::ClipboardError &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    textview::ClipboardAccess &clipboard() const override
    {
        return const_cast<FakeClipboard &>(clipboardData);
    }

    QString failure;

private:
    textview::EditModel &m_model;
};

struct Fixture {
    textview::TextDocument document;
    textview::EditModel model{document};
    FakeView view{model};
    textview::ViewController controller{model, view};

    Fixture()
    {
        document.setText({{"hello world", "second line", "third", "fourth"}, LineBreak::CR});
        view.controller = &controller;
    }

    QString text() const { return QString::fromLatin1(document.lines().join('|')); }
};

QString posText(TextPos pos)
{
    return QStringLiteral("%1,%2").arg(pos.line).arg(pos.offset);
}

QPoint pointOf(const QString &text)
{
    const QStringList xy = text.split(',');
    return {xy.value(0).toInt(), xy.value(1).toInt()};
}

// Runs a script of events, `;` between them: "p x,y" press, "sp x,y" press with Shift,
// "m x,y" move with the button down, "r x,y" release, "mr x,y" middle button release,
// "d x,y" double-click, "esc" Escape, "tick" a step of the scrolling timer, "first n" the
// window's first unit, "ro" read-only.
void run(Fixture &f, const QString &script)
{
    for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = step.trimmed().split(' ');
        const QString verb = parts.value(0);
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
    void mouse_data();
    void mouse();
    void dragShowsItsPointerUntilItEnds();
    void scrollingRunsOnlyWhileThePointerIsOutside();
    void middleButtonPastesTheDesktopSelection();
};

void TestViewController::mouse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QString>("text");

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
    QVERIFY(!f.view.dragPointer);
    // Less than the drag distance is still a click.
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    f.controller.mouseMove({20 + distance - 1, 5}, Qt::LeftButton);
    QVERIFY(!f.controller.dragging());
    run(f, "m 30,15");
    QVERIFY(f.controller.dragging());
    QVERIFY(f.view.dragPointer);
    QCOMPARE(posText(f.controller.dropPos()), "1,3");
    QVERIFY(!f.controller.cancelDrag(Qt::Key_Enter));
    run(f, "esc");
    QVERIFY(!f.view.dragPointer);
    QVERIFY(!f.controller.cancelDrag(Qt::Key_Escape));
}

void TestViewController::scrollingRunsOnlyWhileThePointerIsOutside()
{
    Fixture f;
    run(f, "p 10,5; m 10,25");
    QVERIFY(f.controller.autoScrolling());
    run(f, "m 10,15");
    QVERIFY(!f.controller.autoScrolling());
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
    run(f, "r 10,5");
}

QTEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
