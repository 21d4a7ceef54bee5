#pragma once

#include "Md5.h"
#include "StretchSink.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillo {

/**
 * The MD5 sums the parity files keep of each piece: of the piece, of its first 16 KiB and of its
 * slice (the piece zero-padded to the slice size). MD5 is one serial stream per piece and the
 * costliest of the parity sums, so this part gets a hasher thread of its own; ParityRecovery
 * takes the rest of the parity on another.
 *
 * Without the slice size known before the first byte, each piece's MD5 state is kept until
 * finish() learns it.
 */
class ParityDigests : public StretchSink
{
public:
    /// Bytes at the start of a file that its identity hashes.
    static constexpr std::uint64_t kHeadBytes = std::uint64_t{16} * 1024;

    /** The sums of one finished piece. */
    struct Piece
    {
        std::uint64_t length = 0;
        Md5::Digest fileMd5{};
        Md5::Digest headMd5{};
        Md5::Digest sliceMd5{};
    };

    /// `sliceSize`: the slice size when known before the first byte.
    explicit ParityDigests(std::optional<std::uint64_t> sliceSize);

    void take(const char* data, std::size_t size) override;
    void endPiece() override;

    /// The length of the longest piece so far.
    std::uint64_t largest() const { return m_largest; }

    /// After the last piece: the sums of every piece, their slices padded to `sliceSize`.
    std::vector<Piece> finish(std::uint64_t sliceSize);

private:
    /** A finished piece whose slice MD5 waits for the slice size. */
    struct Pending
    {
        Piece sums;
        std::optional<Md5> slice; ///< the MD5 over the piece, to be padded
    };

    static void finishSlice(Pending& piece, std::uint64_t sliceSize);

    const std::optional<std::uint64_t> m_knownSlice;
    Md5 m_file;
    Md5 m_head;
    std::uint64_t m_length = 0;
    std::uint64_t m_largest = 0;
    std::vector<Pending> m_pieces;
};

} // namespace quillo
