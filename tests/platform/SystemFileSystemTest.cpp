/*
 * Runs SystemFileSystem against the real kernel inside a temporary folder and checks what the
 * engines depend on. That covers entry kinds with and without following links, error codes kept
 * per thread, exclusive holds on open files, kernel copy, readAt beside read, identities and
 * change times, renames that replace or refuse to, lock files and their cleanup, free space, name
 * limits and drive kinds. ForeignLock takes flock locks from a separate open file description, as
 * another program would. The fixture saves the current directory and restores it, because several
 * tests change it, and the drive-kind test swaps /sys for a FakeSysfs tree.
 */
#include "SystemFileSystem.h"

#include "FakeSysfs.h"
#include "FileContent.h"
#include "MountTable.h"
#include "NoReplaceRename.h"
#include "SystemErrors.h"
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quillo {
namespace {

using test::patternBytes;
using test::readAll;
using test::readFile;
using test::TempFolder;
using test::writeAll;
using test::writeFile;

/** A lock taken the way another program would take it: its own open file description. */
class ForeignLock
{
public:
    // Opens its own descriptor so its flock lands on a different open file description from any
    // SystemFileSystem handle. flock locks on different descriptions conflict even within one
    // process. LOCK_NB makes a refused lock return at once, and a failed open leaves m_locked
    // false.
    ForeignLock(const std::string& path, int operation) : m_fd(::open(path.c_str(), O_RDONLY))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, operation | LOCK_NB) == 0;
    }
    // Closing the only descriptor of the description releases its flock.
    ~ForeignLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

// realpath resolves links and dot components. An empty string means the path could not be
// resolved, and TearDown treats that as nothing to restore.
std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

/** A file of another kind, which the kernel cannot copy into. */
class MemoryFile final : public File
{
public:
    // Succeeds at everything and keeps nothing. It has no descriptor, so copyTo into it is
    // expected to refuse with kCopyUnsupported.
    std::int64_t size() override { return 0; }
    std::int64_t read(void*, std::size_t) override { return 0; }
    std::int64_t readAt(void*, std::size_t, std::uint64_t) override { return 0; }
    std::int64_t write(const void*, std::size_t n) override { return static_cast<std::int64_t>(n); }
    std::optional<FileIdentity> identity() override { return std::nullopt; }
    bool sync() override { return true; }
    bool close() override { return true; }
    int lastError() const override { return 0; }
};

// Sets a file's modification time to the nanosecond.
void setModified(const std::string& path, std::int64_t nanoseconds)
{
    // UTIME_OMIT leaves the access time alone. For example, 1'234'567'890'123'456'789 splits into
    // 1234567890 seconds and 123456789 nanoseconds. A flag of 0 follows a link to its target.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Waits until the clock the kernel stamps change times with has passed the file's change time, so
// that the next change of the file shows in it.
void waitPastChangeTime(const std::string& path)
{
    struct stat info
    {
    };
    // lstat reads the path's own record and does not follow a link.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    const auto stamped =
        std::chrono::seconds(info.st_ctim.tv_sec) + std::chrono::nanoseconds(info.st_ctim.tv_nsec);
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Polls once a millisecond until the coarse clock passes the stamp. Without this, a change
        // in the same clock tick could leave the change time equal, and the greater-than checks
        // that follow would fail.
        if (std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) > stamped)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A rename or a change of rights moves the change time; the rest names the same content.
FileIdentity withoutChangeTime(FileIdentity identity)
{
    // With zero in both values, == compares everything else in the identity.
    identity.changed = 0;
    return identity;
}

class SystemFileSystemTest : public ::testing::Test
{
protected:
    // The directory is saved as an absolute canonical path, so it stays valid after a test changes
    // directory.
    void SetUp() override { m_savedDirectory = canonical("."); }
    // Restores the directory before the member tf is destroyed, so later tests do not run inside a
    // removed folder or in /proc.
    void TearDown() override
    {
        if (!m_savedDirectory.empty()) {
            EXPECT_EQ(::chdir(m_savedDirectory.c_str()), 0);
        }
    }

    // The program never moves its own current directory but to leave a medium; tests do.
    static bool changeDirectory(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

    TempFolder tf;
    SystemFileSystem fs;

private:
    std::string m_savedDirectory;
};

TEST_F(SystemFileSystemTest, TellsFilesFromFolders)
{
    writeFile(tf / "file", "x");
    ASSERT_EQ(::mkdir((tf / "folder").c_str(), 0777), 0);
    ASSERT_EQ(::symlink((tf / "file").c_str(), (tf / "link").c_str()), 0);
    ASSERT_EQ(::symlink((tf / "gone").c_str(), (tf / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((tf / "fifo").c_str(), 0666), 0);

    const auto none = std::optional<std::uint64_t>();
    // A trailing slash names only a folder, so "file/" is nothing. Links are followed, so "link"
    // is a one-byte file and "dangling" is nothing. A fifo exists but is neither a file nor a
    // folder, and only files report a size.
    struct
    {
        const char* name;
        bool file;
        bool folder;
        bool anything;
        std::optional<std::uint64_t> size;
    } const cases[] = {
        {"file", true, false, true, 1},          {"folder", false, true, true, none},
        {"folder/", false, true, true, none},    {"file/", false, false, false, none},
        {"missing", false, false, false, none},  {"link", true, false, true, 1},
        {"dangling", false, false, false, none}, {"fifo", false, false, true, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs.fileExists(tf / c.name), c.file);
        EXPECT_EQ(fs.folderExists(tf / c.name), c.folder);
        EXPECT_EQ(fs.pathExists(tf / c.name), c.anything);
        EXPECT_EQ(fs.sizeOfFile(tf / c.name), c.size);
    }
}

// Each call that a caller explains returns its own reason, and a failure on one thread never
// shows as another thread's: the split's hashers work beside the copy.
TEST_F(SystemFileSystemTest, EachFailureKeepsItsOwnReason)
{
    writeFile(tf / "file", "x");
    ASSERT_TRUE(fs.createFolder(tf / "folder"));
    // Each call's result carries its own error code, read through error() rather than lastError().
    const struct
    {
        const char* call;
        std::function<int()> failing;
        int error;
    } cases[] = {
        {"openRead", [&] { return fs.openRead(tf / "missing").error(); }, ENOENT},
        {"createFile", [&] { return fs.createFile(tf / "folder").error(); }, EISDIR},
        {"createNewFile", [&] { return fs.createNewFile(tf / "file").error(); }, EEXIST},
        {"deleteFile", [&] { return fs.deleteFile(tf / "missing").error(); }, ENOENT},
        {"renameFile", [&] { return fs.renameFile(tf / "missing", tf / "to").error(); }, ENOENT},
        {"renameNoReplace", [&] { return fs.renameNoReplace(tf / "missing", tf / "to").error(); },
         ENOENT},
        {"syncFolder", [&] { return fs.syncFolder(tf / "missing").error(); }, ENOENT},
        {"lockFile", [&] { return fs.lockFile(tf / "missing/x.lock").error(); }, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.failing(), c.error);
        // Another thread fails meanwhile, for another reason.
        int elsewhere = 0;
        // The other thread's createFolder fails with ENOENT, and only that thread's lastError
        // shows it.
        std::thread([&] {
            fs.createFolder(tf / "x/y");
            elsewhere = fs.lastError();
        }).join();
        EXPECT_EQ(elsewhere, ENOENT);
        // This sets this thread's own EEXIST just before another thread's deleteFile on the folder
        // fails. The next expectation shows that lastError keeps this thread's code.
        fs.createFolder(tf / "folder");
        EXPECT_EQ(fs.lastError(), EEXIST);
        std::thread([&] { fs.deleteFile(tf / "folder"); }).join();
        EXPECT_EQ(fs.lastError(), EEXIST) << "another thread's failure";
    }
    EXPECT_TRUE(fs.deleteFile(tf / "file"));
    // deleteFile succeeds once, then reports ENOENT through its result.
    EXPECT_EQ(fs.deleteFile(tf / "file").error(), ENOENT);
}

TEST_F(SystemFileSystemTest, CreatesOneLevelOfFolder)
{
    EXPECT_TRUE(fs.createFolder(tf / "a"));
    EXPECT_TRUE(fs.folderExists(tf / "a"));

    // No parent folders are made: x/y fails with ENOENT and no x is left behind.
    EXPECT_FALSE(fs.createFolder(tf / "x/y"));
    EXPECT_EQ(fs.lastError(), ENOENT);
    EXPECT_FALSE(fs.folderExists(tf / "x"));

    EXPECT_FALSE(fs.createFolder(tf / "a"));
    EXPECT_EQ(fs.lastError(), EEXIST);
}

TEST_F(SystemFileSystemTest, RefusesAFileAnotherProgramHolds)
{
    const auto path = tf / "held.avi";
    const auto content = patternBytes(5000);
    // Even a shared foreign lock blocks both openRead and createFile, so each of them asks for an
    // exclusive hold.
    for (const int operation : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(operation == LOCK_EX ? "exclusive" : "shared");
        writeFile(path, content);
        {
            ForeignLock lock(path, operation);
            ASSERT_TRUE(lock.locked());

            EXPECT_EQ(fs.openRead(path), nullptr);
            EXPECT_EQ(fs.lastError(), EBUSY);
            EXPECT_EQ(fs.createFile(path), nullptr);
            EXPECT_EQ(fs.lastError(), EBUSY);
            // A createFile refused with EBUSY leaves the bytes intact, so it does not empty the
            // file before it holds it.
            EXPECT_EQ(readFile(path), content);
        }
        // When the foreign lock's scope ends, its descriptor closes and the file opens again.
        EXPECT_NE(fs.openRead(path), nullptr);
    }
}

// Whether the temporary folder's file system takes O_DIRECT or only drops its cache, the file
// reads back whole, at any offset, and is held as openRead() holds it.
TEST_F(SystemFileSystemTest, ReadsAFileFromItsMedium)
{
    const auto path = tf / "piece.1";
    // A size of 1 MiB plus 4096 plus 77 ends off any 4096-byte boundary, and the readAt at 4095
    // starts off one. Between them they cover an unaligned tail and an unaligned offset.
    const auto content = patternBytes((std::size_t{1} << 20) + 4096 + 77);
    {
        auto written = fs.createFile(path);
        ASSERT_TRUE(written);
        ASSERT_TRUE(writeAll(*written.value(), content));
        // sync puts the bytes on the medium before they are read back from it.
        ASSERT_TRUE(written.value()->sync());
    }
    auto opened = fs.openReadFromMedium(path);
    ASSERT_TRUE(opened) << opened.error();
    auto& file = *opened.value();
    EXPECT_EQ(readAll(file), content);
    std::string middle(5000, '\0');
    ASSERT_EQ(file.readAt(middle.data(), middle.size(), 4095), 5000);
    EXPECT_EQ(middle, content.substr(4095, 5000));
    // While the medium handle is open, openRead of the same file is refused.
    EXPECT_FALSE(fs.openRead(path)) << "held against others while open";

    EXPECT_EQ(fs.openReadFromMedium(tf / "missing").error(), ENOENT);
    EXPECT_EQ(fs.openReadFromMedium(tf.path()).error(), EISDIR);
}

TEST_F(SystemFileSystemTest, NamesTheMountPointThatHoldsAFolder)
{
    const auto medium = fs.mediumOf(tf.path());
    ASSERT_FALSE(medium.empty());
    // The mount point must be a prefix of the folder's canonical path, and a missing path names no
    // medium.
    EXPECT_EQ(canonical(tf.path()).rfind(medium, 0), 0u) << medium;
    EXPECT_EQ(fs.mediumOf("/"), "/");
    EXPECT_EQ(fs.mediumOf(tf / "missing"), "");
}

TEST_F(SystemFileSystemTest, HoldsAnOpenFileAgainstOthers)
{
    const auto path = tf / "piece.1";
    writeFile(path, "abc");

    for (const bool creating : {false, true}) {
        SCOPED_TRACE(creating ? "createFile" : "openRead");
        auto file = creating ? fs.createFile(path) : fs.openRead(path);
        ASSERT_NE(file, nullptr);

        // Whichever call opened the handle, a foreign shared lock fails while it is open.
        EXPECT_FALSE(ForeignLock(path, LOCK_SH).locked());
        EXPECT_EQ(fs.openRead(path), nullptr);
        EXPECT_EQ(fs.createFile(path), nullptr);

        EXPECT_TRUE(file->close());
        // After close a foreign exclusive lock succeeds, which shows that close released the hold.
        EXPECT_TRUE(ForeignLock(path, LOCK_EX).locked());
    }
}

TEST_F(SystemFileSystemTest, CreateFileReplacesAnExistingFile)
{
    const auto path = tf / "holiday.avi";
    writeFile(path, patternBytes(100000));

    auto file = fs.createFile(path);
    ASSERT_NE(file, nullptr);
    // The existing 100000 bytes are already gone when createFile returns.
    EXPECT_EQ(file->size(), 0);
    ASSERT_TRUE(writeAll(*file, "new"));
    EXPECT_TRUE(file->close());
    EXPECT_EQ(readFile(path), "new");

    auto fresh = fs.createFile(tf / "fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->close());
    EXPECT_TRUE(fs.fileExists(tf / "fresh"));
}

TEST_F(SystemFileSystemTest, ReportsWhyAFileCannotBeOpened)
{
    ASSERT_EQ(::mkdir((tf / "folder").c_str(), 0777), 0);
    ASSERT_EQ(::mkfifo((tf / "fifo").c_str(), 0666), 0);

    struct
    {
        const char* name;
        int error;
    } const cases[] = {
        {"missing", ENOENT},
        {"folder", EISDIR},
        {"fifo", EINVAL}, // must come back at once rather than wait for a writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs.openRead(tf / c.name), nullptr);
        EXPECT_EQ(fs.lastError(), c.error);
    }

    EXPECT_EQ(fs.createFile(tf / "missing/x.1"), nullptr);
    EXPECT_EQ(fs.lastError(), ENOENT);
    EXPECT_EQ(fs.createFile(tf / "folder"), nullptr);
    EXPECT_EQ(fs.lastError(), EISDIR);
}

TEST_F(SystemFileSystemTest, WritesAndReadsBack)
{
    const auto path = tf / "data";
    const auto content = patternBytes(300000);

    auto out = fs.createFile(path);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(writeAll(*out, content));
    EXPECT_EQ(out->size(), static_cast<std::int64_t>(content.size()));
    EXPECT_TRUE(out->sync());
    EXPECT_TRUE(out->close());
    // A second close also reports success.
    EXPECT_TRUE(out->close());
    EXPECT_EQ(readFile(path), content);

    auto in = fs.openRead(path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->size(), static_cast<std::int64_t>(content.size()));
    // readAll reads to the end in 7777-byte chunks, and a further read then returns 0.
    EXPECT_EQ(readAll(*in, 7777), content);
    char byte = 0;
    EXPECT_EQ(in->read(&byte, 1), 0);
    EXPECT_TRUE(in->close());
}

TEST_F(SystemFileSystemTest, CopiesBetweenFilesInTheKernel)
{
    // 1 << 20 | 123 is 1048699 bytes, which is a multiple of neither request size, so the last
    // copy comes up short.
    const auto content = patternBytes(1 << 20 | 123);
    writeFile(tf / "source", content);
    auto source = fs.openRead(tf / "source");
    auto target = fs.createFile(tf / "target");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    // The first call asks for 1000 bytes and may move fewer but never more. kCopyUnsupported means
    // the kernel has no copy between these two files, so the test is skipped.
    const auto first = source->copyTo(*target, 1000);
    if (first == File::kCopyUnsupported)
        GTEST_SKIP() << "no kernel copy between these files";
    ASSERT_GT(first, 0);
    ASSERT_LE(first, 1000);
    std::int64_t total = first;
    for (;;) {
        const auto n = source->copyTo(*target, 300000);
        ASSERT_GE(n, 0);
        // A result of 0 marks the end of the source, and the total must then equal the file's
        // size.
        if (n == 0)
            break;
        total += n;
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(content.size()));
    EXPECT_TRUE(target->close());
    EXPECT_EQ(readFile(tf / "target"), content);
}

TEST_F(SystemFileSystemTest, CopyToAnotherKindOfFileMovesNothing)
{
    writeFile(tf / "source", "abcdef");
    auto source = fs.openRead(tf / "source");
    ASSERT_NE(source, nullptr);
    MemoryFile target;

    // Nothing moved, so readAll still gets all six bytes from position 0.
    EXPECT_EQ(source->copyTo(target, 4), File::kCopyUnsupported);
    EXPECT_EQ(readAll(*source), "abcdef");
}

TEST_F(SystemFileSystemTest, ReadsAtAnOffsetWithoutMovingThePosition)
{
    const auto content = patternBytes(100000);
    writeFile(tf / "data", content);
    auto file = fs.openRead(tf / "data");
    ASSERT_NE(file, nullptr);
    // Reading the first 1000 bytes puts the read position at 1000 for the readAt cases.
    std::string head(1000, '\0');
    ASSERT_EQ(file->read(head.data(), head.size()), 1000);

    // Past the end, readAt returns fewer bytes or 0. At 99990 only 10 of 100000 remain, and
    // offsets at or past 100000, even 2^40, return 0 rather than failing.
    const struct
    {
        std::uint64_t offset;
        std::size_t n;
        std::size_t expected;
    } cases[] = {
        {0, 10, 10},      {1000, 5000, 5000}, {12345, 1, 1},   {99990, 10, 10},
        {99990, 100, 10}, {100000, 10, 0},    {100001, 10, 0}, {std::uint64_t{1} << 40, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string buffer(c.n, '\x55');
        ASSERT_EQ(file->readAt(buffer.data(), c.n, c.offset),
                  static_cast<std::int64_t>(c.expected));
        if (c.expected > 0) {
            EXPECT_TRUE(buffer.substr(0, c.expected) == content.substr(c.offset, c.expected));
        }
    }
    EXPECT_TRUE(readAll(*file, 7777) == content.substr(1000)) << "read() goes on where it was";
    char byte = 0;
    // After read() has reached the end, readAt from offset 0 still returns data.
    EXPECT_EQ(file->readAt(&byte, 1, 0), 1) << "the end of reading is no end for readAt()";
    EXPECT_EQ(byte, content[0]);

    // UINT64_MAX does not fit the kernel's signed file offset, so it fails with EINVAL rather than
    // returning 0 bytes.
    EXPECT_EQ(file->readAt(&byte, 1, UINT64_MAX), -1);
    EXPECT_EQ(file->lastError(), EINVAL);
    EXPECT_TRUE(file->close());
    // After close, readAt fails with EBADF.
    EXPECT_EQ(file->readAt(&byte, 1, 0), -1);
    EXPECT_EQ(file->lastError(), EBADF);
}

TEST_F(SystemFileSystemTest, ReadsAtOffsetsBehindAReadOnAnotherThread)
{
    // Small reads on both sides, so that a position shared by mistake would soon show.
    const std::size_t chunk = 1024;
    const auto content = patternBytes(8 << 20);
    writeFile(tf / "data", content);
    auto file = fs.openRead(tf / "data");
    ASSERT_NE(file, nullptr);

    // progress is published after each append, and the main thread reads copied only after join.
    std::atomic<std::size_t> progress = 0;
    std::atomic<bool> finished = false;
    std::string copied;
    std::thread reader([&] {
        std::string buffer(chunk, '\0');
        for (std::int64_t n; (n = file->read(buffer.data(), chunk)) > 0;) {
            copied.append(buffer, 0, static_cast<std::size_t>(n));
            progress = copied.size();
        }
        finished = true;
    });
    // Trails the reader, asking only for bytes it has read, as a checksum of a transfer does.
    std::string trailed;
    std::string buffer(chunk, '\0');
    bool failed = false;
    while (!failed) {
        const bool done = finished;
        // Reads at most one chunk past trailed, and never past what the reader has published until
        // the reader finishes. When done, the whole content size is the limit.
        const auto upTo = std::min(done ? content.size() : progress.load(), trailed.size() + chunk);
        if (upTo == trailed.size()) {
            if (done)
                break;
            std::this_thread::yield();
            continue;
        }
        // If readAt moved the shared position, the reader would skip bytes and copied would differ
        // from content.
        const auto n = file->readAt(buffer.data(), upTo - trailed.size(), trailed.size());
        failed = n <= 0;
        if (n > 0)
            trailed.append(buffer, 0, static_cast<std::size_t>(n));
    }
    reader.join();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(copied == content);
    EXPECT_TRUE(trailed == content);
}

TEST_F(SystemFileSystemTest, TellsAndLeavesTheCurrentDirectory)
{
    ASSERT_TRUE(changeDirectory(tf.path()));
    // currentDirectory reports the canonical path, as realpath resolves it.
    EXPECT_EQ(fs.currentDirectory(), canonical(tf.path()));

    // leaveCurrentDirectory moves the process to "/".
    fs.leaveCurrentDirectory();
    EXPECT_EQ(fs.currentDirectory(), "/");
}

TEST_F(SystemFileSystemTest, TellsTheDriveKind)
{
    writeFile(tf / "file", "x");
    const auto tempKind = fs.driveKind(tf.path());
    // The temporary folder may lie on a disk or on a memory file system.
    EXPECT_TRUE(tempKind == DriveKind::Fixed || tempKind == DriveKind::RamDisk)
        << static_cast<int>(tempKind);

    ASSERT_TRUE(changeDirectory(tf.path()));
    EXPECT_EQ(fs.driveKind("."), tempKind);
    // Only a folder that exists has a drive kind. A missing path and a plain file both give
    // NoRoot, and /proc gives Unknown.
    EXPECT_EQ(fs.driveKind(tf / "missing"), DriveKind::NoRoot);
    EXPECT_EQ(fs.driveKind(tf / "file"), DriveKind::NoRoot);
    EXPECT_EQ(fs.driveKind("/proc"), DriveKind::Unknown);
}

TEST_F(SystemFileSystemTest, DeletesFiles)
{
    writeFile(tf / "piece.1", "x");
    EXPECT_TRUE(fs.deleteFile(tf / "piece.1"));
    EXPECT_FALSE(fs.fileExists(tf / "piece.1"));

    // A second delete fails with ENOENT.
    EXPECT_FALSE(fs.deleteFile(tf / "piece.1"));
    EXPECT_EQ(fs.lastError(), ENOENT);
}

TEST_F(SystemFileSystemTest, TellsWhatStandsAtAName)
{
    writeFile(tf / "file", "x");
    ASSERT_EQ(::mkdir((tf / "folder").c_str(), 0777), 0);
    ASSERT_EQ(::symlink((tf / "file").c_str(), (tf / "fileLink").c_str()), 0);
    ASSERT_EQ(::symlink((tf / "folder").c_str(), (tf / "folderLink").c_str()), 0);
    ASSERT_EQ(::symlink((tf / "gone").c_str(), (tf / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((tf / "fifo").c_str(), 0666), 0);

    struct
    {
        const char* name;
        EntryKind kind;
    } const cases[] = {
        {"file", EntryKind::File},     {"folder", EntryKind::Folder},
        {"fileLink", EntryKind::Link}, {"folderLink", EntryKind::Link},
        {"dangling", EntryKind::Link}, {"fifo", EntryKind::Other},
        {"missing", EntryKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // entryKind does not follow links, so a link to a file, to a folder or to nothing all give
        // Link.
        EXPECT_EQ(fs.entryKind(tf / c.name), c.kind);
    }
    // The last case, "missing", leaves ENOENT in lastError.
    EXPECT_EQ(fs.lastError(), ENOENT);
}

TEST_F(SystemFileSystemTest, IdentityFollowsTheFileNotTheName)
{
    const auto path = tf / "piece.1";
    writeFile(path, "abc");
    const std::int64_t modified = 1'234'567'890'123'456'789;
    // A known nanosecond time lets the identity's modified field be compared exactly.
    setModified(path, modified);

    auto file = fs.openRead(path);
    ASSERT_NE(file, nullptr);
    const auto opened = file->identity();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->size, 3u);
    EXPECT_EQ(opened->modified, modified);
    // A lookup by name gives the same identity as the open handle.
    EXPECT_EQ(fs.identityOf(path), opened);
    file.value().reset();

    // Another name, the same file; only the change time may move with its record.
    ASSERT_TRUE(fs.renameFile(path, tf / "piece.2"));
    const auto renamed = fs.identityOf(tf / "piece.2");
    ASSERT_TRUE(renamed.has_value());
    EXPECT_TRUE(renamed->sameFile(*opened));
    // Apart from the change time, the identity after the rename equals the one before it.
    EXPECT_EQ(withoutChangeTime(*renamed), withoutChangeTime(*opened));

    // Another file under the old name.
    writeFile(path, "abc");
    // The old name now holds a new file, which must not count as the same file.
    const auto other = fs.identityOf(path);
    ASSERT_TRUE(other.has_value());
    EXPECT_FALSE(other->sameFile(*opened));

    // An append changes size and time, not which file it is.
    auto appended = fs.createFile(tf / "log");
    ASSERT_NE(appended, nullptr);
    ASSERT_TRUE(writeAll(*appended, "first"));
    // Pinning the modification time to an old value makes sure the next write moves it.
    setModified(tf / "log", modified);
    const auto before = appended->identity();
    ASSERT_TRUE(writeAll(*appended, "second"));
    const auto after = appended->identity();
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_TRUE(after->sameFile(*before));
    EXPECT_EQ(before->size, 5u);
    EXPECT_EQ(after->size, 11u);
    // The size after is 11: five bytes of "first" plus six of "second".
    EXPECT_NE(after->modified, modified);

    EXPECT_FALSE(fs.identityOf(tf / "missing").has_value());
    // A missing name gives no identity and sets ENOENT.
    EXPECT_EQ(fs.lastError(), ENOENT);
}

TEST_F(SystemFileSystemTest, IdentityOfALinkIsTheLinks)
{
    writeFile(tf / "file", "content");
    ASSERT_EQ(::symlink((tf / "file").c_str(), (tf / "link").c_str()), 0);
    ASSERT_EQ(::symlink((tf / "gone").c_str(), (tf / "dangling").c_str()), 0);

    const auto file = fs.identityOf(tf / "file");
    const auto link = fs.identityOf(tf / "link");
    ASSERT_TRUE(file.has_value() && link.has_value());
    // identityOf does not follow a link, so the link's identity differs from its target's.
    EXPECT_FALSE(link->sameFile(*file));
    EXPECT_EQ(link->size, (tf / "file").size()); // a link's size is the length of its target
    // A dangling link still has an identity of its own.
    EXPECT_TRUE(fs.identityOf(tf / "dangling").has_value());
}

TEST_F(SystemFileSystemTest, CreateNewFileRefusesATakenName)
{
    writeFile(tf / "file", "keep");
    ASSERT_EQ(::mkdir((tf / "folder").c_str(), 0777), 0);
    ASSERT_EQ(::symlink((tf / "file").c_str(), (tf / "link").c_str()), 0);
    ASSERT_EQ(::symlink((tf / "gone").c_str(), (tf / "dangling").c_str()), 0);

    // A file, a folder, and links to something or to nothing all make the name taken.
    for (const char* name : {"file", "folder", "link", "dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs.createNewFile(tf / name), nullptr);
        EXPECT_EQ(fs.lastError(), EEXIST);
    }
    EXPECT_EQ(readFile(tf / "file"), "keep");
    // Following the dangling link would have created its target.
    EXPECT_EQ(fs.entryKind(tf / "gone"), EntryKind::None);

    // A missing parent folder gives ENOENT.
    EXPECT_EQ(fs.createNewFile(tf / "missing/x.1"), nullptr);
    EXPECT_EQ(fs.lastError(), ENOENT);
}

TEST_F(SystemFileSystemTest, CreateNewFileMakesAHeldEmptyFile)
{
    const auto path = tf / "holiday.avi.part";
    auto file = fs.createNewFile(path);
    ASSERT_NE(file, nullptr);
    // The new file starts empty and is held: a foreign shared lock fails and openRead is refused.
    EXPECT_EQ(file->size(), 0);
    EXPECT_FALSE(ForeignLock(path, LOCK_SH).locked());
    EXPECT_EQ(fs.openRead(path), nullptr);

    ASSERT_TRUE(writeAll(*file, "data"));
    EXPECT_TRUE(file->close());
    EXPECT_EQ(readFile(path), "data");
    // A foreign exclusive lock succeeds after close, so the hold is gone.
    EXPECT_TRUE(ForeignLock(path, LOCK_EX).locked());
}

TEST_F(SystemFileSystemTest, RenameReplacesTheTargetInOneStep)
{
    const auto source = tf / "holiday.avi.part";
    const auto target = tf / "holiday.avi";
    writeFile(source, "new content");
    writeFile(target, "old");
    const auto sourceIdentity = fs.identityOf(source);
    ASSERT_TRUE(sourceIdentity.has_value());
    auto oldTarget = fs.openRead(target);
    ASSERT_NE(oldTarget, nullptr);

    // renameFile replaces the existing target.
    ASSERT_TRUE(fs.renameFile(source, target));
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(fs.entryKind(source), EntryKind::None);
    const auto renamed = fs.identityOf(target);
    ASSERT_TRUE(renamed.has_value());
    // The entry now at the target is the source's file itself, not a rewritten copy.
    EXPECT_EQ(withoutChangeTime(*renamed), withoutChangeTime(*sourceIdentity));
    // The replaced file lives on, untouched, for whoever still has it open.
    EXPECT_EQ(readAll(*oldTarget), "old");

    // With the source gone, a second rename fails with ENOENT and leaves the target untouched.
    EXPECT_FALSE(fs.renameFile(source, target));
    EXPECT_EQ(fs.lastError(), ENOENT);
    EXPECT_EQ(readFile(target), "new content");
}

TEST_F(SystemFileSystemTest, ListsTheNamesInAFolder)
{
    // An empty folder lists nothing.
    EXPECT_TRUE(fs.listFolder(tf.path()).empty());

    for (const char* name : {"b.1", "a.1", ".hidden"})
        writeFile(tf / name, "x");
    ASSERT_EQ(::mkdir((tf / "folder").c_str(), 0777), 0);
    writeFile(tf / "folder/inside", "x");
    ASSERT_EQ(::symlink((tf / "gone").c_str(), (tf / "dangling").c_str()), 0);

    // "." and ".." are left out. Hidden names, folders and dangling links are listed, but the
    // contents of subfolders are not. The order is not fixed, so the names are sorted.
    auto names = fs.listFolder(tf.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.1", "b.1", "dangling", "folder"}));

    // A missing folder gives ENOENT and a file gives ENOTDIR, each with an empty list.
    EXPECT_TRUE(fs.listFolder(tf / "missing").empty());
    EXPECT_EQ(fs.lastError(), ENOENT);
    EXPECT_TRUE(fs.listFolder(tf / "a.1").empty());
    EXPECT_EQ(fs.lastError(), ENOTDIR);
}

TEST_F(SystemFileSystemTest, TellsTheLongestName)
{
    struct statvfs info
    {
    };
    ASSERT_EQ(::statvfs(tf.path().c_str(), &info), 0);
    const auto limit = fs.nameLimit(tf.path());
    ASSERT_TRUE(limit.has_value());
    // POSIX allows no name limit below 14, and the value must match f_namemax from statvfs on the
    // same folder.
    EXPECT_GE(*limit, 14u);
    EXPECT_EQ(*limit, info.f_namemax);

    EXPECT_FALSE(fs.nameLimit(tf / "missing").has_value());
    EXPECT_EQ(fs.lastError(), ENOENT);
}

TEST_F(SystemFileSystemTest, FreeSpaceIsThatOfTheGivenFolder)
{
    // The current directory lies elsewhere, on a file system with no room at all.
    ASSERT_TRUE(changeDirectory("/proc"));
    const auto free = fs.freeSpace(tf.path());
    // Asking about another folder leaves the current directory in /proc.
    EXPECT_EQ(fs.currentDirectory(), "/proc");
    struct statvfs info
    {
    };
    ASSERT_EQ(::statvfs(tf.path().c_str(), &info), 0);
    ASSERT_TRUE(free.has_value());
    // Space free to unprivileged callers is f_bavail blocks times f_frsize bytes each.
    const auto expected = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    // Other programs may write or delete megabytes in between; a unit mistake is off by a factor
    // of thousands.
    const std::uint64_t slack = 64 << 20;
    EXPECT_LE(*free, expected + slack);
    EXPECT_GE(*free + slack, expected);

    ASSERT_TRUE(changeDirectory(tf.path()));
    // /proc reports 0 bytes free rather than failing.
    EXPECT_EQ(fs.freeSpace("/proc"), std::uint64_t{0});
    EXPECT_EQ(fs.freeSpace(tf / "missing"), std::nullopt);
    EXPECT_EQ(fs.lastError(), ENOENT);
}

TEST_F(SystemFileSystemTest, AsksTheDiskUnderTheMountWhetherItIsRemovable)
{
    struct stat info
    {
    };
    ASSERT_EQ(::stat(tf.path().c_str(), &info), 0);
    // The mount that holds the temporary folder is found in this process's mountinfo by its device
    // numbers.
    const auto mount = findMount(readFile("/proc/self/mountinfo"), major(info.st_dev),
                                 minor(info.st_dev), canonical(tf.path()));
    ASSERT_TRUE(mount.has_value());
    // When the file system type gives the same kind whether removable or not, no disk is consulted
    // and there is nothing to check.
    if (driveKindOfFileSystem(mount->type, true) == driveKindOfFileSystem(mount->type, false))
        GTEST_SKIP() << "the temporary folder is on " << mount->type << ", which has no disk";

    for (const bool removable : {true, false}) {
        SCOPED_TRACE(removable ? "removable" : "fixed");
        test::FakeSysfs sysfs;
        // The fake disk sdz gets a major number one above the mount's, so it is not the mount's
        // own device. Its removable flag is written as "1" or "0".
        sysfs.addDisk("sdz", mount->major + 1, 0, removable ? "1\n" : "0\n");
        // The partition carries the mount's own device numbers, so driveKind has to go from the
        // partition to the disk above it to read the flag.
        sysfs.addPartition("sdz", "sdz1", mount->major, mount->minor);
        EXPECT_EQ(SystemFileSystem(sysfs.root()).driveKind(tf.path()),
                  driveKindOfFileSystem(mount->type, removable));
    }
}

TEST_F(SystemFileSystemTest, ChangeTimeMovesWithTheRecordWhereModificationTimeStays)
{
    const auto path = tf / "source";
    writeFile(path, "abc");
    const std::int64_t modified = 1'234'567'890'123'456'789;
    setModified(path, modified);
    auto file = fs.openRead(path);
    ASSERT_NE(file, nullptr);
    const auto before = file->identity();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(fs.identityOf(path), before);

    // Without this wait, makeExecutable could land in the same coarse clock tick and leave the
    // change time unchanged.
    waitPastChangeTime(path);
    ASSERT_TRUE(fs.makeExecutable(path));
    const auto after = fs.identityOf(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->modified, modified);
    // A change of rights moves the change time but not the modification time.
    EXPECT_GT(after->changed, before->changed);
    EXPECT_EQ(file->identity(), after) << "the open handle sees the same";
}

/** One way to rename without replacing: the file system's, or one of its fallbacks alone. */
struct NoReplaceCase
{
    const char* way;
    // Returns 0 on success or an error code, so all three ways are compared the same way.
    std::function<int(SystemFileSystem&, const std::string&, const std::string&)> rename;
};

const NoReplaceCase kNoReplaceWays[] = {
    {"system",
     [](SystemFileSystem& fs, const std::string& from, const std::string& to) {
         // The file system's own way reports failure through lastError, which is turned here into
         // the same code form.
         return fs.renameNoReplace(from, to) ? 0 : fs.lastError();
     }},
    {"link and unlink",
     [](SystemFileSystem&, const std::string& from, const std::string& to) {
         // NoReplaceWay::Link and NoReplaceWay::Check each run one fallback of the free function
         // renameNoReplace on its own.
         return renameNoReplace(from, to, NoReplaceWay::Link);
     }},
    {"check and rename",
     [](SystemFileSystem&, const std::string& from, const std::string& to) {
         return renameNoReplace(from, to, NoReplaceWay::Check);
     }},
};

TEST_F(SystemFileSystemTest, RenameNoReplaceKeepsWhatStandsAtTheName)
{
    for (const auto& way : kNoReplaceWays) {
        SCOPED_TRACE(way.way);
        // Each way gets its own folder, so one way's leftovers cannot affect another.
        TempFolder folder;
        const auto from = folder / "data.tmp";
        writeFile(from, "new");
        writeFile(folder / "file", "old");
        ASSERT_EQ(::mkdir((folder / "folder").c_str(), 0777), 0);
        ASSERT_EQ(::symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);
        const auto moving = fs.identityOf(from);

        for (const char* name : {"file", "folder", "dangling"}) {
            SCOPED_TRACE(name);
            const auto standing = fs.identityOf(folder / name);
            // Every way must refuse with EEXIST and leave both the standing entry and the moving
            // file unchanged.
            EXPECT_EQ(way.rename(fs, from, folder / name), EEXIST);
            EXPECT_EQ(fs.identityOf(folder / name), standing);
            EXPECT_EQ(fs.identityOf(from), moving);
        }
        EXPECT_EQ(readFile(folder / "file"), "old");
        // The dangling link was not followed, so its target was never created.
        EXPECT_EQ(fs.entryKind(folder / "gone"), EntryKind::None);

        ASSERT_EQ(way.rename(fs, from, folder / "data"), 0);
        EXPECT_EQ(readFile(folder / "data"), "new");
        EXPECT_EQ(fs.entryKind(from), EntryKind::None);
        // The file at the new name is the one that moved.
        EXPECT_TRUE(fs.identityOf(folder / "data")->sameFile(*moving));

        // With from already moved away, each way fails with ENOENT.
        EXPECT_EQ(way.rename(fs, from, folder / "other"), ENOENT);
    }
}

TEST_F(SystemFileSystemTest, ASecondLockOnTheSamePathIsHeldEvenInThisProcess)
{
    const auto path = tf / "data.lock";
    auto lock = fs.lockFile(path);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(fs.entryKind(path), EntryKind::File);

    // A second lock on the same path within this process is refused with a code that reads as held
    // by another program.
    EXPECT_EQ(fs.lockFile(path), nullptr);
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(fs.lastError())) << fs.lastError();
    // A foreign exclusive lock also fails while the lock is held.
    EXPECT_FALSE(ForeignLock(path, LOCK_EX).locked());

    lock.value().reset();
    EXPECT_EQ(fs.entryKind(path), EntryKind::None) << "the lock made its file and took it along";
    // With the file gone, the path can be locked afresh.
    lock = fs.lockFile(path);
    EXPECT_NE(lock, nullptr);
}

TEST_F(SystemFileSystemTest, ALockTakenByARelativeNameTakesItsFileAlongFromAnywhere)
{
    ASSERT_TRUE(changeDirectory(tf.path()));
    auto lock = fs.lockFile("data.lock");
    ASSERT_NE(lock, nullptr);
    // Moving to "/" means "data.lock" would now name a different file, yet the release must still
    // remove the one in tf.
    fs.leaveCurrentDirectory();
    lock.value().reset();
    EXPECT_EQ(fs.entryKind(tf / "data.lock"), EntryKind::None);
}

TEST_F(SystemFileSystemTest, ALockLeavesFilesThatAreNotItsOwn)
{
    // A file that was there before the lock.
    const auto path = tf / "data.lock";
    writeFile(path, "someone's");
    // The lock is taken and released at once, and the pre-existing file keeps its bytes.
    fs.lockFile(path).value().reset();
    EXPECT_EQ(readFile(path), "someone's");

    // A file put in place of the one the lock made.
    const auto made = tf / "made.lock";
    auto lock = fs.lockFile(made);
    ASSERT_NE(lock, nullptr);
    writeFile(tf / "replacement", "theirs");
    // The replacement takes the made file's name while the lock is held, and the release must
    // leave it.
    ASSERT_TRUE(fs.renameFile(tf / "replacement", made));
    lock.value().reset();
    EXPECT_EQ(readFile(made), "theirs");
}

TEST_F(SystemFileSystemTest, ALockIsRefusedWhereNoFileCanBeLocked)
{
    ASSERT_EQ(::mkdir((tf / "folder").c_str(), 0777), 0);
    writeFile(tf / "file", "x");
    ASSERT_EQ(::symlink((tf / "file").c_str(), (tf / "link").c_str()), 0);
    const struct
    {
        const char* name;
        int error;
    } cases[] = {
        {"missing/data.lock", ENOENT},
        {"folder", EISDIR},
        {"link", ELOOP}, // its removal would remove where it points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs.lockFile(tf / c.name), nullptr);
        EXPECT_EQ(fs.lastError(), c.error);
    }
    // The refused attempt through the link leaves the file it points to untouched.
    EXPECT_EQ(readFile(tf / "file"), "x");
}

TEST_F(SystemFileSystemTest, ALockDiesWithItsProcess)
{
    const auto path = tf / "data.lock";
    int ready[2];
    // The pipe lets the child report whether it got the lock before the parent checks.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // The child takes the lock with its own SystemFileSystem, reports y or n through the pipe,
        // and pauses until it is killed. It leaves through _exit, so it runs none of the exit
        // handlers it inherited from the parent.
        auto lock = SystemFileSystem().lockFile(path);
        const char outcome = lock ? 'y' : 'n';
        (void)::write(ready[1], &outcome, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char outcome = 0;
    ASSERT_EQ(::read(ready[0], &outcome, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(outcome, 'y');
    EXPECT_EQ(fs.lockFile(path), nullptr);
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(fs.lastError()));

    // SIGKILL gives the child no chance to run the lock's cleanup.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The file stays behind, but the kernel released the lock together with the process, so the
    // lock can be taken again.
    EXPECT_EQ(fs.entryKind(path), EntryKind::File) << "a killed holder leaves its file";
    EXPECT_NE(fs.lockFile(path), nullptr);
}

TEST_F(SystemFileSystemTest, TemporaryFolderKeepsFineTimes)
{
    // The temporary folder keeps fine times. A missing path also gives false, and sets ENOENT.
    EXPECT_FALSE(fs.coarseTimes(tf.path()));
    EXPECT_FALSE(fs.coarseTimes(tf / "missing"));
    EXPECT_EQ(fs.lastError(), ENOENT);
}

} // namespace
} // namespace quillo
