#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace app {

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
    return {QStringLiteral("folder:") + (folder.isEmpty() ? workingFolder : folder),
            QStringLiteral("settings:") + canonical(settingsPath)};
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

bool SingleInstance::claim()
{
    QDir().mkpath(runtimeFolder());
    for (const QString &key : m_keys) {
        auto lock = std::make_unique<QLockFile>(pathFor(key, ".lock"));
        // Held for the whole run, so age says nothing; a lock whose program has died is
        // still taken over.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_locks.push_back(std::move(lock));
            continue;
        }
        if (lock->error() == QLockFile::LockFailedError) {
            // A copy is running; it may still be starting and not yet listening.
            const QString socketPath = pathFor(key, ".socket");
            for (int attempt = 0; attempt < 20 && !askToShow(socketPath); ++attempt)
                QThread::msleep(100);
            m_locks.clear();
            return false;
        }
        // A folder that cannot hold locks protects nothing, and must not stop the program.
    }
    for (const QString &key : m_keys)
        listen(pathFor(key, ".socket"));
    return true;
}

bool SingleInstance::askToShow(const QString &socketPath)
{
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
