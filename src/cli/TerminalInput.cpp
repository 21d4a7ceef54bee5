#include "TerminalInput.h"

// Windows reads std::cin: its console gives no descriptor to wait on beside a pipe.
#ifndef _WIN32

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace quillo::cli {

TerminalInput::TerminalInput(int input, int wake) : m_input(input), m_wake(wake) {}

TerminalInput::int_type TerminalInput::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    for (;;) {
        pollfd waits[] = {{m_wake, POLLIN, 0}, {m_input, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return traits_type::eof();
        }
        // A signal wins over an answer typed at the same moment.
        if (waits[0].revents != 0)
            return traits_type::eof();
        if (waits[1].revents == 0)
            continue;
        const auto got = ::read(m_input, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return traits_type::eof();
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }
}

} // namespace quillo::cli

#endif
