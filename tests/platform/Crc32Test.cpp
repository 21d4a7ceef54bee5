/*
 * Checks the CRC-32 class against known values, feeding each input in pieces of 1, 5 and 4096
 * bytes. The largest piece exceeds every input here, so that input goes in one call. It also
 * checks that updateZeros(n) matches feeding n zero bytes.
 */
#include "Crc32.h"

#include <gtest/gtest.h>
#include <string>

namespace quillo {
namespace {

TEST(Crc32Test, GivesTheKnownValuesInAnyChunksAndCountsZeros)
{
    const struct
    {
        std::string input;
        std::uint32_t crc;
    } cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(32, '\0'), 0x190A55ADu},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
            SCOPED_TRACE(c.input.substr(0, 10) + " in chunks of " + std::to_string(chunk));
            Crc32 crc;
            for (std::size_t at = 0; at < c.input.size(); at += chunk)
                crc.update(c.input.data() + at, std::min(chunk, c.input.size() - at));
            EXPECT_EQ(crc.value(), c.crc);
        }
    }
    Crc32 zeros;
    zeros.update("", 0);
    zeros.updateZeros(32);
    EXPECT_EQ(zeros.value(), 0x190A55ADu);
}

} // namespace
} // namespace quillo
