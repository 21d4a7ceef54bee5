// Pieces read back from their medium after they are written: a disk that keeps what it was given
// passes, one that claims more room than it has (a fake-capacity stick that wraps writes around)
// stops the split, naming the spoilt piece and the medium.
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;

class ReadBackTest : public ::testing::Test
{
protected:
    void SetUp() override { prepare(fs, split); }

    // A stick with room to spare at /media/stick, the source and a split of 1,000-byte pieces
    // onto it with read-back.
    void prepare(SimulatedFileSystem& disk, EasySplit& splitter) const
    {
        disk.addFolder("/src");
        disk.addFolder("/media/stick");
        disk.insertMedium("/media/stick", DriveKind::Removable, 1'000'000);
        disk.addFile("/src/film", source);
        splitter.setSourceFN("/src/film");
        splitter.setDestFolder("/media/stick/");
        splitter.setSplitSize(1000);
        splitter.setReadBack(true);
    }

    std::vector<std::string> pieces(int count) const
    {
        std::vector<std::string> names;
        for (int number = 1; number <= count; ++number)
            names.push_back("/media/stick/film." + std::to_string(number));
        return names;
    }

    // Journal lines of `kind` ("sync", "rename" ...) about files on the stick.
    static std::vector<std::string> journalled(const SimulatedFileSystem& disk,
                                               const std::string& kind)
    {
        std::vector<std::string> lines;
        for (const auto& line : disk.journal()) {
            if (line.rfind(kind + " ", 0) == 0 && line.find(" /media/stick/") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    const std::string source = test::patternBytes(3000);
};

TEST_F(ReadBackTest, ReadsEveryPieceBackFromTheMediumAfterItWasSynced)
{
    for (const bool checksum : {true, false}) {
        SCOPED_TRACE(checksum ? "with checksum file" : "without checksum file");
        SimulatedFileSystem disk;
        EasySplit splitter(disk);
        prepare(disk, splitter);
        splitter.setChecksum(checksum);
        ASSERT_EQ(splitter.split(), srComplete) << describe(splitter.lastFailure());
        EXPECT_EQ(disk.mediumReads(), pieces(3));
        // Without delete-source the pieces would not be synced; a read-back needs them on the
        // medium.
        EXPECT_EQ(journalled(disk, "sync").size(), 3u);
        EXPECT_TRUE(splitter.failedMedium().empty());
        for (std::size_t number = 1; number <= 3; ++number)
            EXPECT_EQ(disk.content(pieces(3)[number - 1]),
                      source.substr((number - 1) * 1000, 1000));
    }
}

TEST_F(ReadBackTest, AStickThatWrapsWritesAroundStopsTheSplitNamingThePieceItSpoilt)
{
    // The stick keeps 2,500 bytes: the last piece's second half lands on the first piece's
    // first half, while the last piece itself reads back well.
    const struct
    {
        bool checksum;
        std::uint64_t realBytes;
    } cases[] = {
        {true, 2500},
        {false, 2500},
        {true, 1500}, // piece 2 wraps onto piece 1, piece 3 onto 2 and 1
        {true, 700},  // each piece wraps onto itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "keeps " << c.realBytes << " bytes, checksum " << c.checksum);
        SimulatedFileSystem disk;
        EasySplit splitter(disk);
        prepare(disk, splitter);
        disk.setFakeCapacity("/media/stick", c.realBytes);
        splitter.setChecksum(c.checksum);

        EXPECT_EQ(splitter.split(), srReadBackFailed);
        EXPECT_EQ(splitter.lastFailure(),
                  (EngineError{"/media/stick/film.1", EngineError::kReadBackDiffers}));
        EXPECT_EQ(splitter.failedMedium(), "/media/stick");
        EXPECT_FALSE(splitter.complete());
        // Nothing that looks like a set is left on the faulty stick; the source stays.
        for (const auto& name : disk.listFolder("/media/stick"))
            ADD_FAILURE() << name << " was left behind";
        EXPECT_EQ(disk.content("/src/film"), source);
    }
}

TEST_F(ReadBackTest, WithoutReadBackTheFakeStickGoesUnnoticed)
{
    // What the option is for: the system's cache shows the pieces as they were written.
    fs.setFakeCapacity("/media/stick", 2500);
    split.setReadBack(false);
    split.setChecksum(true);
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_TRUE(fs.mediumReads().empty());
    EXPECT_EQ(fs.content("/media/stick/film.1"), source.substr(0, 1000));
}

#ifndef _WIN32 // sticks mount at folders of their own on Linux only
TEST_F(ReadBackTest, AFullStickIsReadBackBeforeTheNextOneIsAskedFor)
{
    fs.addFolder("/media/user/A");
    fs.addFolder("/media/user/B");
    fs.insertMedium("/media/user/A", DriveKind::Removable, 2000);
    split.setDestFolder("/media/user/A/");
    split.setSplitMethod(smFreeSpace);
    std::vector<std::string> readWhenAsked;
    split.setOnNeedDiskAt([&](DiskRequest&) {
        readWhenAsked = fs.mediumReads();
        fs.ejectMedium("/media/user/A");
        fs.insertMedium("/media/user/B", DriveKind::Removable, 2000);
    });
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(readWhenAsked, std::vector<std::string>{"/media/user/A/film.1"});
    EXPECT_EQ(fs.mediumReads(),
              (std::vector<std::string>{"/media/user/A/film.1", "/media/user/B/film.2"}));
}

TEST_F(ReadBackTest, AFakeStickIsFoundBeforeItIsTakenOut)
{
    fs.addFolder("/media/user/A");
    fs.insertMedium("/media/user/A", DriveKind::Removable, 2000);
    fs.setFakeCapacity("/media/user/A", 1200);
    split.setDestFolder("/media/user/A/");
    split.setSplitSize(1000);
    bool asked = false;
    split.setOnNeedDiskAt([&](DiskRequest&) { asked = true; });
    EXPECT_EQ(split.split(), srReadBackFailed);
    EXPECT_FALSE(asked) << "nobody may take a faulty disk out believing its pieces safe";
    EXPECT_EQ(split.lastFailure(),
              (EngineError{"/media/user/A/film.1", EngineError::kReadBackDiffers}));
    EXPECT_EQ(split.failedMedium(), "/media/user/A");
}
#endif

TEST_F(ReadBackTest, APieceThatCannotBeReadBackFailsTheSplit)
{
    fs.failOn(SimulatedFileSystem::Call::OpenRead, "/media/stick/film.2", test::code::kIoError);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/media/stick/film.2", test::code::kIoError}));
    EXPECT_TRUE(split.failedMedium().empty());
}

} // namespace
} // namespace quillo
