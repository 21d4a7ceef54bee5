#pragma once

#include "Crc32.h"
#include "Md5.h"
#include "StretchSink.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillo {

/// XORs `size` bytes at `data` into `target`.
void xorInto(char* target, const char* data, std::size_t size);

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
 * The sums of a split's parity, taken from the bytes of the pieces as a hasher reads them beside
 * the copy: each piece's MD5, that of its first 16 KiB, and the MD5 and CRC-32 of its slice (the
 * piece zero-padded to the slice size), and the one recovery slice, which with exponent 0 is the
 * XOR of all slices. The padding is only arithmetic: zeros change no XOR, and the slice sums
 * feed them without their being stored.
 *
 * The recovery slice is held in memory, one slice size of it: a split with fixed-size pieces
 * allocates it before the first byte (so that a lack of memory stops it at once); a split that
 * learns its piece sizes as it goes grows it with the largest piece, and keeps each piece's MD5
 * state until the slice size is known.
 */
class ParitySlices : public StretchSink
{
public:
    /// Bytes at the start of a file that its identity hashes.
    static constexpr std::uint64_t kHeadBytes = std::uint64_t{16} * 1024;

    /// `largestPiece`: the size of the largest piece when known before the first byte.
    explicit ParitySlices(std::optional<std::uint64_t> largestPiece);
    ~ParitySlices() override;
    ParitySlices(const ParitySlices&) = delete;
    ParitySlices& operator=(const ParitySlices&) = delete;

    /// Allocates the recovery slice when its size is known; false when memory is short.
    bool start();

    void take(const char* data, std::size_t size) override;
    void endPiece() override;

    /// The largest piece rounded up to a multiple of 4.
    std::uint64_t sliceSize() const;

    /// After the last piece: the sums of every piece, named in turn by `names`.
    std::vector<ParityPiece> finish(const std::vector<std::string>& names);

    /// The recovery slice, sliceSize() bytes.
    const unsigned char* recovery() const { return m_recovery.get(); }

private:
    /** A finished piece whose slice sums wait for the slice size. */
    struct Pending
    {
        ParityPiece sums;
        std::optional<Md5> slice; ///< the MD5 over the piece, to be padded
        Crc32 crc;
    };

    void growRecovery(std::uint64_t size);
    void finishSlice(Pending& piece, std::uint64_t sliceSize) const;

    struct FreeDeleter
    {
        void operator()(unsigned char* block) const { std::free(block); }
    };

    const std::optional<std::uint64_t> m_knownSlice;
    std::unique_ptr<unsigned char, FreeDeleter> m_recovery;
    std::uint64_t m_recoverySize = 0;
    std::uint64_t m_largest = 0;
    Md5 m_file;
    Md5 m_head;
    Crc32 m_crc;
    std::uint64_t m_length = 0;
    std::vector<Pending> m_pieces;
};

} // namespace quillo
