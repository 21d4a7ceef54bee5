#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/**
 * The sizes both front ends offer: the media presets, the size units of a custom piece size and
 * the transfer buffer's mebibytes. Adding a medium means one line in kMediaPresets; the command
 * line's --preset and its usage text read the whole table. The window lists the leading presets
 * that have a list item, since its list comes from the language files (which then need the new
 * item, as do the guides).
 */
namespace quillo {

/// A 1.44 MB floppy disk: the default piece size and the merge's default transfer step.
inline constexpr std::uint32_t kFloppyBytes = 1457664;

/// One mebibyte, the unit of the transfer buffer's size.
inline constexpr std::uint32_t kMebibyte = 1048576;

/// The transfer buffer a user may choose, in mebibytes: the window's slider and --cache.
inline constexpr std::uint32_t kMinBufferMiB = 1;
inline constexpr std::uint32_t kMaxBufferMiB = 16;
inline constexpr std::uint32_t kDefaultBufferMiB = 2;

/// A medium that pieces can be sized for.
struct MediaPreset
{
    std::string_view name;     ///< the command line's --preset value
    std::string_view itemText; ///< the window's built-in list item (UTF-8); empty: not listed
    std::uint32_t bytes;
};

inline constexpr std::array kMediaPresets{
    MediaPreset{"1.44M", "1.44M 软盘", kFloppyBytes},
    MediaPreset{"100M", "100M ZIP", 100431872},
    MediaPreset{"120M", "120M LS-120", 125958144},
    MediaPreset{"250M", "250M ZIP", 262144000},
    // The largest 4 KiB-aligned file a FAT32 stick holds (its limit is 4 GiB - 1 byte).
    MediaPreset{"fat32", "", 4294963200},
    MediaPreset{"cd650", "", 681574400},
    MediaPreset{"cd700", "", 734003200},
};

/// The presets the window lists: the leading ones that have a list item.
inline constexpr std::size_t kWindowPresetCount = [] {
    std::size_t count = 0;
    while (count < kMediaPresets.size() && !kMediaPresets[count].itemText.empty())
        ++count;
    return count;
}();

/// The units of a custom piece size, in the order the window lists them.
enum class SizeUnit : std::uint8_t
{
    Bytes,
    Kibibytes,
    Mebibytes,
    Gibibytes, ///< offered on the command line only
};

/// `count` units in bytes; nothing when that is more than 4,294,967,295 (no overflow on the way).
std::optional<std::uint32_t> pieceBytes(std::uint64_t count, SizeUnit unit);

/**
 * The size of each of `parts` pieces of equal size (the last one shorter) that cut `fileBytes`
 * bytes: the size rounded up. Nothing when no such size cuts the file into exactly `parts` pieces
 * (no parts, an empty file, more parts than the rounding allows, e.g. 10 bytes in 6 parts) or
 * when a piece would be larger than 4,294,967,295 bytes.
 */
std::optional<std::uint32_t> equalPartBytes(std::uint64_t fileBytes, std::uint64_t parts);

/// The preset whose name is `name`, letter case aside; null for none.
const MediaPreset* findMediaPreset(std::string_view name);

} // namespace quillo
