#include "SystemFileSystem.h"

#include "TempFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo {
namespace {

using test::patternBytes;
using test::readFile;
using test::TempFolder;
using test::writeFile;

/** A lock taken the way another program would take it: its own open file description. */
class ForeignLock
{
public:
    ForeignLock(const std::string& path, int operation) : m_fd(::open(path.c_str(), O_RDONLY))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, operation | LOCK_NB) == 0;
    }
    ~ForeignLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Writes everything, as a caller must when write() returns short counts.
bool writeAll(File& file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string readAll(File& file, std::size_t chunk = 65536)
{
    std::string result;
    std::string buffer(chunk, '\0');
    for (;;) {
        const auto n = file.read(buffer.data(), buffer.size());
        if (n <= 0)
            return result;
        result.append(buffer, 0, static_cast<std::size_t>(n));
    }
}

/** A file of another kind, which the kernel cannot copy into. */
class MemoryFile final : public File
{
public:
    std::int64_t size() override { return 0; }
    std::int64_t read(void*, std::size_t) override { return 0; }
    std::int64_t write(const void*, std::size_t n) override { return static_cast<std::int64_t>(n); }
    bool sync() override { return true; }
    bool close() override { return true; }
    int lastError() const override { return 0; }
};

class SystemFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { m_savedDirectory = canonical("."); }
    void TearDown() override
    {
        if (!m_savedDirectory.empty()) {
            EXPECT_EQ(::chdir(m_savedDirectory.c_str()), 0);
        }
    }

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

TEST_F(SystemFileSystemTest, CreatesOneLevelOfFolder)
{
    EXPECT_TRUE(fs.createFolder(tf / "a"));
    EXPECT_TRUE(fs.folderExists(tf / "a"));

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
            EXPECT_EQ(readFile(path), content);
        }
        EXPECT_NE(fs.openRead(path), nullptr);
    }
}

TEST_F(SystemFileSystemTest, HoldsAnOpenFileAgainstOthers)
{
    const auto path = tf / "piece.1";
    writeFile(path, "abc");

    for (const bool creating : {false, true}) {
        SCOPED_TRACE(creating ? "createFile" : "openRead");
        auto file = creating ? fs.createFile(path) : fs.openRead(path);
        ASSERT_NE(file, nullptr);

        EXPECT_FALSE(ForeignLock(path, LOCK_SH).locked());
        EXPECT_EQ(fs.openRead(path), nullptr);
        EXPECT_EQ(fs.createFile(path), nullptr);

        EXPECT_TRUE(file->close());
        EXPECT_TRUE(ForeignLock(path, LOCK_EX).locked());
    }
}

TEST_F(SystemFileSystemTest, CreateFileReplacesAnExistingFile)
{
    const auto path = tf / "holiday.avi";
    writeFile(path, patternBytes(100000));

    auto file = fs.createFile(path);
    ASSERT_NE(file, nullptr);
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
    EXPECT_TRUE(out->close());
    EXPECT_EQ(readFile(path), content);

    auto in = fs.openRead(path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->size(), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(readAll(*in, 7777), content);
    char byte = 0;
    EXPECT_EQ(in->read(&byte, 1), 0);
    EXPECT_TRUE(in->close());
}

TEST_F(SystemFileSystemTest, CopiesBetweenFilesInTheKernel)
{
    const auto content = patternBytes(1 << 20 | 123);
    writeFile(tf / "source", content);
    auto source = fs.openRead(tf / "source");
    auto target = fs.createFile(tf / "target");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    const auto first = source->copyTo(*target, 1000);
    if (first == File::kCopyUnsupported)
        GTEST_SKIP() << "no kernel copy between these files";
    ASSERT_GT(first, 0);
    ASSERT_LE(first, 1000);
    std::int64_t total = first;
    for (;;) {
        const auto n = source->copyTo(*target, 300000);
        ASSERT_GE(n, 0);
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

    EXPECT_EQ(source->copyTo(target, 4), File::kCopyUnsupported);
    EXPECT_EQ(readAll(*source), "abcdef");
}

TEST_F(SystemFileSystemTest, ChangesAndLeavesTheCurrentDirectory)
{
    ASSERT_TRUE(fs.setCurrentDirectory(tf.path()));
    EXPECT_EQ(fs.currentDirectory(), canonical(tf.path()));
    EXPECT_TRUE(fs.freeSpace().has_value());

    EXPECT_FALSE(fs.setCurrentDirectory(tf / "missing"));
    EXPECT_EQ(fs.lastError(), ENOENT);
    EXPECT_EQ(fs.currentDirectory(), canonical(tf.path()));

    fs.leaveCurrentDirectory();
    EXPECT_EQ(fs.currentDirectory(), "/");
}

TEST_F(SystemFileSystemTest, TellsTheDriveKind)
{
    writeFile(tf / "file", "x");
    const auto tempKind = fs.driveKind(tf.path());
    EXPECT_TRUE(tempKind == DriveKind::Fixed || tempKind == DriveKind::RamDisk)
        << static_cast<int>(tempKind);

    ASSERT_TRUE(fs.setCurrentDirectory(tf.path()));
    EXPECT_EQ(fs.driveKind("."), tempKind);
    EXPECT_EQ(fs.driveKind(tf / "missing"), DriveKind::NoRoot);
    EXPECT_EQ(fs.driveKind(tf / "file"), DriveKind::NoRoot);
    EXPECT_EQ(fs.driveKind("/proc"), DriveKind::Unknown);
}

TEST_F(SystemFileSystemTest, DeletesFiles)
{
    writeFile(tf / "piece.1", "x");
    EXPECT_TRUE(fs.deleteFile(tf / "piece.1"));
    EXPECT_FALSE(fs.fileExists(tf / "piece.1"));

    EXPECT_FALSE(fs.deleteFile(tf / "piece.1"));
    EXPECT_EQ(fs.lastError(), ENOENT);
}

} // namespace
} // namespace quillo
