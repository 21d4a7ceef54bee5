// The engines' promises on the real file system: things that are not regular files are left
// alone, names are checked before writing, a killed split leaves no short piece, and a source
// that changed is not deleted. Runs writing at once from several threads draw temporary names of
// their own.
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "OutputFile.h"
#include "RealFolderTest.h"
#include "SourceRemoval.h"
#include "SystemErrors.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillo {
namespace {

namespace stdfs = std::filesystem;

class RealFileSafetyTest : public test::RealFolderTest
{
protected:
    static std::vector<std::string> names(const std::string& path)
    {
        std::vector<std::string> found;
        for (const auto& entry : stdfs::directory_iterator(path))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Splits `source` into 1000-byte pieces in pieces/.
    void configure(EasySplit& split, const std::string& source)
    {
        split.setSourceFN(source);
        split.setDestFolder(folder / "pieces");
        split.setSplitSize(1000);
        split.setCacheSize(250);
    }
};

/** Something other than a regular file, made at a name. */
struct NotAFile
{
    const char* what;
    std::function<void(const test::TempFolder&, const std::string&)> make;
    stdfs::file_type type;
};

const NotAFile kNotFiles[] = {
#ifdef _WIN32
    // Windows has no pipes, and the runtime makes no links there.
    {"folder",
     [](const test::TempFolder&, const std::string& name) { stdfs::create_directory(name); },
     stdfs::file_type::directory},
#else
    {"pipe", [](const test::TempFolder&, const std::string& name) { ::mkfifo(name.c_str(), 0600); },
     stdfs::file_type::fifo},
    {"dangling link",
     [](const test::TempFolder& folder, const std::string& name) {
         stdfs::create_symlink(folder / "nothing", name);
     },
     stdfs::file_type::symlink},
    {"link to a folder",
     [](const test::TempFolder& folder, const std::string& name) {
         stdfs::create_symlink(folder / "joined", name);
     },
     stdfs::file_type::symlink},
    {"link to a file",
     [](const test::TempFolder& folder, const std::string& name) {
         stdfs::create_symlink(folder / "linked", name);
     },
     stdfs::file_type::symlink},
#endif
};

TEST_F(RealFileSafetyTest, NothingButARegularFileIsReplacedAtAPieceName)
{
    const auto source = folder / "data";
    test::writeFile(source, test::patternBytes(2500));
    test::writeFile(folder / "linked", "linked file");
    for (const auto& c : kNotFiles) {
        SCOPED_TRACE(c.what);
        const auto piece = folder / "pieces/data.3";
        c.make(folder, piece);
        EasySplit split(fs);
        configure(split, source);
        bool asked = false;
        split.setOnOverWrite([&](const std::string&, bool&) { asked = true; });

        EXPECT_EQ(split.split(), srFailed);
        EXPECT_EQ(split.lastFailure(), (EngineError{piece, EngineError::kNotAFile}));
        EXPECT_FALSE(asked);
        EXPECT_EQ(stdfs::symlink_status(piece).type(), c.type);
        EXPECT_EQ(names(folder / "pieces"), std::vector<std::string>{"data.3"})
            << "every name is checked before the first piece";
        EXPECT_EQ(test::readFile(folder / "linked"), "linked file");
        stdfs::remove(piece);
    }
}

TEST_F(RealFileSafetyTest, NothingButARegularFileIsReplacedAtTheJoinedName)
{
    test::writeFile(folder / "pieces/data.1", "one");
    test::writeFile(folder / "pieces/data.2", "two");
    test::writeFile(folder / "linked", "linked file");
    const auto joined = folder / "joined/data";
    for (const auto& c : kNotFiles) {
        SCOPED_TRACE(c.what);
        c.make(folder, joined);
        EasyMerge merge(fs);
        merge.setSourceFN(folder / "pieces/data.1");
        merge.setDestFolder(folder / "joined");
        bool asked = false;
        merge.setOnOverWrite([&](const std::string&, bool&) { asked = true; });

        EXPECT_EQ(merge.merge(), mrFailed);
        EXPECT_EQ(merge.lastFailure(), (EngineError{joined, EngineError::kNotAFile}));
        EXPECT_FALSE(asked);
        EXPECT_EQ(stdfs::symlink_status(joined).type(), c.type);
        EXPECT_EQ(names(folder / "joined"), std::vector<std::string>{"data"});
        EXPECT_EQ(test::readFile(folder / "linked"), "linked file");
        stdfs::remove(joined);
    }
}

TEST_F(RealFileSafetyTest, NameTooLongForTheFolderIsRefusedBeforeAnyPiece)
{
#ifdef _WIN32
    GTEST_SKIP() << "the whole path would pass the 260 characters (MAX_PATH) that Windows' "
                    "code-page calls take, which stops it before any name limit";
#endif
    // 253 bytes: "N.1" to "N.9" fit the usual 255, "N.10" does not.
    const auto source = folder / std::string(253, 'n');
    test::writeFile(source, test::patternBytes(9 * 1000 + 1)); // ten pieces
    EasySplit split(fs);
    configure(split, source);

    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{folder / "pieces/" + std::string(253, 'n') + ".10",
                                                syscode::kNameTooLong}));
    EXPECT_TRUE(names(folder / "pieces").empty());
}

TEST_F(RealFileSafetyTest, KilledSplitLeavesNoShortPieceUnderAFinalName)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs fork()";
#else
    const auto source = folder / "data";
    const auto bytes = test::patternBytes(3000);
    test::writeFile(source, bytes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SystemFileSystem childFs;
        EasySplit split(childFs);
        configure(split, source);
        int steps = 0;
        // Four steps make piece 1; the kill comes after the first step of piece 2.
        split.setOnProgress([&](std::uint32_t) {
            if (++steps == 5)
                ::raise(SIGKILL);
        });
        static_cast<void>(split.split());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    EXPECT_EQ(test::readFile(folder / "pieces/data.1"), bytes.substr(0, 1000));
    EXPECT_FALSE(stdfs::exists(folder / "pieces/data.2"));
    // Besides the complete piece, at most the second one's temporary file and the set's lock
    // file, which the system no longer holds.
    auto left = names(folder / "pieces");
    std::erase(left, "data.1");
    ASSERT_LE(left.size(), 2u);
    for (const auto& name : left)
        EXPECT_TRUE(name.starts_with(".")) << "only a temporary name may remain: " << name;
#endif
}

TEST_F(RealFileSafetyTest, SourceChangedWhileItIsSplitIsReportedAndKept)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows holds the source unshared during the split, so nothing can change it";
#endif
    const auto source = folder / "data";
    const auto bytes = test::patternBytes(2500);
    {
        test::writeFile(source, bytes);
        EasySplit split(fs);
        configure(split, source);
        bool appended = false;
        split.setOnProgress([&](std::uint32_t) {
            if (!std::exchange(appended, true))
                std::ofstream(source, std::ios::binary | std::ios::app) << "appended";
        });
        // The pieces would lack what was added: no complete set, and none left.
        ASSERT_EQ(split.split(), srFailed);
        EXPECT_EQ(split.lastFailure(), (EngineError{source, EngineError::kSourceChanged}));
        EXPECT_EQ(deleteSplitSource(fs, split), (EngineError{source, EngineError::kIncomplete}));
        EXPECT_TRUE(stdfs::exists(source));
        EXPECT_TRUE(names(folder / "pieces").empty());
    }
    stdfs::remove_all(folder / "pieces");
    stdfs::create_directory(folder / "pieces");
    {
        test::writeFile(source, bytes);
        EasySplit split(fs);
        configure(split, source);
        // Into the second piece: a kernel copy may have moved the whole first one before the
        // first step is reported.
        split.setOnProgress([&](std::uint32_t) { stdfs::resize_file(source, 1100); });
        EXPECT_EQ(split.split(), srFailed);
        EXPECT_EQ(split.lastFailure(), (EngineError{source, EngineError::kEndedEarly}));
        EXPECT_TRUE(names(folder / "pieces").empty()) << "no piece, not even the whole first";
    }
}

TEST_F(RealFileSafetyTest, SourceGoesOnlyWhileItAndThePiecesAreTheFilesOfTheSplit)
{
    const struct
    {
        const char* what;
        std::function<void(const test::TempFolder&)> change;
        std::string blamed;
        int code;
    } cases[] = {
        {"nothing", [](const test::TempFolder&) {}, "", 0},
        {"source replaced",
         [](const test::TempFolder& f) {
             test::writeFile(f / "other", test::readFile(f / "data"));
             stdfs::rename(f / "other", f / "data");
         },
         "data", EngineError::kSourceChanged},
        {"piece replaced",
         [](const test::TempFolder& f) {
             test::writeFile(f / "pieces/copy", test::readFile(f / "pieces/data.2"));
             stdfs::rename(f / "pieces/copy", f / "pieces/data.2");
         },
         "pieces/data.2", EngineError::kPieceChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto source = folder / "data";
        test::writeFile(source, test::patternBytes(2500));
        EasySplit split(fs);
        configure(split, source);
#ifdef _WIN32
        // As the window and the command line do: Windows syncs a file only through a handle that
        // may write to it.
        split.setSyncPieces(true);
#endif
        ASSERT_EQ(split.split(), srComplete);
        c.change(folder);

        const auto failure = deleteSplitSource(fs, split);
        EXPECT_EQ(failure, (EngineError{c.blamed.empty() ? "" : folder / c.blamed, c.code}));
        EXPECT_EQ(stdfs::exists(source), c.code != 0);
    }
}

// Each thread has a disk object of its own, as each run has; only the names are shared ground.
TEST_F(RealFileSafetyTest, TemporaryFilesMadeAtOnceFromSeveralThreadsAllGetTheirOwnNames)
{
    constexpr int kThreads = 4;
    constexpr int kFilesEach = 64;
    SystemFileSystem disks[kThreads]; // outlive the files, which remove themselves through them
    std::vector<std::vector<std::unique_ptr<OutputFile>>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                EngineError error;
                made[t].push_back(OutputFile::create(disks[t], folder / "pieces/data.1", error));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<std::string> names;
    for (const auto& files : made) {
        for (const auto& file : files) {
            ASSERT_NE(file, nullptr);
            names.insert(file->temporaryPath());
        }
    }
    EXPECT_EQ(names.size(), std::size_t{kThreads * kFilesEach});
}

} // namespace
} // namespace quillo
