// The parity files a split writes, read by Debian's stock par2 tool: it must find the set intact
// and rebuild a piece that is gone or damaged from them alone.
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "RealFolderTest.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace stdfs = std::filesystem;

class ParityToolTest : public test::RealFolderTest
{
protected:
    void SetUp() override
    {
        RealFolderTest::SetUp();
        if (std::system("command -v par2 > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "par2 is not installed (scripts/setup installs it)";
    }

    // Runs par2 with `arguments` in the pieces' folder, its output hidden; its exit status.
    int par2(const std::string& arguments) const
    {
        const auto line =
            "cd '" + folder / "pieces" + "' && par2 " + arguments + " > /dev/null 2>&1";
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string piece(const std::string& name, std::uint32_t number) const
    {
        return folder / ("pieces/" + name + "." + std::to_string(number));
    }

    // The pieces joined, in number order.
    std::string joined(const std::string& name, std::uint32_t count) const
    {
        std::string bytes;
        for (std::uint32_t number = 1; number <= count; ++number)
            bytes += test::readFile(piece(name, number));
        return bytes;
    }
};

// Each set: par2 finds it whole, rebuilds its last (shortest) piece when it is gone and its
// first when a byte of it changed.
TEST_F(ParityToolTest, StockToolVerifiesTheSetAndRebuildsAMissingOrDamagedPiece)
{
    const struct
    {
        const char* name;
        std::uint32_t pieceSize;
        std::size_t sourceSize;
    } cases[] = {
        {"one byte.bin", 1, 7},
        {"three.bin", 3, 3 * 5 + 2},
        {"floppy \xc3\xa9t\xc3\xa9.img", 1'457'664, 3 * 1'457'664 + 1000},
        {"sixteen.bin", 16u << 20, (std::size_t{2} << 24) + 12'345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = test::patternBytes(c.sourceSize, c.pieceSize);
        test::writeFile(folder / c.name, source);
        EasySplit split(fs);
        split.setSourceFN(folder / c.name);
        split.setDestFolder(folder / "pieces");
        split.setSplitSize(c.pieceSize);
        split.setChecksum(true);
        split.setParity(true);
        ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
        const auto count = split.pieceCount();
        const std::string index = std::string("'") + c.name + ".par2'";
        EXPECT_EQ(par2("verify " + index), 0) << "the set as written";

        stdfs::remove(piece(c.name, count));
        EXPECT_NE(par2("verify " + index), 0) << "a piece gone";
        EXPECT_EQ(par2("repair " + index), 0);
        EXPECT_EQ(joined(c.name, count), source) << "the last piece rebuilt";

        auto first = test::readFile(piece(c.name, 1));
        first[first.size() / 2] = static_cast<char>(first[first.size() / 2] ^ 0x40);
        test::writeFile(piece(c.name, 1), first);
        EXPECT_EQ(par2("repair " + index), 0);
        EXPECT_EQ(joined(c.name, count), source) << "the first piece rebuilt";
    }
}

// Pieces that fill disks of different sizes: the largest comes last but one, so the slice size
// is known only at the end, and the earlier pieces are padded to it.
TEST_F(ParityToolTest, FreeSpacePiecesOfDifferentSizesAreRebuilt)
{
    test::SimulatedFileSystem disks;
    disks.addFolder("/src");
    disks.addFolder("/media/floppy");
    disks.insertMedium("/media/floppy", DriveKind::Removable, 1001);
    const auto source = test::patternBytes(1001 + 2999 + 1502);
    disks.addFile("/src/film", source);
    // The last disk also takes the parity files, the volume as large as the largest piece.
    const std::uint64_t room[] = {2999, 1502 + 8000};
    std::size_t changes = 0;
    EasySplit split(disks);
    split.setSourceFN("/src/film");
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    split.setParity(true);
    std::vector<std::string> pieces;
    split.setOnNeedDisk([&](std::uint32_t number, bool& proceed) {
        // The full disk's piece is copied off before it is taken out.
        const auto name = "film." + std::to_string(number - 1);
        test::writeFile(folder / ("pieces/" + name), disks.content("/media/floppy/" + name));
        disks.ejectMedium("/media/floppy");
        disks.insertMedium("/media/floppy", DriveKind::Removable, room[changes++]);
        proceed = true;
    });
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    ASSERT_EQ(split.pieceCount(), 3u);
    for (const std::string name : {"film.3", "film.par2", "film.vol0+1.par2"})
        test::writeFile(folder / ("pieces/" + name), disks.content("/media/floppy/" + name));

    EXPECT_EQ(par2("verify film.par2"), 0);
    for (std::uint32_t gone = 1; gone <= 3; ++gone) {
        SCOPED_TRACE(gone);
        stdfs::remove(piece("film", gone));
        EXPECT_EQ(par2("repair film.par2"), 0);
        EXPECT_EQ(joined("film", 3), source);
    }
}

} // namespace
} // namespace quillo
