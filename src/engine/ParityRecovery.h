#pragma once

#include "Crc32.h"
#include "StretchSink.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace quillo {

/// XORs `size` bytes at `data` into `target`.
void xorInto(char* target, const char* data, std::size_t size);

/**
 * The part of the parity that is cheap per byte: each slice's CRC-32 and the one recovery slice,
 * which with exponent 0 is the XOR of all slices. Both together cost a fraction of a hash, so
 * they ride on a hasher thread that computes something else as well. The padding is only
 * arithmetic: zeros change no XOR, and the CRC is fed them without their being stored.
 *
 * The recovery slice is held in memory, one slice size of it: with the slice size known before
 * the first byte, start() allocates it (so that a lack of memory stops the split at once);
 * otherwise it grows with the largest piece, and each piece's CRC waits for finish() to be padded.
 */
class ParityRecovery : public StretchSink
{
public:
    /// `sliceSize`: the slice size when known before the first byte.
    explicit ParityRecovery(std::optional<std::uint64_t> sliceSize);
    ~ParityRecovery() override;
    ParityRecovery(const ParityRecovery&) = delete;
    ParityRecovery& operator=(const ParityRecovery&) = delete;

    /// Allocates the recovery slice when its size is known; false when memory is short.
    bool start();

    void take(const char* data, std::size_t size) override;
    void endPiece() override;

    /// After the last piece: the CRC-32 of every slice padded to `sliceSize`, which also becomes
    /// (at least 4 bytes) the size of the recovery slice.
    std::vector<std::uint32_t> finish(std::uint64_t sliceSize);

    /// The recovery slice, of the size given to finish().
    const unsigned char* recovery() const { return m_recovery.get(); }

private:
    /** A finished piece whose slice CRC may still wait for padding. */
    struct Pending
    {
        std::uint64_t length = 0;
        Crc32 crc;
        bool padded = false;
    };

    void growRecovery(std::uint64_t size);
    static void pad(Pending& piece, std::uint64_t sliceSize);

    struct FreeDeleter
    {
        void operator()(unsigned char* block) const { std::free(block); }
    };

    const std::optional<std::uint64_t> m_knownSlice;
    std::unique_ptr<unsigned char, FreeDeleter> m_recovery;
    std::uint64_t m_recoverySize = 0;
    Crc32 m_crc;
    std::uint64_t m_length = 0;
    std::vector<Pending> m_pieces;
};

} // namespace quillo
