#include "settings/profilefile.h"

#include "app/errors.h"
#include "app/savefile.h"
#include "gbk/codec.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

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

// Splits at CR LF, LF or CR and classifies one line starting at `begin`.
Line lineAt(QByteArrayView bytes, qsizetype begin)
{
    Line line;
    qsizetype end = begin;
    while (end < bytes.size() && bytes[end] != kCR && bytes[end] != kLF)
        ++end;
    line.contentEnd = end;
    line.next = end;
    if (end < bytes.size()) {
        line.next = end + 1;
        if (bytes[end] == kCR && line.next < bytes.size() && bytes[line.next] == kLF)
            ++line.next;
    }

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

Place findKey(QByteArrayView bytes, QByteArrayView section, QByteArrayView key)
{
    Place place;
    bool inSection = false;
    for (qsizetype at = 0; at < bytes.size();) {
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
std::optional<QByteArray> valueIn(QByteArrayView file, QByteArrayView section, QByteArrayView key)
{
    const Place place = findKey(file, section, key);
    if (!place.keyFound)
        return std::nullopt;
    QByteArrayView value = view(file, place.key.value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.toByteArray();
}

// See withProfileValue.
QByteArray withValueIn(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                       QByteArrayView value)
{
    const Place place = findKey(file, section, key);
    QByteArray result;
    result.reserve(file.size() + section.size() + key.size() + value.size() + 8);
    if (place.keyFound) {
        // The value takes the place of the old one (quotes included), after the blanks that
        // follow "="; an empty old value stands right after the "=".
        const Span old = place.key.value;
        result.append(file.first(old.begin)).append(value).append(file.sliced(old.end));
        return result;
    }
    if (place.sectionFound) {
        result.append(file.first(place.afterLastKey));
        if (!place.lastKeyEndsBreak)
            result.append(kLineBreak);
        result.append(keyLine(key, value)).append(file.sliced(place.afterLastKey));
        return result;
    }
    result.append(file);
    if (!endsWithBreak(file))
        result.append(kLineBreak);
    result.append('[').append(section).append(']').append(kLineBreak).append(keyLine(key, value));
    return result;
}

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

QByteArray eightBitForm(QStringView units)
{
    QByteArray form;
    form.reserve(units.size() * 3);
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i].unicode();
        if (unit < 0x80) {
            form.append(char(unit));
        } else if (unit < 0x800) {
            form.append(char(0xC0 | (unit >> 6))).append(char(0x80 | (unit & 0x3F)));
        } else if (isHighSurrogate(unit) && i + 1 < units.size() &&
                   isLowSurrogate(units[i + 1].unicode())) {
            const char32_t point =
                0x10000 + (char32_t(unit - 0xD800) << 10) + char32_t(units[++i].unicode() - 0xDC00);
            form.append(char(0xF0 | (point >> 18)))
                .append(char(0x80 | ((point >> 12) & 0x3F)))
                .append(char(0x80 | ((point >> 6) & 0x3F)))
                .append(char(0x80 | (point & 0x3F)));
        } else {
            form.append(char(0xE0 | (unit >> 12)))
                .append(char(0x80 | ((unit >> 6) & 0x3F)))
                .append(char(0x80 | (unit & 0x3F)));
        }
    }
    return form;
}

// The units back from an 8-bit form, or from a text spliced from several of them.
QString unitsOf(QByteArrayView form)
{
    QString units;
    units.reserve(form.size());
    const auto bits = [&](qsizetype at) {
        return char32_t(uchar(form[at]) & 0x3F);
    };
    for (qsizetype i = 0; i < form.size();) {
        const uchar lead = uchar(form[i]);
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The forms made above never end inside a sequence; anything else would be no unit.
        if (i + length > form.size()) {
            units.append(QChar::ReplacementCharacter);
            break;
        }
        if (length == 1) {
            units.append(QChar(lead));
        } else if (length == 2) {
            units.append(QChar(char16_t(((lead & 0x1F) << 6) | bits(i + 1))));
        } else if (length == 3) {
            units.append(QChar(char16_t(((lead & 0x0F) << 12) | (bits(i + 1) << 6) | bits(i + 2))));
        } else {
            const char32_t point =
                ((lead & 0x07) << 18) | (bits(i + 1) << 12) | (bits(i + 2) << 6) | bits(i + 3);
            if (point >= 0x10000 && point <= 0x10FFFF) {
                units.append(QChar(QChar::highSurrogate(point)));
                units.append(QChar(QChar::lowSurrogate(point)));
            } else {
                units.append(QChar::ReplacementCharacter);
            }
        }
        i += length;
    }
    return units;
}

// The text of a file with the mark. A last byte without its partner is no unit; it is kept
// aside and stays the file's last byte.
struct Utf16Text {
    QString units;
    QByteArray oddByte;
};

Utf16Text utf16Text(QByteArrayView file)
{
    const QByteArrayView body = file.sliced(kUtf16Mark.size());
    Utf16Text text;
    text.units.resize(body.size() / 2);
    for (qsizetype i = 0; i < text.units.size(); ++i)
        text.units[i] = QChar(char16_t(uchar(body[2 * i]) | (uchar(body[2 * i + 1]) << 8)));
    if (body.size() % 2 != 0)
        text.oddByte = body.last(1).toByteArray();
    return text;
}

QByteArray utf16Bytes(QStringView units, QByteArrayView oddByte)
{
    QByteArray bytes;
    bytes.reserve(kUtf16Mark.size() + 2 * units.size() + oddByte.size());
    bytes.append(kUtf16Mark);
    for (const QChar unit : units)
        bytes.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
    bytes.append(oddByte);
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
    const std::optional<QByteArray> value = valueIn(eightBitForm(utf16Text(file).units),
                                                    eightBitFromGbk(section), eightBitFromGbk(key));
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
    const QByteArray changed = withValueIn(eightBitForm(text.units), eightBitFromGbk(section),
                                           eightBitFromGbk(key), eightBitFromGbk(value));
    return utf16Bytes(unitsOf(changed), text.oddByte);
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
    QFile file(m_path);
    std::optional<QByteArray> value;
    // Only a regular file is read: a pipe would block and a device never ends.
    if (QFileInfo(m_path).isFile() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            value = profileValue(bytes, section, key);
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

void ProfileFile::writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    QByteArray bytes;
    QFile file(m_path);
    const QFileInfo info(m_path);
    if (info.exists()) {
        if (!info.isFile())
            throw app::unableToWriteTo(m_path);
        // A file that is there but cannot be read is not replaced by one holding this key alone.
        if (!file.open(QIODevice::ReadOnly))
            throw app::unableToWriteTo(m_path);
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw app::unableToWriteTo(m_path);
        file.close();
    }
    if (app::saveWholeFile(m_path, withProfileValue(bytes, section, key, value)) !=
        app::SaveResult::Saved)
        throw app::unableToWriteTo(m_path);
}

void ProfileFile::writeInteger(QByteArrayView section, QByteArrayView key, qint32 value)
{
    writeString(section, key, QByteArray::number(value));
}

void ProfileFile::writeBool(QByteArrayView section, QByteArrayView key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

} // namespace settings
