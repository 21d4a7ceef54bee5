#pragma once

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

    /// Asks for the disk that is to take piece `piece`; true unless the user stops with q.
    bool nextDiskIsIn(std::uint32_t piece, const std::string& folder, ProgressMeter& meter);

    /// The last file an overwrite question kept; empty when none was kept.
    const std::string& keptFile() const { return m_keptFile; }

    /// True when the last question that got no answer went unasked for want of a terminal.
    bool noTerminalToAsk() const { return m_noTerminalToAsk; }

private:
    /// The answer in lower case without surrounding blanks; empty when none came.
    std::optional<std::string> ask(const std::string& question, ProgressMeter& meter);

    Console& m_console;
    OverwritePolicy m_overwrite;
    std::string m_keptFile;
    bool m_noTerminalToAsk = false;
};

} // namespace quillo::cli
