/*
 * Tests a hasher that takes byte ranges of files through add, closes pieces with endPiece and
 * hashes on its own thread once start succeeds, while pieceDigest and wholeDigest wait for
 * results. The fixture places two patterned files, 5000 and 3000 bytes, in a simulated file system
 * and opens each once per test. The tests check piece and whole digests over many step sizes, an
 * empty piece, read failures that stop all later hashing, a hasher going away in the middle of a
 * huge range, and a whole digest that waits for a read in progress. The File stubs below use
 * promises so the test can meet the hashing thread at a known point.
 */
#include "BackgroundHasher.h"

#include "ChecksumTesting.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
        // The last step is clipped: from 1000 to 5000 in steps of 300 ends with 100 bytes at
        // offset 4900.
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
    // The second piece runs over the end of a into the first 10 bytes of b.
    const auto piece2 = a.substr(1000) + b.substr(0, 10);
    const auto piece3 = b.substr(10);
    // One byte at a time, a step that divides nothing evenly, one larger than the first piece, and
    // all of a at once.
    for (const std::uint64_t step : {1u, 300u, 4096u, 5000u}) {
        // Waiting after each endPiece asks for a digest while later bytes are still arriving;
        // otherwise every digest is asked for at the end.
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
            // The whole digest follows hand-over order, a then b, across piece bounds.
            EXPECT_EQ(hasher.wholeDigest(), digestOf(a + b));
            EXPECT_FALSE(hasher.failed());
        }
    }
}

TEST_F(BackgroundHasherTest, EmptyPieceHasTheDigestOfNothing)
{
    BackgroundHasher hasher(false);
    ASSERT_TRUE(hasher.start());
    // A zero-length range still counts toward the piece it ends up in.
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
        // Both cases share one fixture, so the read fault must not carry into the second case.
        fs.clearFaults();
        if (c.failure.code == code::kIoError)
            fs.failReadAt("/b", 2000);
        BackgroundHasher hasher(true);
        ASSERT_TRUE(hasher.start());
        handOver(hasher, *fileA, "/a", 0, 5000, 700);
        hasher.endPiece();
        handOver(hasher, *fileB, "/b", 0, c.bytesOfB, 700);
        hasher.endPiece();
        // This third piece comes after the failure and must stay unhashed.
        handOver(hasher, *fileA, "/a", 0, 100, 700);
        hasher.endPiece();

        // The piece finished before the failure keeps its digest.
        EXPECT_EQ(hasher.pieceDigest(0), digestOf(a));
        EXPECT_EQ(hasher.pieceDigest(1), std::nullopt);
        EXPECT_EQ(hasher.pieceDigest(2), std::nullopt) << "nothing is hashed after a failure";
        EXPECT_EQ(hasher.wholeDigest(), std::nullopt);
        EXPECT_TRUE(hasher.failed());
        EXPECT_EQ(hasher.failure(), c.failure);
    }
}

/** A file the hasher only reads at offsets, which never fails. */
class ReadAtFile : public File
{
public:
    // Only readAt and size carry behaviour, in the subclasses below.
    std::int64_t read(void*, std::size_t) override { return -1; }
    std::int64_t write(const void*, std::size_t) override { return -1; }
    std::optional<FileIdentity> identity() override { return std::nullopt; }
    bool sync() override { return false; }
    bool close() override { return true; }
    int lastError() const override { return 0; }
};

/** A file without end that tells when it is first read. */
class EndlessFile final : public ReadAtFile
{
public:
    std::future<void> firstRead() { return m_firstRead.get_future(); }

    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t) override
    {
        std::memset(buffer, 0, n);
        // exchange lets only the first read set the promise; a second set_value would throw.
        if (!m_read.exchange(true))
            m_firstRead.set_value();
        return static_cast<std::int64_t>(n);
    }
    std::int64_t size() override { return -1; }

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
        // A second range waits behind the first when the hasher goes away.
        hasher.add(endless, "endless", 0, std::uint64_t{1} << 50);
        // Waiting for the first read means hashing has started; leaving the scope must then return
        // without finishing either range.
        reading.wait();
    }
    SUCCEED() << "the hasher stopped";
}

/** A file whose first read waits, once it has begun, until the test lets it go on. */
class LatchedFile final : public ReadAtFile
{
public:
    explicit LatchedFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::future<void> reading() { return m_reading.get_future(); }
    void letGo() { m_letGo.set_value(); }

    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) override
    {
        // Only the first read signals and then blocks until letGo; later reads go straight
        // through.
        if (!m_held.exchange(true)) {
            m_reading.set_value();
            m_goOn.wait();
        }
        // The count is clipped to the bytes left after offset.
        const auto count = std::min<std::uint64_t>(n, m_bytes.size() - offset);
        std::memcpy(buffer, m_bytes.data() + offset, count);
        return static_cast<std::int64_t>(count);
    }
    std::int64_t size() override { return static_cast<std::int64_t>(m_bytes.size()); }

private:
    const std::string m_bytes;
    std::promise<void> m_reading;
    std::promise<void> m_letGo;
    // m_letGo is declared before this member, so it is already built when its future is taken.
    std::shared_future<void> m_goOn = m_letGo.get_future().share();
    std::atomic<bool> m_held = false;
};

// The queue is empty while the thread still hashes the stretch it took: the whole digest has to
// wait for that stretch too.
TEST(BackgroundHasher, WholeDigestWaitsForTheStretchBeingHashed)
{
    const auto bytes = test::patternBytes(3000, 3);
    LatchedFile held(bytes);
    auto reading = held.reading();
    BackgroundHasher hasher(true);
    ASSERT_TRUE(hasher.start());
    hasher.add(held, "held", 0, bytes.size());
    reading.wait();
    // Run on another thread so the test can see whether wholeDigest returns while the read is
    // held.
    auto digest = std::async(std::launch::async, [&] { return hasher.wholeDigest(); });
    // A digest given now could not cover the held read. Waiting longer only makes an early
    // answer likelier to show; a right one never comes before the read goes on.
    EXPECT_EQ(digest.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Once released, the digest has to cover all 3000 bytes.
    held.letGo();
    EXPECT_EQ(digest.get(), digestOf(bytes));
}

} // namespace
} // namespace quillo
