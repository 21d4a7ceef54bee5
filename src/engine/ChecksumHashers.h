#pragma once

#include "BackgroundHasher.h"

#include <array>
#include <memory>

namespace quillo {

class ParitySlices;

/**
 * The digests a checksum file needs, each piece's and the whole file's, computed on two threads
 * of their own: every byte is hashed twice, and on two processors that takes no longer than
 * hashing it once. With parity, a third thread takes its MD5 sums and the pieces' thread its
 * CRC-32 and recovery slice. Without `digests` only the parity runs, on two threads (pieceDigest()
 * then gives empty digests, wholeDigest() nothing). The interface is BackgroundHasher's; every
 * hasher gets every stretch.
 */
class ChecksumHashers
{
public:
    explicit ChecksumHashers(bool digests = true, ParitySlices* parity = nullptr);

    /// Starts the threads; false when one is refused (failure() says why).
    bool start();

    void add(File& file, const std::string& path, std::uint64_t offset, std::uint64_t length);
    void endPiece();
    bool failed() const;
    /// Waits until every hasher is past piece `index`, so that its file may close.
    std::optional<Sha256::Digest> pieceDigest(std::size_t index);
    /// Waits for every stretch handed over; call it once, at the end.
    std::optional<Sha256::Digest> wholeDigest();
    EngineError failure() const;

private:
    /// Every hasher, absent ones as null.
    std::array<BackgroundHasher*, 4> hashers() const;

    std::unique_ptr<BackgroundHasher> m_pieces;
    std::unique_ptr<BackgroundHasher> m_whole;
    std::unique_ptr<BackgroundHasher> m_parity; ///< the parity's MD5 sums
    std::unique_ptr<BackgroundHasher> m_slices; ///< the rest of the parity, when m_pieces is absent
};

} // namespace quillo
