#include "EasyMerge.h"

#include "SimulatedFileSystem.h"
#include "SplitSizes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;

class EasyMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/pieces");
        fs.addFolder("/out");
        merge.setDestFolder("/out");
        merge.setOnProgress([this](std::uint32_t percent) { progress.push_back(percent); });
    }

    // Pieces x.1 … of the given sizes; returns their concatenation.
    std::string addPieces(const std::vector<std::size_t>& sizes,
                          const std::string& base = "/pieces/x")
    {
        std::string all;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto bytes = test::patternBytes(sizes[i], static_cast<std::uint32_t>(i + 7));
            fs.addFile(base + "." + std::to_string(i + 1), bytes);
            all += bytes;
        }
        merge.setSourceFN(base + ".1");
        return all;
    }

    SimulatedFileSystem fs;
    EasyMerge merge{fs};
    std::vector<std::uint32_t> progress;
};

TEST_F(EasyMergeTest, JoinsConsecutivePiecesAndReportsOncePerPiece)
{
    const struct
    {
        std::vector<std::size_t> sizes;
        std::vector<std::uint32_t> progress;
    } cases[] = {
        {{kFloppyBytes, kFloppyBytes, 1000}, {33, 67, 100}},
        {{500}, {100}},
        {{10, 10, 10, 10, 10, 10, 10, 10}, {12, 25, 38, 50, 62, 75, 88, 100}},
        {{10, 0, 10}, {33, 67, 100}}, // an empty piece adds nothing
    };
    for (const bool kernelCopy : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << c.sizes.size() << " pieces, kernel " << kernelCopy);
            SimulatedFileSystem disk;
            disk.addFolder("/p");
            disk.setKernelCopySupported(kernelCopy);
            disk.setLargestTransfer(100000); // short transfers must not change the result
            std::string all;
            for (std::size_t i = 0; i < c.sizes.size(); ++i) {
                const auto bytes = test::patternBytes(c.sizes[i], static_cast<std::uint32_t>(i));
                disk.addFile("/p/x." + std::to_string(i + 1), bytes);
                all += bytes;
            }
            EasyMerge engine(disk);
            engine.setSourceFN("/p/x.1");
            engine.setDestFolder("/p");
            std::vector<std::uint32_t> reported;
            engine.setOnProgress([&](std::uint32_t percent) { reported.push_back(percent); });

            ASSERT_EQ(engine.merge(), mrComplete);
            EXPECT_EQ(engine.pieceCount(), c.sizes.size());
            EXPECT_EQ(disk.content("/p/x"), all);
            EXPECT_EQ(reported, c.progress);
            EXPECT_EQ(engine.sourceFN(), "/p/x." + std::to_string(c.sizes.size()));
            EXPECT_EQ(disk.openFiles(), 0);
        }
    }
}

TEST_F(EasyMergeTest, GapEndsTheSet)
{
    const auto all = addPieces({10, 20, 30, 40});
    fs.deleteFile("/pieces/x.3");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(merge.pieceCount(), 2u);
    EXPECT_EQ(fs.content("/out/x"), all.substr(0, 30));
}

TEST_F(EasyMergeTest, MergingAgainJoinsTheSameSetFromTheStart)
{
    const auto all = addPieces({10, 20, 30});
    ASSERT_EQ(merge.merge(), mrComplete);
    ASSERT_EQ(merge.sourceFN(), "/pieces/x.3");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.content("/out/x"), all);
    EXPECT_EQ(merge.pieceCount(), 3u);
}

TEST(EasyMergeProperties, SourceTakesOnlyFirstPieces)
{
    SimulatedFileSystem fs;
    EasyMerge merge(fs);
    const struct
    {
        const char* name;
        const char* stored;
    } cases[] = {
        {"/d/x.2", ""},
        {"/d/x.1", "/d/x.1"},
        {"/d/x.01", "/d/x.1"},
        {"/d/x.1.bak", "/d/x.1"},
        {"", "/d/x.1"},
        {"/d.1/x", "/d/x.1"},
        {"/e/y.avi.1", "/e/y.avi.1"},
    };
    for (const auto& c : cases) {
        merge.setSourceFN(c.name);
        EXPECT_EQ(merge.sourceFN(), c.stored) << c.name;
    }
}

TEST(EasyMergeProperties, DestFolderGetsOneTrailingSeparator)
{
    SimulatedFileSystem fs;
    EasyMerge merge(fs);
    merge.setDestFolder("");
    EXPECT_EQ(merge.destFolder(), "");
    merge.setDestFolder("/out");
    EXPECT_EQ(merge.destFolder(), "/out/");
    merge.setDestFolder("");
    EXPECT_EQ(merge.destFolder(), "/");
    EXPECT_EQ(merge.cacheSize(), kFloppyBytes);
}

TEST_F(EasyMergeTest, ExistingJoinedFileIsReplacedWithoutHandler)
{
    const auto all = addPieces({10, 20});
    fs.addFile("/out/x", "old content that is longer than the pieces together");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.content("/out/x"), all);
}

TEST_F(EasyMergeTest, DeclinedReplacementChangesNothing)
{
    addPieces({10, 20});
    ASSERT_EQ(merge.merge(), mrComplete);
    merge.setSourceFN("/pieces/x.1");
    fs.addFile("/pieces/x.3", "new");
    fs.addFile("/out/x", "keep me");
    std::vector<std::string> asked;
    merge.setOnOverWrite([&](const std::string& name, bool& overWrite) {
        asked.push_back(name);
        overWrite = false;
    });
    progress.clear();

    EXPECT_EQ(merge.merge(), mrTargetNotReplaced);
    EXPECT_EQ(asked, std::vector<std::string>{"/out/x"});
    EXPECT_EQ(fs.content("/out/x"), "keep me");
    EXPECT_EQ(merge.pieceCount(), 2u) << "nothing was counted";
    EXPECT_EQ(merge.sourceFN(), "/pieces/x.1");
    EXPECT_TRUE(progress.empty());
}

TEST_F(EasyMergeTest, OverwriteHandlerErrorReachesTheCaller)
{
    addPieces({10});
    fs.addFile("/out/x", "keep me");
    merge.setOnOverWrite([](const std::string&, bool&) { throw std::runtime_error("no"); });
    EXPECT_THROW(static_cast<void>(merge.merge()), std::runtime_error);
    EXPECT_EQ(fs.content("/out/x"), "keep me");
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasyMergeTest, ResultsBeforeAnythingIsWritten)
{
    addPieces({10, 20});
    merge.setSourceFN("/pieces/none.1");
    merge.setDestFolder("/missing");
    EXPECT_EQ(merge.merge(), mrNoSource) << "a missing source wins over a missing destination";

    merge.setSourceFN("/pieces/x.1");
    EXPECT_EQ(merge.merge(), mrBadDestination);
    EXPECT_FALSE(fs.exists("/missing"));

    merge.setNewFolder(true);
    EXPECT_EQ(merge.merge(), mrComplete);
    EXPECT_TRUE(fs.fileExists("/missing/x"));

    merge.setSourceFN("/pieces/x.1");
    merge.setDestFolder("/missing/a/b");
    EXPECT_EQ(merge.merge(), mrBadDestination) << "only one level is created";
    EXPECT_EQ(merge.pieceCount(), 2u);
    EXPECT_TRUE(fs.directoryChanges().empty()) << "a merge never changes the current directory";
}

TEST_F(EasyMergeTest, OnlyRemovableFixedAndRamDrivesTakeTheJoinedFile)
{
    const struct
    {
        DriveKind kind;
        int result;
    } cases[] = {
        {DriveKind::Removable, mrComplete},   {DriveKind::Fixed, mrComplete},
        {DriveKind::RamDisk, mrComplete},     {DriveKind::Remote, mrBadDestination},
        {DriveKind::CdRom, mrBadDestination}, {DriveKind::Unknown, mrBadDestination},
    };
    fs.addFolder("/net");
    fs.insertMedium("/pieces", DriveKind::Remote, 0); // pieces on a network drive are fine
    fs.addFile("/pieces/x.1", "abc");
    merge.setDestFolder("/net");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        fs.insertMedium("/net", c.kind, 1000);
        merge.setSourceFN("/pieces/x.1");
        EXPECT_EQ(merge.merge(), c.result);
        EXPECT_EQ(fs.exists("/net/x"), c.result == mrComplete);
    }
}

TEST_F(EasyMergeTest, PieceHeldByAnotherProgramFailsAfterTheEarlierOnes)
{
    const auto all = addPieces({10, 20, 30});
    fs.holdByOtherProgram("/pieces/x.2");
    EXPECT_EQ(merge.merge(), mrFailed);
    EXPECT_EQ(fs.content("/out/x"), all.substr(0, 10));
    EXPECT_EQ(merge.sourceFN(), "/pieces/x.2");
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasyMergeTest, FailuresWhileWritingEndWithThree)
{
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> fault;
    } cases[] = {
        {"write", [](SimulatedFileSystem& disk) { disk.failWritesAfter(25); }},
        {"read", [](SimulatedFileSystem& disk) { disk.failReadsAfter(25); }},
        {"full disk", [](SimulatedFileSystem& disk) { disk.setFreeSpace("/out", 25); }},
    };
    for (const bool kernelCopy : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kernelCopy ? " kernel" : " plain"));
            SimulatedFileSystem disk;
            disk.addFolder("/p");
            disk.addFolder("/out");
            disk.addFile("/p/x.1", std::string(20, 'a'));
            disk.addFile("/p/x.2", std::string(20, 'b'));
            disk.setKernelCopySupported(kernelCopy);
            c.fault(disk);
            EasyMerge engine(disk);
            engine.setSourceFN("/p/x.1");
            engine.setDestFolder("/out");
            EXPECT_EQ(engine.merge(), mrFailed);
            EXPECT_EQ(disk.content("/out/x").substr(0, 20), std::string(20, 'a'));
            EXPECT_EQ(disk.content("/p/x.2"), std::string(20, 'b')) << "pieces are never changed";
            EXPECT_EQ(disk.openFiles(), 0);
        }
    }
}

TEST_F(EasyMergeTest, UncreatableJoinedFileLeavesTheFirstMissingName)
{
    addPieces({10, 20});
    fs.failCreate("/out/x");
    EXPECT_EQ(merge.merge(), mrFailed);
    EXPECT_EQ(merge.sourceFN(), "/pieces/x.3");
    EXPECT_EQ(merge.pieceCount(), 2u);
}

TEST_F(EasyMergeTest, ProgressHandlerErrorEndsWithThree)
{
    addPieces({10, 20});
    merge.setOnProgress([](std::uint32_t) { throw std::runtime_error("stop"); });
    EXPECT_EQ(merge.merge(), mrFailed);
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasyMergeTest, PiecesPastFourGigabytesWithWholePieceSteps)
{
    constexpr std::uint64_t kBig = (std::uint64_t{5} << 30) + 3;
    fs.addPatternFile("/pieces/big.1", kBig);
    merge.setSourceFN("/pieces/big.1");
    merge.setAutoCache(true);
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.fileSize("/out/big"), kBig);
    EXPECT_EQ(fs.sliceStart("/out/big"), 0u);
}

} // namespace
} // namespace quillo
