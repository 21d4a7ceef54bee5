#include "MergeBatch.h"

#include "FileSystem.h"
#include "InOutError.h"
#include "QuilloConfig.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

constexpr std::string_view kTitle = "QuilloXP";
constexpr std::string_view kWeb = "https://quillo.example/";

std::string expectedBatch(std::string_view title, bool codePageLine, std::string_view copyLine)
{
    std::string text = "@Echo Off\r\n";
#ifndef _WIN32
    if (codePageLine)
        text += "chcp 65001>nul\r\n";
#else
    (void)codePageLine;
#endif
    text += "cls\r\necho -\r\necho ";
    text.append(title).append(" ").append(config::kVersion).append("\r\necho ").append(kWeb);
    text += "\r\necho -\r\npause\r\n";
    return text.append(copyLine);
}

bool folderIsEmpty(const std::string& folder)
{
    return std::filesystem::is_empty(folder);
}

// Runs `action` and returns the InOutError it throws; fails the test when it throws none.
template <typename Action>
InOutError thrownBy(Action action)
{
    try {
        action();
    } catch (const InOutError& error) {
        return error;
    }
    ADD_FAILURE() << "no InOutError thrown";
    return InOutError(0);
}

struct BatchCase
{
    const char* label;
    std::string_view sourceFN;
    std::uint32_t pieces;
    std::string_view title;
    bool codePageLine;
    std::string_view copyLine;
    std::string_view batchName;
};

const BatchCase kBatchCases[] = {
    {"one piece", "holiday.avi", 1, kTitle, false, R"(copy /b "holiday.avi.1" "holiday.avi">>nul)",
     "holiday.avi.bat"},
    {"three pieces", "holiday.avi", 3, kTitle, false,
     R"(copy /b "holiday.avi.1"+"holiday.avi.2"+"holiday.avi.3" "holiday.avi">>nul)",
     "holiday.avi.bat"},
    {"twelve pieces", "holiday.avi", 12, kTitle, false,
     R"(copy /b "holiday.avi.1"+"holiday.avi.2"+"holiday.avi.3"+"holiday.avi.4"+)"
     R"("holiday.avi.5"+"holiday.avi.6"+"holiday.avi.7"+"holiday.avi.8"+"holiday.avi.9"+)"
     R"("holiday.avi.10"+"holiday.avi.11"+"holiday.avi.12" "holiday.avi">>nul)",
     "holiday.avi.bat"},
    {"source in another folder", "/home/ann/films/holiday.avi", 2, kTitle, false,
     R"(copy /b "holiday.avi.1"+"holiday.avi.2" "holiday.avi">>nul)", "holiday.avi.bat"},
    {"spaces", "my file.avi", 2, kTitle, false,
     R"(copy /b "my file.avi.1"+"my file.avi.2" "my file.avi">>nul)", "my file.avi.bat"},
    {"percent doubled inside, not in the file name", "100% fun.avi", 2, kTitle, false,
     R"(copy /b "100%% fun.avi.1"+"100%% fun.avi.2" "100%% fun.avi">>nul)", "100% fun.avi.bat"},
    {"no extension", "README", 2, kTitle, false, R"(copy /b "README.1"+"README.2" "README">>nul)",
     "README.bat"},
    {"characters the interpreter would read as operators", "a&b^c(d).avi", 1, kTitle, false,
     R"(copy /b "a&b^c(d).avi.1" "a&b^c(d).avi">>nul)", "a&b^c(d).avi.bat"},
    {"Chinese name", "假期.avi", 2, kTitle, true,
     R"(copy /b "假期.avi.1"+"假期.avi.2" "假期.avi">>nul)", "假期.avi.bat"},
    {"non-ASCII title", "holiday.avi", 1, "Quillo Überall", true,
     R"(copy /b "holiday.avi.1" "holiday.avi">>nul)", "holiday.avi.bat"},
};

TEST(MergeBatchTest, WritesTheExactBatchFile)
{
    for (const auto& c : kBatchCases) {
        SCOPED_TRACE(c.label);
        const auto expected = expectedBatch(c.title, c.codePageLine, c.copyLine);
        EXPECT_EQ(mergebatch::text(c.sourceFN, c.pieces, c.title, kWeb), expected);

        TempFolder tf;
        SystemFileSystem fs;
        mergebatch::write(fs, c.sourceFN, tf.path(), c.pieces, c.title, kWeb);
        EXPECT_EQ(readFile(tf / c.batchName), expected);
    }
}

TEST(MergeBatchTest, EscapesOperatorsInTheBanner)
{
    const auto text = mergebatch::text("x.avi", 1, "Q & <Co>", "https://q.example/?a=1&b=50%|^");
    EXPECT_NE(text.find(std::string("\r\necho Q ^& ^<Co^> ") + config::kVersion + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\necho https://q.example/?a=1^&b=50%%^|^^\r\n"), std::string::npos)
        << text;
}

TEST(MergeBatchTest, ReplacesAnExistingBatchFile)
{
    TempFolder tf;
    SystemFileSystem fs;
    writeFile(tf / "holiday.avi.bat", std::string(10000, 'x'));

    // A destination without a trailing separator gets one.
    auto folder = tf.path();
    folder.pop_back();
    mergebatch::write(fs, "holiday.avi", folder, 1, kTitle, kWeb);

    EXPECT_EQ(readFile(tf / "holiday.avi.bat"),
              expectedBatch(kTitle, false, R"(copy /b "holiday.avi.1" "holiday.avi">>nul)"));
}

TEST(MergeBatchTest, RefusesNamesThatCannotStandInABatchLine)
{
    const std::string_view badNames[] = {
        "say \"hi\".avi", "a\rb.avi",    "a\nb.avi", "a\tb.avi",
        "bell\x07.avi",   "del\x7f.avi", "/films/", // no name at all
    };
    for (const auto name : badNames) {
        SCOPED_TRACE(::testing::Message() << "name \"" << name << '"');
        TempFolder tf;
        SystemFileSystem fs;

        for (const auto& error :
             {thrownBy([&] { mergebatch::checkName(name); }),
              thrownBy([&] { mergebatch::text(name, 2, kTitle, kWeb); }),
              thrownBy([&] { mergebatch::write(fs, name, tf.path(), 2, kTitle, kWeb); })}) {
            EXPECT_EQ(error.code(), 3);
            EXPECT_STREQ(error.what(), "Invalid filename");
        }
        EXPECT_TRUE(folderIsEmpty(tf.path()));
    }

    // Only the bare name goes into the file; the source's folder may hold anything.
    EXPECT_NO_THROW(mergebatch::checkName("/odd\"folder/holiday.avi"));
}

TEST(MergeBatchTest, ReportsADestinationThatCannotBeWritten)
{
    TempFolder tf;
    SystemFileSystem fs;

    const auto missing =
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", tf / "missing", 2, kTitle, kWeb); });
    EXPECT_EQ(missing.code(), 2);
    EXPECT_STREQ(missing.what(), "File not found");

    // Another program has the old batch file open: it keeps its bytes.
    writeFile(tf / "holiday.avi.bat", "old");
    const int fd = ::open((tf / "holiday.avi.bat").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto held =
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", tf.path(), 2, kTitle, kWeb); });
    ::close(fd);
    EXPECT_EQ(held.code(), 5);
    EXPECT_STREQ(held.what(), "File access denied");
    EXPECT_EQ(readFile(tf / "holiday.avi.bat"), "old");
}

TEST(MergeBatchTest, ReportsAReadOnlyDestination)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempFolder tf;
    SystemFileSystem fs;
    ASSERT_EQ(::mkdir((tf / "ro").c_str(), 0555), 0);

    const auto error =
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", tf / "ro", 2, kTitle, kWeb); });
    EXPECT_EQ(error.code(), 5);
    EXPECT_STREQ(error.what(), "File access denied");
    ::chmod((tf / "ro").c_str(), 0755);
}

/** How the one file a ScriptedFileSystem hands out behaves. */
struct FileScript
{
    std::size_t maxPerWrite = SIZE_MAX; ///< short writes
    std::size_t capacity = SIZE_MAX;    ///< bytes accepted before writes fail
    int writeError = 0;                 ///< errno once full; 0: writes return 0 instead
    int closeError = 0;
};

class ScriptedFile final : public File
{
public:
    ScriptedFile(const FileScript& script, std::string& bytes) : m_script(script), m_bytes(bytes) {}

    std::int64_t size() override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t read(void*, std::size_t) override { return 0; }
    std::int64_t write(const void* buffer, std::size_t n) override
    {
        const auto room = m_script.capacity - m_bytes.size();
        if (room == 0 && m_script.writeError != 0) {
            m_error = m_script.writeError;
            return -1;
        }
        const auto count = std::min({n, room, m_script.maxPerWrite});
        m_bytes.append(static_cast<const char*>(buffer), count);
        return static_cast<std::int64_t>(count);
    }
    bool sync() override { return true; }
    bool close() override
    {
        m_error = m_script.closeError;
        return m_error == 0;
    }
    int lastError() const override { return m_error; }

private:
    FileScript m_script;
    std::string& m_bytes;
    int m_error = 0;
};

/** A disk whose one created file follows a script; createFile fails with `createError`. */
class ScriptedFileSystem final : public FileSystem
{
public:
    FileScript script;
    int createError = 0;
    std::string createdPath;
    std::string bytes;

    bool fileExists(const std::string&) override { return false; }
    bool folderExists(const std::string&) override { return true; }
    bool createFolder(const std::string&) override { return true; }
    bool setCurrentDirectory(const std::string&) override { return true; }
    std::string currentDirectory() override { return "/"; }
    void leaveCurrentDirectory() override {}
    DriveKind driveKind(const std::string&) override { return DriveKind::Fixed; }
    std::optional<std::uint64_t> freeSpace() override { return std::nullopt; }
    bool deleteFile(const std::string&) override { return true; }
    bool syncFolder(const std::string&) override { return true; }
    std::unique_ptr<File> openRead(const std::string&) override { return nullptr; }
    std::unique_ptr<File> createFile(const std::string& path) override
    {
        createdPath = path;
        if (createError != 0)
            return nullptr;
        return std::make_unique<ScriptedFile>(script, bytes);
    }
    int lastError() const override { return createError; }
};

TEST(MergeBatchTest, KeepsWritingAfterShortWrites)
{
    ScriptedFileSystem fs;
    fs.script.maxPerWrite = 7;
    mergebatch::write(fs, "holiday.avi", "/dest", 3, kTitle, kWeb);
    EXPECT_EQ(fs.createdPath, "/dest/holiday.avi.bat");
    EXPECT_EQ(fs.bytes, mergebatch::text("holiday.avi", 3, kTitle, kWeb));
}

TEST(MergeBatchTest, TurnsWriteFailuresIntoInOutErrors)
{
    struct
    {
        const char* label;
        int createError;
        FileScript script;
        int expectedCode;
        std::string expectedText;
    } const cases[] = {
        {"no more handles", EMFILE, {}, 4, "Too many open files"},
        {"write returns nothing", 0, {.capacity = 20}, 101, "Disk full"},
        {"write reports a full disk", 0, {.capacity = 20, .writeError = ENOSPC}, 101, "Disk full"},
        {"write fails",
         0,
         {.capacity = 20, .writeError = EIO},
         InOutError::codeForSystemError(EIO),
         "I/O error " + std::to_string(InOutError::codeForSystemError(EIO))},
        {"close reports a full disk", 0, {.closeError = ENOSPC}, 101, "Disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedFileSystem fs;
        fs.createError = c.createError;
        fs.script = c.script;
        const auto error =
            thrownBy([&] { mergebatch::write(fs, "holiday.avi", "/dest/", 3, kTitle, kWeb); });
        EXPECT_EQ(error.code(), c.expectedCode);
        EXPECT_EQ(error.what(), c.expectedText);
    }
}

} // namespace
} // namespace quillo
