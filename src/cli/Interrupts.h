#pragma once

namespace quillo {
class Transfer;
}

namespace quillo::cli {

/**
 * SIGINT and SIGTERM (Ctrl+C, a plain kill) during a split or merge become a cancel request, so
 * that an interrupted run cleans up as a cancelled one does: no piece of the run and no temporary
 * file stay, and an existing joined file is kept. Outside a run the signals keep their usual
 * effect.
 */
namespace interrupts {

/// Installs the handlers; once, at program start.
void install();

/** While it lives, a signal asks `engine` to cancel. */
class Watch
{
public:
    explicit Watch(Transfer& engine);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

/// The signal that arrived during a watched run, 0 for none.
int received();

/// The shell's status for a run ended by `signal`: 128 + its number (130 for SIGINT).
constexpr int statusFor(int signal)
{
    return 128 + signal;
}

} // namespace interrupts

} // namespace quillo::cli
