#pragma once

#include "DiskRequester.h"
#include "EngineEvents.h"
#include "OutputFile.h"
#include "Sha256.h"
#include "SplitSizes.h"
#include "Transfer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillo {

class ChecksumHashers;
class File;
class FileSystem;
class OutputFile;
struct SetChecksums;

/// Results of EasyMerge::merge(). lastFailure() tells the file and the reason where one exists.
enum MergeResult : int
{
    mrComplete = 0,            ///< the joined file is complete
    mrNoSource = 1,            ///< there is no file named SourceFN
    mrBadDestination = 2,      ///< the destination is missing, on a drive of a refused kind, or
                               ///< refuses new files (no permission, read-only medium)
    mrFailed = 3,              ///< reading a piece or writing the joined file failed, or something
                               ///< other than a regular file stands at the joined file's name
    mrTargetNotReplaced = 4,   ///< an existing joined file was kept; nothing was done
    mrSourceBusy = 5,          ///< another program holds a piece, so it could not be opened
    mrPiecesMissing = 6,       ///< pieces the checksum file lists are missing (missingPieces());
                               ///< nothing was done
    mrChecksumMismatch = 7,    ///< a piece (badPiece()) or the joined file does not match its
                               ///< checksum; no joined file was kept
    mrChecksumFileInvalid = 8, ///< the checksum file cannot be read or is no checksum file of
                               ///< this set; nothing was done
    mrCancelled = 9,           ///< requestCancel() stopped the merge: no joined file was written
                               ///< and an existing one is kept
    mrPieceGap = 10,           ///< without a checksum file: a piece (missingPieces()) is missing
                               ///< while higher-numbered ones lie beside the first; nothing was
                               ///< done
    mrSetBusy = 11,            ///< another run is writing a file of the joined file's name in the
                               ///< destination; nothing was done
    mrDiskDeclined = 12,       ///< the request for the disk with the next piece was declined; no
                               ///< joined file was written
    mrIrregularPiece = 13,     ///< without a checksum file: a piece before the last
                               ///< (irregularPiece()) differs in size from the first, and
                               ///< OnIrregularPiece declined the join; nothing was done
};

/**
 * Joins the pieces N.1, N.2, … made by EasySplit back into N in a destination folder, in one
 * synchronous call. Zero-padded sets, N.01, N.001, … as other tools write them, are joined alike:
 * the first piece's width fixes the others' names (N.001, N.002, …, N.999, N.1000), and names
 * padded otherwise are no pieces of the set. Without a checksum file the set is the run of
 * consecutive numbers beside the first piece; a missing number with higher-numbered pieces beyond
 * it leaves the set plainly incomplete (mrPieceGap), and something other than a regular file at the
 * number that ends the run is refused (mrFailed). Either way nothing is written. A piece before the
 * last whose size differs from the first piece's is named through OnIrregularPiece before anything
 * is written (a set with a checksum file is judged by that file alone). Reports the share done once
 * per piece and the bytes joined after every transfer step; every failure of the file work ends in
 * a result code.
 *
 * When the checksum file N.sha256 that a split writes lies beside N.1 (see SetChecksums), the
 * merge is checked: the set is exactly the pieces it lists (others beside them are ignored), all
 * of which must be regular files before anything is written. The bytes written into the joined
 * file are hashed beside the copy, so that the digests describe what was written, not a second
 * read of a piece: each piece's stretch must match its line before the merge goes past it, and
 * the joined file must match the whole file's digest.
 *
 * The joined file is written under a temporary name and replaces a file of its name only when it
 * is complete, so that a failed or cancelled merge leaves an existing joined file as it was. Only
 * a regular file is replaced.
 *
 * A set spread over several removable disks: when the next piece is not beside the one before and
 * the pieces lie on a removable drive, OnNeedDisk asks for the disk that holds it (which may
 * appear at a folder of its own, see DiskRequester); without a checksum file the answer may also
 * be that the set ends there. Every piece is hashed then, so that a checksum file found on a later
 * disk checks the pieces it lists, those joined from earlier disks included.
 *
 * A checked set with parity files beside it (N.par2, N.vol0+1.par2) survives one piece that is
 * missing or does not match: OnRebuildPiece is asked, and the piece is rebuilt from the others
 * into a temporary file in the destination folder (see PieceRebuilder), which takes its place in
 * the join; the pieces themselves are left as they are. A missing piece is rebuilt before the
 * join, a bad one when the join comes to it, after which the join starts again. When the rebuild
 * fails the run ends as it would have without parity, and rebuildFailure() says why.
 *
 * While it works, SourceFN names the piece at hand, so after a complete merge it holds the last
 * piece joined. The current directory is left alone.
 */
class EasyMerge : public Transfer
{
public:
    /// The first transfer step.
    static constexpr std::uint32_t kDefaultCacheSize = kFloppyBytes;

    explicit EasyMerge(FileSystem& fileSystem);

    const std::string& sourceFN() const { return m_sourceFN; }
    /// Takes only the name of a first piece, N.1, N.01, N.001, … (isFirstPiece()); any other value
    /// is ignored. Its width of number fixes the names of the other pieces.
    void setSourceFN(const std::string& sourceFN);

    /// Raised before an existing joined file is replaced. An error it throws reaches the caller.
    void setOnOverWrite(OverWriteEvent handler) { m_onOverWrite = std::move(handler); }
    void setOnProgress(ProgressEvent handler) { m_onProgress = std::move(handler); }
    /// Asked, without a checksum file, about the first piece before the last whose size differs
    /// from the first piece's; only the pieces beside the first one are looked at.
    void setOnIrregularPiece(IrregularPieceEvent handler)
    {
        m_onIrregularPiece = std::move(handler);
    }
    /// Asked before a piece is rebuilt from the parity files.
    void setOnRebuildPiece(RebuildPieceEvent handler) { m_onRebuildPiece = std::move(handler); }
    /// Asked for the disk that holds the next piece (see the class); the run leaves the current
    /// directory alone, so a handler whose process works on the disk leaves it first.
    void setOnNeedDisk(NeedDiskAtEvent handler) { m_requester.setOnNeedDiskAt(std::move(handler)); }

    /// Pieces found and joined by the merge in progress or the last one.
    std::uint32_t pieceCount() const { return m_pieceCount; }

    /// True when the last merge read a valid checksum file and checked the set against it.
    bool checked() const { return m_checked; }

    /// After mrPiecesMissing: the full names, in number order, of the listed pieces not there.
    /// After mrPieceGap: the full name of the missing piece that higher-numbered ones follow.
    const std::vector<std::string>& missingPieces() const { return m_missingPieces; }

    /// After mrChecksumMismatch: the full name of the piece that does not match its checksum;
    /// empty when every piece matched and the joined file as a whole did not (lastFailure then
    /// names the joined file).
    const std::string& badPiece() const { return m_badPiece; }

    /// The full name of the piece the last merge asked about through OnIrregularPiece; empty
    /// when it asked about none.
    const std::string& irregularPiece() const { return m_irregularPiece; }

    /// The full name of the piece the last merge rebuilt from the parity files; empty when it
    /// rebuilt none.
    const std::string& rebuiltPiece() const { return m_rebuiltPiece; }

    /// Why the piece the last merge tried to rebuild could not be; empty when it rebuilt none,
    /// succeeded or was told not to try.
    const EngineError& rebuildFailure() const { return m_rebuildFailure; }

    /// Runs the merge.
    [[nodiscard]] MergeResult merge();

private:
    MergeResult runMerge();
    void startRun();
    MergeResult failedByError();
    std::optional<MergeResult> readChecksums(const std::string& base, SetChecksums& sums);
    std::optional<MergeResult> findPieces(const std::string& base, std::uint32_t& count);
    std::optional<MergeResult> askAboutSizes(const std::string& base, std::uint32_t count);
    /// Piece `number` is not where the last one was: asks for its disk. Nothing: go on with it;
    /// mrComplete: the set ends before it; anything else ends the merge.
    std::optional<MergeResult> nextDisk(std::uint32_t number, ChecksumHashers* hasher,
                                        SetChecksums& sums);
    std::optional<MergeResult> takeDisk(std::uint32_t number, ChecksumHashers* hasher,
                                        SetChecksums& sums);
    std::optional<MergeResult> checkUpTo(ChecksumHashers& hasher, std::uint32_t number,
                                         const SetChecksums& sums);
    /// The last number of the run of pieces from `first` on.
    std::uint32_t countPieces(const std::string& base, std::uint32_t first = 1) const;
    bool piecesBeyond(const std::string& base, std::uint32_t number);
    MergeResult join(const std::string& target, SetChecksums& sums, OutputFile::Existing existing);
    MergeResult joinPieces(const std::string& target, SetChecksums& sums,
                           OutputFile::Existing existing);
    bool mayRebuild() const;
    bool rebuild(std::uint32_t number, const SetChecksums& sums, bool missing);
    std::optional<MergeResult> appendPieces(OutputFile& joined, ChecksumHashers* hasher,
                                            SetChecksums& sums);
    MergeResult endedAt(std::uint32_t number, MergeResult end, ChecksumHashers* hasher,
                        const SetChecksums& sums);
    std::optional<MergeResult> checkLastPiece(ChecksumHashers& hasher, const SetChecksums& sums,
                                              const std::string& target);
    std::optional<MergeResult> appendPiece(const std::string& pieceName, OutputFile& joined,
                                           std::uint64_t& joinedSize, ChecksumHashers* hasher);
    bool copyPiece(File& piece, std::uint64_t pieceSize, const std::string& pieceName,
                   OutputFile& joined, std::uint64_t joinedSize, ChecksumHashers* hasher);
    std::optional<MergeResult> checkPiece(ChecksumHashers& hasher, std::uint32_t number,
                                          const SetChecksums& sums);
    void reportProgress(std::uint32_t joined);
    std::optional<MergeResult> checkWhole(ChecksumHashers& hasher, const Sha256::Digest& expected,
                                          const std::string& target);

    FileSystem& m_fileSystem;
    std::string m_sourceFN;
    OverWriteEvent m_onOverWrite;
    ProgressEvent m_onProgress;
    IrregularPieceEvent m_onIrregularPiece;
    RebuildPieceEvent m_onRebuildPiece;
    DiskRequester m_requester;
    std::string m_base;                    ///< the set's name with the folder of the piece at hand
    unsigned m_width = 1;                  ///< the digits of the piece numbers, as the first's
    std::vector<std::string> m_pieceNames; ///< the pieces joined so far, by their full names
    bool m_spanning = false;               ///< the next piece may be asked for on another disk
    std::uint32_t m_checkedUpTo = 0;       ///< pieces checked against their lines
    std::uint32_t m_reportedUpTo = 0;      ///< pieces counted in the progress reports
    std::uint32_t m_lastPercent = 0;
    std::uint32_t m_pieceCount = 0;
    bool m_checked = false;
    std::vector<std::string> m_missingPieces;
    std::string m_badPiece;
    std::string m_irregularPiece;
    std::uint32_t m_missingNumber = 0;     ///< the one missing piece, to be rebuilt before the join
    std::unique_ptr<OutputFile> m_rebuilt; ///< the rebuilt piece, read in its place
    std::string m_rebuiltPiece;
    EngineError m_rebuildFailure;
};

/// The bytes of the pieces N.1, N.2, … (padded as `firstPiece`) beside `firstPiece` up to the first
/// missing one: what a merge of them moves, for the front ends' estimates.
std::uint64_t bytesOfPieces(FileSystem& fileSystem, const std::string& firstPiece);

} // namespace quillo
