#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace quillo::cli {

/**
 * The program's standard streams and whether standard input and standard error are terminals.
 * Tests hand in string streams and say "terminal" or not as the case needs.
 */
class Console
{
public:
    Console(std::istream& in, std::ostream& out, std::ostream& err, bool inputIsTerminal,
            bool errorIsTerminal);

    std::ostream& out() { return m_out; }
    std::ostream& err() { return m_err; }
    bool inputIsTerminal() const { return m_inputIsTerminal; }
    bool errorIsTerminal() const { return m_errorIsTerminal; }

    /**
     * Shows `prompt` on standard error and reads one line from standard input, without its line
     * end. Empty when there is no terminal to answer (nothing is shown then) or input has ended.
     */
    std::optional<std::string> ask(std::string_view prompt);

    /// Writes "quillo-cli: <sentence>." to standard error; `sentence` comes without its full stop.
    void error(std::string_view sentence);

    /// Writes "<sentence>." to standard output, for work done; `sentence` comes without its stop.
    void report(std::string_view sentence);

private:
    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_inputIsTerminal;
    bool m_errorIsTerminal;
};

} // namespace quillo::cli
