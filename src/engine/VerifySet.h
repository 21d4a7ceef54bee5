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
            NotAFile,   ///< a folder, pipe, socket or device (error: EngineError::kIsFolder or
                        ///< kNotRegular)
            Unreadable, ///< it could not be opened or read (error: the system's code)
        };

        std::string path;
        State state = State::Match;
        int error = 0;

        bool operator==(const Entry&) const = default;
    };

    /// The listed pieces joined in order, held against the whole file's digest.
    enum class Whole
    {
        NotChecked, ///< some piece did not match its own line, which says more
        Match,
        Mismatch, ///< each piece matched, the set did not: a piece's line is missing, or the
                  ///< whole file's line is wrong
    };

    Outcome outcome = Outcome::NoChecksumFile;
    std::string checksumFile;      ///< where the checksum file was looked for
    std::string wholeChecksumFile; ///< Checked: the file that gave the whole file's digest
    EngineError failure;           ///< ChecksumFileInvalid: the file at fault and why
    /// The pieces in number order, then the joined file N when it lies beside them.
    std::vector<Entry> entries;
    Whole wholeOfPieces = Whole::NotChecked;
    /// Checked: the one piece that is missing or does not match, where the parity files N.par2
    /// and N.vol0+1.par2 lie beside the pieces and every other piece matches, so that they can
    /// rebuild it; empty otherwise.
    std::string rebuildable;

    /// True when the set was checked and every entry and the pieces as a whole matched.
    bool allMatch() const;
};

/**
 * Checks a set of pieces against its checksum files without writing anything: `firstPiece` is
 * N.1, N.001, … (any other name finds no checksum file), and the files beside it are read as a
 * merge reads them (see SetChecksums). Every listed piece is hashed on its own and, in the same
 * pass, as part of the stream of all of them, which must give the whole file's digest; the joined
 * file N is checked against that digest too when it lies beside the pieces. Reports progress in
 * percent of the bytes to hash; an error that the handler or the file system throws reaches the
 * caller.
 */
VerifyReport verifySet(FileSystem& fileSystem, const std::string& firstPiece,
                       ProgressEvent progress = {});

} // namespace quillo
