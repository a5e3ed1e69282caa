// The vertical view's input side: its keys, input methods and clipboard go to the input
// controller, with the key table turned with the text (Down and Up go to the next and the
// previous character, Left and Right to the next and the previous column); the view answers
// the controller where its columns are, and follows a caret placed by anyone else.

#include "textview/clipboard.h"
#include "textview/verticalview.h"
#include "textview/viewcommands.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

using textview::TextPos;

void VerticalView::caretPlaced(bool atColumnEnd, bool scrollToCaret)
{
    m_caretAtEndFor = atColumnEnd ? m_model.caret() : TextPos{-1, -1};
    m_controller.forgetGoal();
    if (scrollToCaret)
        ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void VerticalView::modelChanged()
{
    caretPlaced(false, true);
}

void VerticalView::selectionChanged()
{
    if (!m_controller.busy())
        turnToCaretLine();
}

void VerticalView::turnToCaretLine()
{
    // Scrolling only as far as the caret would leave a title chosen far on in the window's last
    // column, with its poem out of sight.
    m_caretAtEndFor = {-1, -1};
    if (isVisible() && m_layout.columnCount() > 0) {
        const int column = caretColumn();
        if (column < m_firstColumn || column >= m_firstColumn + std::max(1, m_columnsInWindow))
            setFirstColumn(m_layout.firstColumnOfLine(m_model.caret().line));
    }
    caretPlaced(false, true);
}

void VerticalView::ensureCaretVisible()
{
    // Scrolled to when the view is shown.
    if (!isVisible() || m_layout.columnCount() == 0)
        return;
    const int column = caretColumn();
    const int window = std::max(1, m_columnsInWindow);
    if (column < m_firstColumn)
        setFirstColumn(column);
    else if (column > m_firstColumn + window - 1)
        setFirstColumn(column - window + 1);
}

void VerticalView::setClipboardAccess(textview::ClipboardAccess *clipboard)
{
    m_clipboard = clipboard;
}

textview::ClipboardAccess &VerticalView::clipboard() const
{
    return m_clipboard ? *m_clipboard : textview::ClipboardAccess::system();
}

void VerticalView::copyToClipboard()
{
    m_controller.copy();
}

void VerticalView::cutToClipboard()
{
    m_controller.cut();
}

void VerticalView::pasteFromClipboard()
{
    m_controller.paste();
}

void VerticalView::undo()
{
    m_controller.undo();
}

void VerticalView::redo()
{
    m_controller.redo();
}

void VerticalView::runUserCommand(const std::function<void()> &command)
{
    textview::runUserCommand(m_model, clipboard(), command,
                             [this](const QString &message) { emit clipboardFailed(message); });
}

bool VerticalView::event(QEvent *event)
{
    if (textview::isKeyTakenFromShortcuts(*event)) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void VerticalView::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(m_controller.keyPress(*event));
}

void VerticalView::inputMethodEvent(QInputMethodEvent *event)
{
    m_controller.inputMethod(*event, m_preedit);
}

QVariant VerticalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (std::optional<QVariant> answer = m_controller.inputMethodQuery(query))
        return *answer;
    return QAbstractScrollArea::inputMethodQuery(query);
}

int VerticalView::unitCount() const
{
    return m_layout.columnCount();
}

int VerticalView::unitsInWindow() const
{
    return m_columnsInWindow;
}

int VerticalView::unitOf(const Place &place) const
{
    return columnOfPlace(place);
}

VerticalView::Place VerticalView::placeAlong(int unit, int along) const
{
    return placeAtColumnY(unit, along);
}

int VerticalView::alongOf(const Place &place) const
{
    return yInColumn(place);
}

void VerticalView::requestMenuAtCaret()
{
    emit contextMenuRequested(caretMenuPos());
}

QRect VerticalView::caretBox() const
{
    return caretRect().translated(viewport()->pos());
}

QFont VerticalView::inputFont() const
{
    return m_renderer.style.font;
}
