// The simulated disk's parts that the engines' set-writing tests lean on: renames that replace
// nothing, locks, change times, races planted before a call, and free space and time granularity
// by volume.
#include "SimulatedFileSystem.h"

#include "FileContent.h"
#include "SystemCodes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo::test {
namespace {

using Call = SimulatedFileSystem::Call;

// Every test here starts from the folder /out holding /out/data.tmp with the bytes "new", the file
// that the rename tests move to /out/data.
class SimulatedFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/out");
        fs.addFile("/out/data.tmp", "new");
    }

    // gtest builds a fresh fixture for each test, so nothing planted on this disk carries over
    // into the next test.
    SimulatedFileSystem fs;
};

TEST_F(SimulatedFileSystemTest, RenameNoReplaceRefusesAnyTakenName)
{
    // There is one case for each kind of entry that can stand at /out/data. The dangling link must
    // count as taken even though following it finds nothing.
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> put;
        EntryKind kind;
    } cases[] = {
        {"file", [](SimulatedFileSystem& d) { d.addFile("/out/data", "old"); }, EntryKind::File},
        {"folder", [](SimulatedFileSystem& d) { d.addFolder("/out/data"); }, EntryKind::Folder},
        {"dangling link", [](SimulatedFileSystem& d) { d.addLink("/out/data", "gone"); },
         EntryKind::Link},
        {"pipe", [](SimulatedFileSystem& d) { d.addOther("/out/data"); }, EntryKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own disk instead of using fs, because the entries planted at
        // /out/data differ and cannot all stand there at once.
        SimulatedFileSystem disk;
        disk.addFolder("/out");
        disk.addFile("/out/data.tmp", "new");
        c.put(disk);
        // These identities are taken before the call, so the expectations below can show that the
        // refusal changed neither the standing entry nor the file being moved.
        const auto standing = disk.identityOf("/out/data");
        const auto moving = disk.identityOf("/out/data.tmp");

        EXPECT_FALSE(disk.renameNoReplace("/out/data.tmp", "/out/data"));
        EXPECT_EQ(disk.lastError(), code::kExists);
        EXPECT_EQ(disk.entryKind("/out/data"), c.kind);
        EXPECT_EQ(disk.identityOf("/out/data"), standing);
        EXPECT_EQ(disk.identityOf("/out/data.tmp"), moving);
        // A refused rename leaves the journal empty, and the entries planted by addFile and the
        // other add calls do not show in it either.
        EXPECT_TRUE(disk.journal().empty());
    }
}

TEST_F(SimulatedFileSystemTest, RenameNoReplaceTakesAFreeName)
{
    const auto before = fs.identityOf("/out/data.tmp");
    ASSERT_TRUE(fs.renameNoReplace("/out/data.tmp", "/out/data"));
    EXPECT_EQ(fs.content("/out/data"), "new");
    EXPECT_FALSE(fs.exists("/out/data.tmp"));
    // The moved file keeps its identity number, so the rename moved the entry rather than copying
    // its bytes.
    EXPECT_EQ(fs.identityOf("/out/data")->number, before->number);
    // A completed rename adds exactly one journal line naming both paths.
    EXPECT_EQ(fs.journal(), std::vector<std::string>{"rename /out/data.tmp /out/data"});

    fs.addFile("/out/data.tmp", "again");
    // The fault is planted on the destination name, which is free. renameNoReplace still meets it,
    // so it passes through the faults planted for Call::Rename.
    fs.failOn(Call::Rename, "/out/data2", code::kAccessDenied);
    EXPECT_FALSE(fs.renameNoReplace("/out/data.tmp", "/out/data2")) << "rename faults apply";
    EXPECT_EQ(fs.lastError(), code::kAccessDenied);
}

TEST_F(SimulatedFileSystemTest, ChangeTimeMovesWithEveryChangeModificationTimeWithWritesOnly)
{
    // Each case changes /out/data once. modifies says whether the modification time must move as
    // well as the change time.
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> change;
        bool modifies;
    } cases[] = {
        {"write",
         [](SimulatedFileSystem& d) {
             // createFile on the existing name still gives the same file, as sameFile below
             // requires, so it empties and rewrites that file in place.
             auto file = d.createFile("/out/data");
             ASSERT_NE(file, nullptr);
             ASSERT_TRUE(writeAll(*file, "x"));
         },
         true},
        {"append", [](SimulatedFileSystem& d) { d.appendTo("/out/data", "!"); }, true},
        {"rename",
         [](SimulatedFileSystem& d) {
             // Renaming away and back uses both rename calls and returns the file to /out/data.
             // The name and bytes end as they began and only the record has changed.
             ASSERT_TRUE(d.renameFile("/out/data", "/out/moved"));
             ASSERT_TRUE(d.renameNoReplace("/out/moved", "/out/data"));
         },
         false},
        {"executable", [](SimulatedFileSystem& d) { d.makeExecutable("/out/data"); }, false},
        {"rewrite in place", [](SimulatedFileSystem& d) { d.rewriteInPlace("/out/data", 1, "X"); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts "abc" back at /out/data before each case, since all the cases run one after another
        // on the same fs.
        fs.addFile("/out/data", "abc");
        const auto before = fs.identityOf("/out/data");
        c.change(fs);
        const auto after = fs.identityOf("/out/data");
        ASSERT_TRUE(before && after);
        EXPECT_TRUE(after->sameFile(*before));
        // Every case must move the change time. The modification time must move for exactly the
        // cases marked modifies.
        EXPECT_NE(after->changed, before->changed);
        EXPECT_EQ(after->modified != before->modified, c.modifies);
    }
}

TEST_F(SimulatedFileSystemTest, RewriteInPlaceKeepsSizeAndModificationTime)
{
    fs.addFile("/out/data", "abcdef");
    // A handle opened before the rewrite must later report the same identity that a lookup by name
    // gives.
    auto open = fs.openRead("/out/data");
    ASSERT_NE(open, nullptr);
    const auto before = open->identity();

    // Offset 2 with "XY" overwrites bytes 2 and 3 of "abcdef", giving "abXYef" with the size still
    // 6.
    fs.rewriteInPlace("/out/data", 2, "XY");
    EXPECT_EQ(fs.content("/out/data"), "abXYef");
    const auto after = open->identity();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->size, before->size);
    EXPECT_EQ(after->modified, before->modified);
    EXPECT_NE(after->changed, before->changed) << "the open handle sees the change";
    EXPECT_EQ(fs.identityOf("/out/data"), after);
    // Offset 5 with two bytes would end at byte 7 of a six-byte file. The rewrite may not grow the
    // file, so it throws instead.
    EXPECT_THROW(fs.rewriteInPlace("/out/data", 5, "XY"), std::logic_error);

    // FAT keeps no change time: there the rewrite shows nowhere but in the bytes.
    fs.setCoarseTimes("/", true);
    // Marking "/" as coarse applies to the volume that holds /out, and a rewrite there must leave
    // the identity exactly as it was.
    fs.rewriteInPlace("/out/data", 0, "Z");
    EXPECT_EQ(fs.content("/out/data"), "ZbXYef");
    EXPECT_EQ(fs.identityOf("/out/data"), after);
}

TEST_F(SimulatedFileSystemTest, ALockHoldsItsPathUntilItGoes)
{
    // Locking a free name creates a file there and holds it.
    auto lock = fs.lockFile("/out/data.lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(fs.entryKind("/out/data.lock"), EntryKind::File);
    EXPECT_TRUE(fs.isLocked("/out/data.lock"));

    // A second lockFile on a held path fails with kBusy, and syscode reads that code as held by
    // another program.
    EXPECT_EQ(fs.lockFile("/out/data.lock"), nullptr) << "even for the same process";
    EXPECT_EQ(fs.lastError(), code::kBusy);
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(fs.lastError()));

    // Releasing the lock removes the file it made. The journal holds only the lock's own create
    // and delete.
    lock.value().reset();
    EXPECT_FALSE(fs.exists("/out/data.lock"));
    EXPECT_FALSE(fs.isLocked("/out/data.lock"));
    EXPECT_EQ(fs.journal(),
              (std::vector<std::string>{"create /out/data.lock", "delete /out/data.lock"}));
    EXPECT_NE(fs.lockFile("/out/data.lock"), nullptr) << "free again";
}

TEST_F(SimulatedFileSystemTest, ALockKeepsAFileThatWasThere)
{
    // A file that is already there serves as the lock's file and keeps its bytes. The lock neither
    // made nor removed anything, so the journal stays empty.
    fs.addFile("/out/data.lock", "someone's");
    {
        auto lock = fs.lockFile("/out/data.lock");
        ASSERT_NE(lock, nullptr);
    }
    EXPECT_EQ(fs.content("/out/data.lock"), "someone's");
    EXPECT_TRUE(fs.journal().empty());

    // A file made by the lock and replaced meanwhile is not the lock's to remove.
    auto lock = fs.lockFile("/out/other.lock");
    // After the rename, the name holds a different file from the one the lock created, so
    // releasing the lock must leave it in place.
    ASSERT_NE(lock, nullptr);
    fs.addFile("/out/replacement", "theirs");
    ASSERT_TRUE(fs.renameFile("/out/replacement", "/out/other.lock"));
    lock.value().reset();
    EXPECT_EQ(fs.content("/out/other.lock"), "theirs");
}

TEST_F(SimulatedFileSystemTest, ALockIsRefusedWhereItCannotBeTaken)
{
    fs.addFile("/out/open", "x");
    // An open read handle makes /out/open busy for a lock, giving the same code that a held lock
    // gives.
    auto open = fs.openRead("/out/open");
    // holdLock plants a lock held elsewhere, which the failing attempts below must leave
    // undisturbed.
    fs.holdLock("/out/theirs.lock");
    fs.addFolder("/out/folder");
    // The planted fault makes the lock call itself fail with kReadOnly at this one path.
    fs.failOn(Call::Lock, "/out/faulty.lock", code::kReadOnly);
    const struct
    {
        const char* path;
        int error;
    } cases[] = {
        {"/out/theirs.lock", code::kBusy},     {"/out/open", code::kBusy},
        {"/out/folder", code::kIsFolder},      {"/missing/data.lock", code::kNotFound},
        {"/out/faulty.lock", code::kReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs.lockFile(c.path), nullptr);
        EXPECT_EQ(fs.lastError(), c.error);
    }
    // The failed attempts leave the foreign lock held with its file in place, and they create no
    // file at the faulted path.
    EXPECT_TRUE(fs.isLocked("/out/theirs.lock"));
    EXPECT_EQ(fs.entryKind("/out/theirs.lock"), EntryKind::File);
    EXPECT_FALSE(fs.exists("/out/faulty.lock"));
}

TEST_F(SimulatedFileSystemTest, AnActionRunsOnceJustBeforeItsCall)
{
    int runs = 0;
    // Just before a rename reaches /out/data, the action plants another program's file there. This
    // is the race a no-replace rename must survive.
    fs.beforeCall(Call::Rename, "/out/data", [&] {
        ++runs;
        fs.addFile("/out/data", "another program's");
    });
    // Neither /out/data.tmp nor /out/elsewhere is /out/data, so the action stays armed even though
    // one of those names begins with it.
    fs.renameFile("/out/data.tmp", "/out/elsewhere");
    EXPECT_EQ(runs, 0) << "another name";

    // The action fires, its planted file takes the name, and the rename is refused with kExists.
    EXPECT_FALSE(fs.renameNoReplace("/out/elsewhere", "/out/data"));
    EXPECT_EQ(fs.lastError(), code::kExists);
    EXPECT_EQ(fs.content("/out/data"), "another program's");
    // Deleting the planted file frees the name. The next rename succeeds and runs stays at 1,
    // because the action is used up.
    ASSERT_TRUE(fs.deleteFile("/out/data"));
    EXPECT_TRUE(fs.renameNoReplace("/out/elsewhere", "/out/data"));
    EXPECT_EQ(runs, 1);

    // A folder's pattern; an action that makes the call it waits for does not run again.
    fs.beforeCall(Call::Create, "/out/", [&] {
        ++runs;
        EXPECT_NE(fs.createNewFile("/out/piece.1"), nullptr);
    });
    // The trailing slash makes the pattern match any name in /out. The action's own createNewFile
    // is a Create call inside /out but does not set it off again. It takes /out/piece.1, so this
    // outer call finds the name taken and runs ends at 2.
    EXPECT_EQ(fs.createNewFile("/out/piece.1"), nullptr);
    EXPECT_EQ(fs.lastError(), code::kExists);
    EXPECT_EQ(runs, 2);
}

TEST_F(SimulatedFileSystemTest, FreeSpaceIsThatOfTheFoldersVolume)
{
    // Inserting a medium makes the stick folder a separate volume with 5000 bytes free, and its
    // subfolder belongs to that volume.
    fs.addFolder("/media/stick");
    fs.insertMedium("/media/stick", DriveKind::Removable, 5000);
    fs.addFolder("/media/stick/sub");
    fs.setFreeSpace("/", 90000);
    // The current directory moves to /out to show that freeSpace answers for the folder asked
    // about and leaves the current directory where it was.
    ASSERT_TRUE(fs.setCurrentDirectory("/out"));

    EXPECT_EQ(fs.freeSpace("/media/stick/sub"), std::uint64_t{5000});
    EXPECT_EQ(fs.freeSpace("/out/"), std::uint64_t{90000});
    EXPECT_EQ(fs.currentDirectory(), "/out");
    // An unknown folder yields no value and sets kNotFound.
    EXPECT_EQ(fs.freeSpace("/missing"), std::nullopt);
    EXPECT_EQ(fs.lastError(), code::kNotFound);
    // Once the query is made to fail, even a known volume yields no value.
    fs.setFreeSpaceQueryFails(true);
    EXPECT_EQ(fs.freeSpace("/media/stick"), std::nullopt);
}

TEST_F(SimulatedFileSystemTest, CoarseTimesBelongToAVolume)
{
    fs.addFolder("/media/stick");
    // Before a medium is inserted, the folder lies on the root volume, whose times are fine.
    EXPECT_FALSE(fs.coarseTimes("/media/stick"));
    fs.insertMedium("/media/stick", DriveKind::Removable, 5000);
    fs.addFolder("/media/stick/sub");
    fs.setCoarseTimes("/media/stick", true);

    // The setting holds for folders on the stick's volume and not for /out on the root volume.
    EXPECT_TRUE(fs.coarseTimes("/media/stick/sub"));
    EXPECT_FALSE(fs.coarseTimes("/out"));
    // Inserting a medium again gives a new medium with fine times, which drops the setting.
    fs.insertMedium("/media/stick", DriveKind::Removable, 5000);
    EXPECT_FALSE(fs.coarseTimes("/media/stick")) << "another medium";
}

// A fake-capacity stick keeps 10 bytes: the third file's bytes land on the first file's, which
// only a read from the medium shows; the system's cache keeps showing what was written, and a
// kernel copy is laid down like a write.
TEST_F(SimulatedFileSystemTest, AFakeCapacityMediumWrapsWritesAround)
{
    fs.addFolder("/stick");
    fs.insertMedium("/stick", DriveKind::Removable, 1000);
    // With a capacity of 10, offsets on the medium wrap modulo 10. a sits at 0 to 3, b at 4 to 7
    // and c at 8 to 11, so c's last two bytes "MN" land at 0 and 1 on top of a's "ab".
    fs.setFakeCapacity("/stick", 10);
    fs.addFile("/out/source", "KLMN");
    for (const auto& [name, bytes] :
         {std::pair{"/stick/a", "abcd"}, std::pair{"/stick/b", "efgh"}}) {
        auto file = fs.createFile(name);
        ASSERT_TRUE(file);
        ASSERT_TRUE(writeAll(*file.value(), bytes));
    }
    {
        auto source = fs.openRead("/out/source");
        auto target = fs.createFile("/stick/c");
        ASSERT_TRUE(source && target);
        // copyTo moves the four source bytes into c in one call, and the wrap treats them the same
        // as written bytes.
        ASSERT_EQ(source.value()->copyTo(*target.value(), 4), 4);
    }
    const auto fromMedium = [&](const std::string& path) {
        auto file = fs.openReadFromMedium(path);
        return file ? readAll(*file.value()) : std::string("(cannot open)");
    };
    // Reading from the medium shows the wrap, while content() still returns the bytes as they were
    // written.
    EXPECT_EQ(fromMedium("/stick/a"), "MNcd");
    EXPECT_EQ(fromMedium("/stick/b"), "efgh");
    EXPECT_EQ(fromMedium("/stick/c"), "KLMN");
    EXPECT_EQ(fs.content("/stick/a"), "abcd");
    EXPECT_EQ(fromMedium("/out/source"), "KLMN") << "other media keep what they get";
    // mediumReads lists each path opened with openReadFromMedium, in the order they were opened.
    EXPECT_EQ(fs.mediumReads(),
              (std::vector<std::string>{"/stick/a", "/stick/b", "/stick/c", "/out/source"}));
    // The trailing slash is dropped, and a folder on no inserted medium belongs to "/".
    EXPECT_EQ(fs.mediumOf("/stick/"), "/stick");
    EXPECT_EQ(fs.mediumOf("/out"), "/");
}

} // namespace
} // namespace quillo::test
