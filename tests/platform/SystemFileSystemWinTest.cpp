// The Win32 file system: share modes, the system's error codes, drive kinds, free space, the
// final renames, lock files, offsets past 4 GiB, names in any script and paths past MAX_PATH.
#include "FileContent.h"
#include "HeldFile.h"
#include "StdPaths.h"
#include "SystemCodes.h"
#include "SystemErrors.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"
#include "WinPath.h"
#include "WinText.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::HeldFile;
using test::patternBytes;
using test::readAll;
using test::readFile;
using test::TempFolder;
using test::writeAll;
using test::writeFile;

namespace code = test::code;

// Codes these calls give besides the common ones, as Windows documents them.
constexpr int kPathNotFound = 3;    // ERROR_PATH_NOT_FOUND
// Expected when createFile or createFolder is given a device name or bytes that are not UTF-8.
constexpr int kInvalidName = 123;   // ERROR_INVALID_NAME
// createFolder reports this code for a folder that already exists, while createNewFile and
// renameNoReplace report code::kExists.
constexpr int kAlreadyExists = 183; // ERROR_ALREADY_EXISTS

// Each test builds its own tf and fs. SetUp records the process's current directory and TearDown
// puts it back, so a test that changes directory or calls leaveCurrentDirectory does not move the
// tests that follow.
class SystemFileSystemWinTest : public ::testing::Test
{
protected:
    void SetUp() override { m_savedDirectory = std::filesystem::current_path(); }
    // TearDown also runs after a failed ASSERT has returned early from the test body, so the
    // directory is restored either way.
    void TearDown() override { std::filesystem::current_path(m_savedDirectory); }

    // The program never moves its own current directory but to leave a medium; tests do.
    static bool changeDirectory(const std::string& folder)
    {
        // The error_code overload reports failure through error instead of throwing, so a bad
        // folder becomes a false result that callers can ASSERT on.
        std::error_code error;
        // The UTF-8 name is converted with wintext::toUtf16 so that names in any script reach the
        // wide-character call. The optional is dereferenced directly, so folder must be valid
        // UTF-8.
        std::filesystem::current_path(std::filesystem::path(*wintext::toUtf16(folder)), error);
        return !error;
    }

    TempFolder tf;
    SystemFileSystem fs;

private:
    std::filesystem::path m_savedDirectory;
};

TEST_F(SystemFileSystemWinTest, TellsFilesFromFoldersAndDevices)
{
    writeFile(tf / "file", "x");
    std::filesystem::create_directory(tf / "folder");
    struct
    {
        std::string path;
        bool file;
        bool folder;
        EntryKind kind;
    } const cases[] = {
        {tf / "file", true, false, EntryKind::File},
        {tf / "folder", false, true, EntryKind::Folder},
        {tf / "folder\\", false, true, EntryKind::Folder},
        {tf / "missing", false, false, EntryKind::None},
        {tf / "missing\\file", false, false, EntryKind::None},
    };
    // Every case checks the four existence queries and sizeOfFile together. A trailing separator
    // still names the folder, and a path under a missing folder counts as absent, not as an error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs.fileExists(c.path), c.file);
        EXPECT_EQ(fs.folderExists(c.path), c.folder);
        EXPECT_EQ(fs.pathExists(c.path), c.file || c.folder);
        EXPECT_EQ(fs.entryKind(c.path), c.kind);
        // Only a file has a size, one byte from the "x" written above; a folder or a missing path
        // gives nullopt.
        EXPECT_EQ(fs.sizeOfFile(c.path), c.file ? std::optional<std::uint64_t>(1) : std::nullopt);
    }
    // A device name opens the device, wherever it stands; nothing written there would be kept.
    for (const auto& device : {std::string("NUL"), tf / "nul", tf / "Nul.txt"}) {
        SCOPED_TRACE(device);
        // Whether the name is bare, inside the temp folder, or has an extension and mixed case,
        // createFile refuses it with kInvalidName.
        EXPECT_EQ(fs.createFile(device), nullptr);
        EXPECT_EQ(fs.lastError(), kInvalidName);
    }
}

TEST_F(SystemFileSystemWinTest, SharesAnOpenFileWithNobody)
{
    const auto path = tf / "piece.1";
    writeFile(path, "abc");
    // Both ways of opening are checked. While either handle is open, nothing else gets in, neither
    // HeldFile from outside nor a second openRead through fs. After close(), HeldFile can take the
    // file.
    for (const bool creating : {false, true}) {
        SCOPED_TRACE(creating ? "createFile" : "openRead");
        auto file = creating ? fs.createFile(path) : fs.openRead(path);
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(HeldFile(path).held());
        EXPECT_EQ(fs.openRead(path), nullptr);
        EXPECT_EQ(fs.lastError(), code::kBusy);
        EXPECT_TRUE(syscode::meansHeldByAnotherProgram(fs.lastError()));
        EXPECT_TRUE(file->close());
        EXPECT_TRUE(HeldFile(path).held());
    }

    // The content is set to "kept" so the final read can tell an emptied file from an untouched
    // one.
    writeFile(path, "kept");
    HeldFile other(path);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(fs.createFile(path), nullptr) << "a held file is not emptied";
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(fs.lastError()));
    // identityOf still succeeds while another program holds the file; 4 is the length of "kept".
    // If identityOf fails, a default FileIdentity is compared instead, so the check fails rather
    // than dereferencing an empty optional.
    EXPECT_EQ(fs.identityOf(path).value_or(FileIdentity{}).size, 4u) << "attributes still answer";
    // Released before readFile so that the read does not meet the holder.
    other.release();
    EXPECT_EQ(readFile(path), "kept");
}

TEST_F(SystemFileSystemWinTest, ReportsTheSystemsCodes)
{
    writeFile(tf / "file", "x");
    std::filesystem::create_directory(tf / "folder");

    EXPECT_EQ(fs.openRead(tf / "missing"), nullptr);
    EXPECT_EQ(fs.lastError(), code::kNotFound);
    // A missing parent folder gives kPathNotFound, not the code::kNotFound that a missing file
    // gives.
    EXPECT_EQ(fs.createFile(tf / "missing\\x.1"), nullptr);
    EXPECT_EQ(fs.lastError(), kPathNotFound);
    EXPECT_EQ(fs.createFile(tf / "folder"), nullptr);
    // Opening a folder as a file for writing is denied, and syscode::meansWriteRefused counts that
    // code as a refusal to write.
    EXPECT_EQ(fs.lastError(), code::kAccessDenied);
    EXPECT_TRUE(syscode::meansWriteRefused(fs.lastError()));

    EXPECT_EQ(fs.createNewFile(tf / "file"), nullptr);
    EXPECT_EQ(fs.lastError(), code::kExists);
    // The failed createNewFile leaves the existing content alone.
    EXPECT_EQ(readFile(tf / "file"), "x");
    EXPECT_FALSE(fs.createFolder(tf / "folder"));
    EXPECT_EQ(fs.lastError(), kAlreadyExists);
    EXPECT_FALSE(fs.createFolder(tf / "missing\\deeper"));
    EXPECT_EQ(fs.lastError(), kPathNotFound);
    EXPECT_FALSE(fs.deleteFile(tf / "missing"));
    EXPECT_EQ(fs.lastError(), code::kNotFound);
}

TEST_F(SystemFileSystemWinTest, SyncsOnlyThroughAHandleThatMayWrite)
{
    auto written = fs.createFile(tf / "piece.1");
    ASSERT_NE(written, nullptr);
    ASSERT_TRUE(writeAll(*written, "abc"));
    EXPECT_TRUE(written->sync());
    ASSERT_TRUE(written->close());

    auto read = fs.openRead(tf / "piece.1");
    ASSERT_NE(read, nullptr);
    // A read-only handle cannot flush. The error goes to the handle's own lastError, not to
    // fs.lastError.
    EXPECT_FALSE(read->sync());
    EXPECT_EQ(read->lastError(), code::kAccessDenied);
}

TEST_F(SystemFileSystemWinTest, RenameReplacesTheTargetAndKeepsTheFile)
{
    const auto source = tf / "holiday.avi.part";
    const auto target = tf / "holiday.avi";
    writeFile(source, "new content");
    writeFile(target, "old");
    // Taken before the rename so the file found at the target afterwards can be matched against
    // it.
    const auto identity = fs.identityOf(source);
    ASSERT_TRUE(identity.has_value());

    ASSERT_TRUE(fs.renameFile(source, target));
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(fs.entryKind(source), EntryKind::None);
    const auto renamed = fs.identityOf(target);
    ASSERT_TRUE(renamed.has_value());
    // sameFile shows the target now is the source file itself, not a copy of its bytes.
    EXPECT_TRUE(renamed->sameFile(*identity));
    EXPECT_EQ(renamed->size, identity->size);
    EXPECT_EQ(renamed->modified, identity->modified) << "a rename changes only the record";

    // Windows replaces no file that is open, and the old one keeps its bytes.
    writeFile(source, "newer");
    {
        // Scoped so the holder is released before the target is read back.
        HeldFile other(target);
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(fs.renameFile(source, target));
    }
    EXPECT_EQ(readFile(target), "new content");

    EXPECT_FALSE(fs.renameFile(tf / "missing", target));
    // A missing source is reported with code::kNotFound, like the other calls on a missing file.
    EXPECT_EQ(fs.lastError(), code::kNotFound);
}

TEST_F(SystemFileSystemWinTest, IdentityFollowsTheFile)
{
    const auto path = tf / "piece.1";
    writeFile(path, "abc");
    auto file = fs.createFile(tf / "log");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(writeAll(*file, "first"));
    // The identity comes from the open handle, so it is read while the file is still being
    // written.
    const auto before = file->identity();
    ASSERT_TRUE(writeAll(*file, "second"));
    const auto after = file->identity();
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_TRUE(after->sameFile(*before));
    // 11 is "first" (5 bytes) plus "second" (6): each write continues at the handle's position,
    // and the identity reflects the current size.
    EXPECT_EQ(after->size, 11u);

    const auto piece = fs.identityOf(path);
    ASSERT_TRUE(piece.has_value());
    EXPECT_FALSE(piece->sameFile(*after));
    EXPECT_EQ(piece->size, 3u);
    EXPECT_FALSE(fs.identityOf(tf / "missing").has_value());
}

// OVERLAPPED splits an offset into two 32-bit halves; a lost high half reads the start again.
TEST_F(SystemFileSystemWinTest, ReadsAtOffsetsPastFourGigabytes)
{
    // far is 5 × 2^30 + 3 = 5368709123. Its high 32-bit half is 1 and its low half is 1073741827,
    // so a read that drops the high half lands at a different offset.
    const std::uint64_t far = (std::uint64_t{5} << 30) + 3;
    const auto tail = patternBytes(100);
    // The head uses a different pattern from the tail, so data read from the start cannot be
    // mistaken for data read at far.
    writeFile(tf / "big", patternBytes(100, 2));
    std::error_code error;
    // The file is extended rather than written through to 5 GiB. If the volume refuses, the test
    // is skipped instead of failing.
    std::filesystem::resize_file(tf / "big", far, error);
    if (error)
        GTEST_SKIP() << "no room for a file of " << far << " bytes: " << error.message();
    {
        // Opening with in | out does not truncate, so the head and the new size survive while the
        // tail is written at far.
        std::ofstream out(tf / "big", std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(far));
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        ASSERT_TRUE(out.good());
    }

    auto file = fs.openRead(tf / "big");
    ASSERT_NE(file, nullptr);
    // The total is far + 100, which is more than 32 bits can hold.
    EXPECT_EQ(file->size(), static_cast<std::int64_t>(far + tail.size()));
    EXPECT_EQ(fs.sizeOfFile(tf / "big"), far + tail.size());
    std::string buffer(200, '\0');
    ASSERT_EQ(file->readAt(buffer.data(), buffer.size(), far), 100);
    EXPECT_EQ(buffer.substr(0, 100), tail);
    EXPECT_EQ(file->readAt(buffer.data(), buffer.size(), far + 100), 0) << "at the end";
    // Reading at the end or beyond it returns 0 bytes, not an error.
    EXPECT_EQ(file->readAt(buffer.data(), buffer.size(), far * 4), 0) << "past the end";
    // readAt never moved the position, so read() still starts at offset 0 and returns the head
    // pattern.
    ASSERT_EQ(file->read(buffer.data(), 100), 100) << "read() starts at the start";
    EXPECT_EQ(buffer.substr(0, 100), patternBytes(100, 2));
}

TEST_F(SystemFileSystemWinTest, WritesAndReadsBackThroughItsOwnPosition)
{
    const auto content = patternBytes(300000);
    auto out = fs.createFile(tf / "data");
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(writeAll(*out, content.substr(0, 1000)));
    std::string head(10, '\0');
    // A handle from createFile can also read, here the first 10 of the 1000 bytes already written.
    ASSERT_EQ(out->readAt(head.data(), head.size(), 0), 10);
    ASSERT_TRUE(writeAll(*out, content.substr(1000))) << "a readAt() leaves the position alone";
    EXPECT_EQ(out->size(), static_cast<std::int64_t>(content.size()));
    EXPECT_TRUE(out->close());
    // A second close() also reports success.
    EXPECT_TRUE(out->close());

    auto in = fs.openRead(tf / "data");
    ASSERT_NE(in, nullptr);
    // Compared with == inside EXPECT_TRUE, so a failure prints false rather than two strings of
    // 300000 bytes.
    EXPECT_TRUE(readAll(*in) == content);
}

TEST_F(SystemFileSystemWinTest, TellsDriveKindFreeSpaceAndNameLimit)
{
    writeFile(tf / "file", "x");
    EXPECT_EQ(fs.driveKind(tf.path()), DriveKind::Fixed);
    EXPECT_EQ(fs.driveKind(tf / "missing"), DriveKind::NoRoot);
    // Only an existing folder names a root: a missing path and a file both give NoRoot.
    EXPECT_EQ(fs.driveKind(tf / "file"), DriveKind::NoRoot);
    ASSERT_TRUE(changeDirectory(tf.path()));
    // "." resolves against the current directory, which is tf after changeDirectory.
    EXPECT_EQ(fs.driveKind("."), DriveKind::Fixed) << "a relative folder is on the current drive";

    // Asked of a folder, whatever the current directory. Other programs may write or delete
    // megabytes in between (a build beside the tests); a unit mistake is off by a factor of
    // thousands.
    fs.leaveCurrentDirectory();
    const auto free = fs.freeSpace(tf.path());
    const auto expected = std::filesystem::space(tf.path()).available;
    ASSERT_TRUE(free.has_value());
    // The slack is 64 << 20 = 67108864 bytes (64 MiB), wide enough for other writers yet far below
    // a unit error.
    const std::uint64_t slack = 64 << 20;
    EXPECT_LE(*free, expected + slack);
    EXPECT_GE(*free + slack, expected);

    EXPECT_EQ(fs.nameLimit(tf.path()), 255u);
    // The temp drive keeps fine-grained times, and its names may be up to 255 long.
    EXPECT_FALSE(fs.coarseTimes(tf.path()));
}

TEST_F(SystemFileSystemWinTest, RenameNoReplaceKeepsWhatStandsAtTheName)
{
    const auto source = tf / "holiday.avi.part";
    writeFile(source, "new");
    writeFile(tf / "file", "old");
    std::filesystem::create_directory(tf / "folder");
    const auto moving = fs.identityOf(source);
    ASSERT_TRUE(moving.has_value());

    // An existing file and an existing folder each block the name with code::kExists.
    for (const char* name : {"file", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs.renameNoReplace(source, tf / name));
        EXPECT_EQ(fs.lastError(), code::kExists);
        // The source keeps its identity after every refusal, so nothing was moved or changed.
        EXPECT_EQ(fs.identityOf(source), moving);
    }
    EXPECT_EQ(readFile(tf / "file"), "old");
    EXPECT_TRUE(fs.folderExists(tf / "folder"));

    ASSERT_TRUE(fs.renameNoReplace(source, tf / "holiday.avi"));
    EXPECT_EQ(readFile(tf / "holiday.avi"), "new");
    EXPECT_EQ(fs.entryKind(source), EntryKind::None);
}

TEST_F(SystemFileSystemWinTest, ALockHoldsUntilItGoesAndTakesOnlyItsOwnFile)
{
    const auto path = tf / "holiday.avi.lock";
    auto lock = fs.lockFile(path);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(fs.fileExists(path));
    // The second attempt fails even through the same fs in the same process.
    EXPECT_EQ(fs.lockFile(path), nullptr) << "even for the same process";
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(fs.lastError())) << fs.lastError();
    // Resetting the held value releases the lock, and the lock file it created is removed.
    lock.value().reset();
    EXPECT_EQ(fs.entryKind(path), EntryKind::None);

    // A file already at the lock path can still be locked, and releasing that lock leaves it with
    // its bytes.
    writeFile(path, "someone's");
    lock = fs.lockFile(path);
    ASSERT_NE(lock, nullptr);
    lock.value().reset();
    EXPECT_EQ(readFile(path), "someone's");
}

TEST_F(SystemFileSystemWinTest, TellsAndLeavesTheCurrentDirectory)
{
    ASSERT_TRUE(changeDirectory(tf.path()));
    auto expected = tf.path();
    // tf.path() ends in a separator, but currentDirectory returns the folder without one.
    expected.pop_back();
    EXPECT_EQ(fs.currentDirectory(), expected);

    fs.leaveCurrentDirectory();
    const auto left = fs.currentDirectory();
    // Leaving moves to an existing folder outside the temp folder.
    EXPECT_FALSE(left.starts_with(expected)) << left;
    EXPECT_TRUE(fs.folderExists(left));
}

// The names in `folder` as the standard library reads them, in its own conversion to UTF-8 (for
// paths of the classic length only).
std::vector<std::string> namesOnDisk(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path::toStdPath(folder)))
        names.push_back(path::fromStdPath(entry.path().filename()));
    return names;
}

// Every call on a file, then on its folder, then gone again; the name of each as it was given.
void workWith(SystemFileSystem& fs, const std::string& folder, const std::string& name)
{
    ASSERT_TRUE(fs.createFolder(folder));
    EXPECT_TRUE(fs.folderExists(folder));
    const auto path = folder + "\\" + name;
    // createNewFile succeeds because the folder was just created empty.
    auto file = fs.createNewFile(path);
    ASSERT_NE(file, nullptr) << fs.lastError();
    ASSERT_TRUE(writeAll(*file, name));
    ASSERT_TRUE(file->close());
    EXPECT_TRUE(fs.fileExists(path));
    EXPECT_EQ(fs.entryKind(path), EntryKind::File);
    EXPECT_EQ(fs.sizeOfFile(path), name.size());
    EXPECT_TRUE(fs.identityOf(path).has_value());
    // listFolder returns exactly the one name, in UTF-8 as it was given.
    EXPECT_EQ(fs.listFolder(folder), std::vector<std::string>{name});
    auto read = fs.openRead(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(readAll(*read), name);
    // The read handle shares with nobody, so it is closed before the file is renamed.
    read.value().reset();

    // The new name adds a non-ASCII prefix, so renames are also checked with a converted target.
    const auto renamed = folder + "\\ü-" + name;
    ASSERT_TRUE(fs.renameNoReplace(path, renamed));
    EXPECT_EQ(fs.listFolder(folder), std::vector<std::string>{"ü-" + name});
    // Renamed back so path names the file again for the calls below.
    ASSERT_TRUE(fs.renameFile(renamed, path));
    // The lock is a temporary destroyed at the end of this statement, so its file is gone before
    // removeFolder runs.
    EXPECT_TRUE(fs.lockFile(path + ".lock") != nullptr);
    EXPECT_TRUE(fs.freeSpace(folder).has_value());
    EXPECT_EQ(fs.nameLimit(folder), 255u);
    EXPECT_EQ(fs.driveKind(folder), DriveKind::Fixed);

    EXPECT_TRUE(fs.deleteFile(path));
    EXPECT_FALSE(fs.pathExists(path));
    // By now the folder holds nothing: the file was deleted and the lock file went with its lock.
    EXPECT_TRUE(fs.removeFolder(folder));
    EXPECT_FALSE(fs.pathExists(folder));
}

TEST_F(SystemFileSystemWinTest, TakesAndGivesNamesInAnyScript)
{
    // The names cover CJK, accented Latin, Greek, and an emoji that needs a surrogate pair in
    // UTF-16.
    for (const std::string name : {"中文文件.bin", "café.bin", "Ελληνικά.txt", "😀 emoji.bin"}) {
        SCOPED_TRACE(name);
        // The name on the disk is the one given, as another program reads it.
        auto file = fs.createFile(tf / name);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(writeAll(*file, name));
        ASSERT_TRUE(file->close());
        // Only this name is listed, because each pass deletes everything it created before the
        // next begins.
        EXPECT_EQ(namesOnDisk(tf.path()), std::vector<std::string>{name});
        EXPECT_EQ(readFile(tf / name), name);
        ASSERT_TRUE(fs.deleteFile(tf / name));

        workWith(fs, tf / (name + " folder"), name);
        ASSERT_TRUE(fs.createFolder(tf / name));
        ASSERT_TRUE(changeDirectory(tf / name));
        // currentDirectory converts the non-ASCII folder name back to the UTF-8 it was given.
        EXPECT_EQ(fs.currentDirectory(), tf / name);
        // Leaving first lets removeFolder delete a folder that would otherwise be the current
        // directory.
        fs.leaveCurrentDirectory();
        ASSERT_TRUE(fs.removeFolder(tf / name));
    }
    // Bytes that are not UTF-8 name nothing here.
    EXPECT_EQ(fs.createFile(tf / "caf\xE9.bin"), nullptr);
    EXPECT_EQ(fs.lastError(), kInvalidName);
    EXPECT_FALSE(fs.createFolder(tf / "caf\xE9"));
    EXPECT_EQ(fs.lastError(), kInvalidName);
    // The refused calls created nothing, and the loop cleaned up after itself, so the temp folder
    // is empty.
    EXPECT_TRUE(fs.listFolder(tf.path()).empty());
}

TEST_F(SystemFileSystemWinTest, WorksBelowPathsPastTheClassicLimit)
{
    // Each folder on its own is short; the file lies more than 300 characters deep.
    std::string folder = tf / "long";
    ASSERT_TRUE(fs.createFolder(folder));
    std::vector<std::string> folders{folder};
    // size() counts UTF-8 bytes. Each step adds 1 + 60 + 3 = 64 bytes ("中" is 3 bytes), and the
    // loop stops once the path reaches 300 bytes.
    while (folder.size() < 300) {
        folder += "\\" + std::string(60, 'd') + "中";
        ASSERT_TRUE(fs.createFolder(folder)) << folder.size() << ": " << fs.lastError();
        folders.push_back(folder);
    }
    workWith(fs, folder + "\\last", "长路径.bin");
    // Deepest first, since a folder can only be removed after the folders inside it.
    for (auto at = folders.rbegin(); at != folders.rend(); ++at)
        ASSERT_TRUE(fs.removeFolder(*at)) << at->size() << ": " << fs.lastError();
}

TEST_F(SystemFileSystemWinTest, GivesLongPathsTheExtendedForm)
{
    ASSERT_TRUE(changeDirectory(tf.path()));
    // Because here ends in a separator, a relative "a\\…" joins directly to it.
    const auto here = *wintext::toUtf16(tf.path()); // ends in a separator
    // A bare drive such as "C:" followed by a name is relative to that drive's current directory,
    // which is tf, so it expands to here.
    const auto drive = tf.path().substr(0, 2);      // "C:"
    // 250 characters plus the folder push every path below past the classic 260-character
    // MAX_PATH.
    const std::string deep(250, 'x');
    const std::wstring wideDeep(250, L'x');
    const std::wstring extended = L"\\\\?\\";
    const struct
    {
        std::string path;
        std::optional<std::wstring> expected;
    } cases[] = {
        // Below the limit a path goes as it is.
        {"a\\b", L"a\\b"},
        {"C:/a/../b", L"C:/a/../b"},
        {"\\\\server\\share\\a", L"\\\\server\\share\\a"},
        // Past it, absolute, with "\" only and without "." and "..".
        {"a\\" + deep, extended + here + L"a\\" + wideDeep},
        {"C:\\a\\" + deep, extended + L"C:\\a\\" + wideDeep},
        {"C:/a/./b/../中/" + deep, extended + L"C:\\a\\中\\" + wideDeep},
        {drive + deep, extended + here + wideDeep},
        {"\\\\server\\share\\" + deep, extended + L"UNC\\server\\share\\" + wideDeep},
        {"//server/share/a/../" + deep, extended + L"UNC\\server\\share\\" + wideDeep},
        // Already extended: the system takes it as it stands.
        {"\\\\?\\C:\\a/./" + deep, extended + L"C:\\a/./" + wideDeep},
        {"\\\\?\\C:\\a", extended + L"C:\\a"},
        {"caf\xE9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        // forSystem returns the wide path that the system calls get, or nullopt if there is none.
        EXPECT_EQ(winpath::forSystem(c.path), c.expected);
    }
    // extendedLength leaves a path in the "\\\\.\\" device form unchanged.
    EXPECT_EQ(winpath::extendedLength(L"\\\\.\\COM1"), L"\\\\.\\COM1") << "a device stays";
}

} // namespace
} // namespace quillo
