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
// file whole. A read-only file is refused although the rename could replace it, and so is
// anything but a regular file (a pipe, a device). A symbolic link stays and its target gets the
// content; a replaced file keeps its permissions.
//
// The temporary file has no name while it is written (where the file system allows) and is
// named ".<name>.odelane-save-<process>-<random>" beside the file just before the rename, so a
// kill at any moment leaves at most a file that removeLeftTemporaries() recognises.
SaveResult saveWholeFile(const QString &path, QByteArrayView bytes);
// The same for a content held in runs, written one after the other.
SaveResult saveWholeFile(const QString &path, const QList<QByteArrayView> &runs);

// Removes, from the folder that saves of the file at `path` write in (that of the file a
// symbolic link at `path` leads to), the temporary files that saves cut short by a kill left:
// regular files named as a save names them whose writing process is gone or that have not been
// written for an hour. Only call it while no other copy of the program can be saving there.
void removeLeftTemporaries(const QString &path);

// Whether saves may write through a temporary file without a name. Tests turn it off to take
// the path that file systems without such files (some network and overlay file systems) take.
void setUnnamedTemporariesAllowed(bool allowed);

} // namespace app
