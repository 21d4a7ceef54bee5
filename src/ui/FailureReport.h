#pragma once

#include <cstddef>
#include <span>

namespace quillo {

class CommandPage;
struct EngineError;
class MainContext;

/** How a command reports an engine result other than "complete": one row of a command's table. */
struct FailureReport
{
    /// What happens to the page before the message shows.
    enum class Then
    {
        FocusSource, ///< the source is wrong: fix it and try again
        FocusFolder, ///< the folder is wrong, or the user kept the existing file
        ResetPage,   ///< the work stopped: start over
    };

    int result;
    const char* messageKey; ///< null: nothing to report
    Then then;
    bool namesFile = false; ///< the message follows the name of the file the failure concerns
};

/**
 * Carries out the row of `table` for `result` (the last row covers every result the table does
 * not list): focuses or resets the page, ends the busy state, then throws the row's message as a
 * UserError, if it has one, with the engine's `failure` (the file and the system's reason) on a
 * line of its own under it.
 */
void reportFailure(std::span<const FailureReport> table, int result, const EngineError& failure,
                   CommandPage& page, const MainContext& context);

} // namespace quillo
