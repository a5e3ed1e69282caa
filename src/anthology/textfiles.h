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

// A text file into `document`, and `document` into a text file: readFile and takeText, and
// writeFile of the document's bytes (the lines joined by its break, no break after the last).
// Large files are mapped, not read; both throw as readFile and writeFile do, and a file over
// 512 MB is refused as one that cannot be opened.
void loadText(const QString &name, textview::TextDocument &document);
void saveText(const QString &name, const textview::TextDocument &document);

// Reads a whole file named the Windows way (see resolvePath).
// Throws "Cannot open file <name>" when it cannot be opened or is no regular file.
QByteArray readFile(const QString &name);

// Writes a whole file through a temporary file in the same folder that replaces the old one
// only when everything was written, so a failed write leaves the old file whole.
// Throws "Cannot create file <name>" when the file cannot be created (folder missing, file
// read-only) and "Stream write error" when the write stops short.
void writeFile(const QString &name, QByteArrayView bytes);

} // namespace anthology
