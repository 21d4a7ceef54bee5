// SIGINT and SIGTERM sent to a running quillo-cli: the run is cancelled, its outputs and
// temporary files are removed, and the status is the shell's 128 + signal.
#include "TempFolder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillo::cli::test {
namespace {

using quillo::test::patternBytes;
using quillo::test::readFile;
using quillo::test::writeFile;

const std::string kProgram = QUILLO_CLI_PATH;

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool holdsTemporaryFile(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".part")
            return true;
    }
    return false;
}

// Starts the program on `args` with no terminal, waits until it writes a temporary file in
// `watched`, stops it there, sends `signal` and lets it go on; returns its exit status.
int interruptMidWay(const std::vector<std::string>& args, const std::string& watched, int signal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stderr);
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (!holdsTemporaryFile(watched)) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return -1; // ended before it could be caught working
    }
    // Stopped, the run cannot end before the signal is there; it sees it when it goes on.
    ::kill(child, SIGSTOP);
    ::kill(child, signal);
    ::kill(child, SIGCONT);
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

struct Case
{
    const char* name;
    int signal;
    int status;
};

const Case kSignals[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};

class InterruptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bytes = patternBytes(256 * 1024 * 1024);
        writeFile(m_folder / "data.bin", m_bytes);
        std::filesystem::create_directory(m_folder / "out");
    }

    quillo::test::TempFolder m_folder;
    std::string m_bytes;
};

TEST_F(InterruptTest, ASignalledSplitLeavesNoPieceAndKeepsTheSource)
{
    for (const auto& c : kSignals) {
        SCOPED_TRACE(c.name);
        const auto status = interruptMidWay({"split", m_folder / "data.bin", "--size", "32M",
                                             "--cache", "1", "--dest", m_folder / "out"},
                                            m_folder / "out", c.signal);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(filesIn(m_folder / "out"), std::vector<std::string>{});
        EXPECT_EQ(readFile(m_folder / "data.bin"), m_bytes);
    }
}

TEST_F(InterruptTest, ASignalledMergeKeepsTheExistingJoinedFile)
{
    ASSERT_EQ(std::system(("'" + kProgram + "' split --size 32M '" + (m_folder / "data.bin") +
                           "' --dest '" + (m_folder / "out") + "' </dev/null >/dev/null")
                              .c_str()),
              0);
    std::filesystem::create_directory(m_folder / "back");
    writeFile(m_folder / "back/data.bin", "older");
    for (const auto& c : kSignals) {
        SCOPED_TRACE(c.name);
        const auto status = interruptMidWay(
            {"merge", m_folder / "out/data.bin.1", "--yes", "--dest", m_folder / "back"},
            m_folder / "back", c.signal);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(filesIn(m_folder / "back"), std::vector<std::string>{"data.bin"});
        EXPECT_EQ(readFile(m_folder / "back/data.bin"), "older");
    }
}

} // namespace
} // namespace quillo::cli::test
