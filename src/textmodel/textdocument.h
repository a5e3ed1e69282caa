#pragma once

#include "gbk/textlines.h"
#include "textmodel/partitioning.h"
#include "textmodel/piecestore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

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

// Told of every change of a document, after the change: lines [first, first + removed) were
// replaced by lines [first, first + inserted).
class DocumentWatcher {
public:
    virtual void textReset() = 0;
    virtual void linesReplaced(int first, int removed, int inserted) = 0;

protected:
    ~DocumentWatcher() = default;
};

// A text as GBK bytes: one byte store holding the lines joined by the text's line break, exactly
// the bytes a save writes, plus an index of where each line starts. The store is a piece table
// over the loaded bytes (a mapped file is not copied) and the index keeps a pending shift (see
// Partitioning), so an edit costs what it inserts and removes plus a binary search, never a pass
// over all lines.
//
// A text may have no lines at all (an empty file) or one empty line (everything deleted); both
// store no bytes. Lines never hold CR or LF: inserted text is split at them.
//
// Every change goes through replace(), which records undo, or reset(), which replaces the whole
// text and empties the history.
class TextDocument {
public:
    // Steps kept for undo; the oldest go first.
    static constexpr int kMaxUndoSteps = 1000;

    TextDocument();
    ~TextDocument();
    TextDocument(const TextDocument &) = delete;
    TextDocument &operator=(const TextDocument &) = delete;

    int lineCount() const { return m_hasLines ? m_lines.parts() : 0; }
    bool isEmpty() const { return lineCount() == 0 || (lineCount() == 1 && lineLength(0) == 0); }
    LineBreak lineBreak() const { return m_lineBreak; }
    // Bytes of line `index`, without its break. Valid until the next change.
    QByteArrayView line(int index) const
    {
        const int start = m_lines.start(index);
        const int length = lineLength(index);
        return {m_bytes.range(start, length), length};
    }
    int lineLength(int index) const
    {
        return m_lines.start(index + 1) - m_lines.start(index) - breakLength();
    }
    // The whole text as a save writes it: the lines joined by the line break, in runs that are
    // valid until the next change, or copied into one array.
    QList<QByteArrayView> byteRuns() const { return m_bytes.pieces(); }
    QByteArray bytes() const;
    int byteCount() const { return m_bytes.size(); }
    // The bytes the text was loaded from (a mapped file, or an array), edits aside; null before
    // the first reset.
    const SourceBytes *source() const { return m_bytes.source(); }

    // Takes `bytes` as the whole text: lines joined by exactly the bytes of `lineBreak`, no break
    // after the last line, no CR or LF inside a line (the loader of text files makes them so).
    // `hasLines` false gives a text without lines; the bytes must then be empty.
    void reset(std::shared_ptr<const SourceBytes> bytes, LineBreak lineBreak, bool hasLines = true);
    void reset(SourceBytes bytes, LineBreak lineBreak, bool hasLines = true)
    {
        reset(std::make_shared<const SourceBytes>(std::move(bytes)), lineBreak, hasLines);
    }
    void reset(QByteArray bytes, LineBreak lineBreak, bool hasLines = true)
    {
        reset(SourceBytes(std::move(bytes)), lineBreak, hasLines);
    }
    // The same from separate lines; CR and LF inside a line start a new line.
    void setText(const TextLines &text);
    // This text becomes a copy of `other`'s lines with its line break. An unedited text shares
    // its bytes, whatever their size; an edited one is copied in one piece. Never line by line:
    // the reading window takes the main window's text this way at every opening.
    void assignLines(const TextDocument &other);
    // No lines, the line break kept.
    void clear();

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

    // Watchers are told of changes in the order they were added.
    void addWatcher(DocumentWatcher *watcher);
    void removeWatcher(DocumentWatcher *watcher);

    // Memory held by the store and the index, gaps included.
    size_t capacityBytes() const;

private:
    // Inserted or removed text in the store's own form: lines joined by the line break.
    struct Chunk {
        QByteArray bytes;
        int breaks = 0;
        int lastLineLength = 0;
    };
    struct Edit {
        TextPos from;
        Chunk removed;
        Chunk inserted;
        EditKind kind = EditKind::Other;
        // The text had no lines before this edit; undoing it gives none again.
        bool fromNoLines = false;
    };
    struct Step {
        std::vector<Edit> edits;
        Selection before;
        Selection after;
    };

    int breakLength() const { return m_lineBreak == LineBreak::CRLF ? 2 : 1; }
    char breakEnd() const { return m_lineBreak == LineBreak::CR ? '\r' : '\n'; }
    int positionOf(TextPos pos) const { return m_lines.start(pos.line) + pos.offset; }
    Chunk chunkOf(const TextPieces &pieces) const;
    Chunk chunkIn(TextPos from, TextPos to) const;
    TextPieces piecesOf(const Chunk &chunk) const;
    static TextPos endOf(TextPos from, const Chunk &chunk);
    // Replaces [from, to) by `text`, tells the watchers, and returns the end of the new text.
    TextPos apply(TextPos from, TextPos to, const Chunk &text);
    void resetIndex(const SourceBytes &bytes);
    void notifyReset();
    bool mergesWithLastStep(const Edit &edit) const;
    void pushStep(Step step);

    PieceStore m_bytes;
    // One part per line: a line's part is its bytes and the break after it, and the last line's
    // part ends as if a break followed it, so every line's length is its part less the break.
    Partitioning m_lines;
    LineBreak m_lineBreak = LineBreak::CR;
    bool m_hasLines = false;

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    Step m_open;
    int m_groupDepth = 0;
    bool m_mergeClosed = true;
    std::vector<DocumentWatcher *> m_watchers;
};

// Groups the edits of one user action into one undo step for as long as it lives.
class UndoGroup {
public:
    UndoGroup(TextDocument &document, Selection before) : m_document(document), m_after(before)
    {
        m_document.beginUndoGroup(before);
    }
    ~UndoGroup() { m_document.endUndoGroup(m_after); }
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

    void setSelectionAfter(Selection after) { m_after = after; }

private:
    TextDocument &m_document;
    Selection m_after;
};

} // namespace textview
