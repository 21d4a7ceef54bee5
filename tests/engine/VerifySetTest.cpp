/*
 * Tests verifySet, which is given the first piece of a split set and checks the set against its
 * checksum files. It reports a state for each listed piece and for a joined file beside them, a
 * result for the pieces read as one stream against the whole file's digest, and which piece parity
 * files could rebuild. The fixture writes five pieces, x.1 to x.5, of 1000 to 5000 bytes, each
 * from its own pattern, plus a piece list in x.sha256 and a whole-file line in x.whole.sha256.
 * verify() runs the check and collects the progress it reports.
 */
#include "VerifySet.h"

#include "ChecksumTesting.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using State = VerifyReport::Entry::State;
using Outcome = VerifyReport::Outcome;
using Whole = VerifyReport::Whole;

class VerifySetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/p");
        for (std::size_t i = 0; i < 5; ++i) {
            // Piece i+1 holds 1000 * (i+1) bytes from pattern i, and all gathers them into the
            // 15000-byte joined content.
            pieces.push_back(test::patternBytes(1000 * (i + 1), static_cast<std::uint32_t>(i)));
            fs.addFile("/p/x." + std::to_string(i + 1), pieces[i]);
            all += pieces[i];
        }
        fs.addFile("/p/x.sha256", checksumText(test::pieceLinesFor("x", pieces)));
        fs.addFile("/p/x.whole.sha256", checksumText({test::wholeLineFor("x", pieces)}));
    }

    VerifyReport verify()
    {
        return verifySet(fs, "/p/x.1",
                         [this](std::uint32_t percent) { progress.push_back(percent); });
    }

    SimulatedFileSystem fs;
    std::vector<std::string> pieces;
    std::string all;
    std::vector<std::uint32_t> progress;
};

TEST_F(VerifySetTest, IntactSetMatchesWithOrWithoutTheJoinedFile)
{
    // With no file x beside the pieces, only the five pieces get entries; adding a matching x adds
    // a sixth entry.
    auto report = verify();
    EXPECT_EQ(report.outcome, Outcome::Checked);
    EXPECT_TRUE(report.allMatch());
    EXPECT_EQ(report.wholeOfPieces, Whole::Match);
    EXPECT_EQ(report.wholeChecksumFile, "/p/x.whole.sha256");
    ASSERT_EQ(report.entries.size(), 5u) << "no joined file beside the pieces";
    EXPECT_EQ(report.entries[4], (VerifyReport::Entry{"/p/x.5", State::Match}));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100u);

    fs.addFile("/p/x", all);
    report = verify();
    EXPECT_TRUE(report.allMatch());
    ASSERT_EQ(report.entries.size(), 6u);
    EXPECT_EQ(report.entries[5], (VerifyReport::Entry{"/p/x", State::Match}));
}

// The parity files rebuild one piece from all the others: only then is a piece named for them.
TEST_F(VerifySetTest, NamesThePieceTheParityFilesCanRebuild)
{
    // Even-numbered pieces are deleted and odd ones overwritten, so the cases cover both a missing
    // and a changed piece.
    const auto damage = [this](int piece) {
        if (piece % 2 == 0)
            fs.deleteFile("/p/x." + std::to_string(piece));
        else
            fs.addFile("/p/x." + std::to_string(piece), "other bytes");
    };
    const struct
    {
        const char* label;
        std::vector<int> bad; ///< even: missing, odd: changed
        bool parity;
        std::string rebuildable;
    } cases[] = {
        {"intact", {}, true, ""},
        {"one missing", {2}, true, "/p/x.2"},
        {"one changed", {5}, true, "/p/x.5"},
        {"one missing, no parity files", {2}, false, ""},
        {"two bad", {1, 4}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case first restores all five pieces, then adds the parity files only where the case
        // asks for them, and removes them afterwards.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            fs.addFile("/p/x." + std::to_string(i + 1), pieces[i]);
        if (c.parity) {
            fs.addFile("/p/x.par2", "index");
            fs.addFile("/p/x.vol0+1.par2", "volume");
        }
        for (const int piece : c.bad)
            damage(piece);
        EXPECT_EQ(verify().rebuildable, c.rebuildable);
        fs.deleteFile("/p/x.par2");
        fs.deleteFile("/p/x.vol0+1.par2");
    }
    fs.addFile("/p/x.par2", "index");
    damage(3);
    EXPECT_EQ(verify().rebuildable, "") << "the volume with the recovery data is missing";
}

TEST_F(VerifySetTest, EachFileGetsItsOwnState)
{
    auto second = pieces[1];
    // Flipping the lowest bit of the last byte of piece 2 is the smallest change that must still
    // be caught.
    second[999] = static_cast<char>(second[999] ^ 1);
    fs.addFile("/p/x.2", second);
    fs.deleteFile("/p/x.3");
    fs.holdByOtherProgram("/p/x.4");
    fs.failReadAt("/p/x.5", 4000, code::kIoError);
    // Two more listed pieces, which are no files.
    auto seven = pieces;
    seven.insert(seven.end(), {"six", "seven"});
    fs.addFile("/p/x.sha256", checksumText(test::pieceLinesFor("x", seven)));
    fs.addFolder("/p/x.6");
    fs.addOther("/p/x.7");
    fs.addFile("/p/x", all + "more");
    fs.addFile("/p/x.8", "beyond the list");
    fs.clearJournal();

    const auto report = verify();
    EXPECT_EQ(report.outcome, Outcome::Checked);
    EXPECT_FALSE(report.allMatch());
    EXPECT_EQ(report.entries, (std::vector<VerifyReport::Entry>{
                                  {"/p/x.1", State::Match},
                                  {"/p/x.2", State::Mismatch},
                                  {"/p/x.3", State::Missing},
                                  {"/p/x.4", State::Unreadable, code::kBusy},
                                  {"/p/x.5", State::Unreadable, code::kIoError},
                                  {"/p/x.6", State::NotAFile, EngineError::kIsFolder},
                                  {"/p/x.7", State::NotAFile, EngineError::kNotRegular},
                                  {"/p/x", State::Mismatch},
                              }));
    EXPECT_EQ(report.wholeOfPieces, Whole::NotChecked) << "the bad pieces say more";
    // An empty journal and no open files show the check only reads, and closes everything it
    // opened.
    EXPECT_TRUE(fs.journal().empty()) << "nothing written";
    EXPECT_EQ(fs.openFiles(), 0);
}

TEST_F(VerifySetTest, PiecesAreCheckedAsOneStreamAgainstTheWhole)
{
    // The last piece's line removed, or a wrong whole line: each listed piece still matches.
    auto fewer = test::pieceLinesFor("x", pieces);
    fewer.pop_back();
    const struct
    {
        const char* what;
        std::string list;
        std::string whole;
    } cases[] = {
        {"last line removed", checksumText(fewer), checksumText({test::wholeLineFor("x", pieces)})},
        {"another whole", checksumText(test::pieceLinesFor("x", pieces)),
         checksumText({{"x", test::digestOf("another file")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs.addFile("/p/x.sha256", c.list);
        fs.addFile("/p/x.whole.sha256", c.whole);
        const auto report = verify();
        EXPECT_EQ(report.outcome, Outcome::Checked);
        EXPECT_FALSE(report.allMatch());
        EXPECT_EQ(report.wholeOfPieces, Whole::Mismatch);
        EXPECT_TRUE(std::all_of(report.entries.begin(), report.entries.end(),
                                [](const auto& entry) { return entry.state == State::Match; }));
    }
}

TEST_F(VerifySetTest, ReadsTheFormOfEarlierVersions)
{
    fs.deleteFile("/p/x.whole.sha256");
    // linesFor writes the earlier form: the piece lines and a line for the joined file, all in
    // x.sha256, with no x.whole.sha256. The whole checksum is therefore read from x.sha256, and x
    // gets a sixth entry.
    auto lines = test::linesFor("x", pieces);
    fs.addFile("/p/x.sha256", checksumText(lines));
    fs.addFile("/p/x", all);
    auto report = verify();
    EXPECT_TRUE(report.allMatch());
    EXPECT_EQ(report.wholeChecksumFile, "/p/x.sha256");
    EXPECT_EQ(report.entries.size(), 6u);

    // Changing the last line, the one for the joined file, makes both the pieces' stream and x
    // mismatch.
    lines.back().digest = test::digestOf("another file");
    fs.addFile("/p/x.sha256", checksumText(lines));
    report = verify();
    EXPECT_EQ(report.wholeOfPieces, Whole::Mismatch);
    EXPECT_EQ(report.entries.back(), (VerifyReport::Entry{"/p/x", State::Mismatch}));
}

TEST_F(VerifySetTest, WithoutAUsableChecksumFileNothingIsChecked)
{
    // A missing list reports its expected path and checks nothing. Unreadable content is invalid
    // and fails before any progress is reported. A folder at the whole-checksum name also makes
    // the result invalid, naming that path.
    fs.deleteFile("/p/x.sha256");
    auto report = verify();
    EXPECT_EQ(report.outcome, Outcome::NoChecksumFile);
    EXPECT_EQ(report.checksumFile, "/p/x.sha256");
    EXPECT_FALSE(report.allMatch());
    EXPECT_TRUE(report.entries.empty());

    fs.addFile("/p/x.sha256", "not checksum lines\n");
    report = verify();
    EXPECT_EQ(report.outcome, Outcome::ChecksumFileInvalid);
    EXPECT_EQ(report.failure, (EngineError{"/p/x.sha256", EngineError::kChecksumFileInvalid}));
    EXPECT_FALSE(report.allMatch());
    EXPECT_TRUE(report.entries.empty());
    EXPECT_TRUE(progress.empty());

    fs.addFile("/p/x.sha256", checksumText(test::pieceLinesFor("x", pieces)));
    fs.deleteFile("/p/x.whole.sha256");
    fs.addFolder("/p/x.whole.sha256");
    report = verify();
    EXPECT_EQ(report.outcome, Outcome::ChecksumFileInvalid);
    EXPECT_EQ(report.failure, (EngineError{"/p/x.whole.sha256", EngineError::kIsFolder}));
}

} // namespace
} // namespace quillo
