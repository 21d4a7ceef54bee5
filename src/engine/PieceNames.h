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

/// The full name of piece i of `sourceFN` in `destFolder` (which ends in a separator).
std::string piecePath(std::string_view destFolder, std::string_view sourceFN, std::uint32_t number);

} // namespace quillo
