#pragma once

#include <string_view>

namespace quillo {

/** The kind of drive a folder lies on, with the classic numeric codes that callers compare. */
enum class DriveKind : int
{
    Unknown = 0,   ///< cannot tell (kernel pseudo file systems)
    NoRoot = 1,    ///< no such folder
    Removable = 2, ///< a medium that can be taken out: floppy, USB stick, card
    Fixed = 3,     ///< a local disk
    Remote = 4,    ///< a network file system
    CdRom = 5,     ///< an optical disc
    RamDisk = 6,   ///< memory-backed
};

/**
 * Maps a Linux file-system type, as the mount table names it ("ext4", "nfs4", "fuse.sshfs"), to a
 * drive kind. `removableDevice` tells whether the block device under it belongs to a disk marked
 * removable; it matters only for file systems that live on a local device.
 */
DriveKind driveKindOfFileSystem(std::string_view type, bool removableDevice);

/** True for the kinds a split or merge may write to: removable, fixed and RAM disks. */
constexpr bool isWritableDriveKind(DriveKind kind)
{
    return kind == DriveKind::Removable || kind == DriveKind::Fixed || kind == DriveKind::RamDisk;
}

} // namespace quillo
