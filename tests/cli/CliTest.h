#pragma once

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
class FileSystem;
} // namespace quillo

namespace quillo::cli::test {

/**
 * A fresh folder to work in, with the current directory moved into it; the split leaves the
 * current directory in its destination, so the original one is put back after each test.
 */
class CliTest : public ::testing::Test
{
public:
    /// What one run of the application left on the console.
    struct Outcome
    {
        int status = -1;
        std::string out;
        std::string err;
    };

    /// How the console of a run looks to the application.
    struct Terminal
    {
        std::string input; ///< what the user types
        bool inputIsTerminal = false;
        bool errorIsTerminal = false;
    };

protected:
    CliTest();
    ~CliTest() override;

    /// Runs quillo-cli with `args` on the real file system, or on `fileSystem` when given.
    Outcome run(const std::vector<std::string>& args, const Terminal& terminal,
                FileSystem* fileSystem = nullptr);
    /// Runs it with no terminal on either side.
    Outcome run(const std::vector<std::string>& args);

    /// The names in the work folder and below, sorted, with their contents.
    std::vector<std::string> snapshot() const;

    quillo::test::TempFolder m_folder;

private:
    std::filesystem::path m_savedDirectory;
};

} // namespace quillo::cli::test
