/*
 * Passes the widget's keys, input method events and mouse events to the ViewController. The
 * controller edits through the shared EditModel and calls back through the ControlledView
 * overrides here to repaint, change the pointer, find the caret's box and ask for the menu.
 * Clipboard commands go through the controller, using the clipboard set with setClipboardAccess or
 * the system's. The caret blinks on timer events handled by CaretBlink, restarted on focus in and
 * stopped on focus out. Subclasses supply the layout and the caret's rectangle.
 */
#include "textview/textwidget.h"

#include "textview/clipboard.h"
#include "textview/textstyle.h"
#include "textview/viewcommands.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace textview {

// m_document and m_model are bound from m_text after it has been moved in, and m_controller is
// declared after both, so it receives a constructed model.
TextWidget::TextWidget(std::shared_ptr<SharedText> text, TextFlow flow, QWidget *parent)
    : QAbstractScrollArea(parent), m_text(std::move(text)), m_document(m_text->document()),
      m_model(m_text->model()), m_controller(m_model, *this, flow)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt the painting covers the whole exposed area, so Qt does not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    // Without this attribute the widget gets no inputMethodEvent or inputMethodQuery calls, so
    // composed text could not be entered.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void TextWidget::cutToClipboard()
{
    m_controller.cut();
}

void TextWidget::copyToClipboard()
{
    m_controller.copy();
}

void TextWidget::pasteFromClipboard()
{
    m_controller.paste();
}

void TextWidget::undo()
{
    m_controller.undo();
}

void TextWidget::redo()
{
    m_controller.redo();
}

void TextWidget::setClipboardAccess(ClipboardAccess *clipboard)
{
    m_clipboard = clipboard;
}

ClipboardAccess &TextWidget::clipboard() const
{
    // With no clipboard set, the system's is used.
    return m_clipboard ? *m_clipboard : ClipboardAccess::system();
}

void TextWidget::runUserCommand(const std::function<void()> &command)
{
    // Failures of the command are turned into commandFailed signals with the user's message
    // instead of leaving this call.
    textview::runUserCommand(m_model, clipboard(), command,
                             [this](const QString &message) { emit commandFailed(message); });
}

bool TextWidget::event(QEvent *event)
{
    // An event that the key handling claims from shortcuts is accepted and consumed here, before
    // the base class dispatches it.
    if (isKeyTakenFromShortcuts(*event)) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TextWidget::keyPressEvent(QKeyEvent *event)
{
    // The accepted flag tells Qt whether the controller used the key; a key it did not use goes on
    // to the parent.
    event->setAccepted(m_controller.keyPress(*event));
}

void TextWidget::inputMethodEvent(QInputMethodEvent *event)
{
    // The controller updates m_preedit with the text being composed, which the subclass draws at
    // the caret.
    m_controller.inputMethod(*event, m_preedit);
}

QVariant TextWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The controller's answer wins when it has one; any other query gets the base class's answer.
    if (std::optional<QVariant> answer = m_controller.inputMethodQuery(query))
        return *answer;
    return QAbstractScrollArea::inputMethodQuery(query);
}

void TextWidget::mousePressEvent(QMouseEvent *event)
{
    m_controller.mousePress(event->position().toPoint(), event->button(), event->modifiers());
}

void TextWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_controller.mouseMove(event->position().toPoint(), event->buttons());
}

void TextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_controller.mouseRelease(event->position().toPoint(), event->button());
}

void TextWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double click reaches the controller and emits dblClick.
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    m_controller.mouseDoubleClick(event->position().toPoint());
    emit dblClick();
}

void TextWidget::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // A menu asked for from the keyboard (the desktop turns the Menu key into this event)
    // belongs at the caret, wherever the mouse is.
    emit contextMenuRequested(event->reason() == QContextMenuEvent::Keyboard ? caretMenuPos()
                                                                             : event->globalPos());
}

int TextWidget::preeditBytes() const
{
    int bytes = 0;
    // Counts the bytes as GBK would store them: composing "a" followed by one CJK character gives
    // 1 + 2 = 3.
    for (const QChar c : m_preedit)
        bytes += preeditBytesOf(c);
    return bytes;
}

void TextWidget::beginPreedit(QPainter &painter, const QRect &box, const TextStyle &style)
{
    // An invalid active colour means the caret's row has no colour of its own, so the ordinary
    // background and ink are used.
    painter.fillRect(box,
                     style.activeBackground.isValid() ? style.activeBackground : style.background);
    painter.setFont(style.font);
    painter.setPen(style.activeText.isValid() ? style.activeText : style.text);
}

QPoint TextWidget::caretMenuPos() const
{
    return menuPosBelowCaret(caretRect(), *viewport());
}

void TextWidget::requestMenuAtCaret()
{
    emit contextMenuRequested(caretMenuPos());
}

QRect TextWidget::caretBox() const
{
    // caretRect is in viewport coordinates; shifting by the viewport's offset gives this widget's
    // coordinates.
    return caretRect().translated(viewport()->pos());
}

void TextWidget::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Called after the base class, so hasFocus is already true when the blink restarts.
    restartBlink();
}

void TextWidget::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    // The whole viewport is repainted so it is drawn again without focus.
    viewport()->update();
}

void TextWidget::restartBlink()
{
    m_blink.restart(this, hasFocus());
    // One extra pixel on each side so the caret's edge pixels are repainted too.
    viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
}

void TextWidget::timerEvent(QTimerEvent *event)
{
    // Timer events that are not the blink's go to the base class.
    if (m_blink.toggle(*event)) {
        viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void TextWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The base class runs first, so the viewport already has its new size when relayout reads it.
    relayout();
}

void TextWidget::setDragPointer(bool dragging)
{
    viewport()->setCursor(dragging ? Qt::DragMoveCursor : Qt::IBeamCursor);
}

void TextWidget::updateView()
{
    viewport()->update();
}

} // namespace textview
