#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

class FileSystem;

/**
 * The self-merge batch file N.bat: run in the folder that holds the pieces of N, it shows a short
 * banner, waits for a key and rebuilds N with the Windows command interpreter's byte copy, so that
 * a receiver needs no copy of this program.
 */
namespace mergebatch {

/// Throws InOutError(3) when the file name of `sourceFN` cannot stand safely in a batch line
/// (a double quote or a control character). Run it before a split that will want the file.
void checkName(std::string_view sourceFN);

/// The file's text: eight lines joined by CR LF, none after the last; a UTF-8 system adds a
/// code-page line after the first when the text is not plain ASCII. Throws like checkName().
std::string text(std::string_view sourceFN, std::uint32_t pieceCount, std::string_view title,
                 std::string_view webAddress);

/// Writes N.bat into `destFolder`, replacing any file of that name. Throws InOutError when the
/// file cannot be created, written or closed; a file created stays as far as it got.
void write(FileSystem& fileSystem, std::string_view sourceFN, std::string_view destFolder,
           std::uint32_t pieceCount, std::string_view title, std::string_view webAddress);

} // namespace mergebatch

} // namespace quillo
