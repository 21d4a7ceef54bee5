// The comparison quillo-bench makes; see Bench.h and README.md.

#include "Bench.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace quillo::bench {
namespace {

constexpr unsigned kDefaultCacheMiB = 2;   // what quillo-cli uses without --cache
constexpr unsigned kEngineOverheadMiB = 8; // allowed on top of the transfer buffer
constexpr double kKernelCopySlack = 1.05;  // how far behind cp our runs may fall
constexpr double kChecksumSlack = 1.3;     // the same for runs that also hash every byte
constexpr double kParitySlack = 1.1;       // a checksum split that also writes the parity files

void printMark(const char* name, double value, const char* unit, const char* relation,
               double target, bool pass)
{
    char left[64];
    std::snprintf(left, sizeof left, "%s = %.2f%s", name, value, unit);
    std::printf("%-40s (target %s %g%s)  %s\n", left, relation, target, unit,
                pass ? "PASS" : "MISS");
}

double ratio(const std::vector<Command>& phase, Slot slot, Slot against)
{
    return median(phase[slot].seconds) / median(phase[against].seconds);
}

} // namespace

Bench::Bench(Options options, std::string cli)
    : m_options(std::move(options)), m_cli(std::move(cli))
{
    // Rounds the piece count up so a short last piece still counts: a 250000000-byte file in
    // 100000000-byte pieces gives (250000000 + 99999999) / 100000000 = 3 pieces, the last holding
    // 50000000 bytes.
    m_pieces = (m_options.size + m_options.pieceSize - 1) / m_options.pieceSize;
}

// Cleans up only when makeFolders got as far as creating the work folder and --keep was not given.
// Each subfolder is emptied of its files before its rmdir, and the source and the child log are
// unlinked before the work folder, which rmdir removes only once it is empty.
Bench::~Bench()
{
    if (m_work.empty() || m_options.keep)
        return;
    for (const auto& sub : {m_splitOut, m_pieceDir, m_checkedDir, m_mergeOut}) {
        emptyFolder(sub);
        ::rmdir(sub.c_str());
    }
    ::unlink(m_source.c_str());
    ::unlink(m_log.c_str());
    ::rmdir(m_work.c_str());
}

// Every command of ours starts with the program path and the verb. --cache goes to splits only, so
// merges always run at quillo-cli's own buffer size; --auto-cache goes to both.
std::vector<std::string> Bench::cliArgs(const char* verb) const
{
    std::vector<std::string> args{m_cli, verb};
    if (m_options.cacheMiB != 0 && std::strcmp(verb, "split") == 0)
        args.insert(args.end(), {"--cache", std::to_string(m_options.cacheMiB)});
    if (m_options.autoCache)
        args.emplace_back("--auto-cache");
    return args;
}

// The pieces and the source's whole size are what runAndCheck counts in dest. The checksum and
// parity files are listed as side files instead, so a run must leave them but they stay out of
// expectFiles and expectBytes.
Command Bench::ourSplit(const std::string& dest, bool checksum, bool parity) const
{
    auto args = cliArgs("split");
    if (!checksum)
        args.emplace_back("--no-checksum");
    if (parity)
        args.emplace_back("--parity");
    args.insert(args.end(),
                {"--size", std::to_string(m_options.pieceSize), "--dest", dest, m_source});
    std::vector<std::string> sideFiles;
    if (checksum)
        sideFiles = {kChecksumName, kWholeChecksumName};
    if (parity)
        sideFiles.insert(sideFiles.end(), {kParityName, kParityVolumeName});
    return {.label = parity     ? "quillo-cli split (sum+parity)"
                     : checksum ? "quillo-cli split (checksum)"
                                : "quillo-cli split",
            .tag = parity     ? "ours+sum+par"
                   : checksum ? "ours+sum"
                              : "ours",
            .argv = args,
            .outFolder = dest,
            .expectFiles = m_pieces,
            .expectBytes = m_options.size,
            .sideFiles = sideFiles};
}

// The same split again into a folder that holds the set it made before: every piece is there,
// and --yes lets the split replace them, as the engine's overwrite question answered yes.
Command Bench::ourResplit(const std::string& dest) const
{
    // Built on the split without the checksum, so the folder holds only the pieces and the set-up
    // and timed runs both leave exactly expectFiles files.
    auto command = ourSplit(dest, false);
    command.label = "quillo-cli split (replacing)";
    command.tag = "ours-again";
    // The untimed set-up is the same command without --yes, so every timed run finds a full set to
    // replace; runSetup checks that it left exactly the pieces.
    command.setup = command.argv;
    command.argv.insert(command.argv.begin() + 2, "--yes"); // after the program and "split"
    return command;
}

// Whether the merge checks depends only on the checksum file beside the first piece.
Command Bench::ourMerge(const std::string& pieceDir, bool checked) const
{
    // Only the first piece is named on the command line; runAndCheck then expects one file the
    // size of the source in m_mergeOut.
    auto args = cliArgs("merge");
    args.insert(args.end(), {"--dest", m_mergeOut, piece(pieceDir, 1)});
    return {.label = checked ? "quillo-cli merge (checked)" : "quillo-cli merge",
            .tag = checked ? "ours+check" : "ours",
            .argv = args,
            .outFolder = m_mergeOut,
            .expectFiles = 1,
            .expectBytes = m_options.size};
}

// The reference. coreutils skips copy_file_range under --reflink=never, so this is its plain
// read/write loop; the copy_file_range path shows in the plain cp row, for information only
// (on a file system that shares extents, that row is a reflink and tells nothing).
Command Bench::kernelCopy(const std::string& dest) const
{
    return {.label = "cp --reflink=never",
            .tag = "cp",
            .argv = {"cp", "--reflink=never", m_source, dest + "/copy"},
            .outFolder = dest,
            .expectFiles = 1,
            .expectBytes = m_options.size};
}

// cp without options picks its own copy method; no mark in report reads this slot, so it only
// shows in the table.
Command Bench::plainCopy(const std::string& dest) const
{
    return {.label = "cp (info only)",
            .tag = "cp-auto",
            .argv = {"cp", m_source, dest + "/copy"},
            .outFolder = dest,
            .expectFiles = 1,
            .expectBytes = m_options.size};
}

// Pieces are named source.bin.N counting from 1, the numbering that checkSplit, linkPlainPieces
// and the cat argument list all assume.
std::string Bench::piece(const std::string& pieceDir, std::uint64_t number) const
{
    return pieceDir + "/" + kSourceName + "." + std::to_string(number);
}

// The order must match Slot (ours, checked, split(1), cp, plain cp, sha256sum, replacing, parity),
// because report, printTable and printMemoryMarks read these commands by index, not by tag.
std::vector<Command> Bench::splitCommands() const
{
    return {
        ourSplit(m_splitOut, false),
        ourSplit(m_splitOut, true),
        {.label = "split -b " + std::to_string(m_options.pieceSize),
         .tag = "split(1)",
         .argv = {"split", "-b", std::to_string(m_options.pieceSize), m_source, m_splitOut + "/x."},
         .outFolder = m_splitOut,
         .expectFiles = m_pieces,
         .expectBytes = m_options.size},
        kernelCopy(m_splitOut),
        plainCopy(m_splitOut),
        // What hashing the file alone costs; it prints "<64 hex digits>  <path>\n".
        {.label = "sha256sum (info only)",
         .tag = "sha256sum",
         .argv = {"sha256sum", m_source},
         .outFolder = m_splitOut,
         .expectFiles = 1,
         .expectBytes = 64 + 2 + m_source.size() + 1,
         .stdoutPath = m_splitOut + "/sum"},
        ourResplit(m_splitOut),
        ourSplit(m_splitOut, true, true)};
}

// The order must match Slot for slots 0 to 4: our merge, our checked merge, cat, cp, plain cp. The
// merge phase has no hash, replacing or parity slot.
std::vector<Command> Bench::mergeCommands() const
{
    // cat gets the pieces in numeric order, which a shell glob would not give past piece 9.
    std::vector<std::string> catArgs{"cat"};
    for (std::uint64_t i = 1; i <= m_pieces; ++i)
        catArgs.push_back(piece(m_pieceDir, i));
    // The plain merge reads m_pieceDir, which holds the same pieces as hard links but no checksum
    // file, so the only difference between the two merges is the check.
    return {ourMerge(m_pieceDir, false),
            ourMerge(m_checkedDir, true),
            {.label = "cat (pieces in order)",
             .tag = "cat",
             .argv = catArgs,
             .outFolder = m_mergeOut,
             .expectFiles = 1,
             .expectBytes = m_options.size,
             .stdoutPath = m_mergeOut + "/out"},
            kernelCopy(m_mergeOut),
            plainCopy(m_mergeOut)};
}

bool Bench::prepare()
{
    if (!makeFolders() || !writeSource())
        return false;
    // What wait4 reports for a program that does nothing: no child can read lower.
    const auto floor = runChild({"true"}, {}, m_log);
    // If even true fails to run, the floor printed under the table is 0.
    m_floorBytes = floor.ok ? floor.peakBytes : 0;
    return !g_interrupted;
}

bool Bench::makeFolders()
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
    // f_bavail counts the blocks free to an unprivileged user, in units of f_frsize.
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
    // A reading of 0 means the available memory could not be found, so no note is printed.
    // Otherwise it warns when three copies of the file plus 512 MiB of headroom do not fit.
    if (const auto memory = availableMemory(); memory != 0 && memory < 3 * size + 512 * kMiB)
        std::printf("note: only %s of memory is available, so the files (3 x %s) will not all "
                    "stay cached and the figures will include disk speed.\n",
                    human(memory).c_str(), human(size).c_str());

    // mkdtemp replaces the trailing XXXXXX in place, so the string needs writable storage, which
    // data() gives.
    std::string pattern = m_options.root + "/quillo-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "quillo-bench: cannot make a folder in %s: %s\n",
                     m_options.root.c_str(), std::strerror(errno));
        return false;
    }
    // m_work is set only after mkdtemp succeeds, and the destructor tests exactly that before
    // removing anything.
    m_work = pattern;
    m_source = m_work + "/" + kSourceName;
    m_splitOut = m_work + "/split-out";
    m_pieceDir = m_work + "/pieces";
    m_checkedDir = m_work + "/pieces-checked";
    m_mergeOut = m_work + "/merge-out";
    m_log = m_work + "/child.log";
    // When one of these mkdir calls fails, m_work is already set, so the destructor still runs;
    // its rmdir of a subfolder that was never made just fails.
    for (const auto& sub : {m_splitOut, m_pieceDir, m_checkedDir, m_mergeOut}) {
        if (::mkdir(sub.c_str(), 0755) != 0) {
            std::fprintf(stderr, "quillo-bench: cannot make %s: %s\n", sub.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    std::printf("quillo-cli : %s\n", m_cli.c_str());
    std::printf("folder     : %s (%s free)\n", m_work.c_str(), human(free).c_str());
    return true;
}

bool Bench::writeSource()
{
    const auto size = m_options.size;
    std::printf("file       : %llu bytes (%s), pieces: %llu of up to %llu bytes\n",
                static_cast<unsigned long long>(size), human(size).c_str(),
                static_cast<unsigned long long>(m_pieces),
                static_cast<unsigned long long>(m_options.pieceSize));
    std::printf("rounds     : %d per command, order rotated every round\n\n", m_options.rounds);

    std::printf("writing the file ... ");
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    if (!generateFile(m_source, size))
        return false;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s\n", seconds);

    // Reading the freshly written file back pulls it into the page cache, so the timed commands
    // read from memory as far as memory allows.
    std::printf("warming the cache ... ");
    std::fflush(stdout);
    start = std::chrono::steady_clock::now();
    if (!readWhole(m_source)) {
        std::fprintf(stderr, "quillo-bench: cannot read %s back\n", m_source.c_str());
        return false;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // MB here means 10^6 bytes, matching the table: 2000000000 bytes read in 4 s prints 500 MB/s.
    std::printf("%.1f s (%.0f MB/s)\n", seconds, static_cast<double>(size) / 1e6 / seconds);
    return !g_interrupted;
}

bool Bench::runAndCheck(Command& command, ChildRun& result)
{
    // runChild truncates the log on every run, so printLogTail shows only this command's error
    // output.
    result = runChild(command.argv, command.stdoutPath, m_log);
    if (g_interrupted)
        return false;
    if (!result.ok) {
        std::fprintf(stderr, "\nquillo-bench: %s failed (status %d)\n", command.label.c_str(),
                     result.status);
        printLogTail(m_log);
        return false;
    }
    auto contents = listFolder(command.outFolder);
    // A side file that is missing, is not a regular file, or is empty counts as a failure, because
    // regularFileSize returns 0 in all three cases.
    for (const auto& sideFile : command.sideFiles) {
        const auto sideBytes = regularFileSize(command.outFolder + "/" + sideFile);
        if (sideBytes == 0) {
            std::fprintf(stderr, "\nquillo-bench: %s exited 0 but left no %s in %s\n",
                         command.label.c_str(), sideFile.c_str(), command.outFolder.c_str());
            printLogTail(m_log);
            return false;
        }
        // A checksum split of 22 pieces leaves 24 files; taking off the two checksum files and
        // their bytes leaves the 22 pieces and the source size to compare.
        contents.files -= 1;
        contents.bytes -= sideBytes;
    }
    if (contents.files != command.expectFiles || contents.bytes != command.expectBytes) {
        std::fprintf(stderr,
                     "\nquillo-bench: %s exited 0 but left %llu files holding %llu bytes in %s "
                     "(expected %llu files holding %llu bytes%s%s)\n",
                     command.label.c_str(), static_cast<unsigned long long>(contents.files),
                     static_cast<unsigned long long>(contents.bytes), command.outFolder.c_str(),
                     static_cast<unsigned long long>(command.expectFiles),
                     static_cast<unsigned long long>(command.expectBytes),
                     command.sideFiles.empty() ? "" : ", besides the checksum files", "");
        printLogTail(m_log);
        return false;
    }
    return true;
}

// Makes what `command` starts from, untimed, and lets it settle as a timed run's output does.
bool Bench::runSetup(const Command& command)
{
    // The set-up's output must match the timed command's own expectations, so a replacing run
    // starts from a complete set.
    const auto result = runChild(command.setup, {}, m_log);
    if (g_interrupted)
        return false;
    const auto contents = listFolder(command.outFolder);
    if (!result.ok || contents.files != command.expectFiles ||
        contents.bytes != command.expectBytes) {
        std::fprintf(stderr, "\nquillo-bench: the set-up of %s failed (status %d)\n",
                     command.label.c_str(), result.status);
        printLogTail(m_log);
        return false;
    }
    ::sync();
    // The same sync and one-second pause that timePhase puts after each run, so the timed command
    // does not inherit the set-up's late writeback.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return true;
}

// Untimed runs that make the pieces the timed merges read, and compare the joined files with the
// source before any figure is worth printing.
bool Bench::checkRun()
{
    std::printf("checking:\n");
    // The order matters: the links need the pieces checkSplit made, and both merges need their
    // piece folders.
    if (!checkSplit() || !linkPlainPieces())
        return false;
    // A merged file that differs from the source does not stop the run here; checkMerge records it
    // in the flag, and run returns 1 after the report.
    if (!checkMerge(m_pieceDir, "split + merge", m_identical) ||
        !checkMerge(m_checkedDir, "split + checked merge", m_checkedIdentical))
        return false;
    // The checksum check reads the pieces and the checksum files left in m_checkedDir.
    return checkChecksumFile() && !g_interrupted;
}

// The default split, so the checked merges find the checksum file beside the pieces.
bool Bench::checkSplit()
{
    auto split = ourSplit(m_checkedDir, true);
    ChildRun result;
    if (!runAndCheck(split, result))
        return false;
    for (std::uint64_t i = 1; i <= m_pieces; ++i) {
        // Every piece but the last is pieceSize bytes. With 250000000 bytes in 100000000-byte
        // pieces, piece 3 wants min(100000000, 250000000 - 200000000) = 50000000.
        const auto want =
            std::min(m_options.pieceSize, m_options.size - (i - 1) * m_options.pieceSize);
        if (regularFileSize(piece(m_checkedDir, i)) != want) {
            std::fprintf(stderr, "\nquillo-bench: %s is missing or not %llu bytes\n",
                         piece(m_checkedDir, i).c_str(), static_cast<unsigned long long>(want));
            return false;
        }
    }
    return true;
}

// The plain merges read the same pieces through hard links without the checksum file: the same
// cached blocks, and no more disk space.
bool Bench::linkPlainPieces()
{
    for (std::uint64_t i = 1; i <= m_pieces; ++i) {
        const auto from = piece(m_checkedDir, i);
        const auto to = piece(m_pieceDir, i);
        // link fails if the target exists or the file system has no hard links; either way the run
        // stops.
        if (::link(from.c_str(), to.c_str()) != 0) {
            std::fprintf(stderr,
                         "\nquillo-bench: cannot link %s to %s: %s\n(the work folder needs a "
                         "file system with hard links; pick another with --dir)\n",
                         from.c_str(), to.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool Bench::checkMerge(const std::string& pieceDir, const char* what, bool& identical)
{
    // The checksum file lies only in m_checkedDir, so the folder alone decides whether this merge
    // checks.
    auto merge = ourMerge(pieceDir, pieceDir == m_checkedDir);
    ChildRun result;
    if (!runAndCheck(merge, result))
        return false;
    const auto joined = m_mergeOut + "/" + kSourceName;
    // cmp exits 0 only when the two files are identical, so ok is the byte-for-byte verdict.
    const auto cmp = runChild({"cmp", m_source, joined}, {}, m_log);
    identical = cmp.ok;
    if (identical) {
        std::printf("  %s give back the source byte for byte (cmp)\n", what);
    } else {
        std::printf("  %s: THE MERGED FILE DIFFERS FROM THE SOURCE (cmp status %d)\n", what,
                    cmp.status);
        printLogTail(m_log);
    }
    // Emptying m_mergeOut lets the next merge and the timed phase start from an empty folder, as
    // runAndCheck's file count needs.
    emptyFolder(m_mergeOut);
    ::sync();
    return !g_interrupted;
}

// sha256sum hashes the source and every piece on its own; the checksum file must name the same.
bool Bench::checkChecksumFile()
{
    std::vector<std::string> args{"sha256sum", m_source};
    for (std::uint64_t i = 1; i <= m_pieces; ++i)
        args.push_back(piece(m_checkedDir, i));
    const auto sums = m_work + "/sha256sum.out";
    const auto run = runChild(args, sums, m_log);
    std::map<std::string, std::string> expected;
    // If sha256sum failed, its output is not parsed; the file is removed either way.
    const bool read = run.ok && readSha256Lines(sums, expected);
    ::unlink(sums.c_str());
    if (g_interrupted)
        return false;
    if (!read) {
        std::fprintf(stderr, "\nquillo-bench: sha256sum failed (status %d)\n", run.status);
        printLogTail(m_log);
        return false;
    }
    std::map<std::string, std::string> listed;
    // Both checksum files go into one map keyed by base name, so the absolute paths sha256sum
    // printed compare with whatever names the checksum files use.
    if (!readSha256Lines(m_checkedDir + "/" + kChecksumName, listed) ||
        !readSha256Lines(m_checkedDir + "/" + kWholeChecksumName, listed)) {
        std::printf("  %s IS NOT IN THE FORM sha256sum WRITES\n", kChecksumName);
        // Returns true, so timing still runs, but m_sumsAgree stays false and run exits 1.
        return true;
    }
    // Map equality needs the same set of names with the same lowercase digests, so an extra or
    // missing entry also counts as disagreement.
    m_sumsAgree = listed == expected;
    if (m_sumsAgree) {
        std::printf("  %s names the file and its pieces with the digests sha256sum gives\n",
                    kChecksumName);
    } else {
        const auto [ours, theirs] =
            std::mismatch(listed.begin(), listed.end(), expected.begin(), expected.end());
        // The maps differ, so at least one iterator is not at its end; the name reported is the
        // first in sorted order where they part.
        const auto& first = ours != listed.end() ? ours->first : theirs->first;
        std::printf("  %s DISAGREES WITH sha256sum, first on %s\n", kChecksumName, first.c_str());
    }
    return true;
}

bool Bench::timePhase(const char* title, std::vector<Command>& commands)
{
    std::printf("\n%s\n", title);
    const auto count = commands.size();
    for (int round = 0; round < m_options.rounds; ++round) {
        std::printf("  round %d, seconds:", round + 1);
        std::fflush(stdout);
        for (std::size_t k = 0; k < count; ++k) {
            // Rotating the start each round changes every command's position: with 8 commands,
            // round 2 runs slot 1 first and slot 0 last, so no command always follows the same
            // one.
            auto& command = commands[(k + static_cast<std::size_t>(round)) % count];
            if (!command.setup.empty() && !runSetup(command))
                return false;
            // Measured after any set-up, so a replacing run's extra space is only the change its
            // replacement made.
            const auto freeBefore = syncedFreeBytes(m_work);
            ChildRun result;
            if (!runAndCheck(command, result))
                return false;
            // The free space lost while the run's output is still present. Kept as a double
            // because a file system can end with more free space than before, giving a negative
            // value.
            command.extraBytes.push_back(static_cast<double>(freeBefore) -
                                         static_cast<double>(syncedFreeBytes(m_work)));
            command.seconds.push_back(result.seconds);
            // Only the largest peak over all rounds is kept.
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

void Bench::printTable(const std::vector<Command>& split, const std::vector<Command>& merge) const
{
    const double megabytes = static_cast<double>(m_options.size) / 1e6;
    std::printf("\n%-30s %9s %8s %8s %7s %9s %10s\n", "command", "median s", "best s", "MB/s",
                "/ cp", "peak MiB", "extra MiB");
    const auto table = [&](const char* phase, const std::vector<Command>& commands) {
        // Every ratio column divides by the median of cp --reflink=never in the same phase.
        const double cp = median(commands[kCopy].seconds);
        std::printf("%s\n", phase);
        for (const auto& command : commands) {
            const double m = median(command.seconds);
            // The fastest round, shown beside the median.
            const double best = *std::min_element(command.seconds.begin(), command.seconds.end());
            std::printf("  %-28s %9.3f %8.3f %8.0f %7.3f %9.1f %10.1f\n", command.label.c_str(), m,
                        best, megabytes / m, m / cp, mib(command.peakBytes),
                        median(command.extraBytes) / kMiB);
        }
    };
    table("split phase", split);
    table("merge phase", merge);
    std::printf("MB/s from the median, MB = 10^6 bytes; / cp = against cp --reflink=never;\n"
                "peak = largest ru_maxrss of the rounds (a child that does nothing reads %.1f "
                "MiB);\nextra = median free space its output took (statvfs after sync; about 0 "
                "where it shares\nthe source's extents)\n\n",
                mib(m_floorBytes));
}

void Bench::printMemoryMarks(const std::vector<Command>& split,
                             const std::vector<Command>& merge) const
{
    const double pieceMiB = mib(m_options.pieceSize);
    // The split's buffer is one piece with --auto-cache, else --cache if given, else
    // kDefaultCacheMiB.
    const double splitBuffer = m_options.autoCache       ? pieceMiB
                               : m_options.cacheMiB != 0 ? m_options.cacheMiB
                                                         : kDefaultCacheMiB;
    // The merge never gets --cache, so only --auto-cache changes its buffer.
    const double mergeBuffer = m_options.autoCache ? pieceMiB : kDefaultCacheMiB;
    // With neither option the split and merge limits are both 2 + 8 = 10 MiB.
    const double splitLimit = splitBuffer + kEngineOverheadMiB;
    const double mergeLimit = mergeBuffer + kEngineOverheadMiB;
    const auto mark = [](const char* name, const Command& command, double limit) {
        const double peak = mib(command.peakBytes);
        printMark(name, peak, " MiB", "<=", limit, peak <= limit);
    };
    mark("peak memory split", split[kOurs], splitLimit);
    mark("peak memory merge", merge[kOurs], mergeLimit);
    mark("peak memory split+checksum", split[kChecked], splitLimit);
    mark("peak memory merge+check", merge[kChecked], mergeLimit);
    // The recovery slice is held in memory, one piece's size, and its hasher reads through a
    // buffer of its own (1 MiB).
    mark("peak memory split+parity", split[kParity], splitLimit + pieceMiB + 1);
}

void Bench::report(const std::vector<Command>& split, const std::vector<Command>& merge) const
{
    printTable(split, merge);
    // The relation text picks the comparison: "<" is strict, anything else means at most.
    const auto mark = [](const char* name, double value, const char* relation, double target) {
        const bool pass = std::strcmp(relation, "<") == 0 ? value < target : value <= target;
        printMark(name, value, "", relation, target, pass);
    };
    mark("split/cp", ratio(split, kOurs, kCopy), "<=", kKernelCopySlack);
    // The target is strictly below 1, so our split must be faster than split(1), not merely equal.
    mark("split/split(1)", ratio(split, kOurs, kTool), "<", 1);
    mark("merge/cp", ratio(merge, kOurs, kCopy), "<=", kKernelCopySlack);
    mark("merge/cat", ratio(merge, kOurs, kTool), "<", 1);
    mark("split+checksum/cp", ratio(split, kChecked, kCopy), "<=", kChecksumSlack);
    mark("merge+check/cp", ratio(merge, kChecked, kCopy), "<=", kChecksumSlack);
    char replacing[64];
    // Compares the replacing split with the plain split over an empty folder, by median time.
    std::snprintf(replacing, sizeof replacing, "split replacing/split = %.2f",
                  ratio(split, kReplacing, kOurs));
    std::printf("%-40s (information only)\n", replacing);
    // Measured against the checksum split, not cp, so it shows only what writing the parity files
    // adds.
    mark("split+checksum+parity/split+checksum", ratio(split, kParity, kChecked),
         "<=", kParitySlack);
    printMemoryMarks(split, merge);
    std::printf("merged file identical to the source (cmp): %s\n", m_identical ? "yes" : "NO");
    std::printf("checked merge identical to the source (cmp): %s\n",
                m_checkedIdentical ? "yes" : "NO");
    std::printf("checksum file agrees with sha256sum: %s\n", m_sumsAgree ? "yes" : "NO");
}

int Bench::run()
{
    // Nothing is timed unless the preparation and the untimed checks both got through.
    if (!prepare() || !checkRun())
        return 1;
    auto split = splitCommands();
    auto merge = mergeCommands();
    const auto splitTitle = "split into " + std::to_string(m_options.pieceSize) + "-byte pieces";
    if (!timePhase(splitTitle.c_str(), split) || !timePhase("merge the pieces back", merge))
        return 1;
    report(split, merge);
    // A full timing run still exits 1 if any of the three correctness checks failed.
    return m_identical && m_checkedIdentical && m_sumsAgree ? 0 : 1;
}

} // namespace quillo::bench
