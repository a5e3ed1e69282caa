#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

// A lock file beside the files a copy works on, held with flock() so that the lock ends with
// the process however it ends. It names the socket its holder listens on. The holder removes
// it as it ends; a start that finds the file it locked already gone tries again.
class LockBesideFiles {
public:
    enum class Outcome { Taken, HeldElsewhere, Unusable };

    LockBesideFiles() = default;
    LockBesideFiles(const LockBesideFiles &) = delete;
    LockBesideFiles &operator=(const LockBesideFiles &) = delete;

    ~LockBesideFiles()
    {
        if (m_fd < 0)
            return;
        if (namesOurFile())
            ::unlink(m_path.constData());
        ::close(m_fd);
    }

    Outcome lock(const QString &path, const QString &socketPath)
    {
        m_path = QFile::encodeName(path);
        for (int attempt = 0; attempt < 8; ++attempt) {
            int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
            const bool writable = fd >= 0;
            // Another user's lock file in a folder both work in is still locked and read.
            if (!writable)
                fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return Outcome::Unusable;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const bool held = errno == EWOULDBLOCK;
                ::close(fd);
                return held ? Outcome::HeldElsewhere : Outcome::Unusable;
            }
            m_fd = fd;
            if (namesOurFile()) {
                if (writable) {
                    const QByteArray note = QFile::encodeName(socketPath) + '\n';
                    if (::ftruncate(fd, 0) != 0 ||
                        ::pwrite(fd, note.constData(), size_t(note.size()), 0) != note.size())
                        ::ftruncate(fd, 0);
                }
                return Outcome::Taken;
            }
            // Its holder removed the file as it ended, after this start had opened it.
            m_fd = -1;
            ::close(fd);
        }
        return Outcome::Unusable;
    }

    // The socket that the copy holding the lock file at `path` listens on.
    static QString socketNamedIn(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray note = file.read(4096);
        const qsizetype end = note.indexOf('\n');
        return end > 0 ? QFile::decodeName(note.left(end)) : QString();
    }

private:
    bool namesOurFile() const
    {
        struct stat opened {};
        struct stat named {};
        return ::fstat(m_fd, &opened) == 0 && ::stat(m_path.constData(), &named) == 0 &&
               opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }

    int m_fd = -1;
    QByteArray m_path;
};

namespace {
constexpr int kConnectTimeout = 2000;
const QByteArray kShowRequest = "show\n";

// The canonical form of a path whose last component may not exist yet.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return folder + QLatin1Char('/') + info.fileName();
}
} // namespace

QStringList instanceKeys(const QString &workingFolder, const QString &settingsPath)
{
    const QString folder = QDir(workingFolder).canonicalPath();
    const QString settings = canonical(settingsPath);
    const QFileInfo settingsInfo(settings);
    return {(folder.isEmpty() ? workingFolder : folder) + QStringLiteral("/.odelane.lock"),
            settingsInfo.path() + QStringLiteral("/.") + settingsInfo.fileName() +
                QStringLiteral(".lock")};
}

SingleInstance::SingleInstance(QStringList keys, QObject *parent)
    : QObject(parent), m_keys(std::move(keys))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::runtimeFolder()
{
    const QString override = qEnvironmentVariable("ODELANE_RUNTIME_FOLDER");
    if (!override.isEmpty())
        return override;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString SingleInstance::pathFor(const QString &key, const char *suffix) const
{
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return runtimeFolder() + QStringLiteral("/odelane-") + QLatin1String(hash) +
           QLatin1String(suffix);
}

void SingleInstance::release()
{
    m_locks.clear();
    m_fileLocks.clear();
}

bool SingleInstance::claim()
{
    QDir().mkpath(runtimeFolder());
    // A copy is running; it may still be starting and not yet listening.
    const auto handOver = [this](const std::function<QString()> &socketPath) {
        for (int attempt = 0; attempt < 20 && !askToShow(socketPath()); ++attempt)
            QThread::msleep(100);
        release();
        return false;
    };
    for (const QString &key : m_keys) {
        const QString socketPath = pathFor(key, ".socket");
        auto lock = std::make_unique<QLockFile>(pathFor(key, ".lock"));
        // Held for the whole run, so age says nothing; a lock whose program has died is
        // still taken over.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0))
            m_locks.push_back(std::move(lock));
        else if (lock->error() == QLockFile::LockFailedError)
            return handOver([&socketPath] { return socketPath; });
        // A folder that cannot hold locks protects nothing, and must not stop the program.

        auto fileLock = std::make_unique<LockBesideFiles>();
        switch (fileLock->lock(key, socketPath)) {
        case LockBesideFiles::Outcome::Taken:
            m_fileLocks.push_back(std::move(fileLock));
            break;
        case LockBesideFiles::Outcome::HeldElsewhere:
            return handOver([&key] { return LockBesideFiles::socketNamedIn(key); });
        case LockBesideFiles::Outcome::Unusable:
            break;
        }
    }
    for (const QString &key : m_keys)
        listen(pathFor(key, ".socket"));
    return true;
}

bool SingleInstance::askToShow(const QString &socketPath)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeout))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(kConnectTimeout);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::listen(const QString &socketPath)
{
    // The lock is ours, so a socket file left there belongs to a copy that died.
    QLocalServer::removeServer(socketPath);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        delete server;
        return;
    }
    m_servers.push_back(server);
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains('\n'))
                    emit showRequested();
            });
        }
    });
}

} // namespace app
