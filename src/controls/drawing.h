#pragma once

#include <QRectF>
#include <Qt>

class QColor;
class QPainter;
class QPoint;
class QRect;
class QString;
class QWidget;

namespace controls {

// Drawing shared by the reader's styled controls.

// The glossy look of the "MacOS" controls: the drop-down button, the radio bullets, the check
// box and the pill button.
enum class GlassTint { White, Blue };

// Paints a glass body into `box` with corners of `radius` (half the height gives round ends, a
// circle for a square box): a 1 px outline, a vertical gradient of the tint that lightens
// towards the bottom, and a soft white gloss over the upper half. A pressed body is darker.
void paintGlass(QPainter &painter, const QRectF &box, qreal radius, GlassTint tint,
                bool pressed = false);

// The desktop's keyboard-focus mark: a rectangle of dots on every other pixel, in `box`'s
// outermost pixels.
void drawFocusDots(QPainter &painter, const QRect &box);

// The layout of a radio button and a check box: the mark (bullet or box) at the left, centred
// on the height, and the caption after it.
constexpr int kMarkSize = 13;
constexpr int kMarkSpacing = 4;
QRect markRect(const QWidget &button);
// The caption's own box, as wide as its text (as far as the button lets it be).
QRect markCaptionRect(const QWidget &button, const QString &caption);
// The caption in the button's text colour (greyed when disabled), framed by focus dots while
// the button has the keyboard focus.
void drawMarkCaption(QPainter &painter, const QWidget &button, const QString &caption);

// A solid arrowhead pointing `direction`, `depth` pixels deep and 2 * depth - 1 pixels wide,
// centred on `centre`, drawn pixel by pixel so that its edges stay one sharp colour.
void drawArrow(QPainter &painter, const QPoint &centre, Qt::ArrowType direction, int depth,
               const QColor &color);

} // namespace controls
