#pragma once

#include "EngineError.h"
#include "EngineEvents.h"

#include <string>
#include <vector>

namespace quillo {

class FileSystem;

/// What verifySet() found.
struct VerifyReport
{
    enum class Outcome
    {
        NoChecksumFile,      ///< no N.sha256 beside the first piece: nothing was checked
        ChecksumFileInvalid, ///< it cannot be read or is no checksum file of this set (failure)
        Checked,             ///< every file it lists was looked at (entries)
    };

    /** One file the checksum file lists. */
    struct Entry
    {
        enum class State
        {
            Match,
            Mismatch,
            Missing,    ///< no file by that name
            Unreadable, ///< it could not be opened or read (error)
        };

        std::string path;
        State state = State::Match;
        int error = 0; ///< Unreadable: the system's code

        bool operator==(const Entry&) const = default;
    };

    Outcome outcome = Outcome::NoChecksumFile;
    std::string checksumFile; ///< where the checksum file was looked for
    EngineError failure;      ///< ChecksumFileInvalid: the checksum file and why
    /// The pieces in number order, then the joined file N when it lies beside them.
    std::vector<Entry> entries;

    /// True when the set was checked and every entry matched.
    bool allMatch() const;
};

/**
 * Checks a set of pieces against its checksum file without writing anything: `firstPiece` is
 * N.1 (any other name finds no checksum file), and N.sha256 beside it is read as a merge reads it
 * (see SetChecksums). Every listed piece is hashed, and the joined file N against the last line
 * when it lies beside the pieces. Reports progress in percent of the bytes to hash; an error that
 * the handler or the file system throws reaches the caller.
 */
VerifyReport verifySet(FileSystem& fileSystem, const std::string& firstPiece,
                       ProgressEvent progress = {});

} // namespace quillo
