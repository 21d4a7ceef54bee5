#pragma once

#include "TempFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillo::test {

/**
 * A stand-in for the kernel's device tree under /sys: disks and their partitions, each reachable
 * as dev/block/<major>:<minor> through a relative link, as the kernel lays them out.
 */
class FakeSysfs
{
public:
    /// A disk whose "removable" file holds `removable`; a disk without that file when empty.
    void addDisk(const std::string& name, unsigned major, unsigned minor,
                 std::optional<std::string_view> removable);

    /// A partition inside a disk added before. Like the kernel's, it has no removable flag.
    void addPartition(const std::string& disk, const std::string& name, unsigned major,
                      unsigned minor);

    /// The folder that stands for /sys.
    std::string root() const { return m_folder.path(); }

private:
    void linkDevice(const std::string& devicePath, unsigned major, unsigned minor);

    TempFolder m_folder;
};

} // namespace quillo::test
