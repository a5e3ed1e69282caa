/*
 * Keeps the one look that every view shares and turns it into a font and its measures. The look's
 * setters do nothing when handed the value already held, so no signal fires for a no-op. Changes
 * to the face, height, style or spacing go through remeasure, which rebuilds the QFont and every
 * measure and then emits metricsChanged. Changes to colours and rules only emit colorsChanged. The
 * constructor measures once, so font() and the measures are valid before any view reads them.
 */
#include "textview/sharedtext.h"

#include "gbk/codec.h"

#include <QFontMetrics>

#include <algorithm>

namespace textview {

namespace {

// Cuts a GBK name to at most `limit` bytes without leaving half a double-byte character.
QByteArray cutName(const QByteArray &name, int limit)
{
    // Walks whole characters using gbk::charLength and stops before the first one that would pass
    // the limit. With limit 31 and 30 bytes taken, a two-byte character gives 32 > 31, so the cut
    // keeps 30 bytes. An empty name comes back empty.
    qsizetype end = 0;
    while (end < name.size()) {
        const int length = gbk::charLength(name, end);
        if (end + length > limit)
            break;
        end += length;
    }
    return name.left(end);
}

} // namespace

// m_model can be given m_document here because m_document is declared before m_model and is
// therefore already constructed.
SharedText::SharedText() : m_model(m_document)
{
    // The look stores face names as GBK bytes, so the default name is converted from Unicode once.
    m_look.fontName = gbk::fromUnicode(u"新宋体");
    // The model's notice becomes a signal, so every view connected to this text hears about caret
    // and selection moves.
    m_model.setSelectionNotice([this] { emit selectionChanged(); });
    remeasure();
}

SharedText::~SharedText() = default;

void SharedText::setFontName(const QByteArray &gbkName)
{
    if (gbkName.isEmpty())
        return;
    // The name is compared after cutting, so a long name that cuts to the current one does not
    // remeasure.
    const QByteArray name = cutName(gbkName, kMaxFontNameBytes);
    if (name == m_look.fontName)
        return;
    m_look.fontName = name;
    remeasure();
}

void SharedText::setFontHeight(int pixels)
{
    // A font needs at least one pixel; a spin box or a settings file can ask for 0, or for a
    // size whose glyphs would take minutes to draw.
    pixels = std::clamp(pixels, 1, kMaxFontHeight);
    if (pixels == m_look.fontHeight)
        return;
    m_look.fontHeight = pixels;
    remeasure();
}

void SharedText::setFontStyle(TFontStyles style)
{
    if (style == m_look.fontStyle)
        return;
    m_look.fontStyle = style;
    remeasure();
}

void SharedText::setFontColor(TColor color)
{
    if (color == m_look.fontColor)
        return;
    m_look.fontColor = color;
    emit colorsChanged();
}

void SharedText::setColor(TColor color)
{
    if (color == m_look.color)
        return;
    m_look.color = color;
    emit colorsChanged();
}

void SharedText::setLineSpacingRule(TLineSpacingRule rule)
{
    if (rule == m_look.lineSpacingRule)
        return;
    m_look.lineSpacingRule = rule;
    remeasure();
}

void SharedText::setLineSpacing(int pixels)
{
    if (pixels == m_look.lineSpacing)
        return;
    m_look.lineSpacing = pixels;
    remeasure();
}

void SharedText::setLineDivider(const TSynLineDivider &divider)
{
    if (divider == m_look.lineDivider)
        return;
    m_look.lineDivider = divider;
    emit colorsChanged();
}

void SharedText::setActiveLine(const TSynActiveLine &activeLine)
{
    if (activeLine == m_look.activeLine)
        return;
    m_look.activeLine = activeLine;
    emit colorsChanged();
}

void SharedText::setFindMarks(FindMarks marks)
{
    // A std::function cannot be compared, so only the case of empty replacing empty is skipped;
    // any non-empty function is stored and announced, even if it marks the same ranges.
    if (!marks && !m_findMarks)
        return;
    m_findMarks = std::move(marks);
    emit findMarksChanged();
}

int SharedText::rowHeightFor(TLineSpacingRule rule, int textHeight, int lineSpacing)
{
    // Worked cases: lsSingle with text height 12 gives 14. lsOneAndHalf with 17 gives half 8,
    // kept, plus 2, so 27. lsOneAndHalf with 14 gives half 7; the text height is even, so 7 stays,
    // making 23. lsDouble with 12 gives 26. lsSpecified with text height 12 and spacing -20 gives
    // max(1, -8) = 1.
    int extra = 0;
    switch (rule) {
    case lsSingle:
        extra = 2;
        break;
    case lsOneAndHalf: {
        const int half = textHeight / 2;
        // An odd text height leaves an exact half, which goes to the even neighbour.
        extra = (textHeight % 2 != 0 && half % 2 != 0 ? half + 1 : half) + 2;
        break;
    }
    case lsDouble:
        extra = textHeight + 2;
        break;
    case lsSpecified:
        extra = lineSpacing;
        break;
    }
    // A negative spacing could leave no row at all.
    return std::max(1, textHeight + extra);
}

void SharedText::remeasure()
{
    // The stored GBK name is decoded for QFont, and fixed pitch is requested because the views lay
    // text out on a grid of equal cells.
    QFont font(gbk::toUnicode(m_look.fontName));
    font.setPixelSize(m_look.fontHeight);
    font.setFixedPitch(true);
    font.setBold(m_look.fontStyle.testFlag(fsBold));
    font.setItalic(m_look.fontStyle.testFlag(fsItalic));
    font.setUnderline(m_look.fontStyle.testFlag(fsUnderline));
    font.setStrikeOut(m_look.fontStyle.testFlag(fsStrikeOut));
    m_font = font;
    const QFontMetrics metrics(font);
    m_ascent = metrics.ascent();
    // The cell is the advance of 'M', kept at least 1 because views divide widths by it.
    m_cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_textHeight = std::max(1, metrics.ascent() + metrics.descent());
    m_rowHeight = rowHeightFor(m_look.lineSpacingRule, m_textHeight, m_look.lineSpacing);
    // Emitted only after every measure is updated, so listeners read a consistent set.
    emit metricsChanged();
}

} // namespace textview
