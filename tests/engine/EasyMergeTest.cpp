/*
 * Tests EasyMerge on SimulatedFileSystem: it joins numbered pieces x.1, x.2, and so on into one
 * file named without the number. The tests cover the progress it reports, the source names and
 * destinations it accepts, and the state each failure leaves on disk. The fixture joins pieces in
 * /pieces into /out, and many tests build their own simulated disk so they can plant a fault
 * first. Across the tests the joined file appears only when complete: a failed run leaves any
 * earlier joined file byte for byte and no temporary behind.
 */
#include "EasyMerge.h"

#include "EngineErrorPrinting.h"
#include "Paths.h"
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

class EasyMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/pieces");
        fs.addFolder("/out");
        merge.setDestFolder("/out/");
        // Every percent lands in `progress`, so tests can check whether anything was reported.
        merge.setOnProgress([this](std::uint32_t percent) { progress.push_back(percent); });
    }

    // Pieces x.1 … of the given sizes; returns their concatenation.
    std::string addPieces(const std::vector<std::size_t>& sizes,
                          const std::string& base = "/pieces/x")
    {
        std::string all;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // Each piece gets its own pattern seed, so a join in the wrong order would not match.
            const auto bytes = test::patternBytes(sizes[i], static_cast<std::uint32_t>(i + 7));
            fs.addFile(base + "." + std::to_string(i + 1), bytes);
            all += bytes;
        }
        // The set always starts at base.1, so merge() joins from the first piece.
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
    // Copying in the kernel and copying with plain reads and writes must give the same bytes and
    // the same reports.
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
            engine.setDestFolder("/p/");
            std::vector<std::uint32_t> reported;
            engine.setOnProgress([&](std::uint32_t percent) { reported.push_back(percent); });

            ASSERT_EQ(engine.merge(), mrComplete);
            EXPECT_EQ(engine.pieceCount(), c.sizes.size());
            EXPECT_EQ(disk.content("/p/x"), all);
            EXPECT_EQ(reported, c.progress);
            // After a merge sourceFN is left on the last piece joined.
            EXPECT_EQ(engine.sourceFN(), "/p/x." + std::to_string(c.sizes.size()));
            // Every piece and the joined file are closed again.
            EXPECT_EQ(disk.openFiles(), 0);
        }
    }
}

// Bytes are told after every step, so a set of a few large pieces moves the bar long before its
// first piece is done; the per-piece share is still told after each piece.
TEST_F(EasyMergeTest, BytesAreReportedAfterEveryStep)
{
    const struct
    {
        std::vector<std::size_t> sizes;
        std::uint32_t cacheSize;
        std::vector<std::string> events;
    } cases[] = {
        {{kFloppyBytes, kFloppyBytes, 1000},
         1048576,
         {"1048576", "1457664", "33%", "2506240", "2915328", "67%", "2916328", "100%"}},
        {{3145728, 3145728},
         1048576,
         {"1048576", "2097152", "3145728", "50%", "4194304", "5242880", "6291456", "100%"}},
        // An empty piece moves nothing and adds no step.
        {{10, 0, 10}, kFloppyBytes, {"10", "33%", "67%", "20", "100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sizes.size() << " pieces");
        SimulatedFileSystem disk;
        disk.addFolder("/p");
        disk.setLargestTransfer(100000); // short transfers still make one report per step
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            disk.addFile("/p/x." + std::to_string(i + 1),
                         test::patternBytes(c.sizes[i], static_cast<std::uint32_t>(i)));
        EasyMerge engine(disk);
        engine.setSourceFN("/p/x.1");
        engine.setDestFolder("/p/");
        engine.setCacheSize(c.cacheSize);
        std::vector<std::string> events;
        engine.setOnByteProgress(
            [&](std::uint64_t done) { events.push_back(std::to_string(done)); });
        engine.setOnProgress(
            [&](std::uint32_t percent) { events.push_back(std::to_string(percent) + "%"); });

        ASSERT_EQ(engine.merge(), mrComplete);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(EasyMergeTest, SetEndsAtTheFirstMissingNumber)
{
    // Deleting x.3 and x.4 leaves nothing above piece 2, so the set ends cleanly and only the
    // first 30 bytes are joined.
    const auto all = addPieces({10, 20, 30, 40});
    fs.deleteFile("/pieces/x.3");
    fs.deleteFile("/pieces/x.4");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(merge.pieceCount(), 2u);
    EXPECT_EQ(fs.content("/out/x"), all.substr(0, 30));
}

TEST_F(EasyMergeTest, MergingAgainJoinsTheSameSetFromTheStart)
{
    const auto all = addPieces({10, 20, 30});
    ASSERT_EQ(merge.merge(), mrComplete);
    ASSERT_EQ(merge.sourceFN(), "/pieces/x.3");
    // The second run starts with sourceFN on x.3 and still rejoins all three pieces from x.1.
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.content("/out/x"), all);
    EXPECT_EQ(merge.pieceCount(), 3u);
}

TEST(EasyMergeProperties, SourceTakesOnlyFirstPieces)
{
    SimulatedFileSystem fs;
    EasyMerge merge(fs);
    // The cases run in order on one engine, so a refused name shows as the value stored before it.
    // x.2 leaves the initial empty name, and x.010, x.1.bak, an empty name and /d.1/x all keep
    // /d/x.1.
    const struct
    {
        const char* name;
        const char* stored;
    } cases[] = {
        {"/d/x.2", ""},
        {"/d/x.1", "/d/x.1"},
        {"/d/x.010", "/d/x.1"},
        {"/d/x.1.bak", "/d/x.1"},
        {"", "/d/x.1"},
        {"/d.1/x", "/d/x.1"},
        {"/e/y.avi.1", "/e/y.avi.1"},
        // Zero-padded first pieces, as other tools write them.
        {"/e/y.avi.01", "/e/y.avi.01"},
        {"/e/y.avi.002", "/e/y.avi.01"},
        {"/e/y.avi.001", "/e/y.avi.001"},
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
    const std::string separator(1, path::kSeparator);
    merge.setDestFolder("/out");
    EXPECT_EQ(merge.destFolder(), "/out" + separator);
    merge.setDestFolder("");
    EXPECT_EQ(merge.destFolder(), separator);
    // A new engine's cache size is kFloppyBytes.
    EXPECT_EQ(merge.cacheSize(), kFloppyBytes);
}

TEST_F(EasyMergeTest, ExistingJoinedFileIsReplacedWithoutHandler)
{
    const auto all = addPieces({10, 20});
    // The old file is longer than the join, so an exact match shows no old bytes remain past the
    // joined ones.
    fs.addFile("/out/x", "old content that is longer than the pieces together");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.content("/out/x"), all);
}

TEST_F(EasyMergeTest, DeclinedReplacementChangesNothing)
{
    addPieces({10, 20});
    ASSERT_EQ(merge.merge(), mrComplete);
    // The earlier run moved sourceFN to x.2. It is set back to x.1 and x.3 is added, so the set
    // now has a third piece.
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
    // pieceCount still shows the earlier run's 2 and sourceFN stays on x.1: the question comes
    // before any piece is counted or any percent reported.
    EXPECT_EQ(merge.pieceCount(), 2u) << "nothing was counted";
    EXPECT_EQ(merge.sourceFN(), "/pieces/x.1");
    EXPECT_TRUE(progress.empty());
}

TEST_F(EasyMergeTest, OverwriteHandlerErrorReachesTheCaller)
{
    addPieces({10});
    fs.addFile("/out/x", "keep me");
    // An exception from the overwrite handler reaches the caller, unlike one from the progress
    // handler, which becomes mrFailed.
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
    // Without setNewFolder a missing destination is refused and is not created.
    EXPECT_EQ(merge.merge(), mrBadDestination);
    EXPECT_FALSE(fs.exists("/missing"));

    merge.setNewFolder(true);
    EXPECT_EQ(merge.merge(), mrComplete);
    EXPECT_TRUE(fs.fileExists("/missing/x"));

    merge.setSourceFN("/pieces/x.1");
    merge.setDestFolder("/missing/a/b");
    // setNewFolder creates only the last level of the path, so /missing/a/b fails while /missing/a
    // does not exist.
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
    // Only the destination's kind matters: the source sits on a network drive throughout, while
    // /net takes each kind in turn.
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

TEST_F(EasyMergeTest, PieceHeldByAnotherProgramIsReportedBusy)
{
    addPieces({10, 20, 30});
    fs.holdByOtherProgram("/pieces/x.2");
    EXPECT_EQ(merge.merge(), mrSourceBusy);
    // The run stops at x.2: lastFailure names it with the busy code, and sourceFN is left pointing
    // at it.
    EXPECT_EQ(merge.lastFailure(), (EngineError{"/pieces/x.2", code::kBusy}));
    EXPECT_EQ(merge.sourceFN(), "/pieces/x.2");
    EXPECT_TRUE(fs.listFolder("/out").empty()) << "no part of a joined file";
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasyMergeTest, FailuresWhileWritingEndWithThree)
{
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> fault;
        EngineError failure;
    } cases[] = {
        {"write",
         [](SimulatedFileSystem& disk) { disk.failWritesAfter(25); },
         {"/out/x", code::kIoError}},
        {"read",
         [](SimulatedFileSystem& disk) { disk.failReadsAfter(25); },
         {"/p/x.2", code::kIoError}},
        {"read at",
         [](SimulatedFileSystem& disk) { disk.failReadAt("/p/x.2", 5); },
         {"/p/x.2", code::kIoError}},
        {"full disk",
         [](SimulatedFileSystem& disk) { disk.setFreeSpace("/out", 25); },
         {"/out/x", code::kNoSpace}},
        {"rename",
         [](SimulatedFileSystem& disk) { disk.failOn(Call::Rename, "/out/x", code::kIoError); },
         {"/out/x", code::kIoError}},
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
            engine.setDestFolder("/out/");
            EXPECT_EQ(engine.merge(), mrFailed);
            EXPECT_EQ(engine.lastFailure(), c.failure);
            // No partial join and no temporary file remain.
            EXPECT_TRUE(disk.listFolder("/out").empty()) << "no short joined file, no temporary";
            EXPECT_EQ(disk.content("/p/x.2"), std::string(20, 'b')) << "pieces are never changed";
            EXPECT_EQ(disk.openFiles(), 0);
        }
    }
}

TEST_F(EasyMergeTest, UncreatableJoinedFileLeavesTheFirstMissingName)
{
    addPieces({10, 20});
    // Creating any file in /out/ fails, and the failure names the folder rather than x.
    fs.failOn(Call::Create, "/out/", code::kIoError);
    EXPECT_EQ(merge.merge(), mrFailed);
    EXPECT_EQ(merge.lastFailure(), (EngineError{"/out/", code::kIoError}));
    // The set was counted before the create failed: two pieces were found, and sourceFN is left on
    // x.3, the first name that did not exist.
    EXPECT_EQ(merge.sourceFN(), "/pieces/x.3");
    EXPECT_EQ(merge.pieceCount(), 2u);
}

TEST_F(EasyMergeTest, ProgressHandlerErrorEndsWithThree)
{
    addPieces({10, 20});
    // An exception from the progress handler becomes mrFailed, and every file is still closed.
    merge.setOnProgress([](std::uint32_t) { throw std::runtime_error("stop"); });
    EXPECT_EQ(merge.merge(), mrFailed);
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasyMergeTest, PiecesPastFourGigabytesWithWholePieceSteps)
{
    // Five gibibytes plus 3 bytes, past what 32 bits can count; the joined size must come out
    // exact.
    constexpr std::uint64_t kBig = (std::uint64_t{5} << 30) + 3;
    fs.addPatternFile("/pieces/big.1", kBig);
    merge.setSourceFN("/pieces/big.1");
    merge.setAutoCache(true);
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.fileSize("/out/big"), kBig);
    EXPECT_EQ(fs.sliceStart("/out/big"), 0u);
}

// ---- the joined file appears only when complete

TEST_F(EasyMergeTest, FailedMergeKeepsTheExistingJoinedFileByteForByte)
{
    using Throw = SimulatedFileSystem::Throw;
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&, EasyMerge&)> fault;
    } cases[] = {
        {"write", [](SimulatedFileSystem& disk, EasyMerge&) { disk.failWritesAfter(15); }},
        {"read", [](SimulatedFileSystem& disk, EasyMerge&) { disk.failReadAt("/pieces/x.2", 3); }},
        {"full disk",
         [](SimulatedFileSystem& disk, EasyMerge&) { disk.failWritesAfter(15, code::kNoSpace); }},
        {"rename", [](SimulatedFileSystem& disk,
                      EasyMerge&) { disk.failOn(Call::Rename, "/out/x", code::kIoError); }},
        {"throw at rename",
         [](SimulatedFileSystem& disk, EasyMerge&) {
             // A std::bad_alloc thrown at the rename still ends as mrFailed, with the old file
             // kept.
             disk.throwOn(Call::Rename, "/out/x", Throw::BadAlloc);
         }},
        {"cancelled by the progress handler",
         [](SimulatedFileSystem&, EasyMerge& engine) {
             engine.setOnProgress([](std::uint32_t percent) {
                 // With two pieces the reports are 50 and 100, so this throws after the last piece
                 // is joined.
                 if (percent > 50)
                     throw std::runtime_error("cancel");
             });
         }},
    };
    // Longer than the 20 joined bytes, so any partial overwrite would show.
    const std::string old = "the old joined file, longer than the pieces together";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.addFolder("/pieces");
        disk.addFolder("/out");
        disk.addFile("/pieces/x.1", std::string(10, 'a'));
        disk.addFile("/pieces/x.2", std::string(10, 'b'));
        disk.addFile("/out/x", old);
        EasyMerge engine(disk);
        engine.setSourceFN("/pieces/x.1");
        engine.setDestFolder("/out/");
        int asked = 0;
        // The handler leaves the flag as it arrives and the run still goes on to its fault, so
        // each fault strikes after the replacement was agreed.
        engine.setOnOverWrite([&](const std::string&, bool&) { ++asked; });
        c.fault(disk, engine);

        EXPECT_EQ(engine.merge(), mrFailed);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(disk.content("/out/x"), old);
        EXPECT_EQ(disk.listFolder("/out"), std::vector<std::string>{"x"}) << "no temporary left";
        EXPECT_EQ(disk.openFiles(), 0);
    }
}

TEST(EasyMergeTarget, OnlyARegularFileIsReplaced)
{
    // Each planted entry at /out/x is not a regular file. Links are refused whatever they point
    // at, even a file.
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> plant;
        EntryKind kind;
    } cases[] = {
        {"folder", [](SimulatedFileSystem& disk) { disk.addFolder("/out/x"); }, EntryKind::Folder},
        {"link to a file", [](SimulatedFileSystem& disk) { disk.addLink("/out/x", "keep"); },
         EntryKind::Link},
        {"dangling link", [](SimulatedFileSystem& disk) { disk.addLink("/out/x", "nothing"); },
         EntryKind::Link},
        {"link to a folder", [](SimulatedFileSystem& disk) { disk.addLink("/out/x", "/p"); },
         EntryKind::Link},
        {"pipe", [](SimulatedFileSystem& disk) { disk.addOther("/out/x"); }, EntryKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.addFolder("/p");
        disk.addFolder("/out");
        disk.addFile("/p/x.1", "one");
        disk.addFile("/out/keep", "linked");
        c.plant(disk);
        EasyMerge engine(disk);
        engine.setSourceFN("/p/x.1");
        engine.setDestFolder("/out/");
        bool asked = false;
        engine.setOnOverWrite([&](const std::string&, bool&) { asked = true; });

        EXPECT_EQ(engine.merge(), mrFailed);
        EXPECT_EQ(engine.lastFailure(), (EngineError{"/out/x", EngineError::kNotAFile}));
        // The refusal comes before the overwrite question. The entry keeps its kind, the link
        // target keeps its content, and the journal shows no create, rename or delete.
        EXPECT_FALSE(asked);
        EXPECT_EQ(disk.entryKind("/out/x"), c.kind);
        EXPECT_EQ(disk.content("/out/keep"), "linked");
        EXPECT_TRUE(disk.journal().empty()) << "nothing created, renamed or deleted";
    }
}

TEST_F(EasyMergeTest, DestinationThatRefusesNewFilesIsABadDestination)
{
    const auto all = addPieces({10, 20});
    // Each of these codes means the folder refuses new files, which gives mrBadDestination rather
    // than the mrFailed of a plain I/O error.
    for (const int code : {code::kAccessDenied, code::kNotPermitted, code::kReadOnly}) {
        SCOPED_TRACE(code);
        // Faults are cleared on each pass so that only this code is planted.
        fs.clearFaults();
        fs.failOn(Call::Create, "/out/", code);
        merge.setSourceFN("/pieces/x.1");
        EXPECT_EQ(merge.merge(), mrBadDestination);
        EXPECT_EQ(merge.lastFailure(), (EngineError{"/out/", code}));
        EXPECT_FALSE(fs.exists("/out/x"));
    }
    fs.clearFaults();
    merge.setSourceFN("/pieces/x.1");
    ASSERT_EQ(merge.merge(), mrComplete);
    // A successful run resets lastFailure to an empty EngineError.
    EXPECT_EQ(merge.lastFailure(), EngineError{}) << "a new run starts without the old failure";
    EXPECT_EQ(fs.content("/out/x"), all);
}

TEST_F(EasyMergeTest, GapBeforeHigherPiecesJoinsNothingAndNamesTheMissingPiece)
{
    addPieces({10, 20, 30, 40, 50, 60, 70});
    // Pieces 1, 2, 4 and 7 remain.
    for (const auto* gone : {"/pieces/x.3", "/pieces/x.5", "/pieces/x.6"})
        fs.deleteFile(gone);
    fs.addFile("/out/x", "an earlier joined file");
    bool asked = false;
    merge.setOnOverWrite([&](const std::string&, bool&) { asked = true; });
    fs.clearJournal();

    // A missing x.3 with higher pieces present is a gap. The run stops before asking about /out/x,
    // creates nothing and reports no percent.
    EXPECT_EQ(merge.merge(), mrPieceGap);
    EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{"/pieces/x.3"});
    EXPECT_EQ(merge.lastFailure(), (EngineError{"/pieces/x.3", EngineError::kMissing}));
    EXPECT_FALSE(asked) << "nothing to replace it with";
    EXPECT_TRUE(fs.journal().empty()) << "nothing created";
    EXPECT_EQ(fs.content("/out/x"), "an earlier joined file");
    EXPECT_TRUE(progress.empty());

    // An empty x.3 closes the first hole, so the next run reports x.5 instead.
    fs.addFile("/pieces/x.3", "");
    merge.setSourceFN("/pieces/x.1");
    EXPECT_EQ(merge.merge(), mrPieceGap) << "x.7 lies beyond x.5";
    EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{"/pieces/x.5"});
}

TEST_F(EasyMergeTest, OnlyPiecesOfTheSetMakeAGap)
{
    const auto all = addPieces({10, 20, 30});
    // Names of other sets, not written as this program numbers its pieces, or no file.
    for (const auto* other : {"/pieces/x.07", "/pieces/x.9a", "/pieces/x.", "/pieces/y.8",
                              "/pieces/xx.8", "/pieces/x.99999999999", "/pieces/x.1.2"})
        fs.addFile(other, "");
    // A folder at x.8, a dangling link at x.9 and an x.9 in a subfolder are not pieces of this set
    // either, so the set ends cleanly after x.3.
    fs.addFolder("/pieces/x.8");
    fs.addLink("/pieces/x.9", "/nowhere");
    fs.addFolder("/pieces/sub");
    fs.addFile("/pieces/sub/x.9", "");

    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(fs.content("/out/x"), all);
    EXPECT_TRUE(merge.missingPieces().empty());
}

TEST_F(EasyMergeTest, NoFileWhereTheSetEndsIsRefusedNotTakenForItsEnd)
{
    const struct
    {
        const char* what;
        // Pointer to the fs method that plants the entry at x.3.
        void (SimulatedFileSystem::*plant)(const std::string&);
        int code;
    } cases[] = {
        {"folder", &SimulatedFileSystem::addFolder, EngineError::kIsFolder},
        {"pipe", &SimulatedFileSystem::addOther, EngineError::kNotRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.addFolder("/p");
        disk.addFile("/p/x.1", "one");
        disk.addFile("/p/x.2", "two");
        (disk.*c.plant)("/p/x.3");
        disk.clearJournal();
        EasyMerge engine(disk);
        engine.setSourceFN("/p/x.1");
        engine.setDestFolder("/p/");

        EXPECT_EQ(engine.merge(), mrFailed);
        EXPECT_EQ(engine.lastFailure(), (EngineError{"/p/x.3", c.code}));
        EXPECT_TRUE(engine.missingPieces().empty()) << "not missing: something else is there";
        // The refusal comes before anything is created.
        EXPECT_TRUE(disk.journal().empty());
    }
}

} // namespace
} // namespace quillo
