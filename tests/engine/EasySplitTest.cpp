/*
 * Checks how the split engine cuts a source file into numbered pieces, driving it against a
 * simulated file system. The simulator can inject faults, cap transfer sizes, swap removable media
 * and record open files and folder changes. A fixture wires one engine to one simulator, sets up
 * source, output and floppy folders, and records the engine's progress and disk requests through
 * its callbacks. Each test configures sizes, method and handlers, calls split() once or more, and
 * then checks the result code, the piece contents and sizes, the callbacks and what was left on
 * disk. Table-driven tests build a fresh simulator and engine for each row.
 */
#include "EasySplit.h"

#include "ChecksumTesting.h"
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

// One gibibyte, 1073741824 bytes, used for the sources larger than a 32-bit count.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Shared setup for most tests: a simulator with source, output and floppy folders and one engine
// bound to it.
class EasySplitTest : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts with output going to /out/ and with every
    // progress percent the engine reports collected in `progress`.
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        fs.addFolder("/media/floppy");
        split.setDestFolder("/out/");
        // The lambda captures `this`, so `progress` belongs to the current test's fixture and
        // never carries over between tests.
        split.setOnProgress([this](std::uint32_t percent) { progress.push_back(percent); });
    }

    // Fills the source with the pattern bytes and points the engine at it, keeping a copy in
    // sourceBytes so pieces can be compared with slices of it.
    void addSource(std::size_t size, const std::string& name = "/src/holiday.avi")
    {
        sourceBytes = test::patternBytes(size);
        fs.addFile(name, sourceBytes);
        split.setSourceFN(name);
    }

    // Reads piece `number` under the default /out/holiday.avi. prefix. Numbers are appended in
    // plain decimal, so piece 10 is ".10".
    std::string piece(int number, const std::string& folder = "/out/holiday.avi.")
    {
        return fs.content(folder + std::to_string(number));
    }

    // Insert a fresh floppy whenever the split asks, recording what it asked for.
    void swapFloppiesOnRequest(std::uint64_t free = kFloppyBytes)
    {
        // Inserting a medium replaces what the floppy held. Any earlier pieces still on it are
        // therefore appended to onFloppies first, in piece order, so a test can check the disks'
        // contents once they are gone.
        split.setOnNeedDisk([this, free](std::uint32_t diskId, bool&) {
            diskRequests.push_back(diskId);
            // Pieces below diskId that went out on earlier disks no longer exist, so the
            // fileExists check skips them and only the disk now being removed contributes.
            for (std::uint32_t number = 1; number < diskId; ++number) {
                const auto name = "/media/floppy/holiday.avi." + std::to_string(number);
                if (fs.fileExists(name))
                    onFloppies += fs.content(name);
            }
            fs.insertMedium("/media/floppy", DriveKind::Removable, free);
        });
    }

    // Declared before `split` so it is built first; the engine takes it by reference at
    // construction.
    SimulatedFileSystem fs;
    EasySplit split{fs};
    // The source's exact bytes, as written by addSource.
    std::string sourceBytes;
    // The collected contents of floppies taken out of the drive, in the order they were removed.
    std::string onFloppies;
    std::vector<std::uint32_t> progress;
    // The diskId from each disk request, one entry per request, so repeats show up as repeated
    // numbers.
    std::vector<std::uint32_t> diskRequests;
};

// ---- sizes, steps and progress

struct StepCase
{
    // Bytes moved per step unless autoCache is on.
    std::uint32_t cacheSize;
    // When true, the expected steps are one per whole piece, whatever cacheSize says.
    bool autoCache;
    // Whether the simulator offers kernel-side copying, so both copy paths are run.
    bool kernelCopy;
    // The most bytes the simulator moves in one call, forcing partial transfers when it is smaller
    // than a step.
    std::uint64_t largestTransfer;
    // The expected percent after each step: bytes done over 3000000, rounded to nearest. For
    // example 1048576 gives 34.95 and is listed as 35.
    std::vector<std::uint32_t> progress;
};

class SplitStepTest : public EasySplitTest, public ::testing::WithParamInterface<StepCase>
{
};

// The source is 3000000 bytes and kFloppyBytes is 1457664, so this yields two full pieces and one
// of 84672 bytes. Each row must produce the same three pieces and release every file.
TEST_P(SplitStepTest, PiecesAndProgressDoNotDependOnHowBytesMove)
{
    const auto& param = GetParam();
    fs.setKernelCopySupported(param.kernelCopy);
    fs.setLargestTransfer(param.largestTransfer);
    addSource(3000000);
    split.setSplitSize(kFloppyBytes);
    split.setCacheSize(param.cacheSize);
    split.setAutoCache(param.autoCache);

    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(split.pieceCount(), 3u);
    EXPECT_EQ(progress, param.progress);
    EXPECT_EQ(piece(1), sourceBytes.substr(0, kFloppyBytes));
    EXPECT_EQ(piece(2), sourceBytes.substr(kFloppyBytes, kFloppyBytes));
    EXPECT_EQ(piece(3), sourceBytes.substr(2 * kFloppyBytes));
    EXPECT_FALSE(fs.exists("/out/holiday.avi.4"));
    EXPECT_EQ(fs.openFiles(), 0);
}

// With 1 MiB steps, each full piece takes a 1048576-byte step and then a 409088-byte step, giving
// five reports. With whole-piece steps, or autoCache, there are three reports: 49, 97, 100.
INSTANTIATE_TEST_SUITE_P(
    Steps, SplitStepTest,
    ::testing::Values(
        StepCase{kFloppyBytes, false, true, SimulatedFileSystem::kUnlimited, {49, 97, 100}},
        StepCase{1048576, false, true, SimulatedFileSystem::kUnlimited, {35, 49, 84, 97, 100}},
        StepCase{1048576, false, false, SimulatedFileSystem::kUnlimited, {35, 49, 84, 97, 100}},
        // The kernel and plain reads moving only part of each step at a time.
        StepCase{1048576, false, true, 65537, {35, 49, 84, 97, 100}},
        StepCase{1048576, false, false, 65537, {35, 49, 84, 97, 100}},
        StepCase{1048576, true, true, SimulatedFileSystem::kUnlimited, {49, 97, 100}},
        StepCase{1, true, false, SimulatedFileSystem::kUnlimited, {49, 97, 100}}));

// The byte count goes on across pieces and disks, one report per transfer step, and ends at the
// source's size; the share done keeps being told beside it.
TEST_F(EasySplitTest, BytesAreReportedAfterEveryStep)
{
    // The sizes and sources match the step suite. The byte counts are cumulative, so the spanning
    // row lists the same numbers even though its pieces sit on different floppies.
    const struct
    {
        const char* what;
        SplitMethod method;
        std::uint32_t cacheSize;
        bool autoCache;
        std::vector<std::uint64_t> bytes;
    } cases[] = {
        {"floppy pieces in 1 MiB steps",
         smFixedSize,
         1048576,
         false,
         {1048576, 1457664, 2506240, 2915328, 3000000}},
        {"whole-piece steps", smFixedSize, 1048576, true, {1457664, 2915328, 3000000}},
        {"spanning floppies",
         smFreeSpace,
         1048576,
         false,
         {1048576, 1457664, 2506240, 2915328, 3000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.addFolder("/src");
        disk.addFolder("/media/floppy");
        disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppyBytes);
        const auto bytes = test::patternBytes(3000000);
        disk.addFile("/src/holiday.avi", bytes);
        EasySplit engine(disk);
        engine.setSourceFN("/src/holiday.avi");
        engine.setDestFolder("/media/floppy/");
        engine.setSplitMethod(c.method);
        engine.setSplitSize(kFloppyBytes);
        engine.setCacheSize(c.cacheSize);
        engine.setAutoCache(c.autoCache);
        // Each request gets a fresh floppy with a full floppy's room, so the spanning run never
        // runs short.
        engine.setOnNeedDisk([&](std::uint32_t, bool&) {
            disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppyBytes);
        });
        std::vector<std::uint64_t> reported;
        std::vector<std::uint32_t> percents;
        engine.setOnByteProgress([&](std::uint64_t done) { reported.push_back(done); });
        engine.setOnProgress([&](std::uint32_t percent) { percents.push_back(percent); });

        ASSERT_EQ(engine.split(), srComplete);
        EXPECT_EQ(reported, c.bytes);
        // One percent report per byte report: the two callbacks fire together after every step.
        EXPECT_EQ(percents.size(), c.bytes.size());
        EXPECT_EQ(percents.back(), 100u);
    }
}

TEST_F(EasySplitTest, PieceCountFollowsTheSourceSize)
{
    // Covers exact multiples, a source smaller than one piece, one byte over a multiple, and the
    // one-byte edge.
    const struct
    {
        std::size_t size;
        std::uint32_t splitSize;
        std::vector<std::uint64_t> pieces;
    } cases[] = {
        {2000, 1000, {1000, 1000}}, // an exact multiple: no empty third piece
        {999, 1000, {999}},
        {1001, 1000, {1000, 1}},
        {1, 1, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The source lives inside the output folder itself, so pieces are named data.1, data.2 and
        // so on beside it.
        SimulatedFileSystem disk;
        disk.addFolder("/out");
        disk.addFile("/out/data", test::patternBytes(c.size));
        EasySplit engine(disk);
        engine.setSourceFN("/out/data");
        engine.setDestFolder("/out/");
        engine.setSplitSize(c.splitSize);
        ASSERT_EQ(engine.split(), srComplete);
        ASSERT_EQ(engine.pieceCount(), c.pieces.size());
        std::string joined;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const auto name = "/out/data." + std::to_string(i + 1);
            EXPECT_EQ(disk.fileSize(name), c.pieces[i]);
            joined += disk.content(name);
        }
        // The slot after the last expected piece must not exist. For 2000 bytes in 1000-byte
        // pieces, data.3 would be an empty piece.
        EXPECT_FALSE(disk.exists("/out/data." + std::to_string(c.pieces.size() + 1)));
        // Concatenating the pieces in number order must give back the source byte for byte.
        EXPECT_EQ(joined, disk.content("/out/data"));
    }
}

TEST_F(EasySplitTest, PieceNumbersHaveNoLeadingZeros)
{
    // 1205 bytes in 100-byte pieces give twelve full pieces and a 5-byte thirteenth, so two-digit
    // numbers are covered.
    addSource(12 * 100 + 5);
    split.setSplitSize(100);
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(split.pieceCount(), 13u);
    EXPECT_EQ(piece(10), sourceBytes.substr(900, 100));
    EXPECT_EQ(piece(13), sourceBytes.substr(1200));
    EXPECT_FALSE(fs.exists("/out/holiday.avi.01"));
}

TEST_F(EasySplitTest, NameWithoutExtensionGetsNumbersAppended)
{
    // The source name has no dot, so the piece suffix follows the bare name.
    addSource(30, "/src/README");
    split.setSplitSize(10);
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(fs.content("/out/README.3"), sourceBytes.substr(20));
}

// Runs without the fixture, so the engine's initial destination is seen before any setter call.
TEST(EasySplitProperties, DestFolderGetsOneTrailingSeparator)
{
    SimulatedFileSystem fs;
    EasySplit split(fs);
    EXPECT_EQ(split.destFolder(), "");
    split.setDestFolder("");
    EXPECT_EQ(split.destFolder(), "") << "empty stays empty";
    const std::string separator(1, path::kSeparator);
    split.setDestFolder("/out");
    EXPECT_EQ(split.destFolder(), "/out" + separator);
    split.setDestFolder("/out/");
    EXPECT_EQ(split.destFolder(), "/out/");
    // The first empty assignment kept "", but this one follows a non-empty value and yields the
    // separator alone. The result depends on the earlier value.
    split.setDestFolder("");
    EXPECT_EQ(split.destFolder(), separator) << "an emptied folder means the root";
}

TEST(EasySplitProperties, StartsWithFloppySizes)
{
    SimulatedFileSystem fs;
    EasySplit split(fs);
    EXPECT_EQ(split.splitMethod(), smFixedSize);
    EXPECT_EQ(split.splitSize(), kFloppyBytes);
    EXPECT_EQ(split.cacheSize(), kFloppyBytes);
    EXPECT_FALSE(split.newFolder());
    EXPECT_FALSE(split.autoCache());
    EXPECT_EQ(split.pieceCount(), 0u);
}

// ---- results before anything is written

TEST_F(EasySplitTest, MissingSourceGivesOneAndTouchesNothing)
{
    // The destination is also missing. The source check must come first, or the result would be a
    // bad destination.
    split.setSourceFN("/src/none");
    split.setDestFolder("/missing");
    EXPECT_EQ(split.split(), srNoSource);
    // An early failure changes no current folder and creates no destination folder.
    EXPECT_TRUE(fs.directoryChanges().empty());
    EXPECT_FALSE(fs.exists("/missing"));
}

TEST_F(EasySplitTest, EarlyResultsKeepThePreviousPieceCount)
{
    // A successful 3000-byte run sets pieceCount to 3, so the later early exits can be seen not to
    // reset it.
    addSource(3000);
    split.setSplitSize(1000);
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(fs.currentDirectory(), "/") << "a split leaves the current folder alone";

    split.setSourceFN("/src/none");
    EXPECT_EQ(split.split(), srNoSource);
    EXPECT_EQ(split.pieceCount(), 3u);

    fs.addFile("/src/empty", "");
    split.setSourceFN("/src/empty");
    // Moving the current folder before the empty-source run shows that split() leaves it where the
    // caller put it.
    fs.setCurrentDirectory("/src");
    EXPECT_EQ(split.split(), srEmptySource);
    EXPECT_EQ(split.pieceCount(), 3u);
    EXPECT_EQ(fs.currentDirectory(), "/src");
    EXPECT_FALSE(fs.exists("/out/empty.1"));
}

TEST_F(EasySplitTest, DestinationMustExistOrBeCreatableOneLevel)
{
    addSource(100);
    // /out/new does not exist and newFolder is off, so the destination is rejected and not
    // created.
    split.setDestFolder("/out/new");
    EXPECT_EQ(split.split(), srBadDestination);
    EXPECT_FALSE(fs.exists("/out/new"));

    split.setNewFolder(true);
    EXPECT_EQ(split.split(), srComplete);
    EXPECT_TRUE(fs.fileExists("/out/new/holiday.avi.1"));

    // Even with newFolder on, only the last level may be created. Here /out/missing is absent too,
    // so nothing is made.
    split.setDestFolder("/out/missing/deeper");
    EXPECT_EQ(split.split(), srBadDestination);
    EXPECT_FALSE(fs.exists("/out/missing"));
}

TEST_F(EasySplitTest, OnlyRemovableFixedAndRamDrivesTakePieces)
{
    const struct
    {
        DriveKind kind;
        int result;
    } cases[] = {
        {DriveKind::Removable, srComplete},   {DriveKind::Fixed, srComplete},
        {DriveKind::RamDisk, srComplete},     {DriveKind::Remote, srBadDestination},
        {DriveKind::CdRom, srBadDestination}, {DriveKind::Unknown, srBadDestination},
    };
    addSource(100);
    split.setDestFolder("/media/floppy/");
    // The same engine and source are reused. Each insertMedium puts in a fresh medium, so a piece
    // from an earlier row cannot satisfy the exists check.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        fs.insertMedium("/media/floppy", c.kind, kFloppyBytes);
        EXPECT_EQ(split.split(), c.result);
        EXPECT_EQ(fs.exists("/media/floppy/holiday.avi.1"), c.result == srComplete);
    }
}

TEST_F(EasySplitTest, SourceOnAnyDriveIsAccepted)
{
    fs.addFolder("/cdrom");
    // The source medium reports no free room, which does not matter for a drive that is only read.
    fs.insertMedium("/cdrom", DriveKind::CdRom, 0);
    addSource(100, "/cdrom/holiday.avi");
    EXPECT_EQ(split.split(), srComplete);
}

TEST_F(EasySplitTest, TooManyPiecesEndBeforeAnythingIsWritten)
{
    // 2^32 + 1 bytes in 1-byte pieces would need 4294967297 pieces, more than a 32-bit count
    // holds. The run fails, writes nothing and leaves pieceCount at 0.
    fs.addPatternFile("/src/huge", (std::uint64_t{1} << 32) + 1);
    split.setSourceFN("/src/huge");
    split.setSplitSize(1);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_FALSE(fs.exists("/out/huge.1"));
    EXPECT_EQ(split.pieceCount(), 0u);
}

TEST_F(EasySplitTest, ZeroFixedSizeFails)
{
    addSource(100);
    split.setSplitSize(0);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_FALSE(fs.exists("/out/holiday.avi.1"));
}

// ---- failures while the source is open

TEST_F(EasySplitTest, SourceHeldByAnotherProgramIsReportedBusy)
{
    addSource(100);
    // A source another program holds open fails before any piece exists, and lastFailure names the
    // source with the busy code.
    fs.holdByOtherProgram("/src/holiday.avi");
    EXPECT_EQ(split.split(), srSourceBusy);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/src/holiday.avi", code::kBusy}));
    EXPECT_FALSE(fs.exists("/out/holiday.avi.1"));
}

TEST_F(EasySplitTest, FailureHalfWayRemovesEarlierPiecesAndReleasesEverything)
{
    using Call = SimulatedFileSystem::Call;
    // Each fault strikes at byte 2500, inside the third 1000-byte piece of a 4000-byte source.
    // Each row names the file and code the engine must blame.
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> fault;
        EngineError failure;
    } cases[] = {
        {"write",
         [](SimulatedFileSystem& disk) { disk.failWritesAfter(2500); },
         {"/out/data.3", code::kIoError}},
        {"read",
         [](SimulatedFileSystem& disk) { disk.failReadsAfter(2500); },
         {"/out/data", code::kIoError}},
        {"read at",
         [](SimulatedFileSystem& disk) { disk.failReadAt("/out/data", 2500); },
         {"/out/data", code::kIoError}},
        {"create",
         [](SimulatedFileSystem& disk) { disk.failCreate("/out/data.3"); },
         {"/out/data.3", code::kAccessDenied}},
        {"rename",
         [](SimulatedFileSystem& disk) {
             // This fault fires on a rename involving /out/data.3, so the third piece is renamed
             // into place after it is written.
             disk.failOn(Call::Rename, "/out/data.3", code::kCrossDevice);
         },
         {"/out/data.3", code::kCrossDevice}},
        {"full disk",
         [](SimulatedFileSystem& disk) { disk.setFreeSpace("/out", 2500); },
         {"/out/data.3", code::kNoSpace}},
        {"disk full early",
         [](SimulatedFileSystem& disk) { disk.failWritesAfter(2500, code::kNoSpace); },
         {"/out/data.3", code::kNoSpace}},
    };
    for (const bool kernelCopy : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kernelCopy ? " kernel" : " plain"));
            SimulatedFileSystem disk;
            disk.addFolder("/out");
            const auto bytes = test::patternBytes(4000);
            disk.addFile("/out/data", bytes);
            disk.setKernelCopySupported(kernelCopy);
            c.fault(disk);
            EasySplit engine(disk);
            engine.setSourceFN("/out/data");
            engine.setDestFolder("/out/");
            engine.setSplitSize(1000);
            // A 300-byte step means each piece is written in several steps, so the fault lands
            // mid-piece rather than at a piece boundary.
            engine.setCacheSize(300);

            EXPECT_EQ(engine.split(), srFailed);
            EXPECT_EQ(engine.lastFailure(), c.failure);
            // No short third piece, no temporary file, and the first two, which are no set
            // without it, are gone too.
            EXPECT_EQ(disk.listFolder("/out"), (std::vector<std::string>{"data"}));
            // pieceCount still reports the two pieces that were finished, although both have been
            // removed.
            EXPECT_EQ(engine.pieceCount(), 2u) << "it tells how many it had written";
            EXPECT_EQ(disk.content("/out/data"), bytes) << "the source is never touched";
            EXPECT_EQ(disk.openFiles(), 0);
        }
    }
}

TEST_F(EasySplitTest, HandlerErrorEndsTheSplit)
{
    // 3000 bytes in 1000-byte pieces, with the default floppy-sized step, give one step per piece
    // and reports of 33, 67 and 100. The throw happens at 67.
    addSource(3000);
    split.setSplitSize(1000);
    split.setOnProgress([](std::uint32_t percent) {
        if (percent > 50)
            throw std::runtime_error("stop");
    });
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(fs.openFiles(), 0);
    // An exception from a handler leaves lastFailure empty rather than naming a file.
    EXPECT_EQ(split.lastFailure(), EngineError{}) << "no file is to blame";
    // The error came after the second piece's last byte, before it got its name; the first
    // piece is no set without it.
    EXPECT_TRUE(fs.listFolder("/out").empty());
}

// ---- replacing pieces

TEST_F(EasySplitTest, ExistingPieceIsReplacedWithoutHandler)
{
    // No overwrite handler is set, so the old three-byte piece 1 is replaced without asking.
    addSource(150);
    split.setSplitSize(100);
    fs.addFile("/out/holiday.avi.1", "old");
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(piece(1), sourceBytes.substr(0, 100));
}

TEST_F(EasySplitTest, DeclinedReplacementStopsTheSplit)
{
    // 350 bytes make four pieces. Only piece 2 already exists, so it is the only name the handler
    // sees.
    addSource(350);
    split.setSplitSize(100);
    fs.addFile("/out/holiday.avi.2", "keep me");
    std::vector<std::string> asked;
    split.setOnOverWrite([&](const std::string& name, bool& overWrite) {
        asked.push_back(name);
        // Declining makes split() return srPieceNotReplaced and leave the existing file as it was.
        overWrite = false;
    });

    EXPECT_EQ(split.split(), srPieceNotReplaced);
    EXPECT_EQ(asked, std::vector<std::string>{"/out/holiday.avi.2"});
    // Asked before the first byte: no new piece 1 beside the old piece 2.
    EXPECT_FALSE(fs.exists("/out/holiday.avi.1"));
    EXPECT_EQ(piece(2), "keep me");
    EXPECT_FALSE(fs.exists("/out/holiday.avi.3"));
    EXPECT_EQ(fs.content("/src/holiday.avi"), sourceBytes);
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasySplitTest, AcceptedReplacementIsAskedOnlyForExistingPieces)
{
    addSource(250);
    split.setSplitSize(100);
    fs.addFile("/out/holiday.avi.3", "old");
    std::vector<std::string> asked;
    // The handler leaves overWrite as the engine passed it, and the split completes. The value
    // passed in therefore means replace.
    split.setOnOverWrite([&](const std::string& name, bool&) { asked.push_back(name); });
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(asked, std::vector<std::string>{"/out/holiday.avi.3"});
    EXPECT_EQ(piece(3), sourceBytes.substr(200));
}

// ---- disk spanning

TEST_F(EasySplitTest, FreeSpaceSplitSpansFloppies)
{
    // The floppy holds exactly one piece, so pieces 2 and 3 each need a new disk. That gives
    // requests for disks 2 and 3.
    fs.insertMedium("/media/floppy", DriveKind::Removable, kFloppyBytes);
    addSource(3000000);
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    swapFloppiesOnRequest();

    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(diskRequests, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(split.pieceCount(), 3u);
    EXPECT_EQ(onFloppies, sourceBytes.substr(0, 2 * kFloppyBytes));
    EXPECT_EQ(fs.content("/media/floppy/holiday.avi.3"), sourceBytes.substr(2 * kFloppyBytes));
    // Spanning does not change the current folder.
    EXPECT_TRUE(fs.directoryChanges().empty()) << "the current folder is left alone";
    // The third piece is the only one on the floppy left in the drive.
    EXPECT_EQ(split.firstPieceOnThisDisk(), 3u);
}

TEST_F(EasySplitTest, PieceSetTellsTheScriptsWhatWasWritten)
{
    // Cut in one size, with and without the checksum file.
    addSource(2500);
    // 2500 bytes in 1000-byte pieces give sizes 1000, 1000 and 500, with no digests or whole-file
    // digest while the checksum is off.
    split.setSplitSize(1000);
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(split.pieceSet().count, 3u);
    EXPECT_EQ(split.pieceSet().sizes, (std::vector<std::uint64_t>{1000, 1000, 500}));
    EXPECT_TRUE(split.pieceSet().digests.empty());
    EXPECT_FALSE(split.pieceSet().whole);
    split.setChecksum(true);
    // The second run on the same engine recomputes the set. Each digest covers one piece's slice
    // of the source.
    ASSERT_EQ(split.split(), srComplete);
    // The digests the checksum files got, piece by piece, and the whole file's.
    const auto set = split.pieceSet();
    ASSERT_EQ(set.digests.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(set.digests[i], test::digestOf(sourceBytes.substr(i * 1000, 1000)))
            << "piece " << i + 1;
    EXPECT_EQ(set.whole, test::digestOf(sourceBytes));

    // Over disks of different room (too full for a checksum file): every piece as large as its
    // disk allowed.
    split.setChecksum(false);
    // A first floppy with 700 free bytes, then floppies with 1000 each. 2500 bytes become 700,
    // then 1000, then the remaining 800.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 700);
    split.setDestFolder("/media/floppy");
    split.setSplitMethod(smFreeSpace);
    swapFloppiesOnRequest(1000);
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(split.pieceSet().sizes, (std::vector<std::uint64_t>{700, 1000, 800}));
    EXPECT_TRUE(split.pieceSet().digests.empty());

    // A split that did not complete describes no sizes to check.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 700);
    // Declining the second disk ends the run with srDiskDeclined, and the set then lists no sizes.
    split.setOnNeedDisk([](std::uint32_t, bool& cont) { cont = false; });
    ASSERT_EQ(split.split(), srDiskDeclined);
    EXPECT_TRUE(split.pieceSet().sizes.empty());
}

TEST_F(EasySplitTest, FullDiskIsReportedBeforeTheFirstPiece)
{
    // With no room on the first floppy, the engine asks for disk 1 before writing anything. The
    // replacement then takes the whole 1000-byte source.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 0);
    addSource(1000);
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    swapFloppiesOnRequest();
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(diskRequests, std::vector<std::uint32_t>{1});
    // The reported split size matches the room of the floppy put in.
    EXPECT_EQ(split.splitSize(), kFloppyBytes);
}

TEST_F(EasySplitTest, DeclinedDiskChangeRemovesThePiecesOnTheDiskInTheDrive)
{
    fs.insertMedium("/media/floppy", DriveKind::Removable, kFloppyBytes);
    addSource(3000000);
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    // Declining the first disk change removes the piece already on the floppy. pieceCount still
    // reports it as written.
    split.setOnNeedDisk([&](std::uint32_t diskId, bool& cont) {
        diskRequests.push_back(diskId);
        cont = false;
    });
    EXPECT_EQ(split.split(), srDiskDeclined);
    EXPECT_EQ(diskRequests, std::vector<std::uint32_t>{2});
    // Still in the drive: one piece is no set.
    EXPECT_FALSE(fs.exists("/media/floppy/holiday.avi.1"));
    EXPECT_EQ(split.pieceCount(), 1u);
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(EasySplitTest, NoRoomAndNobodyToAskWritesNoEmptyPiece)
{
    // With no free room and no disk handler, the run fails instead of writing a zero-byte piece.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 0);
    addSource(1000);
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_FALSE(fs.exists("/media/floppy/holiday.avi.1"));
}

TEST_F(EasySplitTest, FixedSizeAsksUntilAWholePieceFits)
{
    // 2500 free bytes hold pieces 1 and 2 with 500 left, too little for piece 3. The first
    // replacement offers 400, still too small, so disk 3 is asked for again. The second offers
    // 5000, which takes pieces 3 and 4.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 2500);
    addSource(3500);
    split.setDestFolder("/media/floppy/");
    split.setSplitSize(1000);
    std::vector<std::uint64_t> offered{400, 5000};
    split.setOnNeedDisk([&](std::uint32_t diskId, bool&) {
        // Only on the first request are the two pieces still on the original floppy copied out
        // before it is replaced.
        if (diskRequests.empty()) {
            onFloppies += fs.content("/media/floppy/holiday.avi.1");
            onFloppies += fs.content("/media/floppy/holiday.avi.2");
        }
        diskRequests.push_back(diskId);
        fs.insertMedium("/media/floppy", DriveKind::Removable, offered.front());
        offered.erase(offered.begin());
    });

    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(diskRequests, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_EQ(split.firstPieceOnThisDisk(), 3u);
    EXPECT_EQ(split.splitSize(), 1000u);
    EXPECT_EQ(split.pieceCount(), 4u);
    EXPECT_EQ(onFloppies.substr(0, 2000), sourceBytes.substr(0, 2000));
    EXPECT_EQ(fs.content("/media/floppy/holiday.avi.3"), sourceBytes.substr(2000, 1000));
    EXPECT_EQ(fs.content("/media/floppy/holiday.avi.4"), sourceBytes.substr(3000));
}

TEST_F(EasySplitTest, ShortLastPieceNeedsOnlyItsOwnRoom)
{
    fs.insertMedium("/media/floppy", DriveKind::Removable, 2400);
    addSource(2300);
    split.setDestFolder("/media/floppy/");
    split.setSplitSize(1000);
    // Declining would end the run, so an empty request list shows none was needed.
    split.setOnNeedDisk([&](std::uint32_t diskId, bool& cont) {
        diskRequests.push_back(diskId);
        cont = false;
    });
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_TRUE(diskRequests.empty()) << "300 bytes fit in the 400 left";
    EXPECT_EQ(fs.content("/media/floppy/holiday.avi.3"), sourceBytes.substr(2000));
}

TEST_F(EasySplitTest, AsksAgainWhileTheNewDiskIsNotMounted)
{
    fs.insertMedium("/media/floppy", DriveKind::Removable, kFloppyBytes);
    // The destination is a folder on the medium itself, so ejecting it makes the destination
    // vanish until a disk is inserted again.
    fs.addFolder("/media/floppy/parts");
    addSource(2000000);
    split.setDestFolder("/media/floppy/parts");
    split.setSplitMethod(smFreeSpace);
    split.setOnNeedDisk([&](std::uint32_t diskId, bool&) {
        diskRequests.push_back(diskId);
        if (diskRequests.size() == 1)
            fs.ejectMedium("/media/floppy"); // taken out; the new one is not in yet
        else
            fs.insertMedium("/media/floppy", DriveKind::Removable, kFloppyBytes);
    });

    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(diskRequests, (std::vector<std::uint32_t>{2, 2}));
    // The request answered by an empty drive is repeated for the same number, so the count of
    // disks does not advance.
    EXPECT_EQ(split.firstPieceOnThisDisk(), 2u) << "the disk that was not there does not count";
    EXPECT_EQ(fs.content("/media/floppy/parts/holiday.avi.2"), sourceBytes.substr(kFloppyBytes));
    // With the medium out, the path must not exist underneath, showing no piece fell through to
    // the folder below the mount point.
    fs.ejectMedium("/media/floppy");
    EXPECT_FALSE(fs.exists("/media/floppy/parts")) << "nothing may land on the system disk";
}

TEST_F(EasySplitTest, FailingFreeSpaceQueryCountsAsUnlimited)
{
    // An unknown free space is treated as unlimited, and the piece size is capped at 4294967295,
    // the largest 32-bit value. So 5 GiB (5368709120 bytes) becomes one piece of that size and a
    // second of 1073741825.
    fs.setFreeSpaceQueryFails(true);
    fs.addPatternFile("/src/big", 5 * kGiB);
    split.setSourceFN("/src/big");
    split.setSplitMethod(smFreeSpace);
    // A 16 MiB step keeps the number of transfer steps for 5 GiB manageable.
    split.setCacheSize(16u << 20);
    std::vector<std::uint32_t> asked;
    split.setOnNeedDisk([&](std::uint32_t diskId, bool&) { asked.push_back(diskId); });

    ASSERT_EQ(split.split(), srComplete);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(split.splitSize(), 4294967295u);
    EXPECT_EQ(split.pieceCount(), 2u);
    EXPECT_EQ(fs.fileSize("/out/big.1"), 4294967295u);
    // sliceStart gives the source offset the simulator recorded for a piece. The second piece must
    // begin right after the first's 4294967295 bytes.
    EXPECT_EQ(fs.sliceStart("/out/big.2"), 4294967295u);
    EXPECT_EQ(fs.fileSize("/out/big.2"), 5 * kGiB - 4294967295u);
}

TEST_F(EasySplitTest, SourcesPastFourGigabytesKeepExactBoundaries)
{
    // 5 GiB + 7 bytes with 1 GiB pieces gives five full pieces and a 7-byte sixth. Offsets past
    // 2^32 must stay exact.
    fs.addPatternFile("/src/big", 5 * kGiB + 7);
    split.setSourceFN("/src/big");
    split.setSplitSize(static_cast<std::uint32_t>(kGiB));
    split.setAutoCache(true);

    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(split.pieceCount(), 6u);
    for (std::uint32_t number = 1; number <= 5; ++number) {
        const auto name = "/out/big." + std::to_string(number);
        EXPECT_EQ(fs.sliceStart(name), (number - 1) * kGiB);
        EXPECT_EQ(fs.fileSize(name), kGiB);
    }
    EXPECT_EQ(fs.fileSize("/out/big.6"), 7u);
    // Each full piece adds about 20 percent. The fifth piece's 5 GiB over the total of 5 GiB + 7
    // bytes rounds to 100 before the final 7 bytes, so 100 appears twice.
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{20, 40, 60, 80, 100, 100}));
}

} // namespace
} // namespace quillo
