/*
 * Lets the event loop learn of termination signals: the handler writes the signal number as one
 * byte into a socket pair, and a QSocketNotifier on the other end calls readSignals, which emits
 * terminationRequested. The constructor must make the pair before it installs the handlers. The
 * destructor restores the default actions before it closes the pair.
 */
#include "app/sessionend.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {
// The handler may only write to a descriptor; the event loop reads the other end.
int s_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signalNumber)
{
    // A write in the handler can change errno, and the code it interrupted may be reading errno.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationWatch::TerminationWatch(QObject *parent) : QObject(parent)
{
    // When this fails, no handler is installed and the default actions stay; the destructor then
    // sees -1 and returns at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
        return;
    // A flood of signals must never block the handler.
    ::fcntl(s_pipe[1], F_SETFL, ::fcntl(s_pipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(s_pipe[0], F_SETFL, ::fcntl(s_pipe[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::readSignals);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationWatch::~TerminationWatch()
{
    if (s_pipe[0] < 0)
        return;
    // Defaults come back before the close, so a late signal cannot write to a closed descriptor
    // number.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void TerminationWatch::readSignals()
{
    unsigned char bytes[16];
    ssize_t count;
    int last = 0;
    // All waiting bytes are drained, and only the last is reported: SIGINT and then SIGTERM emit
    // once, with SIGTERM. A byte of 0 means nothing was read.
    while ((count = ::read(s_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[count - 1];
    if (last != 0)
        emit terminationRequested(last);
}

} // namespace app
