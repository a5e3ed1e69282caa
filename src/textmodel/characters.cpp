#include "textmodel/characters.h"

#include "gbk/codec.h"

#include <QString>

#include <cctype>
#include <vector>

namespace textview {

CharClass classOf(QByteArrayView line, int offset)
{
    const auto byte = uchar(line[offset]);
    if (gbk::charLength(line, offset) == 1) {
        if (byte <= 0x20 || byte == 0x7F)
            return CharClass::Blank;
        if (byte < 0x80 && (std::isalnum(byte) || byte == '_'))
            return CharClass::Latin;
        return CharClass::Punctuation;
    }
    // Each double-byte code is classified through the codec once: a word can be a whole line
    // of Chinese text without punctuation.
    static std::vector<char> s_known(0x10000, 0);
    char &known = s_known[(size_t(byte) << 8) | uchar(line[offset + 1])];
    if (known == 0) {
        const QByteArrayView character = line.sliced(offset, 2);
        const QString text = gbk::isValidChar(character) ? gbk::toUnicode(character) : QString();
        known = text.size() == 1 && text.at(0).isLetterOrNumber() ? 1 : 2;
    }
    return known == 1 ? CharClass::DoubleByteWord : CharClass::Punctuation;
}

int charStartAtOrBefore(QByteArrayView line, int offset)
{
    if (offset <= 0 || offset >= line.size())
        return offset;
    // A byte below the lead range ends a character, whether it stands alone or trails a lead
    // byte; after it, lead-range bytes pair off from the first.
    int run = 0;
    for (int i = offset - 1; i >= 0 && gbk::isLeadByte(uchar(line[i])); --i)
        ++run;
    return run % 2 == 0 ? offset : offset - 1;
}

} // namespace textview
