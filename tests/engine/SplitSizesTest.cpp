/*
 * Checks the split-size arithmetic. pieceBytes turns a count and unit into a piece size that must
 * fit 32 bits, and equalPartBytes sizes pieces so a file cuts into exactly the asked number.
 * findMediaPreset looks presets up by name. Compile-time checks keep the preset and unit tables
 * consistent with how the window lists them.
 */
#include "SplitSizes.h"

#include "TextCase.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace quillo {
namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// 4294967296 bytes, 4194304 KiB, 4096 MiB and 4 GiB each equal 2^32, one past the largest 32-bit
// size. Each is refused, while the count one below it fits.
TEST(SplitSizesTest, PieceBytesRefusesWhatExceedsThirtyTwoBits)
{
    const struct
    {
        std::uint64_t count;
        SizeUnit unit;
        std::optional<std::uint32_t> bytes;
    } cases[] = {
        {0, SizeUnit::Bytes, 0},
        {1, SizeUnit::Kibibytes, 1024},
        {1, SizeUnit::Mebibytes, 1048576},
        {1423, SizeUnit::Kibibytes, 1457152},
        // The largest count of each unit that fits, and the next one.
        {4294967295, SizeUnit::Bytes, 4294967295},
        {4294967296, SizeUnit::Bytes, std::nullopt},
        {4194303, SizeUnit::Kibibytes, 4294966272},
        {4194304, SizeUnit::Kibibytes, std::nullopt},
        {4095, SizeUnit::Mebibytes, 4293918720},
        {3, SizeUnit::Gibibytes, 3221225472},
        {4, SizeUnit::Gibibytes, std::nullopt},
        {4096, SizeUnit::Mebibytes, std::nullopt},
        // Counts whose product wraps around 64 bits to a small, plausible size.
        {18014398509481985, SizeUnit::Kibibytes, std::nullopt}, // 2^64 + 1024 bytes
        {17592186044417, SizeUnit::Mebibytes, std::nullopt},    // 2^64 + 2^20 bytes
        {kMax64, SizeUnit::Bytes, std::nullopt},
        {kMax64, SizeUnit::Mebibytes, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " in unit " << static_cast<int>(c.unit));
        EXPECT_EQ(pieceBytes(c.count, c.unit), c.bytes);
    }
}

TEST(SplitSizesTest, PresetsAreFoundByNameInAnyLetterCase)
{
    for (const auto& preset : kMediaPresets) {
        SCOPED_TRACE(std::string(preset.name));
        // Compared by address: the lookup returns the table's own entry, not a copy.
        EXPECT_EQ(findMediaPreset(preset.name), &preset);
        EXPECT_EQ(findMediaPreset(text::lowered(preset.name)), &preset);
    }
}

TEST(SplitSizesTest, EqualPartsCutTheFileIntoExactlyThatManyPieces)
{
    const struct
    {
        std::uint64_t fileBytes;
        std::uint64_t parts;
        std::optional<std::uint32_t> bytes;
    } cases[] = {
        {4000, 4, 1000},
        {2500, 3, 834}, // 834 + 834 + 832
        {1, 1, 1},
        {7, 7, 1},
        {10, 4, 3},            // 3 + 3 + 3 + 1
        {10, 6, std::nullopt}, // pieces of 2 make only 5
        {10, 11, std::nullopt},
        {0, 1, std::nullopt},
        {100, 0, std::nullopt},
        {4294967295, 1, 4294967295},
        {4294967296, 1, std::nullopt},
        {8589934590, 2, 4294967295},
        {8589934591, 2, std::nullopt},
        {kMax64, 1, std::nullopt},
        {kMax64, kMax64, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fileBytes << " bytes in " << c.parts << " parts");
        // The size is the file size divided by the parts, rounded up. It is refused when it cuts
        // fewer pieces than asked, when file size or parts is zero, or when it exceeds 32 bits: 10
        // bytes in 6 parts gives 2, which cuts only 5 pieces.
        EXPECT_EQ(equalPartBytes(c.fileBytes, c.parts), c.bytes);
    }
}

// The window lists only presets with a list item, and at least one; each has an English item
// for language files that list fewer.
static_assert([] {
    // Entries before kWindowPresetCount must have a list item and later ones none, and every entry
    // needs an English item; a violation fails the build.
    for (std::size_t i = 0; i < kMediaPresets.size(); ++i) {
        if ((i < kWindowPresetCount) == kMediaPresets[i].itemText.empty() ||
            kMediaPresets[i].englishText.empty())
            return false;
    }
    return kWindowPresetCount > 0;
}());

// The unit list's positions are the units themselves.
static_assert([] {
    for (std::size_t i = 0; i < kSizeUnitItems.size(); ++i) {
        // This lets a unit be read straight from a list index by casting it.
        if (static_cast<std::size_t>(kSizeUnitItems[i].unit) != i)
            return false;
    }
    return true;
}());

TEST(SplitSizesTest, UnknownPresetNamesFindNothing)
{
    // Only exact names match: blanks around a name, extra letters or a shortened name all find
    // nothing.
    for (const auto* name : {"", "1.44", "1.44M ", " 100M", "100MB", "ZIP", "100M ZIP"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findMediaPreset(name), nullptr);
    }
}

} // namespace
} // namespace quillo
