/*
 * Computes, for each piece fed through take() and closed by endPiece(), its whole MD5, the MD5 of
 * its first kHeadBytes, and its slice MD5 over the piece zero-padded to the slice size. One
 * running state per piece serves both the whole and the slice sum, so each byte is hashed once for
 * the two.
 */
#include "ParityDigests.h"

#include <algorithm>

namespace quillo {

ParityDigests::ParityDigests(std::optional<std::uint64_t> sliceSize) : m_knownSlice(sliceSize) {}

void ParityDigests::take(const char* data, std::size_t size)
{
    // For example, at m_length 16000 with 1000 new bytes, only min(1000, 384) = 384 bytes go into
    // the head.
    if (m_length < kHeadBytes)
        m_head.update(
            data, static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes - m_length)));
    m_file.update(data, size);
    m_length += size;
}

void ParityDigests::endPiece()
{
    Pending piece;
    piece.sums.length = m_length;
    piece.sums.headMd5 = m_head.finish();
    // A copy is finished so that the original state can go on as the slice hash.
    piece.sums.fileMd5 = m_file.copy().finish();
    piece.slice = std::move(m_file);
    m_file = Md5();
    m_largest = std::max(m_largest, m_length);
    m_length = 0;
    // With the slice size known, the state is padded at once rather than kept for every piece.
    if (m_knownSlice)
        finishSlice(piece, *m_knownSlice);
    m_pieces.push_back(std::move(piece));
}

std::vector<ParityDigests::Piece> ParityDigests::finish(std::uint64_t sliceSize)
{
    std::vector<Piece> pieces;
    pieces.reserve(m_pieces.size());
    for (auto& piece : m_pieces) {
        finishSlice(piece, sliceSize);
        pieces.push_back(piece.sums);
    }
    return pieces;
}

void ParityDigests::finishSlice(Pending& piece, std::uint64_t sliceSize)
{
    // Pieces already padded in endPiece() have no state left and are skipped.
    if (!piece.slice)
        return;
    piece.slice->updateZeros(sliceSize - piece.sums.length);
    piece.sums.sliceMd5 = piece.slice->finish();
    piece.slice.reset();
}

} // namespace quillo
