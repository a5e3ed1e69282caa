#include "anthology/textfiles.h"

#include "anthology/paths.h"
#include "app/errors.h"
#include "app/savefile.h"
#include "textmodel/textdocument.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace anthology {

namespace {
constexpr char kCR = 13;
constexpr char kLF = 10;
// Texts from this size on are mapped instead of read.
constexpr qint64 kMapFromBytes = 1024 * 1024;
// Places in a text are counted in ints. A larger text is refused rather than cut short: this
// leaves room for its line breaks becoming CR LF on load and for whatever the user adds.
constexpr qint64 kMaxTextBytes = qint64(512) * 1024 * 1024;

// Opens a file named the Windows way (see resolvePath) for reading. Only a regular file is
// read: a pipe would block the program and a device never ends.
void openToRead(const QString &name, QFile &file)
{
    const QString path = resolvePath(name);
    file.setFileName(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw app::cannotOpenFile(name);
}

QByteArray readOpenFile(const QString &name, QFile &file)
{
    const qint64 size = file.size();
    QByteArray bytes;
    if (size > 0) {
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

void writeRuns(const QString &name, const QList<QByteArrayView> &runs)
{
    switch (app::saveWholeFile(resolvePath(name), runs)) {
    case app::SaveResult::Saved:
        return;
    case app::SaveResult::CannotCreate:
        throw app::cannotCreateFile(name);
    case app::SaveResult::WriteFailed:
        throw app::streamWriteError();
    }
}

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
    const QByteArray brk = lineBreakBytes(text.lineBreak);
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

void takeText(textview::SourceBytes bytes, textview::TextDocument &document)
{
    const qsizetype n = bytes.size();
    const char *data = bytes.data();
    // The break style, and whether every break already is that style's bytes: CR LF pairs are
    // the LFs after a CR; every other CR and LF stands alone.
    qsizetype crs = 0;
    qsizetype lfs = 0;
    qsizetype crlfs = 0;
    for (const char *at = data; n > 0;) {
        const auto *hit = static_cast<const char *>(std::memchr(at, kLF, size_t(data + n - at)));
        if (!hit)
            break;
        ++lfs;
        if (hit > data && hit[-1] == kCR)
            ++crlfs;
        at = hit + 1;
    }
    for (const char *at = data; n > 0;) {
        const auto *hit = static_cast<const char *>(std::memchr(at, kCR, size_t(data + n - at)));
        if (!hit)
            break;
        ++crs;
        at = hit + 1;
    }
    LineBreak lineBreak = LineBreak::CRLF;
    if (crs > 0 && lfs == 0)
        lineBreak = LineBreak::CR;
    else if (lfs > 0 && crs == 0)
        lineBreak = LineBreak::LF;

    // Trailing lines made only of bytes 0..32 go: the text ends with the line of the last byte
    // above 32.
    qsizetype lastInk = n - 1;
    while (lastInk >= 0 && static_cast<unsigned char>(data[lastInk]) <= 32)
        --lastInk;
    if (lastInk < 0) {
        document.reset(QByteArray(), lineBreak, false);
        return;
    }
    qsizetype end = lastInk + 1;
    while (end < n && data[end] != kCR && data[end] != kLF)
        ++end;
    const bool mixed = lineBreak == LineBreak::CRLF && (crs != crlfs || lfs != crlfs);
    if (!mixed) {
        bytes.truncate(end);
        document.reset(std::move(bytes), lineBreak, true);
        return;
    }
    QByteArray joined;
    joined.reserve(end + (crs - crlfs) + (lfs - crlfs));
    for (qsizetype i = 0; i < end; ++i) {
        if (data[i] == kCR || data[i] == kLF) {
            joined.append("\r\n", 2);
            if (data[i] == kCR && i + 1 < n && data[i + 1] == kLF)
                ++i;
        } else {
            joined.append(data[i]);
        }
    }
    bytes = textview::SourceBytes();
    document.reset(std::move(joined), lineBreak, true);
}

void takeText(QByteArray bytes, textview::TextDocument &document)
{
    takeText(textview::SourceBytes(std::move(bytes)), document);
}

namespace {
FileStamp stampFrom(const struct stat &st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}
} // namespace

FileStamp stampOf(const QString &name)
{
    struct stat st;
    if (::stat(QFile::encodeName(resolvePath(name)).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

FileStamp loadText(const QString &name, textview::TextDocument &document)
{
    QFile file;
    openToRead(name, file);
    FileStamp stamp;
    struct stat st;
    if (::fstat(file.handle(), &st) == 0)
        stamp = stampFrom(st);
    // A large text is mapped rather than read: its pages are the file cache's, so it opens
    // without copying. Our own saves replace the file by a new one, which leaves the mapped
    // one whole.
    const qint64 size = file.size();
    if (size > kMaxTextBytes)
        throw app::cannotOpenFile(name);
    if (size >= kMapFromBytes) {
        textview::SourceBytes mapped = textview::SourceBytes::mapFile(file.handle(), size);
        if (mapped.size() == size) {
            takeText(std::move(mapped), document);
            return stamp;
        }
    }
    QByteArray bytes = readOpenFile(name, file);
    if (bytes.size() > kMaxTextBytes)
        throw app::cannotOpenFile(name);
    takeText(std::move(bytes), document);
    return stamp;
}

QString saveTextBeside(const QString &name, const textview::TextDocument &document)
{
    const int slash = int(name.lastIndexOf(QLatin1Char('\\')));
    const QString folder = name.left(slash + 1);
    const QString fileName = name.mid(slash + 1);
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    for (int number = 2; number < 10000; ++number) {
        const QString candidate =
            QStringLiteral("%1%2 (%3)%4").arg(folder, base).arg(number).arg(suffix);
        const QString path = resolvePath(candidate);
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            continue;
        // The name is taken before the text is written, so that nothing that appears there
        // meanwhile is replaced; the save then replaces only this empty file of ours.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
                continue;
            throw app::cannotCreateFile(candidate);
        }
        claim.close();
        try {
            saveText(candidate, document);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
        return candidate;
    }
    throw app::cannotCreateFile(name);
}

void detachText(textview::TextDocument &document, qint64 sizeNow)
{
    const textview::SourceBytes *source = document.source();
    if (!source || !source->isMapped())
        return;
    const char *begin = source->data();
    const char *kept = begin + std::clamp<qint64>(sizeNow, 0, source->size());
    const char *end = begin + source->size();
    QByteArray bytes;
    for (const QByteArrayView run : document.byteRuns()) {
        const char *data = run.data();
        if (data >= begin && data < end) {
            // A run of the file's own bytes: only the part the file still has.
            if (data < kept)
                bytes.append(data, std::min<qsizetype>(run.size(), kept - data));
        } else {
            bytes.append(run);
        }
    }
    takeText(std::move(bytes), document);
}

void saveText(const QString &name, const textview::TextDocument &document)
{
    writeRuns(name, document.byteRuns());
}

QByteArray readFile(const QString &name)
{
    QFile file;
    openToRead(name, file);
    return readOpenFile(name, file);
}

void writeFile(const QString &name, QByteArrayView bytes)
{
    writeRuns(name, {bytes});
}

} // namespace anthology
