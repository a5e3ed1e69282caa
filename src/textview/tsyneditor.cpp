/*
 * Shows a shared text as wrapped rows, running top to bottom. m_layout splits the document's lines
 * into display rows of a fixed number of bytes, and RowRenderer paints them. The view watches the
 * document for resets and replaced lines, and follows the shared text's signals for measures,
 * colours and find marks. It keeps its own 1-based top row in step with the vertical scroll bar.
 * The font and look accessors go to SharedText, so a change made in one view reaches every view.
 */
#include "textview/tsyneditor.h"

#include "gbk/codec.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <utility>

using textview::RowRenderer;
using textview::TextPos;

namespace {

// The vertical scroll bar keeps the width of the desktop the reader was laid out on (17 pixels
// at 96 dots per inch), so that a view of a given width holds the same number of columns: the
// main window's 473-pixel view shows rows of 75 bytes.
class RowScrollBar : public QScrollBar {
public:
    explicit RowScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent) {}

    QSize sizeHint() const override
    {
        QSize size = QScrollBar::sizeHint();
        // Scaled from 17 pixels at 96 dpi: at 144 dpi that is 17 * 144 / 96 = 25.5, which qRound
        // makes 26.
        size.setWidth(qRound(17 * logicalDpiX() / 96.0));
        return size;
    }
};

} // namespace

TSynEditor::TSynEditor(QWidget *parent)
    : TSynEditor(std::make_shared<textview::SharedText>(), parent)
{}

TSynEditor::TSynEditor(std::shared_ptr<textview::SharedText> text, QWidget *parent)
    : TextWidget(std::move(text), textview::TextFlow::Rows, parent), m_layout(m_document)
{
    // Rows wrap to the width, so there is never anything to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the text width, and with it the wrapping, never depends on
    // whether the text is longer than the window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBar(new RowScrollBar(this));
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        // The flag is set while the slider is held, and the viewport is repainted to show or hide
        // what depends on it.
        m_scrollHint = true;
        viewport()->update();
    });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        m_scrollHint = false;
        viewport()->update();
    });

    // After the model and the layout, which follow the document themselves.
    m_document.addWatcher(this);
    connect(m_text.get(), &textview::SharedText::metricsChanged, this, &TSynEditor::remeasure);
    connect(m_text.get(), &textview::SharedText::colorsChanged, this, &TSynEditor::updateColors);
    connect(m_text.get(), &textview::SharedText::findMarksChanged, this, [this] {
        viewport()->update();
        emit findMarksChanged();
    });

    // The find marks are the only annotation layer, drawn over the characters.
    m_renderer.layers = {&m_findMarkLayer};
    updateColors();
    remeasure();
}

TSynEditor::~TSynEditor()
{
    // The document belongs to the shared text, which can outlive this view, so the view stops
    // watching before it is destroyed.
    m_document.removeWatcher(this);
}

LineBreak TSynEditor::lineBreak() const
{
    return m_document.lineBreak();
}

void TSynEditor::setTextLines(TextLines text)
{
    m_document.setText(text);
}

void TSynEditor::assignLines(const TSynEditor &other)
{
    m_document.assignLines(other.m_document);
}

void TSynEditor::clearLines()
{
    m_document.clear();
}

void TSynEditor::textReset()
{
    // The whole text was replaced, so the caret's row-end placement, the goal column, any pending
    // scroll and the mouse mode are dropped, and the view returns to row 1.
    m_caretAtRowEnd = false;
    m_controller.forgetGoal();
    m_scrollToCaretPending = false;
    m_controller.endMouseMode();
    m_topRow = 1;
    rowsChanged();
    viewport()->update();
    emit textChanged();
}

void TSynEditor::linesReplaced(int, int, int)
{
    // Rows are counted again; the top row keeps its number unless the text has become too short.
    rowsChanged();
    viewport()->update();
    emit textChanged();
}

QByteArray TSynEditor::fontName() const
{
    return m_text->look().fontName;
}

void TSynEditor::setFontName(const QByteArray &gbkName)
{
    m_text->setFontName(gbkName);
}

int TSynEditor::fontHeight() const
{
    return m_text->look().fontHeight;
}

void TSynEditor::setFontHeight(int pixels)
{
    m_text->setFontHeight(pixels);
}

int TSynEditor::fontSize() const
{
    // Pixels to points: 16 pixels at 96 dpi gives 12 points.
    return qRound(fontHeight() * 72.0 / logicalDpiY());
}

void TSynEditor::setFontSize(int points)
{
    // A negative size names the same height as its absolute value; counted in floating point,
    // as the size may be any whole number a settings file holds.
    const double pixels = std::abs(double(points)) * logicalDpiY() / 72.0;
    // Clamped while still a double, so a huge size cannot overflow int. Adding 0.5 rounds, as
    // pixels is never negative: 12 points at 96 dpi gives 16 pixels.
    setFontHeight(int(std::min(pixels, double(kMaxFontHeight)) + 0.5));
}

TFontStyles TSynEditor::fontStyle() const
{
    return m_text->look().fontStyle;
}

void TSynEditor::setFontStyle(TFontStyles style)
{
    m_text->setFontStyle(style);
}

TColor TSynEditor::fontColor() const
{
    return m_text->look().fontColor;
}

void TSynEditor::setFontColor(TColor color)
{
    m_text->setFontColor(color);
}

TColor TSynEditor::color() const
{
    return m_text->look().color;
}

void TSynEditor::setColor(TColor color)
{
    m_text->setColor(color);
}

TLineSpacingRule TSynEditor::lineSpacingRule() const
{
    return m_text->look().lineSpacingRule;
}

void TSynEditor::setLineSpacingRule(TLineSpacingRule rule)
{
    m_text->setLineSpacingRule(rule);
}

int TSynEditor::lineSpacing() const
{
    return m_text->look().lineSpacing;
}

void TSynEditor::setLineSpacing(int pixels)
{
    m_text->setLineSpacing(pixels);
}

const TSynLineDivider &TSynEditor::lineDivider() const
{
    return m_text->look().lineDivider;
}

void TSynEditor::setLineDivider(const TSynLineDivider &divider)
{
    m_text->setLineDivider(divider);
}

void TSynEditor::setLineDividerVisible(bool visible)
{
    TSynLineDivider divider = lineDivider();
    divider.visible = visible;
    setLineDivider(divider);
}

const TSynActiveLine &TSynEditor::activeLine() const
{
    return m_text->look().activeLine;
}

void TSynEditor::setActiveLine(const TSynActiveLine &activeLine)
{
    m_text->setActiveLine(activeLine);
}

int TSynEditor::topRow() const
{
    return m_topRow;
}

void TSynEditor::setTopRow(int row)
{
    // The highest top row that still fills the window: 100 rows with 20 fitting gives 81. Text
    // shorter than the window keeps row 1.
    const int maxTopRow = std::max(1, m_layout.rowCount() - m_rowsInWindow + 1);
    row = std::clamp(row, 1, maxTopRow);
    if (row == m_topRow)
        return;
    m_topRow = row;
    updateScrollBar();
    viewport()->update();
}

BufferCoord TSynEditor::caretXY() const
{
    // The model counts from 0; BufferCoord gives the line and the byte column from 1.
    return {m_model.caret().line + 1, m_model.caret().offset + 1};
}

void TSynEditor::setCaretXY(BufferCoord position)
{
    const TextPos pos = clampedPos(position);
    // Equal ends leave no selection, only the caret.
    setSelectionPos(pos, pos);
    ensureCaretVisible();
}

int TSynEditor::cellWidth() const
{
    return m_cellWidth;
}

int TSynEditor::textHeight() const
{
    return m_textHeight;
}

int TSynEditor::rowHeight() const
{
    return m_rowHeight;
}

int TSynEditor::columnsPerRow() const
{
    return m_layout.columnsPerRow();
}

int TSynEditor::rowsInWindow() const
{
    return m_rowsInWindow;
}

int TSynEditor::displayRowCount() const
{
    return m_layout.rowCount();
}

int TSynEditor::caretRow() const
{
    // 0 when there are no lines; otherwise the caret's display row from 1.
    if (m_document.lineCount() == 0)
        return 0;
    return m_units.unitOf(caretPlace()) + 1;
}

int TSynEditor::rowOfPos(BufferCoord position) const
{
    if (m_document.lineCount() == 0)
        return 0;
    return m_units.unitOf({clampedPos(position), false}) + 1;
}

void TSynEditor::setFindMarks(textview::FindMarks marks)
{
    m_text->setFindMarks(std::move(marks));
}

void TSynEditor::remeasure()
{
    m_cellWidth = m_text->cellWidth();
    m_textHeight = m_text->textHeight();
    m_rowHeight = m_text->rowHeight();

    m_renderer.style = textview::textStyleOf(*m_text, palette());

    relayout();
    viewport()->update();
}

void TSynEditor::relayout()
{
    // The cell width is at least 1, so this division is safe. With a 477-pixel viewport and
    // 6-pixel cells, (477 - 2) / 6 gives 79 columns.
    const int textWidth = viewport()->width() - RowRenderer::kLeftMargin;
    const int columns = std::clamp(textWidth / m_cellWidth, 0, textview::kMaxRowBytes);
    m_layout.setColumnsPerRow(columns);
    // Only whole rows count: 400 / 26 gives 15.
    m_rowsInWindow = viewport()->height() / m_rowHeight;
    rowsChanged();
}

void TSynEditor::rowsChanged()
{
    // While hidden, rewrapping waits for showEvent, which is when the width is first known.
    if (!isVisible()) {
        m_rowsPending = true;
        return;
    }
    m_rowsPending = false;
    // The top row keeps its number unless the text has become too short for it.
    m_topRow = std::clamp(m_topRow, 1, std::max(1, m_layout.rowCount() - m_rowsInWindow + 1));
    updateScrollBar();
}

void TSynEditor::updateScrollBar()
{
    // setValue makes the scroll area call scrollContentsBy; this flag stops that call from writing
    // back over m_topRow.
    m_syncingScrollBar = true;
    QScrollBar *bar = verticalScrollBar();
    // The bar counts from 0, so its value is topRow - 1 and its maximum is the highest top row
    // minus 1.
    bar->setRange(0, std::max(0, m_layout.rowCount() - m_rowsInWindow));
    bar->setPageStep(std::max(1, m_rowsInWindow));
    bar->setValue(m_topRow - 1);
    m_syncingScrollBar = false;
}

void TSynEditor::updateColors()
{
    m_renderer.style = textview::textStyleOf(*m_text, palette());
    viewport()->update();
}

void TSynEditor::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const TextPos begin = m_model.selBegin();
    const TextPos end = m_model.selEnd();
    // The renderer counts rows from 0. An empty document gives caretRow() 0, which becomes -1,
    // meaning no caret row.
    const textview::SelectedRange selection{begin.line, begin.offset, end.line, end.offset};
    m_renderer.paint(painter, viewport()->rect(), event->rect(), m_layout, m_document, m_topRow - 1,
                     caretRow() - 1, selection);
    paintCaretAndHints(painter);
}

void TSynEditor::scrollContentsBy(int, int)
{
    if (m_syncingScrollBar)
        return;
    // The bar's 0-based value becomes the 1-based top row.
    m_topRow = verticalScrollBar()->value() + 1;
    viewport()->update();
}

void TSynEditor::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // The first show is when the width is known: the rows are wrapped once, here.
    if (m_rowsPending)
        rowsChanged();
    // A scroll to the caret asked for while hidden is done now that the view has a size.
    if (m_scrollToCaretPending) {
        m_scrollToCaretPending = false;
        ensureCaretVisible();
    }
}

void TSynEditor::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new palette can change what system colours resolve to, so the style is built again.
    if (event->type() == QEvent::PaletteChange)
        updateColors();
}
