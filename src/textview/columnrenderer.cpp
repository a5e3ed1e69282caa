#include "textview/columnrenderer.h"

#include "gbk/codec.h"
#include "textmodel/columnlayout.h"
#include "textmodel/textdocument.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace textview {

namespace {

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

const ColumnRenderer::Glyph &ColumnRenderer::glyphFor(QByteArrayView character) const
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
        if (glyph.character == kReplacement) {
            glyph.setting = Setting::Box;
        } else if (glyph.character == u'　') {
            glyph.setting = Setting::Hidden;
        } else if (sitsUpperRight(glyph.character)) {
            glyph.setting = Setting::UpperRight;
        } else if (const char16_t form = verticalFormOf(glyph.character); form != 0) {
            bool hasForm = m_faces.isUsable() ? m_faces.face(0).supportsCharacter(QChar(form))
                                              : QFontMetrics(style.font).inFont(QChar(form));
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
        const QFontMetricsF metrics(style.font);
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

void ColumnRenderer::paint(QPainter &painter, const QRect &page, const QRect &area,
                           const ColumnLayout &layout, const TextDocument &document,
                           int firstColumn, int caretColumn, const SelectedRange &selection) const
{
    if (m_glyphFont != style.font) {
        m_glyphFont = style.font;
        m_glyphs.clear();
    }
    m_faces.setFont(style.font);
    m_marks.reset();
    painter.save();
    painter.setClipRect(page, Qt::IntersectClip);
    int left = page.right() + 1 - kRightMargin;
    painter.fillRect(QRect(left, page.top(), kRightMargin, page.height()), style.background);

    const int count = layout.columnCount();
    for (int column = firstColumn; column < count; ++column) {
        const QRect band = columnBand(page, firstColumn, column);
        if (band.right() < page.left())
            break;
        left = band.left();
        if (!band.intersects(area))
            continue;
        const ColumnSpan span = layout.column(column);
        const QByteArrayView line = document.line(span.line);
        const LineMarks *marks = layers.empty() ? nullptr : &m_marks.of(layers, span.line, line);
        // The selected bytes of this column, the line break counted as in the rows.
        const bool lastColumnOfLine =
            column + 1 == count || layout.firstColumnOfLine(span.line + 1) == column + 1;
        const auto [selFrom, selTo] = selection.bytesOf(
            span.line, span.start, span.end, document.lineLength(span.line), lastColumnOfLine);
        paintColumn(painter, band, line, span.start, span.end, column == caretColumn, selFrom,
                    selTo, marks);
    }
    if (left > page.left())
        painter.fillRect(QRect(page.left(), page.top(), left - page.left(), page.height()),
                         style.background);
    painter.restore();
}

void ColumnRenderer::paintColumn(QPainter &painter, const QRect &band, QByteArrayView line,
                                 int start, int end, bool active, int selFrom, int selTo,
                                 const LineMarks *marks) const
{
    const int byteHeight = style.cellWidth;
    const int textHeight = style.textHeight;
    const int top0 = band.top() + topMargin();
    const double centre = band.left() + band.width() / 2.0;
    // The characters' cells span [centre - cellWidth, centre + cellWidth) across the column:
    // notes right of them, level with them; signs left of them, right of the ruled line.
    const BandStrips strips{Qt::Vertical,
                            start,
                            end,
                            top0,
                            byteHeight,
                            centre + style.cellWidth,
                            double(band.right() + 1),
                            Qt::AlignLeft | Qt::AlignVCenter,
                            double(band.left() + 1),
                            centre - style.cellWidth};
    paintBandUnder(painter, band, strips, active, marks, selFrom, selTo, style);
    const QColor text = active && style.activeText.isValid() ? style.activeText : style.text;

    if (text.isValid() && start < end) {
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        painter.setFont(style.font);
        const QColor selectedText = style.selectedText.isValid() ? style.selectedText : text;
        const int cell = 2 * byteHeight;
        // Upright glyphs of raw faces go out as one run per ink and face.
        GlyphRuns *runs = m_runs;
        const auto upright = [&](const Glyph &glyph, QPointF origin, bool selected) {
            if (glyph.face.isValid()) {
                runs[selected].add(glyph.face, origin);
            } else {
                painter.setPen(selected ? selectedText : text);
                painter.drawText(origin, QString(QChar(glyph.character)));
            }
        };
        for (int i = start; i < end;) {
            const int size = std::min(gbk::charLength(line, i), end - i);
            const bool selected = i >= selFrom && i < selTo;
            const Glyph &glyph = glyphFor(line.sliced(i, size));
            // The character's cells, centred across the column: the box a glyph is set in.
            const double boxTop = top0 + (i - start) * byteHeight;
            const double boxHeight = size * byteHeight;
            const double baseline = boxTop + (boxHeight - textHeight) / 2 + style.ascent;
            switch (glyph.setting) {
            case Setting::Hidden:
                break;
            case Setting::Box:
                // An empty box inside the character's own cell, as rows draw bytes that are no
                // character of the code page.
                painter.setPen(selected ? selectedText : text);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(centre - textHeight / 2.0 + 1, boxTop + 1,
                                        std::max(0, textHeight - 3), std::max(0.0, boxHeight - 3)));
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
                if (const int first = size == 1 ? uprightPairStart(line, i, start, end) : -1;
                    first >= 0) {
                    // The pair's cell is two bytes high; each letter takes half its width.
                    const double pairTop = top0 + (first - start) * byteHeight;
                    const double pairBaseline = pairTop + (cell - textHeight) / 2.0 + style.ascent;
                    const double x = centre - byteHeight + (i - first) * byteHeight;
                    upright(glyph, QPointF(x, pairBaseline), selected);
                    break;
                }
                // A quarter turn clockwise: the glyph's top faces right, its advance runs down
                // the column, and its line box is centred across the column.
                painter.save();
                painter.translate(centre + textHeight / 2.0,
                                  boxTop + (boxHeight - glyph.advance) / 2);
                painter.rotate(90);
                painter.setPen(selected ? selectedText : text);
                painter.drawText(QPointF(0, style.ascent), QString(QChar(glyph.character)));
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
    paintBandOver(painter, band, strips, marks, style,
                  QLine(band.left(), band.top(), band.left(), band.bottom()));
}

} // namespace textview
