#pragma once

#include "DriveKind.h"
#include "EngineEvents.h"
#include "SplitSizes.h"
#include "Transfer.h"

#include <cstdint>
#include <string>

namespace quillo {

class File;
class FileSystem;

/// How a split sizes its pieces.
enum SplitMethod : std::uint8_t
{
    smFreeSpace = 0, ///< each piece fills the free space of the destination disk
    smFixedSize = 1, ///< every piece is SplitSize bytes, the last one holds the rest
};

/// Results of EasySplit::split().
enum SplitResult : int
{
    srComplete = 0,         ///< pieces 1 to PieceCount hold the whole source
    srNoSource = 1,         ///< there is no file named SourceFN
    srBadDestination = 2,   ///< the destination is missing or on a drive of a refused kind
    srEmptySource = 3,      ///< the source file is empty
    srDiskDeclined = 4,     ///< a disk change was declined
    srFailed = 5,           ///< the file system, memory or an event handler failed
    srPieceNotReplaced = 6, ///< an existing piece was kept, so the split stopped
};

/**
 * Cuts one file into the numbered pieces N.1, N.2, … in a destination folder, in one synchronous
 * call. Before every piece it makes sure the destination has room, asking for the next disk through
 * OnNeedDisk when it has not, so that a file can span several removable disks. Questions and
 * progress reach the caller only through the events; every failure ends in a result code.
 *
 * A split leaves the process's current directory in the destination folder.
 */
class EasySplit : public Transfer
{
public:
    /// The first piece size and transfer step.
    static constexpr std::uint32_t kDefaultSize = kFloppyBytes;

    explicit EasySplit(FileSystem& fileSystem);

    const std::string& sourceFN() const { return m_sourceFN; }
    /// A full path: the split changes the current directory.
    void setSourceFN(const std::string& sourceFN) { m_sourceFN = sourceFN; }

    SplitMethod splitMethod() const { return m_splitMethod; }
    void setSplitMethod(SplitMethod method) { m_splitMethod = method; }

    /// Bytes per piece; a free-space split sets it itself.
    std::uint32_t splitSize() const { return m_splitSize; }
    void setSplitSize(std::uint32_t size) { m_splitSize = size; }

    void setOnNeedDisk(NeedDiskEvent handler) { m_onNeedDisk = std::move(handler); }
    void setOnOverWrite(OverWriteEvent handler) { m_onOverWrite = std::move(handler); }
    void setOnProgress(ProgressEvent handler) { m_onProgress = std::move(handler); }

    /// Pieces of the split in progress or of the last one.
    std::uint32_t pieceCount() const { return m_pieceCount; }

    /// Runs the split.
    [[nodiscard]] SplitResult split();

private:
    enum class Room
    {
        Enough,
        Declined,
        None
    };

    SplitResult splitOpenSource(File& source, std::uint64_t size);
    Room ensureFreeSpace(std::uint32_t diskId, std::uint64_t remaining);
    bool destinationOnSameKindOfMedium();
    bool prepareTarget(const std::string& fileName);
    bool fillPiece(const std::string& fileName, File& source, std::uint64_t& position,
                   std::uint64_t size);
    void doProgress(std::uint64_t done, std::uint64_t total);
    std::uint64_t currentFreeSpace();

    FileSystem& m_fileSystem;
    std::string m_sourceFN;
    SplitMethod m_splitMethod = smFixedSize;
    std::uint32_t m_splitSize = kDefaultSize;
    NeedDiskEvent m_onNeedDisk;
    OverWriteEvent m_onOverWrite;
    ProgressEvent m_onProgress;
    std::uint32_t m_pieceCount = 0;
    DriveKind m_destinationKind = DriveKind::Unknown;
};

} // namespace quillo
