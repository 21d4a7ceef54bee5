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

/// The lines of N.sha256 for `stem` cut into `pieces`: stem.1, stem.2, …
inline std::vector<ChecksumLine> pieceLinesFor(const std::string& stem,
                                               const std::vector<std::string>& pieces)
{
    std::vector<ChecksumLine> lines;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        lines.push_back({stem + "." + std::to_string(i + 1), digestOf(pieces[i])});
    return lines;
}

/// The line of N.whole.sha256 for `stem` cut into `pieces`.
inline ChecksumLine wholeLineFor(const std::string& stem, const std::vector<std::string>& pieces)
{
    std::string whole;
    for (const auto& piece : pieces)
        whole += piece;
    return {stem, digestOf(whole)};
}

/// The lines of N.sha256 in the form earlier versions wrote: the pieces', then the whole file's.
inline std::vector<ChecksumLine> linesFor(const std::string& stem,
                                          const std::vector<std::string>& pieces)
{
    auto lines = pieceLinesFor(stem, pieces);
    lines.push_back(wholeLineFor(stem, pieces));
    return lines;
}

} // namespace quillo::test
