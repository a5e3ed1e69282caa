// Feeds bytes to the settings file rules. The input is split at its last three 0x01 bytes into
// a file, a section, a key and a value (with fewer, one of the program's own keys is written).
// The file is read key by key, the value is written, and the written file must give it back
// by the reading rules while every other key keeps the value it had. A file with the UTF-16LE
// mark meets GBK names and values through a conversion, so those checks need ASCII there; and
// every ASCII input is run once more as a UTF-16LE file, which must give the same values and the
// same bytes, widened.

#include "settings/profilefile.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

namespace {

constexpr char kSeparator = 1;

struct Name {
    const char *section;
    const char *key;
};

// Every key the program reads or writes, spelled as it spells the section each time.
constexpr Name kProgramKeys[] = {
    {"Font", "font1"},   {"Font", "size1"},       {"font", "color1"},  {"Temp", "check1"},
    {"Temp", "check2"},  {"Temp", "check3"},      {"Temp", "check4"},  {"Temp", "item1"},
    {"temp", "topline"}, {"Temp", "LineDivider"}, {"color", "color2"},
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v';
}

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

QByteArray trimmedBlanks(QByteArray bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.toLower() == b.toLower();
}

// Names the reading rules can find again after a write: no line break, no blanks at either
// end, and nothing that ends the name early (a "]" in a section, a "=" in a key) or turns the
// key line into a header or a comment.
bool isFindableSection(const QByteArray &name)
{
    if (name != trimmedBlanks(name))
        return false;
    for (char c : name) {
        if (isBreak(c) || c == ']')
            return false;
    }
    return true;
}

bool isFindableKey(const QByteArray &name)
{
    if (name != trimmedBlanks(name) || name.startsWith('[') || name.startsWith(';'))
        return false;
    for (char c : name) {
        if (isBreak(c) || c == '=')
            return false;
    }
    return true;
}

// What a read gives for a value written as it stands: blanks around it dropped, then one
// matching pair of quotes.
QByteArray readBack(const QByteArray &written)
{
    QByteArray value = trimmedBlanks(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Every (section, key) the file's lines name, found the simple way: a line whose first
// non-blank byte is "[" names a section up to its "]", a line with "=" names a key before it.
QList<std::pair<QByteArray, QByteArray>> namesIn(const QByteArray &file)
{
    QList<std::pair<QByteArray, QByteArray>> names;
    QByteArray section;
    bool inSection = false;
    qsizetype at = 0;
    while (at < file.size()) {
        qsizetype end = at;
        while (end < file.size() && !isBreak(file[end]))
            ++end;
        const QByteArray line = trimmedBlanks(file.mid(at, end - at));
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = trimmedBlanks(line.mid(1, close < 0 ? -1 : close - 1));
            inSection = true;
        } else if (inSection && !line.startsWith(';') && line.contains('=')) {
            names.append({section, trimmedBlanks(line.left(line.indexOf('=')))});
        }
        at = end + 1;
    }
    for (const Name &name : kProgramKeys)
        names.append({QByteArray(name.section), QByteArray(name.key)});
    return names;
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

bool hasUtf16Mark(const QByteArray &file)
{
    return file.startsWith("\xff\xfe");
}

// ASCII text as a UTF-16LE file with its mark.
QByteArray widened(const QByteArray &ascii)
{
    QByteArray bytes("\xff\xfe");
    for (char c : ascii)
        bytes.append(c).append('\0');
    return bytes;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> parts;
    qsizetype end = input.size();
    while (parts.size() < 3 && end > 0) {
        const qsizetype separator = input.lastIndexOf(kSeparator, end - 1);
        if (separator < 0)
            break;
        parts.prepend(input.mid(separator + 1, end - separator - 1));
        end = separator;
    }
    const QByteArray file = input.left(end);
    QByteArray section, key, value;
    if (parts.size() == 3) {
        section = parts[0];
        key = parts[1];
        value = parts[2];
    } else {
        const Name &name = kProgramKeys[size % std::size(kProgramKeys)];
        section = name.section;
        key = name.key;
        value = parts.isEmpty() ? QByteArray() : parts.last();
    }

    // In a UTF-16 file only ASCII names are sure to mean the same in GBK as they do in the file.
    const bool utf16 = hasUtf16Mark(file);
    QList<std::pair<QByteArray, QByteArray>> names = namesIn(file);
    if (utf16)
        names.removeIf(
            [](const auto &name) { return !isAscii(name.first) || !isAscii(name.second); });
    // Reads never fail; a number read is the number rule on the text.
    QList<std::optional<QByteArray>> before;
    for (const auto &[s, k] : names) {
        before.append(settings::profileValue(file, s, k));
        if (before.last())
            settings::profileInteger(*before.last());
    }

    const QByteArray written = settings::withProfileValue(file, section, key, value);
    // A key that was not there is added at one place, and every byte of the file stays.
    if (!settings::profileValue(file, section, key)) {
        check(written.size() > file.size());
        qsizetype prefix = 0;
        while (prefix < file.size() && written[prefix] == file[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (prefix + suffix < file.size() &&
               written[written.size() - 1 - suffix] == file[file.size() - 1 - suffix])
            ++suffix;
        check(prefix + suffix == file.size());
    }
    // The same ASCII file in UTF-16LE keeps to the same rules, unit for byte.
    const bool ascii = isAscii(section) && isAscii(key) && isAscii(value);
    if (ascii && !utf16 && isAscii(file)) {
        const QByteArray wide = widened(file);
        check(settings::withProfileValue(wide, section, key, value) == widened(written));
        for (const auto &[s, k] : names)
            check(settings::profileValue(wide, s, k) == settings::profileValue(file, s, k));
    }

    if (!isFindableSection(section) || !isFindableKey(key) || value.contains('\r') ||
        value.contains('\n') || (utf16 && !ascii))
        return 0;

    const std::optional<QByteArray> found = settings::profileValue(written, section, key);
    check(found.has_value() && *found == readBack(value));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto &[s, k] = names[i];
        if (sameName(s, section) && sameName(k, key))
            continue;
        check(settings::profileValue(written, s, k) == before[i]);
    }
    // Writing the same value again changes nothing (blanks around a value would move into the
    // line's own blanks, which is no change for a reader).
    if (value == trimmedBlanks(value))
        check(settings::withProfileValue(written, section, key, value) == written);
    return 0;
}
