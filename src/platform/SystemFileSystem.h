#pragma once

#include "FileSystem.h"

namespace quillo {

/** The operating system's file system: POSIX calls on Linux, Win32 calls on Windows. */
class SystemFileSystem final : public FileSystem
{
public:
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool pathExists(const std::string& path) override;
    std::optional<std::uint64_t> sizeOfFile(const std::string& path) override;
    bool createFolder(const std::string& path) override;
    bool setCurrentDirectory(const std::string& path) override;
    std::string currentDirectory() override;
    void leaveCurrentDirectory() override;
    DriveKind driveKind(const std::string& folder) override;
    std::optional<std::uint64_t> freeSpace() override;
    bool deleteFile(const std::string& path) override;
    bool syncFolder(const std::string& folder) override;
    std::unique_ptr<File> openRead(const std::string& path) override;
    std::unique_ptr<File> createFile(const std::string& path) override;
    int lastError() const override { return m_lastError; }

private:
    bool fail();

    int m_lastError = 0;
};

} // namespace quillo
