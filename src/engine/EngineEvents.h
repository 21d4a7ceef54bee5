#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillo {

/**
 * Questions and reports that the split and merge engines raise while they work. Each answer
 * parameter is true on entry, so an event nobody handles means "go on". A handler may throw; the
 * engine then ends with its failure result (the merge's overwrite question excepted, whose error
 * reaches the caller).
 */

/// The destination has no room for piece diskId; set cont to false to give up the split.
using NeedDiskEvent = std::function<void(std::uint32_t diskId, bool& cont)>;

/// A regular file named fileName (a full path) exists; set overWrite to false to keep it.
using OverWriteEvent = std::function<void(const std::string& fileName, bool& overWrite)>;

/// Regular files stand at the full names in fileNames, which the run would replace or remove; set
/// overWrite to false to keep them all, which ends the run before it writes anything.
using OverWriteSetEvent =
    std::function<void(const std::vector<std::string>& fileNames, bool& overWrite)>;

/// The share of the work done, 0 to 100.
using ProgressEvent = std::function<void(std::uint32_t percentDone)>;

/// The bytes this run has moved so far, told after every transfer step: finer than the share
/// done, which a merge tells only per piece.
using ByteProgressEvent = std::function<void(std::uint64_t bytesDone)>;

} // namespace quillo
