/*
 * Checks the mount table helpers on mountinfo-format text. The tests cover parsing one line into
 * device numbers, mount point and type, and finding the mount that holds a folder. They also cover
 * telling removable block devices apart through a fake sysfs tree, and listing the mount points of
 * removable file systems. Tables of cases drive the tests, and each row is traced by its line or
 * name.
 */
#include "MountTable.h"

#include "FakeSysfs.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {
namespace {

// One line to parse. When parses is false, the remaining fields keep their empty defaults and are
// not checked.
struct ParseCase
{
    std::string_view line;
    bool parses;
    unsigned major = 0;
    unsigned minor = 0;
    std::string_view mountPoint = {};
    std::string_view type = {};
};

// The rows expect the third field to give major:minor and the fifth the mount point. The type is
// the first field after the lone "-", however many optional fields come before it. An escape is a
// backslash and exactly three octal digits: backslash-040 becomes a space, and backslash-0401
// becomes a space then "1". Backslash-04 and backslash-9zz stay as written.
const ParseCase kParseCases[] = {
    {"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true, 254, 0, "/", "ext4"},
    // One, several and no optional fields before the separator.
    {"36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue", true,
     98, 0, "/mnt/parent", "ext3"},
    {"90 28 8:17 / /media/usb rw,nosuid shared:5 master:2 propagate_from:3 - vfat /dev/sdb1 rw",
     true, 8, 17, "/media/usb", "vfat"},
    {"22 28 0:21 / /proc rw,relatime - proc proc rw", true, 0, 21, "/proc", "proc"},
    {"61 28 0:52 / /home/ann/remote rw,nosuid shared:40 - fuse.sshfs ann@host:/ rw", true, 0, 52,
     "/home/ann/remote", "fuse.sshfs"},
    // The kernel escapes space, tab, newline and backslash in mount points.
    {"91 28 8:33 / /media/ann/My\\040Stick rw shared:9 - exfat /dev/sdc1 rw", true, 8, 33,
     "/media/ann/My Stick", "exfat"},
    {"92 28 8:34 / /mnt/a\\011b\\012c\\134d rw - ext4 /dev/sdc2 rw", true, 8, 34, "/mnt/a\tb\nc\\d",
     "ext4"},
    // An escape followed by a digit, and a backslash that starts no escape.
    {"93 28 8:35 / /mnt/x\\0401 rw - ext4 /dev/sdc3 rw", true, 8, 35, "/mnt/x 1", "ext4"},
    {"94 28 8:36 / /mnt/x\\04 rw - ext4 /dev/sdc4 rw", true, 8, 36, "/mnt/x\\04", "ext4"},
    {"95 28 8:37 / /mnt/x\\9zz rw - ext4 /dev/sdc5 rw", true, 8, 37, "/mnt/x\\9zz", "ext4"},
    // Large device numbers.
    {"96 28 259:1048575 / /data rw - xfs /dev/nvme0n1p1 rw", true, 259, 1048575, "/data", "xfs"},
    // Malformed lines.
    {"", false},
    {"garbage", false},
    {"28 1 254:0 / / rw,relatime shared:1 ext4 /dev/vda rw", false}, // no separator
    {"28 1 254:0 / / rw,relatime -", false},                         // nothing after it
    {"28 1 2540 / / rw,relatime - ext4 /dev/vda rw", false},         // no colon
    {"28 1 x:0 / / rw,relatime - ext4 /dev/vda rw", false},
    {"28 1 254: / / rw,relatime - ext4 /dev/vda rw", false},
    {"28 1 -1:0 / / rw,relatime - ext4 /dev/vda rw", false},
    {"28 1 254:0 / /", false}, // cut short
};

TEST(MountTableTest, ParsesMountInfoLines)
{
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(::testing::Message() << "line \"" << c.line << '"');
        const auto entry = parseMountInfoLine(c.line);
        // ASSERT rather than EXPECT: on a mismatch the whole test returns, so entry is never
        // dereferenced when it is empty.
        ASSERT_EQ(entry.has_value(), c.parses);
        if (!entry)
            continue;
        EXPECT_EQ(entry->major, c.major);
        EXPECT_EQ(entry->minor, c.minor);
        EXPECT_EQ(entry->mountPoint, c.mountPoint);
        EXPECT_EQ(entry->type, c.type);
    }
}

// A desktop's table: root disk, /home with a RAM disk inside, a USB stick with two partitions, a
// network share that a later RAM disk mount hides, and some noise.
constexpr std::string_view kTable = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                                    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                    "not a mount line\n"
                                    "40 28 8:3 / /home rw,relatime shared:20 - xfs /dev/sda3 rw\n"
                                    "\n"
                                    "50 28 8:17 / /mnt/usb rw,nosuid - vfat /dev/sdb1 rw\n"
                                    "51 28 8:18 / /mnt/My\\040Disk rw - exfat /dev/sdb2 rw\n"
                                    "60 40 0:60 / /home/ann/ram rw - tmpfs tmpfs rw\n"
                                    "70 28 0:70 / /srv rw - nfs4 host:/srv rw\n"
                                    "71 28 0:71 / /srv rw - tmpfs tmpfs rw\n";

// One lookup: the folder's own device numbers and path, and the mount type expected, if any.
struct FindCase
{
    std::string_view name;
    unsigned major;
    unsigned minor;
    std::string_view folder;
    std::optional<std::string_view> expectedType;
};

// A mount whose device numbers match wins even over a longer prefix, but only if its mount point
// contains the folder. Otherwise the longest mount point that equals the folder or is its parent
// at a separator wins, so "/mnt/usb2" falls back to "/", not "/mnt/usb". Between equal mount
// points the later line wins. Device 0:99 is in no line, which forces the prefix rule.
const FindCase kFindCases[] = {
    {"root", 8, 2, "/", "ext4"},
    {"by device", 8, 3, "/home/ann/docs", "xfs"},
    {"device wins over a longer prefix", 8, 3, "/home/ann/ram", "xfs"},
    {"longest prefix for an unknown device", 0, 99, "/home/ann/ram/x", "tmpfs"},
    {"device elsewhere in the table does not contain the folder", 8, 17, "/home/ann", "xfs"},
    {"mount point itself", 0, 99, "/mnt/usb", "vfat"},
    {"sibling with a longer name", 0, 99, "/mnt/usb2", "ext4"},
    {"sibling folder inside", 0, 99, "/mnt/usb2/file", "ext4"},
    {"escaped mount point", 8, 18, "/mnt/My Disk/films", "exfat"},
    {"escaped mount point by prefix", 0, 99, "/mnt/My Disk", "exfat"},
    {"later mount hides the earlier one", 0, 99, "/srv/share", "tmpfs"},
};

TEST(MountTableTest, FindsTheMountOfAFolder)
{
    for (const auto& c : kFindCases) {
        SCOPED_TRACE(c.name);
        const auto mount = findMount(kTable, c.major, c.minor, c.folder);
        ASSERT_EQ(mount.has_value(), c.expectedType.has_value());
        if (mount) {
            EXPECT_EQ(mount->type, *c.expectedType);
        }
    }
}

TEST(MountTableTest, FindsNothingWithoutAMatchingMount)
{
    // Nothing parses in an empty or malformed table. "/mnt/usbx" shares only characters with
    // "/mnt/usb", not a separator, so even its matching device 8:17 yields nothing.
    EXPECT_FALSE(findMount("", 8, 2, "/home"));
    EXPECT_FALSE(findMount("garbage\n\n", 8, 2, "/home"));
    EXPECT_FALSE(findMount("50 28 8:17 / /mnt/usb rw - vfat /dev/sdb1 rw\n", 8, 17, "/mnt/usbx"));
}

TEST(MountTableTest, TellsRemovableDisksFromTheDeviceTree)
{
    // The tree holds a removable disk, a fixed disk and a disk without a removable file, each with
    // one partition. Partitions carry no flag, so their expected answers come from the disk that
    // holds them.
    test::FakeSysfs sysfs;
    sysfs.addDisk("sdb", 8, 16, "1\n");
    sysfs.addPartition("sdb", "sdb1", 8, 17);
    sysfs.addDisk("sda", 8, 0, "0\n");
    sysfs.addPartition("sda", "sda1", 8, 1);
    sysfs.addDisk("nvme0n1", 259, 0, std::nullopt);
    sysfs.addPartition("nvme0n1", "nvme0n1p1", 259, 1);

    struct
    {
        const char* name;
        unsigned major;
        unsigned minor;
        bool removable;
    } const cases[] = {
        {"removable disk", 8, 16, true},
        {"partition of a removable disk", 8, 17, true},
        {"fixed disk", 8, 0, false},
        {"partition of a fixed disk", 8, 1, false},
        {"partition of a disk without a flag", 259, 1, false},
        {"device the tree does not know", 8, 99, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRemovableBlockDevice(sysfs.root(), c.major, c.minor), c.removable);
    }
}

TEST(MountTableTest, ListsTheMountPointsOfRemovableFileSystems)
{
    // Devices 8:16 and up lie on removable disks.
    const auto removable = [](unsigned major, unsigned minor) { return major == 8 && minor >= 16; };
    // Only the vfat and exfat mounts on devices from 8:16 up are expected back, in table order and
    // with escapes undone. The fixed disk 8:2 fails the predicate. The iso9660 disc on 8:48 passes
    // it but is left out by its type.
    const std::string table =
        "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
        "90 28 8:17 / /media/ann/STICK rw shared:5 - vfat /dev/sdb1 rw\n"
        "91 28 8:33 / /media/ann/My\\040Card rw - exfat /dev/sdc1 rw\n"
        "garbage\n"
        "92 28 8:2 / /data rw - xfs /dev/sda2 rw\n"               // a fixed disk
        "93 28 0:44 / /media/ann/tmp rw - tmpfs tmpfs rw\n"       // memory, whatever its number
        "94 28 8:48 / /media/ann/DISC ro - iso9660 /dev/sr0 ro\n" // a disc, not a stick
        "95 28 0:52 / /media/ann/net rw - fuse.sshfs a@b:/ rw";
    EXPECT_EQ(removableMountPoints(table, removable),
              (std::vector<std::string>{"/media/ann/STICK", "/media/ann/My Card"}));
    EXPECT_TRUE(removableMountPoints("", removable).empty());
}

} // namespace
} // namespace quillo
