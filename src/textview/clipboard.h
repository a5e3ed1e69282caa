#pragma once

#include "textview/linebuffer.h"

#include <QString>

#include <memory>
#include <stdexcept>

class QMimeData;

namespace textview {

// The clipboard type that carries a view's exact GBK bytes, lines joined by CR LF, so that
// text the Unicode form cannot hold (bytes outside the code page) survives a copy and paste.
inline constexpr char kGbkMimeType[] = "application/x-odelane-gbk-text";

// A clipboard operation that failed; the message is the one the user sees.
class ClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system clipboard as the view uses it; tests put a failing or recording one in its place.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    // The clipboard's content; nullptr when the clipboard cannot be opened.
    virtual const QMimeData *mimeData() = 0;
    // Hands `data` to the clipboard; false when the system refused it.
    virtual bool setMimeData(std::unique_ptr<QMimeData> data) = 0;

    // The application's clipboard.
    static ClipboardAccess &system();
};

// What a copy of `pieces` puts on the clipboard: plain text (lines joined by CR LF) and the
// exact bytes in kGbkMimeType.
std::unique_ptr<QMimeData> clipboardData(const TextPieces &pieces);

// The text a paste inserts: the bytes of kGbkMimeType when present, else the plain text in GBK,
// cut at its first NUL as the system's text format ends there. Any line break (CR LF, CR or LF)
// starts a new piece. False when the clipboard holds no text; throws ClipboardError when the
// private data cannot be read.
bool pastedText(const QMimeData &data, TextPieces &pieces);

} // namespace textview
