// A cancel request stops a split or a merge at its next step and leaves the destination as the run
// found it; the next run is not affected.
#include "EasyMerge.h"
#include "EasySplit.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;

// Each test gets a fresh fixture: a 5000-byte source in /src that is split into /out.
class CancelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        // Keeps the source bytes so each test can check that the source was never changed.
        sourceBytes = test::patternBytes(5000);
        fs.addFile("/src/data", sourceBytes);
    }

    // Splitting 5000 bytes into 1000-byte pieces gives five pieces. Writing them in 250-byte steps
    // makes 20 steps of 5 percent each, so a test can pick a percent that falls inside a known
    // piece.
    void configure(EasySplit& split)
    {
        split.setSourceFN("/src/data");
        split.setDestFolder("/out");
        split.setSplitSize(1000);
        split.setCacheSize(250);
    }

    // Every file in /out.
    std::vector<std::string> outFiles() { return fs.listFolder("/out"); }

    SimulatedFileSystem fs;
    std::string sourceBytes;
};

TEST_F(CancelTest, ASplitStopsAtTheNextStepAndRemovesWhatItWrote)
{
    // Both passes share one fs, so each pass ends by deleting everything in /out.
    for (const bool checksum : {false, true}) {
        SCOPED_TRACE(checksum ? "with checksum file" : "without");
        fs.addFile("/out/unrelated", "keep me");
        EasySplit split(fs);
        configure(split);
        split.setChecksum(checksum);
        std::vector<std::uint32_t> progress;
        split.setOnProgress([&](std::uint32_t percent) {
            progress.push_back(percent);
            // 55 percent is 11 steps, or 2750 bytes: pieces 1 and 2 are done and piece 3 is half
            // written, which is why pieceCount is 2.
            if (percent == 55) // inside piece 3
                split.requestCancel();
        });

        EXPECT_EQ(split.split(), srCancelled);
        EXPECT_EQ(split.pieceCount(), 2u); // completed before the request
        EXPECT_EQ(progress.back(), 55u);
        // Only the file that was there before the run remains: pieces 1 and 2 and the half-written
        // piece 3 are removed, and with checksums on no checksum file is left either.
        EXPECT_EQ(outFiles(), std::vector<std::string>{"unrelated"});
        EXPECT_EQ(fs.content("/out/unrelated"), "keep me");
        EXPECT_EQ(fs.content("/src/data"), sourceBytes);
        EXPECT_FALSE(split.complete());

        // The request ended with the run it stopped.
        split.setOnProgress({});
        EXPECT_EQ(split.split(), srComplete);
        EXPECT_EQ(split.pieceCount(), 5u);
        for (const auto& name : outFiles())
            fs.deleteFile("/out/" + name);
    }
}

TEST_F(CancelTest, ARequestBeforeTheRunStopsItBeforeAnyPiece)
{
    EasySplit split(fs);
    configure(split);
    // A request made before split() is honoured at the first step, so no piece is ever created.
    split.requestCancel();
    EXPECT_EQ(split.split(), srCancelled);
    EXPECT_EQ(split.pieceCount(), 0u);
    EXPECT_TRUE(outFiles().empty());
    EXPECT_EQ(fs.content("/src/data"), sourceBytes);
}

TEST_F(CancelTest, ARequestEndsWithTheRunItStoppedHoweverItEnded)
{
    EasySplit split(fs);
    configure(split);
    // The missing source makes this run end some way other than complete. The next run still
    // completes, so the pending request ended with this run.
    split.setSourceFN("/src/missing");
    split.requestCancel();
    EXPECT_NE(split.split(), srComplete);

    split.setSourceFN("/src/data");
    EXPECT_EQ(split.split(), srComplete);
}

TEST_F(CancelTest, APieceThatIsNoLongerTheOneWrittenStays)
{
    EasySplit split(fs);
    configure(split);
    split.setOnProgress([&](std::uint32_t percent) {
        // 45 percent is 2250 bytes, inside piece 3. data.1 is replaced with other content before
        // the request, so the cleanup keeps it while removing data.2 and the partial data.3.
        if (percent == 45) {
            // Someone replaced piece 1 meanwhile: it is no longer this run's to remove.
            fs.deleteFile("/out/data.1");
            fs.addFile("/out/data.1", "theirs");
            split.requestCancel();
        }
    });
    EXPECT_EQ(split.split(), srCancelled);
    EXPECT_EQ(outFiles(), std::vector<std::string>{"data.1"});
    EXPECT_EQ(fs.content("/out/data.1"), "theirs");
}

TEST_F(CancelTest, AMergeLeavesNoJoinedFileAndKeepsAnExistingOne)
{
    EasySplit split(fs);
    configure(split);
    for (const bool checksum : {false, true}) {
        SCOPED_TRACE(checksum ? "checked merge" : "plain merge");
        split.setChecksum(checksum);
        ASSERT_EQ(split.split(), srComplete);
        fs.addFolder("/back");
        fs.addFile("/back/data", "older joined file");

        EasyMerge merge(fs);
        merge.setSourceFN("/out/data.1");
        merge.setDestFolder("/back");
        merge.setCacheSize(250);
        // The handler agrees to replace the file, yet the cancelled merge must still leave the
        // older file untouched and nothing else in /back.
        merge.setOnOverWrite([](const std::string&, bool& replace) { replace = true; });
        merge.setOnProgress([&](std::uint32_t percent) {
            if (percent >= 40)
                merge.requestCancel();
        });
        EXPECT_EQ(merge.merge(), mrCancelled);
        EXPECT_EQ(fs.listFolder("/back"), std::vector<std::string>{"data"});
        EXPECT_EQ(fs.content("/back/data"), "older joined file");

        merge.setOnProgress({});
        // Without the handler the same engine joins the set over /back/data, so the request did
        // not outlive the run it stopped.
        EXPECT_EQ(merge.merge(), mrComplete);
        EXPECT_EQ(fs.content("/back/data"), sourceBytes);
    }
}

} // namespace
} // namespace quillo
