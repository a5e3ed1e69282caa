#pragma once

#include "textmodel/editmodel.h"
#include "textmodel/textdocument.h"
#include "textview/tcolor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QFont>
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

enum TLineSpacingRule { lsSingle = 0, lsOneAndHalf = 1, lsDouble = 2, lsSpecified = 3 };

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

struct TSynLineDivider {
    bool visible = true;
    TColor color = clSilver;
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const TSynLineDivider &other) const
    {
        return visible == other.visible && color == other.color && style == other.style;
    }
    bool operator!=(const TSynLineDivider &other) const { return !(*this == other); }
};

struct TSynActiveLine {
    bool visible = true;
    TColor background = 15268349;
    TColor foreground = 1863552;

    bool operator==(const TSynActiveLine &other) const
    {
        return visible == other.visible && background == other.background &&
               foreground == other.foreground;
    }
    bool operator!=(const TSynActiveLine &other) const { return !(*this == other); }
};

namespace textview {

// The byte ranges [from, to) to mark in line `line` (0-based) whose bytes are `text`.
using FindMarks = std::function<std::vector<std::pair<int, int>>(int line, QByteArrayView text)>;

// How the text looks in every view: the face, the colours, the spacing between rows (or
// columns) and the ruled lines. Colours may be system colours, which each view resolves by its
// own palette.
struct TextLook {
    QByteArray fontName;
    int fontHeight = 12;
    TFontStyles fontStyle;
    TColor fontColor = clWindowText;
    TColor color = clWhite;
    TLineSpacingRule lineSpacingRule = lsDouble;
    int lineSpacing = 0;
    TSynLineDivider lineDivider;
    TSynActiveLine activeLine;
};

// One text that any number of views show: the document, the editing model (caret, selection,
// undo), the find marks and the look. Views and the find windows hold it through a shared
// pointer, so it lives as long as the last of them, whatever order they are deleted in. Every
// change is announced, so a view follows a caret moved by another view or by a search without
// anyone routing it.
class SharedText : public QObject {
    Q_OBJECT
public:
    SharedText();
    ~SharedText() override;

    TextDocument &document() { return m_document; }
    const TextDocument &document() const { return m_document; }
    EditModel &model() { return m_model; }
    const EditModel &model() const { return m_model; }

    const TextLook &look() const { return m_look; }
    // Names longer than kMaxFontNameBytes are cut at a character boundary; an empty name is
    // ignored. Heights are kept within 1 to kMaxFontHeight pixels.
    static constexpr int kMaxFontNameBytes = 31;
    static constexpr int kMaxFontHeight = 1000;
    void setFontName(const QByteArray &gbkName);
    void setFontHeight(int pixels);
    void setFontStyle(TFontStyles style);
    void setFontColor(TColor color);
    void setColor(TColor color);
    void setLineSpacingRule(TLineSpacingRule rule);
    void setLineSpacing(int pixels);
    void setLineDivider(const TSynLineDivider &divider);
    void setActiveLine(const TSynActiveLine &activeLine);

    // The face the text is drawn in, and its measures: the width of one byte's cell, the height
    // of a line of text and the distance from one row (or column) to the next.
    const QFont &font() const { return m_font; }
    int ascent() const { return m_ascent; }
    int cellWidth() const { return m_cellWidth; }
    int textHeight() const { return m_textHeight; }
    int rowHeight() const { return m_rowHeight; }
    // Row height for a text height under a spacing rule. lsOneAndHalf adds half the text
    // height rounded to even (15 gives 8, 13 gives 6) and 2 pixels; never less than 1 pixel.
    static int rowHeightFor(TLineSpacingRule rule, int textHeight, int lineSpacing);

    // Found text is marked in kFindMarkColor under its glyphs: `marks` names the byte ranges to
    // mark in each line as it is painted, so the marks follow edits and scrolling. An empty
    // function takes the marks away.
    static constexpr QRgb kFindMarkColor = 0xFFE98A;
    void setFindMarks(FindMarks marks);
    const FindMarks &findMarks() const { return m_findMarks; }

signals:
    // The caret or the selection was placed: by a view, an edit, an undo or a call from outside.
    void selectionChanged();
    // The face or the spacing changed (every measure may have), or only the colours and rules.
    void metricsChanged();
    void colorsChanged();
    void findMarksChanged();

private:
    void remeasure();

    TextDocument m_document;
    EditModel m_model;
    TextLook m_look;
    QFont m_font;
    int m_ascent = 0;
    int m_cellWidth = 1;
    int m_textHeight = 1;
    int m_rowHeight = 1;
    FindMarks m_findMarks;
};

} // namespace textview
