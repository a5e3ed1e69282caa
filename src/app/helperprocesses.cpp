#include "app/helperprocesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

constexpr std::chrono::milliseconds kPoll{2};
// After SIGKILL a process goes at once unless it is stuck in the kernel; the program does not
// wait on such a one for ever.
constexpr std::chrono::seconds kKilledLimit{3};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    // The files under /proc report no size: read until the end.
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// Gone, or a zombie whose parent has not collected it yet: it runs no more.
bool running(int pid)
{
    const QByteArray stat = readWhole(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

// Collects the children that have ended, so that they leave no zombie and count as gone.
void reap(const std::vector<int> &children)
{
    for (int pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {
        }
    }
}

bool anyRunning(const std::vector<int> &pids, const std::vector<int> &children)
{
    reap(children);
    return std::any_of(pids.begin(), pids.end(), running);
}

bool waitUntilGone(const std::vector<int> &pids, const std::vector<int> &children,
                   std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (anyRunning(pids, children)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

} // namespace

std::vector<int> helperProcesses(const std::vector<ProcessEntry> &processes, int self,
                                 const QByteArray &program)
{
    std::multimap<int, int> children;
    for (const ProcessEntry &entry : processes)
        children.emplace(entry.parent, entry.pid);
    std::vector<int> found;
    for (const ProcessEntry &entry : processes) {
        if (entry.parent == self && entry.pid != self && entry.program == program)
            found.push_back(entry.pid);
    }
    // Breadth first through what the helpers started; a listing with a loop in it (ids reused
    // while it was read) cannot make this run for ever.
    for (size_t next = 0; next < found.size(); ++next) {
        const auto range = children.equal_range(found[next]);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second != self &&
                std::find(found.begin(), found.end(), it->second) == found.end())
                found.push_back(it->second);
        }
    }
    return found;
}

std::vector<ProcessEntry> runningProcesses()
{
    std::vector<ProcessEntry> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : entries) {
        bool isNumber = false;
        const int pid = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        // The command's name may hold spaces and brackets: the fields follow the last ')'.
        const QByteArray stat = readWhole(QStringLiteral("/proc/%1/stat").arg(pid));
        const int close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 2)
            continue;
        const QByteArray commandLine = readWhole(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray first = commandLine.left(commandLine.indexOf('\0'));
        processes.push_back({pid, fields.at(1).toInt(), first.mid(first.lastIndexOf('/') + 1)});
    }
    return processes;
}

void endHelperProcesses(const QByteArray &program, std::chrono::milliseconds grace)
{
    const int self = static_cast<int>(::getpid());
    const std::vector<ProcessEntry> processes = runningProcesses();
    const std::vector<int> helpers = helperProcesses(processes, self, program);
    if (helpers.empty())
        return;
    std::vector<int> children;
    for (const ProcessEntry &entry : processes) {
        if (entry.parent == self &&
            std::find(helpers.begin(), helpers.end(), entry.pid) != helpers.end())
            children.push_back(entry.pid);
    }
    // Every one of them, not only the children: the init of a sandbox's namespace ignores
    // SIGTERM and ends when the process under it does.
    for (int pid : helpers)
        ::kill(pid, SIGTERM);
    if (waitUntilGone(helpers, children, grace))
        return;
    for (int pid : helpers) {
        if (running(pid))
            ::kill(pid, SIGKILL);
    }
    waitUntilGone(helpers, children, kKilledLimit);
}

EngineHelpersEnd::~EngineHelpersEnd()
{
    // The engine starts its helpers from the program it is told to, under that program's name.
    const QByteArray path = qgetenv("QTWEBENGINE_PROCESS_PATH");
    const QByteArray program = path.isEmpty() ? QByteArrayLiteral("QtWebEngineProcess")
                                              : path.mid(path.lastIndexOf('/') + 1);
    endHelperProcesses(program, std::chrono::milliseconds(300));
}

} // namespace app
