#pragma once

#include "find/search.h"

#include <QByteArrayView>

#include <array>
#include <vector>

namespace find {

// What each GBK character matches as, worked out once: the key of an ASCII or other lone byte,
// and of every lead byte + trail byte pair. Key 0 marks a character that is skipped.
struct KeyTable {
    std::array<Key, 256> single{};
    std::vector<Key> pair; // indexed by lead << 8 | trail
    bool foldsTraditional = false;

    Key keyAt(QByteArrayView bytes, qsizetype i, int *length) const
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (first >= 0x81 && first <= 0xFE && i + 1 < bytes.size()) {
            *length = 2;
            return pair[first << 8 | static_cast<unsigned char>(bytes[i + 1])];
        }
        *length = 1;
        return single[first];
    }
};

// Never a key of a character: lone bytes give keys up to 0xFF and pairs have no lead byte 0xFF.
// Separates lines in a folded text so no hit spans two.
constexpr Key kLineSeparator = 0xFFFF;

// The table, built at first use (thread-safe). Traditional characters fold to simplified ones
// through OpenCC's character table; without it they keep their own keys, said once on stderr.
const KeyTable &keyTable();

} // namespace find
