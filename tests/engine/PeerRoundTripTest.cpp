// Real files on the real file system, checked against the system's own tools.
#include "EasyMerge.h"
#include "EasySplit.h"
#include "HeldFile.h"
#include "RealFolderTest.h"
#include "SystemErrors.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace quillo {
namespace {

class PeerRoundTripTest : public test::RealFolderTest
{
protected:
    static void run(const std::string& command)
    {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    static std::string quoted(const std::string& path) { return "'" + path + "'"; }
};

TEST_F(PeerRoundTripTest, OurPiecesJoinedByCatInNumberOrderGiveTheSource)
{
#ifdef _WIN32
    GTEST_SKIP() << "cat is a POSIX tool";
#endif
    const auto source = folder / "my file.bin";
    const auto bytes = test::patternBytes(12 * 4096 + 123);
    test::writeFile(source, bytes);
    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(folder / "pieces");
    split.setSplitSize(4096);
    split.setCacheSize(1000);
    const auto before = std::filesystem::current_path();
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(split.pieceCount(), 13u);
    // The pieces' folder stays free to be unmounted: the process never went there.
    EXPECT_EQ(std::filesystem::current_path(), before);

    std::string command = "cat";
    for (int number = 1; number <= 13; ++number)
        command += " " + quoted(folder / "pieces/my file.bin." + std::to_string(number));
    run(command + " > " + quoted(folder / "joined/by-cat"));
    EXPECT_EQ(test::readFile(folder / "joined/by-cat"), bytes);
}

TEST_F(PeerRoundTripTest, PiecesOfTheSplitToolMergeIntoTheSource)
{
#ifdef _WIN32
    GTEST_SKIP() << "split is a POSIX tool";
#endif
    const auto source = folder / "data.tar";
    const auto bytes = test::patternBytes(11 * 3000 + 1);
    test::writeFile(source, bytes);
    run("split -b 3000 " + quoted(source) + " " + quoted(folder / "pieces/part-"));

    // split names its pieces in letter order, which is their byte order.
    std::vector<std::filesystem::path> parts;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "pieces"))
        parts.push_back(entry.path());
    std::sort(parts.begin(), parts.end());
    ASSERT_EQ(parts.size(), 12u);
    for (std::size_t i = 0; i < parts.size(); ++i)
        std::filesystem::rename(parts[i], folder / "pieces/data.tar." + std::to_string(i + 1));

    EasyMerge merge(fs);
    merge.setSourceFN(folder / "pieces/data.tar.1");
    merge.setDestFolder(folder / "joined");
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(merge.pieceCount(), 12u);
    EXPECT_EQ(test::readFile(folder / "joined/data.tar"), bytes);
}

TEST_F(PeerRoundTripTest, SplitAndMergeRoundTripWithWholePieceSteps)
{
    const auto source = folder / "image.iso";
    const auto bytes = test::patternBytes(3 * 1457664 + 17);
    test::writeFile(source, bytes);
    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(folder / "pieces");
    split.setAutoCache(true);
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(split.pieceCount(), 4u);

    EasyMerge merge(fs);
    merge.setSourceFN(folder / "pieces/image.iso.1");
    merge.setDestFolder(folder / "joined");
    merge.setAutoCache(true);
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(test::readFile(folder / "joined/image.iso"), bytes);
}

TEST_F(PeerRoundTripTest, FileLockedByAnotherProgramIsRefused)
{
    const auto source = folder / "busy.bin";
    test::writeFile(source, "some bytes");
    test::HeldFile other(source);
    ASSERT_TRUE(other.held());

    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(folder / "pieces");
    EXPECT_EQ(split.split(), srSourceBusy);
    EXPECT_EQ(split.lastFailure().path, source);
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(split.lastFailure().code))
        << split.lastFailure().code;
    EXPECT_FALSE(std::filesystem::exists(folder / "pieces/busy.bin.1"));

    other.release();
    EXPECT_EQ(split.split(), srComplete);
}

TEST_F(PeerRoundTripTest, PieceLockedByAnotherProgramKeepsTheExistingJoinedFile)
{
    test::writeFile(folder / "pieces/busy.bin.1", "first ");
    test::writeFile(folder / "pieces/busy.bin.2", "second");
    test::writeFile(folder / "joined/busy.bin", "the joined file of an earlier merge");
    test::HeldFile other(folder / "pieces/busy.bin.2");
    ASSERT_TRUE(other.held());

    EasyMerge merge(fs);
    merge.setSourceFN(folder / "pieces/busy.bin.1");
    merge.setDestFolder(folder / "joined");
    EXPECT_EQ(merge.merge(), mrSourceBusy);
    EXPECT_EQ(merge.lastFailure().path, folder / "pieces/busy.bin.2");
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(merge.lastFailure().code))
        << merge.lastFailure().code;
    EXPECT_EQ(test::readFile(folder / "joined/busy.bin"), "the joined file of an earlier merge");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "joined"), {}), 1)
        << "no temporary file left";

    other.release();
    merge.setSourceFN(folder / "pieces/busy.bin.1");
    EXPECT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(test::readFile(folder / "joined/busy.bin"), "first second");
}

} // namespace
} // namespace quillo
