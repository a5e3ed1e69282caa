#pragma once

#include <QByteArray>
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

// The desktop's two places for text in transit: the clipboard of cut, copy and paste, and the
// selection that X11 desktops fill with whatever text the user selects and paste with the middle
// mouse button (PRIMARY).
enum class ClipboardMode { Clipboard, Selection };

// The system clipboard as the view uses it; tests put a failing or recording one in its place.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    // The content of the clipboard or of the selection; nullptr when it cannot be opened.
    virtual const QMimeData *mimeData(ClipboardMode mode) = 0;
    // Hands `data` to the clipboard or to the selection; false when the system refused it.
    virtual bool setMimeData(std::unique_ptr<QMimeData> data, ClipboardMode mode) = 0;
    // Whether the desktop keeps a selection apart from the clipboard (X11 does).
    virtual bool supportsSelection() const = 0;

    // The application's clipboard.
    static ClipboardAccess &system();
};

// What a copy of `bytes` (lines joined by CR LF) puts on the clipboard: the plain text and the
// exact bytes in kGbkMimeType.
std::unique_ptr<QMimeData> clipboardData(const QByteArray &bytes);

enum class PastedText { None, Text, Failed };
// The text a paste inserts: the bytes of kGbkMimeType when present, else the plain text in GBK,
// cut at its first NUL as the system's text format ends there. None when the clipboard holds no
// text; Failed when the private data cannot be read.
PastedText pastedText(const QMimeData &data, QByteArray &bytes);

// Whether a paste of `data` would insert something or report a failure, that is whether
// pastedText gives Text or Failed; it reads no data.
bool offersText(const QMimeData &data);

} // namespace textview
