/*
 * Tests sets that span several disks, run on SimulatedFileSystem. The split tests mount each new
 * stick at its own folder and check that the engine follows the answer to its disk request there,
 * or refuses a folder on the wrong kind of disk. A fill-disk test checks when a free-space split
 * asks before filling a disk it cannot swap. The merge tests hand out disks one by one from a
 * fixture table. They check which pieces are asked for, whether the user may end the set, and how
 * a checksum file on one disk shortens the requests.
 */
#include "ChecksumFile.h"
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// Sets spread over several disks: the merge asks for the disk with the next piece, and both
// engines follow a disk that mounts at a folder of its own.
namespace quillo {
namespace {

using test::SimulatedFileSystem;

// ---- the split on sticks that each mount at their own folder

class SplitAcrossSticksTest : public ::testing::Test
{
protected:
    // Each stick offers 1000 free bytes and the source has 2500, so a free-space split needs three
    // sticks: pieces of 1000, 1000 and 500 bytes.
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/media/user/STICK1");
        fs.insertMedium("/media/user/STICK1", DriveKind::Removable, 1000);
        fs.addFolder("/media/user/STICK1/backup");
        source = test::patternBytes(2500);
        fs.addFile("/src/film", source);
        split.setSourceFN("/src/film");
        split.setDestFolder("/media/user/STICK1/backup/");
        split.setSplitMethod(smFreeSpace);
    }

    // Takes the stick of the folder out and puts in one that mounts at /media/user/<label>.
    void swapStick(const std::string& out, const std::string& label, std::uint64_t free = 1000)
    {
        // Only the mount folder of the new stick is created here, not a backup folder on it.
        fs.ejectMedium(out);
        fs.addFolder("/media/user/" + label);
        fs.insertMedium("/media/user/" + label, DriveKind::Removable, free);
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    std::string source;
    // The folders named in each disk request, in order.
    std::vector<std::string> askedIn;
};

#ifndef _WIN32 // sticks mount at folders of their own on Linux only
TEST_F(SplitAcrossSticksTest, FollowsTheOneNewStickToItsFolder)
{
    split.setChecksum(true);
    std::string earlier;
    const char* labels[] = {"STICK1", "STICK2", "STICK3"};
    // Each request is for the next piece, so piece - 1 is the piece just finished on the stick in
    // the drive. Its bytes are read before that stick is ejected.
    split.setOnNeedDiskAt([&](DiskRequest& request) {
        askedIn.push_back(request.folder);
        const auto disk = askedIn.size();
        earlier += fs.content(request.folder + "film." + std::to_string(request.piece - 1));
        // The first request swaps STICK1 for STICK2 and the second swaps STICK2 for STICK3;
        // labels[disk] is always the next label.
        swapStick("/media/user/" + std::string(labels[disk - 1]), labels[disk]);
    });

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    // Each request names the folder on the stick then in the drive, so the engine found the one
    // new stick and moved the destination to its backup folder.
    EXPECT_EQ(askedIn, (std::vector<std::string>{"/media/user/STICK1/backup/",
                                                 "/media/user/STICK2/backup/"}));
    EXPECT_EQ(split.destFolder(), "/media/user/STICK3/backup/");
    EXPECT_EQ(split.pieceCount(), 3u);
    // film.1 and film.2, read off the earlier sticks, plus film.3 on the last stick make up the
    // whole source.
    EXPECT_EQ(earlier + fs.content("/media/user/STICK3/backup/film.3"), source);
    EXPECT_TRUE(fs.exists("/media/user/STICK3/backup/film.sha256"))
        << "the checksum file goes on the last disk";
}

#endif

TEST_F(SplitAcrossSticksTest, TakesTheFolderTheAnswerNamesAndAsksAgainWhenUnsure)
{
    std::vector<std::string> answers{"", "/media/user/B/"};
    split.setOnNeedDiskAt([&](DiskRequest& request) {
        askedIn.push_back(request.folder);
        // On the first request two sticks appear at once, so the engine cannot choose between
        // them. With the old folder gone, it has to ask again.
        if (askedIn.size() == 1) {
            // Two sticks come at once: which one is meant cannot be told.
            swapStick("/media/user/STICK1", "A");
            fs.addFolder("/media/user/B");
            fs.insertMedium("/media/user/B", DriveKind::Removable, 5000);
        }
        // Assigning request.folder is how the handler tells the engine where the disk now is. An
        // empty answer leaves the folder the engine proposed.
        request.folder =
            answers[askedIn.size() - 1].empty() ? request.folder : answers[askedIn.size() - 1];
    });

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    ASSERT_EQ(askedIn.size(), 2u) << "the old folder is gone with its stick: asked again";
    EXPECT_EQ(split.destFolder(), "/media/user/B/");
    // B has 5000 bytes free, so the remaining 1500 bytes fit in film.2.
    EXPECT_EQ(fs.content("/media/user/B/film.2"), source.substr(1000));
    EXPECT_FALSE(fs.exists("/media/user/A/backup")) << "nothing written on the other stick";
}

#ifndef _WIN32 // sticks mount at folders of their own on Linux only
TEST_F(SplitAcrossSticksTest, RefusesAFolderOnAnotherKindOfDisk)
{
    fs.addFolder("/home/user");
    int asked = 0;
    split.setOnNeedDiskAt([&](DiskRequest& request) {
        ++asked;
        if (asked == 1) {
            // A folder on the system disk is not the kind of disk being swapped, so the engine
            // refuses it and asks again.
            request.folder = "/home/user/"; // the system disk
            return;
        }
        // The second answer puts in a stick with room for the rest and leaves request.folder as
        // the engine proposed it.
        swapStick("/media/user/STICK1", "STICK2", 5000);
    });
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(fs.listFolder("/home/user").empty());
    // The refused folder stays empty, and piece 2 holds everything after the first 1000 bytes.
    EXPECT_EQ(fs.content("/media/user/STICK2/backup/film.2"), source.substr(1000));
}

// ---- free space on a disk that cannot be swapped

#endif

TEST(FillDiskTest, AsksBeforeFillingADiskThatIsNotRemovable)
{
    const struct
    {
        DriveKind kind;
        bool fill;
        bool asked;
        SplitResult result;
    } cases[] = {
        {DriveKind::Fixed, false, true, srFillDeclined},
        {DriveKind::Fixed, true, true, srComplete},
        {DriveKind::RamDisk, false, true, srFillDeclined},
        {DriveKind::Removable, false, false, srComplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << static_cast<int>(c.kind) << " fill " << c.fill);
        SimulatedFileSystem fs;
        fs.addFolder("/src");
        fs.addFile("/src/film", test::patternBytes(3000));
        fs.addFolder("/disk");
        // 40000 free bytes easily hold the 3000-byte source, so an accepted run writes a single
        // piece.
        fs.insertMedium("/disk", c.kind, 40000);
        fs.clearJournal();
        EasySplit split(fs);
        split.setSourceFN("/src/film");
        split.setDestFolder("/disk/new/");
        // The split may create /disk/new, which the declined case must remove again.
        split.setNewFolder(true);
        split.setSplitMethod(smFreeSpace);
        std::vector<std::pair<std::string, std::uint64_t>> asked;
        split.setOnFillDisk([&](const std::string& folder, std::uint64_t free, bool& fill) {
            asked.emplace_back(folder, free);
            fill = c.fill;
        });

        EXPECT_EQ(split.split(), c.result);
        if (c.asked) {
            ASSERT_EQ(asked.size(), 1u);
            // The handler is given the destination folder and the free space of its disk.
            EXPECT_EQ(asked.front().first, "/disk/new/");
            EXPECT_EQ(asked.front().second, 40000u);
        } else {
            EXPECT_TRUE(asked.empty());
        }
        if (c.result == srFillDeclined) {
            // Declining leaves /disk as it found it: no new folder, and free space back at 40000.
            EXPECT_FALSE(fs.exists("/disk/new")) << "nothing is left behind, not even the folder";
            EXPECT_EQ(fs.freeSpaceOf("/disk"), 40000u);
        } else {
            EXPECT_EQ(fs.content("/disk/new/film.1"), test::patternBytes(3000));
        }
    }
}

// ---- a merge from several disks

class MergeAcrossDisksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pieces come from /media/floppy, the one drive that every test's disks pass through, and
        // are joined into /out.
        fs.addFolder("/out");
        fs.addFolder("/media/floppy");
        merge.setDestFolder("/out/");
        merge.setOnProgress([this](std::uint32_t percent) { progress.push_back(percent); });
    }

    // The pieces of each disk, by number: disk d holds the pieces numbered in disks[d].
    void makePieces(std::size_t count)
    {
        whole.clear();
        pieces.clear();
        // Piece i, counted from 0, is 700 + 13 * i bytes of a pattern seeded with i + 3, so sizes
        // and contents differ: piece 2 is 713 bytes and piece 5 is 752.
        for (std::size_t i = 0; i < count; ++i) {
            pieces.push_back(test::patternBytes(700 + 13 * i, static_cast<std::uint32_t>(i + 3)));
            whole += pieces.back();
        }
    }

    // Puts disk `d` into the floppy drive: its pieces, and the checksum files when it has them.
    void insertDisk(std::size_t d)
    {
        // Each disk is inserted with no free space. Its pieces come from disks[d], and the two
        // checksum files are added only on disk checksumsOnDisk.
        fs.insertMedium("/media/floppy", DriveKind::Removable, 0);
        for (const auto number : disks[d])
            fs.addFile("/media/floppy/x." + std::to_string(number), pieceBytes(number));
        if (d == checksumsOnDisk) {
            fs.addFile("/media/floppy/x.sha256", checksumText(test::pieceLinesFor("x", pieces)));
            fs.addFile("/media/floppy/x.whole.sha256",
                       checksumText({test::wholeLineFor("x", pieces)}));
        }
        inDrive = d;
    }

    std::string pieceBytes(std::uint32_t number)
    {
        // A number found in `corrupt` gives the planted bytes instead of the real piece. The
        // checksum files are always built from the real pieces.
        const auto bad = corrupt.find(number);
        return bad == corrupt.end() ? pieces[number - 1] : bad->second;
    }

    // Answers every request with the next disk; past the last one, with `last`.
    void swapDisksOnRequest(DiskAnswer last = DiskAnswer::SetEnds)
    {
        // Records each requested piece and whether the engine offered to end the set. It then puts
        // in the next disk while one is left, and otherwise answers with `last`.
        merge.setOnNeedDisk([this, last](DiskRequest& request) {
            requests.push_back(request.piece);
            mayEnd.push_back(request.mayEndSet);
            if (inDrive + 1 < disks.size())
                insertDisk(inDrive + 1);
            else
                request.answer = last;
        });
    }

    SimulatedFileSystem fs;
    EasyMerge merge{fs};
    std::vector<std::string> pieces;
    std::string whole;
    std::vector<std::vector<std::uint32_t>> disks;
    // 99 is beyond any disk index used here, so by default no disk carries checksum files.
    std::size_t checksumsOnDisk = 99;
    std::map<std::uint32_t, std::string> corrupt;
    // Index into `disks` of the disk now in the drive.
    std::size_t inDrive = 0;
    std::vector<std::uint32_t> requests;
    std::vector<bool> mayEnd;
    std::vector<std::uint32_t> progress;
};

TEST_F(MergeAcrossDisksTest, JoinsThreeDisksUntilTheUserSaysTheSetEnds)
{
    makePieces(5);
    disks = {{1, 2}, {3}, {4, 5}};
    insertDisk(0);
    merge.setSourceFN("/media/floppy/x.1");
    swapDisksOnRequest();

    ASSERT_EQ(merge.merge(), mrComplete) << describe(merge.lastFailure());
    // Disk 0 holds pieces 1 and 2, so piece 3 is asked for. Disk 1 gives 3, so 4 is asked for.
    // Disk 2 gives 4 and 5, then 6 is asked for, and with no disk left SetEnds closes the set at
    // five pieces.
    EXPECT_EQ(requests, (std::vector<std::uint32_t>{3, 4, 6}));
    // Without a checksum file nothing tells the set's length, so every request lets the user end
    // the set.
    EXPECT_EQ(mayEnd, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(fs.content("/out/x"), whole);
    EXPECT_EQ(merge.pieceCount(), 5u);
    EXPECT_FALSE(merge.checked());
    // sourceFN is left on the last piece joined.
    EXPECT_EQ(merge.sourceFN(), "/media/floppy/x.5");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100u);
    // Percents only rise across the disk swaps and end at 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(MergeAcrossDisksTest, AChecksumFileOnTheLastDiskChecksEveryPiece)
{
    const struct
    {
        const char* name;
        std::map<std::uint32_t, std::string> corrupt;
        MergeResult result;
        std::string badPiece;
    } cases[] = {
        {"good set", {}, mrComplete, ""},
        {"bad piece on the first disk",
         {{2, std::string(713, 'z')}},
         mrChecksumMismatch,
         "/media/floppy/x.2"},
        {"bad piece on the last disk",
         {{5, std::string(752, 'z')}},
         mrChecksumMismatch,
         "/media/floppy/x.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ejecting the drive, removing the last joined file and clearing the requests give each
        // case a clean start on the shared fixture.
        fs.ejectMedium("/media/floppy");
        fs.addFolder("/media/floppy");
        if (fs.exists("/out/x"))
            fs.deleteFile("/out/x");
        requests.clear();
        makePieces(5);
        disks = {{1, 2}, {3}, {4, 5}};
        checksumsOnDisk = 2;
        corrupt = c.corrupt;
        insertDisk(0);
        merge.setSourceFN("/media/floppy/x.1");
        // GiveUp past the last disk would end the merge, so the good case completing shows that no
        // request was made after disk 2.
        swapDisksOnRequest(DiskAnswer::GiveUp);

        EXPECT_EQ(merge.merge(), c.result) << describe(merge.lastFailure());
        // Disk 2's checksum file lists five pieces, so the engine stops after x.5 without asking
        // for piece 6.
        EXPECT_EQ(requests, (std::vector<std::uint32_t>{3, 4}))
            << "the checksum file tells where the set ends";
        EXPECT_TRUE(merge.checked());
        EXPECT_EQ(merge.badPiece(), c.badPiece);
        if (c.result == mrComplete)
            EXPECT_EQ(fs.content("/out/x"), whole);
        else
            EXPECT_TRUE(fs.listFolder("/out").empty()) << "no joined file is kept";
    }
}

TEST_F(MergeAcrossDisksTest, AChecksumFileOnTheFirstDiskAsksForItsOtherPiecesOnly)
{
    makePieces(4);
    disks = {{1, 2}, {3, 4}};
    checksumsOnDisk = 0;
    insertDisk(0);
    merge.setSourceFN("/media/floppy/x.1");
    swapDisksOnRequest(DiskAnswer::GiveUp);

    ASSERT_EQ(merge.merge(), mrComplete) << describe(merge.lastFailure());
    // The checksum file on disk 0 lists four pieces, so only piece 3 is asked for.
    EXPECT_EQ(requests, std::vector<std::uint32_t>{3});
    EXPECT_EQ(mayEnd, std::vector<bool>{false}) << "the checksum file says the set goes on";
    EXPECT_EQ(fs.content("/out/x"), whole);
    EXPECT_TRUE(merge.checked());
}

TEST_F(MergeAcrossDisksTest, DeclinedDiskLeavesNoJoinedFile)
{
    makePieces(3);
    disks = {{1}, {2, 3}};
    insertDisk(0);
    fs.addFile("/out/x", "older");
    merge.setSourceFN("/media/floppy/x.1");
    merge.setOnNeedDisk([&](DiskRequest& request) {
        requests.push_back(request.piece);
        // Every request is refused.
        request.answer = DiskAnswer::GiveUp;
    });

    EXPECT_EQ(merge.merge(), mrDiskDeclined);
    EXPECT_EQ(requests, std::vector<std::uint32_t>{2});
    // The older /out/x is untouched, no other file is left in /out and every handle is closed.
    EXPECT_EQ(fs.listFolder("/out"), std::vector<std::string>{"x"});
    EXPECT_EQ(fs.content("/out/x"), "older");
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(MergeAcrossDisksTest, AsksAgainUntilTheDiskWithThePieceIsIn)
{
    makePieces(3);
    // Disk 1 holds piece 3 but not piece 2, so piece 2 is asked for twice. Disk 2 supplies 2 and
    // 3, then 4 is asked for and the set ends.
    disks = {{1}, {3}, {2, 3}};
    insertDisk(0);
    merge.setSourceFN("/media/floppy/x.1");
    swapDisksOnRequest();

    ASSERT_EQ(merge.merge(), mrComplete) << describe(merge.lastFailure());
    EXPECT_EQ(requests, (std::vector<std::uint32_t>{2, 2, 4})) << "disk 2 lacks piece 2";
    EXPECT_EQ(fs.content("/out/x"), whole);
}

TEST_F(MergeAcrossDisksTest, AHoleOnALaterDiskIsRefused)
{
    makePieces(5);
    // Disk 1 holds pieces 2, 4 and 5 but not 3. With higher pieces present, the missing 3 is a gap
    // and not the end of the set.
    disks = {{1}, {2, 4, 5}};
    insertDisk(0);
    merge.setSourceFN("/media/floppy/x.1");
    swapDisksOnRequest();

    EXPECT_EQ(merge.merge(), mrPieceGap);
    EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{"/media/floppy/x.3"});
    EXPECT_TRUE(fs.listFolder("/out").empty());
}

#ifndef _WIN32 // sticks mount at folders of their own on Linux only
TEST_F(MergeAcrossDisksTest, FollowsAStickToItsNewFolder)
{
    makePieces(3);
    fs.addFolder("/media/user/ONE");
    fs.insertMedium("/media/user/ONE", DriveKind::Removable, 0);
    fs.addFolder("/media/user/ONE/set");
    fs.addFile("/media/user/ONE/set/x.1", pieces[0]);
    fs.addFile("/media/user/ONE/set/x.2", pieces[1]);
    merge.setSourceFN("/media/user/ONE/set/x.1");
    std::vector<std::string> askedIn;
    // The first request swaps stick ONE for TWO, which mounts at its own folder with x.3 in set/.
    // The second request ends the set.
    merge.setOnNeedDisk([&](DiskRequest& request) {
        askedIn.push_back(request.folder);
        if (askedIn.size() > 1) {
            request.answer = DiskAnswer::SetEnds;
            return;
        }
        fs.ejectMedium("/media/user/ONE");
        fs.addFolder("/media/user/TWO");
        fs.insertMedium("/media/user/TWO", DriveKind::Removable, 0);
        fs.addFolder("/media/user/TWO/set");
        fs.addFile("/media/user/TWO/set/x.3", pieces[2]);
    });

    ASSERT_EQ(merge.merge(), mrComplete) << describe(merge.lastFailure());
    // The second request is asked in TWO's folder, so the engine moved to the new mount point.
    EXPECT_EQ(askedIn, (std::vector<std::string>{"/media/user/ONE/set/", "/media/user/TWO/set/"}));
    EXPECT_EQ(fs.content("/out/x"), whole);
}

#endif

TEST_F(MergeAcrossDisksTest, PiecesOnAFixedDiskAreNeverAskedFor)
{
    makePieces(3);
    // The pieces sit in a plain folder rather than on an inserted removable medium, so the set
    // ends at two pieces without a disk request.
    fs.addFolder("/pieces");
    fs.addFile("/pieces/x.1", pieces[0]);
    fs.addFile("/pieces/x.2", pieces[1]);
    merge.setSourceFN("/pieces/x.1");
    merge.setOnNeedDisk([&](DiskRequest& request) { requests.push_back(request.piece); });

    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(fs.content("/out/x"), pieces[0] + pieces[1]);
}

} // namespace
} // namespace quillo
