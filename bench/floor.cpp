// The least work any view of a text must do before it can paint: map the file, find its lines and
// wrap every line into rows of 75 columns on the byte grid, keeping only the start offset of each
// row. No Qt, no window, no allocation per line. Its time bounds from below what our view can
// reach on the same file, measured the same way as the views' first paint:
//   bench_floor <file> <start ns>
// <start ns> is CLOCK_REALTIME in nanoseconds taken just before the program was started
// (`date +%s%N`). Prints one line of key=value pairs: done_ms, maxrss_kb, lines, rows.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
constexpr std::size_t kColumns = 75;

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// Appends the row starts of the line [begin, end) to rows. A line gives at least one row; a row
// ends before a double-byte character that would cross the 75th column.
void wrapLine(const unsigned char *text, std::size_t begin, std::size_t end,
              std::vector<std::uint32_t> &rows)
{
    std::size_t rowStart = begin;
    rows.push_back(static_cast<std::uint32_t>(rowStart));
    std::size_t i = begin;
    while (end - rowStart > kColumns) {
        const std::size_t limit = rowStart + kColumns;
        while (i < limit) {
            const std::size_t step = isLeadByte(text[i]) && i + 1 < end ? 2 : 1;
            if (i + step > limit)
                break;
            i += step;
        }
        rowStart = i;
        rows.push_back(static_cast<std::uint32_t>(rowStart));
    }
}

// The next CR and the next LF, each found once: one pass over the text whatever its breaks.
class BreakFinder {
public:
    BreakFinder(const unsigned char *begin, const unsigned char *end)
        : m_end(end), m_cr(find(begin, '\r')), m_lf(find(begin, '\n'))
    {}

    // The first CR or LF at or after from, or the end of the text.
    const unsigned char *next(const unsigned char *from)
    {
        if (m_cr < from)
            m_cr = find(from, '\r');
        if (m_lf < from)
            m_lf = find(from, '\n');
        return m_cr < m_lf ? m_cr : m_lf;
    }

private:
    const unsigned char *find(const unsigned char *from, int byte) const
    {
        if (from == m_end)
            return m_end;
        const void *hit = std::memchr(from, byte, static_cast<std::size_t>(m_end - from));
        return hit ? static_cast<const unsigned char *>(hit) : m_end;
    }

    const unsigned char *m_end;
    const unsigned char *m_cr;
    const unsigned char *m_lf;
};
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <start ns>\n", argv[0]);
        return 2;
    }
    const long long startNs = std::atoll(argv[2]);
    const int fd = open(argv[1], O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    const unsigned char *text = nullptr;
    if (size > 0) {
        void *map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            std::perror("mmap");
            return 1;
        }
        text = static_cast<const unsigned char *>(map);
    }

    // A first guess of one row per 16 bytes (short lines of verse) spares most regrowth copies.
    std::vector<std::uint32_t> rows;
    rows.reserve(size / 16 + 1);
    std::size_t lines = 0;
    const unsigned char *end = text + size;
    const unsigned char *lineStart = text;
    BreakFinder breaks(text, end);
    while (lineStart < end) {
        const unsigned char *lineEnd = breaks.next(lineStart);
        wrapLine(text, lineStart - text, lineEnd - text, rows);
        ++lines;
        if (lineEnd == end)
            break;
        // CR LF is one break; CR alone and LF alone are one each.
        lineStart =
            lineEnd + (lineEnd[0] == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
    const long long doneNs = nowNs();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("done_ms=%.2f maxrss_kb=%ld lines=%zu rows=%zu\n", (doneNs - startNs) / 1e6,
                usage.ru_maxrss, lines, rows.size());
    return 0;
}
