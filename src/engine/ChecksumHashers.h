#pragma once

#include "BackgroundHasher.h"

namespace quillo {

/**
 * The digests a checksum file needs, each piece's and the whole file's, computed on two threads
 * of their own: every byte is hashed twice, and on two processors that takes no longer than
 * hashing it once. The interface is BackgroundHasher's; both hashers get every stretch.
 */
class ChecksumHashers
{
public:
    ChecksumHashers();

    /// Starts both threads; false when either is refused (failure() says why).
    bool start();

    void add(File& file, const std::string& path, std::uint64_t offset, std::uint64_t length);
    void endPiece();
    bool failed() const { return m_pieces.failed() || m_whole.failed(); }
    /// Waits until both hashers are past piece `index`, so that its file may close.
    std::optional<Sha256::Digest> pieceDigest(std::size_t index);
    /// Waits for every stretch handed over; call it once, at the end.
    std::optional<Sha256::Digest> wholeDigest();
    EngineError failure() const;

private:
    BackgroundHasher m_pieces;
    BackgroundHasher m_whole;
};

} // namespace quillo
