#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillo {

class EasySplit;
class FileSystem;

/** What could not be forced onto the disk, and the system's code for why. */
struct SyncFailure
{
    std::string path;
    int error = 0;
};

/**
 * Forces the pieces of a finished split and their folder onto the disk, so that deleting the
 * source afterwards cannot leave a power cut without a whole copy. Pieces numbered below
 * `firstOnThisDisk` that are no longer in the destination left with an earlier disk and are
 * skipped. Returns the first failure, or nothing when everything is safe.
 */
std::optional<SyncFailure> syncSplitPieces(FileSystem& fileSystem, const EasySplit& split,
                                           std::uint32_t firstOnThisDisk);

} // namespace quillo
