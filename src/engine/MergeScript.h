#pragma once

#include "OutputFile.h"
#include "PieceSet.h"

#include <string>
#include <string_view>

namespace quillo {

class FileSystem;

/**
 * The rebuild script N.sh, for receivers on Linux, macOS and other POSIX systems: a POSIX shell
 * script that rebuilds N from its pieces beside it, so that nobody has to type the pieces in their
 * order (N.* lists N.10 before N.2).
 */
namespace mergescript {

/**
 * The script's text (LF line ends). Run with any current directory, it changes to its own folder;
 * refuses to start when anything stands at N; checks that every piece is a file of its size (when
 * the sizes are known, compared as decimal text, so any size fits), then each piece against the
 * line of N.sha256 that names it, in whatever order the lines stand, when that file is there and
 * sha256sum or shasum can be found; joins the pieces in number order into a temporary file,
 * checks that against N.whole.sha256 (or N's line in N.sha256 in the form of earlier versions),
 * and links it to N without ever replacing one. Any failure, a checksum file that cannot be read
 * among them, ends it with status 1 and one sentence on standard error naming the piece or file;
 * the temporary file goes, on an interrupt too. Any name is safe in it: the name stands once, in
 * single quotes.
 */
std::string text(std::string_view sourceFN, const PieceSet& set);

/// The full name of N.sh for the pieces of `sourceFN` in `destFolder`.
std::string filePath(std::string_view destFolder, std::string_view sourceFN);

/**
 * Writes N.sh into `destFolder` through scriptfile::write(), executable, replacing a file of that
 * name only where `existing` says so. Throws InOutError like it.
 */
void write(FileSystem& fileSystem, std::string_view sourceFN, std::string_view destFolder,
           const PieceSet& set, OutputFile::Existing existing = OutputFile::Existing::Keep);

} // namespace mergescript

} // namespace quillo
