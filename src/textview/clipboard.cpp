#include "textview/clipboard.h"

#include "gbk/codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace textview {

namespace {

QClipboard::Mode qtMode(ClipboardMode mode)
{
    return mode == ClipboardMode::Selection ? QClipboard::Selection : QClipboard::Clipboard;
}

class SystemClipboard : public ClipboardAccess {
public:
    const QMimeData *mimeData(ClipboardMode mode) override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData(qtMode(mode)) : nullptr;
    }

    bool setMimeData(std::unique_ptr<QMimeData> data, ClipboardMode mode) override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        clipboard->setMimeData(data.release(), qtMode(mode));
        return clipboard->mimeData(qtMode(mode)) != nullptr;
    }

    bool supportsSelection() const override
    {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard && clipboard->supportsSelection();
    }
};

// The system's text format ends at its first NUL.
QString textBeforeNul(const QMimeData &data)
{
    QString text = data.text();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

TextPieces splitLines(QByteArrayView bytes)
{
    TextPieces pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        pieces << bytes.sliced(start, i - start).toByteArray();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    pieces << bytes.sliced(start).toByteArray();
    return pieces;
}

} // namespace

ClipboardAccess &ClipboardAccess::system()
{
    static SystemClipboard s_clipboard;
    return s_clipboard;
}

std::unique_ptr<QMimeData> clipboardData(const TextPieces &pieces)
{
    const QByteArray bytes = pieces.join("\r\n");
    auto data = std::make_unique<QMimeData>();
    data->setText(gbk::toUnicode(bytes));
    data->setData(QString::fromLatin1(kGbkMimeType), bytes);
    return data;
}

bool pastedText(const QMimeData &data, TextPieces &pieces)
{
    const QString gbkType = QString::fromLatin1(kGbkMimeType);
    if (data.hasFormat(gbkType)) {
        const QByteArray bytes = data.data(gbkType);
        // A copy never offers an empty text, so empty data means the transfer failed.
        if (bytes.isEmpty())
            throw ClipboardError("Clipboard paste operation failed.");
        pieces = splitLines(bytes);
        return true;
    }
    if (!data.hasText())
        return false;
    const QString text = textBeforeNul(data);
    if (text.isEmpty())
        return false;
    pieces = splitLines(gbk::fromUnicode(text));
    return true;
}

bool offersText(const QMimeData &data)
{
    return data.hasFormat(QString::fromLatin1(kGbkMimeType)) ||
           (data.hasText() && !textBeforeNul(data).isEmpty());
}

} // namespace textview
