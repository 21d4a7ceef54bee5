#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

/** One line of the kernel's mount table (/proc/self/mountinfo). */
struct MountEntry
{
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint; ///< with the kernel's octal escapes undone
    std::string type;       ///< "ext4", "fuse.sshfs", ...
};

/// Parses one mountinfo line; empty for a line of another shape.
std::optional<MountEntry> parseMountInfoLine(std::string_view line);

/**
 * The mount that holds the folder: the entry of the folder's device when the table has one, else
 * the entry with the longest mount point that contains the folder. Empty when nothing matches.
 */
std::optional<MountEntry> findMount(std::string_view mountInfo, unsigned major, unsigned minor,
                                    std::string_view canonicalFolder);

/**
 * Whether the block device major:minor lies on a disk marked removable, as the kernel's device
 * tree under `sysfsRoot` (normally "/sys") tells. A partition counts as its disk. False when the
 * tree does not know the device.
 */
bool isRemovableBlockDevice(const std::string& sysfsRoot, unsigned major, unsigned minor);

/**
 * The mount points of the table's removable file systems, in the table's order: those whose type
 * lives on a local device and whose device `removable(major, minor)` says is removable.
 */
std::vector<std::string>
removableMountPoints(std::string_view mountInfo,
                     const std::function<bool(unsigned major, unsigned minor)>& removable);

} // namespace quillo
