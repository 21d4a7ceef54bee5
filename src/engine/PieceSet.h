#pragma once

#include "Sha256.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillo {

/** What a merge script knows of the pieces it rebuilds a file from. */
struct PieceSet
{
    std::uint32_t count = 0;
    /// The size of piece k at index k - 1; empty when not known, and then not checked.
    std::vector<std::uint64_t> sizes{};
    /// The digest of piece k at index k - 1, the one the checksum file N.sha256 beside the pieces
    /// gives; empty when no checksum file was written.
    std::vector<Sha256::Digest> digests{};
    /// The whole file's digest, the one of N.whole.sha256, when that file was written.
    std::optional<Sha256::Digest> whole{};
    /// The digits of the piece numbers in their names (pieceName()): 1 for N.1, 3 for N.001.
    unsigned width = 1;
};

} // namespace quillo
