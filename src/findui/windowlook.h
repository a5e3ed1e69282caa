#pragma once

#include <QRect>

#include <functional>

class QWidget;
class TSynEditor;
class VerticalView;

namespace skin {
class SkinForm;
}

namespace findui {

// Gives one of our small windows the main window's look: Song 12 pixels, its light grey, and
// the skinned frame with a close button. Returns the frame; null when the skin cannot be read.
skin::SkinForm *dressSmallWindow(QWidget *window);

// Puts a window beside its owner's window, right of it (else left of it) where the work area
// has room, so that the text stays in sight; otherwise near the owner's top right corner, inside
// it, where it covers the least of the text. Always within the owner's work area.
void placeBesideOwner(QWidget *window, const QWidget *owner);

// Where a view shows its selection (or its caret), in global coordinates; empty when it is out
// of sight. A find window keeps clear of it.
using SelectionOnScreen = std::function<QRect()>;
QRect selectionOnScreen(const TSynEditor &view);
QRect selectionOnScreen(const VerticalView &view);

// When `window` covers `area`, moves it the shortest way (left, right, above or below the area)
// to a place within its work area where it covers none of it; leaves it where it is otherwise,
// or when no such place exists.
void keepClearOf(QWidget *window, const QRect &area);

} // namespace findui
