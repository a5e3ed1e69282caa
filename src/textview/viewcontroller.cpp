#include "textview/viewcontroller.h"

#include "textview/clipboard.h"
#include "textview/viewcommands.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace textview {

ViewController::ViewController(EditModel &model, ControlledView &view)
    : m_model(model), m_view(view)
{
    m_autoScroll.setInterval(kAutoScrollInterval);
    QObject::connect(&m_autoScroll, &QTimer::timeout, &m_autoScroll, [this] { autoScrollStep(); });
}

void ViewController::moveCaret(UnitPlace place, bool extend)
{
    m_model.moveCaret(place.pos, extend);
    m_view.showCaret(place.atUnitEnd, true);
}

void ViewController::edited(bool changed)
{
    if (changed)
        m_view.showCaret(false, true);
}

void ViewController::publishSelection()
{
    textview::publishSelection(m_model, m_view.clipboard());
}

void ViewController::mousePress(QPoint point, Qt::MouseButton button,
                                Qt::KeyboardModifiers modifiers)
{
    const Busy busy(m_busy);
    if (button != Qt::LeftButton)
        return;
    m_pressPoint = point;
    m_lastPoint = point;
    const UnitPlace place = m_view.placeAtPoint(point);
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        moveCaret(place, true);
        m_mode = MouseMode::Selecting;
    } else if (m_model.hasSelection() && m_model.selBegin() <= place.pos &&
               place.pos < m_model.selEnd() && !m_model.readOnly()) {
        // Perhaps the start of a drag; a plain click places the caret on release.
        m_mode = MouseMode::MaybeDrag;
    } else {
        moveCaret(place, false);
        m_mode = MouseMode::Selecting;
    }
}

void ViewController::mouseMove(QPoint point, Qt::MouseButtons buttons)
{
    const Busy busy(m_busy);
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
        if ((point - m_pressPoint).manhattanLength() <
            QGuiApplication::styleHints()->startDragDistance())
            return;
        m_mode = MouseMode::Dragging;
        m_view.setDragPointer(true);
        Q_FALLTHROUGH();
    case MouseMode::Dragging:
        m_dropPos = m_view.placeAtPoint(point).pos;
        m_view.repaint();
        break;
    }
    const bool outside = m_view.outsideWindow(point) != 0;
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start();
    else if (!outside)
        m_autoScroll.stop();
}

void ViewController::mouseRelease(QPoint point, Qt::MouseButton button)
{
    const Busy busy(m_busy);
    if (button == Qt::MiddleButton && m_mode == MouseMode::None) {
        m_view.runUserCommand([&] {
            edited(pasteDesktopSelection(m_model, m_view.clipboard(),
                                         [&] { moveCaret(m_view.placeAtPoint(point), false); }));
        });
        return;
    }
    if (button != Qt::LeftButton)
        return;
    const MouseMode mode = m_mode;
    endMouseMode();
    if (mode == MouseMode::Selecting) {
        publishSelection();
    } else if (mode == MouseMode::MaybeDrag) {
        moveCaret(m_view.placeAtPoint(point), false);
    } else if (mode == MouseMode::Dragging) {
        const TextPos target = m_view.placeAtPoint(point).pos;
        if (target < m_model.selBegin() || m_model.selEnd() < target)
            edited(m_model.moveSelectionTo(target));
        else
            moveCaret({target, false}, false);
        m_view.repaint();
    }
}

void ViewController::endMouseMode()
{
    if (m_mode == MouseMode::Dragging)
        m_view.setDragPointer(false);
    m_mode = MouseMode::None;
    m_autoScroll.stop();
}

void ViewController::mouseDoubleClick(QPoint point)
{
    const Busy busy(m_busy);
    endMouseMode();
    if (!m_view.selectsWordAt(point))
        return;
    m_model.selectWordAt(m_view.placeAtPoint(point).pos);
    m_view.showCaret(false, false);
    publishSelection();
}

bool ViewController::cancelDrag(int key)
{
    if (m_mode != MouseMode::Dragging || key != Qt::Key_Escape)
        return false;
    endMouseMode();
    m_view.repaint();
    return true;
}

void ViewController::autoScrollStep()
{
    const Busy busy(m_busy);
    if (m_mode != MouseMode::Selecting && m_mode != MouseMode::Dragging) {
        m_autoScroll.stop();
        return;
    }
    if (const int side = m_view.outsideWindow(m_lastPoint))
        m_view.scrollByUnits(side);
    const UnitPlace place = m_view.placeAtPoint(m_view.intoWindow(m_lastPoint));
    if (m_mode == MouseMode::Selecting) {
        m_model.moveCaret(place.pos, true);
        m_view.showCaret(place.atUnitEnd, false);
    } else {
        m_dropPos = place.pos;
    }
    m_view.repaint();
}

} // namespace textview
