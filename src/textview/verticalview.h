#pragma once

#include "textmodel/columnlayout.h"
#include "textview/caretblink.h"
#include "textview/columnrenderer.h"
#include "textview/faceglyphs.h"
#include "textview/keycommands.h"
#include "textview/sharedtext.h"
#include "textview/textwidget.h"
#include "textview/tsyneditor.h"
#include "textview/unitplaces.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRectF>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace textview {
class ClipboardAccess;
enum class ClipboardMode;
} // namespace textview

// A text set vertically: characters run top to bottom in columns that follow each other from
// right to left, so the text starts at the right end and the view scrolls leftwards. Caret,
// selection, edits, undo, find marks and look are the shared text's, one with every other view
// of it; the look's spacing rule sets the distance between columns. Along a column every byte takes
// half a square cell (the byte grid of the horizontal view turned upright): Chinese characters
// stand upright in their cells, closing punctuation sits in the upper right of its cell, brackets
// and quotes turn with the text, and Latin text is turned a quarter clockwise (a run of two letters
// or digits stands upright in one cell).
class VerticalView : public textview::TextWidget, private textview::DocumentWatcher {
    Q_OBJECT
public:
    explicit VerticalView(std::shared_ptr<textview::SharedText> text, QWidget *parent = nullptr);
    ~VerticalView() override;

    // Pixels from one column to the next: the row height of the look's spacing rule.
    int columnPitch() const { return m_pitch; }
    // Pixels one byte takes along a column; a square cell is two of them.
    int byteHeight() const { return m_byteHeight; }
    int bytesPerColumn() const { return m_layout.bytesPerColumn(); }
    int columnCount() const { return m_layout.columnCount(); }
    // Whole columns the window shows.
    int columnsInWindow() const { return m_columnsInWindow; }
    // The column (from 0, in reading order) at the right edge of the window.
    int firstColumn() const { return m_firstColumn; }
    void setFirstColumn(int column);
    // The column that holds the caret, from 0.
    int caretColumn() const;
    // The band of the window that column `column` fills, in viewport coordinates.
    QRect columnRect(int column) const;
    const textview::ColumnLayout &layout() const { return m_layout; }

    // Hit-testing in viewport coordinates. pointFromPos gives the top left of the position's
    // place in its column band: the band's left edge and the top of the byte's half-cell;
    // posFromPoint the character boundary nearest to the point in the column under it.
    QPoint pointFromPos(BufferCoord position) const;
    BufferCoord posFromPoint(QPoint point) const;
    // Scrolls the caret's column into the window.
    void ensureCaretVisible();

    // Shows the caret and scrolls it into the window.
    void modelChanged();
    // What the view does when a caret is placed by anyone else (a poem chosen, a match found,
    // another view): when it is out of sight, its line's first column comes to the window's
    // right edge, so that what follows is in sight too, as the horizontal view brings such a
    // line towards its top.
    void turnToCaretLine();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A caret placed by anyone but this view's controller (another view, a search) is
    // followed by turning to its line.
    void selectionChanged();

    // Layout, scrolling and painting (verticalview.cpp).
    // Takes the look's face, measures, colours and ruled lines.
    void syncLook();
    void relayout() override;
    void columnsChanged();
    void updateScrollBar();
    int maxFirstColumn() const;
    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;
    int topMargin() const { return m_byteHeight; }

    // Showing and following the caret, and the columns as the input controller asks for them
    // (verticalviewinput.cpp).
    void showCaret(bool atColumnEnd, bool scrollToCaret) override;
    // Columns from 0 in reading order, a place along a column in pixels from its top.
    const textview::UnitGeometry &units() const override { return m_units; }
    int unitsInWindow() const override;
    QFont inputFont() const override;

    // Hit-testing and the caret (verticalviewmouse.cpp).
    Place caretPlace() const override;
    Place placeAtPoint(QPoint point) const override;
    // Left of the window lies the text that follows, right of it the text before.
    int outsideWindow(QPoint point) const override;
    QPoint intoWindow(QPoint point) const override;
    // Moves the first column, at the window's right edge.
    void scrollByUnits(int units) override;
    // Anywhere, when there is text.
    bool selectsWordAt(QPoint point) const override;
    void paintCaret(QPainter &painter) const;
    QRect caretRect() const override;

    textview::ColumnLayout m_layout;

    // The text's find marks, the first layer the columns draw.
    textview::FindMarkLayer m_findMarkLayer{m_text->findMarks(),
                                            QColor(textview::SharedText::kFindMarkColor)};
    // Draws the columns in the style of the text's look.
    textview::ColumnRenderer m_renderer;
    int m_textHeight = 1;
    int m_byteHeight = 1;
    int m_pitch = 1;
    textview::LayoutUnits<textview::ColumnBreaker> m_units{m_layout.units(), m_document,
                                                           m_byteHeight};

    int m_columnsInWindow = 0;
    int m_firstColumn = 0;
    bool m_syncingScrollBar = false;
    int m_wheelDelta = 0;

    // The caret stands at the foot of the column before a break: the model keeps no such
    // thing, so the view remembers it for the model's caret it was set with.
    textview::TextPos m_caretAtEndFor{-1, -1};
};
