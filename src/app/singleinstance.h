#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;

namespace app {

// Keeps two copies of the program off the same files. Each key names something a copy works on
// (its folder, its settings file); the copy that claims every key owns them until it ends and
// listens for later starts, which ask it to show its window and then end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QStringList keys, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy now holds every key. False when a running copy holds one of them;
    // that copy has then been asked to show its window.
    bool claim();

    // Where the lock files and sockets lie; tests point it at a scratch folder.
    static QString runtimeFolder();

signals:
    // A later start asked this copy to show its window.
    void showRequested();

private:
    QString pathFor(const QString &key, const char *suffix) const;
    static bool askToShow(const QString &socketPath);
    void listen(const QString &socketPath);

    QStringList m_keys;
    std::vector<std::unique_ptr<QLockFile>> m_locks;
    std::vector<QLocalServer *> m_servers;
};

// The keys of a copy started in `workingFolder` with its settings file at `settingsPath`.
QStringList instanceKeys(const QString &workingFolder, const QString &settingsPath);

} // namespace app
