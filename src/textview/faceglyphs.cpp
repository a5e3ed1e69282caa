/*
 * Finds, per character, the raw face and glyph index that draw it, cached until the font changes,
 * and gathers such glyphs into one run per face. setFont comes first: it empties the cache and
 * makes the font's own face number 0. A character that face lacks takes whatever face text layout
 * picks, appended to the list. GlyphRuns stores face numbers, which draw looks up in the
 * FaceGlyphs passed to it.
 */
#include "textview/faceglyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

namespace textview {

void FaceGlyphs::setFont(const QFont &font)
{
    // Equal fonts can differ in which attributes were set explicitly, so the resolve mask is
    // compared too.
    if (m_hasFont && m_font == font && m_font.resolveMask() == font.resolveMask())
        return;
    m_hasFont = true;
    m_font = font;
    m_glyphs.clear();
    m_faces.clear();
    // With these styles the face list stays empty, so glyphOf returns invalid glyphs and callers
    // draw text.
    if (font.bold() || font.italic() || font.underline() || font.strikeOut())
        return;
    QRawFont own = QRawFont::fromFont(font);
    if (own.isValid())
        m_faces.push_back(std::move(own));
}

FaceGlyph FaceGlyphs::glyphOf(char16_t c)
{
    if (m_faces.empty())
        return {};
    const auto known = m_glyphs.constFind(c);
    if (known != m_glyphs.constEnd())
        return *known;
    // Invalid results are cached too, so a character no face has is laid out only once.
    return *m_glyphs.insert(c, lookUp(c));
}

FaceGlyph FaceGlyphs::lookUp(char16_t c)
{
    const QChar character(c);
    quint32 index = 0;
    int count = 1;
    // Index 0 is the face's missing glyph, so it counts as not found.
    if (m_faces.front().glyphIndexesForChars(&character, 1, &index, &count) && count == 1 &&
        index != 0)
        return {0, index, QPointF()};

    // The face drawing the character as text would pick: lay it out once as text.
    QTextLayout layout(QString(character), m_font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1)
        return {};
    const QGlyphRun &run = runs.front();
    const QRawFont face = run.rawFont();
    index = run.glyphIndexes().front();
    if (!face.isValid() || index == 0)
        return {};
    // A new fallback face gets the next number, so numbers already handed out stay valid.
    size_t f = 0;
    while (f < m_faces.size() && !(m_faces[f] == face))
        ++f;
    if (f == m_faces.size())
        m_faces.push_back(face);
    // Relative to the pen on the baseline: a glyph at (3, 12) on a line at (0, 0) with ascent 12
    // gets offset (3, 0).
    return {int(f), index, run.positions().front() - QPointF(line.x(), line.y() + line.ascent())};
}

void GlyphRuns::add(const FaceGlyph &glyph, QPointF pen)
{
    if (size_t(glyph.face) >= m_runs.size())
        m_runs.resize(size_t(glyph.face) + 1);
    Run &run = m_runs[size_t(glyph.face)];
    run.indexes.append(glyph.index);
    run.positions.append(pen + glyph.offset);
    ++m_count;
}

void GlyphRuns::draw(QPainter &painter, const FaceGlyphs &faces)
{
    for (size_t f = 0; f < m_runs.size(); ++f) {
        Run &run = m_runs[f];
        if (run.indexes.isEmpty())
            continue;
        QGlyphRun glyphs;
        glyphs.setRawFont(faces.face(int(f)));
        glyphs.setGlyphIndexes(run.indexes);
        glyphs.setPositions(run.positions);
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
        // Cleared, not freed, so the next column reuses the lists' memory.
        run.indexes.clear();
        run.positions.clear();
    }
    m_count = 0;
}

} // namespace textview
