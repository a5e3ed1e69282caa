/*
 * Keeps a text as an ordered table of pieces, each a pointer and length into the shared source or
 * into a block of added bytes, with m_starts holding one part per piece at the same index. Edits
 * first cut pieces with splitAt so that their ends fall on piece boundaries, then remove or insert
 * whole pieces in both tables together. Added blocks are freed only by reset, and range may swap
 * the pieces a span crosses for one gathered piece without changing the text.
 */
#include "textmodel/piecestore.h"

#include <unistd.h>

#include <cstring>
#include <utility>

namespace textview {

namespace {

// Added bytes come in blocks of at least this size; a larger insertion gets a block of its own.
constexpr int kBlockBytes = 64 * 1024;

// One zeroed byte, so an empty range still gets a readable, non-null pointer.
const char kNothing[1] = {0};

} // namespace

PieceStore::PieceStore() = default;

PieceStore::~PieceStore() = default;

void PieceStore::reset(std::shared_ptr<const SourceBytes> source)
{
    m_source = std::move(source);
    m_pieces.clear();
    // Dropping the blocks frees every added byte, so pointers handed out by range() or pieces()
    // end here.
    m_blocks.clear();
    m_free = nullptr;
    m_freeLength = 0;
    m_blockBytes = 0;
    const int size = int(m_source->size());
    m_starts.beginAssign(16);
    if (size > 0) {
        m_pieces.insert(0, Piece{m_source->data(), size});
        // An empty source leaves no piece at all, and size() is then 0.
        m_starts.appendStart(0);
    }
    m_starts.endAssign(size);
}

std::shared_ptr<const SourceBytes> PieceStore::wholeSource() const
{
    if (!m_source || size() != m_source->size())
        return nullptr;
    // Only a table of one piece beginning at the source's first byte still is the source, or a
    // table of none when both sizes are 0; with equal sizes that one piece spans the source whole.
    if (m_pieces.size() == 1 && m_pieces.at(0).data != m_source->data())
        return nullptr;
    return m_pieces.size() <= 1 ? m_source : nullptr;
}

const char *PieceStore::range(int pos, int count) const
{
    if (count <= 0)
        return kNothing;
    const int p = m_starts.partOf(pos);
    const Piece piece = m_pieces.at(p);
    const int offset = pos - m_starts.start(p);
    if (offset + count <= piece.length)
        return piece.data + offset;

    // The bytes stay the same; only how they are held changes.
    auto *self = const_cast<PieceStore *>(this);
    // Worked case: pieces of 10 and 5 bytes and range(8, 4). Offset 8 plus 4 passes 10, so the 4
    // bytes are copied out, splitAt(8) and splitAt(12) leave pieces of 8, 2, 2 and 3, and pieces 1
    // and 2 give way to the gathered one: 8, 4, 3.
    char *gathered = self->allocate(count);
    copyTo(pos, count, gathered);
    const int first = self->splitAt(pos);
    const int end = self->splitAt(pos + count);
    self->m_pieces.remove(first, end - first);
    self->m_starts.removeParts(first, end - first);
    self->m_starts.insertPart(first, pos);
    self->m_pieces.insert(first, Piece{gathered, count});
    return gathered;
}

void PieceStore::copyTo(int pos, int count, char *out) const
{
    if (count <= 0)
        return;
    int p = m_starts.partOf(pos);
    int offset = pos - m_starts.start(p);
    while (count > 0) {
        const Piece piece = m_pieces.at(p);
        const int take = std::min(count, piece.length - offset);
        std::memcpy(out, piece.data + offset, size_t(take));
        out += take;
        count -= take;
        offset = 0;
        ++p;
    }
}

int PieceStore::splitAt(int pos)
{
    // A position at or past the end needs no cut; the index past the last piece is where text at
    // the end goes.
    if (pos >= size())
        return m_starts.parts();
    const int p = m_starts.partOf(pos);
    const int start = m_starts.start(p);
    if (start == pos)
        return p;
    const Piece piece = m_pieces.at(p);
    const int head = pos - start;
    // Example: a 10-byte piece starting at 20, cut at 24, becomes pieces of 4 and 6 bytes over the
    // same memory, the second starting at 24.
    m_pieces.set(p, Piece{piece.data, head});
    m_pieces.insert(p + 1, Piece{piece.data + head, piece.length - head});
    m_starts.insertPart(p + 1, pos);
    return p + 1;
}

char *PieceStore::allocate(int count)
{
    // A too-small rest of the current block is left unused, and a new block of kBlockBytes starts,
    // or of exactly count for a larger request.
    if (m_freeLength < count) {
        const int length = std::max(count, kBlockBytes);
        m_blocks.push_back(std::make_unique<char[]>(size_t(length)));
        m_blockBytes += size_t(length);
        m_free = m_blocks.back().get();
        m_freeLength = length;
    }
    char *bytes = m_free;
    m_free += count;
    m_freeLength -= count;
    return bytes;
}

void PieceStore::insertPiece(int index, int pos, Piece piece)
{
    m_pieces.insert(index, piece);
    m_starts.insertPart(index, pos);
    m_starts.addToLength(index, piece.length);
}

void PieceStore::insert(int pos, const char *bytes, int count)
{
    if (count <= 0)
        return;
    if (pos > 0) {
        // Typing: a piece that ends here and at the end of the added bytes just grows.
        const int p = m_starts.partOf(pos - 1);
        Piece piece = m_pieces.at(p);
        // This holds only when the piece ends at pos and its bytes end where the free space
        // begins, so it holds the bytes allocated last; the new bytes then go right after them.
        if (m_starts.start(p) + piece.length == pos && piece.data + piece.length == m_free &&
            m_freeLength >= count) {
            std::memcpy(m_free, bytes, size_t(count));
            m_free += count;
            m_freeLength -= count;
            piece.length += count;
            m_pieces.set(p, piece);
            m_starts.addToLength(p, count);
            return;
        }
    }
    char *added = allocate(count);
    std::memcpy(added, bytes, size_t(count));
    insertPiece(splitAt(pos), pos, Piece{added, count});
}

void PieceStore::remove(int pos, int count)
{
    if (count <= 0)
        return;
    const int first = splitAt(pos);
    const int end = splitAt(pos + count);
    m_pieces.remove(first, end - first);
    m_starts.removeParts(first, end - first);
    m_starts.addToLength(first - 1, -count);
}

QList<QByteArrayView> PieceStore::pieces() const
{
    if (m_source && m_source->isMapped()) {
        // The system reads the runs itself when they are written to a file, and a page the
        // file lost meanwhile would fail that write: each page is read here first, which puts
        // zeros in place of a lost one.
        const auto page = qsizetype(::sysconf(_SC_PAGESIZE));
        const volatile char *bytes = m_source->data();
        // The volatile pointer keeps these reads from being dropped as unused.
        for (qsizetype at = 0; at < m_source->size(); at += page)
            (void)bytes[at];
    }
    QList<QByteArrayView> runs;
    runs.reserve(m_pieces.size());
    for (int p = 0; p < m_pieces.size(); ++p) {
        const Piece piece = m_pieces.at(p);
        runs.append(QByteArrayView(piece.data, piece.length));
    }
    return runs;
}

size_t PieceStore::capacityBytes() const
{
    return m_blockBytes + m_pieces.capacityBytes() + m_starts.capacityBytes();
}

} // namespace textview
