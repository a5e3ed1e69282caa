// Feeds bytes to the forgiving matching as a query and a text: the first byte says how many of
// the next bytes are the query, the rest is the text, split into lines at CR and LF. The hits
// must be what a plain search over the folded keys finds (every place the query's keys stand,
// taken from the left without overlapping), lie on whole characters within one line, and
// stepping to the next hit forwards or backwards from any place must land where the plain model
// says, wrapping round the text's ends.

#include "find/keytable.h"
#include "find/search.h"
#include "gbk/codec.h"
#include "textmodel/textdocument.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using find::LineHit;
using textview::TextPos;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Where each character of a line starts, and the line's end.
std::vector<bool> characterBoundaries(QByteArrayView line)
{
    std::vector<bool> boundary(size_t(line.size()) + 1, false);
    for (qsizetype i = 0; i < line.size(); i += gbk::charLength(line, i))
        boundary[size_t(i)] = true;
    boundary[size_t(line.size())] = true;
    return boundary;
}

// Every place of a line where the query's keys stand, overlapping ones too.
std::vector<LineHit> allMatches(const find::FoldedLine &folded, int line,
                                const std::vector<find::Key> &query)
{
    std::vector<LineHit> matches;
    const size_t length = query.size();
    for (size_t at = 0; at + length <= folded.keys.size(); ++at) {
        if (std::equal(query.begin(), query.end(), folded.keys.begin() + qsizetype(at))) {
            const int column = folded.offsets[at];
            matches.push_back({line, column, folded.ends[at + length - 1] - column});
        }
    }
    return matches;
}

// The matches taken from the left, each after the end of the one before.
std::vector<LineHit> leftmostMatches(const std::vector<LineHit> &all)
{
    std::vector<LineHit> taken;
    for (const LineHit &match : all) {
        if (taken.empty() || match.column >= taken.back().column + taken.back().length)
            taken.push_back(match);
    }
    return taken;
}

void checkFolding(QByteArrayView line, const find::FoldedLine &folded)
{
    const std::vector<bool> boundary = characterBoundaries(line);
    check(folded.keys.size() == folded.offsets.size() && folded.keys.size() == folded.ends.size());
    int previousEnd = 0;
    for (size_t k = 0; k < folded.keys.size(); ++k) {
        // A key of a character never reads as "skipped" or as the line separator.
        check(folded.keys[k] != 0 && folded.keys[k] != find::kLineSeparator);
        check(folded.offsets[k] >= previousEnd && folded.ends[k] > folded.offsets[k]);
        check(folded.ends[k] <= line.size());
        check(boundary[size_t(folded.offsets[k])] && boundary[size_t(folded.ends[k])]);
        check(folded.ends[k] == folded.offsets[k] + gbk::charLength(line, folded.offsets[k]));
        previousEnd = folded.ends[k];
    }
}

void checkStep(const textview::TextDocument &doc, const find::Query &query, TextPos from,
               const std::vector<LineHit> &all, const std::vector<LineHit> &taken)
{
    // Where the search treats `from`: clamped into the text.
    TextPos at = from;
    if (at.line < 0) {
        at = {0, 0};
    } else if (at.line >= doc.lineCount()) {
        at.line = doc.lineCount() - 1;
        at.offset = doc.lineLength(at.line);
    }
    at.offset = std::clamp(at.offset, 0, doc.lineLength(at.line));

    bool wrapped = true;
    const std::optional<LineHit> forward = find::nextHit(doc, query, from, false, &wrapped);
    const auto next = std::find_if(all.begin(), all.end(), [&](const LineHit &m) {
        return m.line > at.line || (m.line == at.line && m.column >= at.offset);
    });
    if (all.empty()) {
        check(!forward && !wrapped);
    } else {
        check(forward.has_value());
        check(*forward == (next != all.end() ? *next : all.front()));
        check(wrapped == (next == all.end()));
    }

    wrapped = true;
    const std::optional<LineHit> backward = find::nextHit(doc, query, from, true, &wrapped);
    const auto previous = std::find_if(taken.rbegin(), taken.rend(), [&](const LineHit &m) {
        return m.line < at.line || (m.line == at.line && m.column + m.length <= at.offset);
    });
    if (taken.empty()) {
        check(!backward && !wrapped);
    } else {
        check(backward.has_value());
        check(*backward == (previous != taken.rend() ? *previous : taken.back()));
        check(wrapped == (previous == taken.rend()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const auto *bytes = reinterpret_cast<const char *>(data);
    const qsizetype queryLength = std::min<qsizetype>(data[0], qsizetype(size) - 1);
    const QByteArray queryBytes(bytes + 1, queryLength);
    QByteArray text(bytes + 1 + queryLength, qsizetype(size) - 1 - queryLength);

    const find::Query query(queryBytes);
    find::FoldedLine foldedQuery;
    find::foldLine(queryBytes, foldedQuery);
    checkFolding(queryBytes, foldedQuery);
    check(query.keys() == foldedQuery.keys);
    check(query.empty() == foldedQuery.keys.empty());

    textview::TextDocument doc;
    doc.setText({text.replace('\r', '\n').split('\n'), LineBreak::LF});

    std::vector<LineHit> all;
    std::vector<LineHit> taken;
    find::FoldedLine folded;
    for (int line = 0; line < doc.lineCount(); ++line) {
        const QByteArrayView lineBytes = doc.line(line);
        find::foldLine(lineBytes, folded);
        checkFolding(lineBytes, folded);
        const std::vector<LineHit> lineAll =
            query.empty() ? std::vector<LineHit>() : allMatches(folded, line, query.keys());
        const std::vector<LineHit> lineTaken = leftmostMatches(lineAll);
        check(find::hitsInLine(lineBytes, line, query) == lineTaken);

        const std::vector<bool> boundary = characterBoundaries(lineBytes);
        for (const LineHit &hit : lineTaken) {
            check(hit.length > 0 && hit.column + hit.length <= lineBytes.size());
            check(boundary[size_t(hit.column)] && boundary[size_t(hit.column + hit.length)]);
        }
        all.insert(all.end(), lineAll.begin(), lineAll.end());
        taken.insert(taken.end(), lineTaken.begin(), lineTaken.end());
    }
    check(find::hitsInDocument(doc, query) == taken);

    // From every hit's ends, forwards then backwards lands on the same hit; and from places
    // that no hit marks, the text's ends and beyond them.
    for (const LineHit &hit : taken) {
        checkStep(doc, query, {hit.line, hit.column}, all, taken);
        checkStep(doc, query, {hit.line, hit.column + hit.length}, all, taken);
        bool wrapped = false;
        check(find::nextHit(doc, query, {hit.line, hit.column}, false, &wrapped) == hit);
        check(find::nextHit(doc, query, {hit.line, hit.column + hit.length}, true, &wrapped) ==
              hit);
    }
    if (doc.lineCount() > 0) {
        const int last = doc.lineCount() - 1;
        for (const TextPos from :
             {TextPos{0, 0}, TextPos{last, doc.lineLength(last)}, TextPos{last / 2, 1},
              TextPos{-1, 0}, TextPos{last + 1, 0}, TextPos{0, -3}, TextPos{0, 1 << 20}})
            checkStep(doc, query, from, all, taken);
    }
    return 0;
}
