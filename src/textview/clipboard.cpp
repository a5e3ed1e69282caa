#include "textview/clipboard.h"

#include "gbk/codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <utility>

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

// Copied text: its bytes, turned into Unicode only when a program asks for the plain text, so
// that selecting a long text (which goes to the desktop's selection at once) costs no
// conversion.
class GbkMimeData : public QMimeData {
public:
    explicit GbkMimeData(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QStringList formats() const override
    {
        return {QStringLiteral("text/plain"), QString::fromLatin1(kGbkMimeType)};
    }
    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        if (type == QLatin1String(kGbkMimeType))
            return m_bytes;
        if (type == QLatin1String("text/plain"))
            return gbk::toUnicode(m_bytes);
        return {};
    }

private:
    QByteArray m_bytes;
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
    return std::make_unique<GbkMimeData>(bytes);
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
