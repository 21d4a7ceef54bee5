// Runs written batch files under Wine's command interpreter, the nearest thing to Windows here,
// and checks that they rebuild the file.
#include "MergeBatch.h"
#include "PieceSet.h"
#include "QuilloConfig.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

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

    /// Runs `batch` in `folder` with Wine's cmd, answering its pause with Enter. Returns the exit
    /// status; `output` gets what it printed.
    int run(const std::string& folder, const std::string& batch, std::string& output) const
    {
        // cmd /c reads & and ^ in the name it is given as operators, and Wine quotes its command
        // line in a way that gives no way round it; a copy under a plain name runs the same lines.
        auto runs = batch;
        if (batch.find_first_of("&^") != std::string::npos) {
            runs = "run.bat";
            std::filesystem::copy_file(folder + batch, folder + runs,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const auto log = *s_home / "output.txt";
        // No display: setting up the prefix must not open windows or offer downloads.
        const auto command = "cd " + shellQuoted(folder) +
                             " && printf '\\r\\n' | env -u DISPLAY -u WAYLAND_DISPLAY" +
                             " WINEPREFIX=" + shellQuoted(prefix()) +
                             " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' timeout 600 " +
                             shellQuoted(m_wine) + " cmd /c " + shellQuoted(runs) + " >" +
                             shellQuoted(log) + " 2>&1";
        const int status = std::system(command.c_str());
        output = readFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// Writes `original` as pieces of at most `pieceSize` bytes with their batch file (which
    /// checks their sizes too).
    static void writeSet(const TempFolder& folder, const std::string& name,
                         const std::string& original, std::size_t pieceSize)
    {
        PieceSet set{0, {}, true};
        for (std::size_t at = 0; at < original.size(); at += pieceSize) {
            const auto piece = original.substr(at, pieceSize);
            writeFile(folder / (name + '.' + std::to_string(++set.count)), piece);
            set.sizes.push_back(piece.size());
        }
        SystemFileSystem fs;
        mergebatch::write(fs, name, folder.path(), set, config::kTitle, config::kUrlWeb);
    }

    /// Writes the set, runs its batch file and returns the rebuilt file.
    std::string rebuild(const TempFolder& folder, const std::string& name,
                        const std::string& original, std::size_t pieceSize) const
    {
        writeSet(folder, name, original, pieceSize);
        std::string output;
        EXPECT_EQ(run(folder.path(), name + ".bat", output), 0) << output;
        EXPECT_NE(output.find("Press any key"), std::string::npos)
            << "the batch file waits before it copies:\n"
            << output;
        return readFile(folder / name);
    }

    static std::unique_ptr<TempFolder> s_home;
    std::string m_wine;
};

std::unique_ptr<TempFolder> MergeBatchWineTest::s_home;

TEST_F(MergeBatchWineTest, RebuildsAShortSetOverAnOlderFile)
{
    TempFolder folder;
    const std::string name = "my holiday film.avi";
    const auto original = patternBytes(2500, 7);
    // A rebuild replaces whatever has the name; it does not append to it.
    writeFile(folder / name, std::string(5000, 'x'));

    const auto rebuilt = rebuild(folder, name, original, 1000);
    ASSERT_EQ(rebuilt.size(), original.size());
    EXPECT_TRUE(rebuilt == original) << "the rebuilt file differs from the original";
}

TEST_F(MergeBatchWineTest, RebuildsASetWhoseNameHoldsOperatorsAndPercent)
{
    TempFolder folder;
    // Holds the checks' usual loop letter after a %, so that they take another.
    const std::string name = "5%kick & (more)^.bin";
    const auto original = patternBytes(2500, 3);

    const auto rebuilt = rebuild(folder, name, original, 1000);
    ASSERT_EQ(rebuilt.size(), original.size());
    EXPECT_TRUE(rebuilt == original) << "the rebuilt file differs from the original";
}

TEST_F(MergeBatchWineTest, NamesABadPieceAndCreatesNothing)
{
    struct
    {
        const char* label;
        std::string name;
        std::function<void(const TempFolder&, const std::string&)> damage;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        writeSet(folder, c.name, patternBytes(2500, 5), 1000);
        c.damage(folder, c.name);

        std::string output;
        EXPECT_EQ(run(folder.path(), c.name + ".bat", output), 1) << output;
        EXPECT_NE(output.find(c.report + "\r\nNothing was joined."), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(folder / c.name)) << "nothing is created";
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
