/*
 * Gives each CLI test a temporary work folder as its current directory and runs the application
 * in-process. Arguments, typed input and terminal flags go in; the exit status and the text
 * written to standard output and standard error come back. snapshot() records the folder tree, so
 * a test can show that a command changed nothing.
 */
#include "CliTest.h"

#include "Application.h"
#include "Console.h"
#include "SystemFileSystem.h"

#include <algorithm>
#include <sstream>

namespace quillo::cli::test {

// m_folder is declared before m_savedDirectory, so the folder exists before the body enters it;
// the old directory is read first.
CliTest::CliTest() : m_savedDirectory(std::filesystem::current_path())
{
    std::filesystem::current_path(m_folder.path());
}

CliTest::~CliTest()
{
    // Runs before the members are destroyed, so the process leaves the folder before m_folder
    // goes.
    std::filesystem::current_path(m_savedDirectory);
}

CliTest::Outcome CliTest::run(const std::vector<std::string>& args, const Terminal& terminal,
                              FileSystem* fileSystem)
{
    // Fresh streams for each run, so an Outcome holds only that run's text.
    std::istringstream in(terminal.input);
    std::ostringstream out;
    std::ostringstream err;
    Console console(in, out, err, terminal.inputIsTerminal, terminal.errorIsTerminal);
    SystemFileSystem system;
    Application application(fileSystem != nullptr ? *fileSystem : system, console);
    Outcome outcome;
    outcome.status = application.run(args);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

CliTest::Outcome CliTest::run(const std::vector<std::string>& args)
{
    return run(args, Terminal{});
}

std::vector<std::string> CliTest::snapshot() const
{
    std::vector<std::string> entries;
    // Folders are listed by path and regular files with their content too; sorting removes any
    // effect of iteration order.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.path())) {
        auto line = entry.path().string();
        if (entry.is_regular_file())
            line += " = " + quillo::test::readFile(entry.path().string());
        entries.push_back(std::move(line));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace quillo::cli::test
