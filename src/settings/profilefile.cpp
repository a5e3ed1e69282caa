#include "settings/profilefile.h"

#include "app/errors.h"
#include "app/savefile.h"
#include "gbk/codec.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstring>
#include <limits>
#include <utility>

namespace settings {

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr QByteArrayView kLineBreak = "\r\n";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v';
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Names match without regard to ASCII letter case; other bytes (GBK) must be equal.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

// [begin, end) without the blanks at either end.
struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

Span trimmed(QByteArrayView bytes, Span span)
{
    while (span.begin < span.end && isBlank(bytes[span.begin]))
        ++span.begin;
    while (span.end > span.begin && isBlank(bytes[span.end - 1]))
        --span.end;
    return span;
}

QByteArrayView view(QByteArrayView bytes, Span span)
{
    return bytes.sliced(span.begin, span.end - span.begin);
}

// One line of the file as the rules see it.
struct Line {
    enum Kind { Blank, Comment, Header, Key };
    Kind kind = Blank;
    Span name;             // section name of a header, key name of a key line
    Span value;            // a key line's value, blanks excluded, quotes included
    bool hasValue = false; // the key line holds "="
    qsizetype next = 0;    // where the next line starts; the line ends without a break when
                           // this equals its content end
    qsizetype contentEnd = 0;
};

// Where the line starting at `begin` ends: at its first CR or LF, or at the end of the bytes.
// Eight bytes are looked at a time, so that a long value, or the many lines a search passes over,
// cost little.
qsizetype lineEnd(QByteArrayView bytes, qsizetype begin)
{
    constexpr quint64 kOnes = 0x0101010101010101u;
    constexpr quint64 kHighs = 0x8080808080808080u;
    // Whether some byte of the word is c (exact: a borrow never makes a byte look equal).
    const auto holds = [](quint64 word, char c) {
        const quint64 x = word ^ (kOnes * uchar(c));
        return ((x - kOnes) & ~x & kHighs) != 0;
    };
    const char *data = bytes.data();
    qsizetype end = begin;
    for (; end + 8 <= bytes.size(); end += 8) {
        quint64 word;
        std::memcpy(&word, data + end, sizeof word);
        if (holds(word, kCR) || holds(word, kLF))
            break;
    }
    while (end < bytes.size() && data[end] != kCR && data[end] != kLF)
        ++end;
    return end;
}

// Where the next line starts after a line ending at `end`: past CR LF, LF or CR.
qsizetype nextLineStart(QByteArrayView bytes, qsizetype end)
{
    if (end == bytes.size())
        return end;
    if (bytes[end] == kCR && end + 1 < bytes.size() && bytes[end + 1] == kLF)
        return end + 2;
    return end + 1;
}

// Splits at CR LF, LF or CR and classifies one line starting at `begin`.
Line lineAt(QByteArrayView bytes, qsizetype begin)
{
    Line line;
    const qsizetype end = lineEnd(bytes, begin);
    line.contentEnd = end;
    line.next = nextLineStart(bytes, end);

    const Span content = trimmed(bytes, {begin, end});
    if (content.begin == content.end)
        return line;
    if (bytes[content.begin] == ';') {
        line.kind = Line::Comment;
        return line;
    }
    if (bytes[content.begin] == '[') {
        // The name ends at the first "]"; a missing "]" ends it at the end of the line, and
        // anything after the "]" is ignored.
        qsizetype close = content.begin + 1;
        while (close < content.end && bytes[close] != ']')
            ++close;
        line.kind = Line::Header;
        line.name = trimmed(bytes, {content.begin + 1, close});
        return line;
    }
    line.kind = Line::Key;
    qsizetype equals = content.begin;
    while (equals < content.end && bytes[equals] != '=')
        ++equals;
    line.name = trimmed(bytes, {content.begin, equals});
    line.hasValue = equals < content.end;
    if (line.hasValue)
        line.value = trimmed(bytes, {equals + 1, content.end});
    return line;
}

// Where a section was found, and where in it the key is or would go.
struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    Line key;                   // the key's line, when found
    qsizetype afterLastKey = 0; // the end of the section's last key line (or of its header)
    bool lastKeyEndsBreak = true;
};

// The start of the first header line at or after the line start `at`, or the end of the bytes.
// Only the first non-blank byte of a line tells a header.
qsizetype nextHeader(QByteArrayView bytes, qsizetype at)
{
    while (at < bytes.size()) {
        qsizetype first = at;
        while (first < bytes.size() && isBlank(bytes[first]))
            ++first;
        if (first < bytes.size() && bytes[first] == '[')
            return at;
        at = nextLineStart(bytes, lineEnd(bytes, first));
    }
    return at;
}

// Looks from the line start `from` on; before the section only headers matter.
Place findKey(QByteArrayView bytes, QByteArrayView section, QByteArrayView key, qsizetype from = 0)
{
    Place place;
    bool inSection = false;
    for (qsizetype at = from; at < bytes.size();) {
        if (!inSection) {
            at = nextHeader(bytes, at);
            if (at == bytes.size())
                break;
        }
        const Line line = lineAt(bytes, at);
        if (line.kind == Line::Header) {
            // Only the first section of the name is searched.
            if (place.sectionFound)
                break;
            inSection = sameName(view(bytes, line.name), section);
            if (inSection) {
                place.sectionFound = true;
                place.afterLastKey = line.next;
                place.lastKeyEndsBreak = line.next != line.contentEnd;
            }
        } else if (inSection && line.kind == Line::Key) {
            if (line.hasValue && sameName(view(bytes, line.name), key)) {
                place.keyFound = true;
                place.key = line;
                return place;
            }
            place.afterLastKey = line.next;
            place.lastKeyEndsBreak = line.next != line.contentEnd;
        }
        at = line.next;
    }
    return place;
}

QByteArray keyLine(QByteArrayView key, QByteArrayView value)
{
    QByteArray line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append('=').append(value).append(kLineBreak);
    return line;
}

bool endsWithBreak(QByteArrayView bytes)
{
    return bytes.isEmpty() || bytes.back() == kCR || bytes.back() == kLF;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return foldAscii(c) - 'a' + 10;
}

// The rules on the bytes of a file without the UTF-16 mark; see profileValue.
std::optional<QByteArray> valueIn(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                                  qsizetype from = 0)
{
    const Place place = findKey(file, section, key, from);
    if (!place.keyFound)
        return std::nullopt;
    QByteArrayView value = view(file, place.key.value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.toByteArray();
}

// Where a write changes a file's text: `length` bytes at `at` give way to `bytes`.
struct Splice {
    qsizetype at = 0;
    qsizetype length = 0;
    QByteArray bytes;
};

// See withProfileValue.
Splice spliceFor(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                 QByteArrayView value, qsizetype from = 0)
{
    const Place place = findKey(file, section, key, from);
    Splice splice;
    if (place.keyFound) {
        // The value takes the place of the old one (quotes included), after the blanks that
        // follow "="; an empty old value stands right after the "=".
        splice.at = place.key.value.begin;
        splice.length = place.key.value.end - place.key.value.begin;
        splice.bytes = value.toByteArray();
        return splice;
    }
    if (place.sectionFound) {
        splice.at = place.afterLastKey;
        if (!place.lastKeyEndsBreak)
            splice.bytes.append(kLineBreak);
        splice.bytes.append(keyLine(key, value));
        return splice;
    }
    splice.at = file.size();
    if (!endsWithBreak(file))
        splice.bytes.append(kLineBreak);
    splice.bytes.append('[').append(section).append(']').append(kLineBreak);
    splice.bytes.append(keyLine(key, value));
    return splice;
}

QByteArray withValueIn(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                       QByteArrayView value)
{
    const Splice splice = spliceFor(file, section, key, value);
    QByteArray result;
    result.reserve(file.size() - splice.length + splice.bytes.size());
    result.append(file.first(splice.at))
        .append(splice.bytes)
        .append(file.sliced(splice.at + splice.length));
    return result;
}

// The start of every header line, in order.
QList<qsizetype> headersOf(QByteArrayView bytes)
{
    QList<qsizetype> headers;
    for (qsizetype at = nextHeader(bytes, 0); at < bytes.size();
         at = nextHeader(bytes, lineAt(bytes, at).next))
        headers.append(at);
    return headers;
}

// Where a search for `section` starts: at its first header, or at the end when there is none.
qsizetype sectionStart(QByteArrayView bytes, const QList<qsizetype> &headers,
                       QByteArrayView section)
{
    for (const qsizetype at : headers) {
        if (sameName(view(bytes, lineAt(bytes, at).name), section))
            return at;
    }
    return bytes.size();
}

// A text that many writes change in place, with the start of its every header line, so that each
// search goes straight to its section instead of passing over every line before it (a text of
// 50 MB would be read through once for each write).
struct EditedText {
    QByteArray &bytes;
    std::optional<QList<qsizetype>> &headers; // nothing until a search needs them

    const QList<qsizetype> &knownHeaders()
    {
        if (!headers)
            headers = headersOf(bytes);
        return *headers;
    }

    // See withProfileValue. The bytes after the change move once (QByteArray::replace would move
    // them twice), and the array grows by its own steps when it must.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
    {
        const Splice splice =
            spliceFor(bytes, section, key, value, sectionStart(bytes, knownHeaders(), section));
        const qsizetype oldSize = bytes.size();
        const qsizetype tailFrom = splice.at + splice.length;
        const qsizetype newSize = oldSize - splice.length + splice.bytes.size();
        if (newSize > oldSize)
            bytes.resize(newSize);
        char *data = bytes.data();
        std::memmove(data + splice.at + splice.bytes.size(), data + tailFrom, oldSize - tailFrom);
        std::memcpy(data + splice.at, splice.bytes.constData(), splice.bytes.size());
        if (newSize < oldSize)
            bytes.resize(newSize);

        // A change without a line break stays inside one line, before or in a key's value, and
        // makes no header; the headers after it only move. Lines it adds are looked at anew.
        if (splice.bytes.contains(kCR) || splice.bytes.contains(kLF)) {
            headers.reset();
        } else if (headers) {
            for (qsizetype &at : *headers) {
                if (at > splice.at)
                    at += newSize - oldSize;
            }
        }
    }
};

// A file that starts with the UTF-16LE mark holds UTF-16LE text, and the lines a write adds to it
// are UTF-16LE too. The rules above run on an 8-bit form of its 16-bit units that gives back
// every unit sequence exactly, lone surrogates included: a surrogate pair becomes the four bytes
// of UTF-8, every other unit (a lone surrogate as well) the one to three bytes of UTF-8. Only
// ASCII bytes mean anything to the rules, they cut the text only beside such bytes, and no byte
// of a longer sequence is ASCII: whatever they splice is a sequence of whole encoded units.

constexpr QByteArrayView kUtf16Mark = "\xff\xfe";

bool hasUtf16Mark(QByteArrayView file)
{
    return file.startsWith(kUtf16Mark);
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The form of `count` units, unitAt(i) giving each. Written through a pointer into room for the
// longest form: a file of tens of megabytes goes through here whole.
template <typename UnitAt> QByteArray eightBitForm(qsizetype count, UnitAt unitAt)
{
    QByteArray form(count * 3, Qt::Uninitialized);
    char *out = form.data();
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t unit = unitAt(i);
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(unitAt(i + 1))) {
            const char32_t point =
                0x10000 + (char32_t(unit - 0xD800) << 10) + char32_t(unitAt(++i) - 0xDC00);
            *out++ = char(0xF0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3F));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
            *out++ = char(0x80 | (point & 0x3F));
        } else {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    form.resize(out - form.constData());
    return form;
}

QByteArray eightBitForm(QStringView units)
{
    return eightBitForm(units.size(), [&](qsizetype i) { return units[i].unicode(); });
}

// Gives put() the units of an 8-bit form, or of a text spliced from several of them, in order.
template <typename Put> void decodeForm(QByteArrayView form, Put put)
{
    const auto bits = [&](qsizetype at) {
        return char32_t(uchar(form[at]) & 0x3F);
    };
    for (qsizetype i = 0; i < form.size();) {
        const uchar lead = uchar(form[i]);
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The forms made above never end inside a sequence; anything else would be no unit.
        if (i + length > form.size()) {
            put(char16_t(QChar::ReplacementCharacter));
            break;
        }
        if (length == 1) {
            put(char16_t(lead));
        } else if (length == 2) {
            put(char16_t(((lead & 0x1F) << 6) | bits(i + 1)));
        } else if (length == 3) {
            put(char16_t(((lead & 0x0F) << 12) | (bits(i + 1) << 6) | bits(i + 2)));
        } else {
            const char32_t point =
                ((lead & 0x07) << 18) | (bits(i + 1) << 12) | (bits(i + 2) << 6) | bits(i + 3);
            if (point >= 0x10000 && point <= 0x10FFFF) {
                put(QChar::highSurrogate(point));
                put(QChar::lowSurrogate(point));
            } else {
                put(char16_t(QChar::ReplacementCharacter));
            }
        }
        i += length;
    }
}

// The units back from an 8-bit form.
QString unitsOf(QByteArrayView form)
{
    // No sequence gives more units than it has bytes.
    QString units(form.size(), Qt::Uninitialized);
    QChar *out = units.data();
    decodeForm(form, [&](char16_t unit) { *out++ = QChar(unit); });
    units.resize(out - units.constData());
    return units;
}

// A file with the mark as the rules see it: the 8-bit form of its units. A last byte without its
// partner is no unit; it is kept aside and stays the file's last byte.
struct Utf16Text {
    QByteArray form;
    QByteArray oddByte;
};

Utf16Text utf16Text(QByteArrayView file)
{
    const QByteArrayView body = file.sliced(kUtf16Mark.size());
    Utf16Text text;
    text.form = eightBitForm(body.size() / 2, [&](qsizetype i) {
        return char16_t(uchar(body[2 * i]) | (uchar(body[2 * i + 1]) << 8));
    });
    if (body.size() % 2 != 0)
        text.oddByte = body.last(1).toByteArray();
    return text;
}

// The file's bytes from its 8-bit form and odd last byte.
QByteArray utf16Bytes(QByteArrayView form, QByteArrayView oddByte)
{
    QByteArray bytes(kUtf16Mark.size() + 2 * form.size() + oddByte.size(), Qt::Uninitialized);
    char *out = bytes.data();
    std::memcpy(out, kUtf16Mark.data(), kUtf16Mark.size());
    out += kUtf16Mark.size();
    decodeForm(form, [&](char16_t unit) {
        *out++ = char(unit & 0xFF);
        *out++ = char(unit >> 8);
    });
    if (!oddByte.isEmpty()) {
        std::memcpy(out, oddByte.data(), oddByte.size());
        out += oddByte.size();
    }
    bytes.resize(out - bytes.constData());
    return bytes;
}

// The callers' names and values are GBK; they meet a UTF-16 file as Unicode. A character that
// GBK cannot hold reads as "?", as the system's own conversion gives it.
QByteArray eightBitFromGbk(QByteArrayView text)
{
    return eightBitForm(gbk::toUnicode(text));
}

QByteArray gbkFromEightBit(QByteArrayView form)
{
    return gbk::fromUnicode(unitsOf(form));
}

} // namespace

std::optional<QByteArray> profileValue(QByteArrayView file, QByteArrayView section,
                                       QByteArrayView key)
{
    if (!hasUtf16Mark(file))
        return valueIn(file, section, key);
    const std::optional<QByteArray> value =
        valueIn(utf16Text(file).form, eightBitFromGbk(section), eightBitFromGbk(key));
    if (!value)
        return std::nullopt;
    return gbkFromEightBit(*value);
}

QByteArray withProfileValue(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                            QByteArrayView value)
{
    if (!hasUtf16Mark(file))
        return withValueIn(file, section, key, value);
    const Utf16Text text = utf16Text(file);
    const QByteArray changed = withValueIn(text.form, eightBitFromGbk(section),
                                           eightBitFromGbk(key), eightBitFromGbk(value));
    return utf16Bytes(changed, text.oddByte);
}

std::optional<qint32> profileInteger(QByteArrayView text)
{
    QByteArray digits;
    // "0x" at the very start counts as "$" (only when digits follow it).
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        digits = QByteArray("$").append(text.sliced(2));
    else
        digits = text.toByteArray();

    qsizetype i = 0;
    const qsizetype n = digits.size();
    while (i < n && digits[i] == ' ')
        ++i;
    if (i == n)
        return std::nullopt;

    bool hex = false;
    if (digits[i] == '$' || digits[i] == 'x' || digits[i] == 'X') {
        hex = true;
        ++i;
    } else if (digits[i] == '0' && i + 1 < n && (digits[i + 1] == 'x' || digits[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (hex) {
        if (i == n)
            return std::nullopt;
        quint64 value = 0;
        for (; i < n; ++i) {
            if (!isHexDigit(digits[i]))
                return std::nullopt;
            value = value * 16 + quint64(hexValue(digits[i]));
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return qint32(quint32(value));
    }

    bool negative = false;
    if (digits[i] == '+' || digits[i] == '-') {
        negative = digits[i] == '-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint32>::max()) + 1
                                   : quint64(std::numeric_limits<qint32>::max());
    quint64 value = 0;
    for (; i < n; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
        value = value * 10 + quint64(digits[i] - '0');
        if (value > limit)
            return std::nullopt;
    }
    return negative ? qint32(-qint64(value)) : qint32(value);
}

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QByteArray ProfileFile::readString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView defaultValue) const
{
    std::optional<QByteArray> value;
    if (m_pending) {
        const Pending &pending = *m_pending;
        const auto find = [&](QByteArrayView s, QByteArrayView k) {
            return valueIn(pending.text, s, k,
                           pending.headers ? sectionStart(pending.text, *pending.headers, s) : 0);
        };
        if (!pending.utf16) {
            value = find(section, key);
        } else {
            value = find(eightBitFromGbk(section), eightBitFromGbk(key));
            if (value)
                value = gbkFromEightBit(*value);
        }
    } else {
        QFile file(m_path);
        // Only a regular file is read: a pipe would block and a device never ends.
        if (QFileInfo(m_path).isFile() && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                value = profileValue(bytes, section, key);
        }
    }
    if (!value) {
        while (!defaultValue.isEmpty() && defaultValue.back() == ' ')
            defaultValue.chop(1);
        return defaultValue.toByteArray();
    }
    if (value->size() > kMaxTextLength)
        value->truncate(kMaxTextLength);
    return *value;
}

qint32 ProfileFile::readInteger(QByteArrayView section, QByteArrayView key,
                                qint32 defaultValue) const
{
    return profileInteger(readString(section, key, {})).value_or(defaultValue);
}

bool ProfileFile::readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QByteArray ProfileFile::bytesToChange() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        throw app::unableToWriteTo(m_path);
    // A file that is there but cannot be read is not replaced by one holding the new keys alone.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw app::unableToWriteTo(m_path);
    // Room for the lines that writes add, so that a batch's first new line does not copy the
    // whole text to a larger array.
    constexpr qsizetype kRoomForWrites = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(file.size() + kRoomForWrites);
    bytes.resize(file.size());
    const qint64 got = file.read(bytes.data(), bytes.size());
    if (got < 0)
        throw app::unableToWriteTo(m_path);
    bytes.resize(got);
    // Whatever the file gained since its size was taken.
    bytes.append(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw app::unableToWriteTo(m_path);
    return bytes;
}

void ProfileFile::writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    if (m_batches == 0) {
        if (app::saveWholeFile(m_path, withProfileValue(bytesToChange(), section, key, value)) !=
            app::SaveResult::Saved)
            throw app::unableToWriteTo(m_path);
        return;
    }
    if (!m_pending) {
        QByteArray bytes = bytesToChange();
        Pending pending;
        if (hasUtf16Mark(bytes)) {
            Utf16Text text = utf16Text(bytes);
            pending.utf16 = true;
            pending.text = std::move(text.form);
            pending.oddByte = std::move(text.oddByte);
        } else {
            pending.text = std::move(bytes);
        }
        m_pending = std::move(pending);
    }
    // The rules splice only beside ASCII bytes, and a write never adds or removes the UTF-16
    // mark, so the form kept between writes gives what converting the file back and forth for
    // each of them would.
    EditedText text{m_pending->text, m_pending->headers};
    if (m_pending->utf16)
        text.setValue(eightBitFromGbk(section), eightBitFromGbk(key), eightBitFromGbk(value));
    else
        text.setValue(section, key, value);
}

void ProfileFile::writeInteger(QByteArrayView section, QByteArrayView key, qint32 value)
{
    writeString(section, key, QByteArray::number(value));
}

void ProfileFile::writeBool(QByteArrayView section, QByteArrayView key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

ProfileFile::Batch::Batch(ProfileFile &file) : m_file(file)
{
    ++m_file.m_batches;
}

ProfileFile::Batch::~Batch()
{
    if (m_open)
        end();
}

void ProfileFile::Batch::end()
{
    m_open = false;
    if (--m_file.m_batches == 0)
        m_file.m_pending.reset();
}

void ProfileFile::Batch::commit()
{
    if (!m_open)
        return;
    if (m_file.m_batches > 1) {
        end();
        return;
    }
    const std::optional<Pending> pending = std::exchange(m_file.m_pending, std::nullopt);
    end();
    if (!pending)
        return;
    app::SaveResult saved;
    if (pending->utf16) {
        saved = app::saveWholeFile(m_file.m_path, utf16Bytes(pending->text, pending->oddByte));
    } else {
        saved = app::saveWholeFile(m_file.m_path, pending->text);
    }
    if (saved != app::SaveResult::Saved)
        throw app::unableToWriteTo(m_file.m_path);
}

} // namespace settings
