#pragma once

#include "BackgroundHasher.h"

#include <memory>

namespace quillo {

class StretchSink;

/**
 * The digests a checksum file needs, each piece's and the whole file's, computed on two threads
 * of their own: every byte is hashed twice, and on two processors that takes no longer than
 * hashing it once. With a parity sink, a third thread feeds it the same stretches. Without
 * `digests` only the parity thread runs (pieceDigest() then gives empty digests, wholeDigest()
 * nothing). The interface is BackgroundHasher's; every hasher gets every stretch.
 */
class ChecksumHashers
{
public:
    explicit ChecksumHashers(bool digests = true, StretchSink* parity = nullptr);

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
    std::unique_ptr<BackgroundHasher> m_pieces;
    std::unique_ptr<BackgroundHasher> m_whole;
    std::unique_ptr<BackgroundHasher> m_parity;
};

} // namespace quillo
