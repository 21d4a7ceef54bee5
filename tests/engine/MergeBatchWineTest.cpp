// Runs written batch files under Wine's command interpreter, the nearest thing to Windows here,
// and checks that they rebuild the file.
#include "ChecksumTesting.h"
#include "LoopVolume.h"
#include "MergeBatch.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "QuilloConfig.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillo {
namespace {

using test::patternBytes;
using test::readFile;
using test::TempFolder;
using test::writeFile;

bool isExecutable(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

// wine64 on PATH, or where Debian keeps it (its wine64 package puts nothing on PATH).
std::string findWine()
{
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath != nullptr ? searchPath : "";
    while (!folders.empty()) {
        const auto end = folders.find(':');
        const auto folder = folders.substr(0, end);
        if (!folder.empty() && isExecutable(std::string(folder) + "/wine64"))
            return std::string(folder) + "/wine64";
        folders.remove_prefix(end == std::string_view::npos ? folders.size() : end + 1);
    }
    return isExecutable("/usr/lib/wine/wine64") ? "/usr/lib/wine/wine64" : "";
}

std::string shellQuoted(std::string_view text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

/// How a batch file is started.
struct Start
{
    /// The current folder, when not the batch file's own: it is then named by its full path.
    std::string from{};
    /// cmd /v:on, which expands !name! in every line unless the file turns it off.
    bool delayedExpansion = false;
    /// A folder searched before the system's (the certutil stand-in's).
    std::string toolFolder{};
};

class MergeBatchWineTest : public ::testing::Test
{
protected:
    // One Wine prefix for the suite: creating it is the slow part of the first run.
    static void SetUpTestSuite() { s_home = std::make_unique<TempFolder>(); }

    static void TearDownTestSuite()
    {
        // The Wine server outlives the last program for a while; stop it before its prefix goes.
        const auto wine = findWine();
        if (!wine.empty()) {
            auto server = wine.substr(0, wine.rfind('/') + 1) + "wineserver";
            if (!isExecutable(server))
                server = "wineserver";
            std::system(("WINEPREFIX=" + shellQuoted(prefix()) + ' ' + shellQuoted(server) +
                         " -k >/dev/null 2>&1")
                            .c_str());
        }
        s_home.reset();
    }

    void SetUp() override
    {
        m_wine = findWine();
        if (m_wine.empty())
            GTEST_SKIP() << "wine64 is not installed; install it (Debian: apt-get install wine64) "
                            "to run the batch files under Wine's command interpreter";
    }

    static std::string prefix() { return *s_home / "wine"; }

    /// A Unix path as Wine's programs see it.
    static std::string windowsPath(std::string path)
    {
        std::replace(path.begin(), path.end(), '/', '\\');
        return "Z:" + path;
    }

    /// Runs `batch` of `folder` with Wine's cmd, answering each pause with Enter. Returns the
    /// exit status; `output` gets what it printed.
    int run(const std::string& folder, const std::string& batch, std::string& output,
            const Start& start = {}) const
    {
        // cmd /c reads & and ^ in the name it is given as operators, and Wine quotes its command
        // line in a way that gives no way round it; a copy under a plain name runs the same lines.
        auto runs = batch;
        if (batch.find_first_of("&^") != std::string::npos) {
            runs = "run.bat";
            std::filesystem::copy_file(folder + batch, folder + runs,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const auto current = start.from.empty() ? folder : start.from;
        const auto script = start.from.empty() ? runs : windowsPath(folder + runs);
        const auto log = *s_home / "output.txt";
        const auto tools = start.toolFolder.empty()
                               ? ""
                               : " WINEPATH=" + shellQuoted(windowsPath(start.toolFolder));
        // No display: setting up the prefix must not open windows or offer downloads.
        const auto command = "cd " + shellQuoted(current) +
                             " && printf '\\r\\n\\r\\n' | env -u DISPLAY -u WAYLAND_DISPLAY" +
                             " WINEPREFIX=" + shellQuoted(prefix()) + tools +
                             " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' timeout 600 " +
                             shellQuoted(m_wine) + " cmd" +
                             (start.delayedExpansion ? " /v:on" : "") + " /c " +
                             shellQuoted(script) + " >" + shellQuoted(log) + " 2>&1";
        const int status = std::system(command.c_str());
        output = readFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// Writes `original` as pieces of at most `pieceSize` bytes with their batch file, which
    /// checks their sizes, and their digests too when `digests` is set; the pieces' numbers are
    /// zero-padded to `width` digits. Returns what the batch file was told.
    static PieceSet writeSet(const std::string& folder, const std::string& name,
                             const std::string& original, std::size_t pieceSize,
                             bool digests = false, unsigned width = 1)
    {
        PieceSet set{0};
        set.width = width;
        for (std::size_t at = 0; at < original.size(); at += pieceSize) {
            const auto piece = original.substr(at, pieceSize);
            auto number = std::to_string(++set.count);
            if (number.size() < width)
                number.insert(0, width - number.size(), '0');
            writeFile(folder + name + '.' + number, piece);
            set.sizes.push_back(piece.size());
            if (digests)
                set.digests.push_back(test::digestOf(piece));
        }
        if (digests)
            set.whole = test::digestOf(original);
        writeBatch(folder, name, set);
        return set;
    }

    static void writeBatch(const std::string& folder, const std::string& name, const PieceSet& set)
    {
        SystemFileSystem fs;
        mergebatch::write(fs, name, folder, set, config::kTitle, config::kUrlWeb,
                          OutputFile::Existing::Replace);
    }

    /// Writes the set, runs its batch file and returns the rebuilt file.
    std::string rebuild(const TempFolder& folder, const std::string& name,
                        const std::string& original, std::size_t pieceSize,
                        const Start& start = {}) const
    {
        writeSet(folder.path(), name, original, pieceSize);
        std::string output;
        EXPECT_EQ(run(folder.path(), name + ".bat", output, start), 0) << output;
        EXPECT_NE(output.find("Press any key"), std::string::npos)
            << "the batch file waits before it copies:\n"
            << output;
        return readFile(folder / name);
    }

    /// The names in `folder` that a run left behind: its temporary files.
    static std::vector<std::string> leftovers(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto name = entry.path().filename().string();
            if (name.starts_with(kTemporaryPrefix))
                names.push_back(name);
        }
        return names;
    }

    static std::unique_ptr<TempFolder> s_home;
    std::string m_wine;
};

std::unique_ptr<TempFolder> MergeBatchWineTest::s_home;

TEST_F(MergeBatchWineTest, RebuildsTheFileAndSaysSo)
{
    struct
    {
        const char* label;
        std::string name;
        bool delayedExpansion;
    } const cases[] = {
        {"spaces", "my holiday film.avi", false},
        // Holds the checks' usual loop letter after a %, so that they take another.
        {"operators and percent", "5%kick & (more)^.bin", false},
        {"an exclamation mark under cmd /v:on", "wow! really!.bin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const auto original = patternBytes(2500, 3);
        writeSet(folder.path(), c.name, original, 1000);

        std::string output;
        EXPECT_EQ(run(folder.path(), c.name + ".bat", output, {{}, c.delayedExpansion}), 0)
            << output;
        const auto rebuilt = readFile(folder / c.name);
        ASSERT_EQ(rebuilt.size(), original.size()) << output;
        EXPECT_TRUE(rebuilt == original) << "the rebuilt file differs from the original";
        EXPECT_TRUE(leftovers(folder.path()).empty());
        // Wine prints a % of an echo line wrongly; the line itself is there.
        if (c.name.find('%') == std::string::npos) {
            EXPECT_NE(output.find("Rebuilt \"" + c.name + "\" from 3 pieces."), std::string::npos)
                << output;
        }
    }
}

TEST_F(MergeBatchWineTest, NamesWhatIsWrongAndCreatesNothing)
{
    using Damage = std::function<void(const TempFolder&, const std::string&)>;
    struct
    {
        const char* label;
        std::string name;
        Damage damage;
        std::string report;
    } const cases[] = {
        {"missing middle piece", "holiday film.avi",
         [](const TempFolder& folder, const std::string& name) {
             std::filesystem::remove(folder / (name + ".2"));
         },
         R"(Piece "holiday film.avi.2" is missing.)"},
        {"short piece", "5%kick & (more)^.bin",
         [](const TempFolder& folder, const std::string& name) {
             std::filesystem::resize_file(folder / (name + ".1"), 999);
         },
         R"(Piece "5%kick & (more)^.bin.1" has 999 bytes, 1000 expected.)"},
        {"long last piece", "data.bin",
         [](const TempFolder& folder, const std::string& name) {
             writeFile(folder / (name + ".3"), std::string(501, 'x'));
         },
         R"(Piece "data.bin.3" has 501 bytes, 500 expected.)"},
        {"a folder in place of a piece", "data.bin",
         [](const TempFolder& folder, const std::string& name) {
             std::filesystem::remove(folder / (name + ".2"));
             std::filesystem::create_directory(folder / (name + ".2"));
         },
         R"(Piece "data.bin.2" is a folder, not a file.)"},
        {"an existing file of the name", "data.bin",
         [](const TempFolder& folder, const std::string& name) {
             writeFile(folder / name, "the user's own file");
         },
         R"("data.bin" already exists; it is left as it is.)"},
        {"an existing folder of the name", "data.bin",
         [](const TempFolder& folder, const std::string& name) {
             std::filesystem::create_directory(folder / name);
         },
         R"("data.bin" already exists; it is left as it is.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        writeSet(folder.path(), c.name, patternBytes(2500, 5), 1000);
        c.damage(folder, c.name);
        const bool folderBefore = std::filesystem::is_directory(folder / c.name);
        const auto before = folderBefore ? "" : readFile(folder / c.name);

        std::string output;
        EXPECT_EQ(run(folder.path(), c.name + ".bat", output), 1) << output;
        // Named, and the window waits for a key before it closes.
        EXPECT_NE(output.find(c.report + "\r\nNothing was joined.\r\nPress any key"),
                  std::string::npos)
            << output;
        if (folderBefore)
            EXPECT_TRUE(std::filesystem::is_empty(folder / c.name)) << "nothing is joined into it";
        else
            EXPECT_EQ(readFile(folder / c.name), before) << "nothing is created or replaced";
        EXPECT_TRUE(leftovers(folder.path()).empty());
    }
}

// Zero-padded names, which a counting loop cannot make, are checked and joined by their list.
TEST_F(MergeBatchWineTest, ChecksAndJoinsAZeroPaddedSet)
{
    TempFolder folder;
    const std::string name = "my film.avi";
    const auto original = patternBytes(11 * 1000 + 1, 4); // N.001 … N.012
    writeSet(folder.path(), name, original, 1000, false, 3);
    writeFile(folder / (name + ".2"), "not of this set");
    std::string output;
    EXPECT_EQ(run(folder.path(), name + ".bat", output), 0) << output;
    EXPECT_TRUE(readFile(folder / name) == original) << "the rebuilt file differs\n" << output;

    std::filesystem::remove(folder / name);
    std::filesystem::remove(folder / (name + ".011"));
    EXPECT_EQ(run(folder.path(), name + ".bat", output), 1) << output;
    EXPECT_NE(output.find(R"(Piece "my film.avi.011" is missing.)"), std::string::npos) << output;
    std::filesystem::create_directory(folder / (name + ".011"));
    EXPECT_EQ(run(folder.path(), name + ".bat", output), 1) << output;
    EXPECT_NE(output.find(R"(Piece "my film.avi.011" is a folder, not a file.)"), std::string::npos)
        << output;
    EXPECT_FALSE(std::filesystem::exists(folder / name));
    EXPECT_TRUE(leftovers(folder.path()).empty());
}

// Beside parity files, a missing or damaged piece comes with the command that rebuilds it.
TEST_F(MergeBatchWineTest, NamesTheParityRepairForABadPieceBesideParityFiles)
{
    const std::string name = "holiday film.avi";
    const std::string hint = "par2 repair can rebuild it from the parity files beside it: par2 "
                             "repair \"holiday film.avi.par2\"\r\nNothing was joined.";
    TempFolder folder;
    writeSet(folder.path(), name, patternBytes(2500, 5), 1000);
    writeFile(folder / (name + ".par2"), "the index");
    std::filesystem::remove(folder / (name + ".2"));
    std::string output;
    EXPECT_EQ(run(folder.path(), name + ".bat", output), 1) << output;
    EXPECT_NE(output.find("Piece \"holiday film.avi.2\" is missing.\r\n" + hint), std::string::npos)
        << output;

    writeFile(folder / (name + ".2"), "short");
    EXPECT_EQ(run(folder.path(), name + ".bat", output), 1) << output;
    EXPECT_NE(output.find("Piece \"holiday film.avi.2\" has 5 bytes, 1000 expected.\r\n" + hint),
              std::string::npos)
        << output;
}

TEST_F(MergeBatchWineTest, JoinsThePiecesBesideItWhereverItIsStartedFrom)
{
    TempFolder folder;
    TempFolder elsewhere;
    const std::string name = "film.avi";
    const auto original = patternBytes(2500, 9);
    // Pieces of the same name where it is started must not be taken instead.
    writeSet(elsewhere.path(), name, patternBytes(2500, 4), 1000);
    writeSet(folder.path(), name, original, 1000);

    std::string output;
    EXPECT_EQ(run(folder.path(), name + ".bat", output, {elsewhere.path()}), 0) << output;
    EXPECT_TRUE(readFile(folder / name) == original) << output;
    EXPECT_FALSE(std::filesystem::exists(elsewhere / name)) << "nothing is joined where it started";

    // Called from another batch file, it leaves the caller in the caller's folder.
    writeFile(elsewhere / "caller.bat", "@echo off\r\ncall \"" +
                                            windowsPath(folder / "film.avi.bat") +
                                            "\"\r\necho back in %CD%\r\n");
    std::filesystem::remove(folder / name);
    EXPECT_EQ(run(elsewhere.path(), "caller.bat", output), 0) << output;
    EXPECT_TRUE(readFile(folder / name) == original) << output;
    auto caller = windowsPath(elsewhere.path());
    caller.pop_back();
    EXPECT_NE(output.find("back in " + caller + "\r\n"), std::string::npos) << output;
}

TEST_F(MergeBatchWineTest, RemovesWhatItJoinedWhenTheDiskFills)
{
    test::LoopVolume volume("ext2", 2 << 20);
    if (!volume.ready())
        GTEST_SKIP() << volume.whyNot();
    const std::string name = "film.avi";
    const auto room = volume.syncedFreeSpace();
    ASSERT_TRUE(room);
    // The pieces take two thirds of the room: the joined copy cannot fit beside them.
    const auto original = patternBytes(static_cast<std::size_t>(*room * 2 / 3), 2);
    writeSet(volume.path(), name, original, original.size() / 3 + 1);

    std::string output;
    EXPECT_EQ(run(volume.path(), name + ".bat", output), 1) << output;
    EXPECT_NE(
        output.find(R"(Pieces "film.avi.1" to "film.avi.3" could not be copied: is the disk full)"),
        std::string::npos)
        << output;
    EXPECT_NE(output.find("Nothing was joined.\r\nPress any key"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(volume.path() + name));
    EXPECT_TRUE(leftovers(volume.path()).empty());
}

TEST_F(MergeBatchWineTest, SaysWhenCertutilCannotCheckTheContent)
{
    // Wine's certutil prints nothing: the sizes are checked, and the file is rebuilt.
    TempFolder folder;
    const auto original = patternBytes(2500, 8);
    writeSet(folder.path(), "film.avi", original, 1000, true);

    std::string output;
    EXPECT_EQ(run(folder.path(), "film.avi.bat", output), 0) << output;
    EXPECT_NE(output.find("certutil cannot compute checksums here, so the pieces' sizes were "
                          "checked but not their content."),
              std::string::npos)
        << output;
    EXPECT_TRUE(readFile(folder / "film.avi") == original);
}

TEST_F(MergeBatchWineTest, ChecksTheContentWhereCertutilCan)
{
    // The Windows build makes a stand-in that prints what Windows' certutil prints.
    const char* standIn = std::getenv("QUILLO_CERTUTIL");
    if (standIn == nullptr || !std::filesystem::exists(standIn))
        GTEST_SKIP() << "set QUILLO_CERTUTIL to the certutil stand-in of the Windows build "
                        "(scripts/test-windows does)";
    const Start withCertutil{{}, false, std::filesystem::path(standIn).parent_path().string()};
    const std::string name = "film & more.avi";
    const auto original = patternBytes(2500, 6);

    struct
    {
        const char* label;
        std::function<void(const TempFolder&, PieceSet&)> damage;
        std::string report; ///< empty: rebuilt
    } const cases[] = {
        {"a sound set", [](const TempFolder&, PieceSet&) {}, ""},
        {"a piece of the right size with other bytes",
         [&](const TempFolder& folder, PieceSet&) {
             auto piece = readFile(folder / (name + ".2"));
             piece[500] ^= 1;
             writeFile(folder / (name + ".2"), piece);
         },
         "Piece \"" + name + ".2\" does not match its checksum.\r\nNothing was joined."},
        {"a joined file that is not the original",
         [&](const TempFolder& folder, PieceSet& set) {
             set.whole = test::digestOf("another file");
             writeBatch(folder.path(), name, set);
         },
         "The joined file does not match its checksum.\r\nNothing was joined."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        auto set = writeSet(folder.path(), name, original, 1000, true);
        c.damage(folder, set);

        std::string output;
        const int status = run(folder.path(), name + ".bat", output, withCertutil);
        EXPECT_EQ(output.find("certutil cannot"), std::string::npos) << output;
        EXPECT_TRUE(leftovers(folder.path()).empty());
        if (c.report.empty()) {
            EXPECT_EQ(status, 0) << output;
            EXPECT_TRUE(readFile(folder / name) == original) << output;
        } else {
            EXPECT_EQ(status, 1) << output;
            EXPECT_NE(output.find(c.report), std::string::npos) << output;
            EXPECT_FALSE(std::filesystem::exists(folder / name));
        }
    }
}

TEST_F(MergeBatchWineTest, RebuildsALongSetCopiedInSeveralLines)
{
    TempFolder folder;
    const std::string name = "long set of pieces.bin";
    const auto original = patternBytes(736 * 1000 + 123, 11); // 737 pieces, the last one short

    const auto rebuilt = rebuild(folder, name, original, 1000);
    const auto batch = readFile(folder / (name + ".bat"));
    std::size_t copyLines = 0;
    for (auto at = batch.find("copy /b "); at != std::string::npos;
         at = batch.find("copy /b ", at + 1))
        ++copyLines;
    EXPECT_GE(copyLines, 3u) << "the set should need appending lines";

    ASSERT_EQ(rebuilt.size(), original.size());
    EXPECT_TRUE(rebuilt == original) << "the rebuilt file differs from the original";
}

} // namespace
} // namespace quillo
