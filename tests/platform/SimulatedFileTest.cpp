/*
 * Checks that the simulated File reads the way the engines expect a real file to read. readAt
 * leaves the read() position alone, a planted fault stops reads at its offset, and a read budget
 * set by failReadsAfter charges only for bytes the handle has not read before. Both helpers turn a
 * read into a string, either the bytes or "failed" with the code, so each expectation is a single
 * comparison. The last test runs readAt on one thread while another thread copies from the same
 * handle, once with kernel copy and once without.
 */
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace quillo::test {
namespace {

/// The bytes readAt() gives, or "failed <code>".
std::string readAtOrError(File& file, std::uint64_t offset, std::size_t n)
{
    std::string buffer(n, '\0');
    const auto count = file.readAt(buffer.data(), n, offset);
    if (count < 0)
        return "failed " + std::to_string(file.lastError());
    // Shrinks the buffer to the count, so a short read near the end yields only the bytes actually
    // read.
    buffer.resize(static_cast<std::size_t>(count));
    return buffer;
}

// Works like readAtOrError but goes through read(), which moves the handle's position.
std::string readOrError(File& file, std::size_t n)
{
    std::string buffer(n, '\0');
    const auto count = file.read(buffer.data(), n);
    if (count < 0)
        return "failed " + std::to_string(file.lastError());
    buffer.resize(static_cast<std::size_t>(count));
    return buffer;
}

// A read that fails with the I/O error code turns into this string. The budget tests expect it
// once the budget is spent.
const std::string kEio = "failed " + std::to_string(test::code::kIoError);

TEST(SimulatedFileTest, ReadsAtAnOffsetWithoutMovingThePosition)
{
    // Both kinds of content: bytes held, and a pattern computed from the offset.
    for (const bool pattern : {false, true}) {
        SCOPED_TRACE(pattern ? "pattern" : "bytes");
        SimulatedFileSystem disk;
        std::string content;
        if (pattern) {
            // A pattern file holds no bytes. patternByte computes each one from its offset, and
            // the expected content is built the same way.
            disk.addPatternFile("/f", 5000);
            for (std::uint64_t i = 0; i < 5000; ++i)
                content += SimulatedFileSystem::patternByte(i);
        } else {
            content = patternBytes(5000);
            disk.addFile("/f", content);
        }
        auto file = disk.openRead("/f");
        ASSERT_NE(file, nullptr);
        // Reading the first 1000 bytes moves the position to 1000 before the readAt cases run.
        ASSERT_EQ(readOrError(*file, 1000), content.substr(0, 1000));

        // At 4990 only 10 of the 5000 bytes remain, and at 5000 and 9000 none do. std::min clamps
        // the start of the substring, so substr does not throw past the end.
        const struct
        {
            std::uint64_t offset;
            std::size_t n;
            std::size_t expected;
        } cases[] = {{0, 10, 10}, {1000, 3000, 3000}, {4990, 100, 10}, {5000, 1, 0}, {9000, 1, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.offset);
            EXPECT_EQ(readAtOrError(*file, c.offset, c.n),
                      content.substr(std::min<std::size_t>(c.offset, 5000), c.expected));
        }
        // read() resumes at 1000 and returns the remaining 4000 bytes, unaffected by the readAt
        // calls.
        EXPECT_EQ(readOrError(*file, 5000), content.substr(1000)) << "read() goes on where it was";
    }
}

TEST(SimulatedFileTest, ReadAtStopsAtAPlantedReadFault)
{
    SimulatedFileSystem disk;
    const auto content = patternBytes(100);
    disk.addFile("/f", content);
    // From offset 50 on, reads fail with ENXIO. A read that starts before 50 stops short there,
    // and one that starts at or after it fails, as the case at 70 shows.
    disk.failReadAt("/f", 50, ENXIO);
    auto file = disk.openRead("/f");
    ASSERT_NE(file, nullptr);

    const auto enxio = "failed " + std::to_string(ENXIO);
    const struct
    {
        std::uint64_t offset;
        std::size_t n;
        std::string expected;
    } cases[] = {
        {0, 50, content.substr(0, 50)},
        {40, 20, content.substr(40, 10)},
        {50, 1, enxio},
        {70, 10, enxio},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(readAtOrError(*file, c.offset, c.n), c.expected);
    }
}

TEST(SimulatedFileTest, BytesReadAlreadyDoNotCountAgainstTheReadBudget)
{
    SimulatedFileSystem disk;
    const auto content = patternBytes(1000);
    disk.addFile("/a", content);
    disk.addFile("/b", content);
    disk.addFile("/c", content);
    disk.failReadsAfter(300);
    auto a = disk.openRead("/a");
    ASSERT_NE(a, nullptr);

    // The budget is 300. Reading 200 leaves 100. readAt over 0 to 200 costs nothing, and readAt
    // over 200 to 250 leaves 50. The read of 500 from position 200 then gets bytes 200 to 300 and
    // pays only for 250 to 300, which spends the budget.
    EXPECT_EQ(readOrError(*a, 200), content.substr(0, 200)); // 100 left
    EXPECT_EQ(readAtOrError(*a, 0, 200), content.substr(0, 200)) << "read already";
    EXPECT_EQ(readAtOrError(*a, 200, 50), content.substr(200, 50)); // ahead: 50 left
    EXPECT_EQ(readOrError(*a, 500), content.substr(200, 100)) << "50 of them read already";
    EXPECT_EQ(readOrError(*a, 1), kEio);
    // Bytes 0 to 300 have all been read, so this readAt returns all 300 without spending anything.
    // Byte 300 has never been read, so the next call fails.
    EXPECT_EQ(readAtOrError(*a, 0, 500), content.substr(0, 300));
    EXPECT_EQ(readAtOrError(*a, 300, 1), kEio);

    // Reading at offsets alone spends the budget across files as reads do.
    disk.failReadsAfter(150);
    // A budget of 150 is shared across files. b's 100 bytes leave 50, so c gets only 50. A later
    // read() on c returns those same 50 bytes at no cost.
    auto b = disk.openRead("/b");
    auto c = disk.openRead("/c");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(readAtOrError(*b, 0, 100), content.substr(0, 100));
    EXPECT_EQ(readAtOrError(*c, 0, 100), content.substr(0, 50));
    EXPECT_EQ(readAtOrError(*c, 50, 1), kEio);
    EXPECT_EQ(readOrError(*c, 100), content.substr(0, 50)) << "read at offsets already";
}

TEST(SimulatedFileTest, ReadsAtOffsetsBehindACopyOnAnotherThread)
{
    const auto content = patternBytes(1 << 20);
    const std::uint64_t budget = 600000;
    for (const bool kernelCopy : {true, false}) {
        SCOPED_TRACE(kernelCopy ? "kernel copy" : "read and write");
        SimulatedFileSystem disk;
        disk.addFile("/source", content);
        disk.setKernelCopySupported(kernelCopy);
        // Caps each transfer at 1000 bytes, so the copy advances in many small steps.
        disk.setLargestTransfer(1000);
        disk.failReadsAfter(budget);
        auto source = disk.openRead("/source");
        auto target = disk.createFile("/target");
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);

        // The copy keeps at most a few transfers ahead, so that both really read at once.
        const std::uint64_t window = 8000;
        std::atomic<std::uint64_t> progress = 0;
        std::atomic<std::uint64_t> trailedUpTo = 0;
        std::atomic<bool> finished = false;
        std::atomic<bool> trailing = true;
        int copyError = 0;
        std::thread copier([&] {
            std::string buffer(4096, '\0');
            for (;;) {
                // The copier waits while it is more than 8000 bytes, eight transfers, ahead of the
                // trailer. Once trailing is cleared it no longer waits.
                while (trailing && progress - trailedUpTo > window)
                    std::this_thread::yield();
                auto n = source->copyTo(*target, buffer.size());
                // Without kernel copy the copier reads and writes itself, and a short write counts
                // as a failure.
                if (n == File::kCopyUnsupported) {
                    n = source->read(buffer.data(), buffer.size());
                    if (n > 0 && target->write(buffer.data(), static_cast<std::size_t>(n)) != n)
                        n = -1;
                }
                if (n <= 0) {
                    copyError = n < 0 ? source->lastError() : 0;
                    break;
                }
                progress += static_cast<std::uint64_t>(n);
            }
            finished = true;
        });
        std::string trailed;
        bool failed = false;
        while (!failed) {
            // finished is read before progress. Once done is true, progress is final, and the loop
            // cannot stop while copied bytes are still untrailed.
            const bool done = finished;
            const auto upTo = progress.load();
            if (upTo == trailed.size()) {
                if (done)
                    break;
                std::this_thread::yield();
                continue;
            }
            const auto bytes = readAtOrError(*source, trailed.size(), upTo - trailed.size());
            failed = bytes.empty() || bytes.starts_with("failed");
            trailed += bytes;
            trailedUpTo = trailed.size();
        }
        // Releases a copier that is waiting on the window, so join cannot hang after the trailer
        // stops.
        trailing = false;
        copier.join();

        EXPECT_FALSE(failed) << "bytes the copy has read stay readable";
        // The trailer only reads bytes that were already read, which spends nothing, so the copy
        // fails at exactly the 600000-byte budget.
        EXPECT_EQ(progress.load(), budget) << "the copy meets the fault where it would alone";
        EXPECT_EQ(copyError, test::code::kIoError);
        EXPECT_TRUE(trailed == content.substr(0, budget));
        EXPECT_EQ(readAtOrError(*source, budget, 1), kEio);
    }
}

} // namespace
} // namespace quillo::test
