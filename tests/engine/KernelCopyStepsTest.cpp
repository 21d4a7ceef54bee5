// How the engines call the kernel's copy: on a 64 KiB grid where the piece starts on it in both
// files, so that file systems that share extents can, and in the transfer steps elsewhere; the
// steps still decide progress and what the hashers read.
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "RealFolderTest.h"
#include "SimulatedFileSystem.h"
#include "SplitSizes.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;
using KernelCopy = SimulatedFileSystem::KernelCopy;

constexpr std::uint64_t kGrid = 64 * 1024;
constexpr std::uint32_t kMiB = 1024 * 1024;

// The kernel copies from `first` to `last`, one list per piece: a run of calls between the same
// files.
std::vector<std::vector<KernelCopy>>
callsPerPiece(const SimulatedFileSystem& disk, std::size_t first = 0, std::size_t last = SIZE_MAX)
{
    std::vector<std::vector<KernelCopy>> pieces;
    const auto& calls = disk.kernelCopies();
    for (auto i = first; i < std::min(last, calls.size()); ++i) {
        if (pieces.empty() || pieces.back().back().source != calls[i].source ||
            pieces.back().back().target != calls[i].target)
            pieces.emplace_back();
        pieces.back().push_back(calls[i]);
    }
    return pieces;
}

std::vector<std::uint64_t> lengths(const std::vector<KernelCopy>& calls)
{
    std::vector<std::uint64_t> result;
    for (const auto& call : calls)
        result.push_back(call.length);
    return result;
}

// Every call starts on the grid in both files and moves a multiple of it, but the piece's last.
void expectOnTheGrid(const std::vector<std::vector<KernelCopy>>& pieces)
{
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        for (std::size_t i = 0; i < pieces[p].size(); ++i) {
            const auto& call = pieces[p][i];
            SCOPED_TRACE(::testing::Message()
                         << "piece " << p + 1 << ", call " << i + 1 << ": " << call.sourceOffset
                         << " -> " << call.targetOffset << ", " << call.length << " bytes");
            EXPECT_EQ(call.sourceOffset % kGrid, 0u);
            EXPECT_EQ(call.targetOffset % kGrid, 0u);
            if (i + 1 < pieces[p].size()) {
                EXPECT_EQ(call.length % kGrid, 0u);
            }
        }
    }
}

/** A split into pieces on the grid and a checked merge of them, on a simulated disk. */
struct RoundTrip
{
    explicit RoundTrip(bool kernelCopy)
    {
        disk.setKernelCopySupported(kernelCopy);
        disk.addFolder("/src");
        disk.addFolder("/pieces");
        disk.addFolder("/out");
        disk.addFile("/src/film.mkv", source);
    }

    void run(std::uint32_t cacheSize, bool autoCache)
    {
        EasySplit split(disk);
        split.setSourceFN("/src/film.mkv");
        split.setDestFolder("/pieces");
        split.setSplitSize(kPieceSize);
        split.setCacheSize(cacheSize);
        split.setAutoCache(autoCache);
        split.setChecksum(true);
        split.setOnProgress([this](std::uint32_t percent) { splitProgress.push_back(percent); });
        ASSERT_EQ(split.split(), srComplete) << ::testing::PrintToString(split.lastFailure());
        checksums = split.checksums();

        EasyMerge merge(disk);
        merge.setSourceFN("/pieces/film.mkv.1");
        merge.setDestFolder("/out");
        merge.setCacheSize(cacheSize);
        merge.setAutoCache(autoCache);
        merge.setOnProgress([this](std::uint32_t percent) { mergeProgress.push_back(percent); });
        // A checked merge: the hashers must have read every piece's bytes in order.
        ASSERT_EQ(merge.merge(), mrComplete) << ::testing::PrintToString(merge.lastFailure());
        ASSERT_TRUE(merge.checked());
        EXPECT_EQ(disk.content("/out/film.mkv"), source);
    }

    static constexpr std::uint32_t kPieceSize = 4 * kMiB;
    const std::string source = test::patternBytes(2 * kPieceSize + 2 * kMiB + 12345);
    SimulatedFileSystem disk;
    std::vector<std::uint32_t> splitProgress;
    std::vector<std::uint32_t> mergeProgress;
    std::vector<ChecksumLine> checksums;
};

TEST(KernelCopyStepsTest, PiecesOnTheGridAreCopiedOnItWithTheSameProgressAndDigests)
{
    const struct
    {
        const char* what;
        std::uint32_t cacheSize;
        bool autoCache;
    } cases[] = {
        {"the first step", kFloppyBytes, false}, // the engines' own, off the grid
        {"a buffer on the grid", kMiB, false},
        {"a buffer off the grid", 1000000, false},
        {"a buffer smaller than the grid", 1000, false}, // one call ends many steps
        {"whole pieces", kFloppyBytes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoundTrip plain(false);
        plain.run(c.cacheSize, c.autoCache);
        RoundTrip kernel(true);
        kernel.run(c.cacheSize, c.autoCache);
        if (::testing::Test::HasFatalFailure())
            return;

        const auto split = callsPerPiece(kernel.disk);
        ASSERT_EQ(split.size(), 6u) << "three pieces split, three merged";
        expectOnTheGrid(split);
        // No more calls than steps: a large step is not cut up for the grid's sake.
        const std::uint64_t step = c.autoCache ? RoundTrip::kPieceSize : c.cacheSize;
        for (const auto& piece : split)
            EXPECT_LE(piece.size(), (RoundTrip::kPieceSize + step - 1) / step);
        EXPECT_EQ(kernel.splitProgress, plain.splitProgress);
        EXPECT_EQ(kernel.mergeProgress, plain.mergeProgress);
        EXPECT_EQ(kernel.checksums, plain.checksums);
    }
}

TEST(KernelCopyStepsTest, PiecesOffTheGridAreCopiedInTheirSteps)
{
    // Floppy pieces: the second starts 1457664 bytes in, off the grid, in the source of a split
    // and in the joined file of a merge. The lengths are those asked for.
    const struct
    {
        const char* what;
        std::uint64_t largestTransfer;
        std::vector<std::vector<std::uint64_t>> lengths;
    } cases[] = {
        // The first piece starts on the grid in both files; the step off it goes on to it.
        {"whole calls", UINT64_MAX, {{1048576, 409088}, {1000000, 457664}, {84672}}},
        // Short calls: the next one asks for the rest up to the same end, on the grid in the
        // first piece and at the step's end in the second.
        {"short calls",
         300000,
         {{1048576, 748576, 448576, 148576, 409088, 109088},
          {1000000, 700000, 400000, 100000, 457664, 157664},
          {84672}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.setLargestTransfer(c.largestTransfer);
        disk.addFolder("/d");
        disk.addFile("/d/x", test::patternBytes(3000000));
        EasySplit split(disk);
        split.setSourceFN("/d/x");
        split.setDestFolder("/d");
        split.setCacheSize(1000000);
        ASSERT_EQ(split.split(), srComplete);
        const auto splitCalls = disk.kernelCopies().size();
        EasyMerge merge(disk);
        merge.setSourceFN("/d/x.1");
        merge.setDestFolder("/d/joined");
        merge.setNewFolder(true);
        merge.setCacheSize(1000000);
        ASSERT_EQ(merge.merge(), mrComplete);
        EXPECT_EQ(disk.content("/d/joined/x"), disk.content("/d/x"));

        for (const auto& pieces :
             {callsPerPiece(disk, 0, splitCalls), callsPerPiece(disk, splitCalls)}) {
            ASSERT_EQ(pieces.size(), c.lengths.size());
            for (std::size_t p = 0; p < pieces.size(); ++p)
                EXPECT_EQ(lengths(pieces[p]), c.lengths[p]) << "piece " << p + 1;
        }
    }
}

TEST(KernelCopyStepsTest, ShortTransfersComeBackToTheGrid)
{
    RoundTrip kernel(true);
    kernel.disk.setLargestTransfer(100000);
    kernel.run(kFloppyBytes, false);
    RoundTrip plain(false);
    plain.run(kFloppyBytes, false);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(kernel.splitProgress, plain.splitProgress);
    EXPECT_EQ(kernel.checksums, plain.checksums);
    // The kernel moved less than asked: the next call ends on the grid again, or at the end.
    for (const auto& piece : callsPerPiece(kernel.disk)) {
        const auto pieceEnd = piece.back().targetOffset + piece.back().length;
        for (const auto& call : piece) {
            const auto end = call.targetOffset + call.length;
            EXPECT_TRUE(end % kGrid == 0 || end == pieceEnd) << "a call at " << call.targetOffset;
        }
    }
}

class KernelCopyRealFileTest : public test::RealFolderTest
{
};

TEST_F(KernelCopyRealFileTest, CheckedRoundTripOnTheGridIsByteExact)
{
    const auto source = folder / "pieces/data.bin";
    const auto bytes = test::patternBytes(5 * 256 * 1024 + 777);
    test::writeFile(source, bytes);
    EasySplit split(fs);
    split.setSourceFN(source);
    split.setDestFolder(folder / "pieces");
    split.setSplitSize(1024 * 1024);
    split.setCacheSize(100000);
    split.setChecksum(true);
    ASSERT_EQ(split.split(), srComplete) << ::testing::PrintToString(split.lastFailure());
    EasyMerge merge(fs);
    merge.setSourceFN(folder / "pieces/data.bin.1");
    merge.setDestFolder(folder / "joined");
    merge.setCacheSize(100000);
    ASSERT_EQ(merge.merge(), mrComplete) << ::testing::PrintToString(merge.lastFailure());
    EXPECT_TRUE(merge.checked());
    EXPECT_EQ(test::readFile(folder / "joined/data.bin"), bytes);
}

} // namespace
} // namespace quillo
