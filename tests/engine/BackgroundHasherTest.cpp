#include "BackgroundHasher.h"

#include "ChecksumTesting.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <gtest/gtest.h>

namespace quillo {
namespace {

namespace code = test::code;
using test::digestOf;

class BackgroundHasherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFile("/a", a);
        fs.addFile("/b", b);
        fileA = fs.openRead("/a").value();
        fileB = fs.openRead("/b").value();
    }

    // Hands over [from, to) of a file in steps, as a copy moves it.
    static void handOver(BackgroundHasher& hasher, File& file, const std::string& path,
                         std::uint64_t from, std::uint64_t to, std::uint64_t step)
    {
        for (auto offset = from; offset < to; offset += step)
            hasher.add(file, path, offset, std::min(step, to - offset));
    }

    test::SimulatedFileSystem fs;
    const std::string a = test::patternBytes(5000, 1);
    const std::string b = test::patternBytes(3000, 2);
    std::unique_ptr<File> fileA;
    std::unique_ptr<File> fileB;
};

TEST_F(BackgroundHasherTest, DigestsCoverWhatWasHandedOverPieceByPiece)
{
    // A piece may come from one file or, as in a merge's whole, follow another file's bytes.
    const auto piece1 = a.substr(0, 1000);
    const auto piece2 = a.substr(1000) + b.substr(0, 10);
    const auto piece3 = b.substr(10);
    for (const std::uint64_t step : {1u, 300u, 4096u, 5000u}) {
        for (const bool waitEachPiece : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "step " << step << ", wait " << waitEachPiece);
            BackgroundHasher hasher(true);
            ASSERT_TRUE(hasher.start());
            std::vector<std::optional<Sha256::Digest>> digests;
            const auto endPiece = [&] {
                hasher.endPiece();
                if (waitEachPiece)
                    digests.push_back(hasher.pieceDigest(digests.size()));
            };
            handOver(hasher, *fileA, "/a", 0, 1000, step);
            endPiece();
            handOver(hasher, *fileA, "/a", 1000, 5000, step);
            handOver(hasher, *fileB, "/b", 0, 10, step);
            endPiece();
            handOver(hasher, *fileB, "/b", 10, 3000, step);
            endPiece();
            while (digests.size() < 3)
                digests.push_back(hasher.pieceDigest(digests.size()));

            EXPECT_EQ(digests[0], digestOf(piece1));
            EXPECT_EQ(digests[1], digestOf(piece2));
            EXPECT_EQ(digests[2], digestOf(piece3));
            EXPECT_EQ(hasher.wholeDigest(), digestOf(a + b));
            EXPECT_FALSE(hasher.failed());
        }
    }
}

TEST_F(BackgroundHasherTest, EmptyPieceHasTheDigestOfNothing)
{
    BackgroundHasher hasher(false);
    ASSERT_TRUE(hasher.start());
    hasher.add(*fileA, "/a", 0, 0);
    hasher.endPiece();
    EXPECT_EQ(hasher.pieceDigest(0), digestOf(""));
    EXPECT_EQ(hasher.wholeDigest(), std::nullopt) << "none was asked for";
}

TEST_F(BackgroundHasherTest, ReadFailureNamesTheFileAndEndsTheHashing)
{
    const struct
    {
        const char* what;
        std::uint64_t bytesOfB;
        EngineError failure;
    } cases[] = {
        {"read error", 3000, {"/b", code::kIoError}},
        {"file shorter than handed over", 3001, {"/b", EngineError::kEndedEarly}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs.clearFaults();
        if (c.failure.code == code::kIoError)
            fs.failReadAt("/b", 2000);
        BackgroundHasher hasher(true);
        ASSERT_TRUE(hasher.start());
        handOver(hasher, *fileA, "/a", 0, 5000, 700);
        hasher.endPiece();
        handOver(hasher, *fileB, "/b", 0, c.bytesOfB, 700);
        hasher.endPiece();
        handOver(hasher, *fileA, "/a", 0, 100, 700);
        hasher.endPiece();

        EXPECT_EQ(hasher.pieceDigest(0), digestOf(a));
        EXPECT_EQ(hasher.pieceDigest(1), std::nullopt);
        EXPECT_EQ(hasher.pieceDigest(2), std::nullopt) << "nothing is hashed after a failure";
        EXPECT_EQ(hasher.wholeDigest(), std::nullopt);
        EXPECT_TRUE(hasher.failed());
        EXPECT_EQ(hasher.failure(), c.failure);
    }
}

/** A file without end that tells when it is first read. */
class EndlessFile final : public File
{
public:
    std::future<void> firstRead() { return m_firstRead.get_future(); }

    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t) override
    {
        std::memset(buffer, 0, n);
        if (!m_read.exchange(true))
            m_firstRead.set_value();
        return static_cast<std::int64_t>(n);
    }
    std::int64_t size() override { return -1; }
    std::int64_t read(void*, std::size_t) override { return -1; }
    std::int64_t write(const void*, std::size_t) override { return -1; }
    std::optional<FileIdentity> identity() override { return std::nullopt; }
    bool sync() override { return false; }
    bool close() override { return true; }
    int lastError() const override { return 0; }

private:
    std::promise<void> m_firstRead;
    std::atomic<bool> m_read = false;
};

TEST(BackgroundHasher, GoingAwayStopsInTheMiddleOfAStretch)
{
    EndlessFile endless;
    auto reading = endless.firstRead();
    {
        BackgroundHasher hasher(true);
        ASSERT_TRUE(hasher.start());
        // Hours of hashing if the hasher saw it through.
        hasher.add(endless, "endless", 0, std::uint64_t{1} << 50);
        hasher.endPiece();
        hasher.add(endless, "endless", 0, std::uint64_t{1} << 50);
        reading.wait();
    }
    SUCCEED() << "the hasher stopped";
}

} // namespace
} // namespace quillo
