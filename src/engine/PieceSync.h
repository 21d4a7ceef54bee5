#pragma once

#include "EngineError.h"

#include <cstdint>
#include <string>

namespace quillo {

class FileSystem;

/**
 * Forces pieces `first` to `last` of `sourceFN` in `destFolder`, and then the folder's entries,
 * onto the disk, so that a power cut after the source is deleted or the disk is taken out cannot
 * lose them. Returns the first failure (the piece or folder and the system's code), or an empty
 * error when everything is on the disk.
 */
EngineError syncPieceFiles(FileSystem& fileSystem, const std::string& destFolder,
                           const std::string& sourceFN, std::uint32_t first, std::uint32_t last);

} // namespace quillo
