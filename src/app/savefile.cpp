#include "app/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {
bool s_unnamedAllowed = true;

const QLatin1String kTemporaryMark(".odelane-save-");
// Longer names are left out of a temporary's name, which must stay within the file system's
// limit of 255 bytes.
constexpr qsizetype kLongestNameKept = 100;
// A save writes its temporary file without pause and renames it a moment later; one untouched
// for this long is no save in progress, whatever process now has its writer's number.
constexpr qint64 kAbandonedAfterSeconds = 60 * 60;

// The file a save of `path` replaces. Symbolic links are followed as QSaveFile follows them,
// so the link stays and its target gets the content.
QString saveTarget(const QString &path)
{
    QFileInfo info(path);
    int depth = 128;
    while (--depth && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.absoluteFilePath() : QFileInfo(path).absoluteFilePath();
}

// ".<name>.odelane-save-<process>-<random>" in the folder of `target`.
QByteArray temporaryName(const QString &target)
{
    const QFileInfo info(target);
    QByteArray name = QFile::encodeName(info.fileName());
    if (name.size() > kLongestNameKept)
        name.clear();
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray random(6, '0');
    for (char &c : random)
        c = kDigits[QRandomGenerator::global()->bounded(36)];
    return QFile::encodeName(info.absolutePath()) + "/." + name + kTemporaryMark.data() +
           QByteArray::number(qint64(::getpid())) + '-' + random;
}

const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..*\\.odelane-save-([0-9]{1,10})-[0-9a-z]{6}$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // One call writes at most about 2 GB on Linux; a short count goes round again, and the
        // call after it then reports why the disk took no more.
        const ssize_t written = ::write(fd, data, size_t(std::min<qsizetype>(size, 1 << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The temporary file of one save. Until commit() has renamed it over the file it replaces,
// its destruction removes it.
class SaveTemporary {
public:
    SaveTemporary() = default;
    SaveTemporary(const SaveTemporary &) = delete;
    SaveTemporary &operator=(const SaveTemporary &) = delete;
    ~SaveTemporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    int fd() const { return m_fd; }

    bool open(const QString &target, mode_t mode)
    {
        // A file without a name disappears with the process, however it ends. Naming it later
        // goes through /proc.
        if (s_unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0) {
            const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
            m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (m_fd >= 0)
                return true;
        }
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = temporaryName(target);
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode);
            if (m_fd >= 0) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    bool commit(const QString &target)
    {
        // On the disk before it replaces anything. A disk that cannot say (EINVAL) is taken
        // at its word, as QSaveFile takes it.
        if (::fdatasync(m_fd) != 0 && (errno == EIO || errno == ENOSPC || errno == EDQUOT))
            return false;
        if (m_name.isEmpty() && !giveName(target))
            return false;
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 && errno != EINTR)
            return false;
        if (::rename(m_name.constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    // The whole content gets a name the next start recognises, for the moment before the
    // rename.
    bool giveName(const QString &target)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = temporaryName(target);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int m_fd = -1;
    QByteArray m_name; // empty while the file has no name, and once renamed
};

} // namespace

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
    const QString target = saveTarget(path);
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    // The rename would put a plain file in the place of a pipe or a device (for root, even of
    // /dev/zero).
    if (replacing && !S_ISREG(old.st_mode))
        return SaveResult::CannotCreate;
    SaveTemporary temporary;
    // A replaced file's content stays its readers' alone until the permissions are copied.
    if (!temporary.open(target, replacing ? 0600 : 0666))
        return SaveResult::CannotCreate;
    if (replacing)
        ::fchmod(temporary.fd(), old.st_mode & 0777);
    // Written straight to the file, so that a short write shows in write()'s count: flushing a
    // buffer that the disk took only in part reports success.
    for (const QByteArrayView run : runs) {
        if (!writeAll(temporary.fd(), run.data(), run.size()))
            return SaveResult::WriteFailed;
    }
    return temporary.commit(target) ? SaveResult::Saved : SaveResult::WriteFailed;
}

void removeLeftTemporaries(const QString &path)
{
    const QDir folder = QFileInfo(saveTarget(path)).absoluteDir();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = temporaryPattern().match(name);
        if (!match.hasMatch())
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        struct stat status {};
        if (::lstat(file.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const bool abandoned = now - qint64(status.st_mtime) > kAbandonedAfterSeconds;
        if (abandoned || !processRuns(match.captured(1).toLongLong()))
            ::unlink(file.constData());
    }
}

void setUnnamedTemporariesAllowed(bool allowed)
{
    s_unnamedAllowed = allowed;
}

} // namespace app
