#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/**
 * The sizes both front ends offer: the media presets, the size units of a custom piece size and
 * the transfer buffer's mebibytes. Adding a medium means one line in kMediaPresets; the command
 * line's --preset and its usage text read the whole table, and the window lists every preset
 * with a list item. The window's lists come from the language files; items a language file does
 * not list show the table's English text, so a new medium needs no new language file at once.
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
    std::string_view englishText; ///< the list item when a language file lists fewer items
};

inline constexpr std::array kMediaPresets{
    MediaPreset{"1.44M", "1.44M 软盘", kFloppyBytes, "1.44M floppy disk"},
    MediaPreset{"100M", "100M ZIP", 100431872, "100M ZIP"},
    MediaPreset{"120M", "120M LS-120", 125958144, "120M LS-120"},
    MediaPreset{"250M", "250M ZIP", 262144000, "250M ZIP"},
    // The largest 4 KiB-aligned file a FAT32 stick holds (its limit is 4 GiB - 1 byte).
    MediaPreset{"fat32", "FAT32 U 盘 (4 GB)", 4294963200, "FAT32 USB stick (4 GB)"},
    MediaPreset{"cd650", "CD 650 MB 光盘", 681574400, "CD 650 MB"},
    MediaPreset{"cd700", "CD 700 MB 光盘", 734003200, "CD 700 MB"},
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
    Gibibytes,
};

/// A unit as the window's unit list shows it.
struct SizeUnitItem
{
    SizeUnit unit;
    std::string_view itemText;    ///< the built-in list item (UTF-8)
    std::string_view englishText; ///< the list item when a language file lists fewer items
};

/// The window's unit list, in the order of SizeUnit.
inline constexpr std::array kSizeUnitItems{
    SizeUnitItem{SizeUnit::Bytes, "字节", "Bytes"},
    SizeUnitItem{SizeUnit::Kibibytes, "KB(s)", "KB(s)"},
    SizeUnitItem{SizeUnit::Mebibytes, "MB(s)", "MB(s)"},
    SizeUnitItem{SizeUnit::Gibibytes, "GB(s)", "GB(s)"},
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
