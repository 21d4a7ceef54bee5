#pragma once

#include "ChecksumFile.h"
#include "DiskSpan.h"
#include "DriveKind.h"
#include "EngineEvents.h"
#include "FileIdentity.h"
#include "PieceSet.h"
#include "SplitSizes.h"
#include "Transfer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillo {

class ChecksumHashers;
class ParitySlices;
class File;
class FileSystem;
class OutputFile;

/// How a split sizes its pieces.
enum SplitMethod : std::uint8_t
{
    smFreeSpace = 0, ///< each piece fills the free space of the destination disk
    smFixedSize = 1, ///< every piece is SplitSize bytes, the last one holds the rest
};

/// Results of EasySplit::split(). lastFailure() tells the file and the reason where one exists.
enum SplitResult : int
{
    srComplete = 0,         ///< pieces 1 to PieceCount hold the whole source
    srNoSource = 1,         ///< there is no file named SourceFN
    srBadDestination = 2,   ///< the destination is missing, on a drive of a refused kind, or
                            ///< refuses new files (no permission, read-only medium)
    srEmptySource = 3,      ///< the source file is empty
    srDiskDeclined = 4,     ///< a disk change was declined
    srFailed = 5,           ///< the file system, memory or an event handler failed, or something
                            ///< other than a regular file stands at a piece name
    srPieceNotReplaced = 6, ///< an existing piece was kept, so the split stopped
    srSourceBusy = 7,       ///< another program holds the source, so it could not be opened
    srCancelled = 8,        ///< requestCancel() stopped the split: the pieces it wrote in the
                            ///< current destination are removed (pieceCount() tells how many
                            ///< it had completed in all), the source is untouched
    srSetBusy = 9,          ///< another run is writing a set of this name in the destination;
                            ///< nothing was written
    srFillDeclined = 10,    ///< a free-space split was not to fill a disk that cannot be
                            ///< swapped (OnFillDisk); nothing was written
    srReadBackFailed = 11,  ///< a piece read back from its medium (ReadBack) differs from what
                            ///< was written: lastFailure() names it, failedMedium() the medium;
                            ///< the pieces on the disk in the drive are removed
};

/**
 * Cuts one file into the numbered pieces N.1, N.2, … in a destination folder, in one synchronous
 * call. Before every piece it makes sure the destination has room, asking for the next disk through
 * OnNeedDisk when it has not, so that a file can span several removable disks. Questions and
 * progress reach the caller only through the events; every failure ends in a result code.
 *
 * The set is one unit: the pieces, the checksum files and the receiver scripts (when the caller
 * will write them, ReceiverScripts) are all its names. One run at a time writes a set name in a
 * folder (lockSet()). An existing regular file at any of those names, and a piece of an earlier
 * set numbered beyond the new one, is replaced or removed only after OnOverWriteSet allowed it: in
 * fixed-size mode in one question before the first byte, so that a "no" writes nothing; in
 * free-space mode before each piece, and for the rest once the last piece is written. A name
 * nobody agreed to replace is never replaced, not even when another program creates it while the
 * split works. An earlier piece that may go is removed just before its new one is written.
 *
 * Each piece is written under a temporary name and appears under its own name only when it is
 * complete. A split that does not complete removes the pieces it wrote on the disk in the drive
 * (earlier disks are out of reach) and a destination folder it created, when empty. The split
 * records which file its source and each piece are, so that deleteSplitSource() can tell whether
 * the source may go.
 *
 * With Checksum set it hashes the bytes written into every piece beside the copy and, after the
 * last piece, writes the checksum files N.sha256 (the pieces) and N.whole.sha256 (the whole file)
 * beside them, on the last disk when the split spans several.
 *
 * With Parity set it also sums the pieces for the parity files (ParityFiles) beside the copy and
 * writes N.par2 and N.vol0+1.par2 after the checksum files: one recovery slice, from which any
 * one missing or damaged piece can be rebuilt. They are names of the set like the checksum files.
 *
 * The process's current directory is left alone.
 */
class EasySplit : public Transfer
{
public:
    /// The first piece size and transfer step.
    static constexpr std::uint32_t kDefaultSize = kFloppyBytes;
    /// The most pieces a set may have: more would help nobody and would take hours of names.
    static constexpr std::uint32_t kMaxPieces = 1'000'000;

    explicit EasySplit(FileSystem& fileSystem);
    ~EasySplit();

    const std::string& sourceFN() const { return m_sourceFN; }
    /// A full path.
    void setSourceFN(const std::string& sourceFN) { m_sourceFN = sourceFN; }

    SplitMethod splitMethod() const { return m_splitMethod; }
    void setSplitMethod(SplitMethod method) { m_splitMethod = method; }

    /// Bytes per piece; a free-space split sets it itself.
    std::uint32_t splitSize() const { return m_splitSize; }
    void setSplitSize(std::uint32_t size) { m_splitSize = size; }

    /**
     * Write zero-padded piece names, N.001, N.002, …, which other joiners open, instead of N.1,
     * N.2, …: three digits, or as many as a fixed-size split's count has (so that the names sort
     * by text as by number); a free-space split, which does not know its count, keeps three and
     * goes on with N.1000 after N.999.
     */
    bool paddedNames() const { return m_paddedNames; }
    void setPaddedNames(bool padded) { m_paddedNames = padded; }

    /// The digits of the piece numbers of the split in progress or of the last one (pieceName()).
    unsigned pieceWidth() const { return m_width; }

    /// Force each piece onto the medium before it gets its name, and the folder before asking for
    /// the next disk, so that the pieces on a full disk are safe before it is taken out. Set it
    /// when the source is to be deleted afterwards. A failure ends the split with srFailed.
    bool syncPieces() const { return m_syncPieces; }
    void setSyncPieces(bool sync) { m_syncPieces = sync; }

    /**
     * Write the checksum file N.sha256. Its name is checked before the first byte like the
     * pieces' names (length, and only a regular file is replaced, without asking); failing to
     * write it ends the split with srFailed, lastFailure naming it. A source whose name holds a
     * line end or a backslash, which a checksum line cannot hold, gets no checksum file and no
     * failure: checksums() stays empty and checksumSkipped() tells.
     */
    bool checksum() const { return m_checksum; }
    void setChecksum(bool checksum) { m_checksum = checksum; }

    /// True when the last split was asked for checksums but its source's name cannot stand in a
    /// checksum line, so it wrote none.
    bool checksumSkipped() const { return m_checksum && !writesChecksum(); }

    /**
     * Read every piece back from its medium, past the system's cache, and compare its digest with
     * the one taken while it was written, so that a faulty disk, or one smaller than it claims
     * (a fake-capacity stick that wraps writes around), is found before the source may go. Each
     * piece is synced first. The pieces on a disk are read back once the disk is done (before the
     * next one is asked for, and after the last piece): a stick that wraps around spoils earlier
     * pieces while the later ones still read back well. It costs one more read of every piece.
     */
    bool readBack() const { return m_readBack; }
    void setReadBack(bool readBack) { m_readBack = readBack; }

    /// Where the medium that failed the last read-back is mounted (the destination folder when
    /// that cannot be told); empty when none failed.
    const std::string& failedMedium() const { return m_failedMedium; }

    /**
     * Write the parity files N.par2 and N.vol0+1.par2. Their names are checked and asked about
     * with the pieces'; a set of more than ParityFiles::kMaxSlices pieces is refused before the
     * first byte (srFailed, kTooManyParitySlices). The recovery slice is held in memory: a
     * split short of memory for one piece's size ends with srFailed.
     */
    bool parity() const { return m_parity; }
    void setParity(bool parity) { m_parity = parity; }

    /// The caller writes the receiver scripts N.bat and N.sh after a complete split: their names
    /// are checked and asked about with the pieces' (see replaceAgreed()).
    bool receiverScripts() const { return m_receiverScripts; }
    void setReceiverScripts(bool scripts) { m_receiverScripts = scripts; }

    void setOnNeedDisk(NeedDiskEvent handler) { m_requester.setOnNeedDisk(std::move(handler)); }
    /// Asked instead of OnNeedDisk; the answer may name the folder where the new disk appeared,
    /// which then becomes DestFolder.
    void setOnNeedDiskAt(NeedDiskAtEvent handler)
    {
        m_requester.setOnNeedDiskAt(std::move(handler));
    }
    /// Asked before the first byte of a free-space split onto a disk that is not removable:
    /// filling it would leave the system without room, and no other disk can follow it there.
    void setOnFillDisk(FillDiskEvent handler) { m_onFillDisk = std::move(handler); }
    /// Asked about one existing file at a time where the split cannot know the names in advance
    /// (free-space mode), and about each in turn where OnOverWriteSet has no handler.
    void setOnOverWrite(OverWriteEvent handler) { m_onOverWrite = std::move(handler); }
    /// Asked once about every existing file of the set (see the class).
    void setOnOverWriteSet(OverWriteSetEvent handler) { m_onOverWriteSet = std::move(handler); }
    void setOnProgress(ProgressEvent handler) { m_onProgress = std::move(handler); }

    /// Pieces of the split in progress or of the last one.
    std::uint32_t pieceCount() const { return m_pieceCount; }

    /// The pieces the last fixed-size split worked out for its source, also when there were too
    /// many to write (more than kMaxPieces).
    std::uint64_t plannedPieces() const { return m_plannedPieces; }

    /// True when the user agreed, during the last split, to replace the regular file at `path` (a
    /// full name of the set on the disk in the drive).
    bool replaceAgreed(const std::string& path) const { return m_agreed.contains(path); }

    /// The first piece on the disk in the drive: 1, or the piece for which the last accepted disk
    /// change was asked. Pieces below it left with earlier disks.
    std::uint32_t firstPieceOnThisDisk() const { return m_disks.firstPieceOnThisDisk(); }

    /// True when the last split() returned srComplete.
    bool complete() const { return m_complete; }

    /// The source as the split opened it; empty before a split or when it could not be read.
    const std::optional<FileIdentity>& sourceIdentity() const { return m_sourceAtOpen; }

    /// False only when the last split completed and found its open source at the end with the
    /// size and modification time it had at the opening: the pieces show one state of the file.
    bool sourceChanged() const;

    /// Which file piece `number` of the last split was when it was written; empty for a piece not
    /// written by it or whose identity could not be read.
    std::optional<FileIdentity> pieceIdentity(std::uint32_t number) const;

    /// True when the last split forced piece `number` onto the medium itself (SyncPieces).
    bool pieceSynced(std::uint32_t number) const;

    /// The digest of every byte the last complete split wrote into its pieces, in order: the
    /// source as the pieces hold it. Kept when the split wrote a checksum file or synced its
    /// pieces (as it does for a source that is to be deleted); empty otherwise.
    const std::optional<Sha256::Digest>& writtenDigest() const { return m_writtenDigest; }

    /// The lines of the checksum file the last split wrote: the pieces, then the whole source.
    /// Empty when it wrote none.
    const std::vector<ChecksumLine>& checksums() const { return m_checksums; }

    /// The pieces of the last split as the merge scripts describe them: their count, their sizes
    /// (when it completed) and whether it wrote the checksum file.
    PieceSet pieceSet() const;

    /// Runs the split.
    [[nodiscard]] SplitResult split();

private:
    void startRun();
    SplitResult runSplit();
    SplitResult splitOpenSource(File& source, std::uint64_t size);
    SplitResult writePieces(File& source, std::uint64_t size);
    SplitResult finishSet(File& source, std::uint64_t size);
    std::optional<SplitResult> planPieces(std::uint64_t size);
    bool nameFits(const std::string& name);
    bool pieceNameFits(std::uint32_t number);
    bool mayFillDisk();
    bool isFileOrNothing(const std::string& name);
    bool writesChecksum() const;
    bool hashes() const;
    bool syncsPieces() const { return m_syncPieces || m_readBack; }
    bool readBackDisk();
    bool pieceReadsBack(std::uint32_t number, const Sha256::Digest& written);
    std::vector<std::string> checksumNames() const;
    std::vector<std::string> companionsWritten() const;
    bool companionsAreFiles();
    std::vector<std::string> stalePieces(std::uint32_t count);
    std::optional<SplitResult> settleExistingNames(std::uint32_t firstPiece, std::uint32_t count);
    bool askSet(const std::vector<std::string>& names);
    bool removeStaleNames();
    std::vector<std::string> parityNames() const;
    bool startHashing(std::uint64_t size);
    SplitResult finishChecksumFile();
    SplitResult finishParityFiles();
    DiskSpan::Room ensureFreeSpace(std::uint32_t number, std::uint64_t remaining);
    DiskSpan::Room lockSetOnNewDisk();
    std::optional<SplitResult> finishPiece(std::uint32_t number, OutputFile& piece,
                                           std::uint64_t bytes);
    std::optional<SplitResult> prepareTarget(std::uint32_t number, const std::string& fileName);
    std::optional<SplitResult> writePiece(std::uint32_t number, const std::string& fileName,
                                          File& source, std::uint64_t& position,
                                          std::uint64_t size);
    bool fillPiece(OutputFile& piece, File& source, std::uint64_t& position, std::uint64_t size);
    std::optional<SplitResult> finishPendingPiece();
    void stopHashing();
    void doProgress(std::uint64_t done, std::uint64_t total);
    void removeThisRunsPieces();
    void removeCreatedFolder();

    FileSystem& m_fileSystem;
    std::string m_sourceFN;
    SplitMethod m_splitMethod = smFixedSize;
    std::uint32_t m_splitSize = kDefaultSize;
    bool m_syncPieces = false;
    bool m_checksum = false;
    bool m_parity = false;
    bool m_receiverScripts = false;
    bool m_paddedNames = false;
    unsigned m_width = 1; ///< the digits of the piece numbers (pieceName())
    bool m_readBack = false;
    std::string m_failedMedium;
    FillDiskEvent m_onFillDisk;
    OverWriteEvent m_onOverWrite;
    OverWriteSetEvent m_onOverWriteSet;
    ProgressEvent m_onProgress;
    std::uint32_t m_pieceCount = 0;
    std::uint64_t m_plannedPieces = 0;
    bool m_planned = false; ///< the run got as far as counting its pieces
    DriveKind m_destinationKind = DriveKind::Unknown;
    bool m_complete = false;
    DiskRequester m_requester;        ///< asks for the next disk
    DiskSpan m_disks;                 ///< the disk in the drive and the changes to the next one
    std::set<std::string> m_agreed;   ///< existing names the user agreed to replace or remove
    std::vector<std::string> m_stale; ///< agreed names of an earlier set, removed at the end
    std::optional<FileIdentity> m_sourceAtOpen;
    std::optional<FileIdentity> m_sourceAtEnd;

    /** What the split knows of a piece it wrote. */
    struct WrittenPiece
    {
        std::optional<FileIdentity> identity;
        bool synced = false;
        std::uint64_t size = 0;
    };
    std::vector<WrittenPiece> m_writtenPieces; ///< index: piece number - 1
    /** A complete piece that gets its name once the hashers are past it. */
    struct PendingPiece
    {
        std::unique_ptr<OutputFile> piece;
        std::uint32_t number = 0;
        std::uint64_t bytes = 0;
    };
    PendingPiece m_pending;      ///< declared before the hasher, whose thread must stop first
    bool m_unnamedPiece = false; ///< the run ended with a complete piece not yet named
    std::unique_ptr<ParitySlices> m_paritySlices; ///< fed by m_hasher, which goes first
    std::unique_ptr<ChecksumHashers> m_hasher;    ///< while a split with checksum runs
    /** A parity file this run wrote, removed with the pieces when the split does not complete. */
    struct WrittenFile
    {
        std::string path;
        std::optional<FileIdentity> identity;
    };
    std::vector<WrittenFile> m_writtenCompanions;

    std::vector<ChecksumLine> m_checksums;
    std::optional<Sha256::Digest> m_writtenDigest;
};

} // namespace quillo
