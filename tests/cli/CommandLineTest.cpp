/*
 * Checks parseCommandLine directly and the whole application's handling of arguments.
 * ReadsValidArguments starts each case from the options of "split a", applies that case's changes,
 * and compares both as text from describe(), so a mismatch shows every field. The run tests go
 * through CliTest. Each refused argument list must exit with 64, write one line on standard error
 * that starts with "quillo-cli: " and ends with a full stop, print nothing on standard output and
 * leave the work folder unchanged. Help and version go to standard output with status 0.
 */
#include "CommandLine.h"

#include "CliTest.h"
#include "QuilloConfig.h"
#include "UsageError.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace quillo::cli::test {
namespace {

// Fields are written in a fixed order and enumerations as ints, so two Options compare as one
// string; a field left out here goes unchecked.
std::string describe(const Options& o)
{
    std::ostringstream text;
    text << "command=" << static_cast<int>(o.command) << " file=[" << o.file << "] dest=[" << o.dest
         << "] method=" << static_cast<int>(o.method) << " size=" << o.splitSize
         << " cache=" << o.cacheMiB << " newFolder=" << o.newFolder << " autoCache=" << o.autoCache
         << " parts=" << o.parts << " deleteSource=" << o.deleteSource << " batch=" << o.batch
         << " parity=" << o.parity << " overwrite=" << static_cast<int>(o.overwrite)
         << " paddedNames=" << o.paddedNames;
    return text.str();
}

struct ValidCase
{
    std::vector<std::string> args;
    std::function<void(Options&)> expect; // changes from a default "split a"
};

TEST(CommandLine, ReadsValidArguments)
{
    // K, M and G are powers of 1024 in either case: 4194303K is 4194303 × 1024 = 4294966272, just
    // under the limit 4294967295. A later --size or --naming replaces an earlier one. Presets are
    // fixed byte counts: 250M is 250 × 1048576 = 262144000, but 100M is 100431872, not 100 ×
    // 1048576.
    const std::vector<ValidCase> cases = {
        {{"split", "a"}, [](Options&) {}},
        {{"split", "--size", "1000", "a"}, [](Options& o) { o.splitSize = 1000; }},
        {{"split", "a", "--size=4K"}, [](Options& o) { o.splitSize = 4096; }},
        {{"split", "--size", "3m", "a"}, [](Options& o) { o.splitSize = 3 * 1048576; }},
        {{"split", "--size", "4294967295", "a"}, [](Options& o) { o.splitSize = 4294967295u; }},
        {{"split", "--size", "4194303K", "a"}, [](Options& o) { o.splitSize = 4294966272u; }},
        {{"split", "--size", "4095M", "a"}, [](Options& o) { o.splitSize = 4293918720u; }},
        {{"split", "--size", "1K", "--size", "2K", "a"}, [](Options& o) { o.splitSize = 2048; }},
        {{"split", "--preset", "1.44M", "a"}, [](Options& o) { o.splitSize = 1457664; }},
        {{"split", "--preset", "100M", "a"}, [](Options& o) { o.splitSize = 100431872; }},
        {{"split", "--preset", "1.44m", "a"}, [](Options& o) { o.splitSize = 1457664; }},
        {{"split", "--preset=120M", "a"}, [](Options& o) { o.splitSize = 125958144; }},
        {{"split", "a", "--preset", "250M"}, [](Options& o) { o.splitSize = 262144000; }},
        {{"split", "--preset", "FAT32", "a"}, [](Options& o) { o.splitSize = 4294963200u; }},
        {{"split", "--preset", "cd650", "a"}, [](Options& o) { o.splitSize = 681574400; }},
        {{"split", "--preset", "cd700", "a"}, [](Options& o) { o.splitSize = 734003200; }},
        {{"split", "--size", "3G", "a"}, [](Options& o) { o.splitSize = 3221225472u; }},
        {{"split", "--size", "1g", "a"}, [](Options& o) { o.splitSize = 1073741824; }},
        {{"split", "--parts", "7", "a"}, [](Options& o) { o.parts = 7; }},
        {{"split", "--free-space", "a"}, [](Options& o) { o.method = smFreeSpace; }},
        {{"split", "--parity", "a"}, [](Options& o) { o.parity = true; }},
        {{"split", "--dest", "out", "--new-folder", "--cache", "16", "--auto-cache",
          "--delete-source", "--batch", "--yes", "a"},
         [](Options& o) {
             o.dest = "out";
             o.newFolder = o.autoCache = o.deleteSource = o.batch = true;
             o.cacheMiB = 16;
             // --yes is read as the overwrite policy Always; --no-clobber below gives Never.
             o.overwrite = OverwritePolicy::Always;
         }},
        {{"split", "--cache=1", "--no-clobber", "a"},
         [](Options& o) {
             o.cacheMiB = 1;
             o.overwrite = OverwritePolicy::Never;
         }},
        // After "--" an option's name is a file name; "-" alone is never an option.
        {{"split", "--yes", "--", "--size"},
         [](Options& o) {
             // After "--", "--size" is the file to split, not an option waiting for a value.
             o.file = "--size";
             o.overwrite = OverwritePolicy::Always;
         }},
        {{"split", "-"}, [](Options& o) { o.file = "-"; }},
        {{"split", "--naming", "001", "a"}, [](Options& o) { o.paddedNames = true; }},
        {{"split", "--naming=001", "--naming=1", "a"}, [](Options&) {}},
        // Any first piece, padded or not: its width tells the set's.
        {{"merge", "p.001"},
         [](Options& o) {
             // The first piece is kept as given, whether its 1 is padded with zeros or not.
             o.command = Command::Merge;
             o.file = "p.001";
         }},
        {{"merge", "p.01"},
         [](Options& o) {
             o.command = Command::Merge;
             o.file = "p.01";
         }},
        {{"verify", "dir/p.0001"},
         [](Options& o) {
             o.command = Command::Verify;
             o.file = "dir/p.0001";
         }},
        {{"merge", "p.1", "--dest=out", "--new-folder", "--auto-cache"},
         [](Options& o) {
             o.command = Command::Merge;
             o.file = "p.1";
             o.dest = "out";
             o.newFolder = o.autoCache = true;
         }},
        {{"merge", "--yes", "dir/p.avi.1"},
         [](Options& o) {
             o.command = Command::Merge;
             o.file = "dir/p.avi.1";
             o.overwrite = OverwritePolicy::Always;
         }},
        {{"split", "a", "--help"}, [](Options& o) { o = Options{}; }},
        {{"--version"},
         [](Options& o) {
             // --version alone yields default Options with only the command set.
             o = Options{};
             o.command = Command::Version;
         }},
    };
    for (const auto& c : cases) {
        // Each expectation starts from "split a", so a case lists only what differs from it.
        Options expected;
        expected.command = Command::Split;
        expected.file = "a";
        c.expect(expected);
        std::string line;
        for (const auto& arg : c.args)
            line += "[" + arg + "] ";
        SCOPED_TRACE(line);
        // A UsageError fails only that case and the loop goes on, so one refusal does not hide the
        // results of the others.
        try {
            EXPECT_EQ(describe(parseCommandLine(c.args)), describe(expected));
        } catch (const UsageError& error) {
            ADD_FAILURE() << "refused: " << error.what();
        }
    }
}

// message only has to occur somewhere in the error text, so a case gives just its key phrase.
struct InvalidCase
{
    std::vector<std::string> args;
    std::string message; // a part of the sentence on standard error
};

using CommandLineRun = CliTest;

TEST_F(CommandLineRun, RefusesBadArgumentsWithStatus64AndChangesNothing)
{
    // A source file and a first piece exist, so the closing snapshot would show any refused run
    // that wrote, changed or removed a file.
    quillo::test::writeFile(m_folder / "a.bin", "source");
    quillo::test::writeFile(m_folder / "a.bin.1", "piece");
    // The limit is 4294967295 = 2^32 − 1, so 4194304K and 4096M, both 2^32, are refused.
    // 18014398509481984 is 2^54, and 2^54 × 1024 = 2^64, so one more K wraps to 1024 in 64 bits.
    // Likewise 17592186044416 is 2^44, so one more M wraps to 1048576.
    const std::vector<InvalidCase> cases = {
        {{}, "missing command"},
        {{"cut", "a.bin"}, "unknown command 'cut'"},
        {{"split"}, "missing the file to split"},
        {{"merge", "--yes"}, "missing the first piece"},
        {{"split", "a.bin", "b.bin"}, "extra operand 'b.bin'"},
        {{"split", ""}, "the file name is empty"},
        {{"split", "--bogus", "a.bin"}, "unknown option '--bogus'"},
        {{"split", "-s", "a.bin"}, "unknown option '-s'"},
        {{"split", "a.bin", "--size"}, "'--size' needs a value"},
        {{"split", "--yes=no", "a.bin"}, "'--yes' takes no value"},
        {{"split", "--size", "0", "a.bin"}, "'0' is zero"},
        {{"split", "--size=0M", "a.bin"}, "'0M' is zero"},
        {{"split", "--size", "4294967296", "a.bin"}, "larger than 4294967295 bytes"},
        {{"split", "--size", "4194304K", "a.bin"}, "larger than 4294967295 bytes"},
        {{"split", "--size", "4096M", "a.bin"}, "larger than 4294967295 bytes"},
        {{"split", "--size", "99999999999999999999999", "a.bin"}, "larger than 4294967295"},
        // Count times unit beyond 64 bits: multiplied first, these would wrap to 1K and 1M.
        {{"split", "--size", "18014398509481985K", "a.bin"}, "larger than 4294967295 bytes"},
        {{"split", "--size", "17592186044417M", "a.bin"}, "larger than 4294967295 bytes"},
        {{"split", "--size", "1.5M", "a.bin"}, "'1.5M' is not a number"},
        {{"split", "--size", "-1", "a.bin"}, "'-1' is not a number"},
        {{"split", "--size", "4G", "a.bin"}, "'4G' is larger than 4294967295 bytes"},
        {{"split", "--size", "12T", "a.bin"}, "'12T' is not a number"},
        {{"split", "--parts", "0", "a.bin"}, "'0' is not a whole number of at least 1"},
        {{"split", "--parts", "two", "a.bin"}, "'two' is not a whole number of at least 1"},
        {{"split", "--parts", "2", "--size", "1K", "a.bin"}, "give only one of"},
        {{"merge", "--parts", "2", "a.bin.1"}, "'--parts'"},
        {{"split", "--size=", "a.bin"}, "'' is not a number"},
        {{"split", "--size", "K", "a.bin"}, "'K' is not a number"},
        {{"split", "--preset", "2M", "a.bin"},
         "the preset '2M' is not one of 1.44M, 100M, 120M, 250M, fat32, cd650 and cd700."},
        {{"split", "--cache", "0", "a.bin"}, "'0' is not a whole number from 1 to 16"},
        {{"split", "--cache", "17", "a.bin"}, "'17' is not a whole number from 1 to 16"},
        {{"split", "--cache", "2M", "a.bin"}, "'2M' is not a whole number from 1 to 16"},
        {{"split", "--size", "1K", "--preset", "100M", "a.bin"}, "only one of"},
        {{"split", "--free-space", "a.bin", "--size", "1K"}, "only one of"},
        {{"split", "--preset", "1.44M", "--free-space", "a.bin"}, "only one of"},
        {{"split", "--yes", "--no-clobber", "a.bin"}, "either '--yes' or '--no-clobber'"},
        {{"split", "--dest=", "a.bin"}, "'--dest' needs a folder name"},
        {{"merge", "--size", "1K", "a.bin.1"}, "'--size' applies only to 'split'"},
        {{"merge", "a.bin.1", "--delete-source"}, "'--delete-source' applies only to 'split'"},
        {{"merge", "a.bin"}, "'a.bin' does not end in '.1'"},
        {{"merge", "a.bin.2"}, "'a.bin.2' does not end in '.1'"},
        {{"merge", "a.bin.10"}, "'a.bin.10' does not end in '.1'"},
        {{"merge", "--no-checksum", "a.bin.1"}, "'--no-checksum' applies only to 'split'"},
        {{"merge", "--parity", "a.bin.1"}, "'--parity' applies only to 'split'"},
        {{"verify", "--dest", "x", "a.bin.1"}, "'--dest' applies only to 'split' and 'merge'"},
        {{"verify", "a.bin"}, "'a.bin' does not end in '.1'"},
        {{"verify"}, "missing the first piece to check"},
        {{"merge", "a.bin.002"}, "'a.bin.002' does not end in '.1'"},
        {{"merge", "a.bin.010"}, "'a.bin.010' does not end in '.1'"},
        {{"verify", "a.bin.0"}, "'a.bin.0' does not end in '.1'"},
        {{"split", "--naming", "01", "a.bin"}, "the naming '01' is not '1'"},
        {{"split", "--naming", "001 ", "a.bin"}, "the naming '001 ' is not '1'"},
        {{"split", "a.bin", "--naming"}, "'--naming' needs a value"},
        {{"merge", "--naming", "001", "a.bin.1"}, "'--naming' applies only to 'split'"},
    };
    // Taken once before all cases and compared after all of them, so leftovers from any refused
    // run fail the test.
    const auto before = snapshot();
    for (const auto& c : cases) {
        std::string line;
        for (const auto& arg : c.args)
            line += "[" + arg + "] ";
        SCOPED_TRACE(line);
        const auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, 64);
        // Only the key phrase is required; the lines below fix the frame of the message.
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_TRUE(outcome.err.starts_with("quillo-cli: ")) << outcome.err;
        EXPECT_TRUE(outcome.err.ends_with(".\n")) << outcome.err;
        // Exactly one newline: the whole message is a single line.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CommandLineRun, PrintsHelpAndVersionOnStandardOutput)
{
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: quillo-cli split")) << help.out;
    // The preset option's text wraps onto a second line indented to the description column.
    EXPECT_NE(
        help.out.find("\n  --preset SIZE      pieces for a medium: 1.44M (the default), "
                      "100M, 120M, 250M, fat32, cd650 or\n                     cd700 (fat32: "),
        std::string::npos)
        << help.out;
    std::istringstream lines(help.out);
    // Every help line is at most 99 characters.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 99u) << line;
    EXPECT_EQ(help.err, "");

    const auto version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version output is the program name, the configured version and a newline, with nothing
    // else.
    EXPECT_EQ(version.out, std::string("quillo-cli ") + config::kVersion + "\n");
}

} // namespace
} // namespace quillo::cli::test
