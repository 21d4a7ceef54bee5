#pragma once

#include "FileSystem.h"

#include <string>
#include <utility>

namespace quillo {

/** The operating system's file system: POSIX calls on Linux, Win32 calls on Windows. */
class SystemFileSystem final : public FileSystem
{
public:
    /// `sysfsRoot` is where Linux finds the kernel's device tree (whether a disk is removable);
    /// tests point it at a tree of their own. Windows ignores it.
    explicit SystemFileSystem(std::string sysfsRoot = "/sys") : m_sysfsRoot(std::move(sysfsRoot)) {}

    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool pathExists(const std::string& path) override;
    std::optional<std::uint64_t> sizeOfFile(const std::string& path) override;
    EntryKind entryKind(const std::string& path) override;
    std::optional<FileIdentity> identityOf(const std::string& path) override;
    std::vector<std::string> listFolder(const std::string& folder) override;
    std::optional<std::size_t> nameLimit(const std::string& folder) override;
    Status createFolder(const std::string& path) override;
    Status removeFolder(const std::string& path) override;
    std::string currentDirectory() override;
    void leaveCurrentDirectory() override;
    DriveKind driveKind(const std::string& folder) override;
    std::optional<std::uint64_t> freeSpace(const std::string& folder) override;
#ifndef _WIN32
    std::vector<std::string> removableMounts() override;
#endif
    bool coarseTimes(const std::string& folder) override;
    Status deleteFile(const std::string& path) override;
    Status syncFolder(const std::string& folder) override;
    Result<std::unique_ptr<File>> openRead(const std::string& path) override;
    /// O_DIRECT where the file system takes it, else the file's cached pages dropped
    /// (posix_fadvise); on Windows FILE_FLAG_NO_BUFFERING.
    Result<std::unique_ptr<File>> openReadFromMedium(const std::string& path) override;
    std::string mediumOf(const std::string& folder) override;
    Result<std::unique_ptr<File>> createFile(const std::string& path) override;
    Result<std::unique_ptr<File>> createNewFile(const std::string& path) override;
    Status renameFile(const std::string& from, const std::string& to) override;
    Status renameNoReplace(const std::string& from, const std::string& to) override;
    Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) override;
    bool makeExecutable(const std::string& path) override;
    /// Thread-local: each thread sees only its own failures.
    int lastError() const override;

private:
    /// Opens or creates `path` for writing (`flags` added to the open), locked like openRead();
    /// the descriptor, or the failure.
    Result<int> openForWriting(const std::string& path, int flags);
#ifndef _WIN32
    /// Opens an existing regular file for reading (`flags` added), locked like openRead().
    Result<int> openForReading(const std::string& path, int flags);
#endif

    std::string m_sysfsRoot;
};

} // namespace quillo
