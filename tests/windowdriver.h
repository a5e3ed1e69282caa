#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `action` once the modal window that the next call opens is showing. `action` closes it;
// should a failed check return early, the window is closed here so that the test goes on.
inline void whenModalShows(std::function<void(QWidget *modal)> action)
{
    QTimer::singleShot(0, qApp, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        action(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
}

// A double-click as the window system delivers it: press, release, then a second press that
// also comes as a double-click event, and its release.
inline void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}
