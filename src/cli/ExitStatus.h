#pragma once

#include "EasyMerge.h"
#include "EasySplit.h"
#include "VerifySet.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillo::cli {

/**
 * How a run of quillo-cli ends. The numbers are what scripts test, so they never change; a split
 * and a merge share a few of them for faults of their own. A run a signal ended has the shell's
 * status instead (interrupts::statusFor()).
 */
enum class ExitStatus : int
{
    Done = 0,
    NoSource = 1,
    BadDestination = 2,
    EmptySource = 3,  ///< split
    JoinFailed = 3,   ///< merge; an existing joined file is kept
    DiskDeclined = 4, ///< split
    TargetKept = 4,   ///< merge: the joined file exists and was not replaced
    SplitFailed = 5,  ///< also: the source was kept after a complete split
    PieceKept = 6,
    Held = 7, ///< held open by another program, or another run writes the same set
    PieceGap = 8,
    Mismatch = 9,
    PiecesMissing = 10,
    ChecksumFile = 11,
    Unreadable = 12,
    ReadBackFailed = 13, ///< split: a piece read back from its disk differs from what was written
    IrregularPiece = 14, ///< merge: a piece before the last differs in size from the first
    Usage = 64,          ///< EX_USAGE
};

constexpr int code(ExitStatus status)
{
    return static_cast<int>(status);
}

ExitStatus exitStatus(SplitResult result);
ExitStatus exitStatus(MergeResult result);
/// The status a checked file's fault calls for; Done for a match.
ExitStatus exitStatus(const VerifyReport::Entry& entry);
/// The status verify ends with: that of the gravest fault it found (see statusText()).
ExitStatus exitStatus(const VerifyReport& report);

/// One line of the list of exit statuses: the numbers and what they mean.
struct StatusMeaning
{
    std::string numbers; ///< "7", or "129, 130, 131, 143"
    std::string_view meaning;
};

/// Every exit status, in rising order, as --help and the README list them.
const std::vector<StatusMeaning>& statusMeanings();

/// The paragraph of --help on exit statuses, in one line: "Exit status: 0 done; 1 …". `glue`
/// stands for the blanks within a status's numbers and after them, so that whoever breaks the
/// text into lines can keep a status with its meaning.
std::string statusText(char glue = ' ');

/// The sentence that closes statusText(): which status verify ends with when it finds several
/// kinds of fault. `glue` as there.
std::string statusPrecedence(char glue = ' ');

} // namespace quillo::cli
