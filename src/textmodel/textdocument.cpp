/*
 * Keeps a GBK text as one byte store plus m_lines, one part per line, and changes both only in
 * apply. replace turns the pieces into a Chunk, saves the removed text, applies the edit and
 * records it as an undo step or in the open group; undo and redo replay the saved chunks through
 * apply in opposite orders. reset rebuilds the line index with one scan of the bytes and drops all
 * history. Watchers hear of each change once both store and index agree.
 */
#include "textmodel/textdocument.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace textview {

namespace {

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

bool isBreakByte(char byte)
{
    return byte == '\r' || byte == '\n';
}

// The pieces with every CR LF, CR or LF inside a piece turned into a piece boundary.
TextPieces splitAtBreaks(const TextPieces &pieces)
{
    const bool clean = std::all_of(pieces.begin(), pieces.end(), [](const QByteArray &piece) {
        return !piece.contains('\r') && !piece.contains('\n');
    });
    if (clean)
        return pieces;
    // Example: {"a\r\nb", "c"} gives {"a", "b", "c"}, and a break at a piece's end adds an empty
    // piece, so {"a\n"} gives {"a", ""}.
    TextPieces split;
    for (const QByteArray &piece : pieces) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (!isBreakByte(piece[i]))
                continue;
            split << piece.mid(start, i - start);
            if (piece[i] == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        split << piece.mid(start);
    }
    return split;
}

} // namespace

TextPos endOf(TextPos from, const TextPieces &pieces)
{
    // One piece or none keeps the line; n pieces move n - 1 lines down and end at the last piece's
    // length, so {"ab", "c"} from (3, 5) ends at (4, 1).
    if (pieces.size() <= 1)
        return {from.line, from.offset + (pieces.isEmpty() ? 0 : int(pieces.first().size()))};
    return {from.line + int(pieces.size()) - 1, int(pieces.last().size())};
}

TextDocument::TextDocument()
{
    // m_hasLines starts false, so lineCount() is 0 though the index holds one empty line.
    resetIndex(SourceBytes());
    m_bytes.reset(std::make_shared<const SourceBytes>());
}

TextDocument::~TextDocument() = default;

void TextDocument::reset(std::shared_ptr<const SourceBytes> bytes, LineBreak lineBreak,
                         bool hasLines)
{
    Q_ASSERT(hasLines || bytes->size() == 0);
    // The line break is set first, since resetIndex searches for breakEnd() and sizes the last
    // part by breakLength(); the index reads *bytes before the pointer moves into the store.
    m_lineBreak = lineBreak;
    m_hasLines = hasLines;
    resetIndex(*bytes);
    m_bytes.reset(std::move(bytes));
    m_undo.clear();
    m_redo.clear();
    m_open = Step();
    m_mergeClosed = true;
    notifyReset();
}

void TextDocument::resetIndex(const SourceBytes &source)
{
    // One pass over the bytes: a line starts after every break. A sixteenth of the size is
    // room enough for the lines of most texts, and room costs nothing until it is used.
    const int size = int(source.size());
    const char *bytes = source.data();
    m_lines.beginAssign(size / 16 + 1024);
    m_lines.appendStart(0);
    // Only the break's last byte is searched: LF for CRLF and LF, CR for CR.
    const char end = breakEnd();
    const void *hit = nullptr;
    for (const char *at = bytes;
         size > 0 && (hit = std::memchr(at, end, size_t(bytes + size - at)));) {
        at = static_cast<const char *>(hit) + 1;
        m_lines.appendStart(int(at - bytes));
    }
    // Example with CRLF: "ab\r\ncd" gives starts 0 and 4 and an end of 6 + 2 = 8, so both lines
    // have length 2.
    m_lines.endAssign(size + breakLength());
}

void TextDocument::setText(const TextLines &text)
{
    m_lineBreak = text.lineBreak;
    const TextPieces lines = splitAtBreaks(text.lines);
    // An empty list gives a text without lines; {""} gives one empty line.
    reset(text.lines.isEmpty() ? QByteArray() : lines.join(lineBreakBytes(m_lineBreak)),
          text.lineBreak, !text.lines.isEmpty());
}

QByteArray TextDocument::bytes() const
{
    QByteArray bytes;
    bytes.resize(m_bytes.size());
    m_bytes.copyTo(0, m_bytes.size(), bytes.data());
    return bytes;
}

void TextDocument::assignLines(const TextDocument &other)
{
    // An unedited text hands over its shared source itself, so a mapped file is not copied.
    if (std::shared_ptr<const SourceBytes> shared = other.m_bytes.wholeSource()) {
        reset(std::move(shared), other.m_lineBreak, other.m_hasLines);
        return;
    }
    // A copy taken first, so that assigning a text to itself is harmless.
    reset(other.bytes(), other.m_lineBreak, other.m_hasLines);
}

void TextDocument::clear()
{
    reset(QByteArray(), m_lineBreak, false);
}

TextDocument::Chunk TextDocument::chunkOf(const TextPieces &pieces) const
{
    Chunk chunk;
    // pieces must not be empty. With LF, {"ab", "c"} gives "ab\nc", one break and a last line of 1
    // byte.
    chunk.breaks = int(pieces.size()) - 1;
    chunk.lastLineLength = int(pieces.last().size());
    chunk.bytes = chunk.breaks == 0 ? pieces.first() : pieces.join(lineBreakBytes(m_lineBreak));
    return chunk;
}

TextDocument::Chunk TextDocument::chunkIn(TextPos from, TextPos to) const
{
    Chunk chunk;
    if (lineCount() == 0 || !(from < to))
        return chunk;
    const int begin = positionOf(from);
    const int end = positionOf(to);
    chunk.bytes.resize(end - begin);
    m_bytes.copyTo(begin, end - begin, chunk.bytes.data());
    chunk.breaks = to.line - from.line;
    // On one line the last line's length is the chunk's own length, which is to.offset only when
    // from.offset is 0.
    chunk.lastLineLength = chunk.breaks == 0 ? end - begin : to.offset;
    return chunk;
}

TextPieces TextDocument::piecesOf(const Chunk &chunk) const
{
    if (chunk.breaks == 0)
        return {chunk.bytes};
    TextPieces pieces;
    pieces.reserve(chunk.breaks + 1);
    const qsizetype length = breakLength();
    qsizetype start = 0;
    for (int i = 0; i < chunk.breaks; ++i) {
        // Lines never hold CR or LF, so each match of the break bytes, searched left to right, is
        // a real break.
        const qsizetype stop = chunk.bytes.indexOf(lineBreakBytes(m_lineBreak), start);
        pieces << chunk.bytes.mid(start, stop - start);
        start = stop + length;
    }
    pieces << chunk.bytes.mid(start);
    return pieces;
}

TextPos TextDocument::endOf(TextPos from, const Chunk &chunk)
{
    if (chunk.breaks == 0)
        return {from.line, from.offset + int(chunk.bytes.size())};
    return {from.line + chunk.breaks, chunk.lastLineLength};
}

TextPieces TextDocument::textIn(TextPos from, TextPos to) const
{
    // An empty range is {""}, the pieces form of nothing.
    if (lineCount() == 0 || !(from < to))
        return {QByteArray()};
    if (from.line == to.line)
        return {line(from.line).sliced(from.offset, to.offset - from.offset).toByteArray()};
    TextPieces pieces;
    pieces.reserve(to.line - from.line + 1);
    pieces << line(from.line).sliced(from.offset).toByteArray();
    for (int i = from.line + 1; i < to.line; ++i)
        pieces << line(i).toByteArray();
    pieces << line(to.line).first(to.offset).toByteArray();
    return pieces;
}

TextPos TextDocument::replace(TextPos from, TextPos to, const TextPieces &pieces, EditKind kind)
{
    Q_ASSERT(from <= to && !pieces.isEmpty());
    Edit edit;
    edit.from = from;
    // The removed text is read before apply changes the store; undo puts it back.
    edit.removed = chunkIn(from, to);
    edit.inserted = chunkOf(splitAtBreaks(pieces));
    edit.kind = kind;
    edit.fromNoLines = !m_hasLines;
    // An edit that removes and inserts nothing is not recorded and leaves redo as it is.
    if (edit.removed.bytes.isEmpty() && edit.removed.breaks == 0 && edit.inserted.breaks == 0 &&
        edit.inserted.bytes.isEmpty())
        return from;
    const TextPos end = apply(from, to, edit.inserted);

    if (m_groupDepth > 0) {
        m_open.edits.push_back(std::move(edit));
    } else {
        Step step;
        // Undo selects the removed range, anchor at to and caret at from; redo puts the caret
        // after the inserted text.
        step.before = {to, from};
        step.after = {end, end};
        step.edits.push_back(std::move(edit));
        pushStep(std::move(step));
    }
    return end;
}

TextPos TextDocument::apply(TextPos from, TextPos to, const Chunk &text)
{
    // The end comes from the given from, before a text without lines moves from to the start;
    // watchers are then told of 0 removed lines.
    const TextPos end = endOf(from, text);
    int removedLines = to.line - from.line + 1;
    if (!m_hasLines) {
        // A text without lines takes the first edit as its whole text.
        m_hasLines = true;
        removedLines = 0;
        from = to = {};
    }
    const int begin = positionOf(from);
    const int removedBytes = positionOf(to) - begin;
    m_bytes.remove(begin, removedBytes);
    m_bytes.insert(begin, text.bytes.constData(), int(text.bytes.size()));

    // The removed lines' breaks go, the remaining line takes the length difference, and each
    // inserted break starts a line.
    m_lines.removeParts(from.line + 1, to.line - from.line);
    m_lines.addToLength(from.line, int(text.bytes.size()) - removedBytes);
    if (text.breaks > 0) {
        std::vector<int> starts;
        starts.reserve(size_t(text.breaks));
        const char *bytes = text.bytes.constData();
        const char stop = breakEnd();
        for (int i = 0; i < int(text.bytes.size()); ++i) {
            // Each break-end byte in the inserted bytes starts a line at the byte after it,
            // counted from begin.
            if (bytes[i] == stop)
                starts.push_back(begin + i + 1);
        }
        m_lines.insertParts(from.line + 1, starts.data(), int(starts.size()));
    }

    const int insertedLines = text.breaks + 1;
    for (DocumentWatcher *watcher : m_watchers)
        watcher->linesReplaced(from.line, removedLines, insertedLines);
    return end;
}

void TextDocument::beginUndoGroup(Selection before)
{
    // Only the outermost begin opens a step; nested ones only count depth.
    if (m_groupDepth++ == 0) {
        m_open = Step();
        m_open.before = before;
    }
}

void TextDocument::endUndoGroup(Selection after)
{
    Q_ASSERT(m_groupDepth > 0);
    if (--m_groupDepth > 0)
        return;
    // A group with no edits records nothing and leaves redo alone.
    if (m_open.edits.empty())
        return;
    m_open.after = after;
    pushStep(std::move(m_open));
    m_open = Step();
}

void TextDocument::closeUndoMerge()
{
    m_mergeClosed = true;
}

bool TextDocument::mergesWithLastStep(const Edit &edit) const
{
    if (m_mergeClosed || m_undo.empty() || edit.kind == EditKind::Other)
        return false;
    // Only the last edit of the last step is compared with the new one.
    const Edit &last = m_undo.back().edits.back();
    if (last.kind != edit.kind)
        return false;
    const auto isNothing = [](const Chunk &chunk) {
        return chunk.breaks == 0 && chunk.bytes.isEmpty();
    };
    switch (edit.kind) {
    case EditKind::Typing: {
        // A word and the blanks after it are one step; the next word starts another.
        const QByteArray &before = last.inserted.bytes;
        const QByteArray &now = edit.inserted.bytes;
        // Example: typing "a", "b" and " " one by one makes one step; a following "c" begins
        // another, since " " ends in a blank and "c" starts a word.
        const bool endsWithBlank =
            !before.isEmpty() && (isBlank(before.back()) || isBreakByte(before.back()));
        const bool startsWithWord =
            !now.isEmpty() && !isBlank(now.front()) && !isBreakByte(now.front());
        return isNothing(edit.removed) && edit.from == endOf(last.from, last.inserted) &&
               !(endsWithBlank && startsWithWord);
    }
    case EditKind::DeleteBack:
        // Backspace merges when the new removal ends where the last began, as (0, 4) to (0, 5)
        // after a removal from (0, 5); forward delete merges when each removal starts at the same
        // place.
        return isNothing(edit.inserted) && endOf(edit.from, edit.removed) == last.from;
    case EditKind::DeleteForward:
        return isNothing(edit.inserted) && edit.from == last.from;
    case EditKind::Other:
        break;
    }
    return false;
}

void TextDocument::pushStep(Step step)
{
    // Any new step, merged or not, empties redo.
    m_redo.clear();
    const bool mergeable = step.edits.size() == 1 && step.edits.front().kind != EditKind::Other;
    if (mergeable && mergesWithLastStep(step.edits.front())) {
        Step &last = m_undo.back();
        last.edits.push_back(std::move(step.edits.front()));
        // The merged step keeps its first before selection and takes this edit's after.
        last.after = step.after;
        return;
    }
    m_undo.push_back(std::move(step));
    if (int(m_undo.size()) > kMaxUndoSteps)
        m_undo.erase(m_undo.begin());
    // A group of several edits or an Other edit closes merging, so the next edit starts its own
    // step.
    m_mergeClosed = !mergeable;
}

bool TextDocument::undo(Selection &selection)
{
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // Edits are undone last first, because each edit's positions assume the earlier edits were
    // applied; each one's inserted range goes back to its removed chunk.
    for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it)
        apply(it->from, endOf(it->from, it->inserted), it->removed);
    // Only a step's first edit can carry fromNoLines, since applying it gives the text lines;
    // undoing it leaves none again and watchers get a reset.
    if (step.edits.front().fromNoLines) {
        m_hasLines = false;
        notifyReset();
    }
    selection = step.before;
    m_redo.push_back(std::move(step));
    m_mergeClosed = true;
    return true;
}

bool TextDocument::redo(Selection &selection)
{
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    // Redo replays in recorded order; an edit made on a text without lines again finds m_hasLines
    // false and takes the whole text, as it did at first.
    for (const Edit &edit : step.edits)
        apply(edit.from, endOf(edit.from, edit.removed), edit.inserted);
    selection = step.after;
    m_undo.push_back(std::move(step));
    m_mergeClosed = true;
    return true;
}

void TextDocument::addWatcher(DocumentWatcher *watcher)
{
    // A watcher added twice is told twice; removeWatcher drops every copy.
    m_watchers.push_back(watcher);
}

void TextDocument::removeWatcher(DocumentWatcher *watcher)
{
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void TextDocument::notifyReset()
{
    for (DocumentWatcher *watcher : m_watchers)
        watcher->textReset();
}

size_t TextDocument::capacityBytes() const
{
    return m_bytes.capacityBytes() + m_lines.capacityBytes();
}

} // namespace textview
