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
    for (const char* name : {"data.bin.1", "/media/stick/data.bin.1", "x.1"})
        EXPECT_TRUE(isFirstPiece(name)) << name;
    for (const char* name : {"data.bin.2", "data.bin.11", "data.bin.01", "data.bin", "data.1.bin",
                             "", "data.bin.sha256"})
        EXPECT_FALSE(isFirstPiece(name)) << name;
}

TEST(PieceNamesTest, TheSetsOtherFilesNeverPassForPieces)
{
    for (const auto suffix : {kChecksumSuffix, kWholeChecksumSuffix, kBatchSuffix, kScriptSuffix}) {
        const auto name = "data.bin" + std::string(suffix);
        EXPECT_EQ(pieceNumberOf(name, "data.bin"), std::nullopt) << name;
        EXPECT_FALSE(isFirstPiece(name)) << name;
    }
}

} // namespace
} // namespace quillo
