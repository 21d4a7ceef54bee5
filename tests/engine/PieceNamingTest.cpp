// Sets named N.1, N.01, N.001, …: what the merge and the check find, on a simulated disk, and what
// a split asked for zero-padded names writes.
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SourceRemoval.h"
#include "TempFolder.h"
#include "VerifySet.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;

// "x.007" for (7, 3): the names as other tools write them, spelled out here on their own.
std::string padded(std::size_t number, std::size_t width)
{
    auto digits = std::to_string(number);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return "x." + digits;
}

std::vector<std::string> namesOf(std::size_t count, std::size_t width)
{
    std::vector<std::string> names;
    for (std::size_t number = 1; number <= count; ++number)
        names.push_back(padded(number, width));
    return names;
}

/** One way a folder of pieces can look, and what the merge of its first piece joins. */
struct Naming
{
    const char* what;
    std::vector<std::string> set;    ///< the pieces of the set, in order, the first one first
    std::vector<std::string> others; ///< files beside them that are no pieces of that set
};

std::vector<Naming> namings()
{
    return {
        {"unpadded", {"x.1", "x.2", "x.3"}, {}},
        {"two digits", {"x.01", "x.02", "x.03"}, {}},
        {"three digits", {"x.001", "x.002", "x.003"}, {}},
        {"four digits", {"x.0001", "x.0002", "x.0003"}, {}},
        {"outgrows its two digits", namesOf(101, 2), {}},
        {"outgrows its three digits", namesOf(1001, 3), {}},
        // The width is the first piece's: other widths beside it are no pieces of the set, and
        // leave no gap in it either.
        {"N.01 does not pick up N.002", {"x.01"}, {"x.002", "x.003"}},
        {"mixed widths are ignored", {"x.001", "x.002"}, {"x.3", "x.0004", "x.04"}},
        {"an unpadded set beside a padded one", {"x.1", "x.2"}, {"x.001", "x.002", "x.003"}},
        {"a padded set beside an unpadded one", {"x.001", "x.002", "x.003"}, {"x.1", "x.2"}},
    };
}

// Writes the set's pieces into /p (its checksum files too when `checksums`) and the others beside
// them; returns the set's bytes joined in order.
std::string addPieces(SimulatedFileSystem& fs, const Naming& naming, bool checksums)
{
    fs.addFolder("/p");
    fs.addFolder("/out");
    std::vector<std::string> pieces;
    std::uint32_t seed = 1;
    for (const auto& name : naming.set) {
        pieces.push_back(test::patternBytes(7 + seed % 5, seed));
        fs.addFile("/p/" + name, pieces.back());
        ++seed;
    }
    for (const auto& name : naming.others)
        fs.addFile("/p/" + name, "not of this set " + name);
    if (checksums) {
        std::vector<ChecksumLine> lines;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            lines.push_back({naming.set[i], test::digestOf(pieces[i])});
        fs.addFile("/p/x.sha256", checksumText(lines));
        fs.addFile("/p/x.whole.sha256", checksumText({test::wholeLineFor("x", pieces)}));
    }
    std::string all;
    for (const auto& piece : pieces)
        all += piece;
    return all;
}

TEST(PieceNamingTest, TheMergeJoinsTheSetOfTheFirstPiecesWidth)
{
    for (const bool checksums : {false, true}) {
        for (const auto& naming : namings()) {
            SCOPED_TRACE(::testing::Message()
                         << naming.what << (checksums ? ", checked" : ", no checksum file"));
            SimulatedFileSystem fs;
            const auto all = addPieces(fs, naming, checksums);
            EasyMerge merge(fs);
            merge.setSourceFN("/p/" + naming.set.front());
            ASSERT_EQ(merge.sourceFN(), "/p/" + naming.set.front()) << "a first piece";
            merge.setDestFolder("/out/");

            ASSERT_EQ(merge.merge(), mrComplete) << describe(merge.lastFailure());
            EXPECT_EQ(merge.pieceCount(), naming.set.size());
            EXPECT_EQ(merge.checked(), checksums);
            EXPECT_EQ(fs.content("/out/x"), all);
            EXPECT_EQ(bytesOfPieces(fs, "/p/" + naming.set.front()), all.size());
        }
    }
}

TEST(PieceNamingTest, TheCheckReadsTheSetOfTheFirstPiecesWidth)
{
    for (const auto& naming : namings()) {
        SCOPED_TRACE(naming.what);
        SimulatedFileSystem fs;
        addPieces(fs, naming, true);
        // The last piece is damaged: the check names it as the set names it.
        const auto last = "/p/" + naming.set.back();
        auto bytes = fs.content(last);
        bytes[0] = static_cast<char>(bytes[0] ^ 1);
        fs.addFile(last, bytes);

        const auto report = verifySet(fs, "/p/" + naming.set.front(), {});

        ASSERT_EQ(report.outcome, VerifyReport::Outcome::Checked) << describe(report.failure);
        ASSERT_EQ(report.entries.size(), naming.set.size());
        for (std::size_t i = 0; i < naming.set.size(); ++i) {
            EXPECT_EQ(report.entries[i].path, "/p/" + naming.set[i]);
            EXPECT_EQ(report.entries[i].state, i + 1 == naming.set.size()
                                                   ? VerifyReport::Entry::State::Mismatch
                                                   : VerifyReport::Entry::State::Match);
        }
    }
}

// A checksum file names the pieces as they were written: one that lists the pieces of another
// width describes another set, and a merge of this one does not go by it.
TEST(PieceNamingTest, AChecksumFileOfTheOtherWidthIsNoneOfThisSet)
{
    SimulatedFileSystem fs;
    addPieces(fs, {"", {"x.001", "x.002"}, {}}, true);
    fs.addFile("/p/x.1", "an older set");
    fs.addFile("/p/x.2", " of the same name");

    EasyMerge merge(fs);
    merge.setSourceFN("/p/x.1");
    merge.setDestFolder("/out/");
    EXPECT_EQ(merge.merge(), mrChecksumFileInvalid);
    EXPECT_FALSE(fs.exists("/out/x"));
    EXPECT_EQ(verifySet(fs, "/p/x.1", {}).outcome, VerifyReport::Outcome::ChecksumFileInvalid);
}

TEST(PieceNamingTest, AGapInAPaddedSetIsNamedAsTheSetNamesIt)
{
    SimulatedFileSystem fs;
    addPieces(fs, {"", {"x.001", "x.002"}, {"x.004"}}, false);

    EasyMerge merge(fs);
    merge.setSourceFN("/p/x.001");
    merge.setDestFolder("/out/");
    EXPECT_EQ(merge.merge(), mrPieceGap);
    EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{"/p/x.003"});
    EXPECT_FALSE(fs.exists("/out/x"));
}

// ---- a split with zero-padded names

class PaddedSplitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        split.setSourceFN("/src/x");
        split.setDestFolder("/out/");
        split.setPaddedNames(true);
        split.setChecksum(true);
        split.setOnOverWriteSet([this](const std::vector<std::string>& names, bool& overWrite) {
            asked.push_back(names);
            overWrite = answer;
        });
    }

    std::vector<std::string> piecesIn(const std::string& folder)
    {
        auto names = fs.listFolder(folder);
        std::erase_if(names, [](const std::string& name) {
            return !name.starts_with("x.") || name.ends_with(".sha256");
        });
        std::sort(names.begin(), names.end());
        return names;
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    std::vector<std::vector<std::string>> asked;
    bool answer = true;
};

// At least three digits, and as many as the count has, so that the names sort as the numbers do.
TEST_F(PaddedSplitTest, NamesHaveAsManyDigitsAsTheCountNeedsAndAtLeastThree)
{
    const struct
    {
        std::size_t pieces;
        std::size_t width;
    } cases[] = {{1, 3}, {9, 3}, {999, 3}, {1000, 4}, {1001, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pieces << " pieces");
        const auto out = "/out" + std::to_string(c.pieces);
        fs.addFolder(out);
        const auto bytes = test::patternBytes(c.pieces * 10 - 3);
        fs.addFile("/src/x", bytes);
        split.setDestFolder(out);
        split.setSplitSize(10);

        ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());

        const auto expected = namesOf(c.pieces, c.width);
        EXPECT_EQ(piecesIn(out), expected) << "in text order, the number order";
        EXPECT_EQ(split.pieceWidth(), c.width);
        EXPECT_EQ(split.pieceSet().width, c.width);
        ASSERT_EQ(split.checksums().size(), c.pieces + 1);
        for (std::size_t i = 0; i < c.pieces; ++i)
            ASSERT_EQ(split.checksums()[i].name, expected[i]) << "the lines name what was written";
        EXPECT_EQ(fs.content(out + "/" + expected.back()), bytes.substr((c.pieces - 1) * 10));

        // And the merge of the first one takes the set back.
        EasyMerge merge(fs);
        merge.setSourceFN(out + "/" + expected.front());
        merge.setDestFolder(out + "/back");
        merge.setNewFolder(true);
        ASSERT_EQ(merge.merge(), mrComplete) << describe(merge.lastFailure());
        EXPECT_TRUE(merge.checked());
        EXPECT_EQ(fs.content(out + "/back/x"), bytes);
    }
    EXPECT_TRUE(asked.empty());
}

// A free-space split does not know its count: three digits, growing past 999 as they must, which
// the merge reads as the same set.
TEST_F(PaddedSplitTest, AFreeSpaceSplitKeepsThreeDigitsAndGrowsPastThem)
{
    const auto bytes = test::patternBytes(1001);
    fs.addFile("/src/x", bytes);
    fs.addFolder("/media/stick");
    fs.insertMedium("/media/stick", DriveKind::Removable, 1); // one byte a disk
    split.setDestFolder("/media/stick/");
    split.setSplitMethod(smFreeSpace);
    split.setChecksum(false);
    std::vector<std::string> written;
    std::string joined;
    const auto takeOut = [&] {
        for (const auto& name : piecesIn("/media/stick")) {
            written.push_back(name);
            joined += fs.content("/media/stick/" + name);
        }
    };
    split.setOnNeedDisk([&](std::uint32_t, bool&) {
        takeOut();
        fs.insertMedium("/media/stick", DriveKind::Removable, 1);
    });

    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    takeOut();

    EXPECT_EQ(split.pieceWidth(), 3u);
    EXPECT_EQ(written, namesOf(1001, 3));
    EXPECT_EQ(written[999], "x.1000");
    EXPECT_EQ(joined, bytes);
}

// Pieces of an earlier set of this name, whatever their width, are asked about with the set and
// removed: a merge of either first piece would find them still.
TEST_F(PaddedSplitTest, AnEarlierSetOfAnyWidthIsInTheWay)
{
    fs.addFile("/src/x", test::patternBytes(2500)); // x.001 … x.003
    for (const auto* name : {"/out/x.1", "/out/x.2", "/out/x.002", "/out/x.004", "/out/x.01"})
        fs.addFile(name, "earlier");
    fs.addFile("/out/x.1a", "no piece");
    split.setSplitSize(1000);
    answer = false;

    EXPECT_EQ(split.split(), srPieceNotReplaced);
    const std::vector<std::string> question{"/out/x.002", "/out/x.01", "/out/x.1", "/out/x.2",
                                            "/out/x.004"};
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), question);
    EXPECT_FALSE(fs.exists("/out/x.001"));

    answer = true;
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(piecesIn("/out"), (std::vector<std::string>{"x.001", "x.002", "x.003", "x.1a"}));

    // The same the other way round: unpadded names after a padded set.
    split.setPaddedNames(false);
    asked.clear();
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(piecesIn("/out"), (std::vector<std::string>{"x.1", "x.1a", "x.2", "x.3"}));
}

// What a split that does not complete removes, and what a deletion of the source looks at, are
// the padded names it wrote.
TEST_F(PaddedSplitTest, CancelAndSourceRemovalKnowThePaddedNames)
{
    fs.addFile("/src/x", test::patternBytes(3500));
    split.setSplitSize(1000);
    split.setCacheSize(100);
    split.setOnProgress([this](std::uint32_t percent) {
        if (percent >= 50)
            split.requestCancel();
    });
    EXPECT_EQ(split.split(), srCancelled);
    EXPECT_TRUE(piecesIn("/out").empty());

    split.setOnProgress({});
    split.setSyncPieces(true);
    ASSERT_EQ(split.split(), srComplete) << describe(split.lastFailure());
    EXPECT_EQ(deleteSplitSource(fs, split), EngineError{})
        << "every padded piece is the one written";
    EXPECT_FALSE(fs.exists("/src/x"));
}

} // namespace
} // namespace quillo
