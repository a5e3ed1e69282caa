#pragma once

#include "textview/caretblink.h"
#include "textmodel/columnlayout.h"
#include "textview/faceglyphs.h"
#include "textview/keycommands.h"
#include "textview/tsyneditor.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRectF>

#include <functional>
#include <utility>
#include <vector>

namespace textview {
class ClipboardAccess;
enum class ClipboardMode;
} // namespace textview

// The text of a TSynEditor set vertically: characters run top to bottom in columns that follow
// each other from right to left, so the text starts at the right end and the view scrolls
// leftwards. It shows and edits the editor's own document through the editor's editing model,
// so caret, selection, edits and undo are one with the editor's; it takes the editor's face,
// colours, ruled lines and caret-row colours, and its spacing rule sets the distance between
// columns. Along a column every byte takes half a square cell (the byte grid of the horizontal
// view turned upright): Chinese characters stand upright in their cells, closing punctuation
// sits in the upper right of its cell, brackets and quotes turn with the text, and Latin text
// is turned a quarter clockwise (a run of two letters or digits stands upright in one cell).
//
// The editor must outlive the view.
class VerticalView : public QAbstractScrollArea, private textview::DocumentWatcher {
    Q_OBJECT
public:
    explicit VerticalView(TSynEditor &editor, QWidget *parent = nullptr);
    ~VerticalView() override;

    TSynEditor &editor() const { return m_editor; }
    // Takes the editor's face, colours, spacing and ruled lines again; the view does so when it
    // is made and whenever it is shown.
    void syncFromEditor();

    // Pixels from one column to the next: the row height of the editor's spacing rule.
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

    // One undo step each, through the editing model. Clipboard failures throw
    // textview::ClipboardError; from the view's own keys they are reported by clipboardFailed.
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();
    void undo();
    void redo();
    // The clipboard the view works with; nullptr for the system's.
    void setClipboardAccess(textview::ClipboardAccess *clipboard);

    // The caret or selection changed outside the view (a command of the editor's menu): shows
    // it and scrolls it into the window.
    void modelChanged();
    // The same for a caret placed to show a place in the text (a poem chosen, a match found):
    // when it is out of sight, its line's first column comes to the window's right edge, so that
    // what follows is in sight too, as the horizontal view brings such a line towards its top.
    void turnToCaretLine();

signals:
    void dblClick();
    void clipboardFailed(const QString &message);
    // A right click, the Menu key or Shift+F10: the editing menu belongs at globalPos.
    void contextMenuRequested(const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A caret position and whether it shows at the foot of the column before a column break
    // rather than at the head of the column that starts there.
    struct Place {
        textview::TextPos pos;
        bool atColumnEnd = false;
    };
    // What the left button is doing: nothing, selecting, pressed on the selection (perhaps
    // the start of a drag), or dragging the selection to a new place.
    enum class MouseMode { None, Selecting, MaybeDrag, Dragging };
    // How a character is set in its cell.
    enum class Setting { Upright, UpperRight, Turned, Hidden, Box };
    struct Glyph {
        char16_t character = 0;
        Setting setting = Setting::Hidden;
        textview::FaceGlyph face; // invalid when drawn as text
        double advance = 0;
        QRectF ink; // of the upper-right kind, relative to its origin
    };

    // Layout, scrolling and painting (verticalview.cpp).
    void relayout();
    void columnsChanged();
    void updateScrollBar();
    int maxFirstColumn() const;
    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;
    const Glyph &glyphFor(QByteArrayView character) const;
    // marks: the find marks of the column's line.
    void paintColumn(QPainter &painter, int column, const QRect &band, bool active,
                     const std::vector<std::pair<int, int>> &marks) const;
    int topMargin() const { return m_byteHeight; }

    // Keys, input methods and the clipboard (verticalviewinput.cpp).
    void runKeyAction(textview::KeyAction action);
    void runUserCommand(const std::function<void()> &command);
    void publishSelection();
    void moveCaret(Place place, bool extend);
    void caretPlaced(bool atColumnEnd, bool scrollToCaret);
    void edited(bool changed);
    void moveByColumns(int step, bool extend);
    textview::ClipboardAccess &clipboard() const;

    // Hit-testing, the mouse and the caret (verticalviewmouse.cpp).
    Place caretPlace() const;
    int columnOfPlace(const Place &place) const;
    Place placeAtColumnY(int column, int y) const;
    Place placeAtPoint(QPoint point) const;
    int yInColumn(const Place &place) const;
    QRect caretRect() const;
    QPoint caretMenuPos() const;
    void restartBlink();
    void endMouseMode();
    void paintCaret(QPainter &painter) const;

    TSynEditor &m_editor;
    textview::TextDocument &m_document;
    textview::EditModel &m_model;
    textview::ColumnLayout m_layout;

    QFont m_font;
    mutable textview::FaceGlyphs m_faces;
    int m_ascent = 0;
    int m_textHeight = 1;
    int m_byteHeight = 1;
    int m_pitch = 1;
    QColor m_background;
    QColor m_text;
    QColor m_activeBackground;
    QColor m_activeText;
    QColor m_selectedBackground;
    QColor m_selectedText;
    bool m_dividerVisible = false;
    QColor m_dividerColor;
    Qt::PenStyle m_dividerStyle = Qt::SolidLine;
    mutable QHash<quint16, Glyph> m_glyphs;
    // Reused by every column, normal and selected ink, so painting allocates nothing new.
    mutable textview::GlyphRuns m_runs[2];

    int m_columnsInWindow = 0;
    int m_firstColumn = 0;
    bool m_syncingScrollBar = false;
    int m_wheelDelta = 0;

    // The caret stands at the foot of the column before a break: the model keeps no such
    // thing, so the view remembers it for the model's caret it was set with.
    textview::TextPos m_caretAtEndFor{-1, -1};
    // Where Left, Right and the page keys aim, in pixels from the column's top; -1 to take the
    // caret's own place.
    int m_goalY = -1;

    textview::ClipboardAccess *m_clipboard = nullptr;
    QString m_preedit;
    MouseMode m_mouseMode = MouseMode::None;
    QPoint m_pressPoint;
    QPoint m_lastMousePoint;
    textview::TextPos m_dropPos;
    textview::CaretBlink m_blink;
    QBasicTimer m_autoScrollTimer;
};
