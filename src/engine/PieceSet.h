#pragma once

#include <cstdint>
#include <vector>

namespace quillo {

/** What a merge script knows of the pieces it rebuilds a file from. */
struct PieceSet
{
    std::uint32_t count = 0;
    /// The size of piece k at index k - 1; empty when not known, and then not checked.
    std::vector<std::uint64_t> sizes{};
    /// The checksum file N.sha256 stands beside the pieces.
    bool checksumFile = false;
};

} // namespace quillo
