// SIGINT, SIGTERM, SIGHUP and SIGQUIT sent to a running quillo-cli: the run is cancelled, its
// outputs and temporary files are removed, a question waiting on the terminal ends, and the status
// is the shell's 128 + signal.
#include "TempFolder.h"

#include <array>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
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

// Whether process `child` has a file open whose path starts with `prefix`.
bool holdsOpen(pid_t child, const std::string& prefix)
{
    std::error_code error;
    const auto fds = "/proc/" + std::to_string(child) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        const auto target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(prefix))
            return true;
    }
    return false;
}

// In the child: runs the program on `args`; never returns.
[[noreturn]] void execProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(kProgram.c_str(), argv.data());
    ::_exit(127);
}

int exitStatus(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Starts the program on `args` with no terminal and steps it: stopped, it is looked at with
// `working(pid)`; once that holds, `signal` is sent while it is still stopped and it goes on.
// Looking only while it is stopped leaves no gap in which the run could end or begin between the
// look and the signal. Returns its exit status, -1 when the run ended before it was seen working.
int interruptMidWay(const std::vector<std::string>& args, const std::function<bool(pid_t)>& working,
                    int signal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execProgram(args);
    }
    for (;;) {
        // Let it run a moment, then hold it still.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(child, SIGSTOP);
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        if (!WIFSTOPPED(status))
            return -1; // ended before it could be caught working
        if (working(child))
            break;
        ::kill(child, SIGCONT);
    }
    ::kill(child, signal);
    ::kill(child, SIGCONT);
    return exitStatus(child);
}

int interruptMidWay(const std::vector<std::string>& args, const std::string& watched, int signal)
{
    return interruptMidWay(
        args, [&](pid_t) { return holdsTemporaryFile(watched); }, signal);
}

/**
 * The program with a pseudo-terminal for standard input and standard error, as a user at a
 * terminal runs it; standard output goes nowhere.
 */
class OnTerminal
{
public:
    explicit OnTerminal(const std::vector<std::string>& args)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const std::string slave = ::ptsname(m_master);
        m_child = ::fork();
        if (m_child == 0) {
            ::setsid();
            const int terminal = ::open(slave.c_str(), O_RDWR);
            ::dup2(terminal, 0);
            ::dup2(terminal, 2);
            std::freopen("/dev/null", "w", stdout);
            execProgram(args);
        }
    }

    ~OnTerminal()
    {
        if (m_child > 0 && ::waitpid(m_child, nullptr, WNOHANG) == 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    /// Reads what the program writes until `text` shows; false when it ends first.
    bool waitFor(const std::string& text)
    {
        std::array<char, 512> buffer{};
        while (m_shown.find(text) == std::string::npos) {
            const auto got = ::read(m_master, buffer.data(), buffer.size());
            if (got <= 0)
                return false;
            m_shown.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return true;
    }

    /// The exit status; -3 when it has not ended a long while after (a question left waiting).
    int statusWithin(std::chrono::seconds bound)
    {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (::waitpid(m_child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp)
                return -3;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    pid_t pid() const { return m_child; }
    const std::string& shown() const { return m_shown; }

private:
    int m_master = -1;
    pid_t m_child = -1;
    std::string m_shown;
};

struct Case
{
    const char* name;
    int signal;
    int status;
};

const Case kSignals[] = {{"SIGINT", SIGINT, 130},
                         {"SIGTERM", SIGTERM, 143},
                         {"SIGHUP", SIGHUP, 129},
                         {"SIGQUIT", SIGQUIT, 131}};

class InterruptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bytes = patternBytes(64 * 1024 * 1024);
        writeFile(m_folder / "data.bin", m_bytes);
        std::filesystem::create_directory(m_folder / "out");
    }

    // A complete set with its checksum file in out/.
    void splitIntoOut()
    {
        ASSERT_EQ(std::system(("'" + kProgram + "' split --size 8M '" + (m_folder / "data.bin") +
                               "' --dest '" + (m_folder / "out") + "' </dev/null >/dev/null")
                                  .c_str()),
                  0);
    }

    quillo::test::TempFolder m_folder;
    std::string m_bytes;
};

TEST_F(InterruptTest, ASignalledSplitLeavesNoPieceAndKeepsTheSource)
{
    for (const auto& c : kSignals) {
        SCOPED_TRACE(c.name);
        const auto status = interruptMidWay({"split", m_folder / "data.bin", "--size", "8M",
                                             "--cache", "1", "--dest", m_folder / "out"},
                                            m_folder / "out", c.signal);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(filesIn(m_folder / "out"), std::vector<std::string>{});
        EXPECT_EQ(readFile(m_folder / "data.bin"), m_bytes);
    }
}

TEST_F(InterruptTest, ASignalledMergeKeepsTheExistingJoinedFile)
{
    splitIntoOut();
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

TEST_F(InterruptTest, ASignalledVerifyStopsHashing)
{
    splitIntoOut();
    const auto before = filesIn(m_folder / "out");
    // The second piece is opened only by the hashing itself, never by the checks before it.
    const auto status = interruptMidWay(
        {"verify", m_folder / "out/data.bin.1"},
        [&](pid_t child) { return holdsOpen(child, m_folder / "out/data.bin.2"); }, SIGINT);
    EXPECT_EQ(status, 130);
    EXPECT_EQ(filesIn(m_folder / "out"), before);
}

// The signal comes while the split waits for the answer to "Replace it?"; the answer never comes.
TEST_F(InterruptTest, ASignalEndsAQuestionWaitingOnTheTerminal)
{
    writeFile(m_folder / "out/data.bin.1", "old piece");
    for (const auto& c : {kSignals[1], kSignals[2]}) {
        SCOPED_TRACE(c.name);
        OnTerminal run(
            {"split", m_folder / "data.bin", "--size", "32M", "--dest", m_folder / "out"});
        ASSERT_TRUE(run.waitFor("Replace it? [y/N] ")) << run.shown();
        ::kill(run.pid(), c.signal);
        EXPECT_EQ(run.statusWithin(std::chrono::seconds(30)), c.status);
        EXPECT_EQ(filesIn(m_folder / "out"), std::vector<std::string>{"data.bin.1"});
        EXPECT_EQ(readFile(m_folder / "out/data.bin.1"), "old piece");
    }
}

} // namespace
} // namespace quillo::cli::test
