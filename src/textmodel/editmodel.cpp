/*
 * Carries out the caret, selection and edit commands of EditModel on a TextDocument. Positions are
 * worked out from character starts, found by stepping through a line with gbk::charLength. The
 * commands that change text (insert, deleteRange, moveSelectionTo and the undo and redo of
 * restore) hold an OwnEdit while the document changes, so linesReplaced does not snap the caret
 * under them. The replacing commands also open an UndoGroup that records the selection before and
 * after the edit. Each command then calls place, which stores the new ends and fires the selection
 * notice.
 */
#include "textmodel/editmodel.h"

#include "gbk/codec.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace textview {

namespace {

// Offsets at which the characters of `line` start, and its length at the end.
std::vector<int> charStarts(QByteArrayView line)
{
    // Stepping by gbk::charLength keeps every entry on a character start; for "a" followed by one
    // double-byte character the result is {0, 1, 3}, so index `chars` stands for the line's end.
    std::vector<int> starts;
    for (int i = 0; i < line.size(); i += gbk::charLength(line, i))
        starts.push_back(i);
    starts.push_back(int(line.size()));
    return starts;
}

} // namespace

class EditModel::OwnEdit {
public:
    // The destructor restores the saved flag rather than clearing it, so a nested OwnEdit leaves
    // an outer one still in force.
    explicit OwnEdit(EditModel &model) : m_model(model), m_was(model.m_editing)
    {
        m_model.m_editing = true;
    }
    ~OwnEdit() { m_model.m_editing = m_was; }
    OwnEdit(const OwnEdit &) = delete;
    OwnEdit &operator=(const OwnEdit &) = delete;

private:
    EditModel &m_model;
    bool m_was;
};

TextPieces piecesOfBytes(QByteArrayView bytes)
{
    TextPieces pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // CR LF counts as one break: "a\r\nb\rc" gives "a", "b", "c". A trailing break leaves a
        // last empty piece, and empty input gives one empty piece.
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        pieces << bytes.sliced(start, i - start).toByteArray();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    pieces << bytes.sliced(start).toByteArray();
    return pieces;
}

EditModel::EditModel(TextDocument &document) : m_document(document)
{
    m_document.addWatcher(this);
}

EditModel::~EditModel()
{
    m_document.removeWatcher(this);
}

void EditModel::textReset()
{
    // A whole new text puts both ends of the selection at the start.
    m_caret = {};
    m_anchor = {};
}

void EditModel::linesReplaced(int, int, int)
{
    // Edits of this model place the caret themselves; one made on the document directly must
    // not leave the caret outside the text.
    if (m_editing)
        return;
    m_caret = snapped(m_caret);
    m_anchor = snapped(m_anchor);
}

TextPos EditModel::snapped(TextPos pos) const
{
    if (m_document.lineCount() == 0)
        return {};
    pos.line = std::clamp(pos.line, 0, m_document.lineCount() - 1);
    const QByteArrayView line = m_document.line(pos.line);
    // The offset is clamped into the line first, then moved back to the start of the character it
    // falls in.
    pos.offset = charStartAtOrBefore(line, std::clamp(pos.offset, 0, int(line.size())));
    return pos;
}

TextPos EditModel::prevCharPos(TextPos pos) const
{
    if (pos.offset > 0)
        return snapped({pos.line, pos.offset - 1});
    // At offset 0 the previous line's end is next; at the very start of the text the position
    // stays.
    if (pos.line > 0)
        return {pos.line - 1, m_document.lineLength(pos.line - 1)};
    return pos;
}

TextPos EditModel::nextCharPos(TextPos pos) const
{
    if (m_document.lineCount() == 0)
        return pos;
    const QByteArrayView line = m_document.line(pos.line);
    if (pos.offset < line.size())
        return {pos.line, pos.offset + gbk::charLength(line, pos.offset)};
    if (pos.line + 1 < m_document.lineCount())
        return {pos.line + 1, 0};
    return pos;
}

TextPos EditModel::wordBoundary(TextPos pos, int direction) const
{
    if (m_document.lineCount() == 0)
        return pos;
    const QByteArrayView line = m_document.line(pos.line);
    const std::vector<int> starts = charStarts(line);
    // i is the index of the first character start at or after the offset; i == chars means the
    // line's end.
    int i = int(std::lower_bound(starts.begin(), starts.end(), pos.offset) - starts.begin());
    const int chars = int(starts.size()) - 1;
    if (direction > 0) {
        if (i >= chars)
            return nextCharPos(pos);
        // To the start of the next word: past this run, then past the blanks after it.
        const CharClass start = classOf(line, starts[size_t(i)]);
        while (i < chars && classOf(line, starts[size_t(i)]) == start)
            ++i;
        while (i < chars && classOf(line, starts[size_t(i)]) == CharClass::Blank)
            ++i;
    } else {
        if (i == 0)
            return prevCharPos(pos);
        // Backward, blanks before the caret are skipped, then one run of a class: in "ab  cd" from
        // offset 4 this reaches 2, then 0.
        while (i > 0 && classOf(line, starts[size_t(i) - 1]) == CharClass::Blank)
            --i;
        if (i > 0) {
            const CharClass start = classOf(line, starts[size_t(i) - 1]);
            while (i > 0 && classOf(line, starts[size_t(i) - 1]) == start)
                --i;
        }
    }
    return {pos.line, starts[size_t(i)]};
}

TextPos EditModel::textEnd() const
{
    const int last = m_document.lineCount() - 1;
    return last < 0 ? TextPos() : TextPos{last, m_document.lineLength(last)};
}

void EditModel::setSelection(TextPos anchor, TextPos caret)
{
    // Ends undo merging, so typing after the move becomes a new step.
    m_document.closeUndoMerge();
    place(anchor, caret);
}

void EditModel::place(TextPos anchor, TextPos caret)
{
    m_anchor = anchor;
    m_caret = caret;
    if (m_notice)
        m_notice();
}

void EditModel::selectAll()
{
    if (m_document.lineCount() > 0)
        setSelection({}, textEnd());
}

void EditModel::selectWordAt(TextPos pos)
{
    if (m_document.lineCount() == 0)
        return;
    const QByteArrayView line = m_document.line(pos.line);
    if (line.isEmpty())
        return;
    const std::vector<int> starts = charStarts(line);
    const int chars = int(starts.size()) - 1;
    int i = int(std::lower_bound(starts.begin(), starts.end(), pos.offset) - starts.begin());
    // A position at the line's end falls to its last character, which exists because the line is
    // not empty.
    i = std::min(i, chars - 1);
    const CharClass word = classOf(line, starts[size_t(i)]);
    int first = i;
    while (first > 0 && classOf(line, starts[size_t(first) - 1]) == word)
        --first;
    int last = i + 1;
    while (last < chars && classOf(line, starts[size_t(last)]) == word)
        ++last;
    setSelection({pos.line, starts[size_t(first)]}, {pos.line, starts[size_t(last)]});
}

bool EditModel::insert(const TextPieces &pieces, EditKind kind)
{
    const bool nothing = pieces.isEmpty() || (pieces.size() == 1 && pieces.first().isEmpty());
    if (m_readOnly || (nothing && !hasSelection()))
        return false;
    // With a selection, an empty list deletes it; one empty piece goes on and replaces it under
    // `kind`.
    if (pieces.isEmpty())
        return deleteSelection();
    // OwnEdit must be set before replace, since the document tells its watchers during the call.
    OwnEdit edit(*this);
    UndoGroup group(m_document, selection());
    const TextPos end = m_document.replace(selBegin(), selEnd(), pieces, kind);
    group.setSelectionAfter({end, end});
    place(end, end);
    return true;
}

bool EditModel::insertBytes(QByteArrayView bytes, EditKind kind)
{
    return insert(piecesOfBytes(bytes), kind);
}

bool EditModel::newLine()
{
    // Two empty pieces are one line break.
    return insert({QByteArray(), QByteArray()}, EditKind::Typing);
}

bool EditModel::deleteRange(TextPos from, TextPos to, EditKind kind)
{
    if (m_readOnly || !(from < to))
        return false;
    OwnEdit edit(*this);
    UndoGroup group(m_document, selection());
    m_document.replace(from, to, {QByteArray()}, kind);
    group.setSelectionAfter({from, from});
    place(from, from);
    return true;
}

bool EditModel::deleteSelection()
{
    return deleteRange(selBegin(), selEnd());
}

bool EditModel::deleteNext(bool word)
{
    if (hasSelection())
        return deleteSelection();
    return deleteRange(m_caret, word ? wordBoundary(m_caret, 1) : nextCharPos(m_caret),
                       EditKind::DeleteForward);
}

bool EditModel::deletePrevious(bool word)
{
    if (hasSelection())
        return deleteSelection();
    return deleteRange(word ? wordBoundary(m_caret, -1) : prevCharPos(m_caret), m_caret,
                       EditKind::DeleteBack);
}

bool EditModel::moveSelectionTo(TextPos target)
{
    const TextPos begin = selBegin();
    const TextPos end = selEnd();
    if (m_readOnly || !(begin < end) || (begin <= target && target <= end))
        return false;
    const TextPieces pieces = m_document.textIn(begin, end);
    OwnEdit edit(*this);
    UndoGroup group(m_document, selection());
    TextPos start = target;
    if (target < begin) {
        // Removing first leaves `target`, which lies before the selection, where it was.
        m_document.replace(begin, end, {QByteArray()});
        m_document.replace(target, target, pieces);
    } else {
        // Inserting behind the selection first leaves its place as it was; the removal then
        // pulls the inserted text back by the removed length.
        m_document.replace(target, target, pieces);
        m_document.replace(begin, end, {QByteArray()});
        // For a target on the selection's last line, e.g. selection 3..7 and target 10 on one
        // line, the text lands at 3 + 10 - 7 = 6. On a later line only the line number shifts, by
        // the lines removed.
        start = target.line == end.line
                    ? TextPos{begin.line, begin.offset + target.offset - end.offset}
                    : TextPos{target.line - (end.line - begin.line), target.offset};
    }
    const TextPos stop = endOf(start, pieces);
    group.setSelectionAfter({start, stop});
    place(start, stop);
    return true;
}

bool EditModel::undo()
{
    return restore(&TextDocument::undo);
}

bool EditModel::redo()
{
    return restore(&TextDocument::redo);
}

bool EditModel::restore(bool (TextDocument::*step)(Selection &))
{
    Selection restored;
    if (m_readOnly)
        return false;
    {
        // OwnEdit covers only the document's step; the selection it gives back is then snapped
        // into the text and shown through setSelection.
        OwnEdit edit(*this);
        if (!(m_document.*step)(restored))
            return false;
    }
    setSelection(snapped(restored.anchor), snapped(restored.caret));
    return true;
}

QByteArray EditModel::selectedBytes() const
{
    if (!hasSelection())
        return {};
    // An empty selection gives an empty array rather than a join of one empty piece.
    return selectedPieces().join("\r\n");
}

TextPieces EditModel::selectedPieces() const
{
    return m_document.textIn(selBegin(), selEnd());
}

} // namespace textview
