#include "app/afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace app {

namespace {

// Waits for the window's first expose, then runs the step once from the event loop and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> step, std::chrono::milliseconds fallback)
        : QObject(window), m_step(std::move(step))
    {
        QTimer::singleShot(fallback, this, [this] { queueStep(); });
        window->winId(); // the native window, whose expose is watched
        QWindow *handle = window->windowHandle();
        if (handle && handle->isExposed()) {
            queueStep();
        } else if (handle) {
            handle->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            queueStep();
        return false;
    }

private:
    void queueStep()
    {
        if (std::exchange(m_queued, true))
            return;
        // Queued, so that the paint of the expose that called it reaches the screen first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const std::function<void()> step = std::move(m_step);
                deleteLater();
                step();
            },
            Qt::QueuedConnection);
    }

    std::function<void()> m_step;
    bool m_queued = false;
};

} // namespace

void runAfterFirstPaint(QWidget *window, std::function<void()> step,
                        std::chrono::milliseconds fallback)
{
    new FirstPaintWatch(window, std::move(step), fallback);
}

} // namespace app
