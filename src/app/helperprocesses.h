#pragma once

#include <QByteArray>

#include <chrono>
#include <vector>

namespace app {

// One process as the system lists it: its id, its parent's, and the file name of the program it
// was started as (argv[0] without its folder).
struct ProcessEntry {
    int pid = 0;
    int parent = 0;
    QByteArray program;
    // When it started, in clock ticks after boot: a process id used again later belongs to a
    // process with another start time.
    quint64 startTime = 0;
};

// The processes that `self` started as `program`, with everything they started in turn, from a
// listing of the processes. Another child of `self` and what it started are never among them.
std::vector<int> helperProcesses(const std::vector<ProcessEntry> &processes, int self,
                                 const QByteArray &program);

// Every process now running, from /proc.
std::vector<ProcessEntry> runningProcesses();

// Ends the helper processes this process started as `program`: each gets SIGTERM, what still runs
// after `grace` gets SIGKILL. Returns once every one of them is gone (or after a few seconds
// more if one cannot even be killed), its own children reaped.
void endHelperProcesses(const QByteArray &program, std::chrono::milliseconds grace);

// At the program's end, after its last window and the application object (and with them the
// banner's web engine) are gone: the engine's helper processes (its zygotes, and the sandboxed
// renderer under them) would otherwise wait for their channel to this process to close, and a
// renderer the engine had asked to end can be left to a reaper that waits seconds before it
// kills. They hold nothing of the user's by then. Made first in main, so it ends last.
class EngineHelpersEnd {
public:
    EngineHelpersEnd() = default;
    ~EngineHelpersEnd();
    EngineHelpersEnd(const EngineHelpersEnd &) = delete;
    EngineHelpersEnd &operator=(const EngineHelpersEnd &) = delete;
};

} // namespace app
