#include "textmodel/sourcebytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <utility>

namespace textview {

namespace {

// A mapped file that another program cuts short while we hold it would make a read of its lost
// pages raise SIGBUS and end the program with the user's edits. The handler puts a page of
// zeros in place of such a page instead: the text shows NUL bytes where the file lost its
// bytes, and everything the user typed is still there to be saved.
constexpr int kMaxMappings = 64;
std::atomic<const char *> s_mappedBegin[kMaxMappings];
std::atomic<const char *> s_mappedEnd[kMaxMappings];
struct sigaction s_previousBusHandler;

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto *address = static_cast<const char *>(info->si_addr);
    for (int i = 0; i < kMaxMappings; ++i) {
        const char *begin = s_mappedBegin[i].load(std::memory_order_acquire);
        if (begin && address >= begin && address < s_mappedEnd[i].load()) {
            const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
            void *start = reinterpret_cast<void *>(uintptr_t(address) & ~(page - 1));
            if (::mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED)
                return;
        }
    }
    // Not ours: as the system would have it.
    if (s_previousBusHandler.sa_flags & SA_SIGINFO && s_previousBusHandler.sa_sigaction) {
        s_previousBusHandler.sa_sigaction(signal, info, context);
        return;
    }
    if (s_previousBusHandler.sa_handler != SIG_DFL && s_previousBusHandler.sa_handler != SIG_IGN &&
        s_previousBusHandler.sa_handler) {
        s_previousBusHandler.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

// Registers a mapping with the handler; false when the table is full (the caller then reads
// the file instead of mapping it).
bool watchMapping(const char *begin, qsizetype size)
{
    static const bool s_installed = [] {
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &s_previousBusHandler) == 0;
    }();
    if (!s_installed)
        return false;
    for (int i = 0; i < kMaxMappings; ++i) {
        if (!s_mappedBegin[i].load()) {
            s_mappedEnd[i].store(begin + size);
            s_mappedBegin[i].store(begin, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void unwatchMapping(const char *begin)
{
    for (int i = 0; i < kMaxMappings; ++i) {
        if (s_mappedBegin[i].load() == begin)
            s_mappedBegin[i].store(nullptr, std::memory_order_release);
    }
}

} // namespace

SourceBytes::SourceBytes(QByteArray bytes) : m_bytes(std::move(bytes))
{
    m_data = m_bytes.constData();
    m_size = m_bytes.size();
}

SourceBytes::~SourceBytes()
{
    release();
}

SourceBytes::SourceBytes(SourceBytes &&other) noexcept
{
    *this = std::move(other);
}

SourceBytes &SourceBytes::operator=(SourceBytes &&other) noexcept
{
    if (this == &other)
        return *this;
    release();
    m_bytes = std::move(other.m_bytes);
    m_mapped = std::exchange(other.m_mapped, nullptr);
    m_mappedSize = std::exchange(other.m_mappedSize, 0);
    m_data = m_mapped ? static_cast<const char *>(m_mapped) : m_bytes.constData();
    m_size = std::exchange(other.m_size, 0);
    other.m_data = nullptr;
    return *this;
}

SourceBytes SourceBytes::mapFile(int fd, qsizetype size)
{
    SourceBytes source;
    if (size <= 0)
        return source;
    void *mapped = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return source;
    if (!watchMapping(static_cast<const char *>(mapped), size)) {
        ::munmap(mapped, size_t(size));
        return source;
    }
    source.m_mapped = mapped;
    source.m_mappedSize = size;
    source.m_data = static_cast<const char *>(mapped);
    source.m_size = size;
    return source;
}

void SourceBytes::release()
{
    if (m_mapped) {
        unwatchMapping(static_cast<const char *>(m_mapped));
        ::munmap(m_mapped, size_t(m_mappedSize));
    }
    m_mapped = nullptr;
    m_mappedSize = 0;
    m_bytes = QByteArray();
    m_data = nullptr;
    m_size = 0;
}

} // namespace textview
