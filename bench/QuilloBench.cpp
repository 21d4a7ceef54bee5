// Throughput benchmark: times quillo-cli split and merge, with and without the checksum file,
// side by side with split(1), cat, cp and sha256sum on one generated file and prints the ratios.
// Run by hand; see README.md. This file reads the command line; Bench.cpp runs the comparison.

#include "Bench.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifndef QUILLO_BENCH_CLI
// Left empty when the build defines no path; findCli then moves on to the folders around this
// program.
#define QUILLO_BENCH_CLI ""
#endif
#ifndef QUILLO_BENCH_BUILD_DIR
// Left empty when the build defines no path; defaultRoot then moves on to TMPDIR and /tmp.
#define QUILLO_BENCH_BUILD_DIR ""
#endif

namespace quillo::bench {
namespace {

// Only stores to the volatile sig_atomic_t flag; stopping is done by the loops that poll
// g_interrupted.
void onInterrupt(int)
{
    g_interrupted = 1;
}

// Goes to stdout for --help, and to stderr after a rejected argument.
void usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: quillo-bench [options]\n"
                 "  --size N[K|M|G]   size of the generated file (default 2G; binary units)\n"
                 "  --piece N[K|M|G]  piece size of the splits (default 100000000; up to\n"
                 "                    4294967295 bytes)\n"
                 "  --rounds N        timed runs of every command (default 5)\n"
                 "  --dir DIR         make the work folder inside DIR (default: the build\n"
                 "                    folder, else $TMPDIR, else /tmp)\n"
                 "  --cli PATH        the quillo-cli to measure (default: the one built beside\n"
                 "                    this program)\n"
                 "  --cache MIB       pass --cache MIB to quillo-cli split\n"
                 "  --auto-cache      pass --auto-cache to quillo-cli split and merge\n"
                 "  --keep            leave the work folder in place afterwards\n");
}

// For example, "2G": strtoull reads 2 and leaves end at "G", so unit is kGiB and size becomes
// 2147483648. Zero, a sign, spaces and unknown suffixes are refused.
bool parseSize(const std::string& text, std::uint64_t& size)
{
    // strtoull would skip leading spaces and accept a minus sign; requiring a digit first rules
    // out both.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // ERANGE is set when the digits do not fit an unsigned long long.
    if (errno != 0)
        return false;
    std::uint64_t unit = 1;
    // Only one letter may follow the digits, so "2GB" and "2 G" are refused.
    const std::string suffix(end);
    if (suffix == "K" || suffix == "k")
        unit = kKiB;
    else if (suffix == "M" || suffix == "m")
        unit = kMiB;
    else if (suffix == "G" || suffix == "g")
        unit = kGiB;
    else if (!suffix.empty())
        return false;
    // The bound also keeps the product from overflowing. With G, the limit is 4294967295, so
    // "4294967296G" is refused.
    if (value == 0 || value > UINT64_MAX / 4 / unit)
        return false;
    size = value * unit;
    return true;
}

// A whole number from `low` to `high` and nothing else: no sign, space or trailing letter.
bool parseCount(const std::string& text, int low, int high, int& count)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    // from_chars takes no leading spaces or '+', and out-of-range text gives result_out_of_range.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end catches trailing letters, and low ≥ 1 rules out the '-' that from_chars accepts.
    if (error != std::errc{} || stop != end || value < low || value > high)
        return false;
    count = value;
    return true;
}

// Takes "--size=2G" as well as "--size 2G". Any rejection returns false, and main then prints the
// usage to stderr.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only arguments starting with "--" are split at the first '=', so the value itself may
        // contain '='.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        // An inline value wins. Otherwise the next argument is consumed and i advances past it; a
        // final "--size" with nothing after it fails.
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
        } else if (arg == "--piece") {
            // 4294967295 is the largest accepted piece, so "--piece 4G" (4294967296 bytes) is
            // refused.
            if (!takeValue() || !parseSize(value, options.pieceSize) ||
                options.pieceSize > UINT32_MAX) {
                std::fprintf(stderr, "quillo-bench: bad --piece '%s'\n", value.c_str());
                return false;
            }
        } else if (arg == "--rounds") {
            if (!takeValue() || !parseCount(value, 1, INT_MAX, options.rounds)) {
                std::fprintf(stderr, "quillo-bench: bad --rounds '%s'\n", value.c_str());
                return false;
            }
        } else if (arg == "--dir") {
            // An empty or missing value prints no message of its own; main's usage text follows.
            if (!takeValue() || value.empty())
                return false;
            options.root = value;
        } else if (arg == "--cli") {
            if (!takeValue() || value.empty())
                return false;
            options.cli = value;
        } else if (arg == "--cache") {
            int mib = 0;
            if (!takeValue() || !parseCount(value, 1, 16, mib)) {
                std::fprintf(stderr, "quillo-bench: --cache takes 1 to 16 (MiB)\n");
                return false;
            }
            options.cacheMiB = static_cast<unsigned>(mib);
        } else if (arg == "--auto-cache") {
            options.autoCache = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else {
            // argv[i] shows the argument as typed, so an inline value such as "=bar" is included.
            std::fprintf(stderr, "quillo-bench: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    return true;
}

std::string ownFolder()
{
    char buffer[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    const auto n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    // For example, "/build/bench/quillo-bench" becomes "/build/bench".
    return path.substr(0, path.rfind('/'));
}

std::string findCli(const Options& options)
{
    // A path given with --cli is returned unchecked; main then tests whether it can be run.
    if (!options.cli.empty())
        return options.cli;
    if (isExecutable(QUILLO_BENCH_CLI))
        return QUILLO_BENCH_CLI;
    // A build tree that was moved: the usual place relative to this program, then beside it.
    const auto here = ownFolder();
    // With here "/build/bench", this tries "/build/bench/../src/cli/quillo-cli" and then
    // "/build/bench/quillo-cli".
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

} // namespace
} // namespace quillo::bench

int main(int argc, char** argv)
{
    quillo::bench::Options options;
    if (!quillo::bench::parseOptions(argc, argv, options)) {
        quillo::bench::usage(stderr);
        return 2;
    }
    if (options.root.empty())
        options.root = quillo::bench::defaultRoot();
    const auto cli = quillo::bench::findCli(options);
    if (!quillo::bench::isExecutable(cli)) {
        std::fprintf(stderr,
                     "quillo-bench: no quillo-cli found%s%s; build the quillo-cli target or "
                     "pass --cli PATH\n",
                     cli.empty() ? "" : " at ", cli.c_str());
        return 2;
    }

    // Ctrl-C reaches the child as well; the benchmark then removes its folder and stops.
    struct sigaction action = {};
    // sa_flags stays zero, so SA_RESTART is not set for either signal.
    action.sa_handler = quillo::bench::onInterrupt;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    int status = 0;
    {
        // The inner block destroys bench before the interrupt check, so its destructor has run by
        // the time the message prints.
        quillo::bench::Bench bench(options, cli);
        status = bench.run();
    }
    if (quillo::bench::g_interrupted) {
        std::fprintf(stderr, "\nquillo-bench: interrupted\n");
        // 130 is 128 plus SIGINT's number 2; it is returned for SIGTERM as well.
        return 130;
    }
    return status;
}
