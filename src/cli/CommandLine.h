#pragma once

#include "Options.h"

#include <string>
#include <vector>

/** Reading the command line of quillo-cli. */
namespace quillo::cli {

/// Exit status of a command line that cannot be run (EX_USAGE).
inline constexpr int kUsageStatus = 64;

/// Exit status when the file, or a piece, is held open by another program.
inline constexpr int kHeldStatus = 7;

/// Exit status of a merge without checksum file when a piece is missing before higher-numbered
/// ones: the set is plainly incomplete, and nothing was joined.
inline constexpr int kPieceGapStatus = 8;

/// Exit status when a piece or the joined file does not match the checksum file.
inline constexpr int kMismatchStatus = 9;

/// Exit status when pieces the checksum file lists are missing.
inline constexpr int kPiecesMissingStatus = 10;

/// Exit status when the checksum file beside the pieces cannot be read or is not one.
inline constexpr int kChecksumFileStatus = 11;

/// Exit status of verify when a piece or the joined file cannot be read or is not a regular file.
inline constexpr int kUnreadableStatus = 12;

/**
 * Reads the arguments that follow the program name. Options may stand before or after the
 * operand, as `--opt value` or `--opt=value`; `--` ends the options. --help and --version win
 * over everything else once every argument is known. Throws UsageError for anything else amiss.
 * Checks only the text: whether the files exist is the run's business.
 */
Options parseCommandLine(const std::vector<std::string>& args);

/// The text of --help, ending in a newline.
std::string usageText();

/// The line of --version, without a newline.
std::string versionText();

} // namespace quillo::cli
