/*
 * Finds text in GBK bytes by comparing keys, never bytes. Each character is folded through
 * keyTable into one Key, and a Query turns its own folded keys into a Horspool shift table once.
 * Line searches fold a line into a FoldedLine, whose offsets and ends turn key positions back into
 * byte columns and lengths. nextHit searches outward from the caret and wraps once. AnthologyIndex
 * folds each entry into one key array, with a separator after each line, when load is called;
 * search then scans those arrays and maps each hit back to its line, title and columns.
 */
#include "find/search.h"

#include "anthology/paths.h"
#include "anthology/poettable.h"
#include "anthology/textfiles.h"
#include "find/keytable.h"
#include "gbk/codec.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace find {

namespace {

// The cap comes from the shift table, which stores each distance in one byte.
constexpr int kMaxShift = 255;

bool isBlankLine(QByteArrayView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // Bytes 0..32 and the two-byte full-width space A1A1 are the only blanks; any other byte
        // makes the line non-blank.
        if (byte <= 32)
            continue;
        if (byte == 0xA1 && i + 1 < line.size() &&
            static_cast<unsigned char>(line[i + 1]) == 0xA1) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// The line without blanks (bytes 0..32, full-width spaces) at either end.
QByteArray trimmedTitle(QByteArrayView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto fullWidthSpaceAt = [&](qsizetype i) {
        return i + 1 < line.size() && static_cast<unsigned char>(line[i]) == 0xA1 &&
               static_cast<unsigned char>(line[i + 1]) == 0xA1;
    };
    while (start < end) {
        if (static_cast<unsigned char>(line[start]) <= 32)
            ++start;
        else if (fullWidthSpaceAt(start))
            start += 2;
        else
            break;
    }
    // From the end, a pair only counts when it starts on a character boundary; walk the
    // characters to find where the last ink ends.
    qsizetype lastInkEnd = start;
    // The walk steps one character at a time with charLength, so an A1 trail byte followed by an
    // A1 lead byte is never mistaken for a full-width space. An all-blank line leaves lastInkEnd
    // at start and gives an empty title.
    for (qsizetype i = start; i < end;) {
        const int length = gbk::charLength(line, i);
        const bool blank = (length == 1 && static_cast<unsigned char>(line[i]) <= 32) ||
                           (length == 2 && fullWidthSpaceAt(i));
        i += length;
        if (!blank)
            lastInkEnd = i;
    }
    return line.sliced(start, lastInkEnd - start).toByteArray();
}

// Appends the keys of one line's characters and where each starts (plus `base`).
template <typename AddKey> void foldInto(QByteArrayView line, const KeyTable &table, AddKey addKey)
{
    for (qsizetype i = 0; i < line.size();) {
        int length = 1;
        const Key key = table.keyAt(line, i, &length);
        // Skipped characters (key 0) leave no key, so punctuation or spaces between two characters
        // do not stop them matching a query without them.
        if (key != 0)
            addKey(key, int(i), int(i + length));
        i += length;
    }
}

LineHit hitOf(const FoldedLine &folded, int lineIndex, int first, int keyCount)
{
    const int column = folded.offsets[first];
    // The length runs from the first key's start to the last key's end, so skipped characters
    // inside the hit are covered. For example, 春，风 (bytes 0-2, 2-4, 4-6) matched by 春风 gives
    // column 0 and length 6.
    return {lineIndex, column, folded.ends[first + keyCount - 1] - column};
}

// The first hit in `folded` starting at or after byte `fromColumn`.
std::optional<LineHit> firstHitFrom(const FoldedLine &folded, int lineIndex, int fromColumn,
                                    const Query &query)
{
    // This is the first key whose character starts at or after fromColumn; a column inside a
    // character moves on to the next one.
    const auto startKey =
        std::lower_bound(folded.offsets.begin(), folded.offsets.end(), fromColumn) -
        folded.offsets.begin();
    const int at = query.findIn(folded.keys.data(), int(folded.keys.size()), int(startKey));
    if (at < 0)
        return std::nullopt;
    return hitOf(folded, lineIndex, at, int(query.keys().size()));
}

// The last hit in `folded` ending at or before byte `toColumn`.
std::optional<LineHit> lastHitTo(const FoldedLine &folded, int lineIndex, int toColumn,
                                 const Query &query)
{
    const int keyCount = int(query.keys().size());
    // Keys whose characters end by toColumn.
    const int usable = int(std::upper_bound(folded.ends.begin(), folded.ends.end(), toColumn) -
                           folded.ends.begin());
    // The line's hits as they are marked and stepped through forwards: from its start, not
    // overlapping, so a query that overlaps itself ("哈哈" in "哈哈哈") steps back to them too.
    std::optional<LineHit> last;
    // Each search resumes after the end of the previous hit, so the hits are the same ones
    // stepping forwards would find. The last hit among them is kept.
    for (int at = query.findIn(folded.keys.data(), usable, 0); at >= 0;
         at = query.findIn(folded.keys.data(), usable, at + keyCount)) {
        last = hitOf(folded, lineIndex, at, keyCount);
    }
    return last;
}

} // namespace

Query::Query(QByteArrayView gbk)
{
    const KeyTable &table = keyTable();
    foldInto(gbk, table, [this](Key key, int, int) { m_keys.push_back(key); });
    if (m_keys.empty())
        return;
    const int length = int(m_keys.size());
    // Every key that does not appear in the query shifts by the whole length, capped at kMaxShift.
    // Copies of a Query share the table through the shared_ptr.
    auto shift = std::make_shared<std::vector<std::uint8_t>>(
        0x10000, std::uint8_t(std::min(length, kMaxShift)));
    // The last key is left out, and later places overwrite earlier ones, so each key gets its
    // distance from its rightmost place to the end. For keys [a,b,a]: a gets 2, b gets 1, and all
    // other keys get 3.
    for (int i = 0; i + 1 < length; ++i)
        (*shift)[m_keys[i]] = std::uint8_t(std::min(length - 1 - i, kMaxShift));
    m_shift = std::move(shift);
}

int Query::findIn(const Key *keys, int count, int from) const
{
    const int length = int(m_keys.size());
    if (length == 0 || from < 0)
        return -1;
    const Key *pattern = m_keys.data();
    const Key last = pattern[length - 1];
    // A one-key query is a plain linear find; from is clamped so a start past count finds nothing.
    if (length == 1) {
        const Key *hit = std::find(keys + std::min(from, count), keys + count, last);
        return hit == keys + count ? -1 : int(hit - keys);
    }
    const std::uint8_t *shift = m_shift->data();
    for (int at = from; at + length <= count;) {
        const Key key = keys[at + length - 1];
        // The last key is compared first, and the memcmp covers only the keys before it.
        if (key == last && std::memcmp(keys + at, pattern, size_t(length - 1) * sizeof(Key)) == 0)
            return at;
        // Every shift is at least 1: entries are length-1-i with i+1 < length, and the default is
        // length ≥ 2. So the loop always moves forward.
        at += shift[key];
    }
    return -1;
}

void foldLine(QByteArrayView line, FoldedLine &out)
{
    // The vectors are cleared rather than replaced, so a FoldedLine reused across many lines keeps
    // its storage.
    out.keys.clear();
    out.offsets.clear();
    out.ends.clear();
    foldInto(line, keyTable(), [&out](Key key, int start, int end) {
        out.keys.push_back(key);
        out.offsets.push_back(start);
        out.ends.push_back(end);
    });
}

bool foldsTraditional()
{
    return keyTable().foldsTraditional;
}

namespace {

void appendHitsInLine(QByteArrayView line, int lineIndex, const Query &query, FoldedLine &folded,
                      std::vector<LineHit> &hits)
{
    foldLine(line, folded);
    const int keyCount = int(query.keys().size());
    const int count = int(folded.keys.size());
    // The search restarts at at + keyCount, so hits never overlap. 哈哈 in 哈哈哈 gives one hit.
    for (int at = query.findIn(folded.keys.data(), count, 0); at >= 0;
         at = query.findIn(folded.keys.data(), count, at + keyCount)) {
        hits.push_back(hitOf(folded, lineIndex, at, keyCount));
    }
}

} // namespace

std::vector<LineHit> hitsInLine(QByteArrayView line, int lineIndex, const Query &query)
{
    std::vector<LineHit> hits;
    if (query.empty())
        return hits;
    FoldedLine folded;
    appendHitsInLine(line, lineIndex, query, folded, hits);
    return hits;
}

std::vector<LineHit> hitsInDocument(const textview::TextDocument &doc, const Query &query)
{
    std::vector<LineHit> hits;
    if (query.empty())
        return hits;
    FoldedLine folded;
    for (int line = 0; line < doc.lineCount(); ++line)
        appendHitsInLine(doc.line(line), line, query, folded, hits);
    return hits;
}

std::optional<LineHit> nextHit(const textview::TextDocument &doc, const Query &query,
                               textview::TextPos from, bool backward, bool *wrapped)
{
    if (wrapped)
        *wrapped = false;
    const int lineCount = doc.lineCount();
    if (query.empty() || lineCount == 0)
        return std::nullopt;
    // A place past either end of the text counts as that end.
    if (from.line < 0) {
        // A place before the text becomes its start; one after it becomes the end of the last
        // line.
        from = {0, 0};
    } else if (from.line >= lineCount) {
        from.line = lineCount - 1;
        from.offset = doc.lineLength(from.line);
    }
    from.offset = std::clamp(from.offset, 0, doc.lineLength(from.line));

    FoldedLine folded;
    const auto searchLine = [&](int line, int limit) {
        foldLine(doc.line(line), folded);
        return backward ? lastHitTo(folded, line, limit, query)
                        : firstHitFrom(folded, line, limit, query);
    };
    // On the caret's line, the limit is the caret's column. Forward, only hits starting at or
    // after it count; backward, only hits ending by it. Other lines use a limit that admits every
    // key.
    const int wholeLine = backward ? std::numeric_limits<int>::max() : 0;
    const int step = backward ? -1 : 1;
    // The rest of the caret's line, the lines up to the text's end (or start), then round from
    // the other end back to the caret's line, which is searched whole once more.
    if (auto hit = searchLine(from.line, from.offset))
        return hit;
    for (int line = from.line + step; line >= 0 && line < lineCount; line += step) {
        if (auto hit = searchLine(line, wholeLine))
            return hit;
    }
    for (int line = backward ? lineCount - 1 : 0; line != from.line + step; line += step) {
        if (auto hit = searchLine(line, wholeLine)) {
            if (wrapped)
                *wrapped = true;
            return hit;
        }
    }
    return std::nullopt;
}

std::vector<PoemTitle> poemTitles(const textview::TextDocument &doc)
{
    std::vector<PoemTitle> titles;
    bool previousBlank = doc.lineCount() > 1 && isBlankLine(doc.line(1));
    for (int line = 2; line < doc.lineCount(); ++line) {
        const QByteArrayView bytes = doc.line(line);
        const bool blank = isBlankLine(bytes);
        if (!blank && previousBlank)
            titles.push_back({line, trimmedTitle(bytes)});
        previousBlank = blank;
    }
    return titles;
}

struct AnthologyIndex::Entry {
    int index = 0;
    // The text's bytes as the view holds them, and where each line starts and how long it is.
    QByteArray bytes;
    std::vector<int> lineStarts;
    std::vector<int> lineLengths;
    // Every kept character's key with the byte where it starts in `bytes`; a line separator
    // after each line, so a hit never spans two.
    std::vector<Key> keys;
    std::vector<int> keyStarts;
    // The first key of each line.
    std::vector<int> lineFirstKeys;
    std::vector<PoemTitle> titles;
};

AnthologyIndex::AnthologyIndex() = default;
AnthologyIndex::~AnthologyIndex() = default;
AnthologyIndex::AnthologyIndex(AnthologyIndex &&) noexcept = default;
AnthologyIndex &AnthologyIndex::operator=(AnthologyIndex &&) noexcept = default;

int AnthologyIndex::load(int entryCount)
{
    m_entries.clear();
    const KeyTable &table = keyTable();
    entryCount = std::min(entryCount, anthology::kEntryCount);
    for (int index = 0; index < entryCount; ++index) {
        textview::TextDocument doc;
        try {
            anthology::loadText(anthology::entryFileName(index), doc);
        } catch (const std::exception &) {
            continue; // a missing or unreadable entry is simply not searched
        }
        Entry entry;
        entry.index = index;
        entry.bytes = doc.bytes();
        const int lineCount = doc.lineCount();
        // Line starts in `bytes` are found by adding each line's length and the line break's byte
        // count.
        const int breakLength = int(lineBreakBytes(doc.lineBreak()).size());
        entry.lineStarts.reserve(size_t(lineCount));
        entry.lineLengths.reserve(size_t(lineCount));
        entry.lineFirstKeys.reserve(size_t(lineCount));
        // This reserve only estimates two-byte characters plus one separator per line; push_back
        // grows past it when needed.
        entry.keys.reserve(size_t(entry.bytes.size() / 2 + lineCount));
        entry.keyStarts.reserve(entry.keys.capacity());
        int start = 0;
        for (int line = 0; line < lineCount; ++line) {
            const int length = doc.lineLength(line);
            entry.lineStarts.push_back(start);
            entry.lineLengths.push_back(length);
            entry.lineFirstKeys.push_back(int(entry.keys.size()));
            foldInto(QByteArrayView(entry.bytes.constData() + start, length), table,
                     [&entry, start](Key key, int offset, int) {
                         entry.keys.push_back(key);
                         entry.keyStarts.push_back(start + offset);
                     });
            // kLineSeparator is never a character's key and never appears in a query, so no hit
            // crosses it. Its start is the line's end.
            entry.keys.push_back(kLineSeparator);
            entry.keyStarts.push_back(start + length);
            start += length + breakLength;
        }
        entry.titles = poemTitles(doc);
        m_entries.push_back(std::move(entry));
    }
    // The index counts as loaded even when no entry file could be read.
    m_loaded = true;
    return int(m_entries.size());
}

bool AnthologyIndex::loaded() const
{
    return m_loaded;
}

std::vector<AnthologyHit> AnthologyIndex::search(const Query &query, int limit, int *total,
                                                 int entryCount) const
{
    std::vector<AnthologyHit> hits;
    int count = 0;
    if (!query.empty()) {
        const int keyCount = int(query.keys().size());
        for (const Entry &entry : m_entries) {
            // Entries are kept in their order.
            if (entry.index >= entryCount)
                break;
            const int size = int(entry.keys.size());
            for (int at = query.findIn(entry.keys.data(), size, 0); at >= 0;
                 at = query.findIn(entry.keys.data(), size, at + keyCount)) {
                ++count;
                // Once limit hits are kept, matching goes on only to count, so total is still the
                // full count.
                if (int(hits.size()) >= limit)
                    continue;
                const int line = int(std::upper_bound(entry.lineFirstKeys.begin(),
                                                      entry.lineFirstKeys.end(), at) -
                                     entry.lineFirstKeys.begin()) -
                                 1;
                const int lineStart = entry.lineStarts[size_t(line)];
                const QByteArrayView lineBytes(entry.bytes.constData() + lineStart,
                                               entry.lineLengths[size_t(line)]);
                const int column = entry.keyStarts[size_t(at)] - lineStart;
                // Entry keeps only start bytes, so the hit's length is the last key's start plus
                // that character's charLength, minus the first column.
                const int lastColumn = entry.keyStarts[size_t(at + keyCount - 1)] - lineStart;
                AnthologyHit hit;
                hit.entry = entry.index;
                // Only entries below kPoetCount get a poet name; others leave it empty.
                if (entry.index < anthology::kPoetCount)
                    hit.poet = QByteArray(anthology::kPoetNames[entry.index]);
                // This is the last title at or before the hit's line, so a hit in a title line
                // gets that same title. A hit before the first title gets no title.
                const auto title =
                    std::upper_bound(entry.titles.begin(), entry.titles.end(), line,
                                     [](int l, const PoemTitle &t) { return l < t.line; });
                if (title != entry.titles.begin())
                    hit.title = std::prev(title)->title;
                hit.line = line;
                hit.column = column;
                hit.length = lastColumn + gbk::charLength(lineBytes, lastColumn) - column;
                hit.lineText = lineBytes.toByteArray();
                hits.push_back(std::move(hit));
            }
        }
    }
    if (total)
        *total = count;
    return hits;
}

} // namespace find
