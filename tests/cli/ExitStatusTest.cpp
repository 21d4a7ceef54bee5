/*
 * Pins each split, merge and verify result to its exit status and checks that the help, the manual
 * text and the README list those statuses consistently. The listing test gathers every status
 * exitStatus can produce and requires each one in statusMeanings. usageText must print that same
 * list, and the README table must match it row for row. The verify test makes entries worse step
 * by step to show which status wins.
 */
#include "ExitStatus.h"

#include "Manual.h"
#include "SystemCodes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quillo::cli {
namespace {

// Scripts test these numbers: each result keeps the status it has always had.
TEST(ExitStatusTest, EachResultKeepsItsNumber)
{
    // Results may share a number. Both busy cases give 7, and a declined disk or fill gives 4, the
    // same number merge uses for a target not replaced.
    const std::vector<std::pair<SplitResult, int>> splits{
        {srComplete, 0},     {srNoSource, 1},     {srBadDestination, 2},   {srEmptySource, 3},
        {srDiskDeclined, 4}, {srFailed, 5},       {srPieceNotReplaced, 6}, {srSourceBusy, 7},
        {srSetBusy, 7},      {srFillDeclined, 4}, {srReadBackFailed, 13}};
    for (const auto& [result, status] : splits)
        EXPECT_EQ(code(exitStatus(result)), status) << "split result " << result;
    const std::vector<std::pair<MergeResult, int>> merges{{mrComplete, 0},
                                                          {mrNoSource, 1},
                                                          {mrBadDestination, 2},
                                                          {mrFailed, 3},
                                                          {mrTargetNotReplaced, 4},
                                                          {mrSourceBusy, 7},
                                                          {mrSetBusy, 7},
                                                          {mrPieceGap, 8},
                                                          {mrChecksumMismatch, 9},
                                                          {mrPiecesMissing, 10},
                                                          {mrChecksumFileInvalid, 11},
                                                          {mrDiskDeclined, 4},
                                                          {mrIrregularPiece, 14}};
    for (const auto& [result, status] : merges)
        EXPECT_EQ(code(exitStatus(result)), status) << "merge result " << result;
}

// A cancel comes only from a signal, whose status wins; should one come through, it must not
// pass for a fault it is not (8 and 9 are taken).
TEST(ExitStatusTest, ACancelIsAFailureOfItsCommand)
{
    EXPECT_EQ(exitStatus(srCancelled), ExitStatus::SplitFailed);
    EXPECT_EQ(exitStatus(mrCancelled), ExitStatus::JoinFailed);
}

TEST(ExitStatusTest, EveryStatusARunCanEndWithIsListedOnce)
{
    std::set<std::string> listed;
    for (const auto& line : statusMeanings())
        EXPECT_TRUE(listed.insert(line.numbers).second) << line.numbers << " is listed twice";
    // Usage is seeded by hand, as none of the results mapped below is turned into it.
    std::set<int> produced{code(ExitStatus::Usage)};
    // Counts through every integer from the first to the last enumerator, mapping each value in
    // that range.
    for (int result = srComplete; result <= srReadBackFailed; ++result)
        produced.insert(code(exitStatus(static_cast<SplitResult>(result))));
    for (int result = mrComplete; result <= mrIrregularPiece; ++result)
        produced.insert(code(exitStatus(static_cast<MergeResult>(result))));
    using State = VerifyReport::Entry::State;
    VerifyReport::Entry entry;
    // Each faulty state on a lone entry adds its status; Match is left out.
    for (const auto state : {State::Mismatch, State::Missing, State::NotAFile, State::Unreadable}) {
        entry.state = state;
        produced.insert(code(exitStatus(entry)));
    }
    for (const int status : produced)
        EXPECT_TRUE(listed.contains(std::to_string(status))) << status << " is not listed";
}

TEST(ExitStatusTest, VerifyEndsWithItsGravestFault)
{
    using State = VerifyReport::Entry::State;
    // A checked report with one entry per given state and, on request, a mismatch of the whole;
    // every other field keeps its default.
    const auto report = [](std::vector<State> states, bool wholeMismatch = false) {
        VerifyReport result;
        result.outcome = VerifyReport::Outcome::Checked;
        for (const auto state : states) {
            result.entries.emplace_back();
            result.entries.back().state = state;
        }
        if (wholeMismatch)
            result.wholeOfPieces = VerifyReport::Whole::Mismatch;
        return result;
    };
    // Wrong content first; a file held open, which may clear by itself, last.
    auto held = report({State::Unreadable, State::Match});
    // An unreadable entry carrying the busy code counts as held, so Held shows only while the
    // other entry matches.
    held.entries.front().error = test::code::kBusy;
    EXPECT_EQ(exitStatus(held), ExitStatus::Held);
    // Each worse state on the second entry raises the status: NotAFile to Unreadable, Missing to
    // PiecesMissing, Mismatch to Mismatch.
    held.entries.back().state = State::NotAFile;
    EXPECT_EQ(exitStatus(held), ExitStatus::Unreadable);
    held.entries.back().state = State::Missing;
    EXPECT_EQ(exitStatus(held), ExitStatus::PiecesMissing);
    held.entries.back().state = State::Mismatch;
    EXPECT_EQ(exitStatus(held), ExitStatus::Mismatch);
    // A mismatch of the whole outranks a missing piece.
    EXPECT_EQ(exitStatus(report({State::Missing, State::Match}, true)), ExitStatus::Mismatch);
    EXPECT_EQ(exitStatus(report({State::Match, State::Match})), ExitStatus::Done);

    VerifyReport notChecked;
    // A report left at its defaults ends with NoSource.
    EXPECT_EQ(exitStatus(notChecked), ExitStatus::NoSource);
    notChecked.outcome = VerifyReport::Outcome::ChecksumFileInvalid;
    EXPECT_EQ(exitStatus(notChecked), ExitStatus::ChecksumFile);
    EXPECT_NE(statusText().find("the first of 9, 10, 12 and 7 that applies."), std::string::npos);
}

// The help wraps the list into lines; read as one line again, every status is there in full.
TEST(ExitStatusTest, HelpListsEveryStatusWithItsMeaning)
{
    auto help = usageText();
    // Newlines become spaces, so a number and its meaning split over two lines still match as one
    // phrase.
    std::replace(help.begin(), help.end(), '\n', ' ');
    for (const auto& line : statusMeanings()) {
        const auto entry = line.numbers + " " + std::string(line.meaning);
        EXPECT_NE(help.find(entry), std::string::npos) << entry;
    }
    // The last line counts even without a trailing newline: find gives npos, and min clamps it to
    // the text's size.
    const auto width = [](const std::string& text) {
        std::size_t widest = 0;
        for (std::size_t start = 0; start < text.size();) {
            const auto end = std::min(text.find('\n', start), text.size());
            widest = std::max(widest, end - start);
            start = end + 1;
        }
        return widest;
    };
    EXPECT_LE(width(usageText()), 99u);
    // A status stays on the line of its meaning.
    const auto text = usageText();
    // If the heading were absent, find would give npos and substr would throw out_of_range.
    const auto paragraph = text.substr(text.find("Exit status:"));
    for (auto end = paragraph.find('\n'); end != std::string::npos;
         end = paragraph.find('\n', end + 1))
        EXPECT_FALSE(end > 0 && std::isdigit(static_cast<unsigned char>(paragraph[end - 1])))
            << paragraph;
}

#ifdef QUILLO_README_PATH
// The README's table of statuses is the one --help prints.
TEST(ExitStatusTest, TheReadmeListsTheSameStatuses)
{
    std::ifstream readme(QUILLO_README_PATH);
    ASSERT_TRUE(readme.is_open()) << QUILLO_README_PATH;
    // Matches rows such as "| 7 | text |": a cell of digits, commas and spaces, then the meaning.
    // Header and separator rows fail the leading digit and are skipped.
    const std::regex row(R"(\| ([0-9][0-9, ]*) \| (.+) \|)");
    std::vector<std::pair<std::string, std::string>> inReadme;
    for (std::string line; std::getline(readme, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            inReadme.emplace_back(match[1], match[2]);
    }
    std::vector<std::pair<std::string, std::string>> inHelp;
    for (const auto& line : statusMeanings())
        inHelp.emplace_back(line.numbers, line.meaning);
    // Order matters: the README rows must come in the same order as statusMeanings.
    EXPECT_EQ(inReadme, inHelp);
}
#endif

} // namespace
} // namespace quillo::cli
