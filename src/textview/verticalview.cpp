// The vertical view's layout, scrolling and painting. Keys, input methods and the clipboard live
// in verticalviewinput.cpp; hit-testing, the mouse and the caret in verticalviewmouse.cpp.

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

// The strip at the right edge, before the first column, as the horizontal view's left margin.
constexpr int kRightMargin = 2;

// Brackets, quotes and dashes turn with the text; most have a form made for vertical text,
// which is drawn upright when the face has it. Quotation marks become corner brackets, as
// Chinese set in columns quotes: double quotes the single corner brackets, single quotes the
// double ones.
char16_t verticalFormOf(char16_t c)
{
    switch (c) {
    case u'“':
    case u'「':
        return 0xFE41;
    case u'”':
    case u'」':
        return 0xFE42;
    case u'‘':
    case u'『':
        return 0xFE43;
    case u'’':
    case u'』':
        return 0xFE44;
    case u'《':
        return 0xFE3D;
    case u'》':
        return 0xFE3E;
    case u'〈':
        return 0xFE3F;
    case u'〉':
        return 0xFE40;
    case u'（':
        return 0xFE35;
    case u'）':
        return 0xFE36;
    case u'｛':
        return 0xFE37;
    case u'｝':
        return 0xFE38;
    case u'〔':
        return 0xFE39;
    case u'〕':
        return 0xFE3A;
    case u'【':
        return 0xFE3B;
    case u'】':
        return 0xFE3C;
    case u'［':
        return 0xFE47;
    case u'］':
        return 0xFE48;
    case u'〖':
        return 0xFE17;
    case u'〗':
        return 0xFE18;
    case u'…':
        return 0xFE19;
    case u'—':
        return 0xFE31;
    default:
        return 0;
    }
}

bool isQuotationMark(char16_t c)
{
    return c == u'“' || c == u'”' || c == u'‘' || c == u'’';
}

// Turned without a vertical form of their own.
bool turnsWithoutForm(char16_t c)
{
    return c == u'～' || c == u'－' || c == u'＿' || c == u'｜' || c == u'＜' || c == u'＞' ||
           c == u'＝';
}

// Set in the upper right of their cell, as Chinese vertical text has them.
bool sitsUpperRight(char16_t c)
{
    return c == u'，' || c == u'。' || c == u'、' || c == u'；' || c == u'：' || c == u'！' ||
           c == u'？';
}

bool isAsciiWordByte(uchar byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

// Where the pair starts when the ASCII letter or digit at `i` is one of a run of exactly two,
// both within [start, end): such a pair stands upright side by side in one cell. -1 otherwise.
int uprightPairStart(QByteArrayView line, int i, int start, int end)
{
    // Lead-range bytes before an ASCII byte always end a character, so the byte before an ASCII
    // byte tells whether a letter precedes it.
    const auto at = [line](int k) {
        return k >= 0 && k < line.size() && isAsciiWordByte(uchar(line[k]));
    };
    if (!at(i))
        return -1;
    const int first = at(i - 1) ? i - 1 : i;
    const bool pair = at(first + 1) && !at(first - 1) && !at(first + 2);
    return pair && first >= start && first + 2 <= end ? first : -1;
}

} // namespace

VerticalView::VerticalView(TSynEditor &editor, QWidget *parent)
    : QAbstractScrollArea(parent), m_editor(editor), m_document(editor.document()),
      m_model(editor.editModel()), m_layout(m_document)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the column height never depends on whether the text is longer
    // than the window.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(1);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled);
    // After the layout, which follows the document itself.
    m_document.addWatcher(this);
    connect(&m_editor, &TSynEditor::findMarksChanged, viewport(), qOverload<>(&QWidget::update));
    syncFromEditor();
}

VerticalView::~VerticalView()
{
    m_document.removeWatcher(this);
}

void VerticalView::syncFromEditor()
{
    m_font = m_editor.textFont();
    const QFontMetrics metrics(m_font);
    m_ascent = metrics.ascent();
    m_textHeight = m_editor.textHeight();
    m_byteHeight = std::max(1, m_editor.cellWidth());
    m_pitch = std::max(1, m_editor.rowHeight());
    m_faces.setFont(m_font);
    m_glyphs.clear();

    const QPalette &pal = m_editor.palette();
    m_background = toQColor(m_editor.color(), pal);
    if (!m_background.isValid())
        m_background = pal.color(QPalette::Base);
    m_text = toQColor(m_editor.fontColor(), pal);
    const TSynActiveLine &active = m_editor.activeLine();
    m_activeBackground = active.visible ? toQColor(active.background, pal) : QColor();
    m_activeText = active.visible ? toQColor(active.foreground, pal) : QColor();
    m_selectedBackground = toQColor(clHighlight, pal);
    m_selectedText = toQColor(clHighlightText, pal);
    const TSynLineDivider &divider = m_editor.lineDivider();
    m_dividerVisible = divider.visible;
    m_dividerColor = toQColor(divider.color, pal);
    m_dividerStyle = divider.style;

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

void VerticalView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void VerticalView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    syncFromEditor();
    ensureCaretVisible();
}

void VerticalView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        syncFromEditor();
}

void VerticalView::textReset()
{
    m_caretAtEndFor = {-1, -1};
    m_goalY = -1;
    endMouseMode();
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
    return columnOfPlace(caretPlace());
}

QRect VerticalView::columnRect(int column) const
{
    const int right = viewport()->width() - kRightMargin - (column - m_firstColumn) * m_pitch;
    return {right - m_pitch, 0, m_pitch, viewport()->height()};
}

const VerticalView::Glyph &VerticalView::glyphFor(QByteArrayView character) const
{
    const auto first = uchar(character[0]);
    const quint16 key = character.size() == 1 ? first : quint16((first << 8) | uchar(character[1]));
    const auto known = m_glyphs.constFind(key);
    if (known != m_glyphs.constEnd())
        return *known;

    Glyph glyph;
    if (character.size() == 1 && first < 0x80) {
        glyph.character = first;
        glyph.setting = first > 0x20 && first < 0x7F ? Setting::Turned : Setting::Hidden;
    } else {
        glyph.character = textview::glyphOf(character.data(), int(character.size()));
        if (glyph.character == textview::kReplacement) {
            glyph.setting = Setting::Box;
        } else if (glyph.character == u'　') {
            glyph.setting = Setting::Hidden;
        } else if (sitsUpperRight(glyph.character)) {
            glyph.setting = Setting::UpperRight;
        } else if (const char16_t form = verticalFormOf(glyph.character); form != 0) {
            bool hasForm = m_faces.isUsable() ? m_faces.face(0).supportsCharacter(QChar(form))
                                              : QFontMetrics(m_font).inFont(QChar(form));
            // A turned bracket has the shape of its vertical form, a turned quotation mark
            // does not: its corner bracket may come from a fallback face.
            if (!hasForm && isQuotationMark(glyph.character))
                hasForm = m_faces.glyphOf(form).isValid();
            glyph.setting = hasForm ? Setting::Upright : Setting::Turned;
            if (hasForm)
                glyph.character = form;
        } else {
            glyph.setting = turnsWithoutForm(glyph.character) ? Setting::Turned : Setting::Upright;
        }
    }
    if (glyph.setting != Setting::Hidden && glyph.setting != Setting::Box) {
        glyph.face = m_faces.glyphOf(glyph.character);
        // Measured in the font's own face where it has the glyph; otherwise as text, which
        // asks the fallback face.
        const QRawFont *own =
            glyph.face.isValid() && glyph.face.face == 0 ? &m_faces.face(0) : nullptr;
        const QFontMetricsF metrics(m_font);
        glyph.advance =
            own ? own->advancesForGlyphIndexes(QList<quint32>{glyph.face.index}).value(0).x()
                : metrics.horizontalAdvance(QChar(glyph.character));
        if (glyph.setting == Setting::UpperRight) {
            glyph.ink = own ? own->boundingRect(glyph.face.index)
                            : metrics.tightBoundingRect(QString(QChar(glyph.character)));
        }
    }
    return *m_glyphs.insert(key, glyph);
}

void VerticalView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int width = viewport()->width();
    const int height = viewport()->height();
    painter.fillRect(QRect(width - kRightMargin, 0, kRightMargin, height), m_background);

    int left = width - kRightMargin;
    const int count = m_layout.columnCount();
    if (count > 0) {
        const int caret = caretColumn();
        // The marks of a line set in several columns are asked for once.
        int marksLine = -1;
        std::vector<std::pair<int, int>> marks;
        for (int column = m_firstColumn; column < count; ++column) {
            const QRect band = columnRect(column);
            if (band.right() < 0)
                break;
            left = band.left();
            if (!band.intersects(area))
                continue;
            const int line = m_layout.column(column).line;
            if (line != marksLine) {
                marksLine = line;
                const textview::FindMarks &findMarks = m_editor.findMarks();
                marks = findMarks ? findMarks(line, m_document.line(line))
                                  : std::vector<std::pair<int, int>>();
            }
            paintColumn(painter, column, band, column == caret, marks);
        }
    }
    if (left > 0)
        painter.fillRect(QRect(0, 0, left, height), m_background);
    paintCaret(painter);
}

void VerticalView::paintColumn(QPainter &painter, int column, const QRect &band, bool active,
                               const std::vector<std::pair<int, int>> &marks) const
{
    const ColumnSpan span = m_layout.column(column);
    const QByteArrayView line = m_document.line(span.line);
    const QColor background =
        active && m_activeBackground.isValid() ? m_activeBackground : m_background;
    const QColor text = active && m_activeText.isValid() ? m_activeText : m_text;
    painter.fillRect(band, background);

    // Found text is marked under the glyphs and the selection, as in the editor's rows.
    for (const auto &[markFrom, markTo] : marks) {
        const int from = std::max(markFrom, span.start);
        const int to = std::min(markTo, span.end);
        if (from < to) {
            painter.fillRect(QRect(band.left(), topMargin() + (from - span.start) * m_byteHeight,
                                   band.width(), (to - from) * m_byteHeight),
                             QColor(TSynEditor::kFindMarkColor));
        }
    }

    // The selected bytes of this column, the line break counted as in the rows.
    const TextPos begin = m_model.selBegin();
    const TextPos end = m_model.selEnd();
    const bool lastColumnOfLine = column + 1 == m_layout.columnCount() ||
                                  m_layout.firstColumnOfLine(span.line + 1) == column + 1;
    const auto [selFrom, selTo] =
        textview::SelectedRange{begin.line, begin.offset, end.line, end.offset}.bytesOf(
            span.line, span.start, span.end, m_document.lineLength(span.line), lastColumnOfLine);
    if (selFrom < selTo && m_selectedBackground.isValid()) {
        const int top = topMargin() + (selFrom - span.start) * m_byteHeight;
        painter.fillRect(QRect(band.left(), top, band.width(), (selTo - selFrom) * m_byteHeight),
                         m_selectedBackground);
    }

    if (text.isValid() && span.start < span.end) {
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        painter.setFont(m_font);
        const QColor selectedText = m_selectedText.isValid() ? m_selectedText : text;
        const double centre = band.left() + band.width() / 2.0;
        const int cell = 2 * m_byteHeight;
        // Upright glyphs of raw faces go out as one run per ink and face.
        textview::GlyphRuns *runs = m_runs;
        const auto upright = [&](const Glyph &glyph, QPointF origin, bool selected) {
            if (glyph.face.isValid()) {
                runs[selected].add(glyph.face, origin);
            } else {
                painter.setPen(selected ? selectedText : text);
                painter.drawText(origin, QString(QChar(glyph.character)));
            }
        };
        for (int i = span.start; i < span.end;) {
            const int size = std::min(gbk::charLength(line, i), span.end - i);
            const int top = topMargin() + (i - span.start) * m_byteHeight;
            const bool selected = i >= selFrom && i < selTo;
            const Glyph &glyph = glyphFor(line.sliced(i, size));
            // The character's cells, centred across the column: the box a glyph is set in.
            const double boxTop = top;
            const double boxHeight = size * m_byteHeight;
            const double baseline = boxTop + (boxHeight - m_textHeight) / 2 + m_ascent;
            switch (glyph.setting) {
            case Setting::Hidden:
                break;
            case Setting::Box:
                // An empty box inside the character's own cell, as the horizontal view draws
                // bytes that are no character of the code page.
                painter.setPen(selected ? selectedText : text);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(centre - m_textHeight / 2.0 + 1, boxTop + 1,
                                        std::max(0, m_textHeight - 3),
                                        std::max(0.0, boxHeight - 3)));
                break;
            case Setting::Upright:
                upright(glyph, QPointF(centre - glyph.advance / 2, baseline), selected);
                break;
            case Setting::UpperRight: {
                const double pad = std::max(1, cell / 8);
                const QPointF origin(centre + cell / 2.0 - pad - glyph.ink.right(),
                                     boxTop + pad - glyph.ink.top());
                upright(glyph, origin, selected);
                break;
            }
            case Setting::Turned:
                if (const int first =
                        size == 1 ? uprightPairStart(line, i, span.start, span.end) : -1;
                    first >= 0) {
                    // The pair's cell is two bytes high; each letter takes half its width.
                    const double pairTop = topMargin() + (first - span.start) * m_byteHeight;
                    const double pairBaseline = pairTop + (cell - m_textHeight) / 2.0 + m_ascent;
                    const double x = centre - m_byteHeight + (i - first) * m_byteHeight;
                    upright(glyph, QPointF(x, pairBaseline), selected);
                    break;
                }
                // A quarter turn clockwise: the glyph's top faces right, its advance runs down
                // the column, and its line box is centred across the column.
                painter.save();
                painter.translate(centre + m_textHeight / 2.0,
                                  boxTop + (boxHeight - glyph.advance) / 2);
                painter.rotate(90);
                painter.setPen(selected ? selectedText : text);
                painter.drawText(QPointF(0, m_ascent), QString(QChar(glyph.character)));
                painter.restore();
                break;
            }
            i += size;
        }
        for (int k = 0; k < 2; ++k) {
            if (runs[k].isEmpty())
                continue;
            painter.setPen(k ? selectedText : text);
            runs[k].draw(painter, m_faces);
        }
        painter.restore();
    }

    if (m_dividerVisible && m_dividerColor.isValid()) {
        painter.setPen(QPen(m_dividerColor, 1, m_dividerStyle));
        painter.drawLine(band.left(), band.top(), band.left(), band.bottom());
    }
}
