/*
 * Asks the run's yes-or-no and disk questions through the Console. Each question goes through
 * askAsTyped, which pauses the progress meter, reads a line, resumes the meter and trims blanks.
 * ask() also lowers the case for the y/yes checks, and askForDisk lowers a copy for its q/e checks
 * while keeping the typed text for folder names. Two facts outlive a question: the file that a
 * refused overwrite kept, and whether the latest missing answer came from having no terminal.
 */
#include "Prompter.h"

#include "Console.h"
#include "Paths.h"
#include "ProgressMeter.h"
#include "TextCase.h"

#include <string_view>

namespace quillo::cli {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only blanks and tabs are trimmed; a line holding nothing else yields an empty view.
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
    // --no-clobber refuses without asking; a missing answer also refuses, since an empty optional
    // equals neither "y" nor "yes".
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
    // A single name gets the simpler single-file question.
    if (fileNames.size() == 1)
        return mayReplace(fileNames.front(), meter);
    bool replace = m_overwrite == OverwritePolicy::Always;
    if (m_overwrite == OverwritePolicy::Ask) {
        // A long list would scroll the question away: the first names stand for the rest.
        constexpr std::size_t kShown = 10;
        std::string question = "These files exist and would be replaced or removed:\n";
        for (std::size_t i = 0; i < fileNames.size() && i < kShown; ++i)
            question += "  " + fileNames[i] + "\n";
        // With 13 names, the first 10 are listed, followed by "and 3 more".
        if (fileNames.size() > kShown)
            question += "  and " + std::to_string(fileNames.size() - kShown) + " more\n";
        const auto answer = ask(question + "Replace them? [y/N] ", meter);
        replace = answer == "y" || answer == "yes";
    }
    // Only the first name is remembered as the kept file.
    if (!replace)
        m_keptFile = fileNames.front();
    return replace;
}

void Prompter::askForDisk(DiskRequest& request, bool holdsPiece, ProgressMeter& meter)
{
    const auto number = std::to_string(request.piece);
    std::string question =
        holdsPiece ? "Piece " + number + " is not in " + request.folder +
                         ". Insert the disk that holds it and press Enter, type the folder it "
                         "appears at, "
                   : "No room for piece " + number + " on " + request.folder +
                         ". Insert the next disk and press Enter, type the folder it appears at, ";
    if (request.mayEndSet)
        question += "type e if the set ends with piece " + std::to_string(request.piece - 1) + ", ";
    const auto answer = askAsTyped(question + "or type q to stop: ", meter);
    if (!answer) {
        // With nobody to ask, a set that may end here ends where its pieces end, as on a fixed
        // disk: a script joining a whole set from a stick must not fail for want of a terminal.
        request.answer = request.mayEndSet ? DiskAnswer::SetEnds : DiskAnswer::GiveUp;
        return;
    }
    const auto word = text::lowered(*answer);
    // Lowering makes "Q" and "E" count too; an "e" without mayEndSet falls through and is taken as
    // a folder name.
    if (word == "q")
        request.answer = DiskAnswer::GiveUp;
    else if (word == "e" && request.mayEndSet)
        request.answer = DiskAnswer::SetEnds;
    else if (!answer->empty())
        request.folder = path::isAbsolute(*answer) || m_startFolder.empty()
                             ? *answer
                             : path::withTrailingSeparator(m_startFolder) + *answer;
}

bool Prompter::mayFillDisk(const std::string& folder, std::uint64_t freeBytes, ProgressMeter& meter)
{
    // Only --yes settles this; under --no-clobber the question is still asked.
    if (m_overwrite == OverwritePolicy::Always)
        return true;
    const auto answer = ask(folder +
                                " lies on a disk that is not removable: splitting by its free "
                                "space fills it to the last of its " +
                                std::to_string(freeBytes) + " free bytes. Go on? [y/N] ",
                            meter);
    return answer == "y" || answer == "yes";
}

bool Prompter::mayJoinIrregular(const std::string& fileName, std::uint64_t size,
                                std::uint64_t firstSize, bool irregular, ProgressMeter& meter)
{
    if (irregular)
        return true;
    const auto answer = ask(fileName + " holds " + std::to_string(size) +
                                " bytes, but the first piece holds " + std::to_string(firstSize) +
                                ": it may have been cut short in transfer. Join anyway? [y/N] ",
                            meter);
    return answer == "y" || answer == "yes";
}

std::optional<std::string> Prompter::ask(const std::string& question, ProgressMeter& meter)
{
    const auto answer = askAsTyped(question, meter);
    return answer ? std::optional(text::lowered(*answer)) : std::nullopt;
}

std::optional<std::string> Prompter::askAsTyped(const std::string& question, ProgressMeter& meter)
{
    // Pausing ends the progress line so the question starts on a fresh one, and keeps the wait out
    // of the meter's elapsed time.
    meter.pause();
    const auto answer = m_console.ask(question);
    meter.resume();
    if (!answer) {
        // Input ending on a terminal is the user's answer; without a terminal nothing was asked.
        m_noTerminalToAsk = !m_console.inputIsTerminal();
        return std::nullopt;
    }
    return std::string(trimmed(*answer));
}

} // namespace quillo::cli
