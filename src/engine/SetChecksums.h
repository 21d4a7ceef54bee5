#pragma once

#include "EngineError.h"
#include "Sha256.h"

#include <string>
#include <vector>

namespace quillo {

class FileSystem;

/**
 * What the checksum file beside a set of pieces says. The merge and verifySet() read it the
 * same way: N.sha256 beside N.1 must list N.1 … N.k in number order (k ≥ 1) and then N, with no
 * other line, or it is invalid.
 */
struct SetChecksums
{
    enum class Status
    {
        Absent,  ///< nothing stands at the checksum file's name
        Invalid, ///< something does, but it cannot be read or is no checksum file of this set
        Read,
    };

    Status status = Status::Absent;
    std::string path;                   ///< the checksum file
    std::vector<Sha256::Digest> pieces; ///< index: piece number - 1
    Sha256::Digest whole{};
    EngineError
        failure; ///< Invalid: the checksum file and the system's code or kChecksumFileInvalid
};

/// Reads N.sha256 for the set whose pieces are `base` + ".1", … (`base` is N with its folder).
SetChecksums readSetChecksums(FileSystem& fileSystem, const std::string& base);

} // namespace quillo
