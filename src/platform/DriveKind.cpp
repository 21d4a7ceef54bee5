/*
 * Classifies a mount-table file-system type by exact lookups in fixed lists, checked in the order
 * remote, optical, memory, pseudo. A FUSE type is judged by its subtype against the remote list
 * alone. Only a type found in none of the lists consults the removable flag.
 */
#include "DriveKind.h"

#include <array>

namespace quillo {

namespace {

constexpr std::array kRemoteTypes{
    std::string_view("nfs"),       std::string_view("nfs4"),       std::string_view("cifs"),
    std::string_view("smb3"),      std::string_view("smbfs"),      std::string_view("ncpfs"),
    std::string_view("afs"),       std::string_view("coda"),       std::string_view("9p"),
    std::string_view("ceph"),      std::string_view("glusterfs"),  std::string_view("lustre"),
    std::string_view("gfs2"),      std::string_view("ocfs2"),      std::string_view("davfs"),
    std::string_view("sshfs"),     std::string_view("gvfsd-fuse"), std::string_view("gvfs"),
    std::string_view("curlftpfs"), std::string_view("s3fs"),       std::string_view("rclone"),
    std::string_view("webdav"),    std::string_view("ceph-fuse"),  std::string_view("smbnetfs"),
    std::string_view("orangefs"),  std::string_view("beegfs"),
};

constexpr std::array kOpticalTypes{std::string_view("iso9660"), std::string_view("udf")};

constexpr std::array kMemoryTypes{std::string_view("tmpfs"), std::string_view("ramfs")};

// Kernel file systems that hold no user files; a folder on them is of no drive kind.
constexpr std::array kPseudoTypes{
    std::string_view("proc"),       std::string_view("sysfs"),       std::string_view("devtmpfs"),
    std::string_view("devpts"),     std::string_view("cgroup"),      std::string_view("cgroup2"),
    std::string_view("securityfs"), std::string_view("debugfs"),     std::string_view("tracefs"),
    std::string_view("configfs"),   std::string_view("pstore"),      std::string_view("bpf"),
    std::string_view("mqueue"),     std::string_view("hugetlbfs"),   std::string_view("fusectl"),
    std::string_view("efivarfs"),   std::string_view("binfmt_misc"), std::string_view("autofs"),
    std::string_view("rpc_pipefs"), std::string_view("nsfs"),        std::string_view("selinuxfs"),
};

// Linear search with exact, case-sensitive comparison.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view type)
{
    for (auto entry : list) {
        if (entry == type)
            return true;
    }
    return false;
}

} // namespace

DriveKind driveKindOfFileSystem(std::string_view type, bool removableDevice)
{
    // FUSE mounts carry their real kind in the subtype: "fuse.sshfs" is remote, "fuseblk" local.
    if (type.starts_with("fuse.")) {
        // Five is the length of "fuse."; "fuse.sshfs" yields "sshfs", which is found in the remote
        // list.
        const auto subtype = type.substr(5);
        // Any other FUSE subtype is Fixed whatever removableDevice says. "fuseblk" has no dot, so
        // it skips this branch and reaches the final test.
        return contains(kRemoteTypes, subtype) ? DriveKind::Remote : DriveKind::Fixed;
    }
    if (contains(kRemoteTypes, type))
        return DriveKind::Remote;
    if (contains(kOpticalTypes, type))
        return DriveKind::CdRom;
    if (contains(kMemoryTypes, type))
        return DriveKind::RamDisk;
    // An empty type is treated like a pseudo file system.
    if (contains(kPseudoTypes, type) || type.empty())
        return DriveKind::Unknown;
    // Example: "ext4" on a disk marked removable gives Removable, and on any other disk Fixed.
    return removableDevice ? DriveKind::Removable : DriveKind::Fixed;
}

} // namespace quillo
