/*
 * Turns keys, mouse events, input method events and clipboard commands into changes of the
 * EditModel, and asks the ControlledView to show them. The view supplies units (its lines or its
 * columns), places along them, hit-testing and clipboard access. Text-changing actions go through
 * edited, which shows the caret only when the model reports a change. Each handler holds a Busy on
 * m_busy, and a view can read busy() to tell a caret this controller placed from one placed by
 * anyone else. Mouse handling runs through the modes None, Selecting, MaybeDrag and Dragging, with
 * a timer that scrolls while the pointer is outside the window.
 */
#include "textview/viewcontroller.h"

#include "gbk/codec.h"
#include "textview/clipboard.h"
#include "textview/viewcommands.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyleHints>

#include <algorithm>
#include <climits>

namespace textview {

ViewController::ViewController(EditModel &model, ControlledView &view, TextFlow flow)
    : m_model(model), m_view(view), m_flow(flow)
{
    // The timer repeats every kAutoScrollInterval; the connection's context is the timer itself,
    // so it lives no longer than the timer.
    m_autoScroll.setInterval(kAutoScrollInterval);
    QObject::connect(&m_autoScroll, &QTimer::timeout, &m_autoScroll, [this] { autoScrollStep(); });
}

void ViewController::moveCaret(UnitPlace place, bool extend)
{
    // The model moves first; the view is then told whether the caret stands at the end of its
    // unit, a place the model does not keep.
    m_model.moveCaret(place.pos, extend);
    m_view.showCaret(place.atUnitEnd, true);
}

void ViewController::edited(bool changed)
{
    // An edit that changed nothing leaves the view as it was.
    if (changed)
        m_view.showCaret(false, true);
}

void ViewController::publishSelection()
{
    textview::publishSelection(m_model, m_view.clipboard());
}

bool ViewController::keyPress(const QKeyEvent &event)
{
    const Busy busy(m_busy);
    // Escape during a drag only cancels the drag, and the key is consumed.
    if (cancelDrag(event.key()))
        return true;
    // The key table is read in this view's flow, so the same key can mean different commands in a
    // horizontal and a vertical view.
    const KeyAction action = keyActionOf(&event, m_flow);
    if (action.command != KeyCommand::None) {
        m_view.runUserCommand([&] { runKeyAction(action); });
        return true;
    }
    const QString text = typedText(&event);
    if (text.isEmpty())
        return false;
    // Typed text is turned into GBK bytes and inserted as a Typing edit.
    edited(m_model.insert({gbk::fromUnicode(text)}, EditKind::Typing));
    return true;
}

void ViewController::runKeyAction(KeyAction action)
{
    const Busy busy(m_busy);
    using K = KeyCommand;
    // The caret is read before both switches, so every move below starts from where it stood when
    // the key came.
    const TextPos caret = m_model.caret();
    switch (action.command) {
    case K::None:
        return;
    case K::Undo:
        undo();
        return;
    case K::Redo:
        redo();
        return;
    case K::Cut:
        cut();
        return;
    case K::Copy:
        copy();
        return;
    case K::Paste:
        paste();
        return;
    case K::SelectAll:
        selectAll();
        return;
    case K::DeleteChar:
    case K::DeleteWord:
        edited(m_model.deleteNext(action.command == K::DeleteWord));
        return;
    case K::BackspaceChar:
    case K::BackspaceWord:
        edited(m_model.deletePrevious(action.command == K::BackspaceWord));
        return;
    case K::NewLine:
        edited(m_model.newLine());
        return;
    case K::ContextMenu:
        m_view.requestMenuAtCaret();
        return;
    default:
        break;
    }

    // Every move below needs a unit to stand in, so a view with no units ignores them.
    if (m_view.units().unitCount() == 0)
        return;
    const bool extend = action.extend;
    const int unit = m_view.units().unitOf(m_view.caretPlace());
    switch (action.command) {
    case K::PrevChar:
        // Without Shift, a selection collapses to its start instead of the caret going one
        // character back.
        if (m_model.hasSelection() && !extend)
            moveCaret({m_model.selBegin(), false}, false);
        else
            moveCaret({m_model.prevCharPos(caret), false}, extend);
        return;
    case K::NextChar:
        if (m_model.hasSelection() && !extend)
            moveCaret({m_model.selEnd(), false}, false);
        else
            moveCaret({m_model.nextCharPos(caret), false}, extend);
        return;
    case K::PrevWord:
    case K::NextWord:
        moveCaret({m_model.wordBoundary(caret, action.command == K::PrevWord ? -1 : 1), false},
                  extend);
        return;
    case K::ScrollBack:
    case K::ScrollOn:
        // Scrolling by one unit leaves the caret where it was.
        m_view.scrollByUnits(action.command == K::ScrollBack ? -1 : 1);
        return;
    case K::PrevUnit:
    case K::NextUnit:
        moveByUnits(action.command == K::PrevUnit ? -1 : 1, extend);
        return;
    case K::PageBack:
    case K::PageOn: {
        // A page is the number of whole units in the window, at least 1. The window scrolls by it
        // and the caret moves as many units, so it keeps its place in the window: with 12 columns
        // in sight, PageOn scrolls 12 and moves the caret 12 columns on.
        const int page = std::max(1, m_view.unitsInWindow());
        const int step = action.command == K::PageBack ? -page : page;
        m_view.scrollByUnits(step);
        moveByUnits(step, extend);
        return;
    }
    case K::UnitStart:
        moveCaret(m_view.units().placeAlong(unit, 0), extend);
        return;
    case K::UnitEnd:
        // INT_MAX / 2 is used as a place further along than the unit reaches, which gives the
        // unit's end, as moveByUnits also uses it.
        moveCaret(m_view.units().placeAlong(unit, INT_MAX / 2), extend);
        return;
    case K::TextStart:
        moveCaret({{0, 0}, false}, extend);
        return;
    case K::TextEnd:
        moveCaret({m_model.textEnd(), false}, extend);
        return;
    default:
        return;
    }
}

void ViewController::moveByUnits(int step, bool extend)
{
    const UnitPlace caret = m_view.caretPlace();
    const int unit = m_view.units().unitOf(caret);
    // m_goal keeps the distance along the unit from the first of a run of unit moves. For example,
    // with a goal of 40 px, a 20 px unit puts the caret at 20 and a 60 px unit after it puts the
    // caret back at 40.
    const int goal = m_goal >= 0 ? m_goal : m_view.units().alongOf(caret);
    const int target = std::clamp(unit + step, 0, m_view.units().unitCount() - 1);
    // Past the first or the last unit the caret goes to that unit's start or end.
    UnitPlace place = m_view.units().placeAlong(target, goal);
    // When the clamp left the caret in its own unit, for example in unit 0 with a step of -1, the
    // caret goes to that unit's start or end.
    if (target == unit && step < 0)
        place = m_view.units().placeAlong(unit, 0);
    else if (target == unit && step > 0)
        place = m_view.units().placeAlong(unit, INT_MAX / 2);
    moveCaret(place, extend);
    // Set after moveCaret, because the view's showCaret forgets the goal, as the vertical view's
    // does.
    m_goal = goal;
}

void ViewController::inputMethod(QInputMethodEvent &event, QString &preedit)
{
    const Busy busy(m_busy);
    const std::optional<bool> changed = applyInputMethodEvent(m_model, event, preedit);
    // A read-only text gave nullopt, and the event stays ignored.
    if (!changed)
        return;
    edited(*changed);
    // The view repaints even when only the preedit changed.
    m_view.updateView();
}

std::optional<QVariant> ViewController::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        // Only the caret's box and the font depend on how the view draws; every other question is
        // answered the same for both views.
        return m_view.caretBox();
    case Qt::ImFont:
        return m_view.inputFont();
    default:
        return inputMethodAnswer(query, m_model, m_model.document());
    }
}

void ViewController::undo()
{
    const Busy busy(m_busy);
    // The caret is shown only when there was a step to undo or redo.
    if (m_model.undo())
        m_view.showCaret(false, true);
}

void ViewController::redo()
{
    const Busy busy(m_busy);
    if (m_model.redo())
        m_view.showCaret(false, true);
}

void ViewController::cut()
{
    const Busy busy(m_busy);
    edited(cutSelection(m_model, m_view.clipboard()));
}

void ViewController::copy()
{
    // A copy changes neither the text nor the caret, so it holds no Busy and needs no edited.
    copySelection(m_model, m_view.clipboard());
}

void ViewController::paste()
{
    const Busy busy(m_busy);
    edited(pasteText(m_model, m_view.clipboard(), ClipboardMode::Clipboard));
}

void ViewController::deleteSelection()
{
    const Busy busy(m_busy);
    edited(m_model.deleteSelection());
}

void ViewController::selectAll()
{
    const Busy busy(m_busy);
    // An empty document has nothing to select.
    if (m_model.document().lineCount() == 0)
        return;
    m_model.selectAll();
    m_view.showCaret(false, true);
}

void ViewController::mousePress(QPoint point, Qt::MouseButton button,
                                Qt::KeyboardModifiers modifiers)
{
    const Busy busy(m_busy);
    // Only the left button starts a selection or a drag; the middle button acts on release.
    if (button != Qt::LeftButton)
        return;
    m_pressPoint = point;
    m_lastPoint = point;
    const UnitPlace place = m_view.placeAtPoint(point);
    // Shift extends the selection from the existing anchor to the pressed place.
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        moveCaret(place, true);
        m_mode = MouseMode::Selecting;
    } else if (m_model.hasSelection() && m_model.selBegin() <= place.pos &&
               place.pos < m_model.selEnd() && !m_model.readOnly()) {
        // Perhaps the start of a drag; a plain click places the caret on release.
        m_mode = MouseMode::MaybeDrag;
    } else {
        // Any other press collapses the selection at the pressed place and starts selecting from
        // there.
        moveCaret(place, false);
        m_mode = MouseMode::Selecting;
    }
}

void ViewController::mouseMove(QPoint point, Qt::MouseButtons buttons)
{
    const Busy busy(m_busy);
    // A move without the left button held changes nothing.
    if (!(buttons & Qt::LeftButton))
        return;
    m_lastPoint = point;
    switch (m_mode) {
    case MouseMode::None:
        return;
    case MouseMode::Selecting:
        moveCaret(m_view.placeAtPoint(point), true);
        break;
    case MouseMode::MaybeDrag:
        // Until the pointer has gone the style's drag distance from the press, measured as a
        // Manhattan length, the press may still be a plain click.
        if ((point - m_pressPoint).manhattanLength() <
            QGuiApplication::styleHints()->startDragDistance())
            return;
        // The mode becomes Dragging, the pointer changes, and the case falls through, so the drop
        // place is taken on this same move.
        m_mode = MouseMode::Dragging;
        m_view.setDragPointer(true);
        Q_FALLTHROUGH();
    case MouseMode::Dragging:
        // A drag leaves the selection as it is and only records where the text would drop, for the
        // view to draw.
        m_dropPos = m_view.placeAtPoint(point).pos;
        m_view.updateView();
        break;
    }
    // The timer starts only if it is not running, because starting a running QTimer restarts its
    // interval; it stops as soon as the pointer is back inside the window.
    const bool outside = m_view.outsideWindow(point) != 0;
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start();
    else if (!outside)
        m_autoScroll.stop();
}

void ViewController::mouseRelease(QPoint point, Qt::MouseButton button)
{
    const Busy busy(m_busy);
    // A middle release with no left-button action under way pastes the desktop's selection at the
    // release point, inside the view's runUserCommand.
    if (button == Qt::MiddleButton && m_mode == MouseMode::None) {
        m_view.runUserCommand([&] {
            edited(pasteDesktopSelection(m_model, m_view.clipboard(),
                                         [&] { moveCaret(m_view.placeAtPoint(point), false); }));
        });
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // The mode is saved first, because endMouseMode resets it to None and the release's action
    // depends on it.
    const MouseMode mode = m_mode;
    endMouseMode();
    if (mode == MouseMode::Selecting) {
        // A finished selection is offered as the desktop's selection.
        publishSelection();
    } else if (mode == MouseMode::MaybeDrag) {
        // A press on the selection that never became a drag was a click: the caret goes there and
        // the selection collapses.
        moveCaret(m_view.placeAtPoint(point), false);
    } else if (mode == MouseMode::Dragging) {
        const TextPos target = m_view.placeAtPoint(point).pos;
        // A drop outside the selection moves the selected text there; a drop inside it, or on
        // either of its edges, only places the caret.
        if (target < m_model.selBegin() || m_model.selEnd() < target)
            edited(m_model.moveSelectionTo(target));
        else
            moveCaret({target, false}, false);
        m_view.updateView();
    }
}

void ViewController::endMouseMode()
{
    // Only Dragging changed the pointer, so only it puts the pointer back; the timer stops in
    // every mode.
    if (m_mode == MouseMode::Dragging)
        m_view.setDragPointer(false);
    m_mode = MouseMode::None;
    m_autoScroll.stop();
}

void ViewController::mouseDoubleClick(QPoint point)
{
    const Busy busy(m_busy);
    endMouseMode();
    // The view decides whether a word can be selected at the point.
    if (!m_view.selectsWordAt(point))
        return;
    m_model.selectWordAt(m_view.placeAtPoint(point).pos);
    // The caret is not scrolled to, since a double click is already in sight.
    m_view.showCaret(false, false);
    publishSelection();
}

bool ViewController::cancelDrag(int key)
{
    if (m_mode != MouseMode::Dragging || key != Qt::Key_Escape)
        return false;
    endMouseMode();
    m_view.updateView();
    return true;
}

void ViewController::autoScrollStep()
{
    const Busy busy(m_busy);
    // A tick that comes after the mode has ended, as after a release or a cancelled drag, stops
    // the timer.
    if (m_mode != MouseMode::Selecting && m_mode != MouseMode::Dragging) {
        m_autoScroll.stop();
        return;
    }
    // side is 0 inside the window and -1 or 1 on either side of it, and each tick scrolls one unit
    // towards the pointer. The point is then clamped into the window, so the selection or the drop
    // follows the unit now at the edge.
    if (const int side = m_view.outsideWindow(m_lastPoint))
        m_view.scrollByUnits(side);
    const UnitPlace place = m_view.placeAtPoint(m_view.intoWindow(m_lastPoint));
    if (m_mode == MouseMode::Selecting) {
        m_model.moveCaret(place.pos, true);
        // The caret follows without scrolling, because the timer does the scrolling here.
        m_view.showCaret(place.atUnitEnd, false);
    } else {
        m_dropPos = place.pos;
    }
    m_view.updateView();
}

} // namespace textview
