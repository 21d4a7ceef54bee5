/*
 * Turns the result code of a split or merge into the sentence that reports it. Each result code
 * has an entry in a constant table that pairs it with a function building the sentence from the
 * SplitFacts or MergeFacts the caller filled in. splitSentence and mergeSentence search their own
 * table through sentenceFor. A code the table lacks still yields a sentence, "… ended with the
 * unknown result N". Small shared helpers keep the wording of disks, destinations, refusals and
 * leftovers the same across results.
 */
#include "ResultText.h"

#include "Paths.h"
#include "Quoting.h"

#include <algorithm>
#include <array>

namespace quillo::cli {

namespace {

// The result is kept as an int so that the split and merge enums share one template. Each entry's
// captureless lambda converts to the plain function pointer `text`, which lets the tables be
// constexpr.
template <typename Facts>
struct Sentence
{
    int result;
    std::string (*text)(const Facts& facts);
};

// Only exactly 1 takes the singular: pieces(1) gives "1 piece", and pieces(0) gives "0 pieces".
std::string pieces(std::uint32_t count)
{
    return std::to_string(count) + (count == 1 ? " piece" : " pieces");
}

std::string destinationRefused(const std::string& folder, std::string_view what,
                               const std::string& failure)
{
    // When the engine supplied a reason, it is shown in parentheses; otherwise the sentence names
    // the likely causes instead.
    if (!failure.empty())
        return "the destination folder " + inQuotes(folder) + " cannot take " + std::string(what) +
               " (" + failure + ")";
    return "the destination folder " + inQuotes(folder) + " does not exist or cannot take " +
           std::string(what) + " (network or optical drive)";
}

std::string notReplaced(const std::string& fileName, bool noTerminalToAsk)
{
    // The '--yes' hint is appended only when noTerminalToAsk is set.
    return inQuotes(fileName) + " exists and was not replaced" +
           (noTerminalToAsk ? " (there is no terminal to ask; '--yes' replaces it)" : "");
}

// What is left of a split that did not complete: it removed the pieces it wrote on the disk in
// the drive; those on disks taken out before are out of its reach.
std::string whatIsLeft(const SplitFacts& f)
{
    // With firstPieceOnThisDisk 4, handedOver is 3 and the text reads "pieces 1 to 3 are on the
    // disks taken out before". With the default 1, handedOver is 0 and earlier disks go
    // unmentioned.
    const auto handedOver = f.firstPieceOnThisDisk - 1;
    std::string left;
    if (handedOver == 1)
        left = "piece 1 is on the disk taken out before, ";
    else if (handedOver > 1)
        left = "pieces 1 to " + std::to_string(handedOver) + " are on the disks taken out before, ";
    // pieceCount counts the pieces written, so a count below the first piece of this disk means
    // none landed on it. For example, first 4 and count 3 give "…taken out before, nothing else
    // was written".
    if (f.pieceCount < f.firstPieceOnThisDisk)
        return left + (left.empty() ? "nothing was written" : "nothing else was written");
    return left + "the pieces written in " + inQuotes(f.destFolder) + " were removed";
}

std::string failedBecause(const SplitFacts& f)
{
    // Too many pieces is told by plannedPieces alone and is checked before any failure text.
    if (f.plannedPieces > EasySplit::kMaxPieces)
        return inQuotes(f.source) + " would be cut into " + std::to_string(f.plannedPieces) +
               " pieces, more than the " + std::to_string(EasySplit::kMaxPieces) +
               " a set may have; choose larger pieces";
    // This uses the engine's reason when there is one, otherwise a generic list of causes.
    const auto why = f.failure.empty() ? " (a read, write or memory error)" : ": " + f.failure;
    return "splitting " + inQuotes(f.source) + " failed" + why;
}

// Keep the size equal to the number of entries listed, since any spare slot would hold result 0
// and a null text.
constexpr std::array<Sentence<SplitFacts>, 12> kSplitSentences{{
    {srComplete,
     [](const SplitFacts& f) {
         return "Split " + inQuotes(f.source) + " into " + pieces(f.pieceCount) + " in " +
                inQuotes(f.destFolder);
     }},
    {srNoSource, [](const SplitFacts& f) { return inQuotes(f.source) + " does not exist"; }},
    {srBadDestination,
     [](const SplitFacts& f) { return destinationRefused(f.destFolder, "pieces", f.failure); }},
    {srEmptySource,
     [](const SplitFacts& f) {
         return inQuotes(f.source) + " is empty; there is nothing to split";
     }},
    {srDiskDeclined,
     [](const SplitFacts& f) {
         // Without a terminal, the sentence says which piece (diskAsked) found no room; otherwise
         // the user declined the change.
         const auto why = f.noTerminalToAsk ? "no room for piece " + std::to_string(f.diskAsked) +
                                                  " on " + inQuotes(f.destFolder) +
                                                  " and no terminal to ask for the next disk"
                                            : std::string("disk change declined");
         return why + "; " + whatIsLeft(f);
     }},
    {srFailed, [](const SplitFacts& f) { return failedBecause(f) + "; " + whatIsLeft(f); }},
    {srPieceNotReplaced,
     [](const SplitFacts& f) {
         return notReplaced(f.keptFile, f.noTerminalToAsk) + ", so the split stopped; " +
                whatIsLeft(f);
     }},
    {srSetBusy,
     [](const SplitFacts& f) {
         // The source is named by its file name alone, beside the destination folder.
         return "another run is writing pieces of " + inQuotes(path::fileName(f.source)) + " in " +
                inQuotes(f.destFolder) + "; nothing was written";
     }},
    {srSourceBusy, [](const SplitFacts& f) { return heldByAnotherSentence(f.source); }},
    {srFillDeclined,
     [](const SplitFacts& f) {
         // The two wordings tell apart a question that could not be asked from one answered no.
         const auto why = f.noTerminalToAsk ? " and no terminal to ask whether to fill it"
                                            : std::string(", which was not to be filled");
         return inQuotes(f.destFolder) + " lies on a disk that is not removable" + why +
                "; nothing was written (give a piece size)";
     }},
    {srReadBackFailed,
     [](const SplitFacts& f) {
         // failedPiece and failedMedium name the piece and the mount point where reading back
         // differed.
         return "the data read back from " + inQuotes(f.failedPiece) + " on " +
                inQuotes(f.failedMedium) +
                " differs from what was written: the disk may be faulty or smaller than it "
                "claims; " +
                whatIsLeft(f) + ", and " + inQuotes(f.source) + " was kept";
     }},
    {srCancelled,
     [](const SplitFacts& f) {
         // pieceCount here counts the pieces written before the cancel.
         return "splitting " + inQuotes(f.source) + " was cancelled after " + pieces(f.pieceCount) +
                "; the pieces it wrote in " + inQuotes(f.destFolder) + " were removed, and " +
                inQuotes(f.source) + " was kept";
     }},
}};

std::string quotedList(const std::vector<std::string>& names)
{
    // Names are joined with ", " and nothing before the first: {"a","b"} gives 'a', 'b', and an
    // empty vector gives an empty string.
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + inQuotes(name);
    return list;
}

// As with the split table, the size must match the 14 entries.
constexpr std::array<Sentence<MergeFacts>, 14> kMergeSentences{{
    {mrComplete,
     [](const MergeFacts& f) {
         return "Joined " + pieces(f.pieceCount) + " into " + inQuotes(f.target);
     }},
    {mrNoSource, [](const MergeFacts& f) { return inQuotes(f.firstPiece) + " does not exist"; }},
    {mrBadDestination,
     [](const MergeFacts& f) {
         return destinationRefused(f.destFolder, "the joined file", f.failure);
     }},
    {mrFailed,
     [](const MergeFacts& f) {
         // Unlike failedBecause for a split, no generic reason is added when failure is empty.
         const auto why = f.failure.empty() ? std::string() : ": " + f.failure;
         return "joining into " + inQuotes(f.target) + " failed" + why + "; " + inQuotes(f.target) +
                " was left as it was";
     }},
    {mrSourceBusy,
     [](const MergeFacts& f) {
         return heldByAnotherSentence(f.busyFile) + "; nothing was joined";
     }},
    {mrPiecesMissing,
     [](const MergeFacts& f) {
         return "the checksum file lists pieces that are missing: " + quotedList(f.missing) +
                "; nothing was joined";
     }},
    {mrSetBusy,
     [](const MergeFacts& f) {
         return "another run is writing " + inQuotes(f.target) + "; nothing was joined";
     }},
    {mrPieceGap,
     [](const MergeFacts& f) {
         // The sentence is worded for a single name in missing, the piece that leaves the gap.
         return "piece " + quotedList(f.missing) +
                " is missing, though higher-numbered pieces lie beside it; nothing was joined";
     }},
    {mrChecksumMismatch,
     [](const MergeFacts& f) {
         return inQuotes(f.badPiece) + " does not match its checksum; nothing was joined";
     }},
    {mrChecksumFileInvalid,
     [](const MergeFacts& f) {
         // failure goes inside the parentheses as it stands.
         return "the checksum file cannot be used (" + f.failure + "); nothing was joined";
     }},
    {mrDiskDeclined,
     [](const MergeFacts& f) {
         const auto why = f.noTerminalToAsk
                              ? "the next piece is on another disk and there is no terminal to "
                                "ask for it"
                              : std::string("disk change declined");
         return why + "; nothing was joined";
     }},
    {mrIrregularPiece,
     [](const MergeFacts& f) {
         // This compares irregularSize with firstSize, for example "holds 500 bytes, but the first
         // piece holds 1000".
         return inQuotes(f.irregularPiece) + " holds " + std::to_string(f.irregularSize) +
                " bytes, but the first piece holds " + std::to_string(f.firstSize) +
                ": it may have been cut short in transfer, and there is no checksum file to tell; "
                "nothing was joined" +
                (f.noTerminalToAsk ? " (there is no terminal to ask; '--irregular' joins anyway)"
                                   : "");
     }},
    {mrTargetNotReplaced,
     [](const MergeFacts& f) {
         return notReplaced(f.target, f.noTerminalToAsk) + "; nothing was joined";
     }},
    {mrCancelled,
     [](const MergeFacts& f) {
         return "joining into " + inQuotes(f.target) + " was cancelled; " + inQuotes(f.target) +
                " was left as it was";
     }},
}};

// The table's sentence for `result`; `unknown` when the table has none.
template <typename Facts, std::size_t N>
std::string sentenceFor(const std::array<Sentence<Facts>, N>& table, int result, const Facts& facts,
                        const std::string& unknown)
{
    // This is a linear search, and the first entry with a matching code wins.
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& sentence) {
        return sentence.result == result;
    });
    return found != table.end()
               ? found->text(facts)
               : unknown + " ended with the unknown result " + std::to_string(result);
}

} // namespace

std::string splitSentence(SplitResult result, const SplitFacts& facts)
{
    // The enum is cast to int to match the table's key; the fallback names the source.
    return sentenceFor(kSplitSentences, static_cast<int>(result), facts,
                       "splitting " + inQuotes(facts.source));
}

std::string mergeSentence(MergeResult result, const MergeFacts& facts)
{
    // The fallback for a merge names the target, not the first piece.
    return sentenceFor(kMergeSentences, static_cast<int>(result), facts,
                       "joining into " + inQuotes(facts.target));
}

// Both tables use this: srSourceBusy passes the source, and mrSourceBusy passes busyFile.
std::string heldByAnotherSentence(const std::string& fileName)
{
    return inQuotes(fileName) +
           " is held open by another program (perhaps another split or merge); try again once it "
           "is closed";
}

} // namespace quillo::cli
