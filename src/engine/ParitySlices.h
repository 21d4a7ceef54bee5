#pragma once

#include "Md5.h"
#include "ParityDigests.h"
#include "ParityRecovery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillo {

/** What the parity files record of one piece, its slice being the piece zero-padded. */
struct ParityPiece
{
    std::string name; ///< bare, as the files name it
    std::uint64_t length = 0;
    Md5::Digest fileMd5{};
    Md5::Digest headMd5{}; ///< of the first 16 KiB
    Md5::Digest sliceMd5{};
    std::uint32_t sliceCrc = 0;
};

/**
 * The sums of a split's parity, taken from the bytes of the pieces as the hashers read them beside
 * the copy, in two parts that run on different threads: digests() the MD5 sums of each piece,
 * recovery() each slice's CRC-32 and the recovery slice. Every stretch and every end of a piece
 * must reach both; finish() may be called only once both have seen the last piece.
 *
 * The slice size is the largest piece rounded up to a multiple of 4: known before the first byte
 * for fixed-size pieces, learnt at the end for a split that finds its piece sizes as it goes.
 */
class ParitySlices
{
public:
    /// `largestPiece`: the size of the largest piece when known before the first byte.
    explicit ParitySlices(std::optional<std::uint64_t> largestPiece);

    /// Allocates the recovery slice when its size is known; false when memory is short.
    bool start() { return m_recovery.start(); }

    /// The MD5 part, for a thread of its own.
    StretchSink& digests() { return m_digests; }
    /// The CRC-32 and XOR part, light enough to share a thread.
    StretchSink& slices() { return m_recovery; }

    /// The largest piece rounded up to a multiple of 4.
    std::uint64_t sliceSize() const;

    /// After the last piece: the sums of every piece, named in turn by `names`.
    std::vector<ParityPiece> finish(const std::vector<std::string>& names);

    /// The recovery slice, sliceSize() bytes.
    const unsigned char* recovery() const { return m_recovery.recovery(); }

private:
    const std::optional<std::uint64_t> m_knownSlice;
    ParityDigests m_digests;
    ParityRecovery m_recovery;
};

} // namespace quillo
