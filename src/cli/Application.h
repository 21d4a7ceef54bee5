#pragma once

#include "ExitStatus.h"
#include "Options.h"
#include "ProgressMeter.h"
#include "VerifySet.h"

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
class Prompter;

/**
 * One run of quillo-cli: reads the command line, checks the input, drives the split or merge
 * engine and turns its result into the exit status and one sentence on the console. Questions go
 * to the terminal; without one, a piece or joined file is never replaced and a disk change is
 * refused unless --yes or --no-clobber settled it beforehand.
 */
class Application
{
public:
    Application(FileSystem& fileSystem, Console& console, ProgressMeter::Clock clock = {});

    /// Runs the arguments that follow the program name; returns the exit status.
    int run(const std::vector<std::string>& args);

private:
    /// The file named on the command line and the destination folder, both absolute.
    struct Places
    {
        std::string file;
        std::string dest;
    };

    /// What the check of the file named on the command line found.
    struct SourceCheck
    {
        ExitStatus status = ExitStatus::Done; ///< or the status that ends the run
        std::uint64_t size = 0;
    };

    int split(const Options& options, Prompter& prompter);
    int merge(const Options& options, Prompter& prompter);
    int verify(const Options& options);
    int repair(const Options& options);
    /// The set whose first piece `file` (as typed) names, checked with the progress on the
    /// terminal; `first` gets the piece's absolute name. Nothing when the piece cannot serve as
    /// one: the reason is told and `status` set.
    std::optional<VerifyReport> checkSet(const std::string& file, std::string& first,
                                         ExitStatus& status);
    /// False when the first piece `first` (an absolute name) cannot serve as one: the reason is
    /// told and `status` set. A missing first piece that the parity files can rebuild serves.
    bool usableFirstPiece(const std::string& first, ExitStatus& status);
    /// Each fault on the output stream, or the one sentence that every file matches.
    void reportVerified(const VerifyReport& report, const std::string& first);
    bool finishSplit(const Options& options, const EasySplit& split);
    bool deleteSource(const EasySplit& split);

    std::optional<Places> resolve(const Options& options);
    std::optional<std::string> absolute(const std::string& path);
    SourceCheck checkSource(const std::string& fileName);
    /// False, with the reason on the error stream, when `dest` is no folder the run can write
    /// into: missing (and not to be made by --new-folder), or a file.
    bool destinationUsable(const Options& options, const std::string& dest);
    /// The piece size to split with: --parts worked out for the source, or the size given.
    /// Nothing, with the reason on the error stream, when --parts cannot be met.
    std::optional<std::uint32_t> pieceSize(const Options& options, const std::string& source,
                                           std::uint64_t sourceBytes);
    bool batchMayName(const std::string& source, const std::string& dest);

    FileSystem& m_fileSystem;
    Console& m_console;
    ProgressMeter::Clock m_clock;
};

} // namespace quillo::cli
