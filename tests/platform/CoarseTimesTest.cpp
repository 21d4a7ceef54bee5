/*
 * Checks, by tables of cases, which file systems are expected to keep coarse file times. On Linux
 * the answer comes from the kernel's file system magic together with the mount type string. On
 * Windows it comes from the volume's file system name. Each Linux row runs under a trace that
 * prints the magic in hex and the quoted type, so a failing row can be found.
 */
#include "CoarseTimes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>

namespace quillo {
namespace {

constexpr std::uint64_t kExt4Magic = 0xEF53;
constexpr std::uint64_t kTmpfsMagic = 0x01021994;

TEST(CoarseTimesTest, LinuxFatFamilyAndExfatKeepCoarseTimes)
{
    // The type string only matters for the FUSE magic. There, "fuse.exfatx" and the bare "fuseblk"
    // expect false, so the subtype must be exactly exfat and not merely start with it.
    const struct
    {
        std::uint64_t magic;
        std::string_view mountType;
        bool coarse;
    } cases[] = {
        {kMsdosMagic, "vfat", true},
        {kExfatMagic, "exfat", true},
        {kExt4Magic, "ext4", false},
        {kTmpfsMagic, "tmpfs", false},
        // FUSE file systems share one magic: the mount table's subtype decides.
        {kFuseMagic, "fuseblk.exfat", true},
        {kFuseMagic, "fuse.exfat", true},
        {kFuseMagic, "fuseblk", false}, // ntfs-3g
        {kFuseMagic, "fuse.sshfs", false},
        {kFuseMagic, "fuse.exfatx", false},
        {kFuseMagic, "", false},
        // Elsewhere the type does not count: the kernel's magic is the truth.
        {kExt4Magic, "fuseblk.exfat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.magic << " \"" << c.mountType << '"');
        EXPECT_EQ(coarseTimesOfFileSystem(c.magic, c.mountType), c.coarse);
    }
}

// Among the listed names, only "FAT", "FAT32" and "exFAT" expect coarse times. The empty name
// expects false.
TEST(CoarseTimesTest, WindowsFatVolumesKeepCoarseTimes)
{
    const struct
    {
        std::string_view name;
        bool coarse;
    } cases[] = {
        {"FAT", true},   {"FAT32", true}, {"exFAT", true}, {"NTFS", false},
        {"ReFS", false}, {"UDF", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coarseTimesOfVolumeType(c.name), c.coarse) << '"' << c.name << '"';
}

} // namespace
} // namespace quillo
