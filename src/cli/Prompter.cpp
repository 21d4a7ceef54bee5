#include "Prompter.h"

#include "Console.h"
#include "ProgressMeter.h"
#include "TextCase.h"

#include <string_view>

namespace quillo::cli {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

Prompter::Prompter(Console& console, OverwritePolicy overwrite)
    : m_console(console), m_overwrite(overwrite)
{}

bool Prompter::mayReplace(const std::string& fileName, ProgressMeter& meter)
{
    bool replace = m_overwrite == OverwritePolicy::Always;
    if (m_overwrite == OverwritePolicy::Ask) {
        const auto answer = ask(fileName + " exists. Replace it? [y/N] ", meter);
        replace = answer == "y" || answer == "yes";
    }
    if (!replace)
        m_keptFile = fileName;
    return replace;
}

bool Prompter::mayReplaceAll(const std::vector<std::string>& fileNames, ProgressMeter& meter)
{
    if (fileNames.size() == 1)
        return mayReplace(fileNames.front(), meter);
    bool replace = m_overwrite == OverwritePolicy::Always;
    if (m_overwrite == OverwritePolicy::Ask) {
        // A long list would scroll the question away: the first names stand for the rest.
        constexpr std::size_t kShown = 10;
        std::string question = "These files exist and would be replaced or removed:\n";
        for (std::size_t i = 0; i < fileNames.size() && i < kShown; ++i)
            question += "  " + fileNames[i] + "\n";
        if (fileNames.size() > kShown)
            question += "  and " + std::to_string(fileNames.size() - kShown) + " more\n";
        const auto answer = ask(question + "Replace them? [y/N] ", meter);
        replace = answer == "y" || answer == "yes";
    }
    if (!replace)
        m_keptFile = fileNames.front();
    return replace;
}

bool Prompter::nextDiskIsIn(std::uint32_t piece, const std::string& folder, ProgressMeter& meter)
{
    const auto answer = ask("No room for piece " + std::to_string(piece) + " on " + folder +
                                ". Insert the next disk and press Enter, or type q to stop: ",
                            meter);
    return answer && *answer != "q";
}

std::optional<std::string> Prompter::ask(const std::string& question, ProgressMeter& meter)
{
    meter.pause();
    const auto answer = m_console.ask(question);
    meter.resume();
    if (!answer) {
        // Input ending on a terminal is the user's answer; without a terminal nothing was asked.
        m_noTerminalToAsk = !m_console.inputIsTerminal();
        return std::nullopt;
    }
    return text::lowered(trimmed(*answer));
}

} // namespace quillo::cli
