// Sets without a checksum file whose pieces before the last are not all of the first one's size:
// the merge names the first such piece before it writes anything, and joins only when the caller
// agrees. A set with a checksum file is judged by that file alone.
#include "ChecksumFile.h"
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EngineErrorPrinting.h"
#include "PieceNames.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillo {
namespace {

using test::SimulatedFileSystem;

/** What the merge asked: the piece and the two sizes. */
struct Question
{
    // The file name the merge passed to the handler, as the set spells it, zero padding included.
    std::string piece;
    // Size in bytes of the piece that differs from the first piece.
    std::uint64_t size = 0;
    // Size in bytes of the first piece, which every piece before the last is held against.
    std::uint64_t firstSize = 0;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of questions, member by
    // member.
    bool operator==(const Question&) const = default;
};

// Found by googletest through argument-dependent lookup, so a failed comparison prints each
// question as "piece of size (first size)" rather than raw bytes.
void PrintTo(const Question& question, std::ostream* out)
{
    *out << question.piece << " of " << question.size << " (first " << question.firstSize << ")";
}

// Every test gets a fresh simulated disk. It is held by unique_ptr so that a loop over cases can
// replace it between runs.
class IrregularPieceTest : public ::testing::Test
{
protected:
    // Pieces /set/film.1 … (numbers `width` digits wide) of the given sizes, cut from one
    // stretch of pattern bytes.
    std::vector<std::string> addSet(const std::vector<std::size_t>& sizes, unsigned width = 1)
    {
        // Both folders are made on each call. Callers that run several cases replace fs first, so
        // each set lands on an empty disk.
        fs->addFolder("/set");
        fs->addFolder("/out");
        std::vector<std::string> pieces;
        std::size_t at = 0;
        for (const auto size : sizes) {
            // Pieces are consecutive slices of the pattern. For sizes {1000, 400, 1000}, they take
            // bytes 0–999, 1000–1399 and 1400–2399. No set here sums past 4000, so no slice runs
            // off the 10,000 pattern bytes.
            pieces.push_back(source.substr(at, size));
            // The number is taken after the push, so numbering starts at 1. A width of 3 yields
            // names like film.001.
            fs->addFile(pieceName("/set/film", static_cast<std::uint32_t>(pieces.size()), width),
                        pieces.back());
            at += size;
        }
        return pieces;
    }

    // Runs the merge, answering the question with `join`; what was asked goes to `asked`.
    MergeResult merge(bool join, std::vector<Question>& asked,
                      const std::string& firstPiece = "/set/film.1")
    {
        // The merge object lives only for this call. Whatever the tests check afterwards is copied
        // out of it first.
        EasyMerge merge(*fs);
        merge.setSourceFN(firstPiece);
        merge.setDestFolder("/out/");
        merge.setOnIrregularPiece([&](const std::string& fileName, std::uint64_t size,
                                      std::uint64_t firstSize, bool& answer) {
            // Every call of the handler is recorded. A merge that asks twice therefore fails the
            // comparison against one expected question.
            asked.push_back({fileName, size, firstSize});
            answer = join;
        });
        const auto result = merge.merge();
        // Read even when the merge was declined, because the named piece must be reported in
        // either case.
        irregularPiece = merge.irregularPiece();
        return result;
    }

    std::unique_ptr<SimulatedFileSystem> fs = std::make_unique<SimulatedFileSystem>();
    const std::string source = test::patternBytes(10'000);
    std::string irregularPiece;
};

TEST_F(IrregularPieceTest, NamesTheFirstPieceBeforeTheLastOfAnotherSize)
{
    // One row per set: its piece sizes and the question expected, if any.
    const struct
    {
        const char* what;
        std::vector<std::size_t> sizes;
        std::optional<Question> question;
    } cases[] = {
        {"equal pieces", {1000, 1000, 1000, 1000}, std::nullopt},
        {"a short last piece is how sets end", {1000, 1000, 1000, 10}, std::nullopt},
        {"two pieces: nothing before the last to compare", {1000, 10}, std::nullopt},
        {"one piece", {1000}, std::nullopt},
        {"a short middle piece", {1000, 1000, 400, 1000, 10}, Question{"/set/film.3", 400, 1000}},
        {"a long middle piece", {1000, 1500, 1000, 10}, Question{"/set/film.2", 1500, 1000}},
        {"an empty middle piece", {1000, 0, 1000, 10}, Question{"/set/film.2", 0, 1000}},
        {"only the first of two is named",
         {1000, 999, 998, 10},
         Question{"/set/film.2", 999, 1000}},
    };
    for (const auto& c : cases) {
        // Each set runs twice, so the question is identical whether the answer is yes or no.
        for (const bool join : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (join ? ", joined anyway" : ", declined"));
            // A new disk per run, so the previous run's joined file cannot satisfy this one's
            // checks.
            fs = std::make_unique<SimulatedFileSystem>();
            const auto pieces = addSet(c.sizes);
            std::vector<Question> asked;
            const auto result = merge(join, asked);
            const auto expected =
                c.question ? std::vector<Question>{*c.question} : std::vector<Question>{};
            EXPECT_EQ(asked, expected);
            EXPECT_EQ(irregularPiece, c.question ? c.question->piece : "");
            // Only a declined question stops the merge. Then nothing may reach /out.
            if (c.question && !join) {
                EXPECT_EQ(result, mrIrregularPiece);
                EXPECT_TRUE(fs->listFolder("/out").empty()) << "nothing may be written";
                continue;
            }
            // Every other run, whether agreed or never asked, must join all pieces in order into
            // /out/film.
            ASSERT_EQ(result, mrComplete);
            std::string whole;
            for (const auto& piece : pieces)
                whole += piece;
            EXPECT_EQ(fs->content("/out/film"), whole);
        }
    }
}

// Zero-padded names are compared as the set writes them, not as N.1, N.2, ….
TEST_F(IrregularPieceTest, ZeroPaddedSetsAreAskedAboutAlike)
{
    // Width 3 makes the pieces film.001 to film.004. The second, 400 bytes, is the odd one.
    addSet({1000, 400, 1000, 10}, 3);
    std::vector<Question> asked;
    EXPECT_EQ(merge(false, asked, "/set/film.001"), mrIrregularPiece);
    EXPECT_EQ(asked, (std::vector<Question>{{"/set/film.002", 400, 1000}}));
    EXPECT_TRUE(fs->listFolder("/out").empty());
}

TEST_F(IrregularPieceTest, ASetWithAChecksumFileIsJudgedByItAlone)
{
    // The checksum files describe these very pieces, so the 400-byte middle piece is expected and
    // the merge must not ask.
    const auto pieces = addSet({1000, 400, 1000, 10});
    fs->addFile(checksumPath("/set/", "film"), checksumText(test::pieceLinesFor("film", pieces)));
    fs->addFile(wholeChecksumPath("/set/", "film"),
                checksumText({test::wholeLineFor("film", pieces)}));
    std::vector<Question> asked;
    // The handler would decline, so a complete merge shows it was never consulted.
    EXPECT_EQ(merge(false, asked), mrComplete);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(fs->content("/out/film"), pieces[0] + pieces[1] + pieces[2] + pieces[3]);
}

TEST_F(IrregularPieceTest, WithoutAHandlerTheSetIsJoined)
{
    // With no handler installed, the merge joins anyway, yet still reports which piece differed.
    const auto pieces = addSet({1000, 400, 1000});
    EasyMerge merge(*fs);
    merge.setSourceFN("/set/film.1");
    merge.setDestFolder("/out/");
    EXPECT_EQ(merge.merge(), mrComplete);
    EXPECT_EQ(merge.irregularPiece(), "/set/film.2");
}

TEST_F(IrregularPieceTest, AQuestionThatThrowsEndsTheMergeWithNothingWritten)
{
    addSet({1000, 400, 1000});
    EasyMerge merge(*fs);
    merge.setSourceFN("/set/film.1");
    merge.setDestFolder("/out/");
    // A throwing handler makes the merge fail before anything is created in /out.
    merge.setOnIrregularPiece([](const std::string&, std::uint64_t, std::uint64_t, bool&) {
        throw std::runtime_error("the window went away");
    });
    EXPECT_EQ(merge.merge(), mrFailed);
    EXPECT_TRUE(fs->listFolder("/out").empty());
}

} // namespace
} // namespace quillo
