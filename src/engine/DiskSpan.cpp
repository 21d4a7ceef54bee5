#include "DiskSpan.h"

#include "FileSystem.h"
#include "Paths.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace quillo {

void DiskSpan::start(const std::string& folder, DriveKind kind, bool createdFolder, bool syncPieces)
{
    m_folder = folder;
    m_kind = kind;
    m_createdFolder = createdFolder;
    m_syncPieces = syncPieces;
    m_firstPieceOnThisDisk = 1;
    m_folderSyncedBelow = 1;
    m_failure = {};
}

DiskSpan::Room DiskSpan::ensureRoom(std::uint32_t number, std::uint64_t needed, bool emptyIsNone,
                                    DiskRequester& requester,
                                    std::optional<std::uint64_t>& newDiskRoom)
{
    m_failure = {};
    auto room = freeSpace();
    while ((room < needed || room == 0) && requester.canAsk()) {
        // Every piece on the full disk has its name before anyone is asked to take it out.
        if (!m_hooks.nameFinishedPieces() || !syncFullDisk(number))
            return Room::Failed;
        // The lock file lies on the full disk, which must be free to be taken out.
        m_hooks.releaseSet();
        auto folder = m_folder;
        if (requester.ask(number, folder, false) != DiskAnswer::Inserted)
            return Room::Declined;
        const auto changed = changeDisk(number, folder, room, newDiskRoom);
        if (changed != Room::Enough)
            return changed;
    }
    // Nobody can be asked for another disk, and an empty piece would be written for nothing.
    return emptyIsNone && room == 0 ? Room::None : Room::Enough;
}

// On the new disk the set starts afresh: its own lock, its own answers.
DiskSpan::Room DiskSpan::changeDisk(std::uint32_t number, const std::string& folder,
                                    std::uint64_t& freeSpace,
                                    std::optional<std::uint64_t>& newDiskRoom)
{
    m_createdFolder = false;
    if (!onSameKindOfMedium(folder)) {
        freeSpace = 0; // the new disk is not there yet: ask again
        return Room::Enough;
    }
    if (folder != m_folder) {
        m_folder = folder;
        m_hooks.moveTo(folder);
    }
    if (const auto locked = m_hooks.lockSet(); locked != Room::Enough)
        return locked;
    m_firstPieceOnThisDisk = number;
    m_hooks.newDisk();
    freeSpace = this->freeSpace();
    newDiskRoom = freeSpace;
    return Room::Enough;
}

// The pieces on the disk in the drive leave with it: when the source is to be deleted they must
// be on the medium before anyone is told to take it out. Each piece was synced before its rename;
// the renames live in the folder, synced once per disk.
bool DiskSpan::syncFullDisk(std::uint32_t nextNumber)
{
    const auto first = std::max(m_firstPieceOnThisDisk, m_folderSyncedBelow);
    if (!m_syncPieces || first >= nextNumber)
        return true;
    if (const auto synced = m_fileSystem.syncFolder(m_folder); !synced) {
        m_failure = {m_folder, synced.error()};
        return false;
    }
    m_folderSyncedBelow = nextNumber;
    return true;
}

// The folder is created on the new medium when missing, never on another one.
bool DiskSpan::onSameKindOfMedium(const std::string& folder)
{
    if (!m_fileSystem.folderExists(folder)) {
        const auto withoutSeparator = std::string_view(folder).substr(0, folder.size() - 1);
        const std::string parent(path::folderPart(withoutSeparator));
        if (parent.empty() || m_fileSystem.driveKind(parent) != m_kind)
            return false;
        m_createdFolder = m_fileSystem.createFolder(folder).ok();
    }
    return m_fileSystem.driveKind(folder) == m_kind;
}

std::uint64_t DiskSpan::freeSpace()
{
    return m_fileSystem.freeSpace(m_folder).value_or(std::numeric_limits<std::uint64_t>::max());
}

} // namespace quillo
