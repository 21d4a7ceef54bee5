// The measuring side of quillo-bench; see BenchSystem.h.

#include "BenchSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillo::bench {

// Declared volatile sig_atomic_t so a signal handler can set it; the loops and steps here test it
// to stop early.
volatile std::sig_atomic_t g_interrupted = 0;

// True only for an existing regular file the current user may execute; directories and empty paths
// are rejected before access is asked.
bool isExecutable(const std::string& path)
{
    struct stat st = {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat st = {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Values of at least a GiB print with two decimals in GiB, smaller ones with one decimal in MiB.
std::string human(std::uint64_t bytes)
{
    char text[32];
    if (bytes >= kGiB)
        std::snprintf(text, sizeof text, "%.2f GiB", static_cast<double>(bytes) / kGiB);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiB);
    return text;
}

double mib(std::uint64_t bytes)
{
    return static_cast<double>(bytes) / kMiB;
}

// Reads /proc/meminfo as key, number and unit triples and converts the MemAvailable figure from kB
// to bytes. Returns 0 if the file is unreadable or the key is not found.
std::uint64_t availableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * kKiB;
    }
    return 0;
}

/**
 * fork, not posix_spawn: a vfork-style spawn runs the child on the parent's address space until
 * exec, and the kernel then credits the child with the parent's peak resident size. After a fork
 * the child starts with the parent's current size only, which the small kIoBlock keeps near the
 * floor that the run of `true` shows.
 */
ChildRun runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                  const std::string& logPath)
{
    ChildRun run;
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The descriptors are opened close-on-exec; the dup2 copies onto 0, 1 and 2 do not carry that
    // flag, so the program keeps only those three.
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = stdoutPath.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                       : ::open(stdoutPath.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The log is truncated on every run, so it only ever holds the last child's error output.
    const int err = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0 || err < 0) {
        std::fprintf(stderr, "quillo-bench: cannot open the files for %s: %s\n", argv[0].c_str(),
                     std::strerror(errno));
        for (const int fd : {in, out, err})
            if (fd >= 0)
                ::close(fd);
        return run;
    }

    // Taken before fork and stopped after wait4, so the time includes the fork and the exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execvp(args[0], args.data());
        // The child's stderr is already the log, so this message lands there; exit code 127 marks
        // a program that could not be run.
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(in);
    ::close(out);
    ::close(err);
    if (pid < 0) {
        std::fprintf(stderr, "quillo-bench: fork failed: %s\n", std::strerror(errno));
        return run;
    }

    int status = 0;
    struct rusage usage = {};
    // wait4 is retried when a signal interrupts it; any other failure returns the run as
    // constructed.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "quillo-bench: wait4 failed: %s\n", std::strerror(errno));
            return run;
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(stop - start).count();
    // Linux reports ru_maxrss in kilobytes.
    run.peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * kKiB;
    // An exit code is kept as it is; death by a signal becomes 128 plus the signal number, so
    // SIGKILL (9) gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void printLogTail(const std::string& logPath)
{
    std::ifstream log(logPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.empty())
        return;
    // Only the last 2000 characters are shown, prefixed with "..." to mark the cut.
    if (text.size() > 2000)
        text = "..." + text.substr(text.size() - 2000);
    std::fprintf(stderr, "---- its error output ----\n%s", text.c_str());
    if (text.back() != '\n')
        std::fputc('\n', stderr);
    std::fprintf(stderr, "--------------------------\n");
}

FolderContents listFolder(const std::string& folder)
{
    FolderContents contents;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return contents;
    // Counts only regular files, without following symbolic links; a folder that cannot be opened
    // counts as empty.
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st = {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            ++contents.files;
            contents.bytes += static_cast<std::uint64_t>(st.st_size);
        }
    }
    ::closedir(dir);
    return contents;
}

void emptyFolder(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // The names are gathered before any unlink, so the directory is not changed while readdir
    // walks it.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const auto& name : names)
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
}

// Whatever a file system shares or allocates late is settled only once the data is written.
std::uint64_t syncedFreeBytes(const std::string& folder)
{
    ::sync();
    struct statvfs fs = {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return 0;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// The file is written, not extended, so every block is real; the generator only has to be faster
// than the disk.
bool generateFile(const std::string& path, std::uint64_t size)
{
    // O_EXCL makes creation fail if the file already exists, rather than writing over it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "quillo-bench: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::vector<std::uint64_t> block(kIoBlock / sizeof(std::uint64_t));
    // The seed depends on the size, so the same size always gives the same content.
    std::uint64_t state = 0x5157494c4c4f2131ULL ^ size;
    std::uint64_t left = size;
    bool ok = true;
    while (ok && left > 0 && !g_interrupted) {
        for (auto& word : block) { // splitmix64
            state += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
        const auto* data = reinterpret_cast<const char*>(block.data());
        // Every block is refilled, but only what is left is written, so the last write can be a
        // partial block.
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kIoBlock));
        left -= n;
        while (n > 0) {
            const auto written = ::write(fd, data, n);
            // A write cut short by a signal is retried unless the run was interrupted.
            if (written < 0 && errno == EINTR && !g_interrupted)
                continue;
            // A write of 0 bytes is treated as a failure, so the loop cannot spin forever.
            if (written <= 0) {
                std::fprintf(stderr, "quillo-bench: cannot write %s: %s\n", path.c_str(),
                             std::strerror(errno));
                ok = false;
                break;
            }
            data += written;
            n -= static_cast<std::size_t>(written);
        }
    }
    // On disk before any timing, so that no write-back of it runs under a timed command.
    ok = ok && !g_interrupted && ::fsync(fd) == 0;
    // close runs even after a failure, so the descriptor is never left open.
    return ::close(fd) == 0 && ok;
}

bool readWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<char> buffer(kIoBlock);
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0 && !g_interrupted) {
    }
    ::close(fd);
    // got is 0 only when end of file was reached; a read error or an interruption leaves it -1 or
    // positive, giving false.
    return got == 0;
}

bool readSha256Lines(const std::string& path, std::map<std::string, std::string>& digests)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // "<64 hex digits><space><space or *><name>"; a leading backslash marks an escaped name,
        // which the names used here never need.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*') ||
            line.find_first_not_of("0123456789abcdefABCDEF") != 64)
            return false;
        auto digest = line.substr(0, 64);
        std::transform(digest.begin(), digest.end(), digest.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto name = line.substr(66);
        // A later line for the same base name replaces the earlier digest.
        digests[name.substr(name.find_last_of('/') + 1)] = digest; // npos + 1 is 0
    }
    // True only if reading stopped at end of file; an empty file gives true with no entries.
    return in.eof();
}

std::uint64_t regularFileSize(const std::string& path)
{
    struct stat st = {};
    // Returns 0 for a missing path, a non-regular file and an empty file alike.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

double median(std::vector<double> values)
{
    // Sorts its own copy of the values: {3, 1, 2, 4} gives (2 + 3) / 2 = 2.5, an odd count gives
    // the middle value, and an empty list gives 0.
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    if (n == 0)
        return 0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace quillo::bench
