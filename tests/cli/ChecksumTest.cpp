#include "CliTest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quillo::cli::test {
namespace {

using quillo::test::patternBytes;
using quillo::test::readFile;
using quillo::test::writeFile;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

/** A file split into five 1000-byte pieces with its checksum file, in the work folder. */
class ChecksumRun : public CliTest
{
protected:
    ChecksumRun() : m_bytes(patternBytes(4500))
    {
        writeFile(m_folder / "data.bin", m_bytes);
        const auto split =
            run({"split", "data.bin", "--size", "1000", "--dest", "pieces", "--new-folder"});
        EXPECT_EQ(split.status, 0) << split.err;
        std::filesystem::current_path(m_folder.path());
    }

    std::string piece(int number) const
    {
        return m_folder / ("pieces/data.bin." + std::to_string(number));
    }

    void flipAByteOf(int number) const
    {
        auto bytes = readFile(piece(number));
        bytes[bytes.size() / 2] ^= 0x20;
        writeFile(piece(number), bytes);
    }

    std::string m_bytes;
};

TEST_F(ChecksumRun, SplitWritesTheChecksumFileUnlessToldNot)
{
    EXPECT_TRUE(std::filesystem::exists(m_folder / "pieces/data.bin.sha256"));
    const auto plain = run({"split", "data.bin", "--size", "1000", "--dest", "plain",
                            "--new-folder", "--no-checksum"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "plain/data.bin.5"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "plain/data.bin.sha256"));
}

TEST_F(ChecksumRun, VerifyNamesEachBadOrMissingPieceAndWritesNothing)
{
    const auto good = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(contains(good.out, "matches its checksum")) << good.out;

    flipAByteOf(3);
    std::filesystem::remove(piece(5));
    const auto before = snapshot();
    const auto bad = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(bad.status, 9);
    EXPECT_EQ(bad.out,
              "'" + piece(3) + "' does not match its checksum\n'" + piece(5) + "' is missing\n");
    EXPECT_EQ(snapshot(), before);

    writeFile(piece(3), m_bytes.substr(2000, 1000));
    EXPECT_EQ(run({"verify", "pieces/data.bin.1"}).status, 10);
}

TEST_F(ChecksumRun, VerifyWithoutAChecksumFileSaysSo)
{
    std::filesystem::remove(m_folder / "pieces/data.bin.sha256");
    const auto outcome = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(contains(outcome.err, "there is no checksum file")) << outcome.err;
}

TEST_F(ChecksumRun, MergeStopsAtABadPieceAndNamesIt)
{
    flipAByteOf(3);
    writeFile(m_folder / "data.bin", "the old joined file");
    const auto outcome = run({"merge", "pieces/data.bin.1", "--dest", ".", "--yes"});
    EXPECT_EQ(outcome.status, 9);
    EXPECT_EQ(outcome.err,
              "quillo-cli: '" + piece(3) + "' does not match its checksum; nothing was joined.\n");
    EXPECT_EQ(readFile(m_folder / "data.bin"), "the old joined file");
}

TEST_F(ChecksumRun, MergeNamesMissingPiecesBeforeWritingAnything)
{
    std::filesystem::remove(piece(2));
    std::filesystem::remove(piece(4));
    const auto outcome = run({"merge", "pieces/data.bin.1", "--dest", "out", "--new-folder"});
    EXPECT_EQ(outcome.status, 10);
    EXPECT_EQ(outcome.err, "quillo-cli: the checksum file lists pieces that are missing: '" +
                               piece(2) + "', '" + piece(4) + "'; nothing was joined.\n");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out/data.bin"));
}

TEST_F(ChecksumRun, MergeJoinsTheListedPiecesOnly)
{
    // An older, longer split left a sixth piece behind.
    writeFile(m_folder / "pieces/data.bin.6", "stale");
    const auto outcome = run({"merge", "pieces/data.bin.1", "--dest", "out", "--new-folder"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(readFile(m_folder / "out/data.bin") == m_bytes);
}

} // namespace
} // namespace quillo::cli::test
