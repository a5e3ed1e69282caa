// The vertical view's layout, scrolling and painting. Showing and following the caret live in
// verticalviewinput.cpp; hit-testing and the caret's drawing in verticalviewmouse.cpp; keys,
// input methods and the mouse go to the input controller (TextWidget).

#include "textview/verticalview.h"

#include "gbk/codec.h"
#include "textview/rowrenderer.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

using textview::ColumnSpan;
using textview::TextPos;

namespace {

constexpr int kRightMargin = textview::ColumnRenderer::kRightMargin;

} // namespace

VerticalView::VerticalView(std::shared_ptr<textview::SharedText> text, QWidget *parent)
    : TextWidget(std::move(text), textview::TextFlow::Columns, parent), m_layout(m_document)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the column height never depends on whether the text is longer
    // than the window.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(1);
    // After the layout, which follows the document itself.
    m_document.addWatcher(this);
    connect(m_text.get(), &textview::SharedText::findMarksChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(m_text.get(), &textview::SharedText::selectionChanged, this,
            &VerticalView::selectionChanged);
    connect(m_text.get(), &textview::SharedText::metricsChanged, this, &VerticalView::syncLook);
    connect(m_text.get(), &textview::SharedText::colorsChanged, this, &VerticalView::syncLook);
    m_renderer.layers = {&m_findMarkLayer};
    syncLook();
}

VerticalView::~VerticalView()
{
    m_document.removeWatcher(this);
}

void VerticalView::syncLook()
{
    m_renderer.style = textview::textStyleOf(*m_text, palette());
    m_textHeight = m_renderer.style.textHeight;
    m_byteHeight = m_renderer.style.cellWidth;
    m_pitch = m_renderer.style.rowHeight;

    relayout();
    viewport()->update();
}

void VerticalView::relayout()
{
    const int cell = 2 * m_byteHeight;
    // One cell stays free below the columns for punctuation that hangs there.
    const int cells = std::max(1, (viewport()->height() - topMargin()) / cell - 1);
    m_layout.setBytesPerColumn(2 * cells);
    m_columnsInWindow = std::max(0, (viewport()->width() - kRightMargin) / m_pitch);
    columnsChanged();
}

void VerticalView::columnsChanged()
{
    // While hidden the view waits for its show, so that a text is broken into columns once,
    // at the window's real height.
    if (!isVisible())
        return;
    m_firstColumn = std::clamp(m_firstColumn, 0, maxFirstColumn());
    updateScrollBar();
}

int VerticalView::maxFirstColumn() const
{
    return std::max(0, m_layout.columnCount() - m_columnsInWindow);
}

void VerticalView::updateScrollBar()
{
    // The text starts at the right: the scroll bar's far right is the first column.
    m_syncingScrollBar = true;
    QScrollBar *bar = horizontalScrollBar();
    const int max = maxFirstColumn();
    bar->setRange(0, max);
    bar->setPageStep(std::max(1, m_columnsInWindow));
    bar->setValue(max - m_firstColumn);
    m_syncingScrollBar = false;
}

void VerticalView::setFirstColumn(int column)
{
    column = std::clamp(column, 0, maxFirstColumn());
    if (column == m_firstColumn)
        return;
    m_firstColumn = column;
    updateScrollBar();
    viewport()->update();
}

void VerticalView::scrollContentsBy(int, int)
{
    if (m_syncingScrollBar)
        return;
    m_firstColumn = maxFirstColumn() - horizontalScrollBar()->value();
    viewport()->update();
}

void VerticalView::wheelEvent(QWheelEvent *event)
{
    // A notch of the wheel turns a page: towards the text's end (leftwards) when turned down.
    const QPoint delta = event->angleDelta();
    m_wheelDelta += delta.y() != 0 ? delta.y() : delta.x();
    const int pages = m_wheelDelta / 120;
    if (pages != 0) {
        m_wheelDelta -= pages * 120;
        setFirstColumn(m_firstColumn - pages * std::max(1, m_columnsInWindow));
    }
    event->accept();
}

void VerticalView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    ensureCaretVisible();
}

void VerticalView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        syncLook();
}

void VerticalView::textReset()
{
    m_caretAtEndFor = {-1, -1};
    m_controller.forgetGoal();
    m_controller.endMouseMode();
    m_firstColumn = 0;
    columnsChanged();
    viewport()->update();
}

void VerticalView::linesReplaced(int, int, int)
{
    columnsChanged();
    viewport()->update();
}

int VerticalView::caretColumn() const
{
    if (m_document.lineCount() == 0)
        return -1;
    return m_units.unitOf(caretPlace());
}

QRect VerticalView::columnRect(int column) const
{
    const int right = viewport()->width() - kRightMargin - (column - m_firstColumn) * m_pitch;
    return {right - m_pitch, 0, m_pitch, viewport()->height()};
}

void VerticalView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const TextPos begin = m_model.selBegin();
    const TextPos end = m_model.selEnd();
    const textview::SelectedRange selection{begin.line, begin.offset, end.line, end.offset};
    m_renderer.paint(painter, viewport()->rect(), event->rect(), m_layout, m_document,
                     m_firstColumn, m_layout.columnCount() > 0 ? caretColumn() : -1, selection);
    paintCaret(painter);
}
