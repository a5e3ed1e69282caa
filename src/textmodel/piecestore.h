#pragma once

#include "textmodel/gapbuffer.h"
#include "textmodel/partitioning.h"
#include "textmodel/sourcebytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <vector>

namespace textview {

// A text's bytes as a piece table: the source bytes, never changed, and the bytes added by edits
// in blocks that never move, each piece a run of one of them. Inserting or removing touches only
// the pieces at the edit; where they lie is a Partitioning, so finding a position costs a binary
// search. Pointers to the bytes stay valid until the store is reset.
class PieceStore {
public:
    PieceStore();
    ~PieceStore();
    PieceStore(const PieceStore &) = delete;
    PieceStore &operator=(const PieceStore &) = delete;

    // The store holds `source` as its one piece; several stores may share one source.
    void reset(std::shared_ptr<const SourceBytes> source);
    // The bytes the store started from, whatever became of them since.
    const SourceBytes *source() const { return m_source.get(); }
    // The source, when the store holds it unchanged and whole; nullptr otherwise.
    std::shared_ptr<const SourceBytes> wholeSource() const;
    int size() const { return m_starts.start(m_starts.parts()); }

    // Bytes [pos, pos + count) in one run. A range that spans pieces is gathered once into an
    // added block, which then serves it as one piece.
    const char *range(int pos, int count) const;
    void copyTo(int pos, int count, char *out) const;
    void insert(int pos, const char *bytes, int count);
    void remove(int pos, int count);
    // The runs that make up the whole text, in order, safe to hand to the system.
    QList<QByteArrayView> pieces() const;

    // Memory held apart from the source: the added blocks and the piece table.
    size_t capacityBytes() const;

private:
    struct Piece {
        const char *data;
        int length;
    };

    // Splits the piece that holds `pos` so that a piece starts there; returns that piece's
    // index (pieceCount() for the end).
    int splitAt(int pos);
    char *allocate(int count);
    void insertPiece(int index, int pos, Piece piece);

    std::shared_ptr<const SourceBytes> m_source;
    GapBuffer<Piece> m_pieces;
    Partitioning m_starts;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    int m_freeLength = 0;
    size_t m_blockBytes = 0;
};

} // namespace textview
