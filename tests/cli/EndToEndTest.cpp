/*
 * Runs the built program through the platform shell and checks its exit status, standard output
 * and the files it leaves. Each test builds a line from quoted(), inFolder() and kProgram. shell()
 * then closes standard input, reads the whole output through a pipe and turns the wait result into
 * a status. On Windows the line is passed as UTF-16.
 */
#include "QuilloConfig.h"
#include "TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#ifdef _WIN32
#include "WinText.h"

#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace quillo::cli::test {
namespace {

using quillo::test::patternBytes;
using quillo::test::readFile;
using quillo::test::writeFile;

// status stays -1 when the pipe does not open or, outside Windows, when the run does not exit
// normally; out holds standard output only.
struct Result
{
    int status = -1;
    std::string out;
};

#ifdef _WIN32
// cmd's quotes; the names here hold none themselves.
std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

std::string inFolder(const std::string& folder)
{
    return "cd /d " + quoted(folder) + " && ";
}

constexpr const char* kNoInput = " <nul";

// The program is built beside this one.
std::string programPath()
{
    wchar_t path[MAX_PATH];
    const auto length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const auto self = wintext::toUtf8({path, length});
    // Keeps this test's path up to and including its last slash or backslash. With neither,
    // find_last_of gives npos, npos + 1 wraps to 0, and the program name is used alone.
    return self.substr(0, self.find_last_of("\\/") + 1) + QUILLO_CLI_PATH;
}
#else
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string inFolder(const std::string& folder)
{
    return "cd " + quoted(folder) + " && ";
}

constexpr const char* kNoInput = " </dev/null";

std::string programPath()
{
    return QUILLO_CLI_PATH;
}
#endif

// Runs a shell line, standard input closed off, so that the program sees no terminal.
Result shell(const std::string& line)
{
    Result result;
#ifdef _WIN32
    // The narrow call would pass the line in the ANSI code page.
    const auto wide = wintext::toUtf16(line + kNoInput);
    // If the conversion yields nothing, pipe stays null and the result keeps status -1.
    FILE* pipe = wide ? ::_wpopen(wide->c_str(), L"r") : nullptr;
#else
    FILE* pipe = ::popen((line + kNoInput).c_str(), "r");
#endif
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t n = 0;
    // Reads to end of file, 4096 bytes at most per call, so all output is taken before pclose
    // waits for the process.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int wait = ::pclose(pipe);
#ifdef _WIN32
    result.status = wait;
#else
    // Here pclose returns a wait status rather than an exit code; a run ended by a signal gives
    // -1.
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
#endif
    return result;
}

const std::string kProgram = programPath();

TEST(CliProgram, PrintsItsVersion)
{
    const auto result = shell(quoted(kProgram) + " --version");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("quillo-cli ") + config::kVersion + "\n");
}

TEST(CliProgram, SplitsQuietlyWithoutATerminalAndKeepsAnExistingPiece)
{
    quillo::test::TempFolder folder;
    const auto bytes = patternBytes(2500);
    writeFile(folder / "data.bin", bytes);
    const auto cd = inFolder(folder.path()) + quoted(kProgram) + " ";

    // 2500 bytes in 1000-byte pieces give 1000, 1000 and 500: three pieces. Standard error goes to
    // err.txt, which must stay empty.
    const auto split = shell(cd + "split --size 1000 data.bin 2>err.txt");
    EXPECT_EQ(split.status, 0);
    EXPECT_EQ(split.out,
              "Split '" + folder.path() + "data.bin' into 3 pieces in '" + folder.path() + "'.\n");
    EXPECT_EQ(readFile(folder / "err.txt"), "");

    writeFile(folder / "data.bin.1", "mine");
    // The same split, with the option written as --size=1000 after the file name, now meets the
    // hand-written first piece. Status 6 and the untouched "mine" show it was kept.
    const auto again = shell(cd + "split data.bin --size=1000 2>err.txt");
    EXPECT_EQ(again.status, 6);
    EXPECT_EQ(readFile(folder / "data.bin.1"), "mine");
    EXPECT_NE(readFile(folder / "err.txt").find("data.bin.1' exists and was not replaced"),
              std::string::npos);
    EXPECT_EQ(readFile(folder / "err.txt").find("Replace it?"), std::string::npos)
        << "standard input is no terminal, so nobody is asked";

    // The kept piece is not the one the checksum file lists: nothing is joined from it.
    const auto merge = shell(cd + "merge --yes data.bin.1 --dest joined --new-folder 2>err.txt");
    EXPECT_EQ(merge.status, 9);
    EXPECT_NE(readFile(folder / "err.txt").find("data.bin.1' does not match its checksum"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "joined/data.bin"));
}

// The names reach the program, its files and its output as they are, whatever their script.
TEST(CliProgram, TakesNamesInAnyScript)
{
    quillo::test::TempFolder folder;
    const auto bytes = patternBytes(2500);
    const auto cd = inFolder(folder.path()) + quoted(kProgram) + " ";
    for (const std::string name : {"中文文件.bin", "café.bin"}) {
        SCOPED_TRACE(name);
        writeFile(folder / name, bytes);
        const auto split = shell(cd + "split --size 1000 " + quoted(name));
        EXPECT_EQ(split.status, 0);
        EXPECT_EQ(split.out, "Split '" + folder.path() + name + "' into 3 pieces in '" +
                                 folder.path() + "'.\n");
        // The third piece holds bytes 2000 to 2499, the 500 left after two full pieces.
        EXPECT_EQ(readFile(folder / (name + ".3")), bytes.substr(2000));
        EXPECT_EQ(shell(cd + "verify " + quoted(name + ".1")).status, 0);
    }
}

} // namespace
} // namespace quillo::cli::test
