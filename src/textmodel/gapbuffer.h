#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace textview {

// A sequence with a movable gap: insertions and removals at the gap cost only what they add or
// remove, and moving the gap costs the distance it moves. Edits near each other, as typing makes
// them, are therefore cheap however long the sequence. Room is taken uninitialised, so capacity
// that is reserved but not yet used costs address space only, not memory.
template <typename T> class GapBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memmove");

public:
    GapBuffer() = default;
    GapBuffer(GapBuffer &&) noexcept = default;
    GapBuffer &operator=(GapBuffer &&) noexcept = default;

    int size() const { return m_capacity - m_gap; }
    bool isEmpty() const { return size() == 0; }

    T at(int pos) const { return pos < m_part1 ? m_body[pos] : m_body[pos + m_gap]; }
    void set(int pos, T value) { m_body[pos < m_part1 ? pos : pos + m_gap] = value; }

    // Room for `count` elements in all, without moving them again until then.
    void reserve(int count)
    {
        if (count > m_capacity)
            reallocate(count);
    }
    // Appends at the end; the quickest way to fill a buffer whose size is known roughly.
    void append(T value)
    {
        if (m_gap == 0)
            grow(1);
        moveGapTo(size());
        m_body[m_part1++] = value;
        --m_gap;
    }
    void insert(int pos, T value) { insert(pos, &value, 1); }
    void insert(int pos, const T *values, int count)
    {
        if (count <= 0)
            return;
        if (m_gap < count)
            grow(count);
        moveGapTo(pos);
        std::memmove(m_body.get() + m_part1, values, sizeof(T) * size_t(count));
        m_part1 += count;
        m_gap -= count;
    }
    void remove(int pos, int count)
    {
        if (count <= 0)
            return;
        moveGapTo(pos);
        m_gap += count;
    }
    void clear()
    {
        m_body.reset();
        m_capacity = 0;
        m_part1 = 0;
        m_gap = 0;
    }
    // Elements [pos, pos + count), contiguous: the gap moves out of the range if it lies inside.
    const T *range(int pos, int count) const
    {
        if (pos < m_part1 && pos + count > m_part1)
            const_cast<GapBuffer *>(this)->moveGapTo(pos);
        return pos < m_part1 ? m_body.get() + pos : m_body.get() + pos + m_gap;
    }
    size_t capacityBytes() const { return size_t(m_capacity) * sizeof(T); }

private:
    void moveGapTo(int pos)
    {
        if (pos == m_part1)
            return;
        T *base = m_body.get();
        if (m_gap > 0) {
            if (pos < m_part1)
                std::memmove(base + pos + m_gap, base + pos, sizeof(T) * size_t(m_part1 - pos));
            else
                std::memmove(base + m_part1, base + m_part1 + m_gap,
                             sizeof(T) * size_t(pos - m_part1));
        }
        m_part1 = pos;
    }

    void grow(int count)
    {
        const int used = size();
        // By half the length and at least a few pages, so that growing is rare.
        reallocate(std::max(used + count, used + used / 2 + int(4096 / sizeof(T))));
    }

    void reallocate(int capacity)
    {
        const int used = size();
        moveGapTo(used);
        std::unique_ptr<T[]> body(new T[size_t(capacity)]);
        if (used > 0)
            std::memcpy(body.get(), m_body.get(), sizeof(T) * size_t(used));
        m_body = std::move(body);
        m_capacity = capacity;
        m_gap = capacity - used;
    }

    std::unique_ptr<T[]> m_body;
    int m_capacity = 0;
    int m_part1 = 0;
    int m_gap = 0;
};

} // namespace textview
