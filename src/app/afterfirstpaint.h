#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QWidget;

namespace app {

// Runs `step` once, just after `window` has been painted on the screen for the first time: queued
// behind the expose event during which the window paints and flushes, so that work nobody needs
// before then does not hold up the first picture. A window that is shown but never exposed (kept
// off the screen, or on a display that leaves it unexposed until it is looked at) runs it
// `fallback` after this call. Nothing runs when `window` is deleted first.
void runAfterFirstPaint(QWidget *window, std::function<void()> step,
                        std::chrono::milliseconds fallback = std::chrono::seconds(2));

} // namespace app
