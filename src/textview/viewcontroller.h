#pragma once

#include "textmodel/editmodel.h"
#include "textview/keycommands.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;

namespace textview {

class ClipboardAccess;

// A place the caret may stand: a position, and whether it shows at the end of the unit (row or
// column) before a wrap rather than at the start of the unit that begins there.
struct UnitPlace {
    TextPos pos;
    bool atUnitEnd = false;
};

// The units (rows or columns, counted from 0 in text order) of a view as the input controller
// asks for them. Places along a unit are in pixels from its start.
class UnitGeometry {
public:
    virtual int unitCount() const = 0;
    // The unit that shows a place.
    virtual int unitOf(const UnitPlace &place) const = 0;
    // The place nearest to `along` pixels from the start of `unit`; a point on either half of a
    // character goes to that side of it.
    virtual UnitPlace placeAlong(int unit, int along) const = 0;
    // Pixels from the start of its unit to a place.
    virtual int alongOf(const UnitPlace &place) const = 0;

protected:
    ~UnitGeometry() = default;
};

// What the input controller asks of a view: where things are on its units (rows or columns,
// counted from 0 in text order) and its few screen-side acts. Points are in viewport pixels.
class ControlledView {
public:
    virtual const UnitGeometry &units() const = 0;
    // Whole units the window shows.
    virtual int unitsInWindow() const = 0;
    // The caret with the side of a wrap it shows on.
    virtual UnitPlace caretPlace() const = 0;
    // The place nearest to a point, in the unit under it (the first or last unit past the ends).
    virtual UnitPlace placeAtPoint(QPoint point) const = 0;
    // Where a point lies against the window in text order: -1 before the units in sight, 1 after
    // them, 0 within.
    virtual int outsideWindow(QPoint point) const = 0;
    // The point brought into the window across the units.
    virtual QPoint intoWindow(QPoint point) const = 0;
    // Moves the text in the window by `units` in text order; the caret stays.
    virtual void scrollByUnits(int units) = 0;
    // Shows the caret the model holds, at the unit's end when asked, scrolled into the window
    // when asked, blinking afresh.
    virtual void showCaret(bool atUnitEnd, bool scrollToCaret) = 0;
    // Whether a double-click at the point selects a word there.
    virtual bool selectsWordAt(QPoint point) const = 0;
    // The pointer while the selection is dragged, or back to the text pointer.
    virtual void setDragPointer(bool dragging) = 0;
    virtual void updateView() = 0;
    // Runs a command of the user's through the view's error boundary.
    virtual void runUserCommand(const std::function<void()> &command) = 0;
    virtual ClipboardAccess &clipboard() const = 0;
    // The editing menu asked for from the keyboard, to open just below the caret.
    virtual void requestMenuAtCaret() = 0;
    // The caret's box in the widget's coordinates, for an input method.
    virtual QRect caretBox() const = 0;
    virtual QFont inputFont() const = 0;

protected:
    ~ControlledView() = default;
};

// The input of a view, whichever way its text runs: the keys, input methods, the editing
// commands, and the mouse (selecting, a word on a double-click, dragging the selection with
// Escape to cancel, scrolling while the pointer is out of the window, pasting the desktop's
// selection with the middle button). Every command runs in the editing model; the view then
// shows the caret where the model put it. Moving across units keeps the caret at its place
// along them (the goal), until it is placed otherwise.
class ViewController {
public:
    enum class MouseMode { None, Selecting, MaybeDrag, Dragging };
    static constexpr int kAutoScrollInterval = 50;

    ViewController(EditModel &model, ControlledView &view, TextFlow flow);

    // A key: true when the view took it. Typed text goes in as typing, which undo takes back
    // in one step with the typing next to it.
    bool keyPress(const QKeyEvent &event);
    void runKeyAction(KeyAction action);
    // Input methods: the composed text in `preedit` until it is committed.
    void inputMethod(QInputMethodEvent &event, QString &preedit);
    std::optional<QVariant> inputMethodQuery(Qt::InputMethodQuery query) const;

    // One undo step each; cut, paste and delete do nothing when the text is read-only.
    // Clipboard failures throw ClipboardError.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();
    // The caret was placed other than across units: the next unit move aims at its own place.
    void forgetGoal() { m_goal = -1; }

    void mousePress(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseMove(QPoint point, Qt::MouseButtons buttons);
    void mouseRelease(QPoint point, Qt::MouseButton button);
    // A left double-click: the word at the point selected.
    void mouseDoubleClick(QPoint point);
    // Escape while dragging the selection leaves it where it was; true when the key was taken.
    bool cancelDrag(int key);
    // One step of scrolling while the pointer is outside the window with the button down.
    void autoScrollStep();
    // Leaves selecting or dragging: no scrolling, the text pointer back.
    void endMouseMode();

    MouseMode mouseMode() const { return m_mode; }
    bool dragging() const { return m_mode == MouseMode::Dragging; }
    // Where the dragged text would go.
    TextPos dropPos() const { return m_dropPos; }
    bool autoScrolling() const { return m_autoScroll.isActive(); }
    // Whether one of the controller's commands is under way: the caret it places is the view's
    // own, not one to follow.
    bool busy() const { return m_busy > 0; }

    // The caret placed at `place`, the selection extended to it when asked, and scrolled to.
    void moveCaret(UnitPlace place, bool extend);
    // After a command of the model: the caret where the model put it, shown.
    void edited(bool changed);
    void publishSelection();

private:
    void moveByUnits(int step, bool extend);

    struct Busy {
        explicit Busy(int &count) : m_count(count) { ++m_count; }
        ~Busy() { --m_count; }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
        int &m_count;
    };

    EditModel &m_model;
    ControlledView &m_view;
    TextFlow m_flow;
    // Where moves across units aim, in pixels along the unit; -1 for the caret's own place.
    int m_goal = -1;
    MouseMode m_mode = MouseMode::None;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    TextPos m_dropPos;
    QTimer m_autoScroll;
    int m_busy = 0;
};

} // namespace textview
