#pragma once

#include "textmodel/partitioning.h"
#include "textmodel/textdocument.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace textview {

// One display unit (a row or a column): bytes [start, end) of the 0-based line.
struct LineUnit {
    int line = 0;
    int start = 0;
    int end = 0;
};

// A view's cache from lines to display units (rows of a horizontal view, columns of a vertical
// one), kept up to date by the document's notices. Units are numbered from 0. They are built
// when first asked for, so a text loaded before its view has its size is broken once, at that
// size. Each line knows its first unit through a Partitioning, so an edit breaks only its own
// lines again and shifts the rest lazily. Where a long line breaks is worked out again when
// asked for (a line is short next to the text) and kept for the last few lines asked about.
//
// Breaker says how one line breaks, through two static functions (called for every line of a
// rebuild, so they are not virtual):
//   static int singleUnitBytes(int bytesPerUnit);  // a line no longer than this is one unit
//   static void appendStarts(QByteArrayView line, int bytesPerUnit, std::vector<int> &starts);
template <typename Breaker> class LineUnitsLayout : private DocumentWatcher {
public:
    LineUnitsLayout(TextDocument &document, int bytesPerUnit)
        : m_document(document), m_bytesPerUnit(bytesPerUnit)
    {
        m_document.addWatcher(this);
    }
    ~LineUnitsLayout() { m_document.removeWatcher(this); }
    LineUnitsLayout(const LineUnitsLayout &) = delete;
    LineUnitsLayout &operator=(const LineUnitsLayout &) = delete;

    int bytesPerUnit() const { return m_bytesPerUnit; }
    // A size other than the one the units were built for breaks the whole text again when the
    // units are next asked for. Returns whether the size changed.
    bool setBytesPerUnit(int bytes);
    // Whether the units are built for the current text and size.
    bool isBuilt() const { return !m_stale; }

    int unitCount() const { return units().start(units().parts()); }
    int lineCount() const { return m_document.lineCount(); }
    LineUnit unit(int unit) const;
    int lineOfUnit(int unit) const;
    int firstUnitOfLine(int line) const { return units().start(line); }
    // The unit that shows byte offset `offset` of `line`. An offset at a break belongs to the
    // unit that starts there; one at or past the line's end to its last unit.
    int unitOfPosition(int line, int offset) const;

    // Memory held by the line table, gaps included.
    size_t capacityBytes() const { return m_lineUnits.capacityBytes(); }

private:
    struct BrokenLine {
        int line = -1;
        std::vector<int> starts;
    };

    void textReset() override;
    void linesReplaced(int first, int removed, int inserted) override;
    const Partitioning &units() const;
    void rebuild() const;
    int unitsOf(int line, std::vector<int> &scratch) const;
    // Where the units of `line` start; only for a line of more than one unit.
    const std::vector<int> &unitStartsOf(int line) const;
    void forgetBrokenLines() const;

    TextDocument &m_document;
    int m_bytesPerUnit;
    mutable bool m_stale = true;
    // Per line, the first of its units (every line has at least one).
    mutable Partitioning m_lineUnits;
    mutable BrokenLine m_broken[8];
    mutable int m_nextBroken = 0;
};

template <typename Breaker> bool LineUnitsLayout<Breaker>::setBytesPerUnit(int bytes)
{
    if (bytes == m_bytesPerUnit)
        return false;
    m_bytesPerUnit = bytes;
    m_stale = true;
    forgetBrokenLines();
    return true;
}

template <typename Breaker> void LineUnitsLayout<Breaker>::textReset()
{
    m_stale = true;
    forgetBrokenLines();
}

template <typename Breaker> const Partitioning &LineUnitsLayout<Breaker>::units() const
{
    if (m_stale)
        rebuild();
    return m_lineUnits;
}

template <typename Breaker>
int LineUnitsLayout<Breaker>::unitsOf(int line, std::vector<int> &scratch) const
{
    // A line no longer than one unit is one unit: no need to look at its bytes.
    if (m_document.lineLength(line) <= Breaker::singleUnitBytes(m_bytesPerUnit))
        return 1;
    scratch.clear();
    Breaker::appendStarts(m_document.line(line), m_bytesPerUnit, scratch);
    return int(scratch.size());
}

template <typename Breaker> void LineUnitsLayout<Breaker>::rebuild() const
{
    const int lines = m_document.lineCount();
    std::vector<int> scratch;
    // Room for lines added later, so that the first edits do not move the table.
    m_lineUnits.beginAssign(lines + lines / 8 + 1024);
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        m_lineUnits.appendStart(count);
        count += unitsOf(i, scratch);
    }
    m_lineUnits.endAssign(count);
    forgetBrokenLines();
    m_stale = false;
}

template <typename Breaker>
void LineUnitsLayout<Breaker>::linesReplaced(int first, int removed, int inserted)
{
    forgetBrokenLines();
    if (m_stale)
        return;
    if (removed == 0) {
        // A text without lines got its first: nothing to keep.
        m_stale = true;
        return;
    }
    const int unitBegin = m_lineUnits.start(first);
    const int unitEnd = m_lineUnits.start(first + removed);

    std::vector<int> scratch;
    std::vector<int> firstUnits;
    firstUnits.reserve(size_t(inserted));
    int newUnits = 0;
    for (int i = 0; i < inserted; ++i) {
        firstUnits.push_back(unitBegin + newUnits);
        newUnits += unitsOf(first + i, scratch);
    }
    // Line `first` stays and takes the difference; the other removed lines go, the other
    // inserted lines come with their first units.
    m_lineUnits.removeParts(first + 1, removed - 1);
    m_lineUnits.addToLength(first, newUnits - (unitEnd - unitBegin));
    m_lineUnits.insertParts(first + 1, firstUnits.data() + 1, inserted - 1);
}

template <typename Breaker> void LineUnitsLayout<Breaker>::forgetBrokenLines() const
{
    for (BrokenLine &broken : m_broken)
        broken.line = -1;
}

template <typename Breaker>
const std::vector<int> &LineUnitsLayout<Breaker>::unitStartsOf(int line) const
{
    for (const BrokenLine &broken : m_broken) {
        if (broken.line == line)
            return broken.starts;
    }
    BrokenLine &broken = m_broken[m_nextBroken];
    m_nextBroken = (m_nextBroken + 1) % int(std::size(m_broken));
    broken.line = line;
    broken.starts.clear();
    Breaker::appendStarts(m_document.line(line), m_bytesPerUnit, broken.starts);
    return broken.starts;
}

template <typename Breaker> int LineUnitsLayout<Breaker>::lineOfUnit(int unit) const
{
    Q_ASSERT(unit >= 0 && unit < unitCount());
    return units().partOf(unit);
}

template <typename Breaker> LineUnit LineUnitsLayout<Breaker>::unit(int unit) const
{
    LineUnit span;
    span.line = lineOfUnit(unit);
    const int first = m_lineUnits.start(span.line);
    const int length = m_document.lineLength(span.line);
    if (m_lineUnits.start(span.line + 1) - first == 1) {
        span.end = length;
        return span;
    }
    const std::vector<int> &starts = unitStartsOf(span.line);
    const size_t k = size_t(unit - first);
    span.start = starts[k];
    span.end = k + 1 < starts.size() ? starts[k + 1] : length;
    return span;
}

template <typename Breaker> int LineUnitsLayout<Breaker>::unitOfPosition(int line, int offset) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    const Partitioning &lineUnits = units();
    const int first = lineUnits.start(line);
    if (lineUnits.start(line + 1) - first == 1)
        return first;
    // The first unit of a line starts at 0, so there is always one at or before the offset.
    const std::vector<int> &starts = unitStartsOf(line);
    return first +
           int(std::upper_bound(starts.begin() + 1, starts.end(), offset) - starts.begin()) - 1;
}

} // namespace textview
