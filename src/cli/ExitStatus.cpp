/*
 * Turns the results of split, merge and verify into the program's exit statuses, and keeps the one
 * table of what each status means. statusMeanings() builds its list once from that table plus the
 * line for interrupts. statusText() and statusPrecedence() render that list as one help paragraph,
 * with a glue character in place of the blanks that must not be broken. The numbers 3 and 4 have a
 * single entry each, whose text covers both split and merge.
 */
#include "ExitStatus.h"

#include "SystemErrors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillo::cli {

namespace {

// What each status means, in rising order: the one place --help and the README take it from.
constexpr std::array<std::pair<ExitStatus, std::string_view>, 16> kMeanings{{
    {ExitStatus::Done, "done"},
    {ExitStatus::NoSource, "no such file"},
    {ExitStatus::BadDestination, "the destination is missing or cannot be written to"},
    {ExitStatus::EmptySource,
     "split: the file is empty, merge: joining failed (an existing joined file is kept)"},
    {ExitStatus::DiskDeclined,
     "split: a disk change or filling a fixed disk was declined, merge: a disk change was "
     "declined or the joined file exists and was kept"},
    {ExitStatus::SplitFailed, "split failed, or the source was kept after a complete split"},
    {ExitStatus::PieceKept, "an existing piece was kept, so the split stopped"},
    {ExitStatus::Held, "the file or a piece is held open by another program, or another run is "
                       "writing the same set"},
    {ExitStatus::PieceGap,
     "merge: a piece is missing before higher-numbered ones, so nothing was joined"},
    {ExitStatus::Mismatch,
     "merge, verify, repair: a piece, the pieces together or the joined file do not match the "
     "checksum files, and no parity files could make up for it (nothing was joined or changed)"},
    {ExitStatus::PiecesMissing,
     "merge, verify, repair: pieces the checksum file lists are missing"},
    {ExitStatus::ChecksumFile, "a checksum file cannot be read or is not one"},
    {ExitStatus::Unreadable,
     "verify, repair: a piece or the joined file cannot be read or is not a regular file"},
    {ExitStatus::ReadBackFailed,
     "split: a piece read back from the disk differs from what was written (the disk may be "
     "faulty or smaller than it claims); the source was kept"},
    {ExitStatus::IrregularPiece,
     "merge: without a checksum file, a piece before the last differs in size from the first, "
     "so nothing was joined ('--irregular' joins anyway)"},
    {ExitStatus::Usage, "a wrong command line"},
}};

// The shell's statuses for the signals a run watches (see Interrupts.h).
constexpr std::string_view kInterruptedNumbers = "129, 130, 131, 143";
// Listed after the 16 numbered entries, because the signal statuses lie above every other.
constexpr std::string_view kInterrupted =
    "interrupted (SIGHUP, SIGINT, SIGQUIT, SIGTERM), also at a question: the run's pieces are "
    "removed, an existing joined file is kept";

// Verify reports the gravest fault it found: wrong content first, a file held open last, since
// that one may clear by itself.
constexpr std::array kVerifyOrder{ExitStatus::Mismatch, ExitStatus::PiecesMissing,
                                  ExitStatus::Unreadable, ExitStatus::Held};

} // namespace

// Several results share one status. srFailed and srCancelled leave the switch, and so does any
// value not listed in it; all of them end as SplitFailed.
ExitStatus exitStatus(SplitResult result)
{
    switch (result) {
    case srComplete:
        return ExitStatus::Done;
    case srNoSource:
        return ExitStatus::NoSource;
    case srBadDestination:
        return ExitStatus::BadDestination;
    case srEmptySource:
        return ExitStatus::EmptySource;
    case srDiskDeclined:
    case srFillDeclined:
        return ExitStatus::DiskDeclined;
    case srPieceNotReplaced:
        return ExitStatus::PieceKept;
    case srSourceBusy:
    case srSetBusy:
        return ExitStatus::Held;
    case srReadBackFailed:
        return ExitStatus::ReadBackFailed;
    case srFailed:
    case srCancelled: // only a signal cancels, and the signal's status wins
        break;
    }
    return ExitStatus::SplitFailed;
}

// TargetKept and JoinFailed reuse the numbers 4 and 3 of the split's DiskDeclined and EmptySource.
// Failed, cancelled and unlisted results fall through to JoinFailed.
ExitStatus exitStatus(MergeResult result)
{
    switch (result) {
    case mrComplete:
        return ExitStatus::Done;
    case mrNoSource:
        return ExitStatus::NoSource;
    case mrBadDestination:
        return ExitStatus::BadDestination;
    case mrTargetNotReplaced:
    case mrDiskDeclined:
        return ExitStatus::TargetKept;
    case mrSourceBusy:
    case mrSetBusy:
        return ExitStatus::Held;
    case mrPiecesMissing:
        return ExitStatus::PiecesMissing;
    case mrIrregularPiece:
        return ExitStatus::IrregularPiece;
    case mrChecksumMismatch:
        return ExitStatus::Mismatch;
    case mrChecksumFileInvalid:
        return ExitStatus::ChecksumFile;
    case mrPieceGap:
        return ExitStatus::PieceGap;
    case mrFailed:
    case mrCancelled: // only a signal cancels, and the signal's status wins
        break;
    }
    return ExitStatus::JoinFailed;
}

ExitStatus exitStatus(const VerifyReport::Entry& entry)
{
    using State = VerifyReport::Entry::State;
    // Unreadable splits by the system error: an error that means the file is held open by another
    // program gives Held, any other gives Unreadable. NotAFile is always Unreadable.
    switch (entry.state) {
    case State::Mismatch:
        return ExitStatus::Mismatch;
    case State::Missing:
        return ExitStatus::PiecesMissing;
    case State::NotAFile:
        return ExitStatus::Unreadable;
    case State::Unreadable:
        return syscode::meansHeldByAnotherProgram(entry.error) ? ExitStatus::Held
                                                               : ExitStatus::Unreadable;
    case State::Match:
        break;
    }
    return ExitStatus::Done;
}

ExitStatus exitStatus(const VerifyReport& report)
{
    // A missing or invalid checksum file ends the check before any entry is looked at. A missing
    // one reports NoSource.
    switch (report.outcome) {
    case VerifyReport::Outcome::NoChecksumFile:
        return ExitStatus::NoSource;
    case VerifyReport::Outcome::ChecksumFileInvalid:
        return ExitStatus::ChecksumFile;
    case VerifyReport::Outcome::Checked:
        break;
    }
    // Every entry adds its status, Done included. Done is not in kVerifyOrder, so it is never
    // picked by the loop below.
    std::vector<ExitStatus> found;
    for (const auto& entry : report.entries)
        found.push_back(exitStatus(entry));
    // Each piece matched its line, but the lines do not describe the whole set.
    if (report.wholeOfPieces == VerifyReport::Whole::Mismatch)
        found.push_back(ExitStatus::Mismatch);
    // The first status in kVerifyOrder that was found wins. For found = {Done, Held,
    // PiecesMissing}, the result is PiecesMissing (10). Done is returned only when none of them
    // was found.
    for (const auto status : kVerifyOrder) {
        if (std::ranges::find(found, status) != found.end())
            return status;
    }
    return ExitStatus::Done;
}

const std::vector<StatusMeaning>& statusMeanings()
{
    // Built once on the first call, as a function-local static. Callers hold a reference that
    // stays valid for the rest of the program.
    static const auto meanings = [] {
        std::vector<StatusMeaning> result;
        // The extra slot is for the interrupt line.
        result.reserve(std::size(kMeanings) + 1);
        for (const auto& [status, meaning] : kMeanings)
            result.push_back({std::to_string(code(status)), meaning});
        result.push_back({std::string(kInterruptedNumbers), kInterrupted});
        return result;
    }();
    return meanings;
}

std::string statusText(char glue)
{
    std::string text = "Exit status:";
    for (const auto& line : statusMeanings()) {
        // Copied so that the blanks in "129, 130, 131, 143" can become glue without touching the
        // shared list.
        auto numbers = line.numbers;
        std::replace(numbers.begin(), numbers.end(), ' ', glue);
        // Each entry adds " <numbers><glue><meaning>;". With glue ' ', the first is " 0 done;".
        text.append(" ").append(numbers).append(1, glue).append(line.meaning).append(";");
    }
    // The list is never empty, so the text ends in the last entry's ";", which becomes the closing
    // full stop.
    text.back() = '.';
    // The list is glued to its words too: a line that ended in one of its numbers would read as a
    // status.
    return text + " " + statusPrecedence(glue);
}

std::string statusPrecedence(char glue)
{
    std::string text = "When verify finds several kinds of fault, the status is the first of";
    const std::string comma = "," + std::string(1, glue);
    const std::string conjunction = glue + std::string("and") + glue;
    // The first number follows a glue, the middle ones a comma and glue, and the last "and"
    // between glues. With ' ' this reads "first of 9, 10, 12 and 7 that applies."
    for (std::size_t i = 0; i < kVerifyOrder.size(); ++i) {
        text += i == 0 ? std::string(1, glue) : i + 1 == kVerifyOrder.size() ? conjunction : comma;
        text += std::to_string(code(kVerifyOrder[i]));
    }
    return text + glue + "that applies.";
}

} // namespace quillo::cli
