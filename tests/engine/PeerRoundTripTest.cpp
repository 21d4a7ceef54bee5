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

// Tests that run on real folders from RealFolderTest, whose results are checked by standard shell
// tools (cat, 7zz, split, sha256sum) through std::system.
class PeerRoundTripTest : public test::RealFolderTest
{
protected:
    static void run(const std::string& command)
    {
        // A nonzero shell status fails the test at once, and the command text is printed with the
        // failure.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Wraps paths in single quotes so names with spaces, such as "my file.bin", reach the shell as
    // one word.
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
    // 12 × 4096 + 123 bytes in 4096-byte pieces gives 12 full pieces and one of 123 bytes: 13 in
    // all.
    ASSERT_EQ(split.pieceCount(), 13u);
    // The pieces' folder stays free to be unmounted: the process never went there.
    EXPECT_EQ(std::filesystem::current_path(), before);

    std::string command = "cat";
    // The pieces are named one by one, because a glob sorted as text would put .10 before .2.
    for (int number = 1; number <= 13; ++number)
        command += " " + quoted(folder / "pieces/my file.bin." + std::to_string(number));
    run(command + " > " + quoted(folder / "joined/by-cat"));
    EXPECT_EQ(test::readFile(folder / "joined/by-cat"), bytes);
}

// Zero-padded sets are for other programs' joiners: 7-Zip opens the first piece and finds the rest
// by name, and a shell's glob, which sorts by text, lists them in number order because every name
// of a set has as many digits (999 pieces: three, 1,000: four).
TEST_F(PeerRoundTripTest, PaddedSetsOpenIn7ZipAndJoinByCatInTextOrder)
{
#ifdef _WIN32
    GTEST_SKIP() << "7zz and cat are run on Linux";
#endif
    if (std::system("command -v 7zz >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "7zz is not installed; install it (Debian: apt-get install 7zip), as "
                        "scripts/setup does";
    // With 999 pieces every number has three digits; with 1000 pieces it has four, so "0001" sorts
    // before "1000".
    const struct
    {
        std::uint32_t pieces;
        const char* first;
        const char* last;
    } cases[] = {{999, "data.bin.001", "data.bin.999"}, {1000, "data.bin.0001", "data.bin.1000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto set = folder / ("set" + std::to_string(c.pieces));
        std::filesystem::create_directories(set + "/7z");
        // pieces × 512 − 100 bytes gives exactly that many pieces, the last of 412 bytes.
        const auto bytes = test::patternBytes(c.pieces * 512 - 100, c.pieces);
        test::writeFile(set + "/data.bin", bytes);
        EasySplit split(fs);
        split.setSourceFN(set + "/data.bin");
        split.setDestFolder(set + "/pieces");
        split.setNewFolder(true);
        split.setSplitSize(512);
        split.setPaddedNames(true);
        split.setChecksum(true);
        ASSERT_EQ(split.split(), srComplete);
        ASSERT_EQ(split.pieceCount(), c.pieces);
        ASSERT_TRUE(std::filesystem::exists(set + "/pieces/" + c.first));
        ASSERT_TRUE(std::filesystem::exists(set + "/pieces/" + c.last));

        // 7zz is given only the first piece and must find the others by their names. -y answers
        // its prompts, and -o../7z writes into the set's 7z folder.
        run("cd " + quoted(set + "/pieces") + " && 7zz x -y -o../7z " + c.first + " >/dev/null");
        EXPECT_EQ(test::readFile(set + "/7z/data.bin"), bytes) << "7zz x " << c.first;
        // The glob leaves out data.bin.sha256, whose suffix starts with a letter, so only the
        // numbered pieces are joined.
        run("cd " + quoted(set + "/pieces") + " && cat data.bin.[0-9]* > ../by-cat");
        EXPECT_EQ(test::readFile(set + "/by-cat"), bytes) << "cat data.bin.[0-9]*";
        // Each piece is checked against the checksum file the split wrote; --quiet prints only
        // mismatches.
        run("cd " + quoted(set + "/pieces") + " && sha256sum --quiet -c data.bin.sha256");
    }
}

TEST_F(PeerRoundTripTest, PiecesOfTheSplitToolMergeIntoTheSource)
{
#ifdef _WIN32
    GTEST_SKIP() << "split is a POSIX tool";
#endif
    const auto source = folder / "data.tar";
    const auto bytes = test::patternBytes(11 * 3000 + 1);
    test::writeFile(source, bytes);
    // 33001 bytes in 3000-byte parts gives 11 full parts and one of a single byte.
    run("split -b 3000 " + quoted(source) + " " + quoted(folder / "pieces/part-"));

    // split names its pieces in letter order, which is their byte order.
    std::vector<std::filesystem::path> parts;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "pieces"))
        parts.push_back(entry.path());
    // Sorting the letter suffixes (aa, ab, …) puts the parts in byte order before they are
    // numbered.
    std::sort(parts.begin(), parts.end());
    ASSERT_EQ(parts.size(), 12u);
    for (std::size_t i = 0; i < parts.size(); ++i)
        std::filesystem::rename(parts[i], folder / "pieces/data.tar." + std::to_string(i + 1));

    EasyMerge merge(fs);
    merge.setSourceFN(folder / "pieces/data.tar.1");
    merge.setDestFolder(folder / "joined");
    // Only piece 1 is named; the merge finds all 12 pieces by itself, as pieceCount confirms.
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
    // No split size is set, so the default is used; the next assertion expects it to cut 3 ×
    // 1457664 + 17 bytes into four pieces.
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
    // The held source stops the split before any piece is written, and the failure names the
    // source.
    EXPECT_EQ(split.split(), srSourceBusy);
    EXPECT_EQ(split.lastFailure().path, source);
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(split.lastFailure().code))
        << split.lastFailure().code;
    EXPECT_FALSE(std::filesystem::exists(folder / "pieces/busy.bin.1"));

    other.release();
    // The same split object succeeds once the other holder lets go.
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
    // The failure names the held second piece, not the first piece that was opened.
    EXPECT_EQ(merge.lastFailure().path, folder / "pieces/busy.bin.2");
    EXPECT_TRUE(syscode::meansHeldByAnotherProgram(merge.lastFailure().code))
        << merge.lastFailure().code;
    EXPECT_EQ(test::readFile(folder / "joined/busy.bin"), "the joined file of an earlier merge");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "joined"), {}), 1)
        << "no temporary file left";

    other.release();
    merge.setSourceFN(folder / "pieces/busy.bin.1");
    EXPECT_EQ(merge.merge(), mrComplete);
    // After the retry the joined file is the two pieces in order: "first " + "second".
    EXPECT_EQ(test::readFile(folder / "joined/busy.bin"), "first second");
}

} // namespace
} // namespace quillo
