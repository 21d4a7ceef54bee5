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

/// How a front end answers a request for another disk.
enum class DiskAnswer
{
    Inserted, ///< the disk is in (at `folder`, which the handler may have changed)
    SetEnds,  ///< there is no such piece: the set ends before it (a merge only)
    GiveUp,   ///< stop the run
};

/**
 * A request for the disk that is to take piece `piece` (a split) or that holds it (a merge).
 * `folder`, ending in a separator, is where the run will look; a handler that knows where the new
 * disk appears (a stick mounts at a folder of its own) puts that folder there. `answer` is
 * Inserted on entry; SetEnds counts only where `mayEndSet` says the run can take it.
 */
struct DiskRequest
{
    std::uint32_t piece = 0;
    std::string folder;
    bool mayEndSet = false;
    DiskAnswer answer = DiskAnswer::Inserted;
};

/// Asks for another disk, as NeedDiskEvent does, letting the answer name its folder.
using NeedDiskAtEvent = std::function<void(DiskRequest& request)>;

/// A free-space split would fill `folder`'s disk, which cannot be swapped for another, to its
/// last free byte (`freeBytes`); set fill to false to write nothing.
using FillDiskEvent =
    std::function<void(const std::string& folder, std::uint64_t freeBytes, bool& fill)>;

/// A regular file named fileName (a full path) exists; set overWrite to false to keep it.
using OverWriteEvent = std::function<void(const std::string& fileName, bool& overWrite)>;

/// Regular files stand at the full names in fileNames, which the run would replace or remove; set
/// overWrite to false to keep them all, which ends the run before it writes anything.
using OverWriteSetEvent =
    std::function<void(const std::vector<std::string>& fileNames, bool& overWrite)>;

/**
 * A set without a checksum file has a piece before the last, `fileName` (a full path), of `size`
 * bytes where the first piece has `firstSize`. A set cut to one size has equal pieces before the
 * last, so this is the usual trace of a transfer cut short (a download that stopped early). Set
 * join to false to write nothing.
 */
using IrregularPieceEvent = std::function<void(const std::string& fileName, std::uint64_t size,
                                               std::uint64_t firstSize, bool& join)>;

/**
 * Piece `fileName` (a full path) of a checked set is missing (`missing`) or does not match its
 * checksum, and the parity files beside the set may rebuild it from the others. Set rebuild to
 * false to leave it, which ends the run as if there were no parity files.
 */
using RebuildPieceEvent =
    std::function<void(const std::string& fileName, bool missing, bool& rebuild)>;

/// The share of the work done, 0 to 100.
using ProgressEvent = std::function<void(std::uint32_t percentDone)>;

/// The bytes this run has moved so far, told after every transfer step: finer than the share
/// done, which a merge tells only per piece.
using ByteProgressEvent = std::function<void(std::uint64_t bytesDone)>;

} // namespace quillo
