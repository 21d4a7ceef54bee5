// The checksum file a split writes, on a simulated disk: its exact bytes, where it goes, the
// checks of its name before the first piece, and a failure to write it.
#include "ChecksumTesting.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SplitSizes.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

// A 3500-byte source in 1000-byte pieces with checksums on, so the checksum files are named
// holiday.avi.sha256 and holiday.avi.whole.sha256.
class SplitChecksumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        fs.addFolder("/media/floppy");
        fs.addFile("/src/holiday.avi", sourceBytes);
        split.setSourceFN("/src/holiday.avi");
        split.setDestFolder("/out/");
        split.setSplitSize(1000);
        split.setChecksum(true);
    }

    // The lines for pieces of `size` bytes of the source.
    std::vector<ChecksumLine> expectedLines(std::size_t size) const
    {
        // Cuts the source into slices of size bytes, the last one shorter (for 1000: 1000, 1000,
        // 1000 and 500); linesFor then puts the whole file's line last.
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < sourceBytes.size(); at += size)
            pieces.push_back(sourceBytes.substr(at, size));
        return test::linesFor("holiday.avi", pieces);
    }

    // The checksum files in `folder` hold the pieces' lines and, apart, the whole file's.
    void expectChecksumFiles(std::size_t size, const std::string& folder = "/out/")
    {
        // The last line, for the whole source, goes to its own file, and the rest are the pieces'
        // lines.
        auto lines = expectedLines(size);
        const std::vector<ChecksumLine> whole{lines.back()};
        lines.pop_back();
        EXPECT_EQ(fs.content(folder + "holiday.avi.sha256"), checksumText(lines));
        EXPECT_EQ(fs.content(folder + "holiday.avi.whole.sha256"), checksumText(whole));
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    const std::string sourceBytes = test::patternBytes(3500);
};

TEST_F(SplitChecksumTest, WritesTheDigestsOfThePiecesAndTheSourceBesideThem)
{
    // Cache size, automatic caching, kernel copy support and the largest transfer the disk allows
    // change how the bytes are moved; every combination must give the same digests and files.
    const struct
    {
        std::uint32_t cacheSize;
        bool autoCache;
        bool kernelCopy;
        std::uint64_t largestTransfer;
    } cases[] = {
        {300, false, true, SimulatedFileSystem::kUnlimited},
        {300, false, false, SimulatedFileSystem::kUnlimited},
        {7, false, true, 5},
        {kFloppyBytes, true, true, 333},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cache " << c.cacheSize << ", kernel " << c.kernelCopy
                                          << ", transfer " << c.largestTransfer);
        fs.setKernelCopySupported(c.kernelCopy);
        fs.setLargestTransfer(c.largestTransfer);
        split.setCacheSize(c.cacheSize);
        split.setAutoCache(c.autoCache);
        std::vector<std::uint32_t> withSum;
        split.setOnProgress([&](std::uint32_t percent) { withSum.push_back(percent); });

        ASSERT_EQ(split.split(), srComplete);
        // checksums() holds both the pieces' lines and the whole file's line, in the order
        // expectedLines() returns them.
        EXPECT_EQ(split.checksums(), expectedLines(1000));
        expectChecksumFiles(1000);
        EXPECT_EQ(fs.listFolder("/out"),
                  (std::vector<std::string>{"holiday.avi.1", "holiday.avi.2", "holiday.avi.3",
                                            "holiday.avi.4", "holiday.avi.sha256",
                                            "holiday.avi.whole.sha256"}));
        // No handle is left open, including those of the checksum files.
        EXPECT_EQ(fs.openFiles(), 0);

        std::vector<std::uint32_t> withoutSum;
        split.setOnProgress([&](std::uint32_t percent) { withoutSum.push_back(percent); });
        // The checksum is turned off only for this comparison run and back on for the next case.
        split.setChecksum(false);
        ASSERT_EQ(split.split(), srComplete);
        split.setChecksum(true);
        EXPECT_EQ(withSum, withoutSum) << "the checksum adds no progress step";
        // A run without a checksum leaves checksums() empty instead of keeping the previous run's
        // lines.
        EXPECT_TRUE(split.checksums().empty());
    }
}

TEST_F(SplitChecksumTest, SpanningSplitWritesItOnTheLastDisk)
{
    // With 1500 bytes free on each floppy, the free-space method makes pieces of 1500, 1500 and
    // 500 bytes, one per disk, so new disks are asked for twice.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 1500);
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    std::vector<bool> earlierDiskHadOne;
    split.setOnNeedDisk([&](std::uint32_t, bool&) {
        // Records, as each full disk is swapped out, whether a checksum file was on it.
        earlierDiskHadOne.push_back(fs.exists("/media/floppy/holiday.avi.sha256"));
        fs.insertMedium("/media/floppy", DriveKind::Removable, 1500);
    });

    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(earlierDiskHadOne, (std::vector<bool>{false, false}));
    // The files on the last disk cover all three 1500-byte slices, not only the piece on that
    // disk.
    expectChecksumFiles(1500, "/media/floppy/");
    EXPECT_EQ(split.firstPieceOnThisDisk(), 3u);
}

TEST_F(SplitChecksumTest, ItsNameIsCheckedBeforeTheFirstPiece)
{
    const struct
    {
        const char* what;
        void (*plant)(SimulatedFileSystem&, const std::string&);
    } cases[] = {
        {"folder", [](SimulatedFileSystem& disk, const std::string& at) { disk.addFolder(at); }},
        {"link", [](SimulatedFileSystem& disk, const std::string& at) { disk.addLink(at, "x"); }},
        {"pipe", [](SimulatedFileSystem& disk, const std::string& at) { disk.addOther(at); }},
    };
    // Each kind of planted entry is tried with both split methods.
    for (const auto method : {smFixedSize, smFreeSpace}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", method " << method);
            SimulatedFileSystem disk;
            disk.addFolder("/out");
            // The source lives in the destination folder itself, so after the refusal the listing
            // shows only it and the planted entry.
            disk.addFile("/out/holiday.avi", sourceBytes);
            c.plant(disk, "/out/holiday.avi.sha256");
            EasySplit engine(disk);
            engine.setSourceFN("/out/holiday.avi");
            engine.setDestFolder("/out/");
            engine.setSplitSize(1000);
            engine.setSplitMethod(method);
            engine.setChecksum(true);

            EXPECT_EQ(engine.split(), srFailed);
            EXPECT_EQ(engine.lastFailure(),
                      (EngineError{"/out/holiday.avi.sha256", EngineError::kNotAFile}));
            EXPECT_EQ(disk.listFolder("/out"),
                      (std::vector<std::string>{"holiday.avi", "holiday.avi.sha256"}));
        }
    }
}

TEST_F(SplitChecksumTest, ItsNameMustFitLikeThePieceNames)
{
    const std::string name = "holiday-in-rome.avi";
    fs.addFile("/src/" + name, sourceBytes);
    split.setSourceFN("/src/" + name);
    // holiday-in-rome.avi is 19 bytes, so the limit is 25: holiday-in-rome.avi.1 at 21 fits, while
    // adding .sha256 makes 26.
    fs.setNameLimit(name.size() + 6); // the pieces' names fit, ".sha256" does not
    for (const auto method : {smFixedSize, smFreeSpace}) {
        split.setSplitMethod(method);
        EXPECT_EQ(split.split(), srFailed);
        EXPECT_EQ(split.lastFailure(),
                  (EngineError{"/out/" + name + ".sha256", code::kNameTooLong}));
        EXPECT_TRUE(fs.listFolder("/out").empty());
    }
    split.setChecksum(false);
    // Without a checksum only the pieces' names must fit, and the split completes.
    EXPECT_EQ(split.split(), srComplete);
}

TEST_F(SplitChecksumTest, FailingToWriteItFailsTheSplitAndLeavesNoneOfIt)
{
    // The pieces are exactly 3500 bytes, so with writes failing after 3500 the first write past
    // them, the checksum file's, finds the disk full; 3510 lets ten bytes of checksum writing
    // through before the I/O error.
    const struct
    {
        const char* what;
        void (*fault)(SimulatedFileSystem&);
        int code;
    } cases[] = {
        {"rename",
         [](SimulatedFileSystem& disk) {
             disk.failOn(Call::Rename, "/out/holiday.avi.sha256", code::kIoError);
         },
         code::kIoError},
        {"name refused",
         [](SimulatedFileSystem& disk) { disk.failCreate("/out/holiday.avi.sha256"); },
         code::kAccessDenied},
        {"disk full after the pieces",
         [](SimulatedFileSystem& disk) { disk.failWritesAfter(3500, code::kNoSpace); },
         code::kNoSpace},
        {"write error",
         [](SimulatedFileSystem& disk) { disk.failWritesAfter(3510, code::kIoError); },
         code::kIoError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults stay on the fixture's disk between runs, so each case first clears the previous
        // one's.
        fs.clearFaults();
        c.fault(fs);
        EXPECT_EQ(split.split(), srFailed);
        EXPECT_EQ(split.lastFailure(), (EngineError{"/out/holiday.avi.sha256", c.code}));
        // A failed checksum file also leaves complete() false and checksums() empty.
        EXPECT_FALSE(split.complete());
        EXPECT_TRUE(split.checksums().empty());
        EXPECT_TRUE(fs.listFolder("/out").empty())
            << "no set without its checksum file; no temporary file";
        EXPECT_EQ(fs.openFiles(), 0);
    }
}

TEST_F(SplitChecksumTest, AnEarlierSplitsFileIsReplacedOrRemovedOnlyAfterAsking)
{
    std::vector<std::string> asked;
    // The handler leaves the answer as it is, and the split still completes with the old file
    // replaced.
    split.setOnOverWrite([&](const std::string& name, bool&) { asked.push_back(name); });
    fs.addFile("/out/holiday.avi.sha256", "an earlier split's lines");
    ASSERT_EQ(split.split(), srComplete);
    expectChecksumFiles(1000);
    EXPECT_EQ(asked, std::vector<std::string>{"/out/holiday.avi.sha256"});

    // Without a checksum, the files left would describe other pieces: they go, with the fourth
    // piece the shorter source does not have.
    asked.clear();
    // A 2500-byte source with another pattern makes three 1000-byte pieces, so holiday.avi.4 and
    // both checksum files from the first run are left over.
    fs.addFile("/src/holiday.avi", test::patternBytes(2500, 9));
    split.setChecksum(false);
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_FALSE(fs.exists("/out/holiday.avi.sha256"));
    EXPECT_FALSE(fs.exists("/out/holiday.avi.whole.sha256"));
    EXPECT_FALSE(fs.exists("/out/holiday.avi.4"));
    EXPECT_EQ(asked.size(), 6u) << "three pieces, the fourth and both checksum files";
}

TEST_F(SplitChecksumTest, FailedSplitKeepsTheFileOfTheEarlierOne)
{
    fs.addFile("/out/holiday.avi.sha256", "an earlier split's lines");
    for (const bool checksum : {true, false}) {
        split.setChecksum(checksum);
        fs.clearFaults();
        // Writes fail after 1500 bytes, inside the second piece and before any checksum file is
        // written.
        fs.failWritesAfter(1500);
        EXPECT_EQ(split.split(), srFailed);
        // A merge of the mixed pieces then fails on a mismatch instead of joining them.
        EXPECT_EQ(fs.content("/out/holiday.avi.sha256"), "an earlier split's lines");
    }
}

TEST_F(SplitChecksumTest, NameThatNoLineCanHoldGetsNoChecksumFile)
{
    // A line break in the name cannot fit in a one-line checksum entry, so the split completes
    // with no failure and no checksum files.
    fs.addFile("/src/two\nlines", sourceBytes);
    split.setSourceFN("/src/two\nlines");
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_TRUE(split.checksums().empty());
    EXPECT_TRUE(split.checksumSkipped()) << "so that the front ends can say so";
    EXPECT_EQ(split.lastFailure(), EngineError{});
    EXPECT_EQ(fs.listFolder("/out").size(), 4u) << "the pieces only";
}

} // namespace
} // namespace quillo
