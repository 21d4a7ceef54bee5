#pragma once

#include <QString>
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

    /// What the message shows besides its own text.
    enum class Shows
    {
        Reason,   ///< the failure's file and reason on a line of their own, when there is one
        FileName, ///< the failure's file first ("<file> <text>")
        Files,    ///< the files the command names, as the format text's argument
    };

    int result;
    const char* messageKey; ///< null: nothing to report
    Then then;
    Shows shows = Shows::Reason;
};

/**
 * Carries out the row of `table` for `result` (the last row covers every result the table does
 * not list): focuses or resets the page, then throws the row's message as a
 * UserError, if it has one, showing the engine's `failure` or the `files` as the row says, and
 * then `note` on a line of its own when there is one.
 */
void reportFailure(std::span<const FailureReport> table, int result, const EngineError& failure,
                   CommandPage& page, const MainContext& context, const QString& files = {},
                   const QString& note = {});

} // namespace quillo
