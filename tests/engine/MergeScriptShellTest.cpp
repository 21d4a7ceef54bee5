// Runs written N.sh scripts under the POSIX shells a receiver may have (dash, bash, busybox sh,
// mksh, posh) on sets a real split wrote, whole and damaged.
#include "ChecksumTesting.h"
#include "EasySplit.h"
#include "MergeScript.h"
#include "PieceNames.h"
#include "RealFolderTest.h"
#include "TempFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillo {
namespace {

namespace stdfs = std::filesystem;
using test::patternBytes;
using test::readFile;
using test::writeFile;

std::string shellQuoted(std::string_view text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Where the program file `program` is on PATH; empty when it is not installed. Searched here
// rather than by the shell's `command -v`, which names a builtin rather than its file.
std::string located(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path == nullptr ? "" : path;
    while (!folders.empty()) {
        const auto end = std::min(folders.find(':'), folders.size());
        const auto candidate = std::string(folders.substr(0, end)) + "/" + program;
        if (!folders.substr(0, end).empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return {};
}

struct Shell
{
    const char* label;
    const char* program;
    const char* arguments;
};

void PrintTo(const Shell& shell, std::ostream* out)
{
    *out << shell.label;
}

const Shell kShells[] = {{"dash", "dash", ""},
                         {"bash", "bash", " --posix"},
                         {"busybox", "busybox", " sh"},
                         {"mksh", "mksh", ""},
                         {"posh", "posh", ""}};

/** What one run of a script printed and returned. */
struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

/// The checksum files' form: N.sha256 and N.whole.sha256, or (earlier) N's line last in
/// N.sha256; sorted, N.sha256's lines stand in the order a sorting tool leaves them (N before
/// N.1, N.10 before N.2).
enum class Form
{
    Current,
    CurrentSorted,
    Earlier,
    EarlierSorted,
};

bool isEarlier(Form form)
{
    return form == Form::Earlier || form == Form::EarlierSorted;
}

bool isSorted(Form form)
{
    return form == Form::CurrentSorted || form == Form::EarlierSorted;
}

void PrintTo(Form form, std::ostream* out)
{
    *out << (isEarlier(form) ? "earlier form" : "current form")
         << (isSorted(form) ? ", sorted" : "");
}

/// Damage done to a set before its script runs: `folder` holds the pieces of `name`.
using Damage = std::function<void(const std::string& folder, const std::string& name)>;

void noDamage(const std::string&, const std::string&) {}

class MergeScriptShellTest : public test::RealFolderTest,
                             public ::testing::WithParamInterface<Shell>
{
protected:
    void SetUp() override
    {
        RealFolderTest::SetUp();
        m_shell = located(GetParam().program);
        if (m_shell.empty())
            GTEST_SKIP() << GetParam().program << " is not installed; install it (Debian: apt-get "
                         << "install " << GetParam().program << ") to run N.sh under it";
        // A folder name that breaks careless quoting, reached from its parent.
        stdfs::create_directory(folder / kPieces);
    }

    /// Splits `content` into pieces of 1000 bytes with its checksum files in `form` and N.sh,
    /// and with `parity` the parity files.
    void split(const std::string& name, const std::string& content, Form form = Form::Current,
               bool parity = false)
    {
        const auto source = folder / name;
        writeFile(source, content);
        EasySplit split(fs);
        split.setSourceFN(source);
        split.setDestFolder(pieces());
        split.setSplitSize(1000);
        split.setChecksum(true);
        split.setParity(parity);
        ASSERT_EQ(split.split(), srComplete);
        mergescript::write(fs, source, pieces(), split.pieceSet());
        stdfs::remove(source);
        if (fitsChecksumLine(name))
            writeChecksumFiles(name, split.pieceCount(), form);
    }

    /// The checksum files of the set in `form`, from the pieces as they are.
    void writeChecksumFiles(const std::string& name, std::uint32_t count, Form form) const
    {
        std::vector<std::string> bytes;
        for (std::uint32_t number = 1; number <= count; ++number)
            bytes.push_back(readFile(pieces() + name + "." + std::to_string(number)));
        auto lines =
            isEarlier(form) ? test::linesFor(name, bytes) : test::pieceLinesFor(name, bytes);
        if (isSorted(form))
            std::sort(lines.begin(), lines.end(),
                      [](const auto& a, const auto& b) { return a.name < b.name; });
        writeFile(pieces() + name + ".sha256", checksumText(lines));
        const auto whole = pieces() + name + ".whole.sha256";
        if (isEarlier(form))
            stdfs::remove(whole);
        else
            writeFile(whole, checksumText({test::wholeLineFor(name, bytes)}));
    }

    /// Runs N.sh from the pieces' parent folder; `path` replaces PATH when not empty. `before`, a
    /// command run there first, shares its process ID ($$) with the script.
    Outcome run(const std::string& name, const std::string& path = {},
                const std::string& before = {}) const
    {
        const auto out = folder / "out.txt";
        const auto err = folder / "err.txt";
        const auto command = "cd " + shellQuoted(folder.path()) + " && " +
                             (before.empty() ? "" : before + " && ") + "exec " +
                             (path.empty() ? "" : "env PATH=" + shellQuoted(path) + ' ') +
                             shellQuoted(m_shell) + GetParam().arguments + ' ' +
                             shellQuoted(std::string(kPieces) + name + ".sh") + " </dev/null >" +
                             shellQuoted(out) + " 2>" + shellQuoted(err);
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
    }

    std::string pieces() const { return folder / kPieces; }

    /// Empties the pieces' folder for the next case.
    void clearPieces() const
    {
        stdfs::remove_all(pieces());
        stdfs::create_directory(pieces());
    }

    /// A folder for PATH with the tools a script needs besides `tools`; each of `standIns` maps a
    /// tool's name to the body of a shell script that stands in for it.
    std::string toolFolder(std::vector<std::string> tools,
                           const std::map<std::string, std::string>& standIns = {}) const
    {
        const auto bin = folder / "bin";
        stdfs::remove_all(bin);
        stdfs::create_directory(bin);
        tools.insert(tools.end(), {"cat", "wc", "ln", "mv", "rm", "printf", "tr"});
        for (const auto& tool : tools) {
            const auto at = located(tool);
            if (!at.empty() && standIns.count(tool) == 0)
                stdfs::create_symlink(at, bin + "/" + tool);
        }
        for (const auto& [tool, body] : standIns) {
            writeFile(bin + "/" + tool, "#!/bin/sh\n" + body);
            stdfs::permissions(bin + "/" + tool, stdfs::perms::owner_all);
        }
        return bin;
    }

    /// Temporary files a run left beside the pieces.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(pieces())) {
            const auto name = entry.path().filename().string();
            if (name.starts_with(kTemporaryPrefix))
                names.push_back(name);
        }
        return names;
    }

    static constexpr const char* kPieces = "the 'pieces' $HOME/";
    std::string m_shell;
};

INSTANTIATE_TEST_SUITE_P(Shells, MergeScriptShellTest, ::testing::ValuesIn(kShells),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(MergeScriptShellTest, RebuildsWholeSetsByteForByte)
{
    const std::string names[] = {
        "holiday film.avi",
        "it's \"quoted\" $HOME `id` $(id).bin",
        "line\nbreak.bin",
        "假期 影片.avi",
        "-n.bin",
        // Pattern characters, which must match only themselves.
        "a*b?[c]d.bin",
        // No checksum line holds a backslash as it is: only the sizes are checked.
        "back\\slash [!x]*.bin",
    };
    for (const auto form :
         {Form::Current, Form::CurrentSorted, Form::Earlier, Form::EarlierSorted}) {
        for (const auto& name : names) {
            SCOPED_TRACE(::testing::Message() << name << ", " << ::testing::PrintToString(form));
            clearPieces();
            const auto original = patternBytes(11 * 1000 + 1, 9); // 12 pieces: N.10 before N.2
            split(name, original, form);

            const auto outcome = run(name);
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.out, "Rebuilt '" + name + "' from 12 pieces.\n");
            EXPECT_EQ(outcome.err, "");
            const auto rebuilt = readFile(pieces() + name);
            EXPECT_EQ(rebuilt.size(), original.size());
            EXPECT_TRUE(rebuilt == original) << "the rebuilt file differs from the original";
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    }
}

// A zero-padded set: the script checks and joins N.001 …, its lines found by those names, and
// takes no unpadded file of the same number for a piece.
TEST_P(MergeScriptShellTest, RebuildsAndChecksAZeroPaddedSet)
{
    const std::string name = "film it's.avi";
    const auto original = patternBytes(11 * 1000 + 1, 5); // N.001 … N.012
    const auto make = [&] {
        clearPieces();
        writeFile(folder / name, original);
        EasySplit split(fs);
        split.setSourceFN(folder / name);
        split.setDestFolder(pieces());
        split.setSplitSize(1000);
        split.setChecksum(true);
        split.setPaddedNames(true);
        ASSERT_EQ(split.split(), srComplete);
        mergescript::write(fs, folder / name, pieces(), split.pieceSet());
        stdfs::remove(folder / name);
        // Unpadded names beside them are another set's.
        writeFile(pieces() + name + ".2", "not a piece of this set");
    };
    make();
    auto outcome = run(name);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Rebuilt '" + name + "' from 12 pieces.\n");
    EXPECT_TRUE(readFile(pieces() + name) == original) << "the rebuilt file differs";

    make();
    auto bytes = readFile(pieces() + name + ".010");
    bytes[10] = static_cast<char>(bytes[10] ^ 1);
    writeFile(pieces() + name + ".010", bytes);
    outcome = run(name);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "Piece '" + name + ".010' does not match its checksum in '" + name + ".sha256'.\n");

    make();
    stdfs::remove(pieces() + name + ".002");
    outcome = run(name);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Piece '" + name + ".002' is missing.\n");
    EXPECT_FALSE(stdfs::exists(pieces() + name));
}

TEST_P(MergeScriptShellTest, RefusesABadSetNamingThePiece)
{
    const auto remove = [](const std::string& piece) {
        return [piece](const std::string& folder, const std::string& name) {
            stdfs::remove(folder + name + piece);
        };
    };
    const auto shorten = [](const std::string& piece, std::uintmax_t size) {
        return [=](const std::string& folder, const std::string& name) {
            stdfs::resize_file(folder + name + piece, size);
        };
    };
    // Same size, one byte changed: only the checksum can tell.
    const auto corrupt = [](const std::string& piece) -> Damage {
        return [=](const std::string& folder, const std::string& name) {
            auto bytes = readFile(folder + name + piece);
            bytes[100] = static_cast<char>(bytes[100] ^ 1);
            writeFile(folder + name + piece, bytes);
        };
    };
    const auto rewrite = [](const std::string& file,
                            void (*change)(std::vector<ChecksumLine> & lines)) -> Damage {
        return [=](const std::string& folder, const std::string& name) {
            auto lines = parseChecksumText(readFile(folder + name + file)).value();
            change(lines);
            writeFile(folder + name + file, checksumText(lines));
        };
    };
    const auto dropLast = [](std::vector<ChecksumLine>& lines) { lines.pop_back(); };
    // A line for piece 1 that another file would match, before the right one.
    const auto twoLinesForOne = [](std::vector<ChecksumLine>& lines) {
        lines.insert(lines.begin(), {lines.front().name, test::digestOf("another piece")});
    };
    const auto wrongLast = [](std::vector<ChecksumLine>& lines) {
        lines.back().digest = test::digestOf("another file");
    };
    const auto renameLast = [](std::vector<ChecksumLine>& lines) { lines.back().name = "other"; };
    struct
    {
        const char* label;
        std::string name;
        Damage damage;
        std::string err;    ///< "@" stands for the name
        std::string kept;   ///< a file at N before and after, if any
        std::string linkTo; ///< or a symbolic link there to this, if any
        Form form = Form::Current;
    } const cases[] = {
        {"missing piece", "data.bin", remove(".3"), "Piece '@.3' is missing.\n", "", ""},
        {"missing last piece", "it's $x.bin", remove(".4"), "Piece '@.4' is missing.\n", "", ""},
        {"short piece", "data.bin", shorten(".2", 999),
         "Piece '@.2' has 999 bytes, 1000 expected.\n", "", ""},
        {"short last piece", "data.bin", shorten(".4", 499),
         "Piece '@.4' has 499 bytes, 500 expected.\n", "", ""},
        {"corrupted piece", "say \"hi\" `x`.bin", corrupt(".2"),
         "Piece '@.2' does not match its checksum in '@.sha256'.\n", "", ""},
        // The last one too: a loop that stops one piece short would rebuild a wrong file.
        {"corrupted last piece", "data.bin", corrupt(".4"),
         "Piece '@.4' does not match its checksum in '@.sha256'.\n", "", ""},
        {"folder at a piece's name", "data.bin",
         [](const std::string& folder, const std::string& name) {
             stdfs::remove(folder + name + ".1");
             stdfs::create_directory(folder + name + ".1");
         },
         "Piece '@.1' is not a file.\n", "", ""},
        {"last piece's line removed", "data.bin", rewrite(".sha256", dropLast),
         "'@.sha256' has no line for piece '@.4'.\n", "", ""},
        {"two lines for a piece that differ", "data.bin", rewrite(".sha256", twoLinesForOne),
         "Piece '@.1' does not match its checksum in '@.sha256'.\n", "", ""},
        // Read as a pattern, the name would take the line of another file for its own.
        {"a piece's line under a name only a pattern matches", "d*[at].bin",
         [](const std::string& folder, const std::string& name) {
             auto text = readFile(folder + name + ".sha256");
             text.replace(text.find(name + ".2"), name.size(), "data.bin");
             writeFile(folder + name + ".sha256", text);
         },
         "'@.sha256' has no line for piece '@.2'.\n", "", ""},
        {"another whole file", "it's $x.bin", rewrite(".whole.sha256", wrongLast),
         "The joined file does not match its checksum in '@.whole.sha256'; nothing was joined.\n",
         "", ""},
        {"another whole file in the earlier form", "data.bin", rewrite(".sha256", wrongLast),
         "The joined file does not match its checksum in '@.sha256'; nothing was joined.\n", "", "",
         Form::Earlier},
        // Sorted, N's line comes first.
        {"another whole file in the earlier form, sorted", "data.bin",
         rewrite(".sha256",
                 [](std::vector<ChecksumLine>& lines) {
                     lines.front().digest = test::digestOf("another file");
                 }),
         "The joined file does not match its checksum in '@.sha256'; nothing was joined.\n", "", "",
         Form::EarlierSorted},
        {"whole line of another name", "data.bin", rewrite(".whole.sha256", renameLast),
         "'@.whole.sha256' has no line for '@'.\n", "", ""},
        {"existing file", "data.bin", noDamage, "'@' already exists; nothing was joined.\n", "mine",
         ""},
        {"dangling link at the file's name", "data.bin", noDamage,
         "'@' already exists; nothing was joined.\n", "", "nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearPieces();
        split(c.name, patternBytes(3500, 4), c.form);
        if (!c.kept.empty())
            writeFile(pieces() + c.name, c.kept);
        if (!c.linkTo.empty())
            stdfs::create_symlink(c.linkTo, pieces() + c.name);
        c.damage(pieces(), c.name);

        const auto outcome = run(c.name);
        EXPECT_EQ(outcome.status, 1);
        std::string err = c.err;
        for (auto at = err.find('@'); at != std::string::npos; at = err.find('@', at + 1)) {
            err.replace(at, 1, c.name);
            at += c.name.size() - 1;
        }
        EXPECT_EQ(outcome.err, err);
        EXPECT_EQ(outcome.out, "");
        // Nothing new at N: a file or link that stood there stays as it was.
        if (!c.kept.empty())
            EXPECT_EQ(readFile(pieces() + c.name), c.kept);
        else if (!c.linkTo.empty())
            EXPECT_EQ(stdfs::read_symlink(pieces() + c.name), c.linkTo);
        else
            EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(pieces() + c.name)));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_P(MergeScriptShellTest, ChecksASetOverSeveralDisksByItsListOfSizes)
{
    // As a free-space split leaves them: each piece as large as its disk allowed.
    const std::vector<std::uint64_t> sizes = {700, 1000, 1000, 300};
    const std::string name = "spanned.bin";
    const auto original = patternBytes(3000, 6);
    std::size_t at = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        writeFile(pieces() + name + '.' + std::to_string(i + 1), original.substr(at, sizes[i]));
        at += sizes[i];
    }
    const PieceSet set{4, sizes};
    mergescript::write(fs, name, pieces(), set);

    // Piece 3 cut to the size of piece 1: a formula for the sizes would pass it.
    stdfs::resize_file(pieces() + name + ".3", 700);
    auto outcome = run(name);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Piece 'spanned.bin.3' has 700 bytes, 1000 expected.\n");

    writeFile(pieces() + name + ".3", original.substr(1700, 1000));
    outcome = run(name);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(readFile(pieces() + name) == original) << "the rebuilt file differs";
}

// A piece gone or damaged in a set with parity files: the script says how to rebuild it, and
// after the stock tool did, it joins the set.
TEST_P(MergeScriptShellTest, NamesTheParityRepairForABadPieceWhereTheSetHasParity)
{
    const std::string name = "data.bin";
    const auto original = patternBytes(3500, 3);
    split(name, original, Form::Current, true);
    const auto hint = "'par2 repair' can rebuild it from the parity files beside it: par2 repair "
                      "'data.bin.par2'\n";
    const struct
    {
        const char* label;
        Damage damage;
        std::string err;
    } cases[] = {
        {"missing",
         [](const std::string& at, const std::string& n) { stdfs::remove(at + n + ".2"); },
         "Piece 'data.bin.2' is missing.\n"},
        {"short",
         [](const std::string& at, const std::string& n) { stdfs::resize_file(at + n + ".4", 10); },
         "Piece 'data.bin.4' has 10 bytes, 500 expected.\n"},
        {"damaged",
         [](const std::string& at, const std::string& n) {
             auto bytes = readFile(at + n + ".1");
             bytes[7] = static_cast<char>(bytes[7] ^ 1);
             writeFile(at + n + ".1", bytes);
         },
         "Piece 'data.bin.1' does not match its checksum in 'data.bin.sha256'.\n"},
    };
    const bool withPar2 = !located("par2").empty();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.damage(pieces(), name);
        auto outcome = run(name);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err + hint);
        if (!withPar2)
            continue;
        const auto repair =
            "cd " + shellQuoted(pieces()) + " && par2 repair data.bin.par2 >/dev/null 2>&1";
        ASSERT_EQ(std::system(repair.c_str()), 0);
        outcome = run(name);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(readFile(pieces() + name) == original);
        stdfs::remove(pieces() + name);
    }
    if (!withPar2)
        GTEST_SKIP() << "par2 is not installed, so the repairs were not run";
}

TEST_P(MergeScriptShellTest, ChecksWithWhicheverHashToolIsThere)
{
    if (located("shasum").empty())
        GTEST_SKIP() << "shasum is not installed (Debian: perl)";
    const std::string name = "data.bin";
    const auto original = patternBytes(2500, 2);
    split(name, original);
    auto bytes = readFile(pieces() + name + ".1");
    bytes[0] = static_cast<char>(bytes[0] ^ 1);
    writeFile(pieces() + name + ".1", bytes);

    auto outcome = run(name, toolFolder({"shasum"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "Piece 'data.bin.1' does not match its checksum in 'data.bin.sha256'.\n");

    // Without either tool only the sizes are checked, and the receiver is told.
    outcome = run(name, toolFolder({}));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
              "Neither sha256sum nor shasum was found, so 'data.bin.sha256' is not checked.\n");
    EXPECT_EQ(readFile(pieces() + name).size(), original.size());
}

TEST_P(MergeScriptShellTest, TakesChecksumFilesAsSha256sumDoes)
{
    const auto original = patternBytes(2500, 3);
    split("data.bin", original);
    // Uppercase digits, CR LF line ends and no line end after the last line.
    for (const auto* file : {"data.bin.sha256", "data.bin.whole.sha256"}) {
        const auto lines = parseChecksumText(readFile(pieces() + file)).value();
        std::string text;
        for (const auto& line : lines) {
            auto hex = Sha256::hex(line.digest);
            for (auto& c : hex)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            text += hex + "  " + line.name + "\r\n";
        }
        writeFile(pieces() + file, text.substr(0, text.size() - 2));
    }
    auto outcome = run("data.bin");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(readFile(pieces() + "data.bin") == original) << "the rebuilt file differs";

    // Without the whole file's line the pieces are still checked, and the receiver is told.
    stdfs::remove(pieces() + "data.bin");
    stdfs::remove(pieces() + "data.bin.whole.sha256");
    outcome = run("data.bin");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
              "'data.bin.whole.sha256' is missing, so the joined file is not checked.\n");
    EXPECT_TRUE(readFile(pieces() + "data.bin") == original) << "the rebuilt file differs";
}

TEST_P(MergeScriptShellTest, MovesWithoutReplacingWhereTheFileSystemHasNoLinks)
{
    struct
    {
        const char* label;
        std::string ln; ///< what the stand-in for ln does before it fails
        int status;
        std::string err;
        std::string result; ///< at N afterwards
    } const cases[] = {
        {"no links (FAT)", "", 0, "", patternBytes(2500, 8)},
        // The name taken between the first look and the end: the newcomer stays.
        {"name taken meanwhile", "printf theirs >\"$3\"", 1,
         "'data.bin' already exists; nothing was joined.\n", "theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearPieces();
        split("data.bin", patternBytes(2500, 8));

        const auto outcome =
            run("data.bin", toolFolder({"sha256sum"}, {{"ln", c.ln + "\nexit 1\n"}}));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_TRUE(readFile(pieces() + "data.bin") == c.result);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_P(MergeScriptShellTest, AnInterruptedJoinLeavesNothingBehind)
{
    const auto cat = located("cat");

    // The receiver presses Ctrl-C or Ctrl-\, closes the terminal, or the system stops the
    // script, while the pieces are copied (cat reads the checksum files too).
    for (const auto* signal : {"HUP", "INT", "QUIT", "TERM"}) {
        SCOPED_TRACE(signal);
        clearPieces();
        split("data.bin", patternBytes(2500, 7));
        const auto standIn = "case $2 in *.sha256) exec " + shellQuoted(cat) +
                             " \"$@\" ;; esac\nkill -" + signal + " $PPID\n";
        const auto outcome = run("data.bin", toolFolder({"sha256sum"}, {{"cat", standIn}}));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "Stopped; nothing was joined.\n");
        EXPECT_FALSE(stdfs::exists(pieces() + "data.bin"));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_P(MergeScriptShellTest, SaysSoWhenNoTemporaryFileCanBeMade)
{
    split("data.bin", patternBytes(2500, 7));

    // A folder already stands at the name the script's process ID gives its temporary file.
    const auto taken = shellQuoted(std::string(kPieces) + ".quillo-") + "$$.part";
    const auto outcome = run("data.bin", {}, "mkdir " + taken);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "No temporary file can be made in this folder; nothing was joined.\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(stdfs::exists(pieces() + "data.bin"));
    const auto left = leftovers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(stdfs::is_directory(pieces() + left.front())) << "what stood there stays";
}

TEST_P(MergeScriptShellTest, StopsAtAChecksumFileItCannotRead)
{
    struct
    {
        const char* label;
        const char* file;
        bool byPermission; ///< else by a read that fails
    } const cases[] = {
        {"no right to read N.sha256", ".sha256", true},
        {"no right to read N.whole.sha256", ".whole.sha256", true},
        {"N.sha256 failing to read", ".sha256", false},
        {"N.whole.sha256 failing to read", ".whole.sha256", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.byPermission && ::geteuid() == 0) {
            std::cout << "(left out: " << c.label << "; root reads without the right to)\n";
            continue;
        }
        clearPieces();
        split("data.bin", patternBytes(2500, 5));
        const auto file = pieces() + "data.bin" + c.file;
        if (c.byPermission) {
            stdfs::permissions(file, stdfs::perms::none);
        } else {
            // Reading a process's memory at offset 0, where nothing is mapped, fails (EIO).
            stdfs::remove(file);
            stdfs::create_symlink("/proc/self/mem", file);
        }

        const auto outcome = run("data.bin");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "'data.bin" + std::string(c.file) + "' cannot be read.\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(stdfs::exists(pieces() + "data.bin"));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_P(MergeScriptShellTest, FindsEachPiecesLineByItsNameAlone)
{
    const std::string name = "d*[at] it's.bin";
    const auto original = patternBytes(11 * 1000 + 1, 3);
    split(name, original, Form::CurrentSorted);

    // Lines for other files first, each with a digest that no piece has: files a pattern made
    // of the name would match, and numbers that are no piece's.
    const auto wrong = Sha256::hex(test::digestOf("no piece"));
    std::string others;
    for (const auto* other :
         {"data it's.bin.1", "d*[at] it's.bin.0", "d*[at] it's.bin.01", "d*[at] it's.bin.13",
          "d*[at] it's.bin.1x", "d*[at] it's.bin.1 ", "xd*[at] it's.bin.1", "other.bin"})
        others += wrong + "  " + other + "\n";
    // Lines sha256sum would not take: digests one digit short, one long, with a letter beyond f;
    // no gap before the name; none at all.
    others += wrong.substr(1) + "  " + name + ".1\n" + wrong + "0  " + name + ".2\n";
    others += "g" + wrong.substr(1) + "  " + name + ".3\n" + wrong + name + ".4\n\n" + wrong + "\n";
    const auto sums = pieces() + name + ".sha256";
    writeFile(sums, others + readFile(sums));

    const auto outcome = run(name);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(readFile(pieces() + name) == original) << "the rebuilt file differs";
}

TEST_P(MergeScriptShellTest, ComparesSizesBeyondThirtyTwoBitsAndUnpadded)
{
    // Pieces of 4 GB are sparse files here: nothing is written, and the script stops at the
    // wrong one before it joins anything. mksh's arithmetic holds 32 bits.
    const std::string padded = "printf ' \t%s \\n' \"$(" + shellQuoted(located("wc")) + " -c)\"\n";
    struct
    {
        const char* label;
        std::vector<std::uint64_t> sizes;
        std::size_t wrong; ///< a piece cut one byte short, or 0
        std::string wc;    ///< a stand-in for wc, if any
        std::string err;
    } const cases[] = {
        {"one size beyond 32 bits",
         {4294963200, 4294963200, 10},
         2,
         "",
         "Piece 'big.bin.2' has 4294963199 bytes, 4294963200 expected.\n"},
        {"a list of sizes beyond 32 bits",
         {4294967301, 1000, 4294967296, 3},
         3,
         "",
         "Piece 'big.bin.3' has 4294967295 bytes, 4294967296 expected.\n"},
        {"counts padded with blanks", {1000, 1000, 500}, 0, padded, ""},
        {"counts padded with blanks, one wrong",
         {1000, 1000, 500},
         2,
         padded,
         "Piece 'big.bin.2' has 999 bytes, 1000 expected.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearPieces();
        std::string original;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const auto piece = pieces() + "big.bin." + std::to_string(i + 1);
            const bool small = c.sizes[i] < 100000;
            const auto bytes =
                small ? patternBytes(c.sizes[i], static_cast<std::uint32_t>(i)) : std::string();
            writeFile(piece, bytes);
            original += bytes;
            stdfs::resize_file(piece, c.sizes[i] - (i + 1 == c.wrong ? 1 : 0));
        }
        mergescript::write(fs, "big.bin", pieces(),
                           PieceSet{static_cast<std::uint32_t>(c.sizes.size()), c.sizes});

        const auto outcome = run("big.bin", c.wc.empty() ? "" : toolFolder({}, {{"wc", c.wc}}));
        EXPECT_EQ(outcome.status, c.err.empty() ? 0 : 1) << outcome.err;
        EXPECT_EQ(outcome.err, c.err);
        if (c.err.empty())
            EXPECT_TRUE(readFile(pieces() + "big.bin") == original) << "the rebuilt file differs";
        else
            EXPECT_FALSE(stdfs::exists(pieces() + "big.bin"));
    }
}

} // namespace
} // namespace quillo
