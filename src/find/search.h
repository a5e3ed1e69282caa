#pragma once

#include "anthology/entries.h"
#include "textmodel/textdocument.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace find {

// Forgiving matching: every character of GBK text (an ASCII byte, or a lead byte and its trail)
// becomes one key. Blanks and punctuation give no key, traditional characters take the key of
// their simplified form, and Latin letters take the key of their ASCII lower case, so a query
// finds its text whatever the punctuation, script or case.
using Key = std::uint16_t;

// A hit in a text: 0-based line, 0-based byte column in that line, length in bytes.
struct LineHit {
    int line = 0;
    int column = 0;
    int length = 0;

    friend bool operator==(const LineHit &a, const LineHit &b)
    {
        return a.line == b.line && a.column == b.column && a.length == b.length;
    }
    friend bool operator!=(const LineHit &a, const LineHit &b) { return !(a == b); }
};

// A query folded once (GBK bytes in); empty() when nothing searchable is left.
class Query {
public:
    Query() = default;
    explicit Query(QByteArrayView gbk);

    bool empty() const { return m_keys.empty(); }
    const std::vector<Key> &keys() const { return m_keys; }
    // The first place at or after `from` where the query's keys stand in `keys[0..count)`, or
    // -1 (always -1 for an empty query). A Horspool scan: no decoding, no allocation.
    int findIn(const Key *keys, int count, int from) const;

private:
    std::vector<Key> m_keys;
    // How far the scan may move on when the key under the query's last place is k, capped at
    // 255 (moving less than it may is always safe).
    std::shared_ptr<const std::vector<std::uint8_t>> m_shift;
};

// A line of GBK text folded to keys: keys[k] is the key of the character that starts at byte
// offsets[k] and ends before ends[k]; skipped characters leave no key.
struct FoldedLine {
    std::vector<Key> keys;
    std::vector<int> offsets;
    std::vector<int> ends;
};
void foldLine(QByteArrayView line, FoldedLine &out);

// Whether traditional characters fold to simplified ones (false when the conversion table could
// not be loaded: matching then keeps the characters as they are).
bool foldsTraditional();

// Every hit in one line (GBK bytes), in order, not overlapping.
std::vector<LineHit> hitsInLine(QByteArrayView line, int lineIndex, const Query &query);
// Every hit in a document, in order (for marking matches; the caller may limit to visible lines
// by calling hitsInLine itself).
std::vector<LineHit> hitsInDocument(const textview::TextDocument &doc, const Query &query);
// The next hit at or after `from` (forward) or the last one ending before `from` (backward),
// wrapping around the text's end/start; `wrapped` set when it wrapped. nullopt when no hit at all.
std::optional<LineHit> nextHit(const textview::TextDocument &doc, const Query &query,
                               textview::TextPos from, bool backward, bool *wrapped);

// A poem of a text: its title line (0-based) and the title's bytes. A title is the first
// non-blank line after a blank line, from the third line (index 2) on. Blank = only bytes 0..32
// (and the full-width space A1A1); the title's bytes are its line without blanks at either end.
struct PoemTitle {
    int line = 0;
    QByteArray title;
};
std::vector<PoemTitle> poemTitles(const textview::TextDocument &doc);

// The whole anthology, read from disk (read-only, never written), folded once and kept.
struct AnthologyHit {
    int entry = 0;              // entry index 0..189 (the list's index)
    QByteArray poet;            // poet name (from the poet table; GBK)
    QByteArray title;           // the poem title the hit lies under (empty before the first title)
    int line = 0;               // 0-based line in the entry file as the view loads it
    int column = 0, length = 0; // bytes in that line
    QByteArray lineText;        // that line's bytes
};

class AnthologyIndex {
public:
    AnthologyIndex();
    ~AnthologyIndex();
    AnthologyIndex(AnthologyIndex &&) noexcept;
    AnthologyIndex &operator=(AnthologyIndex &&) noexcept;

    // Reads entry files 0..entryCount-1 by anthology::entryFileName + resolvePath (current
    // folder), split exactly as the view's load does, so line numbers match what the view shows.
    // Missing or unreadable files are skipped. Returns the number read.
    int load(int entryCount = anthology::kEntryCount);
    bool loaded() const;
    // Hits in anthology order (entry, then line, then column) in entries 0..entryCount-1, at
    // most `limit`; `total` (if given) gets the full count.
    std::vector<AnthologyHit> search(const Query &query, int limit = 1000, int *total = nullptr,
                                     int entryCount = anthology::kEntryCount) const;

private:
    struct Entry;
    std::vector<Entry> m_entries;
    bool m_loaded = false;
};

} // namespace find
