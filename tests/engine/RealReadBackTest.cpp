// Read-back on a real medium: an ext2 volume on a loop device, whose image the test can change
// behind the file system's back, as a faulty disk would.
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "LoopVolume.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace quillo {
namespace {

using test::patternBytes;
using test::readFile;
using test::writeFile;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

class RealReadBackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume.emplace("ext2", 16 * kMiB);
        if (!volume->ready())
            GTEST_SKIP() << "no loop device to read back from (" << volume->whyNot()
                         << "): read-back on a real medium was not checked";
    }

    // Where `bytes` (no more than one block of the file system, unique) lie in the image.
    std::optional<std::uint64_t> placeInImage(const std::string& bytes) const
    {
        const auto image = readFile(volume->imagePath());
        const auto at = image.find(bytes);
        if (at == std::string::npos)
            return std::nullopt;
        return at;
    }

    // Changes one byte of the image at `offset`, as a failing medium would.
    void spoilImageAt(std::uint64_t offset) const
    {
        const int fd = ::open(volume->imagePath().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        char byte = 0;
        ASSERT_EQ(::pread(fd, &byte, 1, static_cast<off_t>(offset)), 1);
        byte = static_cast<char>(~byte);
        ASSERT_EQ(::pwrite(fd, &byte, 1, static_cast<off_t>(offset)), 1);
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
    }

    std::optional<test::LoopVolume> volume;
    test::TempFolder tf;
    SystemFileSystem fs;
};

TEST_F(RealReadBackTest, ASplitWithReadBackCompletesOnAGoodVolume)
{
    const auto source = patternBytes(300'000, 3);
    writeFile(tf / "film", source);
    EasySplit split(fs);
    split.setSourceFN(tf / "film");
    split.setDestFolder(volume->path());
    split.setSplitSize(100'000);
    split.setReadBack(true);
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(readFile(volume->path() + "film.1") + readFile(volume->path() + "film.2") +
                  readFile(volume->path() + "film.3"),
              source);
}

// The file system's cache still holds the old bytes after the medium changed; only a read past
// the cache sees the change, which is what the read-back relies on.
TEST_F(RealReadBackTest, ReadsTheMediumRatherThanTheCache)
{
    const auto content = patternBytes(16 * 4096, 5);
    const auto path = volume->path() + "film.1";
    {
        auto written = fs.createFile(path);
        ASSERT_TRUE(written);
        ASSERT_EQ(written.value()->write(content.data(), content.size()),
                  static_cast<std::int64_t>(content.size()));
        ASSERT_TRUE(written.value()->sync());
    }
    ASSERT_EQ(readFile(path), content); // now in the cache
    // Small volumes have blocks of 1 KiB.
    const auto at = placeInImage(content.substr(0, 1024));
    ASSERT_TRUE(at) << "the file's first block is not in the image";
    spoilImageAt(*at + 500);

    auto opened = fs.openReadFromMedium(path);
    ASSERT_TRUE(opened) << opened.error();
    std::string read(content.size(), '\0');
    ASSERT_EQ(opened.value()->readAt(read.data(), read.size(), 0),
              static_cast<std::int64_t>(content.size()));
    EXPECT_NE(read[500], content[500]) << "the read came from the cache";
    read[500] = content[500];
    EXPECT_EQ(read, content);
}

} // namespace
} // namespace quillo
