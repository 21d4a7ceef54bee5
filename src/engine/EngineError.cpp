/*
 * Turns an EngineError into a sentence for the user. The engine's own negative codes get fixed
 * English reasons, and any other code goes to syscode::message for the system's wording. describe
 * adds the path in front when one is known, and returns an empty text when there is no failure.
 */
#include "EngineError.h"

#include "SystemErrors.h"

namespace quillo {

namespace {

// The numbers in these texts (1000000, 32768) are written out here and are not read from the
// limits they name.
std::string reason(int code)
{
    switch (code) {
    case EngineError::kNotAFile:
        return "not a regular file (a folder, link, pipe or device), so it was left alone";
    case EngineError::kSourceChanged:
        return "changed during or after the split, or another file now has its name";
    case EngineError::kPieceChanged:
        return "no longer the piece this split wrote";
    case EngineError::kEndedEarly:
        return "ended early: it changed while it was read";
    case EngineError::kIncomplete:
        return "kept, since the split did not complete";
    case EngineError::kChecksumMismatch:
        return "does not match its checksum";
    case EngineError::kChecksumFileInvalid:
        return "not a valid checksum file for these pieces";
    case EngineError::kTooManyPieces:
        return "would be cut into more than 1000000 pieces; choose larger pieces";
    case EngineError::kTooManyParitySlices:
        return "would be cut into more than 32768 pieces, more than the parity can cover; "
               "choose larger pieces or leave parity off";
    case EngineError::kParityInvalid:
        return "not parity files that can rebuild a piece of this set";
    case EngineError::kRebuildMismatch:
        return "could not be rebuilt from the parity files: another piece or the parity data is "
               "damaged too";
    case EngineError::kSetBusy:
        return "another run is writing a set of this name in this folder; try again when it "
               "has ended";
    case EngineError::kReadBackDiffers:
        return "the data read back differs from what was written: the disk may be faulty or "
               "smaller than it claims";
    case EngineError::kIsFolder:
        return "is a folder, not a regular file";
    case EngineError::kNotRegular:
        return "is not a regular file (a pipe, socket or device)";
    case EngineError::kMissing:
        return "is missing";
    // Any code not listed above, including the system's positive codes, takes the system's own
    // wording.
    default:
        return syscode::message(code);
    }
}

} // namespace

std::string describe(const EngineError& error)
{
    // Code 0 means no failure, so the result is empty even when a path is set.
    if (!error)
        return {};
    // For example, {"/a/b", kMissing} gives "/a/b: is missing", and {"", kMissing} gives "is
    // missing".
    return error.path.empty() ? reason(error.code) : error.path + ": " + reason(error.code);
}

} // namespace quillo
