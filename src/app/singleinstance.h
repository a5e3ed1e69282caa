#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;

namespace app {

class LockBesideFiles;

// Keeps two copies of the program off the same files. Each key is the path of a lock file
// beside something a copy works on (its folder, its settings file); the copy that claims every
// key owns them until it ends and listens for later starts, which ask it to show its window and
// then end.
//
// A key is locked twice: in the runtime folder, and in its own file. The first holds where the
// files' folder cannot hold a lock (read-only); the second holds for every start on the same
// files whatever its runtime folder (a shell without XDG_RUNTIME_DIR, another user's session)
// and tells such a start where the running copy listens.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QStringList keys, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy now holds every key. False when a running copy holds one of them;
    // that copy has then been asked to show its window.
    bool claim();

    // Where the runtime lock files and the sockets lie; tests point it at a scratch folder.
    static QString runtimeFolder();

signals:
    // A later start asked this copy to show its window.
    void showRequested();

private:
    QString pathFor(const QString &key, const char *suffix) const;
    void release();
    static bool askToShow(const QString &socketPath);
    void listen(const QString &socketPath);

    QStringList m_keys;
    std::vector<std::unique_ptr<QLockFile>> m_locks;
    std::vector<std::unique_ptr<LockBesideFiles>> m_fileLocks;
    std::vector<QLocalServer *> m_servers;
};

// The keys of a copy started in `workingFolder` with its settings file at `settingsPath`.
QStringList instanceKeys(const QString &workingFolder, const QString &settingsPath);

} // namespace app
