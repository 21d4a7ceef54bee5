#pragma once

#include <array>
#include <streambuf>

namespace quillo::cli {

/**
 * Standard input as the questions read it, made so that a signal never leaves a question
 * waiting: input counts as ended once the wake descriptor (interrupts::wakeDescriptor()) is
 * readable, whether the signal came while the read waited or just before it began, and even when
 * an answer is already typed. A read cut short by a signal goes back to waiting on both.
 * POSIX only: on Windows the program reads std::cin.
 */
class TerminalInput : public std::streambuf
{
public:
    /// Reads `input`; -1 for `wake` waits on the input alone.
    TerminalInput(int input, int wake);

protected:
    int_type underflow() override;

private:
    int m_input;
    int m_wake;
    std::array<char, 4096> m_buffer{};
};

} // namespace quillo::cli
