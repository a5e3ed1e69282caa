/*
 * Blinks a caret by flipping a shown flag on a timer whose events the view forwards to toggle;
 * restart always shows the caret first.
 */
#include "textview/caretblink.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimerEvent>

namespace textview {

void CaretBlink::restart(QObject *view, bool focused)
{
    m_shown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // Each tick flips the caret, so one flash time spans one shown and one hidden phase.
    if (focused && flash > 0)
        m_timer.start(flash / 2, view);
    else
        m_timer.stop();
}

bool CaretBlink::toggle(const QTimerEvent &event)
{
    if (event.timerId() != m_timer.timerId())
        return false;
    m_shown = !m_shown;
    return true;
}

} // namespace textview
