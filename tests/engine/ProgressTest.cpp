#include "Progress.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace quillo {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t k2to60 = std::uint64_t{1} << 60;
constexpr std::uint64_t k2to63 = std::uint64_t{1} << 63;

struct PercentCase
{
    std::uint64_t done;
    std::uint64_t total;
    std::uint32_t expected;
};

constexpr PercentCase kPercentCases[] = {
    {0, 1, 0},
    {0, 3000000, 0},
    {1, 1, 100},
    {3000000, 3000000, 100},
    {1, 3, 33},
    {2, 3, 67},
    // Exactly halfway goes to the even neighbour.
    {1, 8, 12},
    {3, 8, 38},
    {5, 8, 62},
    {7, 8, 88},
    {1, 200, 0},
    {3, 200, 2},
    {199, 200, 100},
    // Just short of and just past halfway.
    {124, 1000, 12},
    {1249, 10000, 12},
    {1251, 10000, 13},
    // Floppy-sized pieces of a 3 000 000 byte file.
    {1457664, 3000000, 49},
    {2915328, 3000000, 97},
    {3000000 - 1, 3000000, 100},
    {14999, 3000000, 0},
    {15000, 3000000, 0}, // 0.5
    {15001, 3000000, 1},
    {45000, 3000000, 2}, // 1.5
    // done × 100 no longer fits in 64 bits.
    {kMax / 2, kMax, 50},
    {kMax - 1, kMax, 100},
    {kMax, kMax, 100},
    {1, kMax, 0},
    {1000000000000000000, 2000000000000000000, 50},
    // Halfway and one off halfway where a double would round the product to the halfway value.
    {k2to60, k2to63, 12},
    {k2to60 + 1, k2to63, 13},
    {k2to60 - 1, k2to63, 12},
    {3 * k2to60, k2to63, 38},
    {3 * k2to60 - 1, k2to63, 37},
    {std::uint64_t{1} << 55, 200 * (std::uint64_t{1} << 55), 0},
    {3 * (std::uint64_t{1} << 55), 200 * (std::uint64_t{1} << 55), 2},
};

TEST(ProgressTest, RoundsThePercentHalfToEven)
{
    for (const auto& c : kPercentCases) {
        SCOPED_TRACE(::testing::Message() << c.done << " of " << c.total);
        EXPECT_EQ(roundedPercent(c.done, c.total), c.expected);
    }
}

} // namespace
} // namespace quillo
