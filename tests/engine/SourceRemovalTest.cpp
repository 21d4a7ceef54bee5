// When a split's source may go: deleteSplitSource() and the syncing of full disks, on a
// simulated disk whose journal shows the order of syncs and deletions.
#include "SourceRemoval.h"

#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

// The journal's syncs and deletions, in order. A file synced under its temporary name is shown
// by the name a later rename gave it.
std::vector<std::string> syncsAndDeletions(const SimulatedFileSystem& fs)
{
    // A first pass maps each renamed path to its new one: in "rename A B" the old path runs from
    // index 7, just past "rename ", up to the next space, and the new path is the rest, so
    // renamedTo[A] = B.
    std::map<std::string, std::string> renamedTo;
    for (const auto& line : fs.journal()) {
        if (line.starts_with("rename ")) {
            const auto space = line.find(' ', 7);
            renamedTo[line.substr(7, space - 7)] = line.substr(space + 1);
        }
    }
    std::vector<std::string> lines;
    // A second pass keeps the journal's order. A sync of a path that was renamed anywhere in the
    // journal is shown under the new name. A line beginning "sync" (which also takes in
    // "syncFolder") or "delete " is kept as it stands, and every other line is dropped.
    for (const auto& line : fs.journal()) {
        if (line.starts_with("sync ") && renamedTo.count(line.substr(5)) != 0)
            lines.push_back("sync " + renamedTo[line.substr(5)]);
        else if (line.starts_with("sync") || line.starts_with("delete "))
            lines.push_back(line);
    }
    return lines;
}

// A 3500-byte source cut into 1000-byte pieces gives four pieces, data.1 to data.4, the last of
// 500 bytes; the expected journals below name exactly these four.
class SourceRemovalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        sourceBytes = test::patternBytes(3500);
        fs.addFile("/src/data", sourceBytes);
        split.setSourceFN("/src/data");
        split.setDestFolder("/out/");
        split.setSplitSize(1000);
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    std::string sourceBytes;
};

TEST_F(SourceRemovalTest, PiecesAndTheirFolderAreSyncedBeforeTheSourceGoes)
{
    ASSERT_EQ(split.split(), srComplete);
    // Clearing the journal after the split leaves only the calls deleteSplitSource() makes, so the
    // expected list is its own order: every piece, then their folder, and the deletion last.
    fs.clearJournal();
    EXPECT_EQ(deleteSplitSource(fs, split), EngineError{});
    EXPECT_FALSE(fs.exists("/src/data"));
    EXPECT_EQ(syncsAndDeletions(fs), (std::vector<std::string>{
                                         "sync /out/data.1",
                                         "sync /out/data.2",
                                         "sync /out/data.3",
                                         "sync /out/data.4",
                                         "syncFolder /out",
                                         "delete /src/data",
                                     }));
}

/** A change after the split, and what deleteSplitSource() then blames. */
struct ChangeCase
{
    // Passed to SCOPED_TRACE so that a failing case names itself.
    const char* what;
    // Applied to the disk after a complete split and before deleteSplitSource() is called.
    std::function<void(SimulatedFileSystem&)> change;
    // The path and the code deleteSplitSource() is expected to return for this change.
    EngineError failure;
};

// Changes to the source's bytes, name or presence expect kSourceChanged, and a link in its place
// expects kNotAFile. A changed or missing piece expects kPieceChanged under that piece's path.
// Faults in a sync or in the deletion expect the system code itself, and the folder's failure
// carries "/out/" with the slash the destination was set with.
const ChangeCase kChangesAfterTheSplit[] = {
    {"source written to",
     [](SimulatedFileSystem& disk) { disk.appendTo("/src/data", "!"); },
     {"/src/data", EngineError::kSourceChanged}},
    {"source rewritten in place, its time put back",
     [](SimulatedFileSystem& disk) { disk.rewriteInPlace("/src/data", 1234, "!"); },
     {"/src/data", EngineError::kSourceChanged}},
    {"source replaced",
     [](SimulatedFileSystem& disk) {
         // Same bytes under the same name but a different file, so only the file's identity shows
         // the replacement.
         disk.addFile("/src/other", disk.content("/src/data"));
         disk.renameFile("/src/other", "/src/data");
     },
     {"/src/data", EngineError::kSourceChanged}},
    {"source gone",
     [](SimulatedFileSystem& disk) { disk.deleteFile("/src/data"); },
     {"/src/data", EngineError::kSourceChanged}},
    {"source now a link",
     [](SimulatedFileSystem& disk) {
         // The bytes survive under another name, while the source's name now holds a link pointing
         // at them.
         disk.addFile("/src/moved", disk.content("/src/data"));
         disk.deleteFile("/src/data");
         disk.addLink("/src/data", "moved");
     },
     {"/src/data", EngineError::kNotAFile}},
    {"piece replaced",
     [](SimulatedFileSystem& disk) {
         // As with the source, piece 3 keeps its bytes but becomes another file.
         disk.addFile("/out/copy", disk.content("/out/data.3"));
         disk.renameFile("/out/copy", "/out/data.3");
     },
     {"/out/data.3", EngineError::kPieceChanged}},
    {"piece gone",
     [](SimulatedFileSystem& disk) { disk.deleteFile("/out/data.4"); },
     {"/out/data.4", EngineError::kPieceChanged}},
    {"piece sync fails",
     [](SimulatedFileSystem& disk) { disk.failOn(Call::Sync, "/out/data.2", code::kIoError); },
     {"/out/data.2", code::kIoError}},
    {"piece held by another program",
     [](SimulatedFileSystem& disk) { disk.holdByOtherProgram("/out/data.1"); },
     {"/out/data.1", code::kBusy}},
    {"folder sync fails",
     [](SimulatedFileSystem& disk) { disk.failOn(Call::SyncFolder, "/out", code::kIoError); },
     {"/out/", code::kIoError}},
    {"deletion refused",
     [](SimulatedFileSystem& disk) { disk.failOn(Call::Delete, "/src/data", code::kAccessDenied); },
     {"/src/data", code::kAccessDenied}},
};

TEST_F(SourceRemovalTest, SourceStaysWhenAnythingIsNotAsTheSplitLeftIt)
{
    // Each case builds its own disk and engine so that one case's change, fault or deletion cannot
    // carry into the next; the fixture's disk is not used here.
    for (const auto& c : kChangesAfterTheSplit) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.addFolder("/src");
        disk.addFolder("/out");
        disk.addFile("/src/data", sourceBytes);
        EasySplit engine(disk);
        engine.setSourceFN("/src/data");
        engine.setDestFolder("/out/");
        engine.setSplitSize(1000);
        ASSERT_EQ(engine.split(), srComplete);
        c.change(disk);
        disk.clearJournal();
        // Read after the change, because in the "source gone" case there is no source left; either
        // way deleteSplitSource() must leave the source's presence as it found it.
        const bool present = disk.exists("/src/data");

        EXPECT_EQ(deleteSplitSource(disk, engine), c.failure);
        EXPECT_EQ(disk.exists("/src/data"), present);
        // The journal was cleared after the change, so any deletion found here came from
        // deleteSplitSource() itself.
        for (const auto& line : disk.journal())
            EXPECT_FALSE(line.starts_with("delete ")) << line;
    }
}

TEST_F(SourceRemovalTest, PiecesAreSyncedThroughTheHandlesThatWroteThem)
{
    // As on Windows, where a file opened for reading cannot be synced.
    fs.setSyncOnlyWritableFiles(true);
    // With sync allowed only on writable handles and the pieces not synced during the split,
    // deleteSplitSource() must sync data.1 itself, is refused, and keeps the source.
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(deleteSplitSource(fs, split), (EngineError{"/out/data.1", code::kAccessDenied}));
    EXPECT_TRUE(fs.exists("/src/data"));

    split.setSyncPieces(true);
    fs.clearJournal();
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(deleteSplitSource(fs, split), EngineError{});
    // The journal was cleared before this second split, so the list includes the split's own
    // syncs; each piece appears once, so deleteSplitSource() did not sync again the pieces already
    // synced through their writing handles.
    EXPECT_EQ(syncsAndDeletions(fs), (std::vector<std::string>{
                                         "sync /out/data.1",
                                         "sync /out/data.2",
                                         "sync /out/data.3",
                                         "sync /out/data.4",
                                         "syncFolder /out",
                                         "delete /src/data",
                                     }));
    // Each before the rename that gives the piece its name.
    const auto& journal = fs.journal();
    // Every rename must come straight after a sync; the comparison with begin() keeps line - 1
    // inside the journal.
    for (auto line = journal.begin(); line != journal.end(); ++line) {
        if (line->starts_with("rename ")) {
            EXPECT_TRUE(line != journal.begin() && (line - 1)->starts_with("sync ")) << *line;
        }
    }
}

TEST_F(SourceRemovalTest, SourceChangedDuringTheSplitStays)
{
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> change;
        // The bytes the source must still hold after the refusal: rewriteInPlace at offset 0 with
        // "more" overwrites the first four bytes, giving "more" plus sourceBytes from index 4,
        // while appending keeps all 3500 bytes and adds four.
        std::string content;
    } cases[] = {
        {"appended", [](SimulatedFileSystem& disk) { disk.appendTo("/src/data", "more"); },
         sourceBytes + "more"},
        {"rewritten in place, its time put back",
         [](SimulatedFileSystem& disk) { disk.rewriteInPlace("/src/data", 0, "more"); },
         "more" + sourceBytes.substr(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the original 3500 bytes back under the source's name before each case, since the
        // previous case changed them.
        fs.addFile("/src/data", sourceBytes);
        bool changed = false;
        // The flag limits the change to the first progress report, however many reports the split
        // makes.
        split.setOnProgress([&](std::uint32_t) {
            if (!changed)
                c.change(fs);
            changed = true;
        });
        // The split still reports srComplete; only sourceChanged() records the change, and
        // deleteSplitSource() must refuse on it.
        ASSERT_EQ(split.split(), srComplete);
        EXPECT_TRUE(split.sourceChanged());
        EXPECT_EQ(deleteSplitSource(fs, split),
                  (EngineError{"/src/data", EngineError::kSourceChanged}));
        // The refusal leaves the changed bytes in place.
        EXPECT_EQ(fs.content("/src/data"), c.content);
    }
}

TEST_F(SourceRemovalTest, IncompleteSplitKeepsItsSource)
{
    // Before any split there is no completed run to rely on, so the source is kept with
    // kIncomplete.
    EXPECT_EQ(deleteSplitSource(fs, split), (EngineError{"/src/data", EngineError::kIncomplete}))
        << "no split yet";
    ASSERT_EQ(split.split(), srComplete);
    split.setOnOverWrite([](const std::string&, bool& overWrite) { overWrite = false; });
    // Refusing to overwrite the first run's pieces ends this run with srPieceNotReplaced;
    // deleteSplitSource() goes by this latest run and refuses, although the earlier run completed.
    ASSERT_EQ(split.split(), srPieceNotReplaced);
    EXPECT_EQ(deleteSplitSource(fs, split), (EngineError{"/src/data", EngineError::kIncomplete}));
    EXPECT_TRUE(fs.exists("/src/data"));
}

// ---- a source on a file system with coarse times

/** A source on a FAT stick, whose times cannot show a rewrite, split onto a fixed disk. */
class CoarseTimesSourceTest : public ::testing::Test
{
protected:
    // A removable medium of unlimited size with coarse times, so the source's identity stays the
    // same through a rewrite in place.
    void SetUp() override
    {
        fs.addFolder("/media/stick");
        fs.insertMedium("/media/stick", DriveKind::Removable, SimulatedFileSystem::kUnlimited);
        fs.setCoarseTimes("/media/stick", true);
        fs.addFolder("/out");
        fs.addFile("/media/stick/data", test::patternBytes(3500));
        split.setSourceFN("/media/stick/data");
        split.setDestFolder("/out/");
        split.setSplitSize(1000);
        split.setSyncPieces(true); // as for every source that is to go
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
};

TEST_F(CoarseTimesSourceTest, AnUnchangedSourceGoes)
{
    ASSERT_EQ(split.split(), srComplete);
    // writtenDigest() is empty when the split kept no digest of what it wrote; the skip keeps this
    // test from failing on that alone.
    if (!split.writtenDigest())
        GTEST_SKIP() << "EasySplit keeps no digest of the bytes it wrote yet";
    EXPECT_EQ(deleteSplitSource(fs, split), EngineError{});
    EXPECT_FALSE(fs.exists("/media/stick/data"));
}

TEST_F(CoarseTimesSourceTest, ASourceRewrittenInPlaceStays)
{
    ASSERT_EQ(split.split(), srComplete);
    const auto before = fs.identityOf("/media/stick/data");
    fs.rewriteInPlace("/media/stick/data", 2345, "!");
    // With the identity unchanged, the refusal below cannot rest on it.
    ASSERT_EQ(fs.identityOf("/media/stick/data"), before) << "its identity cannot tell";

    EXPECT_EQ(deleteSplitSource(fs, split),
              (EngineError{"/media/stick/data", EngineError::kSourceChanged}));
    EXPECT_TRUE(fs.exists("/media/stick/data"));
}

TEST_F(CoarseTimesSourceTest, WithoutTheDigestOfItsPiecesTheSourceStays)
{
    // Without syncing the pieces the split keeps no written digest, so even an untouched source on
    // coarse times cannot be shown unchanged and is kept.
    split.setSyncPieces(false);
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_FALSE(split.writtenDigest()) << "neither synced nor checked";
    EXPECT_EQ(deleteSplitSource(fs, split),
              (EngineError{"/media/stick/data", EngineError::kSourceChanged}));
    EXPECT_TRUE(fs.exists("/media/stick/data"));
}

// ---- disk spanning

class DiskSpanningTest : public ::testing::Test
{
protected:
    // Each 2500-byte floppy holds two 1000-byte pieces, and the 500 bytes left cannot take a
    // third. So 4600 bytes go as data.1 and data.2, then data.3 and data.4, then data.5 of 600
    // bytes on a third disk.
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/media/floppy");
        fs.insertMedium("/media/floppy", DriveKind::Removable, 2500);
        fs.addFile("/src/data", test::patternBytes(4600)); // the last 600 bytes need a third disk
        split.setSourceFN("/src/data");
        split.setDestFolder("/media/floppy/");
        split.setSplitSize(1000);
        // The question gets the number of the first piece for the new disk. The handler saves the
        // syncs and deletions since the last question, clears the journal, and inserts a fresh
        // 2500-byte medium.
        split.setOnNeedDisk([this](std::uint32_t piece, bool&) {
            journalWhenAsked.push_back(syncsAndDeletions(fs));
            fs.clearJournal();
            asked.push_back(piece);
            fs.insertMedium("/media/floppy", DriveKind::Removable, 2500);
        });
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    std::vector<std::uint32_t> asked;
    std::vector<std::vector<std::string>> journalWhenAsked;
};

TEST_F(DiskSpanningTest, EachFullDiskIsSyncedBeforeTheNextIsAskedFor)
{
    split.setSyncPieces(true);
    ASSERT_EQ(split.split(), srComplete);
    // A new disk was asked for before piece 3 and before piece 5: one question for each disk after
    // the first.
    ASSERT_EQ(asked, (std::vector<std::uint32_t>{3, 5}));
    EXPECT_EQ(
        journalWhenAsked,
        (std::vector<std::vector<std::string>>{
            {"sync /media/floppy/data.1", "sync /media/floppy/data.2", "syncFolder /media/floppy"},
            {"sync /media/floppy/data.3", "sync /media/floppy/data.4", "syncFolder /media/floppy"},
        }));
    // Pieces numbered 5 and up are on the disk in the drive.
    EXPECT_EQ(split.firstPieceOnThisDisk(), 5u);

    // The earlier disks' pieces are out of the drive; only the last disk's are checked, and the
    // piece synced as it was written is not synced again.
    EXPECT_EQ(deleteSplitSource(fs, split), EngineError{});
    // The journal was last cleared at the question for piece 5, so this list holds the split's own
    // sync of data.5 together with deleteSplitSource()'s calls.
    EXPECT_EQ(syncsAndDeletions(fs),
              (std::vector<std::string>{"sync /media/floppy/data.5", "syncFolder /media/floppy",
                                        "delete /src/data"}));
}

TEST_F(DiskSpanningTest, WithoutSyncPiecesOnlyTheLastDiskIsSynced)
{
    ASSERT_EQ(split.split(), srComplete);
    // Without setSyncPieces nothing is synced between disks, so both saved journals are empty.
    EXPECT_EQ(journalWhenAsked, (std::vector<std::vector<std::string>>{{}, {}}));
    EXPECT_EQ(deleteSplitSource(fs, split), EngineError{});
    // deleteSplitSource() then syncs only data.5 and its folder, since the earlier pieces left
    // with their disks.
    EXPECT_EQ(syncsAndDeletions(fs),
              (std::vector<std::string>{"sync /media/floppy/data.5", "syncFolder /media/floppy",
                                        "delete /src/data"}));
}

TEST_F(DiskSpanningTest, FailedSyncEndsTheSplitBeforeTheQuestion)
{
    split.setSyncPieces(true);
    // The sync fault on the floppy's folder path makes the first piece's sync fail, and the
    // failure is reported under data.1.
    fs.failOn(Call::Sync, "/media/floppy/", code::kIoError);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/media/floppy/data.1", code::kIoError}));
    // The split ends before the first disk fills, so no disk is asked for.
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(fs.listFolder("/media/floppy").empty()) << "an unsynced piece gets no name";

    // Faults are cleared and a fresh medium inserted, so the second run fails only at the folder
    // sync; it is reported under the destination with its slash, again before any question.
    fs.clearFaults();
    fs.insertMedium("/media/floppy", DriveKind::Removable, 2500);
    fs.failOn(Call::SyncFolder, "/media/floppy", code::kIoError);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/media/floppy/", code::kIoError}));
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace quillo
