// The parity files a split writes, on a simulated disk: the recovery slice's bytes, the files as
// names of the set (asked about, replaced, left behind by no failed split), and the limit on
// their slices. The stock tool reads them in ParityToolTest.
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "ParityFiles.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

constexpr std::string_view kRecoveryType{"PAR 2.0\0RecvSlic", 16};

std::uint64_t numberAt(const std::string& bytes, std::size_t at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

class ParityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        fs.addFile("/src/notes.txt", sourceBytes);
        split.setSourceFN("/src/notes.txt");
        split.setDestFolder("/out/");
        split.setSplitSize(3);
        split.setParity(true);
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    const std::string sourceBytes = "abcdefghij";
};

// Pieces "abc", "def", "ghi", "j" make slices of 4 bytes, each padded with zeros.
TEST_F(ParityTest, TheVolumeHoldsTheXorOfThePaddedPiecesAndTheIndexNoRecoveryData)
{
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    const auto volume = fs.content("/out/notes.txt.vol0+1.par2");
    ASSERT_GE(volume.size(), 72u);
    EXPECT_EQ(volume.substr(0, 8), std::string("PAR2\0PKT", 8));
    EXPECT_EQ(numberAt(volume, 8), 64u + 4 + 4) << "header, exponent, one slice";
    EXPECT_EQ(volume.substr(48, 16), kRecoveryType);
    EXPECT_EQ(volume.substr(64, 4), std::string(4, '\0')) << "exponent 0";
    const std::string slice{static_cast<char>('a' ^ 'd' ^ 'g' ^ 'j'),
                            static_cast<char>('b' ^ 'e' ^ 'h'), static_cast<char>('c' ^ 'f' ^ 'i'),
                            '\0'};
    EXPECT_EQ(volume.substr(68, 4), slice);

    const auto index = fs.content("/out/notes.txt.par2");
    EXPECT_EQ(index.find(kRecoveryType), std::string::npos);
    for (const auto& file : {index, volume}) {
        EXPECT_NE(file.find(std::string("PAR 2.0\0Creator\0", 16)), std::string::npos);
        for (const char* name : {"notes.txt.1", "notes.txt.4"})
            EXPECT_NE(file.find(name), std::string::npos) << "bare piece names: " << name;
        EXPECT_EQ(file.find("/out/"), std::string::npos) << "no folder in the names";
    }
}

// With a checksum file the parity's sums share threads with its digests, without one they run on
// their own: the files must come out the same either way, over pieces of several stretches.
TEST_F(ParityTest, TheChecksumFileChangesNoByteOfTheParityFiles)
{
    fs.addFolder("/summed");
    fs.addFile("/src/big", test::patternBytes((std::size_t{5} << 20) + 7, 1'000'003));
    split.setSourceFN("/src/big");
    split.setSplitSize((std::uint64_t{2} << 20) + 1);
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    split.setDestFolder("/summed/");
    split.setChecksum(true);
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    ASSERT_TRUE(fs.exists("/summed/big.sha256"));
    // Compared whole rather than printed: the volume is megabytes.
    for (const char* name : {"big.par2", "big.vol0+1.par2"}) {
        const bool same =
            fs.content(std::string("/summed/") + name) == fs.content(std::string("/out/") + name);
        EXPECT_TRUE(same) << name;
    }
}

// The parity files and the read-back name the pieces as they were written.
TEST_F(ParityTest, ZeroPaddedPiecesAreTheOnesTheParityDescribesAndTheReadBackReads)
{
    split.setPaddedNames(true);
    split.setReadBack(true);
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    const std::vector<std::string> pieces{"/out/notes.txt.001", "/out/notes.txt.002",
                                          "/out/notes.txt.003", "/out/notes.txt.004"};
    EXPECT_EQ(fs.mediumReads(), pieces);
    for (const auto* name : {"/out/notes.txt.par2", "/out/notes.txt.vol0+1.par2"}) {
        const auto file = fs.content(name);
        EXPECT_NE(file.find("notes.txt.001"), std::string::npos) << name;
        EXPECT_NE(file.find("notes.txt.004"), std::string::npos) << name;
        EXPECT_EQ(file.find("notes.txt.1"), std::string::npos) << name;
    }
}

TEST_F(ParityTest, ExistingParityFilesAreAskedAboutWithTheSetAndANoWritesNothing)
{
    fs.addFile("/out/notes.txt.par2", "old index");
    fs.addFile("/out/notes.txt.vol0+1.par2", "old volume");
    std::vector<std::string> asked;
    split.setOnOverWriteSet([&](const std::vector<std::string>& names, bool& overWrite) {
        asked = names;
        overWrite = false;
    });
    EXPECT_EQ(split.split(), srPieceNotReplaced);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/out/notes.txt.par2", "/out/notes.txt.vol0+1.par2"}));
    EXPECT_FALSE(fs.exists("/out/notes.txt.1"));
    EXPECT_EQ(fs.content("/out/notes.txt.par2"), "old index");

    split.setOnOverWriteSet([](const std::vector<std::string>&, bool&) {});
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_NE(fs.content("/out/notes.txt.par2"), "old index") << "replaced once agreed to";
}

// An earlier set's parity files would describe other pieces than the new ones.
TEST_F(ParityTest, WithoutParityAnEarlierSetsParityFilesGoOnceAgreedTo)
{
    fs.addFile("/out/notes.txt.par2", "old index");
    fs.addFile("/out/notes.txt.vol0+1.par2", "old volume");
    split.setParity(false);
    std::vector<std::string> asked;
    split.setOnOverWriteSet([&](const std::vector<std::string>& names, bool&) { asked = names; });
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/out/notes.txt.par2", "/out/notes.txt.vol0+1.par2"}));
    EXPECT_FALSE(fs.exists("/out/notes.txt.par2"));
    EXPECT_FALSE(fs.exists("/out/notes.txt.vol0+1.par2"));
}

// The last step, the removal of an earlier set's extra piece, fails after the parity files were
// written: they go with the pieces.
TEST_F(ParityTest, ASplitThatFailsAtTheEndLeavesNoParityFiles)
{
    fs.addFile("/out/notes.txt.9", "an earlier set's piece");
    fs.failOn(Call::Delete, "/out/notes.txt.9", test::code::kIoError);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure().path, "/out/notes.txt.9");
    for (const char* name :
         {"notes.txt.1", "notes.txt.4", "notes.txt.par2", "notes.txt.vol0+1.par2"})
        EXPECT_FALSE(fs.exists(std::string("/out/") + name)) << name;
}

TEST_F(ParityTest, MorePiecesThanTheParityCoversAreRefusedBeforeTheFirstByte)
{
    fs.addFile("/src/many", std::string(ParityFiles::kMaxSlices + 1, 'x'));
    split.setSourceFN("/src/many");
    split.setSplitSize(1);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/src/many", EngineError::kTooManyParitySlices}));
    EXPECT_FALSE(fs.exists("/out/many.1"));

    split.setSplitSize(2);
    EXPECT_EQ(split.split(), srComplete) << "16385 pieces: within the limit";
    EXPECT_TRUE(fs.exists("/out/many.vol0+1.par2"));
}

} // namespace
} // namespace quillo
