#pragma once

// The measuring side of quillo-bench: running a child and timing it, and the files and folders
// around it. Nothing here knows which commands are compared.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillo::bench {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kGiB = 1024 * kMiB;
constexpr std::size_t kIoBlock = 1 << 20; // kept small: see runChild

/// Set by SIGINT and SIGTERM; every loop stops on it.
extern volatile std::sig_atomic_t g_interrupted;

struct ChildRun
{
    bool ok = false; // started and exited with status 0
    int status = -1; // exit status, or 128 + signal
    double seconds = 0;
    std::uint64_t peakBytes = 0;
};

/**
 * Runs argv[0] (looked up in PATH) with stdin from /dev/null, stdout to stdoutPath (or
 * /dev/null) and stderr to logPath, and times it from fork to reaping.
 */
ChildRun runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                  const std::string& logPath);
void printLogTail(const std::string& logPath);

struct FolderContents
{
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

/// The regular files directly inside folder.
FolderContents listFolder(const std::string& folder);
void emptyFolder(const std::string& folder);
/// The size of a non-empty regular file, else 0.
std::uint64_t regularFileSize(const std::string& path);

/// The bytes available to this user on the file system of `folder` once everything written
/// anywhere is on the disk (sync, then statvfs); 0 when statvfs fails.
std::uint64_t syncedFreeBytes(const std::string& folder);

bool generateFile(const std::string& path, std::uint64_t size);
bool readWhole(const std::string& path);

/// Reads lines in sha256sum's output form into file name (without its folder) -> hex digest.
/// False when a line does not have that form.
bool readSha256Lines(const std::string& path, std::map<std::string, std::string>& digests);

bool isExecutable(const std::string& path);
bool isFolder(const std::string& path);
std::uint64_t availableMemory();

std::string human(std::uint64_t bytes);
double mib(std::uint64_t bytes);
double median(std::vector<double> values);

} // namespace quillo::bench
