#pragma once

#include "EasyMerge.h"
#include "EasySplit.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * The sentence that reports how a split or merge ended, one for each of the engine's results. The
 * sentences come without "quillo-cli: " and without their full stop: the complete one goes to
 * standard output, every other one to standard error (see Console).
 */
namespace quillo::cli {

/// What the sentences about a split name besides its result.
struct SplitFacts
{
    std::string source;
    std::string destFolder;
    std::uint32_t pieceCount = 0; ///< after a split that did not complete: the pieces it wrote
    std::uint32_t firstPieceOnThisDisk = 1; ///< pieces below it left with earlier disks
    std::uint64_t plannedPieces = 0;        ///< what a fixed size would have made
    std::uint32_t diskAsked = 0;            ///< the piece the last disk question was for
    std::string keptFile;                   ///< the piece an overwrite question kept
    bool noTerminalToAsk = false;
    std::string failure;      ///< the file and the system's reason, when the engine knows them
    std::string failedPiece;  ///< the piece that read back other than written
    std::string failedMedium; ///< where the medium it lies on is mounted
};

/// What the sentences about a merge name besides its result.
struct MergeFacts
{
    std::string firstPiece;
    std::string destFolder;
    std::string target; ///< the joined file
    std::uint32_t pieceCount = 0;
    bool noTerminalToAsk = false;
    std::string failure;  ///< the file and the system's reason, when the engine knows them
    std::string busyFile; ///< the piece another program holds
    /// Pieces the checksum file lists that are not there, or the one that leaves a gap.
    std::vector<std::string> missing;
    std::string badPiece;            ///< the piece or joined file that does not match
    std::string irregularPiece;      ///< a piece before the last of another size than the first
    std::uint64_t irregularSize = 0; ///< its size
    std::uint64_t firstSize = 0;     ///< the first piece's size
};

std::string splitSentence(SplitResult result, const SplitFacts& facts);
std::string mergeSentence(MergeResult result, const MergeFacts& facts);

/// The sentence about a file that another program holds open.
std::string heldByAnotherSentence(const std::string& fileName);

} // namespace quillo::cli
