#pragma once

#include <string>

namespace quillo {

/**
 * The last failure of an engine's file work: the file it concerns and the system's code for why
 * (errno on POSIX, GetLastError on Windows), or one of the engine's own codes below.
 */
struct EngineError
{
    /// Something other than a regular file (a folder, link, pipe or device) stands at a name the
    /// run would replace or remove.
    static constexpr int kNotAFile = -1;
    /// The source changed while it was split or after (size, time, or another file by its name).
    static constexpr int kSourceChanged = -2;
    /// A piece is no longer the file the split wrote.
    static constexpr int kPieceChanged = -3;
    /// A file ended before the size it had when it was opened: it changed while it was read.
    static constexpr int kEndedEarly = -4;
    /// The split did not complete, so its source stays.
    static constexpr int kIncomplete = -5;
    /// A piece, or the file joined from a set, has another SHA-256 digest than its checksum file
    /// gives.
    static constexpr int kChecksumMismatch = -6;
    /// A checksum file cannot be read as the one of its set (see SetChecksums).
    static constexpr int kChecksumFileInvalid = -7;
    /// A folder stands where a file is to be read (a piece, a checksum file).
    static constexpr int kIsFolder = -8;
    /// A pipe, socket or device stands where a file is to be read.
    static constexpr int kNotRegular = -9;
    /// A file the run needs is not there.
    static constexpr int kMissing = -10;

    /// A split would make more pieces than a set may have (EasySplit::kMaxPieces).
    static constexpr int kTooManyPieces = -11;
    /// Another run is writing a set of that name in that folder.
    static constexpr int kSetBusy = -12;
    /// A piece read back from its medium holds other bytes than the split wrote into it.
    static constexpr int kReadBackDiffers = -13;
    /// A split with parity would make more pieces than the parity files can describe
    /// (ParityFiles::kMaxSlices).
    static constexpr int kTooManyParitySlices = -14;
    /// The parity files beside a set cannot be read as this set's, or use a layout that cannot
    /// rebuild one piece from the others.
    static constexpr int kParityInvalid = -15;
    /// A piece rebuilt from the parity files does not match its digests: another piece or the
    /// recovery data is damaged too.
    static constexpr int kRebuildMismatch = -16;

    std::string path;
    int code = 0; ///< 0: no failure

    explicit operator bool() const { return code != 0; }
    bool operator==(const EngineError&) const = default;
};

/// "<path>: <reason>", the reason in the system's words ("No space left on device"), or just the
/// reason when no path is known; empty without a failure.
std::string describe(const EngineError& error);

} // namespace quillo
