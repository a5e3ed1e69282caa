#pragma once

#include "gbk/textlines.h"

#include <QObject>

#include <vector>

namespace textview {

// A place in the text: 0-based line and 0-based byte offset in that line.
struct TextPos {
    int line = 0;
    int offset = 0;

    friend bool operator==(TextPos a, TextPos b)
    {
        return a.line == b.line && a.offset == b.offset;
    }
    friend bool operator!=(TextPos a, TextPos b) { return !(a == b); }
    friend bool operator<(TextPos a, TextPos b)
    {
        return a.line < b.line || (a.line == b.line && a.offset < b.offset);
    }
    friend bool operator<=(TextPos a, TextPos b) { return !(b < a); }
};

// Where the caret and the other end of the selection were; restored by undo and redo.
struct Selection {
    TextPos anchor;
    TextPos caret;
};

// Text to insert or that was removed, as line pieces: {""} is nothing, {"a", "b"} is "a", a
// line break, then "b".
using TextPieces = QList<QByteArray>;

// The position just after `pieces` inserted at `from`.
TextPos endOf(TextPos from, const TextPieces &pieces);

// What kind of user action an edit was; consecutive typing merges into one undo step per word,
// consecutive deletions with the same key into one step.
enum class EditKind { Other, Typing, DeleteBack, DeleteForward };

// The lines a view shows: GBK byte lines and the line-break style the last load found. Every
// change is announced, so that each view's row layout can follow only the lines it touched.
// Edits through replace() are recorded for undo; the whole-text reset empties the history.
class LineBuffer : public QObject {
    Q_OBJECT
public:
    // Steps kept for undo; the oldest go first.
    static constexpr int kMaxUndoSteps = 1000;

    explicit LineBuffer(QObject *parent = nullptr);
    ~LineBuffer() override;

    const QList<QByteArray> &lines() const { return m_text.lines; }
    LineBreak lineBreak() const { return m_text.lineBreak; }
    const TextLines &text() const { return m_text; }
    int count() const { return int(m_text.lines.size()); }

    // Replaces the whole text: load, assign and clear.
    void reset(TextLines text);

    void replaceLine(int index, const QByteArray &line);
    void insertLines(int index, const QList<QByteArray> &lines);
    void removeLines(int index, int count);

    // The bytes in [from, to), as pieces. Positions must lie in the text.
    TextPieces textIn(TextPos from, TextPos to) const;
    // Replaces [from, to) by `pieces` and returns the end of the inserted text. Recorded as part
    // of the open undo group, or as a step of its own when none is open. A text without lines
    // behaves as one empty line.
    TextPos replace(TextPos from, TextPos to, const TextPieces &pieces,
                    EditKind kind = EditKind::Other);

    // Undo groups: every edit between the outermost begin and end is one step. `before` is
    // restored by undo, `after` by redo.
    void beginUndoGroup(Selection before);
    void endUndoGroup(Selection after);
    // The next edit starts a step of its own even if it could merge with the last one.
    void closeUndoMerge();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    // Undoes or redoes one step and returns the selection to show; false when there is none.
    bool undo(Selection &selection);
    bool redo(Selection &selection);

signals:
    void textReset();
    void linesChanged(int first, int count);
    void linesInserted(int first, int count);
    void linesRemoved(int first, int count);

private:
    struct Edit {
        TextPos from;
        TextPieces removed;
        TextPieces inserted;
        EditKind kind = EditKind::Other;
    };
    struct Step {
        std::vector<Edit> edits;
        Selection before;
        Selection after;
    };

    TextPos apply(TextPos from, TextPos to, const TextPieces &pieces);
    bool mergesWithLastStep(const Edit &edit) const;
    void pushStep(Step step);

    TextLines m_text;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    Step m_open;
    int m_groupDepth = 0;
    bool m_mergeClosed = true;
};

// Groups the edits of one user action into one undo step for as long as it lives.
class UndoGroup {
public:
    UndoGroup(LineBuffer &lines, Selection before) : m_lines(lines), m_after(before)
    {
        m_lines.beginUndoGroup(before);
    }
    ~UndoGroup() { m_lines.endUndoGroup(m_after); }
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

    void setSelectionAfter(Selection after) { m_after = after; }

private:
    LineBuffer &m_lines;
    Selection m_after;
};

} // namespace textview
