#pragma once

namespace quillo {
class Transfer;
}

namespace quillo::cli {

/**
 * SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl+C, a plain kill, a closed terminal, Ctrl+\) during a
 * split, merge or verify end the run as a cancel does: no piece of the run and no temporary file
 * stay, an existing joined file is kept, and the status is the shell's 128 + the signal's number.
 * A question waiting on the terminal ends too (see TerminalInput). Outside a run the signals keep
 * their usual effect. Windows knows only SIGINT and SIGTERM.
 */
namespace interrupts {

/// Installs the handlers; once, at program start.
void install();

/** While it lives, a signal is the run's to handle rather than the end of the process. */
class Watch
{
public:
    /// A signal asks `engine` to cancel.
    explicit Watch(Transfer& engine);
    /// A run without an engine, which stops itself on received() (see throwIfReceived()).
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

/// The signal that arrived during a watched run, 0 for none.
int received();

/**
 * A descriptor that turns readable once a watched signal arrived and stays so: a wait for input
 * that also waits on it cannot miss a signal that came just before the wait began. -1 before
 * install() and on Windows.
 */
int wakeDescriptor();

/// What throwIfReceived() throws; not a std::exception, so that no handler of errors takes it.
struct Stopped
{
};

/// For a run without an engine: throws Stopped once a signal arrived, from a progress handler.
void throwIfReceived();

/// The shell's status for a run ended by `signal`: 128 + its number (130 for SIGINT).
constexpr int statusFor(int signal)
{
    return 128 + signal;
}

} // namespace interrupts

} // namespace quillo::cli
