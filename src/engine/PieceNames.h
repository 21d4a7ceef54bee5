#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillo {

/**
 * The one piece naming rule: piece i of a file named N is N + "." + i, the number in decimal and
 * zero-padded to `width` digits (width 1: no leading zeros, N.1 … N.k, the default). A number
 * with more digits than the width is written in full, so a set of width 3 goes N.001 … N.999,
 * N.1000. `base` is N, bare or with its folder.
 */
std::string pieceName(std::string_view base, std::uint32_t number, unsigned width = 1);

/// The number of a bare piece name "<stem>.<number>" written by pieceName() with `width`
/// (within 32 bits); empty for any other name, a number padded to another width included.
std::optional<std::uint32_t> pieceNumberOf(std::string_view name, std::string_view stem,
                                           unsigned width = 1);

/// True when `name` is "<stem>.<digits>" for a positive number, padded to whatever width: a
/// piece of some set of that name, as this program or another tool writes them.
bool isAnyPieceName(std::string_view name, std::string_view stem);

/// The width of the number of a first piece, "N.1" (1), "N.01" (2), "N.001" (3), …; empty when
/// `path` names no first piece. The set it begins continues with pieceName(N, i, width).
std::optional<unsigned> firstPieceWidth(std::string_view path);

/// True when `path` names a first piece, N.1, N.01, N.001, …, whose set the pieces N.2, N.3, …
/// (padded alike) continue.
bool isFirstPiece(std::string_view path);

/// The widest number a first piece may have: beyond it, the name is no piece of a 32-bit count.
inline constexpr unsigned kMaxPieceWidth = 10;

/// The width of zero-padded names for a set of `count` pieces: at least three digits, and as many
/// as the count has, so that the names sort by text as by number.
unsigned paddedWidth(std::uint32_t count);

/// The full name of piece i of `sourceFN` in `destFolder` (which ends in a separator).
std::string piecePath(std::string_view destFolder, std::string_view sourceFN, std::uint32_t number,
                      unsigned width = 1);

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
