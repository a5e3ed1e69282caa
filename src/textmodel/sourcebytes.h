#pragma once

#include <QByteArray>

#include <algorithm>

namespace textview {

// The bytes a text starts from: a byte array, or a file mapped read-only. A mapped file is
// never written, and its pages are the system's file cache, so a large text costs no copy.
class SourceBytes {
public:
    SourceBytes() = default;
    explicit SourceBytes(QByteArray bytes);
    ~SourceBytes();
    SourceBytes(SourceBytes &&other) noexcept;
    SourceBytes &operator=(SourceBytes &&other) noexcept;
    SourceBytes(const SourceBytes &) = delete;
    SourceBytes &operator=(const SourceBytes &) = delete;

    // Maps `size` bytes of the regular file open as `fd`; an empty source when it cannot.
    static SourceBytes mapFile(int fd, qsizetype size);

    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isMapped() const { return m_mapped != nullptr; }
    // Only the first `size` bytes count from now on.
    void truncate(qsizetype size) { m_size = std::min(m_size, size); }

private:
    void release();

    QByteArray m_bytes;
    void *m_mapped = nullptr;
    qsizetype m_mappedSize = 0;
    const char *m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace textview
