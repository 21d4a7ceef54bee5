#pragma once

#include "OutputFile.h"
#include "PieceSet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillo {

class FileSystem;

/**
 * The self-merge batch file N.bat: run in the folder that holds the pieces of N, it shows a short
 * banner, waits for a key, checks the pieces and rebuilds N with the Windows command interpreter's
 * byte copy, so that a receiver needs no copy of this program.
 */
namespace mergebatch {

/// Lines of the file stay shorter than this; the interpreter cuts a line at 8,191 characters.
/// Counted in bytes, which are never fewer than the interpreter's characters.
inline constexpr std::size_t kLineLimit = 8000;

/// Why a file name cannot be given a batch file.
enum class NameProblem
{
    None,
    /// A double quote or a control character, which no batch line can hold safely.
    Unsafe,
    /// What Windows cannot hold or reads otherwise: any of \ / : * ? < > |, a trailing space or
    /// dot, or a device name such as CON, NUL, COM1 or LPT1 with or without an extension, in any
    /// letter case.
    NotForWindows,
    /// N.bat (the longest name a merge script takes) would be longer than the limit.
    TooLong,
    /// A % together with every letter the checks' loops could use: the interpreter would read
    /// parts of the name as the loop's variable.
    DefeatsChecks,
};

/// What keeps `sourceFN`'s file name from a batch file, if anything; the destination folder's
/// FileSystem::nameLimit() gives `nameLimit`.
NameProblem nameProblem(std::string_view sourceFN,
                        std::optional<std::size_t> nameLimit = std::nullopt);

/**
 * Throws InOutError(3) when nameProblem() finds one. Run it before a split that will want the
 * file.
 */
void checkName(std::string_view sourceFN, std::optional<std::size_t> nameLimit = std::nullopt);

/**
 * The file's text, lines joined by CR LF, none after the last. "@Echo Off" (a UTF-8 system adds a
 * code-page line after it when the text is not plain ASCII); the interpreter's settings made local
 * and the script's own folder entered; the banner and "pause"; then the checks: N must not exist,
 * every piece must be there as a file of its size (when the sizes are known) and, where certutil
 * computes SHA-256 and the digests are known, of its digest (else it says that only the sizes were
 * checked). The pieces are copied into a temporary name, in one copy line or, where that would
 * reach kLineLimit, in several (the first creating the file and each further one appending to it,
 * each line as full as it can be); every copy line's outcome, the joined size and the whole
 * file's digest are checked, and the file is renamed to N unless N appeared meanwhile. It ends
 * with "Rebuilt ..." and status 0, or names what failed, removes its temporary files, says
 * "Nothing was joined.", waits for a key and ends with status 1. Throws like checkName().
 */
std::string text(std::string_view sourceFN, const PieceSet& set, std::string_view title,
                 std::string_view webAddress);

/// The full name of N.bat for the pieces of `sourceFN` in `destFolder`.
std::string filePath(std::string_view destFolder, std::string_view sourceFN);

/**
 * Writes N.bat into `destFolder` through scriptfile::write(), replacing a file of that name only
 * where `existing` says so. Throws InOutError like it, and 3 when checkName() refuses the name
 * (against the folder's name limit).
 */
void write(FileSystem& fileSystem, std::string_view sourceFN, std::string_view destFolder,
           const PieceSet& set, std::string_view title, std::string_view webAddress,
           OutputFile::Existing existing = OutputFile::Existing::Keep);

} // namespace mergebatch

} // namespace quillo
