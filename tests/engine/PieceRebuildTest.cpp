// A merge that meets one missing or damaged piece of a set with parity files rebuilds it from
// the others, joins the file byte for byte and names the piece; what it cannot rebuild ends the
// merge as before, with the reason, and leaves nothing behind.
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "ParityFiles.h"
#include "Paths.h"
#include "PieceNames.h"
#include "RealFolderTest.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace stdfs = std::filesystem;

// The two harms a test does to one piece: a deleted piece reaches the rebuild question as missing,
// a flipped one keeps its size, so only its checksum tells it apart, and it is asked about as bad.
enum class Damage
{
    Deleted,
    Flipped,
};

const char* nameOf(Damage damage)
{
    return damage == Damage::Deleted ? "deleted" : "a byte flipped";
}

// Public: the table of harms below reaches into it.
class PieceRebuildTest : public test::RealFolderTest
{
public:
    using RealFolderTest::folder;
    using RealFolderTest::fs;

    // Splits `size` bytes of `name` into pieces of `pieceSize`, with checksums and parity.
    std::uint32_t splitWithParity(const std::string& name, std::size_t size,
                                  std::uint32_t pieceSize, bool padded = false)
    {
        source = test::patternBytes(size, pieceSize);
        test::writeFile(folder / name, source);
        EasySplit split(fs);
        split.setSourceFN(folder / name);
        split.setDestFolder(folder / "pieces");
        split.setSplitSize(pieceSize);
        split.setChecksum(true);
        split.setParity(true);
        split.setPaddedNames(padded);
        EXPECT_EQ(split.split(), srComplete) << describe(split.lastFailure());
        // The width has to follow the split's own naming so that piece() finds the files: 1 for
        // unpadded names, paddedWidth of the count otherwise. For example, three.bin has 14 bytes
        // in 3-byte pieces, which makes 5 pieces, so the width is 3 and the first piece is
        // three.bin.001.
        width = padded ? paddedWidth(split.pieceCount()) : 1;
        // The set's name without a number. Piece paths and the parity files (base + ".par2", base
        // + ".vol0+1.par2") are all spelled from it.
        base = folder / ("pieces/" + name);
        return split.pieceCount();
    }

    std::string piece(std::uint32_t number) const { return pieceName(base, number, width); }

    // Used both directly and from the harm table. Flipping the middle byte also works for a
    // one-byte piece, where the index is 0.
    void damage(std::uint32_t number, Damage how) const
    {
        if (how == Damage::Deleted) {
            stdfs::remove(piece(number));
            return;
        }
        auto bytes = test::readFile(piece(number));
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        test::writeFile(piece(number), bytes);
    }

    MergeResult merge()
    {
        // Cleared so that each merge counts only its own questions.
        asked.clear();
        EasyMerge merger(fs);
        merger.setSourceFN(piece(1));
        merger.setDestFolder(folder / "joined");
        // Captures by reference because the callback calls requestCancel on merger, which lives
        // for the whole call. Each question is recorded as "<path> missing" or "<path> bad" and
        // answered with agree.
        merger.setOnRebuildPiece([&](const std::string& name, bool missing, bool& rebuild) {
            asked.push_back(name + (missing ? " missing" : " bad"));
            rebuild = agree;
            if (cancelOnQuestion)
                merger.requestCancel();
        });
        const auto result = merger.merge();
        // The results are copied out before merger is destroyed, so the tests can read them after
        // merge() returns.
        rebuilt = merger.rebuiltPiece();
        failure = merger.lastFailure();
        rebuildFailure = merger.rebuildFailure();
        return result;
    }

    std::string joinedPath() const
    {
        return folder / ("joined/" + std::string(path::fileName(base)));
    }

    // What the merge left in the destination besides the joined file: no temporary file.
    std::vector<std::string> leftovers() const
    {
        // Every entry other than the joined file counts. A temporary file left by the merge would
        // show up here.
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(folder / "joined"))
            if (entry.path() != stdfs::path(joinedPath()))
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::string source;
    std::string base;
    unsigned width = 1;
    // The answer given to every rebuild question. The harm table sets it to false for its refusal
    // case.
    bool agree = true;
    bool cancelOnQuestion = false;
    // One entry per question the merge asked, in the order it asked them.
    std::vector<std::string> asked;
    std::string rebuilt;
    EngineError failure;
    EngineError rebuildFailure;
};

// Every piece of the small sets, the first and last of the large ones, each deleted and with a
// byte flipped: the piece on disk stays as it was, the joined file is the source.
TEST_F(PieceRebuildTest, AnyOnePieceDeletedOrDamagedIsRebuiltAndNamed)
{
    const struct
    {
        const char* name;
        std::uint32_t pieceSize;
        std::size_t sourceSize;
        bool padded;
        // When false, only the first and last pieces are damaged. For large.bin, with 3 pieces,
        // that skips piece 2.
        bool everyPiece;
    } cases[] = {
        {"one byte.bin", 1, 7, false, true},
        {"three.bin", 3, 3 * 4 + 2, true, true},
        {"floppy.img", 1'457'664, 3 * 1'457'664 + 1000, false, true},
        {"large.bin", 100'000'000, 2 * 100'000'000 + 12'345, false, false},
    };
    for (const auto& c : cases) {
        const auto count = splitWithParity(c.name, c.sourceSize, c.pieceSize, c.padded);
        std::vector<std::uint32_t> numbers;
        for (std::uint32_t number = 1; number <= count; ++number)
            if (c.everyPiece || number == 1 || number == count)
                numbers.push_back(number);
        for (const auto number : numbers) {
            for (const auto how : {Damage::Deleted, Damage::Flipped}) {
                SCOPED_TRACE(std::string(c.name) + ", piece " + std::to_string(number) + " " +
                             nameOf(how));
                // The intact copy restores the piece after each round, so every round damages
                // exactly one piece of an otherwise whole set.
                const auto intact = test::readFile(piece(number));
                damage(number, how);
                // Recorded after the damage, with "gone" standing for a deleted piece. Comparing
                // it after the merge shows the rebuild happened only in the joined output, not on
                // disk.
                const auto before = stdfs::exists(piece(number)) ? test::readFile(piece(number))
                                                                 : std::string("gone");
                ASSERT_EQ(merge(), mrComplete) << describe(failure);
                EXPECT_EQ(rebuilt, piece(number));
                // Exactly one question, naming the piece by the same path that piece() spells.
                EXPECT_EQ(asked,
                          std::vector<std::string>{piece(number) +
                                                   (how == Damage::Deleted ? " missing" : " bad")});
                EXPECT_TRUE(test::readFile(joinedPath()) == source) << "byte for byte";
                EXPECT_EQ(stdfs::exists(piece(number)) ? test::readFile(piece(number))
                                                       : std::string("gone"),
                          before)
                    << "the merge leaves the pieces alone";
                EXPECT_TRUE(leftovers().empty());
                // The piece is put back and the joined file removed, so the next round starts from
                // a whole set and an empty destination.
                test::writeFile(piece(number), intact);
                stdfs::remove(joinedPath());
            }
        }
        // The pieces folder is emptied so that the next case's split writes into it fresh.
        for (const auto& entry : stdfs::directory_iterator(folder / "pieces"))
            stdfs::remove(entry.path());
    }
}

// What cannot be rebuilt ends the merge as it would without parity, nothing joined, and says why.
TEST_F(PieceRebuildTest, WhatCannotBeRebuiltEndsTheMergeAndSaysWhy)
{
    const struct
    {
        const char* what;
        std::function<void(PieceRebuildTest&)> harm;
        MergeResult result;
        // The code is read from rebuildFailure().code after the merge.
        int rebuildFailure; ///< 0: no rebuild was tried or it was not wanted
        // How many rebuild questions the merge asked.
        std::size_t questions;
    } cases[] = {
        {"two pieces deleted",
         [](PieceRebuildTest& t) {
             // With two pieces gone the merge never asks, so there are no questions and the
             // rebuild code stays 0.
             t.damage(2, Damage::Deleted);
             t.damage(3, Damage::Deleted);
         },
         mrPiecesMissing, 0, 0},
        {"one deleted, another damaged",
         [](PieceRebuildTest& t) {
             // The merge asks about one piece, but the rebuilt data cannot match while the other
             // piece is still damaged. The result stays the missing-piece one.
             t.damage(2, Damage::Deleted);
             t.damage(4, Damage::Flipped);
         },
         mrPiecesMissing, EngineError::kRebuildMismatch, 1},
        {"two damaged",
         [](PieceRebuildTest& t) {
             t.damage(1, Damage::Flipped);
             t.damage(3, Damage::Flipped);
         },
         mrChecksumMismatch, EngineError::kRebuildMismatch, 1},
        {"recovery data damaged",
         [](PieceRebuildTest& t) {
             t.damage(2, Damage::Deleted);
             // Recovery data damaged in place: the volume keeps its size, and the rebuild it
             // yields fails its check.
             auto volume = test::readFile(t.base + ".vol0+1.par2");
             volume[70] = static_cast<char>(volume[70] ^ 0x10);
             test::writeFile(t.base + ".vol0+1.par2", volume);
         },
         mrPiecesMissing, EngineError::kRebuildMismatch, 1},
        {"volume gone",
         [](PieceRebuildTest& t) {
             t.damage(2, Damage::Deleted);
             // Without the volume there is nothing to rebuild from, so the merge asks nothing.
             stdfs::remove(t.base + ".vol0+1.par2");
         },
         mrPiecesMissing, 0, 0},
        {"volume cut short",
         [](PieceRebuildTest& t) {
             t.damage(2, Damage::Flipped);
             // Cutting the volume short and removing the index leaves no whole description of the
             // set, which is reported as invalid parity rather than a mismatch.
             stdfs::resize_file(t.base + ".vol0+1.par2", 100);
             stdfs::remove(t.base + ".par2");
         },
         mrChecksumMismatch, EngineError::kParityInvalid, 1},
        {"parity of another set",
         [](PieceRebuildTest& t) {
             t.damage(2, Damage::Deleted);
             const auto other = t.folder / "other";
             test::writeFile(other, "something else entirely");
             EasySplit split(t.fs);
             split.setSourceFN(other);
             split.setDestFolder(t.folder / "joined");
             split.setSplitSize(5);
             split.setParity(true);
             ASSERT_EQ(split.split(), srComplete);
             // Another file's parity files, renamed onto this set's names, describe a different
             // set.
             for (const std::string suffix : {".par2", ".vol0+1.par2"})
                 stdfs::rename(t.folder / ("joined/other" + suffix), t.base + suffix);
             // The joined folder is emptied, so the later checks see only what the merge itself
             // leaves there.
             for (const auto& entry : stdfs::directory_iterator(t.folder / "joined"))
                 stdfs::remove(entry.path());
         },
         mrPiecesMissing, EngineError::kParityInvalid, 1},
        {"the user says no",
         [](PieceRebuildTest& t) {
             t.damage(3, Damage::Flipped);
             t.agree = false;
         },
         mrChecksumMismatch, 0, 1},
        {"cancelled at the question",
         [](PieceRebuildTest& t) {
             t.damage(3, Damage::Deleted);
             t.cancelOnQuestion = true;
         },
         mrCancelled, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes 4010 bytes in 1000-byte pieces, which is 5 pieces with a 10-byte last one, so
        // pieces 2, 3 and 4 are all full-sized.
        splitWithParity("set.bin", 4 * 1000 + 10, 1000);
        // Reset here because earlier harms set agree and cancelOnQuestion on the shared fixture.
        agree = true;
        cancelOnQuestion = false;
        c.harm(*this);
        EXPECT_EQ(merge(), c.result) << describe(failure);
        EXPECT_EQ(asked.size(), c.questions);
        EXPECT_EQ(rebuildFailure.code, c.rebuildFailure) << describe(rebuildFailure);
        // Every failing case ends with nothing rebuilt, no joined file and no temporary file.
        EXPECT_TRUE(rebuilt.empty());
        EXPECT_FALSE(stdfs::exists(joinedPath()));
        EXPECT_TRUE(leftovers().empty());
        for (const auto& entry : stdfs::directory_iterator(folder / "pieces"))
            stdfs::remove(entry.path());
    }
}

// The index is a convenience: the volume describes the set as well.
TEST_F(PieceRebuildTest, TheVolumeAloneRebuildsAPiece)
{
    // Makes 11 pieces of 1024 bytes, the last one 7 bytes. Removing base + ".par2" leaves only the
    // volume.
    splitWithParity("film.mkv", 10 * 1024 + 7, 1024);
    stdfs::remove(base + ".par2");
    damage(5, Damage::Deleted);
    ASSERT_EQ(merge(), mrComplete) << describe(failure);
    EXPECT_EQ(rebuilt, piece(5));
    EXPECT_TRUE(test::readFile(joinedPath()) == source);
}

} // namespace
} // namespace quillo
