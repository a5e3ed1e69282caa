// Feeds bytes to the anthology's file readers as an entry list and as a text. Each result must
// agree with a plain model of the rules, and what a save writes must load again as the same
// items or lines. The first bytes, taken as an entry index, also go through the file name rule.

#include "anthology/entries.h"
#include "anthology/textfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Lines the plain way: CR LF, then a lone CR, become LF; the bytes are split at LF, and a
// break at the very end adds no line.
QList<QByteArray> modelLines(QByteArray bytes)
{
    if (bytes.isEmpty())
        return {};
    bytes.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = bytes.split('\n');
    if (bytes.endsWith('\n'))
        lines.removeLast();
    return lines;
}

bool isBlankLine(const QByteArray &line)
{
    for (char c : line) {
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}

void checkEntryList(const QByteArray &bytes)
{
    bool cutByNul = false;
    const QList<QByteArray> items = anthology::splitEntryList(bytes, &cutByNul);
    const qsizetype nul = bytes.indexOf('\0');
    check(cutByNul == (nul >= 0));
    check(items == modelLines(nul >= 0 ? bytes.left(nul) : bytes));

    const QByteArray saved = anthology::joinEntryList(items);
    bool savedCut = true;
    check(anthology::splitEntryList(saved, &savedCut) == items);
    check(!savedCut);
    check(anthology::joinEntryList(anthology::splitEntryList(saved)) == saved);
}

void checkText(const QByteArray &bytes)
{
    const TextLines text = anthology::splitText(bytes);
    QList<QByteArray> lines = modelLines(bytes);
    while (!lines.isEmpty() && isBlankLine(lines.last()))
        lines.removeLast();
    check(text.lines == lines);
    const bool cr = bytes.contains('\r');
    const bool lf = bytes.contains('\n');
    const LineBreak style = cr && !lf ? LineBreak::CR : lf && !cr ? LineBreak::LF : LineBreak::CRLF;
    check(text.lineBreak == style);

    // A text saved and loaded again has the same lines, and its style once a break is written.
    const QByteArray saved = anthology::joinText(text);
    const TextLines again = anthology::splitText(saved);
    check(again.lines == text.lines);
    if (text.lines.size() > 1)
        check(again.lineBreak == text.lineBreak);
    check(anthology::joinText(again) == saved);
}

void checkEntryFileName(int index)
{
    const QString name = anthology::entryFileName(index);
    if (index < 0 || index >= anthology::kEntryCount) {
        check(name.isEmpty());
        return;
    }
    const QString prefix = QStringLiteral("data\\Odelane\\");
    const QString suffix = QStringLiteral(".txt");
    check(name.startsWith(prefix) && name.endsWith(suffix));
    const QString number = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    check(number.size() >= 2 && (number.size() == 2 || !number.startsWith(QLatin1Char('0'))));
    bool ok = false;
    check(number.toInt(&ok) == index + 1 && ok);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkEntryList(bytes);
    checkText(bytes);
    if (size >= sizeof(int32_t)) {
        int32_t index = 0;
        std::memcpy(&index, data, sizeof index);
        checkEntryFileName(index % 256);
    }
    return 0;
}
