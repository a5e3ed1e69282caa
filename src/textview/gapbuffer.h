#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace textview {

// A sequence with a movable gap: insertions and removals at the gap cost only what they add or
// remove, and moving the gap costs the distance it moves. Edits near each other, as typing makes
// them, are therefore cheap however long the sequence. `Container` holds the elements and the
// gap (a std::vector, or a QByteArray so that a file's bytes can be taken over without a copy).
template <typename T, typename Container = std::vector<T>> class GapBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memmove");

public:
    GapBuffer() = default;
    // Takes `elements` over as the whole sequence; spare capacity becomes the gap.
    explicit GapBuffer(Container elements) : m_body(std::move(elements))
    {
        m_part1 = int(m_body.size());
        if (size_t(m_body.capacity()) > size_t(m_body.size()))
            m_body.resize(m_body.capacity());
        m_gap = int(m_body.size()) - m_part1;
    }

    int size() const { return int(m_body.size()) - m_gap; }
    bool isEmpty() const { return size() == 0; }

    T at(int pos) const { return pos < m_part1 ? m_body[pos] : m_body[pos + m_gap]; }
    void set(int pos, T value) { data()[pos < m_part1 ? pos : pos + m_gap] = value; }

    void insert(int pos, T value) { insert(pos, &value, 1); }
    void insert(int pos, const T *values, int count)
    {
        if (count <= 0)
            return;
        makeRoom(count);
        moveGapTo(pos);
        std::memmove(data() + m_part1, values, sizeof(T) * size_t(count));
        m_part1 += count;
        m_gap -= count;
    }
    // Inserts `count` copies of `value`.
    void insertFill(int pos, T value, int count)
    {
        if (count <= 0)
            return;
        makeRoom(count);
        moveGapTo(pos);
        std::fill_n(data() + m_part1, count, value);
        m_part1 += count;
        m_gap -= count;
    }
    void remove(int pos, int count)
    {
        if (count <= 0)
            return;
        if (pos == 0 && count == size()) {
            clear();
            return;
        }
        moveGapTo(pos);
        m_gap += count;
    }
    void clear()
    {
        Container().swap(m_body);
        m_part1 = 0;
        m_gap = 0;
    }
    // Elements [pos, pos + count), contiguous: the gap moves out of the range if it lies inside.
    const T *range(int pos, int count) const
    {
        if (pos < m_part1 && pos + count > m_part1)
            const_cast<GapBuffer *>(this)->moveGapTo(pos);
        const T *base = m_body.data();
        return pos < m_part1 ? base + pos : base + pos + m_gap;
    }
    // Copies elements [pos, pos + count) to `out`.
    void copyTo(int pos, int count, T *out) const
    {
        const int first = std::clamp(m_part1 - pos, 0, count);
        const T *base = m_body.data();
        std::memcpy(out, base + pos, sizeof(T) * size_t(first));
        std::memcpy(out + first, base + pos + first + m_gap, sizeof(T) * size_t(count - first));
    }
    // Gives memory back that the gap no longer needs.
    void squeeze()
    {
        moveGapTo(size());
        m_body.resize(m_body.size() - size_t(m_gap));
        m_gap = 0;
        m_body.shrink_to_fit();
    }
    // Bytes held, the gap included.
    size_t capacityBytes() const { return size_t(m_body.capacity()) * sizeof(T); }

private:
    T *data() { return m_body.data(); }

    void moveGapTo(int pos)
    {
        if (pos == m_part1)
            return;
        T *base = data();
        if (m_gap > 0) {
            if (pos < m_part1)
                std::memmove(base + pos + m_gap, base + pos, sizeof(T) * size_t(m_part1 - pos));
            else
                std::memmove(base + m_part1, base + m_part1 + m_gap,
                             sizeof(T) * size_t(pos - m_part1));
        }
        m_part1 = pos;
    }

    void makeRoom(int count)
    {
        if (m_gap >= count)
            return;
        // The gap goes to the end before the body grows, so that only the tail moves.
        moveGapTo(size());
        const size_t used = size_t(size());
        const size_t wanted = used + size_t(count);
        // Grows by half the length and at least a few pages, so that typing reallocates rarely.
        const size_t grown = std::max(wanted, used + used / 2 + 4096 / sizeof(T));
        m_body.resize(grown);
        m_gap = int(grown - used);
    }

    Container m_body;
    int m_part1 = 0;
    int m_gap = 0;
};

} // namespace textview
