#include "app/savefile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace app {

SaveResult saveWholeFile(const QString &path, QByteArrayView bytes)
{
    return saveWholeFile(path, QList<QByteArrayView>{bytes});
}

SaveResult saveWholeFile(const QString &path, const QList<QByteArrayView> &runs)
{
    const QFileInfo info(path);
    // The write bits are asked too, since for root every file counts as writable.
    constexpr auto kWriteBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.isDir() ||
        (info.exists() && (!info.isWritable() || !(info.permissions() & kWriteBits))))
        return SaveResult::CannotCreate;
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in write()'s count: flushing a buffer that the
    // disk took only in part reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return SaveResult::CannotCreate;
    for (const QByteArrayView run : runs) {
        if (file.write(run.data(), run.size()) != run.size()) {
            file.cancelWriting();
            return SaveResult::WriteFailed;
        }
    }
    return file.commit() ? SaveResult::Saved : SaveResult::WriteFailed;
}

} // namespace app
