// Checksum files on the real file system, read by the system's own tools and the other way
// round, and a checked round trip of a file over 4 GiB.
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "RealFolderTest.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"
#include "VerifySet.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace quillo {
namespace {

namespace stdfs = std::filesystem;

class RealChecksumTest : public test::RealFolderTest
{
protected:
    static std::string quoted(const std::string& path) { return "'" + path + "'"; }

    static bool installed(const std::string& program)
    {
        return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
    }

    // Runs `command` in the pieces' folder, its output hidden; true when it exits with 0.
    bool succeedsInPieces(const std::string& command) const
    {
        // The braces make one redirection hide the output of every part of `command`, pipes and
        // `&&` chains included, and the `cd` comes first so that bare names in a checksum file
        // resolve beside the pieces.
        const auto line =
            "cd " + quoted(folder / "pieces") + " && { " + command + "; } > /dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

    // Streams the file through a 1 MiB buffer, so a file over 4 GiB is never held whole in memory;
    // a file that cannot be opened gives the digest of no bytes.
    static Sha256::Digest digestOfFile(const std::string& path)
    {
        SystemFileSystem fs;
        const auto file = fs.openRead(path);
        Sha256 hash;
        if (!file)
            return hash.finish();
        const auto buffer = std::make_unique<char[]>(1 << 20);
        // The loop ends at the first read that returns zero or less, so a read error ends the
        // digest early without any other sign.
        for (std::int64_t got; (got = file->read(buffer.get(), 1 << 20)) > 0;)
            hash.update(buffer.get(), static_cast<std::size_t>(got));
        return hash.finish();
    }
};

TEST_F(RealChecksumTest, SystemToolsCheckTheFileASplitWrites)
{
    // The source beside its pieces, so that every line names a file there.
    const std::string name = "my holiday \xc3\xa9t\xc3\xa9.bin";
    const auto source = folder / ("pieces/" + name);
    // 12 × 4096 + 123 bytes at 4096 per piece gives twelve full pieces and a thirteenth of 123
    // bytes, hence the count of 13.
    test::writeFile(source, test::patternBytes(12 * 4096 + 123));
    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(folder / "pieces");
    split.setSplitSize(4096);
    split.setChecksum(true);
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(split.pieceCount(), 13u);

    const auto sums = quoted(name + ".sha256");
    struct Tool
    {
        std::string program;
        std::string command;
    };
    // The same checksum file goes to each checker: GNU sha256sum strictly and with missing files
    // ignored, busybox, and shasum.
    const Tool tools[] = {
        {"sha256sum", "sha256sum -c --strict " + sums},
        {"sha256sum", "sha256sum -c --ignore-missing " + sums},
        {"busybox", "busybox sha256sum -c " + sums},
        {"shasum", "shasum -a 256 -c " + sums},
    };
    // A tool that is not installed is noted and its check left out; the skip comes only at the
    // end, after the installed tools have run and their failures have counted.
    std::vector<std::string> missing;
    for (const auto& tool : tools) {
        if (!installed(tool.program)) {
            missing.push_back(tool.program);
            continue;
        }
        EXPECT_TRUE(succeedsInPieces(tool.command)) << tool.command;
    }

    // One byte of piece 5 changed.
    const auto piece = folder / ("pieces/" + name + ".5");
    auto bytes = test::readFile(piece);
    // Flipping bit 0 of byte 100 is enough; every installed tool must then report the set as bad.
    bytes[100] = static_cast<char>(bytes[100] ^ 1);
    test::writeFile(piece, bytes);
    for (const auto& tool : tools) {
        if (installed(tool.program)) {
            EXPECT_FALSE(succeedsInPieces(tool.command)) << tool.command;
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << "not installed, so not run: " << testing::PrintToString(missing)
                     << " (scripts/setup installs busybox)";
}

TEST_F(RealChecksumTest, StockToolsCheckThePiecesBeforeTheJoinAndTheWholeFileAfter)
{
#ifdef _WIN32
    GTEST_SKIP() << "sha256sum, busybox and shasum are POSIX tools";
#endif
    const std::string name = "my holiday \xc3\xa9t\xc3\xa9.bin";
    const auto bytes = test::patternBytes(12 * 4096 + 123);
    test::writeFile(folder / name, bytes);
    EasySplit split(fs);
    split.setSourceFN(folder / name);
    split.setDestFolder(folder / "pieces");
    split.setSplitSize(4096);
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(split.pieceCount(), 13u);
    // The two files as a split writes them, through the same function.
    std::vector<std::string> pieces;
    // Builds a `cat` of the thirteen pieces in numbered order; run beside the pieces, it makes the
    // whole file N that the whole-file checksum names.
    std::string join = "cat";
    for (std::uint32_t number = 1; number <= 13; ++number) {
        const auto piece = name + "." + std::to_string(number);
        pieces.push_back(test::readFile(folder / ("pieces/" + piece)));
        join += " " + quoted(piece);
    }
    test::writeFile(checksumPath(folder / "pieces/", name),
                    checksumText(test::pieceLinesFor(name, pieces)));
    test::writeFile(wholeChecksumPath(folder / "pieces/", name),
                    checksumText({test::wholeLineFor(name, pieces)}));

    const auto checkWith = [](const std::string& sums) {
        return std::vector<std::pair<std::string, std::string>>{
            {"sha256sum", "sha256sum -c --strict " + sums},
            {"busybox", "busybox sha256sum -c " + sums},
            {"shasum", "shasum -a 256 -c " + sums},
        };
    };
    std::vector<std::string> missing;
    // Nothing joined yet: no file named N beside the pieces.
    for (const auto& [program, command] : checkWith(quoted(name + ".sha256"))) {
        if (!installed(program)) {
            missing.push_back(program);
            continue;
        }
        EXPECT_TRUE(succeedsInPieces(command)) << command;
    }
    // Asserted, because the whole-file checks below need the joined file to exist.
    ASSERT_TRUE(succeedsInPieces(join + " > " + quoted(name)));
    for (const auto& [program, command] : checkWith(quoted(name + ".whole.sha256"))) {
        if (installed(program)) {
            EXPECT_TRUE(succeedsInPieces(command)) << command;
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << "not installed, so not run: " << testing::PrintToString(missing)
                     << " (scripts/setup installs busybox; shasum comes with perl)";
}

TEST_F(RealChecksumTest, MergeAndVerifyReadFilesThatSha256sumWrote)
{
#ifdef _WIN32
    GTEST_SKIP() << "sha256sum is a POSIX tool";
#endif
    // 3 × 5000 + 1 = 15,001 bytes: pieces 1 to 3 hold 5000 bytes each and piece 4 holds the single
    // last byte; data.5 is named by no checksum line, and the joined bytes must not include it.
    const auto bytes = test::patternBytes(3 * 5000 + 1);
    for (int number = 1; number <= 4; ++number) {
        test::writeFile(folder / ("pieces/data." + std::to_string(number)),
                        bytes.substr((number - 1) * 5000, 5000));
    }
    test::writeFile(folder / "pieces/data.5", "a piece of an earlier split");
    // Uppercase digits with CR LF and no line end after the last line, which sha256sum -c takes
    // as well as what it writes itself.
    const std::string shouted = R"( | awk '{ printf "%s  %s\r\n", toupper($1), $2 }' | head -c -2)";
    const std::string pieces = "sha256sum data.1 data.2 data.3 data.4";
    // The cases depend on their order: the third removes the data.whole.sha256 that the second
    // left, so its one file, listing the pieces and the whole file together, is all that is read.
    struct
    {
        const char* what;
        std::string write; ///< run beside the pieces and the whole file
        std::string check; ///< what sha256sum -c checks then
    } const cases[] = {
        {"as written", pieces + " > data.sha256 && sha256sum data > data.whole.sha256",
         "data.sha256 data.whole.sha256"},
        {"as taken",
         pieces + shouted + " > data.sha256 && sha256sum data" + shouted + " > data.whole.sha256",
         "data.sha256 data.whole.sha256"},
        // Binary mode marks each name with '*'.
        {"earlier form, binary",
         "rm data.whole.sha256 && sha256sum -b data.1 data.2 data.3 data.4 data > data.sha256",
         "data.sha256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole file is written again for each case's commands to hash, then removed, so that
        // only the pieces and the checksum files are left when verifySet and the merge read the
        // folder.
        test::writeFile(folder / "pieces/data", bytes);
        ASSERT_TRUE(succeedsInPieces(c.write));
        ASSERT_TRUE(succeedsInPieces("sha256sum -c --strict " + c.check));
        stdfs::remove(folder / "pieces/data");

        const auto report = verifySet(fs, folder / "pieces/data.1");
        EXPECT_TRUE(report.allMatch());
        EXPECT_EQ(report.entries.size(), 4u);
        EasyMerge merge(fs);
        merge.setSourceFN(folder / "pieces/data.1");
        merge.setDestFolder(folder / "joined");
        // Answers yes to overwriting, since every case after the first joins onto the joined/data
        // left by the one before.
        merge.setOnOverWrite([](const std::string&, bool& overWrite) { overWrite = true; });
        ASSERT_EQ(merge.merge(), mrComplete);
        EXPECT_TRUE(merge.checked());
        EXPECT_EQ(test::readFile(folder / "joined/data"), bytes);
    }
}

TEST_F(RealChecksumTest, FileOverFourGigabytesRoundTripsChecked)
{
#ifdef _WIN32
    // Under Wine this takes minutes; the platform test reads and writes past 4 GiB instead.
    GTEST_SKIP() << "too slow under Wine";
#endif
    // 4 GiB + 5 = 4,294,967,301 bytes; at 1 GiB a piece this makes four full pieces and a fifth of
    // 5 bytes, hence the count of 5.
    constexpr std::uint64_t kSize = (std::uint64_t{4} << 30) + 5;
    const auto source = folder / "big.img";
    {
        test::writeFile(source, "");
        // The file is grown to its full size as zeros; only the four bytes marked below differ.
        stdfs::resize_file(source, kSize);
        std::fstream file(source, std::ios::binary | std::ios::in | std::ios::out);
        // Bytes that a piece boundary or an offset cut at 32 bits would misplace.
        for (const std::uint64_t at :
             {std::uint64_t{3}, std::uint64_t{1} << 30, (std::uint64_t{1} << 32) - 1, kSize - 1}) {
            file.seekp(static_cast<std::streamoff>(at));
            // Each mark is 0x5a XOR the low byte of its offset: offset 3 gets 0x59 and offset 2^32
            // − 1 gets 0xa5. A byte that lands at another offset therefore no longer matches.
            file.put(static_cast<char>(0x5a ^ (at & 0xff)));
        }
        file.close();
        // The stream is tested after close, so a failed seek, put or flush fails the test here.
        ASSERT_TRUE(file) << "cannot write " << source;
    }
    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(folder / "pieces");
    split.setSplitSize(1u << 30);
    split.setCacheSize(16u << 20);
    split.setChecksum(true);
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_EQ(split.pieceCount(), 5u);
    const auto sourceDigest = digestOfFile(source);
    // The last checksum line of the split is the whole file's, named by the file's bare name; it
    // is compared with a digest computed apart from the engine.
    EXPECT_EQ(split.checksums().back(), (ChecksumLine{"big.img", sourceDigest}));
    stdfs::remove(source); // room on the disk for the joined file

    EasyMerge merge(fs);
    merge.setSourceFN(folder / "pieces/big.img.1");
    merge.setDestFolder(folder / "joined");
    merge.setCacheSize(16u << 20);
    ASSERT_EQ(merge.merge(), mrComplete);
    // Beyond its completion, the merge must report that it checked the joined data, and the size
    // and an independent digest must match the source.
    EXPECT_TRUE(merge.checked());
    EXPECT_EQ(stdfs::file_size(folder / "joined/big.img"), kSize);
    EXPECT_EQ(digestOfFile(folder / "joined/big.img"), sourceDigest);
}

} // namespace
} // namespace quillo
