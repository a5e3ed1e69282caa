#pragma once

#include "gbk/textlines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace textview {
class SourceBytes;
class TextDocument;
} // namespace textview

namespace anthology {

// The entry list: one item per line. CR LF, CR and LF each end an item, a final break adds
// no item, and a NUL byte ends the list. cutByNul tells whether bytes were left unread.
QList<QByteArray> splitEntryList(QByteArrayView bytes, bool *cutByNul = nullptr);
// Every item followed by CR LF, the last one included.
QByteArray joinEntryList(const QList<QByteArray> &items);

// A text: CR LF, CR and LF each end a line, NUL bytes are ordinary. Trailing lines made only
// of bytes 0..32 are dropped. The style is CR when only CR was seen, LF when only LF was
// seen, else CR LF; an empty file gives no lines and CR LF.
TextLines splitText(QByteArrayView bytes);
// Lines joined by the text's break; no break after the last line.
QByteArray joinText(const TextLines &text);

// The rules of splitText on a text view's document: `bytes` become the document's store as they
// are (cut after the last line that is not blank), and are copied only when their line breaks
// are mixed and must all become CR LF.
void takeText(QByteArray bytes, textview::TextDocument &document);
void takeText(textview::SourceBytes bytes, textview::TextDocument &document);

// What a file was when it was looked at: enough to tell that another program has since
// rewritten, cut, replaced or removed it.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // The same file (not another one put in its place), whatever its content now.
    bool sameFile(const FileStamp &other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    friend bool operator==(const FileStamp &a, const FileStamp &b)
    {
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
               a.size == b.size && a.modifiedNs == b.modifiedNs;
    }
    friend bool operator!=(const FileStamp &a, const FileStamp &b) { return !(a == b); }
};

// The file named the Windows way as it is now (following links).
FileStamp stampOf(const QString &name);

// A text file into `document`, and `document` into a text file: readFile and takeText, and
// writeFile of the document's bytes (the lines joined by its break, no break after the last).
// Large files are mapped, not read; both throw as readFile and writeFile do, and a file over
// 512 MB is refused as one that cannot be opened. loadText returns the stamp of the file it
// read, taken from the open file.
FileStamp loadText(const QString &name, textview::TextDocument &document);
void saveText(const QString &name, const textview::TextDocument &document);

// Saves `document` beside the file `name` under the first free name of the form
// "<base> (2)<suffix>", "<base> (3)<suffix>", ... in the same folder, never over a file, folder or
// link that is there, and returns that name, Windows style as `name`. Throws as saveText does.
QString saveTextBeside(const QString &name, const textview::TextDocument &document);

// Makes the document hold its text in memory when it reads it from a mapped file that another
// program has since changed in place: the bytes that the file, now `sizeNow` bytes long, no
// longer has are left out (a cut file's lost pages read as zeros), the rest is kept as it shows,
// with the user's edits, and taken anew by the rules of takeText. A document whose text is not
// mapped is left as it is.
void detachText(textview::TextDocument &document, qint64 sizeNow);

// Reads a whole file named the Windows way (see resolvePath).
// Throws "Cannot open file <name>" when it cannot be opened or is no regular file.
QByteArray readFile(const QString &name);

// Writes a whole file through a temporary file in the same folder that replaces the old one
// only when everything was written, so a failed write leaves the old file whole.
// Throws "Cannot create file <name>" when the file cannot be created (folder missing, file
// read-only) and "Stream write error" when the write stops short.
void writeFile(const QString &name, QByteArrayView bytes);

} // namespace anthology
