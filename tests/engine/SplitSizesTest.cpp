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
        EXPECT_EQ(findMediaPreset(preset.name), &preset);
        EXPECT_EQ(findMediaPreset(text::lowered(preset.name)), &preset);
    }
}

TEST(SplitSizesTest, UnknownPresetNamesFindNothing)
{
    for (const auto* name : {"", "1.44", "1.44M ", " 100M", "100MB", "ZIP", "100M ZIP"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findMediaPreset(name), nullptr);
    }
}

} // namespace
} // namespace quillo
