#pragma once

// Digests computed directly, to hold the engines' checksums against.
#include "ChecksumFile.h"
#include "Sha256.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillo::test {

inline Sha256::Digest digestOf(std::string_view bytes)
{
    Sha256 hash;
    hash.update(bytes.data(), bytes.size());
    return hash.finish();
}

/// The lines of the checksum file of `stem` cut into `pieces`: stem.1 …, then stem for them all.
inline std::vector<ChecksumLine> linesFor(const std::string& stem,
                                          const std::vector<std::string>& pieces)
{
    std::vector<ChecksumLine> lines;
    std::string whole;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        lines.push_back({stem + "." + std::to_string(i + 1), digestOf(pieces[i])});
        whole += pieces[i];
    }
    lines.push_back({stem, digestOf(whole)});
    return lines;
}

} // namespace quillo::test
