// Checks the settings file's number rule against a plain model of it: the input is read as a
// value's text by both, and they must agree. The first four bytes, taken as a number, must
// also come back from the text a write gives them.

#include "settings/profilefile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The rule as written down: "0x" at the very start (with more after it) becomes "$"; then
// spaces, then either a hexadecimal prefix with hex digits whose value fits in 32 bits (taken
// as signed), or an optional sign with decimal digits whose value fits in a signed 32-bit
// number. Nothing may follow. Sizes are judged on the digits without their leading zeros.
std::optional<int32_t> modelNumber(QByteArray text)
{
    if (text.size() > 2 && text.startsWith('0') && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.mid(2);
    qsizetype at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    text = text.mid(at);

    for (const char *prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!text.startsWith(prefix))
            continue;
        QByteArray digits = text.mid(qsizetype(std::strlen(prefix)));
        if (digits.isEmpty())
            return std::nullopt;
        for (char c : digits) {
            if (hexDigit(c) < 0)
                return std::nullopt;
        }
        while (digits.size() > 1 && digits.startsWith('0'))
            digits = digits.mid(1);
        if (digits.size() > 8)
            return std::nullopt;
        uint32_t value = 0;
        for (char c : digits)
            value = value * 16 + uint32_t(hexDigit(c));
        return int32_t(value);
    }

    bool negative = false;
    if (text.startsWith('+') || text.startsWith('-')) {
        negative = text.startsWith('-');
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
    }
    while (text.size() > 1 && text.startsWith('0'))
        text = text.mid(1);
    const QByteArray limit = negative ? "2147483648" : "2147483647";
    if (text.size() > limit.size() || (text.size() == limit.size() && text > limit))
        return std::nullopt;
    const int64_t magnitude = text.toLongLong();
    return int32_t(negative ? -magnitude : magnitude);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    check(settings::profileInteger(text) == modelNumber(text));

    if (size >= 4) {
        int32_t number = 0;
        std::memcpy(&number, data, sizeof number);
        // A write gives the number in decimal, as writeInteger does.
        check(settings::profileInteger(QByteArray::number(number)) == number);
    }
    return 0;
}
