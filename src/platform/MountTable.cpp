/*
 * Turns the kernel's mount table text (/proc/self/mountinfo) into MountEntry values and answers
 * questions about it. forEachMount cuts the table into lines, and parseMountInfoLine keeps each
 * line's device numbers, unescaped mount point and file system type. findMount and
 * removableMountPoints both walk the table in its order, so a later line can override an earlier
 * one. isRemovableBlockDevice reads the removable flag from the sysfs device tree, and it fits the
 * `removable` predicate that removableMountPoints takes.
 */
#include "MountTable.h"

#include "DriveKind.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace quillo {

namespace {

// Splits on single spaces only. The `stop > start` test drops the empty pieces that a run of
// spaces would make, so "a  b" gives {"a", "b"}. A tab stays inside its field.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const auto end = line.find(' ', start);
        const auto stop = end == std::string_view::npos ? line.size() : end;
        if (stop > start)
            fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

// The kernel writes space, tab, newline and backslash in paths as \ooo.
std::string unescape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // `i + 3 < size` makes sure the three characters after the backslash exist before they are
        // read.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const auto digits = text.substr(i + 1, 3);
            unsigned value = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + 3, value, 8);
            // All three characters must be octal digits and the value must fit a byte, so "\040"
            // becomes a space. "\400" (256) or "\04x" keeps its backslash and is copied as plain
            // text.
            if (error == std::errc() && end == digits.data() + 3 && value < 256) {
                result += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// A mount point contains a folder only up to a component boundary: "/mnt" holds "/mnt" and
// "/mnt/usb" but not "/mntx". The root holds every folder.
bool isUnder(std::string_view folder, std::string_view mountPoint)
{
    if (mountPoint == "/")
        return true;
    return folder.starts_with(mountPoint) &&
           (folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/');
}

} // namespace

std::optional<MountEntry> parseMountInfoLine(std::string_view line)
{
    // id parent major:minor root mount-point options [optional fields...] - type source
    // super-options
    const auto fields = splitFields(line);
    // Fields 0 to 5 are fixed. Optional fields start at index 6, so the "-" separator is looked
    // for from there.
    if (fields.size() < 7)
        return std::nullopt;
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-")
        ++dash;
    // A "-" with no type after it, or no "-" at all, rejects the line.
    if (dash + 1 >= fields.size())
        return std::nullopt;

    MountEntry entry;
    // Field 2 is "major:minor", such as "8:1" giving major 8 and minor 1. An empty side, or one
    // that starts with a non-digit, rejects the line.
    const auto device = fields[2];
    const auto colon = device.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto majorText = device.substr(0, colon);
    const auto minorText = device.substr(colon + 1);
    if (std::from_chars(majorText.data(), majorText.data() + majorText.size(), entry.major).ec !=
            std::errc() ||
        std::from_chars(minorText.data(), minorText.data() + minorText.size(), entry.minor).ec !=
            std::errc())
        return std::nullopt;
    // Only field 4 (the mount point) and the type right after "-" are kept. Root, options and
    // source are dropped.
    entry.mountPoint = unescape(fields[4]);
    entry.type = std::string(fields[dash + 1]);
    return entry;
}

namespace {

/// Calls visit with each line of mountInfo that reads as a mount, in the table's order.
template <typename Visit>
void forEachMount(std::string_view mountInfo, Visit visit)
{
    std::size_t start = 0;
    while (start < mountInfo.size()) {
        auto end = mountInfo.find('\n', start);
        // The last line needs no trailing newline. Blank or malformed lines are skipped by the
        // parse failing.
        if (end == std::string_view::npos)
            end = mountInfo.size();
        if (auto entry = parseMountInfoLine(mountInfo.substr(start, end - start)))
            visit(*entry);
        start = end + 1;
    }
}

} // namespace

std::optional<MountEntry> findMount(std::string_view mountInfo, unsigned major, unsigned minor,
                                    std::string_view canonicalFolder)
{
    std::optional<MountEntry> byDevice;
    std::optional<MountEntry> byPrefix;
    // byDevice keeps the last entry on the folder's device that contains the folder. byPrefix
    // keeps the longest containing mount point, and `>=` lets a later mount of equal length win.
    // With "/" on 8:1 and "/home" on 8:2, folder "/home/a" and device 8:2 give "/home" by device.
    // A device absent from the table falls back to the prefix match, also "/home".
    forEachMount(mountInfo, [&](MountEntry& entry) {
        // Later lines are mounted later and hide earlier ones at the same place.
        if (entry.major == major && entry.minor == minor &&
            isUnder(canonicalFolder, entry.mountPoint))
            byDevice = entry;
        // The copy into byDevice above must happen before this move, which empties entry.
        if (isUnder(canonicalFolder, entry.mountPoint) &&
            (!byPrefix || entry.mountPoint.size() >= byPrefix->mountPoint.size()))
            byPrefix = std::move(entry);
    });
    return byDevice ? byDevice : byPrefix;
}

bool isRemovableBlockDevice(const std::string& sysfsRoot, unsigned major, unsigned minor)
{
    // In sysfs, /dev/block/major:minor is a link to the device's directory. realpath resolves it
    // so that the parent directory can be reached.
    const auto link =
        sysfsRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char resolved[PATH_MAX];
    if (::realpath(link.c_str(), resolved) == nullptr)
        return false;
    // A partition has no removable flag of its own; its disk, one level up, has.
    std::string device(resolved);
    // Looks at the resolved directory, then its parent. The first readable "removable" file
    // decides, and only a first byte of '1' counts. A partition such as .../sda/sda1 has no such
    // file, so the disk .../sda answers.
    for (int level = 0; level < 2 && !device.empty(); ++level) {
        std::ifstream flag(device + "/removable");
        char first = 0;
        if (flag.get(first))
            return first == '1';
        device.erase(device.rfind('/'));
    }
    return false;
}

std::vector<std::string>
removableMountPoints(std::string_view mountInfo,
                     const std::function<bool(unsigned major, unsigned minor)>& removable)
{
    std::vector<std::string> points;
    // The predicate is asked about every parsed line, whatever its type. driveKindOfFileSystem
    // combines the type with that answer, and only the Removable kind is kept.
    forEachMount(mountInfo, [&](MountEntry& entry) {
        if (driveKindOfFileSystem(entry.type, removable(entry.major, entry.minor)) ==
            DriveKind::Removable)
            points.push_back(std::move(entry.mountPoint));
    });
    return points;
}

} // namespace quillo
