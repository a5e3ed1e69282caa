#pragma once

#include "textmodel/characters.h"
#include "textmodel/textdocument.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace textview {

// Text from the clipboard as line pieces: CR LF, CR and LF each start a new piece.
TextPieces piecesOfBytes(QByteArrayView bytes);

// The editing side of a text view, without a window: the caret and the other end of the
// selection in a document, and the commands that edit, select and undo there. Positions it
// gives are always on character boundaries. Every command that edits does nothing in a
// read-only text and returns whether the text changed.
class EditModel : private DocumentWatcher {
public:
    explicit EditModel(TextDocument &document);
    ~EditModel();
    EditModel(const EditModel &) = delete;
    EditModel &operator=(const EditModel &) = delete;

    TextDocument &document() { return m_document; }
    const TextDocument &document() const { return m_document; }

    TextPos caret() const { return m_caret; }
    TextPos anchor() const { return m_anchor; }
    TextPos selBegin() const { return std::min(m_anchor, m_caret); }
    TextPos selEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    Selection selection() const { return {m_anchor, m_caret}; }

    // Called after every placing of the caret or the selection by the model: a move, a command
    // that edits (once the document's watchers know of the edit) or an undo. A whole new text or
    // an edit made on the document around the model is told by the document instead.
    void setSelectionNotice(std::function<void()> notice) { m_notice = std::move(notice); }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The nearest position in the text at or before `pos`: the line and offset clamped into
    // the text, an offset inside a double-byte character moved to its start.
    TextPos snapped(TextPos pos) const;
    TextPos prevCharPos(TextPos pos) const;
    TextPos nextCharPos(TextPos pos) const;
    // The start of the next word (direction > 0) or of this or the previous word (< 0); at a
    // line's end or start, the next or previous line.
    TextPos wordBoundary(TextPos pos, int direction) const;
    TextPos textEnd() const;

    // Moving the caret or setting the selection ends the typing that undo would merge.
    // `anchor` and `caret` must be positions of the text (see snapped()).
    void setSelection(TextPos anchor, TextPos caret);
    void moveCaret(TextPos caret, bool extend) { setSelection(extend ? m_anchor : caret, caret); }
    void selectAll();
    // Selects the word at `pos`; past a line's last character the word before it.
    void selectWordAt(TextPos pos);

    // Replaces the selection by `pieces` and puts the caret after them, one undo step (or part
    // of a merged one, for typing).
    bool insert(const TextPieces &pieces, EditKind kind = EditKind::Other);
    bool insertBytes(QByteArrayView bytes, EditKind kind = EditKind::Other);
    bool newLine();
    bool deleteRange(TextPos from, TextPos to, EditKind kind = EditKind::Other);
    bool deleteSelection();
    // Delete (forward) and Backspace: the selection, or one character or word next to the caret.
    bool deleteNext(bool word);
    bool deletePrevious(bool word);
    // Moves the selected text to `target`, outside the selection, as one undo step; the moved
    // text stays selected.
    bool moveSelectionTo(TextPos target);

    bool canUndo() const { return !m_readOnly && m_document.canUndo(); }
    bool canRedo() const { return !m_readOnly && m_document.canRedo(); }
    bool undo();
    bool redo();

    // The selected bytes, lines joined by CR LF, as a copy puts them on the clipboard.
    QByteArray selectedBytes() const;
    TextPieces selectedPieces() const;

private:
    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;
    void place(TextPos anchor, TextPos caret);
    // Undo or redo through `step`; the selection it gives back is shown.
    bool restore(bool (TextDocument::*step)(Selection &));

    // Set while a command of this model edits: it places the caret itself afterwards.
    class OwnEdit;

    TextDocument &m_document;
    TextPos m_caret;
    TextPos m_anchor;
    bool m_readOnly = false;
    bool m_editing = false;
    std::function<void()> m_notice;
};

} // namespace textview
