#pragma once

#include "Options.h"
#include "ProgressMeter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillo {
class EasySplit;
class FileSystem;
} // namespace quillo

namespace quillo::cli {

class Console;

/**
 * One run of quillo-cli: reads the command line, checks the input, drives the split or merge
 * engine and turns its result into the exit status and one sentence on the console. Questions go
 * to the terminal; without one, a piece or joined file is never replaced and a disk change is
 * refused unless --yes or --no-clobber settled it beforehand.
 *
 * A split leaves the process's current directory in the destination folder.
 */
class Application
{
public:
    Application(FileSystem& fileSystem, Console& console, ProgressMeter::Clock clock = {});

    /// Runs the arguments that follow the program name; returns the exit status.
    int run(const std::vector<std::string>& args);

private:
    int split(const Options& options);
    int merge(const Options& options);
    int finishSplit(const Options& options, const EasySplit& split, std::uint32_t firstOnThisDisk);

    std::optional<std::string> absolute(const std::string& path);
    std::optional<std::uint64_t> checkSource(const std::string& fileName);
    bool mayReplace(const std::string& fileName, ProgressMeter& meter);
    bool syncPieces(const EasySplit& split, std::uint32_t firstOnThisDisk);

    FileSystem& m_fileSystem;
    Console& m_console;
    ProgressMeter::Clock m_clock;
    OverwritePolicy m_overwrite = OverwritePolicy::Ask;
    std::string m_keptFile;         ///< the file an overwrite question kept
    bool m_noTerminalToAsk = false; ///< a question went unasked for want of a terminal
};

} // namespace quillo::cli
