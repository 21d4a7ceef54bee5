// On btrfs, whose in-kernel copy shares extents when every call is aligned to its blocks, a merge
// of pieces on the grid must take next to no space. Needs root and btrfs-progs to mount an image.
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "LoopVolume.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace quillo {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kFileBytes = 512 * kMiB;
constexpr std::uint32_t kPieceBytes = 100 * kMiB;
// Far below the 512 MiB a copy would take, far above what the file system's own records need.
constexpr std::int64_t kMostExtraBytes = 16 * kMiB;

// Every mebibyte different, so that a misplaced one shows.
void writeSource(const std::string& path)
{
    std::string block = test::patternBytes(kMiB);
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t i = 0; i < kFileBytes / kMiB; ++i) {
        std::memcpy(block.data(), &i, sizeof i);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// What the volume lost between two readings; negative when it gained.
std::int64_t used(std::optional<std::uint64_t> before, std::optional<std::uint64_t> after)
{
    return static_cast<std::int64_t>(*before - *after);
}

bool sameBytes(const std::string& a, const std::string& b)
{
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    const auto one = std::make_unique<char[]>(kMiB);
    const auto two = std::make_unique<char[]>(kMiB);
    while (left && right) {
        left.read(one.get(), kMiB);
        right.read(two.get(), kMiB);
        if (left.gcount() != right.gcount() ||
            std::memcmp(one.get(), two.get(), static_cast<std::size_t>(left.gcount())) != 0)
            return false;
    }
    return left.eof() && right.eof();
}

class SharedExtentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_startFolder = std::filesystem::current_path();
        // Room for the file and a little more: pieces or a joined file that do not share its
        // extents cannot fit.
        volume.emplace("btrfs", 700 * kMiB);
        if (!volume->ready())
            GTEST_SKIP() << "no btrfs volume to measure on: " << volume->whyNot();
    }

    // The split leaves the current directory in the volume, which could not be unmounted then.
    void TearDown() override
    {
        std::filesystem::current_path(m_startFolder);
        volume.reset();
    }

    std::optional<test::LoopVolume> volume;

private:
    std::filesystem::path m_startFolder;
};

TEST_F(SharedExtentTest, SplitAndMergeOfPiecesOnTheGridTakeNoSpaceOnBtrfs)
{
    const auto source = volume->path() + "film.mkv";
    writeSource(source);
    SystemFileSystem fs;
    const auto atStart = volume->syncedFreeSpace();

    // The engines' own first steps, 1457664 bytes, which lie off the grid.
    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(volume->path() + "pieces");
    split.setNewFolder(true);
    split.setSplitSize(kPieceBytes);
    ASSERT_EQ(split.split(), srComplete) << ::testing::PrintToString(split.lastFailure());
    const auto afterSplit = volume->syncedFreeSpace();

    EasyMerge merge(fs);
    merge.setSourceFN(volume->path() + "pieces/film.mkv.1");
    merge.setDestFolder(volume->path() + "joined");
    merge.setNewFolder(true);
    ASSERT_EQ(merge.merge(), mrComplete) << ::testing::PrintToString(merge.lastFailure());
    const auto afterMerge = volume->syncedFreeSpace();

    ASSERT_TRUE(atStart && afterSplit && afterMerge);
    EXPECT_LT(used(atStart, afterSplit), kMostExtraBytes) << "the split copied the bytes";
    EXPECT_LT(used(afterSplit, afterMerge), kMostExtraBytes) << "the merge copied the bytes";
    EXPECT_TRUE(sameBytes(source, volume->path() + "joined/film.mkv"));
}

} // namespace
} // namespace quillo
