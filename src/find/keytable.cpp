#include "find/keytable.h"

#include "gbk/codec.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringDecoder>

#include <opencc/Exception.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <cstdio>

namespace find {

namespace {

// OpenCC's traditional-to-simplified table, one character to one character (its first choice).
// Empty when the table cannot be read.
QHash<char16_t, char16_t> simplifiedOf()
{
    QHash<char16_t, char16_t> map;
    const char *path = ODELANE_OPENCC_DIR "/TSCharacters.ocd2";
    FILE *file = std::fopen(path, "rb");
    if (!file)
        return map;
    try {
        const opencc::MarisaDictPtr dict = opencc::MarisaDict::NewFromFile(file);
        std::fclose(file);
        file = nullptr;
        for (const auto &entry : *dict->GetLexicon()) {
            const QString from = QString::fromStdString(entry->Key());
            const QString to = QString::fromStdString(entry->GetDefault());
            // GBK holds only characters of the basic plane, each one UTF-16 unit.
            if (from.size() == 1 && to.size() == 1 && from != to)
                map.insert(from.at(0).unicode(), to.at(0).unicode());
        }
    } catch (const opencc::Exception &) {
        map.clear();
    } catch (const std::exception &) {
        map.clear();
    }
    if (file)
        std::fclose(file);
    return map;
}

bool isSkipped(char16_t unit)
{
    const QChar c(unit);
    if (c.isSpace() || c.isPunct())
        return true;
    // The full-width forms of ASCII: everything but letters and digits goes, as in ASCII.
    if (unit >= 0xFF01 && unit <= 0xFF5E)
        return !c.isLetterOrNumber();
    return false;
}

KeyTable build()
{
    KeyTable table;
    for (int b = 0; b < 128; ++b) {
        const char c = char(b);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            table.single[b] = Key(b);
        else if (c >= 'A' && c <= 'Z')
            table.single[b] = Key(b - 'A' + 'a');
    }
    // Bytes from 0x80 up standing alone (a lead byte at a line's end, 0x80, 0xFF) match only
    // themselves.
    for (int b = 128; b < 256; ++b)
        table.single[b] = Key(b);

    table.pair.resize(0x10000);
    for (int code = 0; code < 0x10000; ++code)
        table.pair[code] = Key(code);

    const QHash<char16_t, char16_t> simplified = simplifiedOf();
    table.foldsTraditional = !simplified.isEmpty();
    if (!table.foldsTraditional) {
        std::fprintf(stderr,
                     "Odelane: the traditional-to-simplified table (%s) could not be "
                     "read; search matches characters as written\n",
                     ODELANE_OPENCC_DIR "/TSCharacters.ocd2");
    }

    QStringDecoder decoder("GBK");
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            decoder.resetState();
            const QString text = decoder.decode(QByteArrayView(bytes, 2));
            if (decoder.hasError() || text.size() != 1)
                continue;
            const char16_t unit = text.at(0).unicode();
            if (unit == 0xFFFD || (unit >= 0xE000 && unit <= 0xF8FF))
                continue;
            const int code = lead << 8 | trail;
            if (isSkipped(unit)) {
                table.pair[code] = 0;
                continue;
            }
            // Full-width letters and digits match their ASCII forms.
            if (unit >= 0xFF01 && unit <= 0xFF5E) {
                table.pair[code] = table.single[unit - 0xFF01 + 0x21];
                continue;
            }
            char16_t folded = QChar(unit).toLower().unicode();
            // A chain of two mappings would leave a character and its simplified form apart.
            for (int step = 0; step < 4 && simplified.contains(folded); ++step)
                folded = simplified.value(folded);
            if (folded == unit)
                continue;
            const QByteArray encoded = gbk::fromUnicode(QStringView(&folded, 1));
            if (encoded.size() == 2) {
                table.pair[code] = Key(static_cast<unsigned char>(encoded[0]) << 8 |
                                       static_cast<unsigned char>(encoded[1]));
            }
        }
    }
    return table;
}

} // namespace

const KeyTable &keyTable()
{
    static const KeyTable table = build();
    return table;
}

} // namespace find
