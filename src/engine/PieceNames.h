#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillo {

/**
 * The one piece naming rule: piece i of a file named N is N + "." + i, the number in decimal
 * without leading zeros. `base` is N, bare or with its folder.
 */
std::string pieceName(std::string_view base, std::uint32_t number);

/// The number of a bare piece name "<stem>.<number>" (decimal, no leading zeros, within 32 bits);
/// empty for any other name.
std::optional<std::uint32_t> pieceNumberOf(std::string_view name, std::string_view stem);

/// True when `path` names a first piece, N.1, whose set the pieces N.2, N.3, … continue.
bool isFirstPiece(std::string_view path);

/// The full name of piece i of `sourceFN` in `destFolder` (which ends in a separator).
std::string piecePath(std::string_view destFolder, std::string_view sourceFN, std::uint32_t number);

/// What follows N in the names of the other files of a set, beside the pieces: the checksums of
/// the pieces, that of the whole file, and the two receiver scripts.
inline constexpr std::string_view kChecksumSuffix = ".sha256";
inline constexpr std::string_view kWholeChecksumSuffix = ".whole.sha256";
inline constexpr std::string_view kBatchSuffix = ".bat";
inline constexpr std::string_view kScriptSuffix = ".sh";
/// The parity files: the index, and the volume with the one recovery slice.
inline constexpr std::string_view kParitySuffix = ".par2";
inline constexpr std::string_view kParityVolumeSuffix = ".vol0+1.par2";

/// How the names of the program's own temporary files begin: the parts of files being written
/// and the locks of sets being written. Hidden on Linux; whatever begins so is the program's.
inline constexpr std::string_view kTemporaryPrefix = ".quillo-";

} // namespace quillo
