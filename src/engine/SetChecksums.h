#pragma once

#include "EngineError.h"
#include "Sha256.h"

#include <string>
#include <vector>

namespace quillo {

class FileSystem;

/**
 * What the checksum files beside a set of pieces say. The merge and verifySet() read them the
 * same way. N.sha256 beside N.1 (or N.001, …) must list N.1 … N.k (N.001 … as the first piece) in
 * number order (k ≥ 1) and nothing else, and N.whole.sha256 must hold the one line of N. Sets
 * written by earlier versions keep N's line last in N.sha256 and have no N.whole.sha256; they are
 * read too. Anything else is invalid, and so is a set without N.whole.sha256 in the new form:
 * without the whole file's digest, a checksum file that lost a piece's line could not be caught.
 */
struct SetChecksums
{
    enum class Status
    {
        Absent,  ///< nothing stands at N.sha256
        Invalid, ///< something does, but it cannot be read or is no checksum file of this set
        Read,
    };

    Status status = Status::Absent;
    std::string path;                   ///< N.sha256
    std::string wholePath;              ///< where `whole` came from: N.whole.sha256, or N.sha256
    std::vector<Sha256::Digest> pieces; ///< index: piece number - 1
    Sha256::Digest whole{};
    /// Invalid: the file at fault and the system's code, or kChecksumFileInvalid, kIsFolder,
    /// kNotRegular, kMissing.
    EngineError failure;
};

/// Reads N.sha256 and N.whole.sha256 for the set whose pieces are pieceName(base, 1, width), …
/// (`base` is N with its folder): the lines must name the pieces as that width writes them.
SetChecksums readSetChecksums(FileSystem& fileSystem, const std::string& base, unsigned width = 1);

} // namespace quillo
