/*
 * Holds the text's lines, rewrites them with change signals, and keeps the undo and redo history.
 * replace reads the removed text, rewrites the lines through apply, and records an Edit. While
 * m_groupDepth is above zero the Edit joins the open step; otherwise it becomes a step of its own
 * that pushStep may fold into the last one when mergesWithLastStep allows. undo and redo replay a
 * step's edits through apply, in reverse or in order. m_mergeClosed keeps the next edit out of the
 * last step after a reset, an undo, a redo or a step that cannot merge.
 */
#include "textview/linebuffer.h"

#include <algorithm>
#include <utility>

namespace textview {

namespace {

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

// Whether the text ends where a word does: after a blank or a line break.
bool endsWithBlank(const TextPieces &pieces)
{
    // Several pieces with an empty last one mean the text ends in a line break, for example {"ab",
    // ""}.
    if (pieces.size() > 1 && pieces.last().isEmpty())
        return true;
    return !pieces.last().isEmpty() && isBlank(pieces.last().back());
}

bool startsWithWord(const TextPieces &pieces)
{
    return !pieces.first().isEmpty() && !isBlank(pieces.first().front());
}

bool isNothing(const TextPieces &pieces)
{
    // Only {""} counts as nothing; an empty list does not.
    return pieces.size() == 1 && pieces.first().isEmpty();
}

} // namespace

TextPos endOf(TextPos from, const TextPieces &pieces)
{
    // One piece stays on the line and moves the offset by its length: {3,2} plus {"ab"} gives
    // {3,4}.
    if (pieces.size() <= 1)
        return {from.line, from.offset + (pieces.isEmpty() ? 0 : int(pieces.first().size()))};
    // With several pieces the end lies on the last piece's line, at that piece's length: {3,2}
    // plus {"ab","c"} gives {4,1}.
    return {from.line + int(pieces.size()) - 1, int(pieces.last().size())};
}

LineBuffer::LineBuffer(QObject *parent) : QObject(parent) {}

LineBuffer::~LineBuffer() = default;

void LineBuffer::reset(TextLines text)
{
    m_text = std::move(text);
    m_undo.clear();
    m_redo.clear();
    m_mergeClosed = true;
    emit textReset();
}

void LineBuffer::replaceLine(int index, const QByteArray &line)
{
    Q_ASSERT(index >= 0 && index < count());
    m_text.lines[index] = line;
    emit linesChanged(index, 1);
}

void LineBuffer::insertLines(int index, const QList<QByteArray> &lines)
{
    Q_ASSERT(index >= 0 && index <= count());
    if (lines.isEmpty())
        return;
    // Blank lines are inserted first and then overwritten, so the list grows once for the whole
    // block.
    m_text.lines.insert(index, lines.size(), QByteArray());
    std::copy(lines.begin(), lines.end(), m_text.lines.begin() + index);
    emit linesInserted(index, int(lines.size()));
}

void LineBuffer::removeLines(int index, int count)
{
    // this->count() is needed because the parameter named count hides the member.
    Q_ASSERT(index >= 0 && count >= 0 && index + count <= this->count());
    if (count == 0)
        return;
    m_text.lines.remove(index, count);
    emit linesRemoved(index, count);
}

TextPieces LineBuffer::textIn(TextPos from, TextPos to) const
{
    // An empty text or an empty range gives {""}, the nothing value, and not an empty list, so
    // first() and last() stay valid for callers.
    if (m_text.lines.isEmpty() || !(from < to))
        return {QByteArray()};
    const QList<QByteArray> &lines = m_text.lines;
    if (from.line == to.line)
        return {lines[from.line].mid(from.offset, to.offset - from.offset)};
    TextPieces pieces;
    pieces.reserve(to.line - from.line + 1);
    // The tail of the first line, every whole line between, and the head of the last line.
    pieces << lines[from.line].mid(from.offset);
    for (int line = from.line + 1; line < to.line; ++line)
        pieces << lines[line];
    pieces << lines[to.line].left(to.offset);
    return pieces;
}

TextPos LineBuffer::replace(TextPos from, TextPos to, const TextPieces &pieces, EditKind kind)
{
    Q_ASSERT(from <= to && !pieces.isEmpty());
    // Inserting nothing into an empty range changes nothing, and no step is recorded, so redo
    // survives.
    if (from == to && isNothing(pieces))
        return from;

    Edit edit;
    edit.from = from;
    // The removed text must be read before apply overwrites those lines.
    edit.removed = textIn(from, to);
    edit.inserted = pieces;
    edit.kind = kind;
    const TextPos end = apply(from, to, pieces);

    if (m_groupDepth > 0) {
        m_open.edits.push_back(std::move(edit));
    } else {
        Step step;
        // The anchor sits at the old range's end and the caret at its start, so undo shows the
        // replaced text selected.
        step.before = {to, from};
        step.after = {end, end};
        step.edits.push_back(std::move(edit));
        pushStep(std::move(step));
    }
    return end;
}

TextPos LineBuffer::apply(TextPos from, TextPos to, const TextPieces &pieces)
{
    QList<QByteArray> &lines = m_text.lines;
    const TextPos end = endOf(from, pieces);
    // With no lines, the pieces simply become the lines, whatever from and to say.
    if (lines.isEmpty()) {
        insertLines(0, pieces);
        return end;
    }

    TextPieces fresh = pieces;
    // This keeps the text before `from` on its line and the text after `to` on its own: replacing
    // [1,3) of "hello" by {"X"} gives "hXlo".
    fresh.first().prepend(lines[from.line].left(from.offset));
    fresh.last().append(lines[to.line].mid(to.offset));
    const int oldCount = to.line - from.line + 1;
    const int newCount = int(fresh.size());
    // Lines are overwritten in place up to `common`; the old surplus is removed or the new surplus
    // inserted. For example, three old lines replaced by one piece give common 1 and remove two.
    const int common = std::min(oldCount, newCount);

    // One notice per kind of change, each sent when the lines already are as it says, so that
    // a listener never sees the text and the notices disagree.
    for (int i = 0; i < common; ++i)
        lines[from.line + i] = std::move(fresh[i]);
    emit linesChanged(from.line, common);
    if (oldCount > common) {
        removeLines(from.line + common, oldCount - common);
    } else if (newCount > common) {
        lines.insert(from.line + common, newCount - common, QByteArray());
        std::move(fresh.begin() + common, fresh.end(), lines.begin() + from.line + common);
        emit linesInserted(from.line + common, newCount - common);
    }
    return end;
}

void LineBuffer::beginUndoGroup(Selection before)
{
    // Only the outermost begin opens the step and records `before`; nested begins only count.
    if (m_groupDepth++ == 0) {
        m_open = Step();
        m_open.before = before;
    }
}

void LineBuffer::endUndoGroup(Selection after)
{
    Q_ASSERT(m_groupDepth > 0);
    if (--m_groupDepth > 0)
        return;
    // A group without edits pushes no step, so the redo history stays.
    if (m_open.edits.empty())
        return;
    m_open.after = after;
    pushStep(std::move(m_open));
    m_open = Step();
}

void LineBuffer::closeUndoMerge()
{
    m_mergeClosed = true;
}

bool LineBuffer::mergesWithLastStep(const Edit &edit) const
{
    if (m_mergeClosed || m_undo.empty() || edit.kind == EditKind::Other)
        return false;
    const Edit &last = m_undo.back().edits.back();
    if (last.kind != edit.kind)
        return false;
    switch (edit.kind) {
    case EditKind::Typing:
        // A word and the blanks after it are one step; the next word starts another.
        return isNothing(edit.removed) && edit.from == endOf(last.from, last.inserted) &&
               !(endsWithBlank(last.inserted) && startsWithWord(edit.inserted));
    case EditKind::DeleteBack:
        // Backspace runs merge when each removed text ends where the previous deletion began.
        return isNothing(edit.inserted) && endOf(edit.from, edit.removed) == last.from;
    case EditKind::DeleteForward:
        // Delete runs merge when each deletion starts at the same place.
        return isNothing(edit.inserted) && edit.from == last.from;
    case EditKind::Other:
        break;
    }
    return false;
}

void LineBuffer::pushStep(Step step)
{
    // Any new edit clears redo, even one that merges into the last step.
    m_redo.clear();
    // Group steps, with more than one edit, or with kind Other, never merge and close merging for
    // the next edit.
    const bool mergeable = step.edits.size() == 1 && step.edits.front().kind != EditKind::Other;
    if (mergeable && mergesWithLastStep(step.edits.front())) {
        Step &last = m_undo.back();
        last.edits.push_back(std::move(step.edits.front()));
        last.after = step.after;
        return;
    }
    m_undo.push_back(std::move(step));
    if (int(m_undo.size()) > kMaxUndoSteps)
        m_undo.erase(m_undo.begin());
    m_mergeClosed = !mergeable;
}

bool LineBuffer::undo(Selection &selection)
{
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // Later edits were made on text the earlier ones had already changed, so they are undone
    // first. Each one swaps its inserted range back for its removed text.
    for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it)
        apply(it->from, endOf(it->from, it->inserted), it->removed);
    selection = step.before;
    m_redo.push_back(std::move(step));
    m_mergeClosed = true;
    return true;
}

bool LineBuffer::redo(Selection &selection)
{
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    for (const Edit &edit : step.edits)
        apply(edit.from, endOf(edit.from, edit.removed), edit.inserted);
    selection = step.after;
    m_undo.push_back(std::move(step));
    m_mergeClosed = true;
    return true;
}

} // namespace textview
