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

void VerticalView::showCaret(bool atColumnEnd, bool scrollToCaret)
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
    showCaret(false, true);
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
    showCaret(false, true);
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

int VerticalView::unitsInWindow() const
{
    return m_columnsInWindow;
}

QFont VerticalView::inputFont() const
{
    return m_renderer.style.font;
}
