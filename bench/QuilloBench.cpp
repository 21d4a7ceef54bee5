// Throughput benchmark: times quillo-cli split and merge side by side with split(1), cat and
// cp on one generated file and prints the ratios. Run by hand; see README.md.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef QUILLO_BENCH_CLI
#define QUILLO_BENCH_CLI ""
#endif
#ifndef QUILLO_BENCH_BUILD_DIR
#define QUILLO_BENCH_BUILD_DIR ""
#endif

namespace quillo {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kGiB = 1024 * kMiB;
constexpr std::uint64_t kPieceSize = 100000000;
constexpr unsigned kDefaultCacheMiB = 2;   // what quillo-cli uses without --cache
constexpr unsigned kEngineOverheadMiB = 8; // allowed on top of the transfer buffer
constexpr double kKernelCopySlack = 1.05;  // how far behind cp our runs may fall
constexpr std::size_t kIoBlock = 1 << 20;  // kept small: see runChild
constexpr const char* kSourceName = "source.bin";

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int)
{
    g_interrupted = 1;
}

struct Options
{
    std::uint64_t size = 2 * kGiB;
    int rounds = 5;
    std::string root; // the work folder is created inside it
    std::string cli;
    unsigned cacheMiB = 0; // 0: leave it to quillo-cli
    bool autoCache = false;
    bool keep = false;
};

void usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: quillo-bench [options]\n"
                 "  --size N[K|M|G]   size of the generated file (default 2G; binary units)\n"
                 "  --rounds N        timed runs of every command (default 5)\n"
                 "  --dir DIR         make the work folder inside DIR (default: the build\n"
                 "                    folder, else $TMPDIR, else /tmp)\n"
                 "  --cli PATH        the quillo-cli to measure (default: the one built beside\n"
                 "                    this program)\n"
                 "  --cache MIB       pass --cache MIB to quillo-cli split\n"
                 "  --auto-cache      pass --auto-cache to quillo-cli split and merge\n"
                 "  --keep            leave the work folder in place afterwards\n");
}

bool parseSize(const std::string& text, std::uint64_t& size)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0)
        return false;
    std::uint64_t unit = 1;
    const std::string suffix(end);
    if (suffix == "K" || suffix == "k")
        unit = kKiB;
    else if (suffix == "M" || suffix == "m")
        unit = kMiB;
    else if (suffix == "G" || suffix == "g")
        unit = kGiB;
    else if (!suffix.empty())
        return false;
    if (value == 0 || value > UINT64_MAX / 4 / unit)
        return false;
    size = value * unit;
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        const auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else if (arg == "--size") {
            if (!takeValue() || !parseSize(value, options.size)) {
                std::fprintf(stderr, "quillo-bench: bad --size '%s'\n", value.c_str());
                return false;
            }
        } else if (arg == "--rounds") {
            if (!takeValue() || (options.rounds = std::atoi(value.c_str())) < 1) {
                std::fprintf(stderr, "quillo-bench: bad --rounds '%s'\n", value.c_str());
                return false;
            }
        } else if (arg == "--dir") {
            if (!takeValue() || value.empty())
                return false;
            options.root = value;
        } else if (arg == "--cli") {
            if (!takeValue() || value.empty())
                return false;
            options.cli = value;
        } else if (arg == "--cache") {
            const int mib = takeValue() ? std::atoi(value.c_str()) : 0;
            if (mib < 1 || mib > 16) {
                std::fprintf(stderr, "quillo-bench: --cache takes 1 to 16 (MiB)\n");
                return false;
            }
            options.cacheMiB = static_cast<unsigned>(mib);
        } else if (arg == "--auto-cache") {
            options.autoCache = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else {
            std::fprintf(stderr, "quillo-bench: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    return true;
}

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

std::string ownFolder()
{
    char buffer[4096];
    const auto n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string findCli(const Options& options)
{
    if (!options.cli.empty())
        return options.cli;
    if (isExecutable(QUILLO_BENCH_CLI))
        return QUILLO_BENCH_CLI;
    // A build tree that was moved: the usual place relative to this program, then beside it.
    const auto here = ownFolder();
    for (const auto& candidate : {here + "/../src/cli/quillo-cli", here + "/quillo-cli"}) {
        if (isExecutable(candidate))
            return candidate;
    }
    return {};
}

std::string defaultRoot()
{
    if (isFolder(QUILLO_BENCH_BUILD_DIR))
        return QUILLO_BENCH_BUILD_DIR;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && isFolder(tmp))
        return tmp;
    return "/tmp";
}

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
 *
 * fork, not posix_spawn: a vfork-style spawn runs the child on the parent's address space until
 * exec, and the kernel then credits the child with the parent's peak resident size. After a fork
 * the child starts with the parent's current size only, which the small kIoBlock keeps near the
 * floor that runFloor() shows.
 */
ChildRun runChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                  const std::string& logPath)
{
    ChildRun run;
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = stdoutPath.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                       : ::open(stdoutPath.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0 || err < 0) {
        std::fprintf(stderr, "quillo-bench: cannot open the files for %s: %s\n", argv[0].c_str(),
                     std::strerror(errno));
        for (const int fd : {in, out, err})
            if (fd >= 0)
                ::close(fd);
        return run;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execvp(args[0], args.data());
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
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "quillo-bench: wait4 failed: %s\n", std::strerror(errno));
            return run;
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(stop - start).count();
    run.peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * kKiB;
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
    if (text.size() > 2000)
        text = "..." + text.substr(text.size() - 2000);
    std::fprintf(stderr, "---- its error output ----\n%s", text.c_str());
    if (text.back() != '\n')
        std::fputc('\n', stderr);
    std::fprintf(stderr, "--------------------------\n");
}

struct FolderContents
{
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

FolderContents listFolder(const std::string& folder)
{
    FolderContents contents;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return contents;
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
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const auto& name : names)
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
}

// The file is written, not extended, so every block is real; the generator only has to be faster
// than the disk.
bool generateFile(const std::string& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "quillo-bench: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::vector<std::uint64_t> block(kIoBlock / sizeof(std::uint64_t));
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
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kIoBlock));
        left -= n;
        while (n > 0) {
            const auto written = ::write(fd, data, n);
            if (written < 0 && errno == EINTR && !g_interrupted)
                continue;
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
    return got == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    if (n == 0)
        return 0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Command
{
    Command(std::string label, std::string tag, std::vector<std::string> argv,
            std::string outFolder, std::uint64_t expectFiles, std::string stdoutPath = {})
        : label(std::move(label)), tag(std::move(tag)), argv(std::move(argv)),
          outFolder(std::move(outFolder)), expectFiles(expectFiles),
          stdoutPath(std::move(stdoutPath))
    {}

    std::string label; // for the table
    std::string tag;   // for the per-round lines
    std::vector<std::string> argv;
    std::string outFolder;     // emptied after every run
    std::uint64_t expectFiles; // what a correct run leaves in outFolder
    std::string stdoutPath;    // the output file for cat, else empty
    std::vector<double> seconds;
    std::uint64_t peakBytes = 0;
};

// Where each command sits in a phase; the ratios read them by position.
enum Slot : std::size_t
{
    kOurs = 0,
    kTool = 1,
    kCopy = 2,
    kPlainCopy = 3
};

class Bench
{
public:
    Bench(Options options, std::string cli) : m_options(std::move(options)), m_cli(std::move(cli))
    {
        m_pieces = (m_options.size + kPieceSize - 1) / kPieceSize;
    }

    ~Bench()
    {
        if (!m_work.empty() && !m_options.keep) {
            for (const auto& sub : {m_splitOut, m_pieceDir, m_mergeOut}) {
                emptyFolder(sub);
                ::rmdir(sub.c_str());
            }
            ::unlink(m_source.c_str());
            ::unlink(m_log.c_str());
            ::rmdir(m_work.c_str());
        }
    }

    int run();

private:
    bool prepare();
    bool checkRun();
    bool timePhase(const char* title, std::vector<Command>& commands);
    bool runAndCheck(Command& command, ChildRun& result);
    void report(const std::vector<Command>& split, const std::vector<Command>& merge);

    std::vector<std::string> cliArgs(const char* verb) const
    {
        std::vector<std::string> args{m_cli, verb};
        if (m_options.cacheMiB != 0 && std::strcmp(verb, "split") == 0)
            args.insert(args.end(), {"--cache", std::to_string(m_options.cacheMiB)});
        if (m_options.autoCache)
            args.emplace_back("--auto-cache");
        return args;
    }

    Command ourSplit(const std::string& dest) const
    {
        auto args = cliArgs("split");
        args.insert(args.end(), {"--size", std::to_string(kPieceSize), "--dest", dest, m_source});
        return {"quillo-cli split", "ours", args, dest, m_pieces};
    }

    Command ourMerge(const std::string& dest) const
    {
        auto args = cliArgs("merge");
        args.insert(args.end(), {"--dest", dest, piece(1)});
        return {"quillo-cli merge", "ours", args, dest, 1};
    }

    // The reference. coreutils skips copy_file_range under --reflink=never, so this is its plain
    // read/write loop; the copy_file_range path shows in the plain cp row, for information only
    // (on a file system that shares extents, that row is a reflink and tells nothing).
    Command kernelCopy(const std::string& dest) const
    {
        return {"cp --reflink=never",
                "cp",
                {"cp", "--reflink=never", m_source, dest + "/copy"},
                dest,
                1};
    }

    Command plainCopy(const std::string& dest) const
    {
        return {"cp (info only)", "cp-auto", {"cp", m_source, dest + "/copy"}, dest, 1};
    }

    std::string piece(std::uint64_t number) const
    {
        return m_pieceDir + "/" + kSourceName + "." + std::to_string(number);
    }

    Options m_options;
    std::string m_cli;
    std::uint64_t m_pieces = 0;
    std::string m_work;
    std::string m_source;
    std::string m_splitOut;
    std::string m_pieceDir;
    std::string m_mergeOut;
    std::string m_log;
    std::uint64_t m_floorBytes = 0;
    bool m_identical = false;
};

bool Bench::prepare()
{
    const auto size = m_options.size;
    struct statvfs fs = {};
    if (::statvfs(m_options.root.c_str(), &fs) != 0) {
        std::fprintf(stderr, "quillo-bench: cannot reach %s: %s\n", m_options.root.c_str(),
                     std::strerror(errno));
        return false;
    }
    // The source, the pieces kept for the merges and one timed output at a time, plus room for
    // the file system's own blocks.
    const std::uint64_t need = 3 * size + size / 4 + 64 * kMiB;
    const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    if (free < need) {
        std::fprintf(stderr,
                     "quillo-bench: NOT ENOUGH FREE SPACE in %s: a %s file needs about %s\n"
                     "(the file, its pieces and one copy at a time, about 3.25 x the size) but "
                     "only %s is free.\nPick a larger disk with --dir or a smaller --size.\n",
                     m_options.root.c_str(), human(size).c_str(), human(need).c_str(),
                     human(free).c_str());
        return false;
    }
    if (const auto memory = availableMemory(); memory != 0 && memory < 3 * size + 512 * kMiB)
        std::printf("note: only %s of memory is available, so the files (3 x %s) will not all "
                    "stay cached and the figures will include disk speed.\n",
                    human(memory).c_str(), human(size).c_str());

    std::string pattern = m_options.root + "/quillo-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "quillo-bench: cannot make a folder in %s: %s\n",
                     m_options.root.c_str(), std::strerror(errno));
        return false;
    }
    m_work = pattern;
    m_source = m_work + "/" + kSourceName;
    m_splitOut = m_work + "/split-out";
    m_pieceDir = m_work + "/pieces";
    m_mergeOut = m_work + "/merge-out";
    m_log = m_work + "/child.log";
    for (const auto& sub : {m_splitOut, m_pieceDir, m_mergeOut}) {
        if (::mkdir(sub.c_str(), 0755) != 0) {
            std::fprintf(stderr, "quillo-bench: cannot make %s: %s\n", sub.c_str(),
                         std::strerror(errno));
            return false;
        }
    }

    std::printf("quillo-cli : %s\n", m_cli.c_str());
    std::printf("folder     : %s (%s free)\n", m_work.c_str(), human(free).c_str());
    std::printf("file       : %llu bytes (%s), pieces: %llu of up to %llu bytes\n",
                static_cast<unsigned long long>(size), human(size).c_str(),
                static_cast<unsigned long long>(m_pieces),
                static_cast<unsigned long long>(kPieceSize));
    std::printf("rounds     : %d per command, order rotated every round\n\n", m_options.rounds);

    std::printf("writing the file ... ");
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    if (!generateFile(m_source, size))
        return false;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s\n", seconds);

    std::printf("warming the cache ... ");
    std::fflush(stdout);
    start = std::chrono::steady_clock::now();
    if (!readWhole(m_source)) {
        std::fprintf(stderr, "quillo-bench: cannot read %s back\n", m_source.c_str());
        return false;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s (%.0f MB/s)\n", seconds, static_cast<double>(size) / 1e6 / seconds);

    // What wait4 reports for a program that does nothing: no child can read lower.
    const auto floor = runChild({"true"}, {}, m_log);
    m_floorBytes = floor.ok ? floor.peakBytes : 0;
    return !g_interrupted;
}

bool Bench::runAndCheck(Command& command, ChildRun& result)
{
    result = runChild(command.argv, command.stdoutPath, m_log);
    if (g_interrupted)
        return false;
    if (!result.ok) {
        std::fprintf(stderr, "\nquillo-bench: %s failed (status %d)\n", command.label.c_str(),
                     result.status);
        printLogTail(m_log);
        return false;
    }
    const auto contents = listFolder(command.outFolder);
    if (contents.files != command.expectFiles || contents.bytes != m_options.size) {
        std::fprintf(stderr,
                     "\nquillo-bench: %s exited 0 but left %llu files holding %llu bytes in %s "
                     "(expected %llu files holding %llu bytes)\n",
                     command.label.c_str(), static_cast<unsigned long long>(contents.files),
                     static_cast<unsigned long long>(contents.bytes), command.outFolder.c_str(),
                     static_cast<unsigned long long>(command.expectFiles),
                     static_cast<unsigned long long>(m_options.size));
        printLogTail(m_log);
        return false;
    }
    return true;
}

// One untimed split and merge: makes the pieces the timed merges read, and compares the joined
// file with the source before any figure is worth printing.
bool Bench::checkRun()
{
    std::printf("checking   ... ");
    std::fflush(stdout);
    auto split = ourSplit(m_pieceDir);
    ChildRun result;
    if (!runAndCheck(split, result))
        return false;
    for (std::uint64_t i = 1; i <= m_pieces; ++i) {
        struct stat st = {};
        const auto want = std::min(kPieceSize, m_options.size - (i - 1) * kPieceSize);
        if (::stat(piece(i).c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) != want) {
            std::fprintf(stderr, "\nquillo-bench: %s is missing or not %llu bytes\n",
                         piece(i).c_str(), static_cast<unsigned long long>(want));
            return false;
        }
    }
    auto merge = ourMerge(m_mergeOut);
    if (!runAndCheck(merge, result))
        return false;
    const auto joined = m_mergeOut + "/" + kSourceName;
    const auto cmp = runChild({"cmp", m_source, joined}, {}, m_log);
    m_identical = cmp.ok;
    if (m_identical) {
        std::printf("split + merge give back the source byte for byte (cmp)\n");
    } else {
        std::printf("THE MERGED FILE DIFFERS FROM THE SOURCE (cmp status %d)\n", cmp.status);
        printLogTail(m_log);
    }
    emptyFolder(m_mergeOut);
    ::sync();
    return !g_interrupted;
}

bool Bench::timePhase(const char* title, std::vector<Command>& commands)
{
    std::printf("\n%s\n", title);
    const auto count = commands.size();
    for (int round = 0; round < m_options.rounds; ++round) {
        std::printf("  round %d, seconds:", round + 1);
        std::fflush(stdout);
        for (std::size_t k = 0; k < count; ++k) {
            auto& command = commands[(k + static_cast<std::size_t>(round)) % count];
            ChildRun result;
            if (!runAndCheck(command, result))
                return false;
            command.seconds.push_back(result.seconds);
            command.peakBytes = std::max(command.peakBytes, result.peakBytes);
            std::printf("  %s %.3f", command.tag.c_str(), result.seconds);
            std::fflush(stdout);
            emptyFolder(command.outFolder);
            // Commits the deletion (and its discards) now rather than under the next timed run,
            // and lets the virtual disk settle: its late writeback otherwise lands on whichever
            // command runs next.
            ::sync();
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        std::printf("\n");
    }
    return true;
}

void printMark(const char* name, double value, const char* unit, const char* relation,
               double target, bool pass)
{
    char left[64];
    std::snprintf(left, sizeof left, "%s = %.2f%s", name, value, unit);
    std::printf("%-34s (target %s %g%s)  %s\n", left, relation, target, unit,
                pass ? "PASS" : "MISS");
}

void Bench::report(const std::vector<Command>& split, const std::vector<Command>& merge)
{
    const double megabytes = static_cast<double>(m_options.size) / 1e6;
    std::printf("\n%-30s %9s %8s %8s %7s %9s\n", "command", "median s", "best s", "MB/s", "/ cp",
                "peak MiB");
    const auto table = [&](const char* phase, const std::vector<Command>& commands) {
        const double cp = median(commands[kCopy].seconds);
        std::printf("%s\n", phase);
        for (const auto& command : commands) {
            const double m = median(command.seconds);
            const double best = *std::min_element(command.seconds.begin(), command.seconds.end());
            std::printf("  %-28s %9.3f %8.3f %8.0f %7.3f %9.1f\n", command.label.c_str(), m, best,
                        megabytes / m, m / cp, mib(command.peakBytes));
        }
    };
    table("split phase", split);
    table("merge phase", merge);
    std::printf("MB/s from the median, MB = 10^6 bytes; / cp = against cp --reflink=never;\n"
                "peak = largest ru_maxrss of the rounds (a child that does nothing reads %.1f "
                "MiB)\n\n",
                mib(m_floorBytes));

    const double ourSplit = median(split[kOurs].seconds);
    const double splitTool = median(split[kTool].seconds);
    const double splitCp = median(split[kCopy].seconds);
    const double ourMerge = median(merge[kOurs].seconds);
    const double catTool = median(merge[kTool].seconds);
    const double mergeCp = median(merge[kCopy].seconds);

    printMark("split/cp", ourSplit / splitCp, "", "<=", kKernelCopySlack,
              ourSplit / splitCp <= kKernelCopySlack);
    printMark("split/split(1)", ourSplit / splitTool, "", "<", 1, ourSplit < splitTool);
    printMark("merge/cp", ourMerge / mergeCp, "", "<=", kKernelCopySlack,
              ourMerge / mergeCp <= kKernelCopySlack);
    printMark("merge/cat", ourMerge / catTool, "", "<", 1, ourMerge < catTool);

    const double pieceMiB = mib(kPieceSize);
    const double splitBuffer = m_options.autoCache       ? pieceMiB
                               : m_options.cacheMiB != 0 ? m_options.cacheMiB
                                                         : kDefaultCacheMiB;
    const double mergeBuffer = m_options.autoCache ? pieceMiB : kDefaultCacheMiB;
    const double splitLimit = splitBuffer + kEngineOverheadMiB;
    const double mergeLimit = mergeBuffer + kEngineOverheadMiB;
    printMark("peak memory split", mib(split[kOurs].peakBytes), " MiB", "<=", splitLimit,
              mib(split[kOurs].peakBytes) <= splitLimit);
    printMark("peak memory merge", mib(merge[kOurs].peakBytes), " MiB", "<=", mergeLimit,
              mib(merge[kOurs].peakBytes) <= mergeLimit);
    std::printf("merged file identical to the source (cmp): %s\n", m_identical ? "yes" : "NO");
}

int Bench::run()
{
    if (!prepare() || !checkRun())
        return 1;

    std::vector<Command> split{
        ourSplit(m_splitOut),
        {"split -b 100000000",
         "split(1)",
         {"split", "-b", std::to_string(kPieceSize), m_source, m_splitOut + "/x."},
         m_splitOut,
         m_pieces},
        kernelCopy(m_splitOut),
        plainCopy(m_splitOut)};
    // cat gets the pieces in numeric order, which a shell glob would not give past piece 9.
    std::vector<std::string> catArgs{"cat"};
    for (std::uint64_t i = 1; i <= m_pieces; ++i)
        catArgs.push_back(piece(i));
    std::vector<Command> merge{
        ourMerge(m_mergeOut),
        {"cat (pieces in order)", "cat", catArgs, m_mergeOut, 1, m_mergeOut + "/out"},
        kernelCopy(m_mergeOut),
        plainCopy(m_mergeOut)};

    if (!timePhase("split into 100000000-byte pieces", split) ||
        !timePhase("merge the pieces back", merge))
        return 1;
    report(split, merge);
    return m_identical ? 0 : 1;
}

} // namespace
} // namespace quillo

int main(int argc, char** argv)
{
    quillo::Options options;
    if (!quillo::parseOptions(argc, argv, options)) {
        quillo::usage(stderr);
        return 2;
    }
    if (options.root.empty())
        options.root = quillo::defaultRoot();
    const auto cli = quillo::findCli(options);
    if (!quillo::isExecutable(cli)) {
        std::fprintf(stderr,
                     "quillo-bench: no quillo-cli found%s%s; build the quillo-cli target or "
                     "pass --cli PATH\n",
                     cli.empty() ? "" : " at ", cli.c_str());
        return 2;
    }

    // Ctrl-C reaches the child as well; the benchmark then removes its folder and stops.
    struct sigaction action = {};
    action.sa_handler = quillo::onInterrupt;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    int status = 0;
    {
        quillo::Bench bench(options, cli);
        status = bench.run();
    }
    if (quillo::g_interrupted) {
        std::fprintf(stderr, "\nquillo-bench: interrupted\n");
        return 130;
    }
    return status;
}
