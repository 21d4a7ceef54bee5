#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

/**
 * The sizes both front ends offer: the media presets, the size units of a custom piece size and
 * the transfer buffer's mebibytes. Adding a medium means one line in kMediaPresets (and its text in
 * the language files and guides); the window's list, the command line's --preset and its usage
 * text all read this table.
 */
namespace quillo {

/// A 1.44 MB floppy disk: the default piece size and the merge's default transfer step.
inline constexpr std::uint32_t kFloppyBytes = 1457664;

/// One mebibyte, the unit of the transfer buffer's size.
inline constexpr std::uint32_t kMebibyte = 1048576;

/// A medium that pieces can be sized for.
struct MediaPreset
{
    std::string_view name;     ///< the command line's --preset value
    std::string_view itemText; ///< the window's built-in list item (UTF-8)
    std::uint32_t bytes;
};

inline constexpr std::array kMediaPresets{
    MediaPreset{"1.44M", "1.44M 软盘", kFloppyBytes},
    MediaPreset{"100M", "100M ZIP", 100431872},
    MediaPreset{"120M", "120M LS-120", 125958144},
    MediaPreset{"250M", "250M ZIP", 262144000},
};

/// The units of a custom piece size, in the order the window lists them.
enum class SizeUnit : std::uint8_t
{
    Bytes,
    Kibibytes,
    Mebibytes,
};

/// `count` units in bytes; nothing when that is more than 4,294,967,295 (no overflow on the way).
std::optional<std::uint32_t> pieceBytes(std::uint64_t count, SizeUnit unit);

/// The preset whose name is `name`, letter case aside; null for none.
const MediaPreset* findMediaPreset(std::string_view name);

} // namespace quillo
