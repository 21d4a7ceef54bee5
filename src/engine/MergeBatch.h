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

/**
 * Throws InOutError(3) when the file name of `sourceFN` cannot be used by the batch file: when it
 * cannot stand safely in a batch line (a double quote or a control character), when Windows cannot
 * hold it (any of \ / : * ? < > |, a trailing space or dot, or a device name such as CON, NUL,
 * COM1 or LPT1 with or without an extension, in any letter case), or when N.bat (the longest name
 * a merge script takes) would be longer than `nameLimit` bytes. Run it before a split that will
 * want the file; the destination folder's FileSystem::nameLimit() gives the limit.
 */
void checkName(std::string_view sourceFN, std::optional<std::size_t> nameLimit = std::nullopt);

/**
 * The file's text, lines joined by CR LF, none after the last: "@Echo Off" (a UTF-8 system adds a
 * code-page line after it when the text is not plain ASCII), the banner, "pause", the checks, and
 * the copy line last. The checks name every missing piece, and, when the checksum file was written
 * and the sizes are known, every piece of another size; then the interpreter waits for a key and
 * ends with status 1 without creating N. (A name holding % and every letter a loop variable could
 * take gets no checks.) A set whose copy line would reach kLineLimit is copied in
 * several lines instead, the first creating N and each further one appending its pieces to N,
 * each line as full as it can be. Throws like checkName().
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
