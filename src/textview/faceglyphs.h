#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <vector>

class QPainter;

namespace textview {

// Where one character's glyph comes from: a face of FaceGlyphs::face(), the glyph there, and
// where it stands from the pen position on the baseline. An invalid one is drawn as text.
struct FaceGlyph {
    int face = -1;
    quint32 index = 0;
    QPointF offset;

    bool isValid() const { return face >= 0; }
};

// For each character, the face that draws it and its glyph there: the font's own face, or for a
// character that face lacks, the fallback face that drawing it as text would pick. Each character
// is looked up once per font, so a page of rare characters costs no more to paint than one of
// common ones: drawing such a character as text shapes it and asks the fallback faces for it
// again at every paint. A font with made-up styles (bold, slant, lines), which a raw face does
// not carry, has no faces here: all its characters are drawn as text.
class FaceGlyphs {
public:
    // Takes the font to draw with; a font other than the last one drops every character found.
    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    // Whether the characters can be drawn from raw faces at all.
    bool isUsable() const { return !m_faces.empty(); }
    // Face 0 is the font's own face.
    const QRawFont &face(int face) const { return m_faces[size_t(face)]; }
    int faceCount() const { return int(m_faces.size()); }

    FaceGlyph glyphOf(char16_t c);

private:
    FaceGlyph lookUp(char16_t c);

    QFont m_font;
    bool m_hasFont = false;
    std::vector<QRawFont> m_faces;
    QHash<char16_t, FaceGlyph> m_glyphs;
};

// Glyphs gathered for one ink, one run per face, drawn together.
class GlyphRuns {
public:
    // `pen`: the pen position on the baseline, as for drawing the character as text.
    void add(const FaceGlyph &glyph, QPointF pen);
    bool isEmpty() const { return m_count == 0; }
    // Draws the runs with the painter's pen and empties them.
    void draw(QPainter &painter, const FaceGlyphs &faces);

private:
    struct Run {
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    std::vector<Run> m_runs;
    int m_count = 0;
};

} // namespace textview
