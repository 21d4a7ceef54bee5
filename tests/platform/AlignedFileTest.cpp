// Reads at any offset and length through a file that takes only whole, aligned blocks, as a file
// opened past the system's cache does.
#include "AlignedFile.h"

#include "TempFolder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quillo {
namespace {

/** A file in memory that refuses, as O_DIRECT does (EINVAL), any read not made of whole blocks. */
class BlockOnlyFile final : public File
{
public:
    explicit BlockOnlyFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::int64_t size() override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t read(void*, std::size_t) override { return refuse(); }
    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) override
    {
        const auto address = reinterpret_cast<std::uintptr_t>(buffer);
        if (n % AlignedFile::kBlock != 0 || offset % AlignedFile::kBlock != 0 ||
            address % AlignedFile::kBlock != 0)
            return refuse();
        if (offset >= m_bytes.size())
            return 0;
        const auto count = std::min<std::uint64_t>(n, m_bytes.size() - offset);
        std::memcpy(buffer, m_bytes.data() + offset, count);
        return static_cast<std::int64_t>(count);
    }
    std::int64_t write(const void*, std::size_t) override { return refuse(); }
    std::optional<FileIdentity> identity() override { return std::nullopt; }
    bool sync() override { return true; }
    bool close() override { return true; }
    int lastError() const override { return m_lastError; }

private:
    std::int64_t refuse()
    {
        m_lastError = 22;
        return -1;
    }

    std::string m_bytes;
    int m_lastError = 0;
};

TEST(AlignedFileTest, ReadsAnyStretchThroughWholeBlocks)
{
    constexpr std::size_t kBlock = AlignedFile::kBlock;
    const auto bytes = test::patternBytes(3 * (std::size_t{1} << 20) + 1234);
    const struct
    {
        std::uint64_t offset;
        std::size_t length;
    } cases[] = {
        {0, 1},
        {0, kBlock},
        {1, kBlock},                                 // across a block's end
        {kBlock - 1, 2},                             // two bytes in two blocks
        {5000, (std::size_t{1} << 20) + 3 * kBlock}, // more than the buffer holds at once
        {bytes.size() - 10, 100},                    // past the end: only what is there
        {bytes.size(), 10},                          // at the end: nothing
        {bytes.size() + kBlock, 10},                 // beyond it: nothing
    };
    AlignedFile file(std::make_unique<BlockOnlyFile>(bytes));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " bytes at " << c.offset);
        std::string got(c.length, '\0');
        const auto count = file.readAt(got.data(), c.length, c.offset);
        const auto expected = c.offset < bytes.size() ? bytes.substr(c.offset, c.length) : "";
        ASSERT_EQ(count, static_cast<std::int64_t>(expected.size()));
        got.resize(expected.size());
        EXPECT_EQ(got, expected);
    }
}

TEST(AlignedFileTest, ReadsInTurnToTheEnd)
{
    const auto bytes = test::patternBytes(10'000);
    AlignedFile file(std::make_unique<BlockOnlyFile>(bytes));
    std::string got;
    char buffer[777];
    for (;;) {
        const auto count = file.read(buffer, sizeof buffer);
        ASSERT_GE(count, 0);
        if (count == 0)
            break;
        got.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(got, bytes);
}

TEST(AlignedFileTest, IsForReadingOnly)
{
    AlignedFile file(std::make_unique<BlockOnlyFile>("abc"));
    EXPECT_EQ(file.write("x", 1), -1);
    EXPECT_NE(file.lastError(), 0);
}

} // namespace
} // namespace quillo
