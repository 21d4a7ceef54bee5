#pragma once

#include "DiskRequester.h"
#include "DriveKind.h"
#include "EngineError.h"
#include "EngineEvents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quillo {

class FileSystem;

/**
 * The disks a split spans: before each piece it makes sure the disk in the drive has room,
 * asking for the next one through OnNeedDisk when it has not. Around a change the pieces on the
 * full disk get their names and (when pieces are synced) their folder entries reach the medium,
 * and the set's lock, whose file lies on the full disk, is let go; on the new disk the lock is
 * taken again and the set starts afresh. A new disk must be a medium of the kind the split started
 * on: a bare mount folder lies on the system disk until the medium is mounted. The new disk may
 * appear at another folder (see DiskRequester); the split then goes on there.
 */
class DiskSpan
{
public:
    enum class Room
    {
        Enough,
        Declined, ///< the user declined the disk change
        None,     ///< the disk is full and nobody can be asked for another
        Failed,   ///< naming or syncing the full disk's pieces failed, or the lock could not be had
        Busy,     ///< another run took the set's lock on the new disk
    };

    /** What the split does around a disk change. */
    struct Hooks
    {
        /// Names every complete piece on the full disk; false on a failure the split recorded.
        std::function<bool()> nameFinishedPieces;
        /// Lets go of the set's lock.
        std::function<void()> releaseSet;
        /// Takes the set's lock on the new disk: Enough, Busy or Failed.
        std::function<Room()> lockSet;
        /// The new disk is taken: answers given about the full one's names no longer hold.
        std::function<void()> newDisk;
        /// The split goes on in another folder (ending in a separator), on the new disk.
        std::function<void(const std::string&)> moveTo;
    };

    explicit DiskSpan(FileSystem& fileSystem) : m_fileSystem(fileSystem) {}

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    /// A run starts writing into `folder` (which ends in a separator) on a drive of `kind`;
    /// `createdFolder` when the run made that folder. With `syncPieces` the folder is synced
    /// before a full disk is given up.
    void start(const std::string& folder, DriveKind kind, bool createdFolder, bool syncPieces);

    /**
     * Makes sure the disk in the drive holds `needed` bytes for piece `number` (and at least one
     * when `emptyIsNone`), asking for other disks while it does not. `newDiskRoom` gets the free
     * space of a new disk that was accepted.
     */
    Room ensureRoom(std::uint32_t number, std::uint64_t needed, bool emptyIsNone,
                    DiskRequester& requester, std::optional<std::uint64_t>& newDiskRoom);

    /// The folder the split writes into on the disk in the drive.
    const std::string& folder() const { return m_folder; }

    /// Bytes free in the folder; a failing query counts as unlimited room.
    std::uint64_t freeSpace();

    /// The first piece on the disk in the drive: 1, or the piece the last change was for.
    std::uint32_t firstPieceOnThisDisk() const { return m_firstPieceOnThisDisk; }

    /// True when the run created the destination folder on the disk in the drive.
    bool createdFolder() const { return m_createdFolder; }

    /// Why the last ensureRoom() failed, when the folder's sync did; empty otherwise.
    const EngineError& failure() const { return m_failure; }

private:
    Room changeDisk(std::uint32_t number, const std::string& folder, std::uint64_t& freeSpace,
                    std::optional<std::uint64_t>& newDiskRoom);
    bool syncFullDisk(std::uint32_t nextNumber);
    bool onSameKindOfMedium(const std::string& folder);

    FileSystem& m_fileSystem;
    Hooks m_hooks;
    std::string m_folder;
    DriveKind m_kind = DriveKind::Unknown;
    bool m_createdFolder = false;
    bool m_syncPieces = false;
    std::uint32_t m_firstPieceOnThisDisk = 1;
    std::uint32_t m_folderSyncedBelow = 1; ///< the folder was synced after the pieces below it
    EngineError m_failure;
};

} // namespace quillo
