/*
 * Holds the streams given at construction, so that prompts and errors go to the error stream and
 * reports to the output stream, each flushed at once.
 */
#include "Console.h"

#include <istream>
#include <ostream>

namespace quillo::cli {

Console::Console(std::istream& in, std::ostream& out, std::ostream& err, bool inputIsTerminal,
                 bool errorIsTerminal)
    : m_in(in), m_out(out), m_err(err), m_inputIsTerminal(inputIsTerminal),
      m_errorIsTerminal(errorIsTerminal)
{}

std::optional<std::string> Console::ask(std::string_view prompt)
{
    // Piped input was not written for this question; reading it would answer blindly.
    if (!m_inputIsTerminal)
        return std::nullopt;
    // Flushed so that the prompt shows before getline waits.
    m_err << prompt << std::flush;
    std::string line;
    if (!std::getline(m_in, line)) {
        // Ends the prompt's line, so later output does not continue it.
        m_err << '\n';
        return std::nullopt;
    }
    // Drops the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void Console::error(std::string_view sentence)
{
    m_err << "quillo-cli: " << sentence << ".\n" << std::flush;
}

void Console::report(std::string_view sentence)
{
    m_out << sentence << ".\n" << std::flush;
}

} // namespace quillo::cli
