#pragma once

#include "gbk/codec.h"

#include <QByteArrayView>

#include <vector>

namespace textview {

// The character starts of one line, walked forward: the cuts of a line only move forward, so
// one scan from the line start tells lead bytes from trail bytes for the whole line.
class CharStarts {
public:
    explicit CharStarts(QByteArrayView line) : m_line(line) {}

    // `offset` when a character starts there, else the start of the character whose trail byte
    // it is. Offsets asked for never go back before the last one.
    int atOrBefore(int offset)
    {
        while (m_boundary < offset)
            m_boundary += gbk::charLength(m_line, m_boundary);
        if (m_boundary > offset)
            m_boundary = offset - 1;
        return m_boundary;
    }
    // A cut moved to `offset`, a character start known to the caller.
    void moveTo(int offset) { m_boundary = offset; }

private:
    QByteArrayView m_line;
    int m_boundary = 0;
};

// Appends the byte offset at which each unit (row or column) of `line` starts: the first at 0,
// then, while more than `n` bytes are left after the unit that starts at s, the next at
// `cut(s, chars)`. A cut at or before s (a unit narrower than one character) takes that
// character anyway.
template <typename Cut>
void appendUnitStarts(QByteArrayView line, int n, std::vector<int> &starts, Cut cut)
{
    const int length = int(line.size());
    CharStarts chars(line);
    starts.push_back(0);
    for (int s = 0; s + n < length;) {
        int q = cut(s, chars);
        if (q <= s) {
            q = s + gbk::charLength(line, s);
            chars.moveTo(q);
        }
        s = q;
        if (s >= length)
            break;
        starts.push_back(s);
    }
}

} // namespace textview
