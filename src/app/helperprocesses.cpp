#include "app/helperprocesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

// Through the system calls: this C library's header does not declare them for C++.
int pidfdOpen(int pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int pidfdSendSignal(int handle, int number)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, handle, number, nullptr, 0));
}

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

// One process's fields as /proc lists them, from its state on (the command's name, which may
// hold spaces and brackets, left out); empty when it is gone.
QList<QByteArray> statFields(int pid)
{
    const QByteArray stat = readWhole(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

// The start time among those fields (the 22nd of the whole line), 0 when it is missing.
quint64 startTimeOf(const QList<QByteArray> &fields)
{
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

// A helper held by a descriptor of its own, so that a signal can only ever reach that process,
// even once its id has been given to another. Where the system has no such descriptors
// (handle -1) the start time is checked before every signal instead.
struct Helper {
    int pid;
    int handle;
    quint64 startTime;
};

// Opens a handle on each listed helper that still is the process listed (same start time).
std::vector<Helper> openHelpers(const std::vector<int> &pids,
                                const std::vector<ProcessEntry> &processes)
{
    std::vector<Helper> helpers;
    for (int pid : pids) {
        const auto entry = std::find_if(processes.begin(), processes.end(),
                                        [pid](const ProcessEntry &e) { return e.pid == pid; });
        if (entry == processes.end())
            continue;
        const int handle = pidfdOpen(pid);
        if (handle < 0 && errno != ENOSYS)
            continue;
        // Opened after the listing: still the same process only if it started at the same time.
        if (startTimeOf(statFields(pid)) != entry->startTime) {
            if (handle >= 0)
                ::close(handle);
            continue;
        }
        helpers.push_back({pid, handle, entry->startTime});
    }
    return helpers;
}

// Ended (a zombie included): its handle reads as ready.
bool running(const Helper &helper)
{
    if (helper.handle < 0) {
        const QList<QByteArray> fields = statFields(helper.pid);
        return startTimeOf(fields) == helper.startTime && !fields.isEmpty() &&
               !fields.first().startsWith('Z') && !fields.first().startsWith('X');
    }
    pollfd ready{helper.handle, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 0;
}

void signal(const Helper &helper, int number)
{
    if (helper.handle >= 0)
        pidfdSendSignal(helper.handle, number);
    else if (running(helper))
        ::kill(helper.pid, number);
}

// Collects the children that have ended, so that they leave no zombie.
void reap(const std::vector<int> &children)
{
    for (int pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {
        }
    }
}

bool anyRunning(const std::vector<Helper> &helpers, const std::vector<int> &children)
{
    reap(children);
    return std::any_of(helpers.begin(), helpers.end(), running);
}

bool waitUntilGone(const std::vector<Helper> &helpers, const std::vector<int> &children,
                   std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (anyRunning(helpers, children)) {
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
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() < 2)
            continue;
        const QByteArray commandLine = readWhole(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray first = commandLine.left(commandLine.indexOf('\0'));
        processes.push_back({pid, fields.at(1).toInt(), first.mid(first.lastIndexOf('/') + 1),
                             startTimeOf(fields)});
    }
    return processes;
}

void endHelperProcesses(const QByteArray &program, std::chrono::milliseconds grace)
{
    const int self = static_cast<int>(::getpid());
    const std::vector<ProcessEntry> processes = runningProcesses();
    const std::vector<Helper> helpers =
        openHelpers(helperProcesses(processes, self, program), processes);
    if (helpers.empty())
        return;
    std::vector<int> children;
    for (const Helper &helper : helpers) {
        for (const ProcessEntry &entry : processes) {
            if (entry.pid == helper.pid && entry.parent == self)
                children.push_back(entry.pid);
        }
    }
    // Every one of them, not only the children: the init of a sandbox's namespace ignores
    // SIGTERM and ends when the process under it does.
    for (const Helper &helper : helpers)
        signal(helper, SIGTERM);
    if (!waitUntilGone(helpers, children, grace)) {
        for (const Helper &helper : helpers) {
            if (running(helper))
                signal(helper, SIGKILL);
        }
        waitUntilGone(helpers, children, kKilledLimit);
    }
    for (const Helper &helper : helpers) {
        if (helper.handle >= 0)
            ::close(helper.handle);
    }
}

EngineHelpersEnd::~EngineHelpersEnd()
{
    // The program's own signal watch is gone by now: a second SIGTERM, SIGINT or SIGHUP must not
    // end the program before its helpers, which would leave them running. Ignored for the whole
    // process, whichever of its threads would take the signal; the program ends right after.
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, SIG_IGN);
    // The engine starts its helpers from the program it is told to, under that program's name.
    const QByteArray path = qgetenv("QTWEBENGINE_PROCESS_PATH");
    const QByteArray program = path.isEmpty() ? QByteArrayLiteral("QtWebEngineProcess")
                                              : path.mid(path.lastIndexOf('/') + 1);
    endHelperProcesses(program, std::chrono::milliseconds(300));
}

} // namespace app
