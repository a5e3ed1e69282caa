#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace app {

// How writing a whole file ended.
enum class SaveResult {
    Saved,
    CannotCreate, // the file cannot be created or replaced (folder missing, read-only, a folder)
    WriteFailed,  // the bytes did not all reach the disk (full disk); the old file is kept
};

// Writes `bytes` as the whole content of the file at `path` through a temporary file that is
// renamed over the old one only once every byte is written, so a failed write leaves the old
// file whole. A read-only file is refused although the rename could replace it.
SaveResult saveWholeFile(const QString &path, QByteArrayView bytes);
// The same for a content held in runs, written one after the other.
SaveResult saveWholeFile(const QString &path, const QList<QByteArrayView> &runs);

} // namespace app
