// A merge checked against the checksum file beside the pieces, on a simulated disk.
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

const std::string kSumFile = "/pieces/x.sha256";

std::string piece(std::size_t number)
{
    return "/pieces/x." + std::to_string(number);
}

/** Five pieces x.1 … x.5 of different sizes and their checksum file, and a merge of them. */
struct PieceSet
{
    PieceSet()
    {
        fs.addFolder("/pieces");
        fs.addFolder("/out");
        for (std::size_t i = 0; i < 5; ++i) {
            pieces.push_back(test::patternBytes(100 * (i + 1) + 7, static_cast<std::uint32_t>(i)));
            fs.addFile(piece(i + 1), pieces.back());
            all += pieces.back();
        }
        fs.addFile(kSumFile, checksumText(test::linesFor("x", pieces)));
        merge.setSourceFN("/pieces/x.1");
        merge.setDestFolder("/out/");
        merge.setCacheSize(64);
        merge.setOnProgress([this](std::uint32_t percent) { progress.push_back(percent); });
        merge.setOnOverWrite([this](const std::string&, bool&) { ++asked; });
    }

    void flipByte(std::size_t number, std::size_t at)
    {
        auto bytes = fs.content(piece(number));
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        fs.addFile(piece(number), bytes);
    }

    bool createdAnything() const
    {
        for (const auto& line : fs.journal()) {
            if (line.starts_with("create ") || line.starts_with("rename "))
                return true;
        }
        return false;
    }

    SimulatedFileSystem fs;
    EasyMerge merge{fs};
    std::vector<std::string> pieces;
    std::string all;
    std::vector<std::uint32_t> progress;
    int asked = 0;
};

class MergeChecksumTest : public ::testing::Test, protected PieceSet
{
};

TEST_F(MergeChecksumTest, JoinsExactlyTheListedPieces)
{
    // Pieces of an earlier, longer split of the same name.
    fs.addFile(piece(6), "stale six");
    fs.addFile(piece(7), "stale seven");
    for (const bool kernelCopy : {true, false}) {
        SCOPED_TRACE(kernelCopy);
        fs.setKernelCopySupported(kernelCopy);
        fs.setLargestTransfer(kernelCopy ? 37 : SimulatedFileSystem::kUnlimited);
        progress.clear();
        merge.setSourceFN("/pieces/x.1");

        ASSERT_EQ(merge.merge(), mrComplete);
        EXPECT_TRUE(merge.checked());
        EXPECT_EQ(fs.content("/out/x"), all);
        EXPECT_EQ(merge.pieceCount(), 5u);
        EXPECT_TRUE(merge.leftOutPieces().empty()) << "pieces beyond the list are not in the set";
        EXPECT_EQ(progress, (std::vector<std::uint32_t>{20, 40, 60, 80, 100}));
        EXPECT_EQ(fs.listFolder("/out"), std::vector<std::string>{"x"});
        EXPECT_EQ(fs.openFiles(), 0);
    }
}

TEST_F(MergeChecksumTest, WithoutChecksumFileTheGapRuleHolds)
{
    fs.deleteFile(kSumFile);
    fs.deleteFile(piece(4));
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_FALSE(merge.checked());
    EXPECT_EQ(merge.pieceCount(), 3u);
    EXPECT_EQ(merge.leftOutPieces(), std::vector<std::uint32_t>{5});
}

TEST_F(MergeChecksumTest, BadPieceIsNamedAndNothingIsKept)
{
    const std::string old = "the joined file of an earlier merge";
    const struct
    {
        std::size_t number;
        std::size_t at;
        bool existing;
        std::vector<std::uint32_t> progress;
    } cases[] = {
        {3, 0, false, {20, 40}},
        {3, 306, true, {20, 40}}, // first and last byte
        {1, 50, true, {}},
        {5, 200, false, {20, 40, 60, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "piece " << c.number << " byte " << c.at);
        PieceSet set;
        auto& fs = set.fs;
        auto& merge = set.merge;
        if (c.existing)
            fs.addFile("/out/x", old);
        set.flipByte(c.number, c.at);

        EXPECT_EQ(merge.merge(), mrChecksumMismatch);
        EXPECT_EQ(merge.badPiece(), piece(c.number));
        EXPECT_EQ(merge.lastFailure(),
                  (EngineError{piece(c.number), EngineError::kChecksumMismatch}));
        EXPECT_EQ(merge.sourceFN(), piece(c.number));
        EXPECT_EQ(set.progress, c.progress) << "the merge stops at the bad piece";
        if (c.existing) {
            EXPECT_EQ(fs.content("/out/x"), old);
        }
        EXPECT_EQ(fs.listFolder("/out"),
                  c.existing ? std::vector<std::string>{"x"} : std::vector<std::string>{})
            << "no joined file, no temporary";
        EXPECT_EQ(fs.openFiles(), 0);
    }
}

TEST_F(MergeChecksumTest, MissingListedPiecesAreNamedBeforeAnythingIsWritten)
{
    fs.deleteFile(piece(2));
    fs.deleteFile(piece(4));
    fs.addLink(piece(4), "/out"); // no file either
    fs.clearJournal();
    EXPECT_EQ(merge.merge(), mrPiecesMissing);
    EXPECT_EQ(merge.missingPieces(), (std::vector<std::string>{piece(2), piece(4)}));
    EXPECT_TRUE(merge.checked());
    EXPECT_FALSE(createdAnything());
    EXPECT_EQ(asked, 0) << "not asked to replace a file it cannot make";
    EXPECT_TRUE(progress.empty());

    fs.addFile(piece(2), pieces[1]);
    fs.deleteFile(piece(4));
    fs.addFile(piece(4), pieces[3]);
    merge.setSourceFN("/pieces/x.1");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_TRUE(merge.missingPieces().empty()) << "a new run forgets the old list";
}

TEST_F(MergeChecksumTest, JoinedFileMustMatchTheLastLine)
{
    auto lines = test::linesFor("x", pieces);
    lines.back().digest = test::digestOf("something else");
    fs.addFile(kSumFile, checksumText(lines));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        if (existing)
            fs.addFile("/out/x", "keep me");
        merge.setSourceFN("/pieces/x.1");
        EXPECT_EQ(merge.merge(), mrChecksumMismatch);
        EXPECT_EQ(merge.lastFailure(), (EngineError{"/out/x", EngineError::kChecksumMismatch}));
        EXPECT_TRUE(merge.badPiece().empty()) << "every piece matched";
        EXPECT_EQ(fs.listFolder("/out"),
                  existing ? std::vector<std::string>{"x"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(fs.content("/out/x"), "keep me");
        }
    }
}

TEST_F(MergeChecksumTest, InvalidChecksumFileStopsTheMergeBeforeAnything)
{
    const auto good = checksumText(test::linesFor("x", pieces));
    const auto firstLine = good.substr(0, good.find('\n') + 1);
    const auto sixPieces = test::linesFor("x", {"1", "2", "3", "4", "5", "6"});
    auto skipping = test::linesFor("x", pieces);
    skipping[1].name = "x.3";
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> plant;
        int code;
    } cases[] = {
        {"not checksum lines",
         [](SimulatedFileSystem& disk) { disk.addFile(kSumFile, "made by hand\n"); },
         EngineError::kChecksumFileInvalid},
        {"empty", [](SimulatedFileSystem& disk) { disk.addFile(kSumFile, ""); },
         EngineError::kChecksumFileInvalid},
        {"no line for the whole",
         [&](SimulatedFileSystem& disk) {
             disk.addFile(kSumFile, good.substr(0, good.rfind('\n', good.size() - 2) + 1));
         },
         EngineError::kChecksumFileInvalid},
        {"one line only", [&](SimulatedFileSystem& disk) { disk.addFile(kSumFile, firstLine); },
         EngineError::kChecksumFileInvalid},
        {"a number skipped",
         [&](SimulatedFileSystem& disk) { disk.addFile(kSumFile, checksumText(skipping)); },
         EngineError::kChecksumFileInvalid},
        {"another set's names",
         [&](SimulatedFileSystem& disk) {
             disk.addFile(kSumFile, checksumText(test::linesFor("y", {"a", "b"})));
         },
         EngineError::kChecksumFileInvalid},
        {"the whole line first",
         [&](SimulatedFileSystem& disk) {
             auto lines = test::linesFor("x", {"a", "b"});
             std::rotate(lines.begin(), lines.end() - 1, lines.end());
             disk.addFile(kSumFile, checksumText(lines));
         },
         EngineError::kChecksumFileInvalid},
        {"too many pieces listed is still valid: they are missing",
         [&](SimulatedFileSystem& disk) { disk.addFile(kSumFile, checksumText(sixPieces)); }, 0},
        {"held by another program",
         [](SimulatedFileSystem& disk) { disk.holdByOtherProgram(kSumFile); }, code::kBusy},
        {"read error", [](SimulatedFileSystem& disk) { disk.failReadAt(kSumFile, 70); },
         code::kIoError},
        {"folder",
         [](SimulatedFileSystem& disk) {
             disk.deleteFile(kSumFile);
             disk.addFolder(kSumFile);
         },
         code::kIsFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PieceSet set;
        auto& merge = set.merge;
        c.plant(set.fs);
        set.fs.clearJournal();
        const auto result = merge.merge();
        if (c.code == 0) {
            EXPECT_EQ(result, mrPiecesMissing);
            EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{piece(6)});
            continue;
        }
        EXPECT_EQ(result, mrChecksumFileInvalid);
        EXPECT_EQ(merge.lastFailure(), (EngineError{kSumFile, c.code}));
        EXPECT_FALSE(merge.checked());
        EXPECT_FALSE(set.createdAnything());
        EXPECT_EQ(set.fs.openFiles(), 0);
    }
}

TEST_F(MergeChecksumTest, UnexpectedErrorReadingTheChecksumFileEndsTheMerge)
{
    using Throw = SimulatedFileSystem::Throw;
    const struct
    {
        Throw what;
        EngineError failure;
    } cases[] = {{Throw::BadAlloc, {"", code::kNoMemory}}, {Throw::RuntimeError, {}}};
    for (const auto& c : cases) {
        fs.clearFaults();
        fs.throwOn(Call::OpenRead, kSumFile, c.what);
        merge.setSourceFN("/pieces/x.1");
        EXPECT_EQ(merge.merge(), mrFailed);
        EXPECT_EQ(merge.lastFailure(), c.failure);
        EXPECT_FALSE(createdAnything());
    }
}

} // namespace
} // namespace quillo
