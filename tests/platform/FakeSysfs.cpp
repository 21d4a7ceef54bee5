/*
 * Builds a fake device tree inside a temporary folder. addDisk and addPartition create each
 * device's folder under a fixed block path and write its flag file. linkDevice then adds a
 * dev/block/<major>:<minor> link that points back at that folder. A partition's folder sits inside
 * its disk's, so walking up from a partition's link reaches the disk.
 */
#include "FakeSysfs.h"

#include <filesystem>

namespace quillo::test {

namespace {

const std::string kBlockFolder = "devices/platform/block/";

} // namespace

void FakeSysfs::addDisk(const std::string& name, unsigned major, unsigned minor,
                        std::optional<std::string_view> removable)
{
    std::filesystem::create_directories(m_folder / (kBlockFolder + name));
    if (removable)
        writeFile(m_folder / (kBlockFolder + name + "/removable"), *removable);
    linkDevice(kBlockFolder + name, major, minor);
}

void FakeSysfs::addPartition(const std::string& disk, const std::string& name, unsigned major,
                             unsigned minor)
{
    const auto path = kBlockFolder + disk + "/" + name;
    std::filesystem::create_directories(m_folder / path);
    writeFile(m_folder / (path + "/partition"), "1\n");
    linkDevice(path, major, minor);
}

void FakeSysfs::linkDevice(const std::string& devicePath, unsigned major, unsigned minor)
{
    std::filesystem::create_directories(m_folder / "dev/block");
    std::filesystem::create_directory_symlink(
        "../../" + devicePath,
        m_folder / ("dev/block/" + std::to_string(major) + ":" + std::to_string(minor)));
}

} // namespace quillo::test
