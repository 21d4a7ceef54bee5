// A split's set as one unit, on a simulated disk: the files beside the pieces, pieces of an
// earlier set, another program or run writing the same names meanwhile, and what a split that
// does not complete leaves behind.
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "ReceiverScripts.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

// Each test gets a fresh simulated disk holding a 3500-byte source in /src and empty /out and
// /media/stick folders, with a split set to cut it into 1000-byte pieces in /out. 3500 / 1000
// rounds up to four pieces, f.1 to f.4.
class SplitSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        fs.addFolder("/media/stick");
        fs.addFile("/src/f", sourceBytes);
        split.setSourceFN("/src/f");
        split.setDestFolder("/out/");
        split.setSplitSize(1000);
        // Records each list of names the split asks about before replacing them, and answers with
        // the fixture's answer, which tests set to false to decline.
        split.setOnOverWriteSet([this](const std::vector<std::string>& names, bool& overWrite) {
            asked.push_back(names);
            overWrite = answer;
        });
    }

    // What changed on the disk, leaving out the run's own lock file.
    std::vector<std::string> changes() const
    {
        std::vector<std::string> lines;
        // Journal lines read like 'delete /out/f.1'; any line containing '.lock' is dropped,
        // whatever its action.
        std::copy_if(
            fs.journal().begin(), fs.journal().end(), std::back_inserter(lines),
            [](const std::string& line) { return line.find(".lock") == std::string::npos; });
        return lines;
    }

    // Files in /out, temporary ones and lock files included.
    std::vector<std::string> outFiles() { return fs.listFolder("/out"); }

    SimulatedFileSystem fs;
    // Members are initialised in declaration order, so fs must stay above split, which is built
    // from it.
    EasySplit split{fs};
    const std::string sourceBytes = test::patternBytes(3500); // four pieces of 1000
    // One entry per question, each holding the names asked about in that question, in the order
    // the split gave them.
    std::vector<std::vector<std::string>> asked;
    bool answer = true;
};

// ---- one question about every existing name, before the first byte

TEST_F(SplitSetTest, EveryExistingNameOfTheSetIsAskedAboutOnceBeforeTheFirstByte)
{
    // With checksums and scripts on, the checksum files and both script names belong to the new
    // set, so an existing file under each of them is asked about.
    split.setChecksum(true);
    split.setReceiverScripts(true);
    // An earlier, longer set, and the user's own files beside it.
    for (const auto* name : {"/out/f.2", "/out/f.5", "/out/f.6", "/out/f.sha256", "/out/f.bat",
                             "/out/f.sh", "/out/f.whole.sha256"})
        fs.addFile(name, "user's");
    // A zero-padded name is piece 5 of an earlier padded set, which a merge of f.01 would find.
    fs.addFile("/out/f.05", "user's");
    fs.addFile("/out/f.5a", "not a piece name");
    // Clearing after the setup files means changes() afterwards shows only what the split itself
    // did.
    fs.clearJournal();
    answer = false;

    EXPECT_EQ(split.split(), srPieceNotReplaced);

    // The new set's own names come first: piece 2 of f.1 to f.4, the two checksum files, then the
    // scripts. After them come the earlier set's extra pieces. f.5a is absent because it is no
    // piece name, and f.1 because it does not exist.
    const std::vector<std::string> expected{"/out/f.2",   "/out/f.sha256", "/out/f.whole.sha256",
                                            "/out/f.bat", "/out/f.sh",     "/out/f.05",
                                            "/out/f.5",   "/out/f.6"};
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), expected);
    EXPECT_TRUE(changes().empty()) << "a 'no' writes nothing";
    for (const auto& name : expected)
        EXPECT_EQ(fs.content(name), "user's") << name;
    EXPECT_FALSE(fs.exists("/out/f.1"));
}

TEST_F(SplitSetTest, AgreedSetReplacesItsNamesAndRemovesTheEarlierSetsRest)
{
    split.setChecksum(true);
    for (const auto* name : {"/out/f.1", "/out/f.5", "/out/f.6", "/out/f.whole.sha256"})
        fs.addFile(name, "old");

    // One 'yes' covers every name: f.1 is overwritten with new bytes, while f.5 and f.6, beyond
    // the four new pieces, are deleted.
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(fs.content("/out/f.1"), sourceBytes.substr(0, 1000));
    EXPECT_FALSE(fs.exists("/out/f.5")) << "a set that ends at 4 keeps no piece 5";
    EXPECT_FALSE(fs.exists("/out/f.6"));
    EXPECT_TRUE(fs.exists("/out/f.sha256"));
    EXPECT_NE(fs.content("/out/f.whole.sha256"), "old");
}

TEST_F(SplitSetTest, AnEarlierPieceGoesBeforeItsNewOneIsWrittenNotByARenameOverIt)
{
    fs.addFile("/out/f.1", "old");
    fs.clearJournal();

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

    const auto lines = changes();
    // Iterators into the same journal compare by position, so the delete of f.1 must come before
    // the first create of any file.
    const auto removed = std::find(lines.begin(), lines.end(), "delete /out/f.1");
    ASSERT_NE(removed, lines.end());
    const auto created = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("create ");
    });
    EXPECT_LT(removed, created) << "the old piece is removed before the first new byte";
}

TEST_F(SplitSetTest, WithoutChecksumsAnEarlierChecksumFileIsTheUsersUntilAgreed)
{
    fs.addFile("/out/f.sha256", "mine");
    answer = false;

    // Even with checksums off, f.sha256 counts as a name of the set and is asked about; declining
    // keeps it and stops the split.
    EXPECT_EQ(split.split(), srPieceNotReplaced);
    EXPECT_EQ(fs.content("/out/f.sha256"), "mine");

    answer = true;
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_FALSE(fs.exists("/out/f.sha256")) << "it described another set";
}

TEST_F(SplitSetTest, FreeSpaceSplitAsksForEachPieceAndForTheRestAtTheEnd)
{
    split.setSplitMethod(smFreeSpace);
    split.setChecksum(true);
    fs.addFile("/out/f.1", "old");
    fs.addFile("/out/f.2", "old");
    fs.addFile("/out/f.sha256", "old");

    // In free-space mode each piece is asked about as it comes, and the names left from the
    // earlier set come in a final question. The whole 3500 bytes fit in one piece, leaving f.2 and
    // f.sha256 for that last question.
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

    // The whole source fits: one piece, then the earlier set's rest.
    const std::vector<std::vector<std::string>> expected{{"/out/f.1"},
                                                         {"/out/f.sha256", "/out/f.2"}};
    EXPECT_EQ(asked, expected);
    EXPECT_FALSE(fs.exists("/out/f.2"));
}

// ---- scripts beside the pieces

TEST_F(SplitSetTest, ReceiverScriptsReplaceOnlyWhatTheUserAgreedTo)
{
    split.setReceiverScripts(true);
    fs.addFile("/out/f.sh", "user's script");
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    ASSERT_EQ(asked.size(), 1u);

    // f.bat appeared after the question: nobody agreed to replace it.
    fs.addFile("/out/f.bat", "another program's");
    // writeReceiverScripts replaces only names the split asked about and got a yes for. f.bat was
    // absent then, so it throws a ScriptError naming f.bat and leaves that file's bytes as they
    // were.
    try {
        writeReceiverScripts(fs, split, "Quillo", "https://quillo.example");
        FAIL() << "an unasked file was replaced";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.path(), "/out/f.bat");
    }
    EXPECT_EQ(fs.content("/out/f.bat"), "another program's");

    fs.deleteFile("/out/f.bat");
    // With f.bat gone, f.sh, which was agreed to, is rewritten.
    writeReceiverScripts(fs, split, "Quillo", "https://quillo.example");
    EXPECT_NE(fs.content("/out/f.sh"), "user's script") << "replaced with consent";
}

// ---- no replace without consent, even in a race

TEST_F(SplitSetTest, AFileAnotherProgramPutsAtAPieceNameMeanwhileStays)
{
    split.setChecksum(true);
    const struct
    {
        const char* name;
    } cases[] = {{"/out/f.2"}, {"/out/f.4"}, {"/out/f.sha256"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook runs just before a rename onto the case's name and plants a file there, as if
        // another program wrote it after the question. The split must fail at that name rather
        // than replace it.
        fs.beforeCall(Call::Rename, c.name, [&] { fs.addFile(c.name, "intruder"); });

        EXPECT_EQ(split.split(), srFailed);
        EXPECT_EQ(split.lastFailure().path, c.name);
        EXPECT_EQ(fs.content(c.name), "intruder");
        EXPECT_FALSE(fs.exists("/out/f.1")) << "the incomplete set goes";
        // Deleting the planted file leaves /out as the next case expects it.
        fs.deleteFile(c.name);
    }
}

// ---- one writer per set

TEST_F(SplitSetTest, ASecondRunOnTheSameSetIsRefusedBeforeItWritesAnything)
{
    fs.addFolder("/other");
    fs.addFile("/other/f", "another file of the same name");
    EasySplit second(fs);
    second.setSourceFN("/other/f");
    second.setDestFolder("/out/");
    SplitResult secondResult = srComplete;
    bool started = false;
    // The second run starts from inside the first's progress callback, so it meets the set while
    // the first still holds it; started limits it to one attempt.
    split.setOnProgress([&](std::uint32_t) {
        if (started)
            return;
        started = true;
        secondResult = second.split();
    });

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

    EXPECT_EQ(secondResult, srSetBusy);
    EXPECT_EQ(second.lastFailure().code, EngineError::kSetBusy);
    EXPECT_EQ(fs.content("/out/f.1"), sourceBytes.substr(0, 1000));
    EXPECT_EQ(outFiles().size(), 4u) << "the pieces and nothing else: no lock file left";
    // Once the first has ended, the set is free again.
    EXPECT_EQ(second.split(), srComplete) << describe(second.lastFailure());
}

TEST_F(SplitSetTest, AMergeIntoTheFolderOfARunningSplitOfThatNameIsRefused)
{
    fs.addFolder("/pieces");
    fs.addFile("/pieces/f.1", "a set of another f");
    EasyMerge merge(fs);
    merge.setSourceFN("/pieces/f.1");
    merge.setDestFolder("/out/");
    MergeResult mergeResult = mrComplete;
    // mergeResult starting at mrComplete marks 'not tried yet', so the merge is attempted at the
    // first progress report and, once refused, not again.
    split.setOnProgress([&](std::uint32_t) {
        if (mergeResult == mrComplete)
            mergeResult = merge.merge();
    });

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

    EXPECT_EQ(mergeResult, mrSetBusy);
    EXPECT_FALSE(fs.exists("/out/f")) << "nothing was joined beside the pieces being written";
    merge.setSourceFN("/pieces/f.1");
    EXPECT_EQ(merge.merge(), mrComplete) << "free again once the split has ended";
}

// ---- a split that does not complete leaves no set behind

TEST_F(SplitSetTest, ASplitThatDoesNotCompleteRemovesItsPieces)
{
    // Each case plants a fault and gives the piece count the split must report. Writes fail after
    // 2500 bytes, which is two whole pieces and half of piece 3. The growing source gains one byte
    // at every progress report, and all four pieces are expected to be counted.
    const struct
    {
        const char* what;
        std::function<void()> plant;
        std::uint32_t written;
    } cases[] = {
        {"a full disk at piece 3", [&] { fs.failWritesAfter(2500, code::kNoSpace); }, 2},
        {"a source that grows while it is split",
         [&] { split.setOnProgress([&](std::uint32_t) { fs.appendTo("/src/f", "x"); }); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();

        EXPECT_EQ(split.split(), srFailed);
        EXPECT_TRUE(fs.listFolder("/out").empty()) << "no piece, temporary or lock file";
        EXPECT_EQ(split.pieceCount(), c.written) << "it tells how many it had written";
        // Only the first 3500 bytes are compared, since the growing case leaves extra bytes on the
        // source.
        EXPECT_EQ(fs.content("/src/f").substr(0, 3500), sourceBytes);

        // Faults, the callback and the source are reset so the next case starts as the fixture
        // did.
        fs.clearFaults();
        split.setOnProgress({});
        fs.addFile("/src/f", sourceBytes);
    }
}

TEST_F(SplitSetTest, ADeclinedDiskRemovesThePiecesOnTheDiskInTheDrive)
{
    // Each stick takes one piece.
    fs.insertMedium("/media/stick", DriveKind::Removable, 1500);
    split.setDestFolder("/media/stick/");
    int disks = 0;
    // disks counts requests: the first is met by a new 1500-byte stick, and the second is answered
    // with cont = false.
    split.setOnNeedDisk([&](std::uint32_t, bool& cont) {
        if (++disks == 2) {
            cont = false;
            return;
        }
        fs.insertMedium("/media/stick", DriveKind::Removable, 1500);
    });

    EXPECT_EQ(split.split(), srDiskDeclined);

    // Piece 1 left with the first stick; piece 2, on the stick in the drive, is gone.
    EXPECT_EQ(split.firstPieceOnThisDisk(), 2u);
    EXPECT_EQ(split.pieceCount(), 2u);
    EXPECT_FALSE(fs.exists("/media/stick/f.2"));
}

TEST_F(SplitSetTest, AFolderMadeForThePiecesGoesWithThem)
{
    split.setNewFolder(true);
    split.setDestFolder("/out/new/");
    // Writes fail after 1500 bytes, inside piece 2. The fault stays set for the second split
    // below, which fails the same way.
    fs.failWritesAfter(1500, code::kNoSpace);

    EXPECT_EQ(split.split(), srFailed);
    EXPECT_FALSE(fs.exists("/out/new"));

    // A folder that was there before stays, even when the split leaves it empty.
    fs.addFolder("/out/mine");
    split.setDestFolder("/out/mine/");
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_TRUE(fs.folderExists("/out/mine"));
}

TEST_F(SplitSetTest, MoreThanAMillionPiecesAreRefusedBeforeAnythingIsWritten)
{
    // With a split size of 1 every byte is a piece, so a file of kMaxPieces + 1 bytes plans one
    // piece too many.
    fs.addPatternFile("/src/big", EasySplit::kMaxPieces + 1);
    split.setSourceFN("/src/big");
    split.setSplitSize(1);
    fs.clearJournal();

    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure().code, EngineError::kTooManyPieces);
    EXPECT_EQ(split.plannedPieces(), EasySplit::kMaxPieces + 1);
    // Nothing but lock lines reached the journal, so the count is checked before any piece or
    // folder is made.
    EXPECT_TRUE(changes().empty());

    split.setSplitSize(2);
    EXPECT_EQ(split.split(), srComplete) << "exactly the most pieces a set may have";
}

// ---- checksums of the bytes written, and the process left where it was

TEST_F(SplitSetTest, ChecksumsDescribeThePiecesEvenWhenTheSourceChangesBehindTheCopy)
{
    const auto size = 256 * 1024;
    fs.addFile("/src/f", test::patternBytes(size));
    split.setSplitSize(64 * 1024);
    split.setCacheSize(1024);
    split.setChecksum(true);
    std::uint64_t copied = 0;
    // Another program rewrites each stretch right after it was copied.
    split.setOnProgress([&](std::uint32_t percent) {
        // now turns the percentage into a byte position; for example, 50% of 262144 is 131072.
        // Once the copy has moved more than 2048 bytes, 1024 '#' bytes overwrite the source at the
        // previous position.
        const auto now = static_cast<std::uint64_t>(percent) * size / 100;
        if (now > copied + 2048)
            fs.rewriteInPlace("/src/f", copied, std::string(1024, '#'));
        copied = now;
    });

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

    const auto& lines = split.checksums();
    // 256 KiB in 64 KiB pieces gives four pieces and five checksum lines: one per piece plus one
    // for the whole.
    ASSERT_EQ(lines.size(), 5u);
    std::string whole;
    for (std::uint32_t number = 1; number <= 4; ++number) {
        const auto bytes = fs.content("/out/f." + std::to_string(number));
        whole += bytes;
        // Digests are compared with the bytes in the pieces on disk, not with the source, which no
        // longer matches them.
        EXPECT_EQ(lines[number - 1].digest, test::digestOf(bytes)) << "piece " << number;
    }
    EXPECT_EQ(lines.back().digest, test::digestOf(whole));
    EXPECT_EQ(split.writtenDigest(), test::digestOf(whole));
}

TEST_F(SplitSetTest, TheProcessStaysInItsFolder)
{
    fs.insertMedium("/media/stick", DriveKind::Removable, 2000);
    split.setDestFolder("/media/stick/");
    split.setOnNeedDisk(
        [&](std::uint32_t, bool&) { fs.insertMedium("/media/stick", DriveKind::Removable, 2000); });
    // An unchanged count of directory changes and the same current folder show the split never
    // switched folders, across disk changes too.
    fs.setCurrentDirectory("/src");
    const auto before = fs.directoryChanges().size();

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(fs.directoryChanges().size(), before);
    EXPECT_EQ(fs.currentDirectory(), "/src");
}

TEST_F(SplitSetTest, ADestinationThatRefusesNewFilesIsBadBeforeAnyDiskIsAskedFor)
{
    // Creating any file in /out/ fails as read-only and the free space reads 0. The create failure
    // must be reported as a bad destination, not turned into a request for a new disk.
    fs.failOn(Call::Create, "/out/", code::kReadOnly);
    fs.setFreeSpace("/out", 0);
    bool askedForDisk = false;
    split.setOnNeedDisk([&](std::uint32_t, bool&) { askedForDisk = true; });

    EXPECT_EQ(split.split(), srBadDestination);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/out/", code::kReadOnly}));
    EXPECT_FALSE(askedForDisk);
}

} // namespace
} // namespace quillo
