#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QFont;
class QLine;
class QPainter;
class QRect;
class QRectF;

namespace textview {

// A small mark below a character in rows and beside it (on its left) in columns: a dot, a ring,
// or a short bar across the character's width.
enum class SignShape : quint8 { Dot, Ring, Bar };

// What the annotation layers put on one line, in byte offsets of the line, each range
// [begin, end): backgrounds under the characters (under the selection too, which shows over
// them), notes (a short text above the characters in rows, beside them on the right in
// columns) and signs. Later marks are drawn over earlier ones.
struct LineMarks {
    struct Background {
        int begin;
        int end;
        QColor color;
    };
    struct Note {
        int begin;
        int end;
        QString text;
        QColor color;
    };
    struct Sign {
        int begin;
        int end;
        SignShape shape;
        QColor color;
    };
    std::vector<Background> backgrounds;
    std::vector<Note> notes;
    std::vector<Sign> signs;

    void addBackground(int begin, int end, QColor color)
    {
        backgrounds.push_back({begin, end, color});
    }
    void addNote(int begin, int end, QString text, QColor color)
    {
        notes.push_back({begin, end, std::move(text), color});
    }
    void addSign(int begin, int end, SignShape shape, QColor color)
    {
        signs.push_back({begin, end, shape, color});
    }
    bool isEmpty() const { return backgrounds.empty() && notes.empty() && signs.empty(); }
    // Keeps the room, so that the next line's marks allocate nothing new.
    void clear()
    {
        backgrounds.clear();
        notes.clear();
        signs.clear();
    }
};

// Something drawn over the characters by both layouts: find marks, and so on. A layer is asked
// once for each painted line (a line set in several rows or columns too), never per character;
// it adds its marks for that line and may add none. A layer that changes asks its views for a
// repaint itself. Notes wider than the room beside the text (see TextStyle) are clipped to the
// character's row or column.
class AnnotationLayer {
public:
    virtual ~AnnotationLayer() = default;
    // `line` from 0; `text` its bytes.
    virtual void addMarks(int line, QByteArrayView text, LineMarks &marks) const = 0;
};

// The layers a renderer draws, lowest first; not owned.
using AnnotationLayers = std::vector<const AnnotationLayer *>;

// The marks of the line being painted, asked of the layers when the line changes: a line
// broken into several rows or columns is asked about once per paint.
class MarksOfLine {
public:
    // Forget the last line: the next paint asks again.
    void reset() { m_line = -1; }
    const LineMarks &of(const AnnotationLayers &layers, int line, QByteArrayView text)
    {
        if (line != m_line) {
            m_line = line;
            m_marks.clear();
            for (const AnnotationLayer *layer : layers)
                layer->addMarks(line, text, m_marks);
        }
        return m_marks;
    }

private:
    int m_line = -1;
    LineMarks m_marks;
};

// The bytes of one line to mark as found: [begin, end) byte offsets, in order, given the 0-based
// line and its bytes.
using FindMarks = std::function<std::vector<std::pair<int, int>>(int line, QByteArrayView text)>;

// The find marks: a background of one colour under the bytes that a FindMarks function names,
// the function kept by whoever owns the marks (an empty one marks nothing). The current match is
// the selection and shows in its colours over them.
class FindMarkLayer final : public AnnotationLayer {
public:
    FindMarkLayer(const FindMarks &marks, QColor color) : m_marks(marks), m_color(color) {}
    void addMarks(int line, QByteArrayView text, LineMarks &marks) const override;

private:
    const FindMarks &m_marks;
    QColor m_color;
};

// The face notes are written in: the text's face at about two fifths of its height.
QFont noteFontOf(const QFont &textFont, int textHeight);

// Draws `shape` centred in `box` (the room below or beside one character) in `color`; a bar
// runs `along` the text: across the character in rows, down it in columns.
void drawSign(QPainter &painter, SignShape shape, const QRectF &box, Qt::Orientation along,
              const QColor &color);

// The geometry of one band (a row or a column) that shows bytes [start, end) of its line: byte
// `start`'s cell begins at `firstCell` along the band, each byte takes `cellSize`, and the notes
// and the signs fill the strips [from, to) across the band that the characters leave free.
struct BandStrips {
    Qt::Orientation along = Qt::Horizontal;
    int start = 0;
    int end = 0;
    int firstCell = 0;
    int cellSize = 1;
    double noteFrom = 0;
    double noteTo = 0;
    Qt::Alignment noteAlignment;
    double signFrom = 0;
    double signTo = 0;
};

struct TextStyle;

// Begins a band before its characters: its background (the caret's row or column colour when
// `active`), the layers' backgrounds of `marks` (nullptr for none) and over them the selected
// bytes [selFrom, selTo), each across the whole band.
void paintBandUnder(QPainter &painter, const QRect &band, const BandStrips &strips, bool active,
                    const LineMarks *marks, int selFrom, int selTo, const TextStyle &style);
// Ends a band after its characters: the notes and signs of `marks` in `strips`, clipped to
// `band`, then the ruled line `divider` when the style shows one.
void paintBandOver(QPainter &painter, const QRect &band, const BandStrips &strips,
                   const LineMarks *marks, const TextStyle &style, const QLine &divider);

} // namespace textview
