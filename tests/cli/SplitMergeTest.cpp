/*
 * Runs the split, merge and verify commands end to end through CliTest's run, which takes the
 * arguments, an optional terminal (typed input, whether input is a terminal, whether standard
 * error is one) and an optional file system, and returns the exit status with the text of standard
 * output and standard error. The first group works on the real disk in the fixture folder m_folder
 * and moves the current directory there before each run, because the commands resolve relative
 * names against it. CrampedFileSystem forwards every call to the real disk except free space,
 * which it shrinks. SimulatedRun works on a SimulatedFileSystem seeded in its constructor, where
 * media, faults and a journal of calls can be set and read. Refusals are checked by comparing
 * snapshot() before and after the run.
 */
#include "CliTest.h"
#include "MergeBatch.h"
#include "MergeScript.h"
#include "Paths.h"
#include "QuilloConfig.h"
#include "Sha256.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "SystemFileSystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillo::cli::test {
namespace {

using quillo::test::patternBytes;
using quillo::test::readFile;
using quillo::test::writeFile;

// True when part occurs anywhere in text; used where only one sentence of a longer message is
// pinned.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Takes a by value, so a braced command list becomes the copy that is extended; the result is the
// command words followed by a case's options.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One split-then-merge round trip: the options added to "split data.bin", the file size, and the
// piece size and count the split must produce.
struct RoundTripCase
{
    std::vector<std::string> options;
    std::size_t size;
    // With 0, the loop at the end compares the single piece with all the bytes instead of taking a
    // substr.
    std::uint32_t pieceSize; // 0: one piece
    // Checked in the printed sentence, piece by piece, and by the absence of piece pieces + 1.
    std::uint32_t pieces;
};

using SplitRun = CliTest;
using MergeRun = CliTest;

TEST_F(SplitRun, SplitsAndJoinsBackByteExact)
{
    // Worked numbers: "--parts 3" on 2500 bytes gives 834-byte pieces (834, 834, 832), rounding
    // up; "--parts 4" on 4000 gives 1000 each; with no options 1457665 bytes fall into a
    // 1457664-byte piece and a 1-byte one.
    const std::vector<RoundTripCase> cases = {
        {{"--size", "1000"}, 2500, 1000, 3},
        {{"--size", "1K"}, 3072, 1024, 3},
        {{}, 1457665, 1457664, 2},
        {{"--size", "1000", "--auto-cache"}, 2500, 1000, 3},
        {{"--size", "2M", "--cache", "1"}, 5 * 1048576 + 3, 2 * 1048576, 3},
        {{"--size", "3000", "--dest", "out", "--new-folder"}, 2500, 3000, 1},
        // A fixed disk is filled only when the user agrees, here for a script.
        {{"--free-space", "--yes"}, 5000, 0, 1},
        {{"--parts", "3"}, 2500, 834, 3},
        {{"--parts", "4"}, 4000, 1000, 4},
        {{"--parts", "1"}, 4000, 0, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // Names the failing case in gtest's output, since all cases share one test.
        SCOPED_TRACE("case " + std::to_string(i));
        // Each case gets its own folder, so pieces and the joined file of one case cannot satisfy
        // another's checks.
        const auto caseFolder = "case" + std::to_string(i) + "/";
        const auto work = m_folder / caseFolder;
        std::filesystem::create_directory(work);
        // The command is given the relative name "data.bin", which must resolve inside this case's
        // folder.
        std::filesystem::current_path(work);
        // The second argument differs per case, so each case's source differs from the others'.
        const auto bytes = patternBytes(c.size, static_cast<std::uint32_t>(i + 1));
        writeFile(work + "data.bin", bytes);
        // Only the "--dest" case sends pieces to the "out" folder under the case folder; every
        // other case writes them beside the source.
        const bool ownDest =
            std::find(c.options.begin(), c.options.end(), "--dest") != c.options.end();
        const auto dest = ownDest ? m_folder / (caseFolder + "out/") : work;

        const auto split = run(concat({"split", "data.bin"}, c.options));
        ASSERT_EQ(split.status, 0) << split.err;
        // The sentence quotes the full source path and the destination folder, and uses "piece"
        // only when the count is 1.
        EXPECT_EQ(split.out, "Split '" + work + "data.bin' into " + std::to_string(c.pieces) +
                                 (c.pieces == 1 ? " piece" : " pieces") + " in '" + dest + "'.\n");
        EXPECT_EQ(split.err, "");
        for (std::uint32_t n = 1; n <= c.pieces; ++n) {
            // std::size_t{n - 1} widens before multiplying, so the offset is computed in size_t
            // rather than in 32 bits.
            const auto offset = std::size_t{n - 1} * c.pieceSize;
            // At the last piece substr returns only what remains: in the first case piece 3 starts
            // at 2000 and holds 500 bytes.
            const auto expected = c.pieceSize == 0 ? bytes : bytes.substr(offset, c.pieceSize);
            EXPECT_TRUE(readFile(dest + "data.bin." + std::to_string(n)) == expected)
                << "piece " << n;
        }
        // The split must stop at the expected count and write no further piece.
        EXPECT_FALSE(std::filesystem::exists(dest + "data.bin." + std::to_string(c.pieces + 1)));

        // Merges from the first piece into a "joined" folder that "--new-folder" creates, so the
        // join cannot land on the source.
        const auto merge =
            run({"merge", dest + "data.bin.1", "--dest", work + "joined", "--new-folder"});
        ASSERT_EQ(merge.status, 0) << merge.err;
        EXPECT_EQ(merge.out, "Joined " + std::to_string(c.pieces) +
                                 (c.pieces == 1 ? " piece" : " pieces") + " into '" +
                                 m_folder / (caseFolder + "joined/data.bin") + "'.\n");
        // The join is required to be byte exact against the original pattern.
        EXPECT_TRUE(readFile(work + "joined/data.bin") == bytes);
    }
}

// The split moves the current directory into the destination; a relative name read again
// afterwards would hit the decoy there.
TEST_F(SplitRun, DeleteSourceDeletesTheFileThatWasSplitAndNoOther)
{
    // Source and destination in separate folders, so the relative "./data.bin" names only the
    // source.
    std::filesystem::create_directories(m_folder / "in");
    std::filesystem::create_directories(m_folder / "out");
    const auto bytes = patternBytes(2500);
    writeFile(m_folder / "in/data.bin", bytes);
    // A file of the same name in the destination; it must come through the split unchanged.
    writeFile(m_folder / "out/data.bin", "decoy");
    std::filesystem::current_path(m_folder / "in");

    // "--size=1000" is the joined form of the option, next to the split form used elsewhere.
    const auto outcome =
        run({"split", "--delete-source", "./data.bin", "--size=1000", "--dest", "../out"});

    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The source is gone while the decoy still holds its text.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "in/data.bin"));
    EXPECT_EQ(readFile(m_folder / "out/data.bin"), "decoy");
    EXPECT_TRUE(readFile(m_folder / "out/data.bin.1") + readFile(m_folder / "out/data.bin.2") +
                    readFile(m_folder / "out/data.bin.3") ==
                bytes);
    // The destination is printed as given, joined to the starting folder: "in/../out/" is not
    // shortened.
    EXPECT_EQ(outcome.out, "Split '" + m_folder / "in/data.bin" + "' into 3 pieces in '" +
                               m_folder / "in/../out/" + "'.\n");
}

// Three splits that stop early with different statuses; in each, the source must survive
// "--delete-source".
TEST_F(SplitRun, DeleteSourceKeepsTheSourceWhenTheSplitDidNotComplete)
{
    struct Case
    {
        std::string content;
        std::vector<std::string> options;
        int status;
    };
    const std::vector<Case> cases = {
        {patternBytes(2500), {"--size", "1000"}, 6}, // data.bin.2 exists and is kept
        {"", {}, 3},
        {patternBytes(10), {"--dest", "nowhere"}, 2},
    };
    // The same two files are rewritten for each case, so each case starts from a known state.
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status));
        std::filesystem::current_path(m_folder.path());
        writeFile(m_folder / "data.bin", c.content);
        // The existing piece 2 must be untouched whether or not the split reaches it.
        writeFile(m_folder / "data.bin.2", "existing");
        const auto outcome = run(concat({"split", "data.bin", "--delete-source"}, c.options));
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(readFile(m_folder / "data.bin") == c.content);
        EXPECT_EQ(readFile(m_folder / "data.bin.2"), "existing");
        // Nothing is reported as done on standard output.
        EXPECT_EQ(outcome.out, "");
    }
}

// Covers "--batch", which writes data.bin.bat and data.bin.sh beside the pieces, and the consent
// needed to replace old copies.
TEST_F(SplitRun, BatchWritesBothMergeScriptsAndReplacesOldOnesOnlyWithConsent)
{
    writeFile(m_folder / "data.bin", patternBytes(2500));
    writeFile(m_folder / "data.bin.bat", "old");
    writeFile(m_folder / "data.bin.sh", "old");

    // The user's files, like pieces: without a terminal to ask, they stay and nothing is written.
    auto outcome = run({"split", "--batch", "--size", "1000", "data.bin"});
    // Status 6 as for a kept piece: old scripts are treated the same way.
    EXPECT_EQ(outcome.status, 6) << outcome.err;
    EXPECT_EQ(readFile(m_folder / "data.bin.bat"), "old");
    EXPECT_EQ(readFile(m_folder / "data.bin.sh"), "old");
    // The refusal comes before any piece is written.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin.1"));

    // "--yes" gives the consent, so both scripts are replaced and the split completes.
    outcome = run({"split", "--batch", "--yes", "--size", "1000", "data.bin"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The batch file checks what the checksum files hold.
    PieceSet set{3, {1000, 1000, 500}};
    // SHA-256 of a whole string, computed in one update.
    const auto digestOf = [](const std::string& bytes) {
        Sha256 hash;
        hash.update(bytes.data(), bytes.size());
        return hash.finish();
    };
    for (int number = 1; number <= 3; ++number)
        set.digests.push_back(
            digestOf(readFile(m_folder / ("data.bin." + std::to_string(number)))));
    set.whole = digestOf(readFile(m_folder / "data.bin"));
    // The expected texts come from the same generators, given the file, the set and the program's
    // title and web address, so the test pins what the split passes them.
    EXPECT_EQ(readFile(m_folder / "data.bin.bat"),
              mergebatch::text(m_folder / "data.bin", set, config::kTitle, config::kUrlWeb));
    EXPECT_EQ(readFile(m_folder / "data.bin.sh"), mergescript::text(m_folder / "data.bin", set));
#ifndef _WIN32
    // access with X_OK returns 0 only when the file may be executed.
    EXPECT_EQ(::access((m_folder / "data.bin.sh").c_str(), X_OK), 0) << "N.sh is executable";
#endif
}

// Zero-padded names on request, for other programs' joiners; merge and verify take the set by its
// first piece, and the checksum file and the scripts name the pieces as they were written.
TEST_F(SplitRun, NamingZeroPaddedWritesPaddedNamesThatMergeAndVerifyRead)
{
    const auto bytes = patternBytes(2500);
    writeFile(m_folder / "data.bin", bytes);

    // "--naming 001" asks for three-digit, zero-padded piece numbers.
    const auto split = run({"split", "--naming", "001", "--batch", "--size", "1000", "data.bin"});
    ASSERT_EQ(split.status, 0) << split.err;
    for (const auto* name : {"data.bin.001", "data.bin.002", "data.bin.003"})
        EXPECT_TRUE(std::filesystem::exists(m_folder / name)) << name;
    // The unpadded name must not appear alongside the padded ones.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin.1"));
    // A checksum line ends with two spaces and the padded name, the same form the line lambda near
    // the end builds.
    EXPECT_TRUE(contains(readFile(m_folder / "data.bin.sha256"), "  data.bin.003\n"));
    EXPECT_TRUE(contains(readFile(m_folder / "data.bin.bat"), "\"data.bin.003\""));
    // The shell script holds a line "z=3" for this padded set.
    EXPECT_TRUE(contains(readFile(m_folder / "data.bin.sh"), "\nz=3\n"));

    const auto verify = run({"verify", "data.bin.001"});
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_TRUE(contains(verify.out, "(4 checked)")) << verify.out; // three pieces and the file
    // Merge is given the padded first piece and must find the other two by the same naming.
    const auto merge = run({"merge", "data.bin.001", "--dest", "joined", "--new-folder"});
    ASSERT_EQ(merge.status, 0) << merge.err;
    EXPECT_TRUE(contains(merge.out, "Joined 3 pieces")) << merge.out;
    EXPECT_TRUE(readFile(m_folder / "joined/data.bin") == bytes);
}

// A folder standing where a script must go; the split must fail before writing any piece.
TEST_F(SplitRun, BatchNamesTheScriptThatCannotBeWrittenBeforeAnyPiece)
{
    // One case for each script name.
    for (const std::string script : {"data.bin.bat", "data.bin.sh"}) {
        SCOPED_TRACE(script);
        std::filesystem::current_path(m_folder.path());
        writeFile(m_folder / "data.bin", patternBytes(2500));
        // A folder in place of the script produces the "not a regular file" message.
        std::filesystem::create_directory(m_folder / script);

        // Even with "--delete-source" and "--yes", the failure leaves the source in place.
        const auto outcome =
            run({"split", "--batch", "--delete-source", "--yes", "--size", "1000", "data.bin"});

        // Status 5, the status the split also gives for too many pieces and for an unexpected
        // error.
        EXPECT_EQ(outcome.status, 5);
        EXPECT_TRUE(contains(outcome.err, (m_folder / script) + ": not a regular file"))
            << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "nothing was written")) << outcome.err;
        EXPECT_TRUE(std::filesystem::exists(m_folder / "data.bin"));
        EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin.1"));
        // The folder is removed so the next case meets only its own.
        std::filesystem::remove(m_folder / script);
    }
}

// Source names the batch file cannot hold are refused before any output; the destination folder is
// not even created.
TEST_F(SplitRun, BatchRefusesANameItCannotWriteBeforeAnyPiece)
{
    struct
    {
        std::string name;
        std::string sentence; ///< after the quoted name
        // Only cases marked true run on Windows, which refuses the other names itself.
        bool windowsHoldsIt;
    } const cases[] = {
        // A quote breaks the batch line; the others would name a stream, a device or another
        // folder.
        {"say \"hi\".bin", "' cannot stand in a batch file", false},
        {"CON.txt", "Windows cannot hold the name 'CON.txt'", false},
        {"a:b.bin", "Windows cannot hold the name 'a:b.bin'", false},
        {"back\\slash.bin", "Windows cannot hold the name 'back\\slash.bin'", false},
        // The checks' loops would read parts of it as their variable.
        {"%kijlmoqruvwybceghKIJLMOQRUVWYBCEGH",
         "' holds a % and every letter the batch file's checks could use", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        // Windows keeps the others out of its folders (and CON.txt is the console).
        if (!c.windowsHoldsIt)
            continue;
#endif
        std::filesystem::current_path(m_folder.path());
        // The source is created under the very name being tested.
        writeFile(m_folder / c.name, patternBytes(2500));
        // Taken after the source exists, so only the command's effects can make the snapshots
        // differ.
        const auto before = snapshot();

        // "--new-folder" would create "out"; the unchanged snapshot shows it was not created.
        const auto outcome =
            run({"split", "--batch", "--size", "1000", "--dest", "out", "--new-folder", c.name});

        // Status 64, the same as for "--parts" values that cannot be used.
        EXPECT_EQ(outcome.status, 64);
        EXPECT_TRUE(contains(outcome.err, c.sentence)) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "rename the file or split without '--batch'"))
            << outcome.err;
        // The whole folder is unchanged: no pieces, scripts or destination folder.
        EXPECT_EQ(snapshot(), before);
        // The source is removed so the next case starts from the same state.
        std::filesystem::remove(m_folder / c.name);
    }
}

// A source or piece held open elsewhere gives status 7, whether split or merge meets it.
TEST_F(SplitRun, AFileAnotherProgramHoldsHasItsOwnStatus)
{
    writeFile(m_folder / "data.bin", patternBytes(2500));
    // A two-piece set for the merge cases.
    writeFile(m_folder / "set.1", "abc");
    writeFile(m_folder / "set.2", "def");
    struct Case
    {
        std::string held;
        std::vector<std::string> args;
        std::string after; // what the sentence adds
    };
    // The first piece is checked before the merge, a later one by the merge itself.
    const Case cases[] = {{"data.bin", {"split", "data.bin", "--size", "1000"}, ""},
                          {"set.1", {"merge", "set.1"}, ""},
                          {"set.2", {"merge", "set.1"}, "; nothing was joined"}};
    // Structured bindings name the three fields of each case.
    for (const auto& [held, args, after] : cases) {
        SCOPED_TRACE(held);
        std::filesystem::current_path(m_folder.path());
        // Another split holds the file as this program does: with an exclusive lock.
        SystemFileSystem other;
        // The handle lives until the end of the loop body, so the file stays held through run and
        // is let go before the next case.
        const auto lock = other.openRead(m_folder / held);
        ASSERT_NE(lock, nullptr);
        const auto before = snapshot();

        const auto outcome = run(args);

        EXPECT_EQ(outcome.status, 7) << outcome.err;
        // The sentence is identical for every case except the tail "after", which only the piece
        // the merge meets mid-way adds.
        EXPECT_EQ(outcome.err, "quillo-cli: '" + m_folder / held +
                                   "' is held open by another program (perhaps another split or "
                                   "merge); try again once it is closed" +
                                   after + ".\n");
        EXPECT_EQ(snapshot(), before);
    }
}

// A set with pieces 1, 2, 4 and 6: the gap at 3 must stop the merge before any output.
TEST_F(MergeRun, AGapBeforeHigherPiecesJoinsNothingAndEndsWithItsOwnStatus)
{
    // Each file's content is its own name, so any joined output would be easy to spot.
    for (const auto& name : {"set.1", "set.2", "set.4", "set.6"})
        writeFile(m_folder / name, name);
    const auto before = snapshot();

    // "--yes" does not answer past a gap.
    const auto outcome = run({"merge", "set.1", "--dest", ".", "--yes"});

    EXPECT_EQ(outcome.status, 8);
    EXPECT_EQ(outcome.out, "");
    // Only the first missing piece, set.3, is named, though set.5 is missing too.
    EXPECT_EQ(outcome.err, "quillo-cli: piece '" + m_folder / "set.3" +
                               "' is missing, though higher-numbered pieces lie beside it; "
                               "nothing was joined.\n");
    EXPECT_EQ(snapshot(), before);
}

// Bad sources and destinations, each refused with its own status and a message naming the path,
// with nothing written.
TEST_F(SplitRun, RefusesBadInputNamingTheFileOrFolder)
{
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    writeFile(m_folder / "data.bin", patternBytes(100));
    writeFile(m_folder / "empty.bin", "");
    writeFile(m_folder / "set.1", "one");
#ifndef _WIN32
    // A named pipe: it exists but is not a plain file.
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0666), 0);
    // A link to a path that is never created, so it points at nothing.
    ASSERT_EQ(::symlink((m_folder / "gone").c_str(), (m_folder / "dangling").c_str()), 0);
#endif
    // f ends with a separator, so names are appended directly after it.
    const auto& f = m_folder.path();
    // "--parts 60" on 100 bytes: by the same rounding up that gives 834 for 2500 in 3, pieces
    // would be 2 bytes, and 50 of them already hold all 100 bytes, leaving the rest empty.
    const std::vector<Case> cases = {
        {{"split", "missing.bin"}, 1, "quillo-cli: '" + f + "missing.bin' does not exist.\n"},
#ifndef _WIN32
        // No pipes on Windows, and only administrators may make links.
        {{"split", "dangling"}, 1, "quillo-cli: '" + f + "dangling' does not exist.\n"},
        {{"split", "fifo"}, 1, "quillo-cli: '" + f + "fifo' is not a plain file.\n"},
#endif
        {{"split", "."}, 1, "quillo-cli: '" + f + "' is a folder, not a file.\n"},
        {{"merge", "missing.bin.1"}, 1, "quillo-cli: '" + f + "missing.bin.1' does not exist.\n"},
        {{"split", "empty.bin"},
         3,
         "quillo-cli: '" + f + "empty.bin' is empty; there is nothing to split.\n"},
        {{"split", "data.bin", "--parts", "60"},
         64,
         "quillo-cli: '" + f +
             "data.bin' (100 bytes) cannot be cut into 60 pieces of equal size; give fewer "
             "parts.\n"},
        {{"split", "empty.bin", "--parts", "2"},
         3,
         "quillo-cli: '" + f + "empty.bin' is empty; there is nothing to split.\n"},
        // The destination is looked at before the engine, which could only say it cannot use it.
        {{"split", "data.bin", "--dest", "nowhere"},
         2,
         "quillo-cli: the destination '" + f +
             "nowhere' does not exist ('--new-folder' creates "
             "it).\n"},
        {{"merge", "set.1", "--dest", "nowhere/"},
         2,
         // The folder is named as the program holds it: with the system's separator at its end.
         "quillo-cli: the destination '" + f + "nowhere" + quillo::path::kSeparator +
             "' does not exist ('--new-folder' creates it).\n"},
        {{"split", "data.bin", "--dest", "empty.bin", "--new-folder"},
         2,
         "quillo-cli: the destination '" + f + "empty.bin' is a file, not a folder.\n"},
        {{"merge", "set.1", "--dest", "empty.bin/"},
         2,
         "quillo-cli: the destination '" + f + "empty.bin" + quillo::path::kSeparator +
             "' is a file, not a folder.\n"},
#ifndef _WIN32
        {{"split", "data.bin", "--dest", "fifo"},
         2,
         "quillo-cli: the destination '" + f + "fifo' is not a folder.\n"},
#endif
    };
    // One snapshot before all cases and one after: no case may leave anything behind.
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case resolves its relative names against the fixture folder.
        std::filesystem::current_path(f);
        const auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(snapshot(), before);
}

// A piece count that would make pieces larger than the biggest size is refused before any piece.
TEST_F(SplitRun, PartsWhosePiecesWouldPassTheLargestSizeAreRefused)
{
    writeFile(m_folder / "huge.bin", ""); // sparse: takes no room
    // 8589934591 bytes in 2 parts gives pieces of 4294967296 bytes when rounded up, one over the
    // 4294967295 the message names.
    std::filesystem::resize_file(m_folder / "huge.bin", 8589934591);
    std::filesystem::current_path(m_folder.path());

    const auto refused = run({"split", "huge.bin", "--parts", "2"});
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(refused.err, "quillo-cli: '--parts 2' would make the pieces of '" + m_folder.path() +
                               "huge.bin' larger than 4294967295 bytes; give more parts.\n");
    // The refusal comes before the first piece.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "huge.bin.1"));
}

// How one overwrite scenario must end, shared by the split and merge tests below.
struct OverwriteCase
{
    std::string name;
    std::vector<std::string> flags;
    CliTest::Terminal terminal;
    // Whether the old file ends up replaced.
    bool replaced;
    // Whether the "Replace it? [y/N]" question appears on standard error.
    bool asked;
};

// The answer is taken only when input is a terminal (the second terminal field); a leading space
// and capitals are accepted, while Enter or end of input keep the file.
const std::vector<OverwriteCase> kOverwriteCases = {
    {"no terminal keeps", {}, {}, false, false},
    {"piped answer is not taken", {}, {"y\n", false, false}, false, false},
    {"--yes replaces", {"--yes"}, {}, true, false},
    {"--no-clobber keeps unasked", {"--no-clobber"}, {"y\n", true, false}, false, false},
    {"answer y replaces", {}, {"y\n", true, false}, true, true},
    {"answer Yes replaces", {}, {" Yes\n", true, false}, true, true},
    {"Enter keeps", {}, {"\n", true, false}, false, true},
    {"end of input keeps", {}, {"", true, false}, false, true},
};

TEST_F(SplitRun, AsksBeforeReplacingAPieceAndNeverReplacesSilently)
{
    const auto bytes = patternBytes(2500);
    writeFile(m_folder / "data.bin", bytes);
    const auto piece = m_folder / "data.bin.1";
    for (const auto& c : kOverwriteCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(m_folder.path());
        // Files left by a case that replaced the piece are removed, so only piece 1 is in the way.
        for (const auto* name :
             {"data.bin.2", "data.bin.3", "data.bin.sha256", "data.bin.whole.sha256"})
            std::filesystem::remove(m_folder / name);
        // Piece 1 is reset for every case, since a replacing case overwrites it.
        writeFile(piece, "old piece");

        const auto outcome =
            run(concat({"split", "data.bin", "--size", "1000"}, c.flags), c.terminal);

        // The prompt names the full piece path.
        EXPECT_EQ(contains(outcome.err, piece + " exists. Replace it? [y/N] "), c.asked)
            << outcome.err;
        if (c.replaced) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_TRUE(readFile(piece) == bytes.substr(0, 1000));
        } else {
            // A kept piece ends the split with status 6.
            EXPECT_EQ(outcome.status, 6);
            EXPECT_EQ(readFile(piece), "old piece");
            // No later piece is written once piece 1 is kept.
            EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin.2"));
            EXPECT_TRUE(contains(outcome.err, "'" + piece + "' exists and was not replaced"))
                << outcome.err;
            // The message says the split wrote nothing.
            EXPECT_TRUE(contains(outcome.err, "nothing was written")) << outcome.err;
        }
    }
}

// The same scenarios for the joined file: a kept target ends the merge with status 4, not the
// split's 6.
TEST_F(MergeRun, AsksBeforeReplacingTheJoinedFileAndNeverReplacesSilently)
{
    writeFile(m_folder / "data.bin.1", "abc");
    writeFile(m_folder / "data.bin.2", "def");
    writeFile(m_folder / "data.bin.3", "g");
    std::filesystem::create_directory(m_folder / "out");
    const auto target = m_folder / "out/data.bin";
    for (const auto& c : kOverwriteCases) {
        SCOPED_TRACE(c.name);
        // The target is reset each case, since a replacing case overwrites it.
        writeFile(target, "old file");

        const auto outcome =
            run(concat({"merge", "data.bin.1", "--dest", "out"}, c.flags), c.terminal);

        EXPECT_EQ(contains(outcome.err, target + " exists. Replace it? [y/N] "), c.asked)
            << outcome.err;
        if (c.replaced) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            // The three pieces of 3, 3 and 1 bytes are joined in order.
            EXPECT_EQ(readFile(target), "abcdefg");
        } else {
            EXPECT_EQ(outcome.status, 4);
            EXPECT_EQ(readFile(target), "old file");
            EXPECT_TRUE(contains(outcome.err, "'" + target + "' exists and was not replaced"))
                << outcome.err;
        }
    }
}

// A set without a checksum file whose second piece came short: refused with a status of its
// own unless --irregular is given or the user, asked on the terminal, agrees.
TEST_F(MergeRun, APieceOfAnotherSizeBeforeTheLastIsJoinedOnlyWhenAllowed)
{
    // A first piece of 1000 bytes sets the size the others are compared with.
    writeFile(m_folder / "set.1", std::string(1000, '1'));
    // Piece 2 holds only 600 bytes.
    writeFile(m_folder / "set.2", std::string(600, '2'));
    writeFile(m_folder / "set.3", std::string(1000, '3'));
    // The last piece may be shorter; only piece 2 triggers the check.
    writeFile(m_folder / "set.4", "4");
    const auto joined =
        std::string(1000, '1') + std::string(600, '2') + std::string(1000, '3') + "4";
    // The question asked on a terminal.
    const auto question =
        m_folder / "set.2" +
        " holds 600 bytes, but the first piece holds 1000: it may have been cut short in "
        "transfer. Join anyway? [y/N] ";
    // The start of the refusal; its ending depends on why no answer was taken.
    const auto refusal = "quillo-cli: '" + m_folder / "set.2" +
                         "' holds 600 bytes, but the first piece holds 1000: it may have been "
                         "cut short in transfer, and there is no checksum file to tell; nothing "
                         "was joined";
    const struct
    {
        const char* name;
        std::vector<std::string> flags;
        CliTest::Terminal terminal;
        bool joins;
        bool asked;
        std::string err; ///< all of it, where it is known in advance
    } cases[] = {
        {"no terminal refuses",
         {},
         {},
         false,
         false,
         refusal + " (there is no terminal to ask; '--irregular' joins anyway).\n"},
        {"answer n refuses", {}, {"n\n", true, false}, false, true, {}},
        {"answer y joins", {}, {"y\n", true, false}, true, true, ""},
        {"--irregular joins unasked", {"--irregular"}, {"y\n", true, false}, true, false, ""},
        {"--yes is no answer to this", {"--yes"}, {}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the output of a joining case so "out" starts empty.
        std::filesystem::remove(m_folder / "out/set");
        std::filesystem::create_directories(m_folder / "out");
        const auto outcome = run(concat({"merge", "set.1", "--dest", "out"}, c.flags), c.terminal);
        EXPECT_EQ(contains(outcome.err, question), c.asked) << outcome.err;
        if (c.joins) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(readFile(m_folder / "out/set"), joined);
            continue;
        }
        // Status 14 for a refused short piece.
        EXPECT_EQ(outcome.status, 14);
        EXPECT_TRUE(contains(outcome.err, refusal)) << outcome.err;
        if (!c.err.empty())
            EXPECT_EQ(outcome.err, c.err);
        // A refusal must leave "out" empty: no partial join.
        EXPECT_TRUE(std::filesystem::is_empty(m_folder / "out")) << "nothing may be written";
    }
    // verify refuses "--irregular" with status 64.
    EXPECT_EQ(run({"verify", "set.1", "--irregular"}).status, 64);
}

// With no "--dest", the joined file goes beside the pieces, not into the current folder.
TEST_F(MergeRun, JoinsIntoThePiecesFolderByDefault)
{
    std::filesystem::create_directory(m_folder / "pieces");
    writeFile(m_folder / "pieces/data.bin.1", "abc");
    writeFile(m_folder / "pieces/data.bin.2", "de");

    const auto outcome = run({"merge", "pieces/data.bin.1"});

    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(readFile(m_folder / "pieces/data.bin"), "abcde");
    EXPECT_EQ(outcome.out, "Joined 2 pieces into '" + m_folder / "pieces/data.bin" + "'.\n");
}

TEST_F(SplitRun, ShowsProgressOnlyWhenStandardErrorIsATerminal)
{
    // 3 MiB, so three 1 MiB pieces and a progress line that reaches 3.0 MiB.
    writeFile(m_folder / "data.bin", patternBytes(3 * 1048576));
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "no terminal");
        std::filesystem::current_path(m_folder.path());
        // The third terminal field says whether standard error is a terminal; input is not.
        const auto split = run({"split", "--yes", "data.bin", "--size", "1M", "--cache", "1"},
                               {"", false, terminal});
        const auto merge = run({"merge", "--yes", "data.bin.1", "--dest", "joined", "--new-folder"},
                               {"", false, terminal});
        ASSERT_EQ(split.status, 0) << split.err;
        ASSERT_EQ(merge.status, 0) << merge.err;
        for (const auto* err : {&split.err, &merge.err}) {
            if (terminal) {
                // A terminal gets a progress line drawn with a carriage return at its start.
                EXPECT_TRUE(err->starts_with("\r")) << *err;
                EXPECT_TRUE(contains(*err, "100%  3.0 MiB of 3.0 MiB")) << *err;
                EXPECT_TRUE(err->ends_with("\n")) << *err;
                // The line is ended exactly once, by the one newline at the end.
                EXPECT_EQ(std::count(err->begin(), err->end(), '\n'), 1) << *err;
            } else {
                // Without a terminal the progress meter writes nothing at all.
                EXPECT_EQ(*err, "");
            }
        }
    }
}

/** The real disk with as little room as a test needs, until somebody changes the disk. */
class CrampedFileSystem final : public FileSystem
{
public:
    // Every member except freeSpace, createNewFile and leaveCurrentDirectory only forwards to the
    // real disk.
    bool fileExists(const std::string& p) override { return m_disk.fileExists(p); }
    bool folderExists(const std::string& p) override { return m_disk.folderExists(p); }
    bool pathExists(const std::string& p) override { return m_disk.pathExists(p); }
    std::optional<std::uint64_t> sizeOfFile(const std::string& p) override
    {
        return m_disk.sizeOfFile(p);
    }
    Status createFolder(const std::string& p) override { return m_disk.createFolder(p); }
    Status removeFolder(const std::string& p) override { return m_disk.removeFolder(p); }
    std::string currentDirectory() override { return m_disk.currentDirectory(); }
    // The first call to this is what freeSpace takes as a change of disk.
    void leaveCurrentDirectory() override
    {
        m_changed = true;
        m_disk.leaveCurrentDirectory();
    }
    DriveKind driveKind(const std::string& folder) override { return m_disk.driveKind(folder); }
    // Room for one 1000-byte piece on the first disk; plenty on the next.
    std::optional<std::uint64_t> freeSpace(const std::string&) override
    {
        // After a disk change, 1 GiB is reported, room for any remaining piece.
        if (m_changed)
            return std::uint64_t{1} << 30;
        // Before any piece is created, 1500 bytes fit one 1000-byte piece; after it, 500 bytes do
        // not fit piece 2.
        return m_created == 0 ? 1500 : 500;
    }
    Status deleteFile(const std::string& p) override { return m_disk.deleteFile(p); }
    Status syncFolder(const std::string& p) override { return m_disk.syncFolder(p); }
    Result<std::unique_ptr<File>> openRead(const std::string& p) override
    {
        return m_disk.openRead(p);
    }
    Result<std::unique_ptr<File>> createFile(const std::string& p) override
    {
        return m_disk.createFile(p);
    }
    // Counts new files, which drives the drop in free space; createFile is not counted.
    Result<std::unique_ptr<File>> createNewFile(const std::string& p) override
    {
        ++m_created;
        return m_disk.createNewFile(p);
    }
    EntryKind entryKind(const std::string& p) override { return m_disk.entryKind(p); }
    std::optional<FileIdentity> identityOf(const std::string& p) override
    {
        return m_disk.identityOf(p);
    }
    std::vector<std::string> listFolder(const std::string& p) override
    {
        return m_disk.listFolder(p);
    }
    std::optional<std::size_t> nameLimit(const std::string& p) override
    {
        return m_disk.nameLimit(p);
    }
    Status renameFile(const std::string& from, const std::string& to) override
    {
        return m_disk.renameFile(from, to);
    }
    Status renameNoReplace(const std::string& from, const std::string& to) override
    {
        return m_disk.renameNoReplace(from, to);
    }
    Result<std::unique_ptr<FileLock>> lockFile(const std::string& p) override
    {
        return m_disk.lockFile(p);
    }
    bool coarseTimes(const std::string& p) override { return m_disk.coarseTimes(p); }
    bool makeExecutable(const std::string& p) override { return m_disk.makeExecutable(p); }
    int lastError() const override { return m_disk.lastError(); }

private:
    // The real file system that all calls reach.
    SystemFileSystem m_disk;
    // Number of createNewFile calls so far.
    int m_created = 0;
    // Set once leaveCurrentDirectory is called, and never cleared.
    bool m_changed = false;
};

// Piece 2 finds no room: the next disk is asked for only when input is a terminal.
TEST_F(SplitRun, AsksForTheNextDiskOnlyOnATerminal)
{
    struct Case
    {
        std::string name;
        std::vector<std::string> flags;
        CliTest::Terminal terminal;
        int status;
        std::string message;
    };
    // The prompt, naming the folder the pieces go to.
    const auto prompt =
        "No room for piece 2 on " + m_folder.path() +
        ". Insert the next disk and press Enter, type the folder it appears at, or type q "
        "to stop: ";
    // The disk in the drive was never changed: the piece on it goes with the incomplete set.
    const auto removed = "the pieces written in '" + m_folder.path() + "' were removed.\n";
    // "--yes" does not replace a terminal here; end of input adds a newline after the prompt, as
    // nothing typed ended the line; after Enter the split completes and deletes the source.
    const std::vector<Case> cases = {
        {"no terminal",
         {"--yes"},
         {"\n", false, false},
         4,
         "quillo-cli: no room for piece 2 on '" + m_folder.path() +
             "' and no terminal to ask for the next disk; " + removed},
        {"q stops",
         {},
         {"q\n", true, false},
         4,
         prompt + "quillo-cli: disk change declined; " + removed},
        {"end of input stops",
         {},
         {"", true, false},
         4,
         prompt + "\nquillo-cli: disk change declined; " + removed},
        {"Enter goes on", {"--delete-source"}, {"\n", true, false}, 0, prompt},
    };
    const auto bytes = patternBytes(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(m_folder.path());
        // Pieces from an earlier case are removed.
        for (const auto* n : {"data.bin.1", "data.bin.2", "data.bin.3"})
            std::filesystem::remove(m_folder / n);
        writeFile(m_folder / "data.bin", bytes);
        // A fresh wrapper per case, so its counter and change flag start over.
        CrampedFileSystem disk;

        // The wrapper is passed to run in place of the default file system.
        const auto outcome =
            run(concat({"split", "data.bin", "--size", "1000"}, c.flags), c.terminal, &disk);

        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.message);
        if (c.status == 0) {
            // Piece 1 holds the first 1000 bytes; pieces 2 and 3 together hold the other 2000.
            EXPECT_TRUE(readFile(m_folder / "data.bin.1") == bytes.substr(0, 1000));
            EXPECT_TRUE(readFile(m_folder / "data.bin.2") + readFile(m_folder / "data.bin.3") ==
                        bytes.substr(1000));
            // "--delete-source" removed the source once the set was complete.
            EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin"));
        } else {
            // Neither piece remains after a stop.
            EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin.1"));
            EXPECT_FALSE(std::filesystem::exists(m_folder / "data.bin.2"));
        }
    }
}

} // namespace
} // namespace quillo::cli::test

namespace quillo::cli::test {
namespace {

using quillo::test::SimulatedFileSystem;

// A full path on Windows starts with a drive, which the simulated disk passes over.
#ifdef _WIN32
const std::string kDrive = "C:";
#else
// Empty here; on Windows a drive is put before each full path.
const std::string kDrive;
#endif

// Runs on a simulated disk: a source in /data, a destination /out.
class SimulatedRun : public CliTest
{
protected:
    // Seeds the disk: a 2500-byte source and a two-piece set in /data, an empty /out, and /data as
    // the current folder.
    SimulatedRun()
    {
        m_disk.addFolder("/data");
        m_disk.addFolder("/out");
        m_disk.addFile("/data/a.bin", std::string(2500, 'a'));
        m_disk.addFile("/data/set.1", "one");
        m_disk.addFile("/data/set.2", "two");
        m_disk.setCurrentDirectory("/data");
    }

    // Runs the command on the simulated disk instead of the real one.
    Outcome runOnDisk(const std::vector<std::string>& args, const Terminal& terminal = {})
    {
        return run(args, terminal, &m_disk);
    }

    SimulatedFileSystem m_disk;
};

// A stick that keeps only 2,000 of the 2,500 bytes written to it: the read-back names the piece
// it spoilt and the stick, and the source stays although it was to be deleted.
TEST_F(SimulatedRun, AReadBackThatDiffersStopsTheSplitAndKeepsTheSource)
{
    // A removable medium of 1,000,000 bytes that keeps only 2000 of what is written to it.
    m_disk.addFolder("/media/stick");
    m_disk.insertMedium("/media/stick", DriveKind::Removable, 1'000'000);
    m_disk.setFakeCapacity("/media/stick", 2000);
    // Bytes that differ from each other, or a wrapped write would change nothing.
    const auto bytes = patternBytes(2500);
    m_disk.addFile("/data/film", bytes);
    // "--read-back" reads each piece again after writing it; "--delete-source" must not take
    // effect on failure.
    const auto outcome = runOnDisk({"split", kDrive + "/data/film", "--size", "1000", "--read-back",
                                    "--delete-source", "--dest", kDrive + "/media/stick"});
    // Status 13 for a read-back mismatch.
    EXPECT_EQ(outcome.status, 13);
    // The destination is named with a separator at its end.
    const auto stick = kDrive + "/media/stick" + quillo::path::kSeparator;
    EXPECT_EQ(outcome.err, "quillo-cli: the data read back from '" + stick +
                               "film.1' on '/media/stick' differs from what was written: the "
                               "disk may be faulty or smaller than it claims; the pieces written "
                               "in '" +
                               stick + "' were removed, and '" + kDrive + "/data/film' was kept.\n")
        << outcome.err;
    // The source is unchanged.
    EXPECT_EQ(m_disk.content("/data/film"), bytes);
    // Every piece written on the stick was removed.
    EXPECT_TRUE(m_disk.listFolder("/media/stick").empty());

    // Without the option the same stick passes for a good one.
    const auto unchecked =
        runOnDisk({"split", "film", "--size", "1000", "--dest", kDrive + "/media/stick"});
    EXPECT_EQ(unchecked.status, 0) << unchecked.err;
}

TEST_F(SimulatedRun, WhatASplitCannotDoIsSaidWithItsReason)
{
    // More pieces than a set may have: refused before the first byte, naming the count.
    m_disk.addPatternFile("/data/big", 3'000'000);
    // 3,000,000 bytes at 2 bytes a piece gives 1,500,000 pieces, over the limit of 1,000,000.
    auto outcome = runOnDisk({"split", "big", "--size", "2"});
    EXPECT_EQ(outcome.status, 5);
    EXPECT_TRUE(contains(outcome.err, "would be cut into 1500000 pieces, more than the 1000000"))
        << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "nothing was written")) << outcome.err;
    EXPECT_FALSE(m_disk.exists("/data/big.1"));

#ifndef _WIN32
    // A name no checksum line can hold: the split goes on without one, and says so.
    m_disk.addFile("/data/back\\slash", "bytes");
    outcome = runOnDisk({"split", "back\\slash", "--size", "2"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "no checksum file was written")) << outcome.err;
#endif
}

TEST_F(SimulatedRun, ADestinationThatRefusesFilesIsStatusTwo)
{
    // Creating any file under /out/ fails with an access-denied code.
    m_disk.failOn(SimulatedFileSystem::Call::Create, "/out/", quillo::test::code::kAccessDenied);
    const auto folder = kDrive + "/out/";
    const auto split = runOnDisk({"split", "a.bin", "--size", "1000", "--dest", folder});
    EXPECT_EQ(split.status, 2);
    // The message names the folder and gives the system's own text for the code in brackets.
    EXPECT_EQ(split.err, "quillo-cli: the destination folder '" + folder +
                             "' cannot take pieces (" + folder + ": " +
                             std::system_category().message(quillo::test::code::kAccessDenied) +
                             ").\n");
    // The merge also gives status 2 and leaves no joined file.
    const auto merge = runOnDisk({"merge", kDrive + "/data/set.1", "--dest", kDrive + "/out"});
    EXPECT_EQ(merge.status, 2);
    EXPECT_FALSE(m_disk.exists("/out/set"));
}

// The reason is the system's text for its own code (on Windows not the C library's for that
// number).
TEST_F(SimulatedRun, ASourceThatCannotBeOpenedIsSaidInTheSystemsWords)
{
    const auto denied = quillo::test::code::kAccessDenied;
    // Only opening the source for reading fails.
    m_disk.failOn(SimulatedFileSystem::Call::OpenRead, "/data/a.bin", denied);
    const auto source = kDrive + "/data/a.bin";
    const auto outcome = runOnDisk({"split", source});
    // Status 1, as for a source that does not exist.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "quillo-cli: '" + source + "' cannot be read (" +
                               std::system_category().message(denied) + ").\n");
}

TEST_F(SimulatedRun, AnUnexpectedErrorEndsWithTheCommandsFailureStatus)
{
    // Split and merge each end with their own status on an unexpected exception: 5 and 3.
    for (const auto& [args, status] : {std::pair{std::vector<std::string>{"split", "a.bin"}, 5},
                                       std::pair{std::vector<std::string>{"merge", "set.1"}, 3}}) {
        SCOPED_TRACE(args.front());
        // Any open for reading under /data/ throws a runtime error.
        m_disk.throwOn(SimulatedFileSystem::Call::OpenRead, "/data/",
                       SimulatedFileSystem::Throw::RuntimeError);
        const auto outcome = runOnDisk(args);
        EXPECT_EQ(outcome.status, status);
        EXPECT_TRUE(outcome.err.find("failed (simulated failure)") != std::string::npos)
            << outcome.err;
        // The fault is cleared so the next command starts without it.
        m_disk.clearFaults();
    }
}

TEST_F(SimulatedRun, DeleteSourceSyncsAFullDiskBeforeAskingForTheNext)
{
    m_disk.addFolder("/media/floppy");
    // A removable disk that holds only one 1000-byte piece.
    m_disk.insertMedium("/media/floppy", DriveKind::Removable, 1000);
    // The user presses Enter without changing the disk, then gives up.
    const auto outcome = runOnDisk({"split", "a.bin", "--size", "1000", "--dest",
                                    kDrive + "/media/floppy", "--yes", "--delete-source"},
                                   {"\nq\n", true, false});
    // The user's "q" ends the split with status 4.
    EXPECT_EQ(outcome.status, 4) << outcome.err;
    // The source is kept because the set was not completed.
    EXPECT_TRUE(m_disk.exists("/data/a.bin"));
    // Piece 1 leaves with the disk: it was synced as it was written, and its folder too.
    const auto& journal = m_disk.journal();
    // The journal line that moves the written piece to its final name.
    const auto renamed = std::find_if(journal.begin(), journal.end(), [](const std::string& l) {
        return l.starts_with("rename ") && l.ends_with(" /media/floppy/a.bin.1");
    });
    ASSERT_NE(renamed, journal.end());
    // The temporary name is the word after "rename " (7 characters) up to the next space.
    const auto temporary = renamed->substr(7, renamed->find(' ', 7) - 7);
    // The temporary file was synced before it was renamed.
    EXPECT_NE(std::find(journal.begin(), renamed, "sync " + temporary), renamed);
    // The folder was synced after the rename.
    EXPECT_NE(std::find(renamed, journal.end(), std::string("syncFolder /media/floppy")),
              journal.end());
}

#ifndef _WIN32
// Pieces spread over three disks; the user types where each next one appears.
TEST_F(SimulatedRun, JoinsASetFromThreeDisksAskedForOnTheTerminal)
{
    for (const std::string label : {"ONE", "TWO", "THREE"}) {
        m_disk.addFolder("/media/user/" + label);
        // Capacity 0 for each disk, since these media are only read.
        m_disk.insertMedium("/media/user/" + label, DriveKind::Removable, 0);
    }
    m_disk.addFile("/media/user/ONE/set.1", "one");
    m_disk.addFile("/media/user/ONE/set.2", "two");
    m_disk.addFile("/media/user/TWO/set.3", "three");
    m_disk.addFile("/media/user/THREE/set.4", "four");
    // A relative folder is taken from where the program started, not from where it went since.
    m_disk.setCurrentDirectory("/media/user");
    // Input: a full folder, then "THREE" resolved against /media/user, then "e" to end the set.
    const auto outcome = runOnDisk({"merge", "/media/user/ONE/set.1", "--dest", "/out"},
                                   {"/media/user/TWO\nTHREE\ne\n", true, false});

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(m_disk.content("/out/set"), "onetwothreefour");
    // The prompt for a piece missing from the folder last searched.
    const auto asked = [](int piece, const std::string& folder) {
        return "Piece " + std::to_string(piece) + " is not in " + folder +
               ". Insert the disk that holds it and press Enter, type the folder it appears at, "
               "type e if the set ends with piece " +
               std::to_string(piece - 1) + ", or type q to stop: ";
    };
    // Pieces 3 and 4 are asked for and found; piece 5 is asked for at THREE and "e" ends the set
    // with piece 4.
    EXPECT_EQ(outcome.err, asked(3, "/media/user/ONE/") + asked(4, "/media/user/TWO/") +
                               asked(5, "/media/user/THREE/"));
}

// Without a terminal a set on a stick ends where its pieces end, unless its checksum file names
// more pieces: those cannot be asked for.
TEST_F(SimulatedRun, AMergeWithoutATerminalAsksForNoDisk)
{
    // One SHA-256 checksum line: the hex digest, two spaces, the name.
    const auto line = [](const std::string& name, const std::string& bytes) {
        Sha256 hash;
        hash.update(bytes.data(), bytes.size());
        return Sha256::hex(hash.finish()) + "  " + name + "\n";
    };
    const struct
    {
        const char* name;
        bool listsAThirdPiece;
        int status;
        std::string err;
        std::string joined;
    } cases[] = {
        {"the set ends with its last piece", false, 0, "", "onetwo"},
        {"the checksum file names one more", true, 4,
         "quillo-cli: the next piece is on another disk and there is no terminal to ask for it; "
         "nothing was joined.\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a stick and into a folder of its own.
        const std::string stick = std::string("/media/") + (c.listsAThirdPiece ? "b" : "a");
        const std::string out = std::string("/out/") + (c.listsAThirdPiece ? "b" : "a");
        m_disk.addFolder(out);
        m_disk.addFolder(stick);
        m_disk.insertMedium(stick, DriveKind::Removable, 0);
        m_disk.addFile(stick + "/set.1", "one");
        m_disk.addFile(stick + "/set.2", "two");
        if (c.listsAThirdPiece) {
            // The checksum file names a third piece that is on no disk.
            m_disk.addFile(stick + "/set.sha256",
                           line("set.1", "one") + line("set.2", "two") + line("set.3", "three"));
            // The checksum of the whole joined file.
            m_disk.addFile(stick + "/set.whole.sha256", line("set", "onetwothree"));
        }
        const auto outcome = runOnDisk({"merge", stick + "/set.1", "--dest", out});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        // The joined file exists only when the merge succeeds.
        EXPECT_EQ(m_disk.exists(out + "/set"), !c.joined.empty());
        if (!c.joined.empty()) {
            EXPECT_EQ(m_disk.content(out + "/set"), c.joined);
        }
    }
}
#endif

// "--free-space" into a fixed disk asks before filling it; only "y" or "--yes" lets it go on.
TEST_F(SimulatedRun, FreeSpaceOnAFixedDiskAsksBeforeFillingIt)
{
    const struct
    {
        const char* name;
        std::vector<std::string> flags;
        CliTest::Terminal terminal;
        int status;
        std::string says;
    } cases[] = {
        {"no", {}, {"n\n", true, false}, 4, "which was not to be filled; nothing was written"},
        {"yes", {}, {"y\n", true, false}, 0, "Go on? [y/N] "},
        {"--yes", {"--yes"}, {}, 0, ""},
        {"no terminal", {}, {}, 4, "no terminal to ask whether to fill it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the piece left by an earlier successful case.
        if (m_disk.exists("/out/a.bin.1"))
            m_disk.deleteFile("/out/a.bin.1");
        // /out is not made removable, so it counts as a fixed disk; "--no-checksum" writes no
        // checksum file.
        const auto outcome = runOnDisk(
            concat({"split", "a.bin", "--free-space", "--no-checksum", "--dest", kDrive + "/out"},
                   c.flags),
            c.terminal);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.says)) << outcome.err;
        // The piece exists only when the split succeeded.
        EXPECT_EQ(m_disk.exists("/out/a.bin.1"), c.status == 0);
    }
}

} // namespace
} // namespace quillo::cli::test
