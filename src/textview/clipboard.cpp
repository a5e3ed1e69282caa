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

} // namespace

ClipboardAccess &ClipboardAccess::system()
{
    static SystemClipboard s_clipboard;
    return s_clipboard;
}

std::unique_ptr<QMimeData> clipboardData(const QByteArray &bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(gbk::toUnicode(bytes));
    data->setData(QString::fromLatin1(kGbkMimeType), bytes);
    return data;
}

PastedText pastedText(const QMimeData &data, QByteArray &bytes)
{
    const QString gbkType = QString::fromLatin1(kGbkMimeType);
    if (data.hasFormat(gbkType)) {
        bytes = data.data(gbkType);
        // A copy never offers an empty text, so empty data means the transfer failed.
        return bytes.isEmpty() ? PastedText::Failed : PastedText::Text;
    }
    if (!data.hasText())
        return PastedText::None;
    const QString text = textBeforeNul(data);
    if (text.isEmpty())
        return PastedText::None;
    bytes = gbk::fromUnicode(text);
    return PastedText::Text;
}

bool offersText(const QMimeData &data)
{
    return data.hasFormat(QString::fromLatin1(kGbkMimeType)) ||
           (data.hasText() && !textBeforeNul(data).isEmpty());
}

} // namespace textview
