#pragma once

#include <QBasicTimer>

class QObject;
class QTimerEvent;

namespace textview {

// A view's caret blinking at the desktop's cursor flash rate while the view has the focus. The
// view owns the timer's events and repaints the caret where it draws it.
class CaretBlink {
public:
    bool shown() const { return m_shown; }
    // Shows the caret and blinks afresh from now on for a focused view; an unfocused view, or a
    // desktop that turned blinking off, keeps the caret still.
    void restart(QObject *view, bool focused);
    void stop() { m_timer.stop(); }
    // For the view's timer events: true when `event` is this blink's, having shown or hidden
    // the caret.
    bool toggle(const QTimerEvent &event);

private:
    QBasicTimer m_timer;
    bool m_shown = true;
};

} // namespace textview
