#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillo::test {

/**
 * A file system in memory for the engines' tests: volumes of any drive kind mounted on folders,
 * media that fill up and can be swapped, free-space queries that fail, reads and writes that fail
 * part-way, and a kernel copy that is refused or moves fewer bytes than asked.
 *
 * Large files need no memory: a pattern file of any size yields byte patternByte(offset), and a
 * file filled by kernel copies of a contiguous stretch of a pattern file stays a "slice" of it, so
 * tests can check pieces of many gigabytes by their first offset and size.
 *
 * Paths are absolute Linux paths; a relative path is resolved against the current directory.
 */
class SimulatedFileSystem final : public FileSystem
{
public:
    static constexpr std::uint64_t kUnlimited = std::uint64_t{1} << 50;

    SimulatedFileSystem(); ///< a fixed root volume with room to spare and the folder "/"

    // ---- set-up
    void addFolder(const std::string& path);
    void addFile(const std::string& path, std::string content);
    void addPatternFile(const std::string& path, std::uint64_t size);
    /// A new, empty medium of `kind` in the folder `mountPoint` (which must exist), holding `free`
    /// bytes; it hides what was there, including an earlier medium.
    void insertMedium(const std::string& mountPoint, DriveKind kind, std::uint64_t free);
    /// Takes the medium out of `mountPoint`; the folder then shows the volume beneath it again.
    void ejectMedium(const std::string& mountPoint);
    /// The free bytes of the volume that holds `path`.
    void setFreeSpace(const std::string& path, std::uint64_t free);
    void setFreeSpaceQueryFails(bool fails) { m_freeSpaceFails = fails; }
    /// Another program holds the file, so that opening it fails.
    void holdByOtherProgram(const std::string& path);

    // ---- faults
    /// Writes fail (EIO) once this many more bytes have been written, counting every file.
    void failWritesAfter(std::uint64_t bytes) { m_writeBudget = bytes; }
    void failReadsAfter(std::uint64_t bytes) { m_readBudget = bytes; }
    void failCreate(const std::string& path);
    void setKernelCopySupported(bool supported) { m_kernelCopy = supported; }
    /// The most bytes one kernel copy or read call moves (to simulate short transfers).
    void setLargestTransfer(std::uint64_t bytes) { m_largestTransfer = bytes; }

    // ---- inspection
    bool exists(const std::string& path);
    std::uint64_t fileSize(const std::string& path);
    /// The bytes of a file (materialising a pattern slice; for small files only).
    std::string content(const std::string& path);
    /// The pattern offset a slice file starts at; empty when the file is not a pattern slice.
    std::optional<std::uint64_t> sliceStart(const std::string& path);
    std::uint64_t freeSpaceOf(const std::string& path);
    std::uint64_t kernelCopyCalls() const { return m_kernelCopyCalls; }
    std::uint64_t readCalls() const { return m_readCalls; }
    /// Every folder that became the current directory, in order ("/" for leaving).
    const std::vector<std::string>& directoryChanges() const { return m_directoryChanges; }
    int openFiles() const { return m_openFiles; }

    static char patternByte(std::uint64_t offset);

    // ---- FileSystem
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool pathExists(const std::string& path) override;
    std::optional<std::uint64_t> sizeOfFile(const std::string& path) override;
    bool createFolder(const std::string& path) override;
    bool setCurrentDirectory(const std::string& path) override;
    std::string currentDirectory() override { return m_currentDirectory; }
    void leaveCurrentDirectory() override;
    DriveKind driveKind(const std::string& folder) override;
    std::optional<std::uint64_t> freeSpace() override;
    bool deleteFile(const std::string& path) override;
    bool syncFolder(const std::string& folder) override { return folderExists(folder); }
    std::unique_ptr<File> openRead(const std::string& path) override;
    std::unique_ptr<File> createFile(const std::string& path) override;
    int lastError() const override { return m_lastError; }

    struct Node;
    struct Volume;

private:
    friend class SimulatedFile;

    struct Location
    {
        std::shared_ptr<Volume> volume;
        std::string relative; // "" for the volume's root
    };

    std::string absolute(const std::string& path) const;
    Location locate(const std::string& path) const;
    std::shared_ptr<Node> node(const std::string& path) const;
    std::shared_ptr<Node> parentFolder(const Location& location) const;
    std::shared_ptr<Node> requireFile(const std::string& path);
    bool fail(int error);

    std::map<std::string, std::vector<std::shared_ptr<Volume>>> m_mounts; // mount point → stack
    std::string m_currentDirectory = "/";
    std::vector<std::string> m_directoryChanges;
    std::vector<std::string> m_failingCreates;
    bool m_freeSpaceFails = false;
    bool m_kernelCopy = true;
    std::uint64_t m_largestTransfer = kUnlimited;
    std::uint64_t m_writeBudget = kUnlimited;
    std::uint64_t m_readBudget = kUnlimited;
    std::uint64_t m_kernelCopyCalls = 0;
    std::uint64_t m_readCalls = 0;
    int m_openFiles = 0;
    int m_lastError = 0;
};

} // namespace quillo::test
