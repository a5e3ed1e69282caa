#pragma once

#include "textmodel/gapbuffer.h"

#include <algorithm>
#include <vector>

namespace textview {

// Where each of a run of consecutive parts starts (lines in bytes, lines in display rows), plus
// where the last one ends. A change of length inside part p moves the start of every part after
// it; that shift is kept as a pending "step" over the parts after a step point and applied
// lazily, only as far as the next change needs. Edits at or near the same place, as typing
// makes them, cost O(1) plus a binary search, not O(parts).
class Partitioning {
public:
    Partitioning() { m_starts.append(0); }

    int parts() const { return m_starts.size() - 1; }
    // Start of part p; start(parts()) is the end of the last part.
    int start(int p) const
    {
        const int pos = m_starts.at(p);
        return p > m_stepPart ? pos + m_stepLength : pos;
    }
    // The part that holds `pos`: the last whose start is at or before it.
    int partOf(int pos) const
    {
        int lo = 0;
        int hi = parts();
        // Invariant: start(lo) <= pos; parts from hi on start after pos (or lo is the last).
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (start(mid) <= pos)
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }

    // Part p grew by `delta` (negative: shrank); every later part moves with it. With p = -1
    // every part moves.
    void addToLength(int p, int delta)
    {
        // The last part has no later parts to move.
        if (delta == 0 || p >= parts())
            return;
        moveStepTo(p);
        m_stepLength += delta;
    }
    // A new part starts at `pos` inside part p - 1 (or at the end); it becomes part p.
    void insertPart(int p, int pos) { insertParts(p, &pos, 1); }
    // Parts p .. p + count - 1 start at `positions`.
    void insertParts(int p, const int *positions, int count)
    {
        if (count <= 0)
            return;
        // The new entries must land at or before the step point, where entries are exact.
        if (m_stepPart < p - 1)
            moveStepTo(p - 1);
        m_starts.insert(p, positions, count);
        m_stepPart += count;
    }
    // Parts p .. p + count - 1 cease to exist; their lengths join the part before them (for
    // p = 0 the next part keeps its start: addToLength(-1, ...) moves it to 0).
    void removeParts(int p, int count)
    {
        if (count <= 0)
            return;
        if (m_stepPart < p - 1)
            moveStepTo(p - 1);
        m_starts.remove(p, count);
        m_stepPart = m_stepPart >= p + count - 1 ? m_stepPart - count : p - 1;
    }
    // Refills from scratch: the start of every part in order, then the end of the last. Room
    // for `expectedParts` is taken at once (address space only until used), so that neither the
    // filling nor the first edits move the table.
    void beginAssign(int expectedParts)
    {
        m_starts.clear();
        m_starts.reserve(expectedParts + 1);
        m_stepPart = -1;
        m_stepLength = 0;
    }
    void appendStart(int pos) { m_starts.append(pos); }
    void endAssign(int end)
    {
        m_starts.append(end);
        m_stepPart = parts();
    }
    size_t capacityBytes() const { return m_starts.capacityBytes(); }

private:
    // After this, the pending step applies to parts after p only.
    void moveStepTo(int p)
    {
        p = std::clamp(p, -1, parts());
        if (m_stepLength == 0) {
            m_stepPart = p;
            return;
        }
        if (p > m_stepPart) {
            for (int i = m_stepPart + 1; i <= p; ++i)
                m_starts.set(i, m_starts.at(i) + m_stepLength);
        } else if (p < m_stepPart) {
            for (int i = p + 1; i <= m_stepPart; ++i)
                m_starts.set(i, m_starts.at(i) - m_stepLength);
        }
        m_stepPart = p;
        if (m_stepPart >= parts()) {
            m_stepPart = parts();
            m_stepLength = 0;
        }
    }

    GapBuffer<int> m_starts;
    // Entries after m_stepPart lack m_stepLength.
    int m_stepPart = 0;
    int m_stepLength = 0;
};

} // namespace textview
