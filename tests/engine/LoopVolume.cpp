#include "LoopVolume.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quillo::test {

namespace {

// The paths come from mkdtemp and the device from losetup: no quotes inside.
std::string shellQuoted(const std::string& text)
{
    return "'" + text + "'";
}

bool runQuietly(const std::string& command)
{
    return std::system(("{ " + command + "; } > /dev/null 2>&1").c_str()) == 0;
}

// The first line the command prints; empty when it fails.
std::string firstLineOf(const std::string& command)
{
    std::FILE* pipe = ::popen((command + " 2> /dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    const bool succeeded = ::pclose(pipe) == 0;
    if (!got || !succeeded)
        return {};
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

LoopVolume::LoopVolume(const std::string& type, std::uint64_t imageBytes)
    : m_mountPoint(m_folder / "mnt/")
{
    setUp(type, imageBytes);
}

LoopVolume::~LoopVolume()
{
    // A busy volume is detached at once and goes when its last user does, so that the removal of
    // the temporary folder never reaches into it.
    if (m_mounted && ::umount2(m_mountPoint.c_str(), 0) != 0)
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    if (!m_device.empty())
        runQuietly("losetup -d " + shellQuoted(m_device));
}

bool LoopVolume::setUp(const std::string& type, std::uint64_t imageBytes)
{
    if (::geteuid() != 0)
        return refuse("mounting a loop image needs root");
    const auto mkfs = "mkfs." + type;
    for (const auto& tool : {mkfs, std::string("losetup")}) {
        if (!runQuietly("command -v " + tool))
            return refuse(tool + " is not installed");
    }
    const auto image = m_folder / "volume.img";
    std::ofstream(image, std::ios::binary).close();
    std::error_code error;
    std::filesystem::resize_file(image, imageBytes, error); // sparse: no blocks written
    if (error)
        return refuse("cannot make the image file: " + error.message());
    // Each mkfs spells "write over whatever the image holds" its own way.
    const std::string force = type.starts_with("ext") ? " -F " : " -f ";
    if (!runQuietly(mkfs + " -q" + force + shellQuoted(image)))
        return refuse(mkfs + " failed on a " + std::to_string(imageBytes >> 20) + " MiB image");
    m_device = firstLineOf("losetup --find --show " + shellQuoted(image));
    if (m_device.empty())
        return refuse("no loop device could be attached (losetup --find --show failed)");
    std::filesystem::create_directory(m_mountPoint, error);
    if (::mount(m_device.c_str(), m_mountPoint.c_str(), type.c_str(), 0, nullptr) != 0)
        return refuse("mounting " + type + " from " + m_device +
                      " failed: " + std::strerror(errno));
    m_mounted = true;
    return true;
}

bool LoopVolume::refuse(std::string why)
{
    m_whyNot = std::move(why);
    return false;
}

std::optional<std::uint64_t> LoopVolume::syncedFreeSpace() const
{
    const int fd = ::open(m_mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct statvfs info = {};
    const bool read = ::syncfs(fd) == 0 && ::fstatvfs(fd, &info) == 0;
    ::close(fd);
    if (!read)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

} // namespace quillo::test
