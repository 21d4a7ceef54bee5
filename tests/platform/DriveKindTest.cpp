/*
 * Checks how a mount's file system type and its device's removable flag map to a drive kind, and
 * which kinds count as writable. One shared table drives the mapping test, and each row is traced
 * with its quoted type and its flag.
 */
#include "DriveKind.h"

#include <gtest/gtest.h>
#include <string_view>

namespace quillo {
namespace {

// One row holds the mount type string, the removable flag of the device under it, and the kind
// expected back.
struct KindCase
{
    std::string_view type;
    bool removable;
    DriveKind expected;
};

// The rows expect network, optical, memory and kernel pseudo types to ignore the flag. Local
// types, and a local type missing from any list such as "bcachefs", become Removable when the flag
// is set and Fixed otherwise. The empty type expects Unknown.
constexpr KindCase kKindCases[] = {
    // Local disks: the device's removable flag decides.
    {"ext4", false, DriveKind::Fixed},
    {"ext4", true, DriveKind::Removable},
    {"xfs", false, DriveKind::Fixed},
    {"btrfs", false, DriveKind::Fixed},
    {"zfs", false, DriveKind::Fixed},
    {"overlay", false, DriveKind::Fixed},
    {"vfat", false, DriveKind::Fixed},
    {"vfat", true, DriveKind::Removable},
    {"exfat", true, DriveKind::Removable},
    {"ntfs", false, DriveKind::Fixed},
    {"fuseblk", false, DriveKind::Fixed},
    {"fuseblk", true, DriveKind::Removable},
    {"fuse.encfs", false, DriveKind::Fixed},
    // Network file systems, whatever the flag says.
    {"nfs", false, DriveKind::Remote},
    {"nfs4", true, DriveKind::Remote},
    {"cifs", false, DriveKind::Remote},
    {"smb3", false, DriveKind::Remote},
    {"fuse.sshfs", false, DriveKind::Remote},
    {"fuse.gvfsd-fuse", false, DriveKind::Remote},
    {"fuse.rclone", true, DriveKind::Remote},
    // Optical and memory file systems.
    {"iso9660", true, DriveKind::CdRom},
    {"udf", false, DriveKind::CdRom},
    {"tmpfs", false, DriveKind::RamDisk},
    {"ramfs", true, DriveKind::RamDisk},
    // Kernel pseudo file systems and no type at all.
    {"proc", false, DriveKind::Unknown},
    {"sysfs", false, DriveKind::Unknown},
    {"devtmpfs", true, DriveKind::Unknown},
    {"cgroup2", false, DriveKind::Unknown},
    {"", false, DriveKind::Unknown},
    // A local file system this list has never heard of.
    {"bcachefs", false, DriveKind::Fixed},
    {"bcachefs", true, DriveKind::Removable},
};

TEST(DriveKindTest, MapsFileSystemTypesToDriveKinds)
{
    for (const auto& c : kKindCases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.type << "\" removable=" << c.removable);
        EXPECT_EQ(driveKindOfFileSystem(c.type, c.removable), c.expected);
    }
}

// The table expects Removable, Fixed and RamDisk to be writable, and the other four listed kinds
// not to be.
TEST(DriveKindTest, OnlyLocalKindsAreWritable)
{
    struct
    {
        DriveKind kind;
        bool writable;
    } const cases[] = {
        {DriveKind::Unknown, false}, {DriveKind::NoRoot, false}, {DriveKind::Removable, true},
        {DriveKind::Fixed, true},    {DriveKind::Remote, false}, {DriveKind::CdRom, false},
        {DriveKind::RamDisk, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWritableDriveKind(c.kind), c.writable) << static_cast<int>(c.kind);
}

} // namespace
} // namespace quillo
