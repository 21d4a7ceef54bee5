#include "AlignedFile.h"
#include "CoarseTimes.h"
#include "Paths.h"
#include "SystemFileSystem.h"
#include "WinPath.h"
#include "WinText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <atomic>
#include <cwchar>
#include <windows.h>

namespace quillo {

namespace {

// ReadFile and WriteFile take 32-bit counts; larger requests move in several calls.
constexpr std::size_t kMaxTransfer = 1u << 30;

DWORD transferSize(std::size_t n)
{
    return static_cast<DWORD>(std::min(n, kMaxTransfer));
}

std::uint64_t joined(DWORD high, DWORD low)
{
    return (std::uint64_t{high} << 32) | low;
}

// The identity of an open handle; the times stay in FILETIME ticks.
std::optional<FileIdentity> identityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    if (!::GetFileInformationByHandle(handle, &info) ||
        !::GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.number = joined(info.nFileIndexHigh, info.nFileIndexLow);
    identity.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
    identity.modified = times.LastWriteTime.QuadPart;
    identity.changed = times.ChangeTime.QuadPart;
    return identity;
}

/**
 * A lock file held with LockFileEx. The file this lock made goes first, while the lock still
 * holds: marked for deletion, which takes effect as the handle closes. A file that was there
 * before stays.
 */
class WinLock final : public FileLock
{
public:
    WinLock(HANDLE handle, bool created) : m_handle(handle), m_created(created) {}
    ~WinLock() override
    {
        if (m_created) {
            // Aggregate set-up: windows.h makes a macro of the member's name, DeleteFile.
            FILE_DISPOSITION_INFO disposition{TRUE};
            ::SetFileInformationByHandle(m_handle, FileDispositionInfo, &disposition,
                                         sizeof disposition);
        }
        ::CloseHandle(m_handle);
    }
    WinLock(const WinLock&) = delete;
    WinLock& operator=(const WinLock&) = delete;

private:
    HANDLE m_handle;
    bool m_created;
};

// Opens the lock file, creating it when missing (`created` tells). Every run shares it fully, so
// that only the byte lock decides who holds it.
HANDLE openLockHandle(const std::wstring& path, bool& created)
{
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
    constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = ::CreateFileW(path.c_str(), kAccess, kSharing, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
    created = handle != INVALID_HANDLE_VALUE;
    if (!created && ::GetLastError() == ERROR_FILE_EXISTS)
        handle = ::CreateFileW(path.c_str(), kAccess, kSharing, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle;
}

// True when the file is on its way out: its holder let go and removes it as it closes.
bool deletePending(HANDLE handle)
{
    FILE_STANDARD_INFO info{};
    return ::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

/** A file handle opened with share mode 0, so no other program can open the file meanwhile. */
class WinFile final : public File
{
public:
    static OVERLAPPED overlappedAt(std::uint64_t offset)
    {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return at;
    }

    explicit WinFile(HANDLE handle) : m_handle(handle) {}
    ~WinFile() override { close(); }

    std::int64_t size() override
    {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(m_handle, &size))
            return fail();
        return size.QuadPart;
    }

    // The file keeps its own position and every transfer names its offset, so that a readAt()
    // on another thread (the hasher) can never move where read() and write() go next.
    std::int64_t read(void* buffer, std::size_t n) override
    {
        const auto count = readAt(buffer, n, m_position);
        if (count > 0)
            m_position += static_cast<std::uint64_t>(count);
        return count;
    }

    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) override
    {
        auto at = overlappedAt(offset);
        DWORD count = 0;
        if (::ReadFile(m_handle, buffer, transferSize(n), &count, &at))
            return count;
        // At or past the end, a read at an offset fails with ERROR_HANDLE_EOF instead of giving 0.
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        m_lastError = static_cast<int>(error);
        return -1;
    }

    std::int64_t write(const void* buffer, std::size_t n) override
    {
        auto at = overlappedAt(m_position);
        DWORD count = 0;
        if (!::WriteFile(m_handle, buffer, transferSize(n), &count, &at))
            return fail();
        m_position += count;
        return count;
    }

    std::optional<FileIdentity> identity() override
    {
        auto identity = identityOfHandle(m_handle);
        if (!identity)
            fail();
        return identity;
    }

    bool sync() override
    {
        if (::FlushFileBuffers(m_handle))
            return true;
        fail();
        return false;
    }

    bool close() override
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            return true;
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        if (::CloseHandle(handle))
            return true;
        fail();
        return false;
    }

    int lastError() const override { return m_lastError; }

private:
    int fail()
    {
        m_lastError = static_cast<int>(::GetLastError());
        return -1;
    }

    HANDLE m_handle;
    std::uint64_t m_position = 0;     ///< where read() and write() go next
    std::atomic<int> m_lastError = 0; ///< readAt() may fail on another thread
};

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Position of the next separator at or after `from`. No byte of a UTF-8 character is one.
std::size_t nextSeparator(const std::string& path, std::size_t from)
{
    return path.find_first_of("\\/", from);
}

// Only symbolic links and junctions redirect a name. Other reparse points, such as cloud or
// deduplicated files, are ordinary files to their users.
bool isLinkReparsePoint(const std::string& path)
{
    const auto wide = winpath::forSystem(path);
    WIN32_FIND_DATAW data{};
    const HANDLE search = wide ? ::FindFirstFileW(wide->c_str(), &data) : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    return data.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
           data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

// The root GetDriveTypeW wants: "C:\" for a drive path, "\\server\share\" for a network path.
// Empty for a path that names neither.
std::string rootOf(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2) + '\\';
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        const auto serverEnd = nextSeparator(path, 2);
        if (serverEnd == std::string::npos || serverEnd == 2)
            return {};
        auto shareEnd = nextSeparator(path, serverEnd + 1);
        if (shareEnd == std::string::npos)
            shareEnd = path.size();
        if (shareEnd == serverEnd + 1)
            return {};
        return "\\\\" + path.substr(2, serverEnd - 2) + '\\' +
               path.substr(serverEnd + 1, shareEnd - serverEnd - 1) + '\\';
    }
    return {};
}

// Wraps a handle that CreateFileW returned, or leaves `lastError` set and returns nothing. Device
// names such as NUL or CON open without complaint; data sent there would be lost.
std::unique_ptr<File> diskFile(HANDLE handle, int& lastError)
{
    if (handle == INVALID_HANDLE_VALUE) {
        lastError = static_cast<int>(::GetLastError());
        return nullptr;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        lastError = ERROR_INVALID_NAME;
        return nullptr;
    }
    return std::make_unique<WinFile>(handle);
}

// The path for the wide calls, or nothing with `lastError` set: bytes that are not UTF-8 name no
// file on this system.
std::optional<std::wstring> systemPath(const std::string& path, int& lastError)
{
    auto wide = winpath::forSystem(path);
    if (!wide)
        lastError = ERROR_INVALID_NAME;
    return wide;
}

// The attributes of what stands at `path`; INVALID_FILE_ATTRIBUTES, `lastError` set, for nothing.
DWORD attributesOf(const std::string& path, int& lastError)
{
    const auto wide = systemPath(path, lastError);
    if (!wide)
        return INVALID_FILE_ATTRIBUTES;
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        lastError = static_cast<int>(::GetLastError());
    return attributes;
}

// The root of the volume that holds `folder` ("C:\\", or a folder a volume is mounted on).
std::optional<std::wstring> volumeRootOf(const std::string& folder, int& lastError)
{
    const auto wide = systemPath(folder, lastError);
    if (!wide)
        return std::nullopt;
    // A root is no longer than the full path it is found in.
    std::wstring root(std::max<std::size_t>(wide->size(), MAX_PATH) + 1, L'\0');
    if (!::GetVolumePathNameW(wide->c_str(), root.data(), static_cast<DWORD>(root.size()))) {
        lastError = static_cast<int>(::GetLastError());
        return std::nullopt;
    }
    root.resize(std::wcslen(root.c_str()));
    return root;
}

// A file opened with CreateFileW, share mode 0.
std::unique_ptr<File> openDiskFile(const std::string& path, DWORD access, DWORD disposition,
                                   DWORD flags, int& lastError)
{
    const auto wide = systemPath(path, lastError);
    if (!wide)
        return nullptr;
    const HANDLE handle =
        ::CreateFileW(wide->c_str(), access, 0, nullptr, disposition, flags, nullptr);
    return diskFile(handle, lastError);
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
    return failWith(static_cast<int>(::GetLastError()));
}

bool fail()
{
    failure();
    return false;
}

// The failure a helper has just recorded.
SystemError recorded()
{
    return {t_lastError};
}

// An open that went wrong carries its reason; one that worked, its file.
Result<std::unique_ptr<File>> opened(std::unique_ptr<File> file)
{
    if (!file)
        return recorded();
    return file;
}

} // namespace

int SystemFileSystem::lastError() const
{
    return t_lastError;
}

bool SystemFileSystem::fileExists(const std::string& path)
{
    const DWORD attributes = attributesOf(path, t_lastError);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SystemFileSystem::folderExists(const std::string& path)
{
    const DWORD attributes = attributesOf(path, t_lastError);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool SystemFileSystem::pathExists(const std::string& path)
{
    return attributesOf(path, t_lastError) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::uint64_t> SystemFileSystem::sizeOfFile(const std::string& path)
{
    const auto wide = systemPath(path, t_lastError);
    if (!wide)
        return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
        fail();
        return std::nullopt;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

EntryKind SystemFileSystem::entryKind(const std::string& path)
{
    const DWORD attributes = attributesOf(path, t_lastError);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EntryKind::None;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && isLinkReparsePoint(path))
        return EntryKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryKind::Folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return EntryKind::Other;
    return EntryKind::File;
}

std::optional<FileIdentity> SystemFileSystem::identityOf(const std::string& path)
{
    const auto wide = systemPath(path, t_lastError);
    if (!wide)
        return std::nullopt;
    // Reading attributes only neither needs nor disturbs any sharing: a file that another program
    // holds exclusively still answers. FILE_FLAG_OPEN_REPARSE_POINT keeps a link unfollowed.
    const HANDLE handle = ::CreateFileW(
        wide->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail();
        return std::nullopt;
    }
    auto identity = identityOfHandle(handle);
    if (!identity)
        fail();
    ::CloseHandle(handle);
    return identity;
}

std::vector<std::string> SystemFileSystem::listFolder(const std::string& folder)
{
    const auto pattern = systemPath(path::withTrailingSeparator(folder) + '*', t_lastError);
    if (!pattern)
        return {};
    WIN32_FIND_DATAW data{};
    const HANDLE search = ::FindFirstFileW(pattern->c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        fail();
        return {};
    }
    std::vector<std::string> names;
    do {
        const std::wstring_view name(data.cFileName);
        if (name != L"." && name != L"..")
            names.push_back(wintext::toUtf8(name));
    } while (::FindNextFileW(search, &data));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        t_lastError = static_cast<int>(error);
        return {};
    }
    return names;
}

std::optional<std::size_t> SystemFileSystem::nameLimit(const std::string& folder)
{
    const auto root = volumeRootOf(folder, t_lastError);
    if (!root)
        return std::nullopt;
    // The limit counts UTF-16 units. A name in UTF-8 never has fewer bytes than units, so taking
    // it as a byte count errs on the safe side.
    DWORD maximumComponent = 0;
    if (!::GetVolumeInformationW(root->c_str(), nullptr, 0, nullptr, &maximumComponent, nullptr,
                                 nullptr, 0)) {
        fail();
        return std::nullopt;
    }
    if (maximumComponent == 0)
        return std::nullopt;
    return maximumComponent;
}

Status SystemFileSystem::createFolder(const std::string& path)
{
    const auto wide = systemPath(path, t_lastError);
    if (!wide)
        return recorded();
    return ::CreateDirectoryW(wide->c_str(), nullptr) ? Status() : failure();
}

Status SystemFileSystem::removeFolder(const std::string& path)
{
    const auto wide = systemPath(path, t_lastError);
    if (!wide)
        return recorded();
    return ::RemoveDirectoryW(wide->c_str()) ? Status() : failure();
}

std::string SystemFileSystem::currentDirectory()
{
    std::wstring path;
    DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    // The directory may change between the two calls; try again with the new size.
    while (needed != 0) {
        path.resize(needed);
        const DWORD length = ::GetCurrentDirectoryW(needed, path.data());
        if (length < needed) {
            path.resize(length);
            return wintext::toUtf8(path);
        }
        needed = length;
    }
    fail();
    return {};
}

void SystemFileSystem::leaveCurrentDirectory()
{
    // Windows refuses to eject a medium that holds a process's current directory.
    wchar_t folder[MAX_PATH + 1];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH || !::SetCurrentDirectoryW(folder))
        fail();
}

DriveKind SystemFileSystem::driveKind(const std::string& folder)
{
    if (!folderExists(folder))
        return DriveKind::NoRoot;
    auto root = rootOf(folder);
    if (root.empty())
        root = rootOf(currentDirectory());
    const auto wide = wintext::toUtf16(root);
    if (root.empty() || !wide)
        return DriveKind::Unknown;
    const UINT type = ::GetDriveTypeW(wide->c_str());
    // The system's drive type codes are the ones DriveKind keeps.
    if (type > static_cast<UINT>(DriveKind::RamDisk))
        return DriveKind::Unknown;
    return static_cast<DriveKind>(type);
}

std::optional<std::uint64_t> SystemFileSystem::freeSpace(const std::string& folder)
{
    const auto wide = systemPath(folder, t_lastError);
    if (!wide)
        return std::nullopt;
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(wide->c_str(), &available, nullptr, nullptr)) {
        fail();
        return std::nullopt;
    }
    return available.QuadPart;
}

bool SystemFileSystem::coarseTimes(const std::string& folder)
{
    const auto root = volumeRootOf(folder, t_lastError);
    if (!root)
        return false;
    wchar_t type[MAX_PATH + 1];
    if (!::GetVolumeInformationW(root->c_str(), nullptr, 0, nullptr, nullptr, nullptr, type,
                                 MAX_PATH + 1))
        return fail();
    return coarseTimesOfVolumeType(wintext::toUtf8(type));
}

Status SystemFileSystem::deleteFile(const std::string& path)
{
    const auto wide = systemPath(path, t_lastError);
    if (!wide)
        return recorded();
    return ::DeleteFileW(wide->c_str()) ? Status() : failure();
}

Status SystemFileSystem::syncFolder(const std::string& folder)
{
    // Windows writes a folder's entries with the files' own metadata.
    (void)folder;
    return {};
}

Result<std::unique_ptr<File>> SystemFileSystem::openRead(const std::string& path)
{
    return opened(openDiskFile(path, GENERIC_READ, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, t_lastError));
}

// The handle reads past the cache: FlushFileBuffers (File::sync()) has put the data on the
// medium, and a handle without buffering must read whole sectors into aligned memory, which
// AlignedFile does.
Result<std::unique_ptr<File>> SystemFileSystem::openReadFromMedium(const std::string& path)
{
    auto file = openDiskFile(path, GENERIC_READ, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING, t_lastError);
    if (!file)
        return recorded();
    return std::unique_ptr<File>(std::make_unique<AlignedFile>(std::move(file)));
}

std::string SystemFileSystem::mediumOf(const std::string& folder)
{
    const auto root = volumeRootOf(folder, t_lastError);
    if (!root)
        return {};
    auto name = wintext::toUtf8(*root);
    // Long paths carry the \\?\ prefix, which the user never typed.
    if (name.rfind("\\\\?\\", 0) == 0)
        name.erase(0, 4);
    return name;
}

Result<std::unique_ptr<File>> SystemFileSystem::createFile(const std::string& path)
{
    // With share mode 0 the open fails before CREATE_ALWAYS empties a file another program has.
    return opened(openDiskFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, t_lastError));
}

Result<std::unique_ptr<File>> SystemFileSystem::createNewFile(const std::string& path)
{
    // CREATE_NEW fails with ERROR_FILE_EXISTS for any entry of that name, a link included.
    return opened(openDiskFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, t_lastError));
}

Status SystemFileSystem::renameFile(const std::string& from, const std::string& to)
{
    const auto source = systemPath(from, t_lastError);
    const auto target = systemPath(to, t_lastError);
    if (!source || !target)
        return recorded();
    // Within one folder this is a single rename in the file system, never a copy.
    return ::MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING) ? Status()
                                                                                      : failure();
}

Status SystemFileSystem::renameNoReplace(const std::string& from, const std::string& to)
{
    const auto source = systemPath(from, t_lastError);
    const auto target = systemPath(to, t_lastError);
    if (!source || !target)
        return recorded();
    // Without MOVEFILE_REPLACE_EXISTING the file system itself refuses a taken name, in the same
    // step as the rename.
    if (::MoveFileExW(source->c_str(), target->c_str(), 0))
        return {};
    const auto error = failure();
    // A folder at the name gives ERROR_ALREADY_EXISTS; callers know one code for a taken name.
    return error.code == ERROR_ALREADY_EXISTS ? failWith(ERROR_FILE_EXISTS) : error;
}

Result<std::unique_ptr<FileLock>> SystemFileSystem::lockFile(const std::string& path)
{
    const auto wide = systemPath(path, t_lastError);
    if (!wide)
        return recorded();
    // A holder that lets go marks its file for deletion; whoever opened that file meanwhile
    // starts again with a new one.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool created = false;
        const HANDLE handle = openLockHandle(*wide, created);
        if (handle == INVALID_HANDLE_VALUE)
            return failure();
        // The first byte stands for the whole file. A file system that cannot lock at all keeps
        // the file as the only sign of a run, as on POSIX.
        OVERLAPPED first{};
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                          &first) &&
            ::GetLastError() == ERROR_LOCK_VIOLATION) {
            const auto error = failure();
            ::CloseHandle(handle);
            return error;
        }
        if (!deletePending(handle))
            return std::unique_ptr<FileLock>(std::make_unique<WinLock>(handle, created));
        ::CloseHandle(handle);
    }
    return failWith(ERROR_LOCK_VIOLATION);
}

bool SystemFileSystem::makeExecutable(const std::string& path)
{
    // Windows runs a file by its extension, not by a right of its own.
    (void)path;
    return true;
}

} // namespace quillo
