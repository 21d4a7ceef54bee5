#pragma once

#include "EngineError.h"
#include "ParitySlices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

class File;
class FileSystem;

/// Reads exactly `size` bytes of `file` at `offset`: 0, the system's code, or
/// EngineError::kEndedEarly when the file ends before them.
int readExactly(File& file, char* buffer, std::size_t size, std::uint64_t offset);

/**
 * What the parity files beside a set say, as far as a rebuild needs it: the slice size, each
 * piece's name, length and MD5s, and where the one recovery slice of exponent 0 lies in
 * N.vol0+1.par2. Only the layout a split writes can be used: one slice per piece (every piece at
 * most one slice long), so that the recovery slice is the XOR of the zero-padded pieces.
 */
struct ParityLayout
{
    std::uint64_t sliceSize = 0;
    std::vector<ParityPiece> pieces; ///< slice sums unset: a rebuild checks the whole piece
    std::string volumePath;
    std::uint64_t recoveryOffset = 0; ///< of the recovery slice's first byte in the volume

    /// The piece of that bare name, or null.
    const ParityPiece* find(std::string_view name) const;
};

/**
 * Reads N.par2 and N.vol0+1.par2 beside the set `base` (N with its folder). Every packet outside
 * the recovery data is checked against its own MD5, and a damaged one is passed over, so the
 * description may come from either file; the recovery slice is taken on trust, since the rebuilt
 * piece is checked against its digests. Nothing, with `failure` naming a file, when they cannot
 * be read, describe no usable set, or use another layout (EngineError::kParityInvalid, or the
 * system's code).
 */
std::optional<ParityLayout> readParity(FileSystem& fileSystem, const std::string& base,
                                       EngineError& failure);

} // namespace quillo
