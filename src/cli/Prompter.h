#pragma once

#include "EngineEvents.h"
#include "Options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillo::cli {

class Console;
class ProgressMeter;

/**
 * The questions of one run on the terminal: may an existing file be replaced, is the next disk
 * in. The progress line is ended for each question. Without a terminal nothing is asked and the
 * answer is no; the sentence that reports the result then says why, so the prompter remembers
 * whether that happened and which file it kept.
 */
class Prompter
{
public:
    Prompter(Console& console, OverwritePolicy overwrite);

    /// Whether `fileName` may be replaced: settled by --yes or --no-clobber, or asked.
    bool mayReplace(const std::string& fileName, ProgressMeter& meter);

    /// Whether all of `fileNames` may be replaced or removed, in one question: settled by --yes or
    /// --no-clobber, or asked.
    bool mayReplaceAll(const std::vector<std::string>& fileNames, ProgressMeter& meter);

    /// Asks for the disk that is to take (a split) or holds (a merge) the piece `request` names.
    /// The answer may name the folder where the disk appeared; a relative one is taken from the
    /// folder the program started in.
    void askForDisk(DiskRequest& request, bool holdsPiece, ProgressMeter& meter);

    /// Whether a free-space split may fill the disk of `folder`, which cannot be swapped:
    /// settled by --yes, or asked.
    bool mayFillDisk(const std::string& folder, std::uint64_t freeBytes, ProgressMeter& meter);

    /// Whether to join a set without a checksum file whose piece `fileName`, before the last, has
    /// `size` bytes where the first has `firstSize`: settled by --irregular, or asked.
    bool mayJoinIrregular(const std::string& fileName, std::uint64_t size, std::uint64_t firstSize,
                          bool irregular, ProgressMeter& meter);

    /// The folder relative answers are taken from.
    void setStartFolder(std::string folder) { m_startFolder = std::move(folder); }

    /// The last file an overwrite question kept; empty when none was kept.
    const std::string& keptFile() const { return m_keptFile; }

    /// True when the last question that got no answer went unasked for want of a terminal.
    bool noTerminalToAsk() const { return m_noTerminalToAsk; }

private:
    /// The answer in lower case without surrounding blanks; empty when none came.
    std::optional<std::string> ask(const std::string& question, ProgressMeter& meter);
    /// The answer without surrounding blanks, its letter case kept.
    std::optional<std::string> askAsTyped(const std::string& question, ProgressMeter& meter);

    Console& m_console;
    OverwritePolicy m_overwrite;
    std::string m_keptFile;
    std::string m_startFolder;
    bool m_noTerminalToAsk = false;
};

} // namespace quillo::cli
