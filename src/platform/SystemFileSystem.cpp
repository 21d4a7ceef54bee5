#include "SystemFileSystem.h"

#include "AlignedFile.h"
#include "CoarseTimes.h"
#include "MountTable.h"
#include "NoReplaceRename.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillo {

namespace {

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityFrom(const struct stat& info)
{
    FileIdentity identity;
    identity.device = info.st_dev;
    identity.number = info.st_ino;
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modified = nanoseconds(info.st_mtim);
    identity.changed = nanoseconds(info.st_ctim);
    return identity;
}

/** A file descriptor with an exclusive advisory lock. */
class PosixFile final : public File
{
public:
    explicit PosixFile(int fd) : m_fd(fd) {}
    ~PosixFile() override { close(); }

    std::int64_t size() override
    {
        struct stat info
        {
        };
        if (::fstat(m_fd, &info) != 0)
            return fail();
        return info.st_size;
    }

    std::int64_t read(void* buffer, std::size_t n) override
    {
        for (;;) {
            const auto count = ::read(m_fd, buffer, n);
            if (count >= 0)
                return count;
            if (errno != EINTR)
                return fail();
        }
    }

    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) override
    {
        // An offset past off_t's range turns negative, which pread refuses (EINVAL).
        for (;;) {
            const auto count = ::pread(m_fd, buffer, n, static_cast<off_t>(offset));
            if (count >= 0)
                return count;
            if (errno != EINTR)
                return fail();
        }
    }

    std::int64_t write(const void* buffer, std::size_t n) override
    {
        for (;;) {
            const auto count = ::write(m_fd, buffer, n);
            if (count >= 0)
                return count;
            if (errno != EINTR)
                return fail();
        }
    }

    std::int64_t copyTo(File& target, std::size_t n) override
    {
        auto* posixTarget = dynamic_cast<PosixFile*>(&target);
        if (posixTarget == nullptr)
            return kCopyUnsupported;
        for (;;) {
            const auto count = ::copy_file_range(m_fd, nullptr, posixTarget->m_fd, nullptr, n, 0);
            if (count >= 0)
                return count;
            switch (errno) {
            case EINTR:
                continue;
            // The kernel or one of the file systems cannot do it; nothing has moved.
            case EXDEV:
            case EINVAL:
            case ENOSYS:
            case EOPNOTSUPP:
            case EBADF:
            case ETXTBSY:
            case EPERM:
                return kCopyUnsupported;
            default:
                return fail();
            }
        }
    }

    std::optional<FileIdentity> identity() override
    {
        struct stat info
        {
        };
        if (::fstat(m_fd, &info) != 0) {
            fail();
            return std::nullopt;
        }
        return identityFrom(info);
    }

    bool sync() override
    {
        if (::fsync(m_fd) == 0)
            return true;
        fail();
        return false;
    }

    bool close() override
    {
        if (m_fd < 0)
            return true;
        const int fd = m_fd;
        m_fd = -1;
        // The descriptor is gone even when close reports an error; never retry it.
        if (::close(fd) != 0 && errno != EINTR) {
            fail();
            return false;
        }
        return true;
    }

    int lastError() const override { return m_lastError; }

private:
    int fail()
    {
        m_lastError = errno;
        return -1;
    }

    int m_fd;
    // readAt() may fail on another thread while a transfer goes on.
    std::atomic<int> m_lastError = 0;
};

// Takes the exclusive lock. Only a lock that another holder has refuses the file; a file system
// that cannot lock at all leaves the file unlocked.
bool lockExclusively(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        return errno != EWOULDBLOCK;
    }
}

// True when `path` still names the file open as `fd`: no one removed or replaced it meanwhile.
bool stillNamed(int fd, const std::string& path)
{
    struct stat open
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/**
 * A held flock() on a lock file. The lock file it made itself goes first, while the lock still
 * holds, so that whoever takes the name next finds either this locked file or none.
 */
class PosixLock final : public FileLock
{
public:
    PosixLock(int fd, std::string path, bool created)
        : m_fd(fd), m_path(std::move(path)), m_created(created)
    {}
    ~PosixLock() override
    {
        if (m_created && stillNamed(m_fd, m_path))
            ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    PosixLock(const PosixLock&) = delete;
    PosixLock& operator=(const PosixLock&) = delete;

private:
    int m_fd;
    std::string m_path;
    bool m_created;
};

/// openLockFile(): the file was there and went before it could be opened.
constexpr int kLockFileGone = -2;

// Opens the lock file at `path`, creating it when missing (`created` tells): the descriptor, -1 on
// a failure (errno), or kLockFileGone.
int openLockFile(const std::string& path, bool& created)
{
    // O_NOFOLLOW: a link at the name would point the lock, and its removal, somewhere else.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST)
        return fd;
    fd = ::open(path.c_str(), kFlags);
    // Gone between the two opens: its holder let go.
    return fd < 0 && errno == ENOENT ? kLockFileGone : fd;
}

std::string readWholeFile(const char* path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

namespace {

// The failures of the calls that return no code of their own, for lastError(): per thread, as
// the engines call the file system from several at once.
thread_local int t_lastError = 0;

SystemError failWith(int code)
{
    t_lastError = code;
    return {code};
}

SystemError failure()
{
    return failWith(errno);
}

bool fail()
{
    failure();
    return false;
}

} // namespace

int SystemFileSystem::lastError() const
{
    return t_lastError;
}

bool SystemFileSystem::fileExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? S_ISREG(info.st_mode) : fail();
}

bool SystemFileSystem::folderExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? S_ISDIR(info.st_mode) : fail();
}

bool SystemFileSystem::pathExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 || fail();
}

std::optional<std::uint64_t> SystemFileSystem::sizeOfFile(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        fail();
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

EntryKind SystemFileSystem::entryKind(const std::string& path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) {
        fail();
        return EntryKind::None;
    }
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

std::optional<FileIdentity> SystemFileSystem::identityOf(const std::string& path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) {
        fail();
        return std::nullopt;
    }
    return identityFrom(info);
}

std::vector<std::string> SystemFileSystem::listFolder(const std::string& folder)
{
    DIR* const stream = ::opendir(folder.c_str());
    if (stream == nullptr) {
        fail();
        return {};
    }
    std::vector<std::string> names;
    for (;;) {
        // Only errno tells the end of the folder from a failed read. readdir is safe on a stream
        // no other thread uses.
        errno = 0;
        const dirent* const entry = ::readdir(stream); // NOLINT(concurrency-mt-unsafe)
        if (entry == nullptr)
            break;
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0) {
        failWith(error);
        return {};
    }
    return names;
}

std::optional<std::size_t> SystemFileSystem::nameLimit(const std::string& folder)
{
    // -1 with errno untouched means the file system sets no limit.
    errno = 0;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) {
        if (errno != 0)
            fail();
        return std::nullopt;
    }
    return static_cast<std::size_t>(limit);
}

Status SystemFileSystem::createFolder(const std::string& path)
{
    return ::mkdir(path.c_str(), 0777) == 0 ? Status() : failure();
}

Status SystemFileSystem::removeFolder(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0 ? Status() : failure();
}

std::string SystemFileSystem::currentDirectory()
{
    char* path = ::getcwd(nullptr, 0);
    if (path == nullptr) {
        fail();
        return {};
    }
    std::string result(path);
    std::free(path);
    return result;
}

void SystemFileSystem::leaveCurrentDirectory()
{
    // A mounted medium cannot be unmounted while a process's current directory lies on it.
    if (::chdir("/") != 0)
        fail();
}

DriveKind SystemFileSystem::driveKind(const std::string& folder)
{
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return DriveKind::NoRoot;
    char canonical[PATH_MAX];
    if (::realpath(folder.c_str(), canonical) == nullptr)
        return DriveKind::NoRoot;
    const auto table = readWholeFile("/proc/self/mountinfo");
    const auto mount = findMount(table, major(info.st_dev), minor(info.st_dev), canonical);
    if (!mount)
        return DriveKind::Unknown;
    return driveKindOfFileSystem(mount->type,
                                 isRemovableBlockDevice(m_sysfsRoot, mount->major, mount->minor));
}

std::vector<std::string> SystemFileSystem::removableMounts()
{
    return removableMountPoints(readWholeFile("/proc/self/mountinfo"),
                                [this](unsigned major, unsigned minor) {
                                    return isRemovableBlockDevice(m_sysfsRoot, major, minor);
                                });
}

std::optional<std::uint64_t> SystemFileSystem::freeSpace(const std::string& folder)
{
    struct statvfs info
    {
    };
    if (::statvfs(folder.c_str(), &info) != 0) {
        fail();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool SystemFileSystem::coarseTimes(const std::string& folder)
{
    struct statfs info
    {
    };
    if (::statfs(folder.c_str(), &info) != 0)
        return fail();
    const auto magic = static_cast<std::uint64_t>(info.f_type);
    if (magic != kFuseMagic)
        return coarseTimesOfFileSystem(magic, {});
    // Every FUSE file system has the same magic; the mount table names the one it is.
    struct stat folderInfo
    {
    };
    char canonical[PATH_MAX];
    if (::stat(folder.c_str(), &folderInfo) != 0 ||
        ::realpath(folder.c_str(), canonical) == nullptr)
        return fail();
    const auto mount = findMount(readWholeFile("/proc/self/mountinfo"), major(folderInfo.st_dev),
                                 minor(folderInfo.st_dev), canonical);
    return mount && coarseTimesOfFileSystem(magic, mount->type);
}

Status SystemFileSystem::deleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? Status() : failure();
}

Status SystemFileSystem::syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure();
    // Some file systems cannot sync a folder at all; their entries are as safe as they get.
    const Status synced = ::fsync(fd) == 0 || errno == EINVAL ? Status() : failure();
    ::close(fd);
    return synced;
}

Result<std::unique_ptr<File>> SystemFileSystem::openRead(const std::string& path)
{
    const auto fd = openForReading(path, 0);
    if (!fd)
        return SystemError{fd.error()};
    return std::unique_ptr<File>(std::make_unique<PosixFile>(fd.value()));
}

Result<std::unique_ptr<File>> SystemFileSystem::openReadFromMedium(const std::string& path)
{
    // O_DIRECT reads go to the device; a file system that cannot do them (tmpfs before 6.6,
    // some FUSE ones) refuses the open, and its cached pages are dropped instead. The data has
    // been synced, so every page of it is clean and can go.
    auto fd = openForReading(path, O_DIRECT);
    const bool direct = static_cast<bool>(fd);
    if (!fd && fd.error() == EINVAL)
        fd = openForReading(path, 0);
    if (!fd)
        return SystemError{fd.error()};
    ::posix_fadvise(fd.value(), 0, 0, POSIX_FADV_DONTNEED);
    auto file = std::unique_ptr<File>(std::make_unique<PosixFile>(fd.value()));
    if (direct)
        return std::unique_ptr<File>(std::make_unique<AlignedFile>(std::move(file)));
    return file;
}

std::string SystemFileSystem::mediumOf(const std::string& folder)
{
    struct stat info
    {
    };
    char canonical[PATH_MAX];
    if (::stat(folder.c_str(), &info) != 0 || ::realpath(folder.c_str(), canonical) == nullptr)
        return {};
    const auto mount = findMount(readWholeFile("/proc/self/mountinfo"), major(info.st_dev),
                                 minor(info.st_dev), canonical);
    return mount ? mount->mountPoint : std::string();
}

Result<int> SystemFileSystem::openForReading(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags);
    if (fd < 0)
        return failure();
    struct stat info
    {
    };
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (!lockExclusively(fd))
        error = EBUSY;
    if (error != 0) {
        ::close(fd);
        return failWith(error);
    }
    // O_NONBLOCK only kept the open from hanging on a FIFO; plain reads want blocking mode.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Result<int> SystemFileSystem::openForWriting(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | flags, 0666);
    if (fd < 0)
        return failure();
    if (!lockExclusively(fd)) {
        ::close(fd);
        return failWith(EBUSY);
    }
    return fd;
}

Result<std::unique_ptr<File>> SystemFileSystem::createFile(const std::string& path)
{
    // Truncate only after the lock is ours, so that a file another program holds stays intact.
    const auto fd = openForWriting(path, 0);
    if (!fd)
        return SystemError{fd.error()};
    // Truncating an already empty file is not free: ext4 then flushes the whole file on close.
    struct stat info
    {
    };
    if (::fstat(*fd, &info) != 0 || (info.st_size != 0 && ::ftruncate(*fd, 0) != 0)) {
        const auto error = failure();
        ::close(*fd);
        return error;
    }
    return std::unique_ptr<File>(std::make_unique<PosixFile>(*fd));
}

Result<std::unique_ptr<File>> SystemFileSystem::createNewFile(const std::string& path)
{
    // O_EXCL also refuses a symbolic link of that name, even one that points nowhere. Should
    // another program get hold of the new file first, the empty file stays: removing it by name
    // could remove what that program has put there meanwhile.
    const auto fd = openForWriting(path, O_EXCL);
    if (!fd)
        return SystemError{fd.error()};
    return std::unique_ptr<File>(std::make_unique<PosixFile>(*fd));
}

Status SystemFileSystem::renameFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? Status() : failure();
}

Status SystemFileSystem::renameNoReplace(const std::string& from, const std::string& to)
{
    const int error = quillo::renameNoReplace(from, to);
    return error == 0 ? Status() : failWith(error);
}

Result<std::unique_ptr<FileLock>> SystemFileSystem::lockFile(const std::string& given)
{
    // The file goes with the lock, which may be after the current directory has changed.
    const auto here = given.starts_with('/') ? std::string() : currentDirectory();
    const auto path = here.empty() ? given : here + "/" + given;
    // A holder that lets go removes the file it made; whoever opened or locked that file meanwhile
    // holds a file without a name and starts again.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool created = false;
        const int fd = openLockFile(path, created);
        if (fd == kLockFileGone)
            continue;
        if (fd < 0)
            return failure();
        int result = 0;
        while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (result != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return failWith(EBUSY);
        }
        // A file system that cannot lock (some network ones) keeps the file as the only sign.
        if (stillNamed(fd, path))
            return std::unique_ptr<FileLock>(std::make_unique<PosixLock>(fd, path, created));
        ::close(fd);
    }
    return failWith(EBUSY);
}

bool SystemFileSystem::makeExecutable(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return fail();
    // The read rights already carry the user's umask.
    const auto mode = info.st_mode & 07777;
    return ::chmod(path.c_str(), mode | ((mode & 0444) >> 2)) == 0 || fail();
}

} // namespace quillo
