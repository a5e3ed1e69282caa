#pragma once

#include "gbk/textlines.h"
#include "textmodel/editmodel.h"
#include "textmodel/rowlayout.h"
#include "textmodel/textdocument.h"
#include "textview/caretblink.h"
#include "textview/keycommands.h"
#include "textview/rowrenderer.h"
#include "textview/sharedtext.h"
#include "textview/tcolor.h"
#include "textview/textwidget.h"
#include "textview/unitplaces.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QFlags>
#include <QPoint>

#include <functional>
#include <memory>

class QMenu;

// A position in the text: 1-based line and 1-based byte column.
struct BufferCoord {
    int line = 1;
    int column = 1;

    bool operator==(const BufferCoord &other) const
    {
        return line == other.line && column == other.column;
    }
    bool operator!=(const BufferCoord &other) const { return !(*this == other); }
};

namespace textview {
class ClipboardAccess;
enum class ClipboardMode;
} // namespace textview

// The word-wrapping text view: GBK byte lines on a fixed grid of one cell per byte, rows spaced
// by a rule, a ruled line under every row and the caret's row highlighted. The viewport is the
// text area; the view scrolls vertically by whole rows. The text is edited in bytes: typed and
// pasted Unicode text is turned into GBK as it comes in, and the caret never stands inside a
// double-byte character.
class TSynEditor : public textview::TextWidget, private textview::DocumentWatcher {
    Q_OBJECT
public:
    // A view of a text of its own, or of `text`, which other views may show too.
    explicit TSynEditor(QWidget *parent = nullptr);
    explicit TSynEditor(std::shared_ptr<textview::SharedText> text, QWidget *parent = nullptr);
    ~TSynEditor() override;

    // The text with its caret, marks and look, as every view of it shares them.
    std::shared_ptr<textview::SharedText> sharedText() const { return m_text; }

    // The text the view shows and edits. Replacing the whole text (reset, set, assign, clear)
    // puts the caret at 1,1 and the top row at 1. Assigning takes the other view's lines with
    // their line-break style, sharing the bytes (see TextDocument::assignLines).
    textview::TextDocument &document() { return m_document; }
    const textview::TextDocument &document() const { return m_document; }
    LineBreak lineBreak() const;
    void setTextLines(TextLines text);
    void assignLines(const TSynEditor &other);
    void clearLines();
    // The caret, selection and editing commands over document(); another view of the same
    // document (the vertical reading layout) edits through it too.
    textview::EditModel &editModel() { return m_model; }
    const textview::EditModel &editModel() const { return m_model; }

    QByteArray fontName() const;
    void setFontName(const QByteArray &gbkName);
    int fontHeight() const;
    // Heights are kept within 1 to kMaxFontHeight pixels.
    static constexpr int kMaxFontHeight = textview::SharedText::kMaxFontHeight;
    void setFontHeight(int pixels);
    int fontSize() const;
    void setFontSize(int points);
    TFontStyles fontStyle() const;
    void setFontStyle(TFontStyles style);
    TColor fontColor() const;
    void setFontColor(TColor color);
    TColor color() const;
    void setColor(TColor color);
    TLineSpacingRule lineSpacingRule() const;
    void setLineSpacingRule(TLineSpacingRule rule);
    int lineSpacing() const;
    void setLineSpacing(int pixels);
    const TSynLineDivider &lineDivider() const;
    void setLineDivider(const TSynLineDivider &divider);
    void setLineDividerVisible(bool visible);
    const TSynActiveLine &activeLine() const;
    void setActiveLine(const TSynActiveLine &activeLine);
    // The face the text is drawn in: name, pixel height and style together.
    QFont textFont() const { return m_text->font(); }

    int topRow() const;
    void setTopRow(int row);
    // Setting the caret drops the selection and scrolls the caret into view. A column past the
    // line's end goes to the end, one inside a double-byte character to that character's start.
    BufferCoord caretXY() const;
    void setCaretXY(BufferCoord position);

    bool readOnly() const;
    void setReadOnly(bool readOnly);

    // The selection runs from the anchor to the caret, in either direction.
    BufferCoord blockBegin() const;
    BufferCoord blockEnd() const;
    bool selAvail() const;
    // The selected bytes, lines joined by CR LF.
    QByteArray selText() const;
    void setSelection(BufferCoord anchor, BufferCoord caret);
    void selectAll();

    // One undo step, like the editing commands every view has: nothing in a read-only view.
    void deleteSelection();
    bool canUndo() const;
    bool canRedo() const;
    // Whether a paste would act: an editable view and text on the clipboard.
    bool canPaste() const;

    // Adds the editing commands to a menu that the window draws: 撤销, 重做, 剪切, 复制, 粘贴, 删除
    // and 全选, each enabled only when it can act now and running what its key runs.
    void addEditActions(QMenu &menu);

    // Hit-testing and the caret's place, in viewport coordinates. pointFromPos gives the top
    // left of the position's cell in its row band; posFromPoint the character boundary nearest
    // to the point in the row under it.
    QPoint pointFromPos(BufferCoord position) const;
    BufferCoord posFromPoint(QPoint point) const;

    // The display row (from 1) that shows a position; 0 when the text has no lines.
    int rowOfPos(BufferCoord position) const;

    // Found text is marked in kFindMarkColor under its glyphs: `marks` names the byte ranges to
    // mark in each line as it is painted, so the marks follow edits and scrolling. An empty
    // function takes the marks away. The current match is shown as the selection.
    static constexpr QRgb kFindMarkColor = textview::SharedText::kFindMarkColor;
    void setFindMarks(textview::FindMarks marks);
    bool hasFindMarks() const { return bool(m_text->findMarks()); }
    const textview::FindMarks &findMarks() const { return m_text->findMarks(); }

    // The box that names the top line while the scroll bar's thumb is dragged.
    bool scrollHintVisible() const;
    QString scrollHintText() const;
    QRect scrollHintRect() const;

    int cellWidth() const;
    int textHeight() const;
    int rowHeight() const;
    int columnsPerRow() const;
    int rowsInWindow() const;
    int displayRowCount() const;
    // The display row (from 1) that holds the caret; 0 when the text has no lines.
    int caretRow() const;

    // Row height for a text height under a spacing rule. lsOneAndHalf adds half the text
    // height rounded to even (15 gives 8, 13 gives 6) and 2 pixels; never less than 1 pixel.
    static int rowHeightFor(TLineSpacingRule rule, int textHeight, int lineSpacing)
    {
        return textview::SharedText::rowHeightFor(rule, textHeight, lineSpacing);
    }

signals:
    // The text changed: an edit, or the whole text replaced.
    void textChanged();
    // The caret or the selection was placed: a key, the mouse, an edit, or a call from outside
    // (a search selecting its match). Another view of the same text follows it from here.
    void caretMoved();
    // The find marks were set or taken away; another view of the text draws them too.
    void findMarksChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Keys, input methods, the clipboard and the editing menu (tsyneditorinput.cpp).
    textview::TextPos clampedPos(BufferCoord position) const;
    Place caretPlace() const override { return {m_model.caret(), m_caretAtRowEnd}; }
    void setSelectionPos(textview::TextPos anchor, textview::TextPos caret);
    // Every caret move and edit ends here: the model's caret shown, at the row's end when asked,
    // scrolled into view when asked, blinking afresh.
    void showCaret(bool atRowEnd, bool scrollToCaret) override;
    void ensureCaretVisible();

    // Hit-testing, the caret's drawing and the scroll hint (tsyneditormouse.cpp).
    Place placeAtPoint(QPoint point) const override;
    // Above the window lies the text before it, below it the text after.
    int outsideWindow(QPoint point) const override;
    QPoint intoWindow(QPoint point) const override;
    // Moves the top row.
    void scrollByUnits(int units) override;
    // Anywhere right of the left margin.
    bool selectsWordAt(QPoint point) const override;
    void paintCaretAndHints(QPainter &painter);

    // The rows as the input controller asks for them (tsyneditorinput.cpp): display rows from
    // 0, a place along a row in pixels from the text's left edge.
    const textview::UnitGeometry &units() const override { return m_units; }
    int unitsInWindow() const override;
    QFont inputFont() const override;
    QRect caretRect() const override;

    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;

    // Font, spacing rule or spacing changed: new cell and row metrics, then relayout().
    void remeasure();
    // Size or metrics changed: rewraps when the columns per row differ, recounts the rows in
    // the window, and keeps the top row number within range.
    void relayout() override;
    // The row count changed: the top row kept in range and the scroll bar set. While the view is
    // hidden this waits for the show, so that a text loaded before then is wrapped once, at the
    // view's real width.
    void rowsChanged();
    void updateScrollBar();
    void updateColors();

    textview::RowLayout m_layout;
    // The text's find marks, the first layer the rows draw.
    textview::FindMarkLayer m_findMarkLayer{m_text->findMarks(), QColor(kFindMarkColor)};
    textview::RowRenderer m_renderer;

    int m_cellWidth = 1;
    int m_textHeight = 1;
    int m_rowHeight = 1;
    textview::LayoutUnits<textview::RowBreaker> m_units{m_layout.units(), m_document, m_cellWidth};
    int m_rowsInWindow = 0;
    int m_topRow = 1;
    bool m_caretAtRowEnd = false;
    bool m_rowsPending = false;
    bool m_scrollToCaretPending = false;
    bool m_syncingScrollBar = false;
    bool m_scrollHint = false;
};
