#include "PieceNames.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quillo {
namespace {

// The split (which looks for pieces of an earlier, longer set) and the merge (which looks for
// pieces beyond the last one) read piece numbers with this one rule.
TEST(PieceNamesTest, ReadsThePieceNumberOnlyFromTheNamesItWrites)
{
    struct Case
    {
        std::string name;
        std::optional<std::uint32_t> number;
    };
    const std::vector<Case> cases{
        {"data.bin.1", 1},
        {"data.bin.12", 12},
        {"data.bin.4294967295", 4294967295u},
        {"data.bin.4294967296", std::nullopt}, // beyond 32 bits
        {"data.bin.99999999999", std::nullopt},
        {"data.bin.0", std::nullopt},
        {"data.bin.01", std::nullopt}, // pieceName() never writes a leading zero
        {"data.bin.", std::nullopt},
        {"data.bin.1a", std::nullopt},
        {"data.bin.+1", std::nullopt},
        {"data.bin", std::nullopt},
        {"data.bin1", std::nullopt},
        {"data.bin.sha256", std::nullopt},
        {"other.bin.1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pieceNumberOf(c.name, "data.bin"), c.number) << c.name;
    for (const std::uint32_t number : {1u, 9u, 10u, 4294967295u})
        EXPECT_EQ(pieceNumberOf(pieceName("data.bin", number), "data.bin"), number);
}

TEST(PieceNamesTest, TellsAFirstPiece)
{
    // The first piece's width of number is the set's: N.001 goes on with N.002.
    const struct
    {
        const char* name;
        std::optional<unsigned> width;
    } cases[] = {
        {"data.bin.1", 1u},
        {"/media/stick/data.bin.1", 1u},
        {"x.1", 1u},
        {"data.bin.01", 2u},
        {"data.bin.001", 3u},
        {"/media/stick/data.bin.0001", 4u},
        {"data.bin.0000000001", 10u},
        {"data.bin.00000000001", std::nullopt}, // wider than any 32-bit number
        {"data.bin.2", std::nullopt},
        {"data.bin.11", std::nullopt},
        {"data.bin.010", std::nullopt},
        {"data.bin.002", std::nullopt},
        {"data.bin.0", std::nullopt},
        {"data.bin.00", std::nullopt},
        {"data.bin", std::nullopt},
        {"data.1.bin", std::nullopt},
        {"", std::nullopt},
        {"data.bin.sha256", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstPieceWidth(c.name), c.width) << c.name;
        EXPECT_EQ(isFirstPiece(c.name), c.width.has_value()) << c.name;
    }
}

// Zero-padded to the width, and in full once the number is wider: N.001 … N.999, N.1000. A name
// padded to another width is no piece of the set.
TEST(PieceNamesTest, PadsToTheWidthAndReadsOnlyThatWidth)
{
    const struct
    {
        std::uint32_t number;
        unsigned width;
        const char* name;
    } cases[] = {
        {1, 1, "x.1"},
        {12, 1, "x.12"},
        {1, 2, "x.01"},
        {99, 2, "x.99"},
        {100, 2, "x.100"},
        {1, 3, "x.001"},
        {42, 3, "x.042"},
        {999, 3, "x.999"},
        {1000, 3, "x.1000"},
        {1001, 3, "x.1001"},
        {7, 4, "x.0007"},
        {1000, 4, "x.1000"},
        {4294967295u, 3, "x.4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pieceName("x", c.number, c.width), c.name);
        EXPECT_EQ(pieceNumberOf(c.name, "x", c.width), c.number);
        EXPECT_TRUE(isAnyPieceName(c.name, "x"));
        // The same number padded otherwise, or not at all, belongs to another width.
        for (const unsigned other : {1u, 2u, 3u, 4u}) {
            const auto name = pieceName("x", c.number, other);
            if (name != c.name)
                EXPECT_EQ(pieceNumberOf(name, "x", c.width), std::nullopt) << name;
        }
    }
    for (const char* name : {"x.0", "x.000", "x.", "x.1a", "x.-1", "x.sha256", "x.00000000001",
                             "x.4294967296", "y.001", "x"})
        EXPECT_FALSE(isAnyPieceName(name, "x")) << name;
}

TEST(PieceNamesTest, PaddedNamesHaveAtLeastThreeDigitsAndAsManyAsTheCount)
{
    const struct
    {
        std::uint32_t count;
        unsigned width;
    } cases[] = {{1, 3}, {99, 3}, {999, 3}, {1000, 4}, {9999, 4}, {10000, 5}, {1000000, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(paddedWidth(c.count), c.width) << c.count;
}

TEST(PieceNamesTest, TheSetsOtherFilesNeverPassForPieces)
{
    for (const auto suffix : {kChecksumSuffix, kWholeChecksumSuffix, kBatchSuffix, kScriptSuffix}) {
        const auto name = "data.bin" + std::string(suffix);
        EXPECT_EQ(pieceNumberOf(name, "data.bin"), std::nullopt) << name;
        EXPECT_FALSE(isFirstPiece(name)) << name;
        EXPECT_FALSE(isAnyPieceName(name, "data.bin")) << name;
    }
}

} // namespace
} // namespace quillo
