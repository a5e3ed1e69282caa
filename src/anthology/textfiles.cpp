#include "anthology/textfiles.h"

#include "anthology/paths.h"
#include "app/errors.h"
#include "app/savefile.h"
#include "textview/textdocument.h"

#include <QFile>
#include <QFileInfo>

namespace anthology {

namespace {
constexpr char kCR = 13;
constexpr char kLF = 10;
} // namespace

QList<QByteArray> splitEntryList(QByteArrayView bytes, bool *cutByNul)
{
    QList<QByteArray> items;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n && bytes[i] != '\0') {
        const qsizetype start = i;
        while (i < n && bytes[i] != kCR && bytes[i] != kLF && bytes[i] != '\0')
            ++i;
        items.append(bytes.sliced(start, i - start).toByteArray());
        if (i < n && bytes[i] == kCR)
            ++i;
        if (i < n && bytes[i] == kLF)
            ++i;
    }
    if (cutByNul)
        *cutByNul = i < n;
    return items;
}

QByteArray joinEntryList(const QList<QByteArray> &items)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray &item : items)
        size += item.size() + 2;
    out.reserve(size);
    for (const QByteArray &item : items) {
        out += item;
        out += "\r\n";
    }
    return out;
}

TextLines splitText(QByteArrayView bytes)
{
    TextLines text;
    text.lineBreak = LineBreak::CRLF;
    bool sawCR = false;
    bool sawLF = false;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const qsizetype start = i;
        while (i < n && bytes[i] != kCR && bytes[i] != kLF)
            ++i;
        text.lines.append(bytes.sliced(start, i - start).toByteArray());
        if (i < n && bytes[i] == kCR) {
            ++i;
            sawCR = true;
        }
        if (i < n && bytes[i] == kLF) {
            ++i;
            sawLF = true;
        }
    }
    const auto isBlank = [](const QByteArray &line) {
        for (char c : line) {
            if (static_cast<unsigned char>(c) > 32)
                return false;
        }
        return true;
    };
    while (!text.lines.isEmpty() && isBlank(text.lines.last()))
        text.lines.removeLast();
    if (sawCR && !sawLF)
        text.lineBreak = LineBreak::CR;
    else if (sawLF && !sawCR)
        text.lineBreak = LineBreak::LF;
    return text;
}

QByteArray joinText(const TextLines &text)
{
    const QByteArray brk = text.lineBreak == LineBreak::CRLF ? QByteArray("\r\n")
                           : text.lineBreak == LineBreak::LF ? QByteArray("\n")
                                                             : QByteArray("\r");
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray &line : text.lines)
        size += line.size() + brk.size();
    out.reserve(size);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (i > 0)
            out += brk;
        out += text.lines[i];
    }
    return out;
}

void takeText(QByteArray bytes, textview::TextDocument &document)
{
    const qsizetype n = bytes.size();
    const char *data = bytes.constData();
    // The break style, and whether every break already is that style's bytes.
    qsizetype crlf = 0;
    qsizetype loneCR = 0;
    qsizetype loneLF = 0;
    qsizetype lastInk = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte > 32) {
            lastInk = i;
        } else if (byte == kCR) {
            if (i + 1 < n && data[i + 1] == kLF) {
                ++crlf;
                ++i;
            } else {
                ++loneCR;
            }
        } else if (byte == kLF) {
            ++loneLF;
        }
    }
    const bool sawCR = crlf + loneCR > 0;
    const bool sawLF = crlf + loneLF > 0;
    LineBreak lineBreak = LineBreak::CRLF;
    if (sawCR && !sawLF)
        lineBreak = LineBreak::CR;
    else if (sawLF && !sawCR)
        lineBreak = LineBreak::LF;

    if (lastInk < 0) {
        // Nothing but blank lines: no lines at all.
        document.reset(QByteArray(), lineBreak, false);
        return;
    }
    // Trailing lines made only of bytes 0..32 go: the text ends with the line of the last byte
    // above 32.
    qsizetype end = lastInk + 1;
    while (end < n && data[end] != kCR && data[end] != kLF)
        ++end;
    const bool mixed = lineBreak == LineBreak::CRLF && loneCR + loneLF > 0;
    if (!mixed) {
        bytes.truncate(end);
        document.reset(std::move(bytes), lineBreak, true);
        return;
    }
    QByteArray joined;
    joined.reserve(end + loneCR + loneLF);
    for (qsizetype i = 0; i < end; ++i) {
        if (data[i] == kCR || data[i] == kLF) {
            joined.append("\r\n", 2);
            if (data[i] == kCR && i + 1 < n && data[i + 1] == kLF)
                ++i;
        } else {
            joined.append(data[i]);
        }
    }
    bytes = QByteArray();
    document.reset(std::move(joined), lineBreak, true);
}

void loadText(const QString &name, textview::TextDocument &document)
{
    // Room for the first edits, so that typing does not reallocate a large text at once.
    constexpr qsizetype kSpare = 64 * 1024;
    takeText(readFile(name, kSpare), document);
}

void saveText(const QString &name, const textview::TextDocument &document)
{
    writeFile(name, document.bytes());
}

QByteArray readFile(const QString &name, qsizetype spare)
{
    const QString path = resolvePath(name);
    QFile file(path);
    // Only a regular file is read: a pipe would block the program and a device never ends.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw app::cannotOpenFile(name);
    const qint64 size = file.size();
    QByteArray bytes;
    if (size > 0) {
        bytes.reserve(size + spare);
        bytes.resize(size);
        const qint64 got = file.read(bytes.data(), size);
        if (got < 0)
            throw app::cannotOpenFile(name);
        bytes.truncate(got);
    } else {
        // Files that report no size (a few special files) are read to their end.
        bytes = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        throw app::cannotOpenFile(name);
    return bytes;
}

void writeFile(const QString &name, QByteArrayView bytes)
{
    switch (app::saveWholeFile(resolvePath(name), bytes)) {
    case app::SaveResult::Saved:
        return;
    case app::SaveResult::CannotCreate:
        throw app::cannotCreateFile(name);
    case app::SaveResult::WriteFailed:
        throw app::streamWriteError();
    }
}

} // namespace anthology
