/*
 * Looks up the engine result in a command's table, falling back to the last row. It carries out
 * the row's page action and then throws the row's message as a UserError. A row without a message
 * key stops after the page action, so the command returns normally.
 */
#include "FailureReport.h"

#include "CommandPage.h"
#include "EngineError.h"
#include "MainContext.h"
#include "MessageFormat.h"
#include "UserError.h"

#include <algorithm>

namespace quillo {

void reportFailure(std::span<const FailureReport> table, int result, const EngineError& failure,
                   CommandPage& page, const MainContext& context, const QString& files,
                   const QString& note)
{
    const auto found = std::find_if(table.begin(), table.end(), [result](const FailureReport& row) {
        return row.result == result;
    });
    // The fallback reads table.back(), so every table needs at least one row.
    const auto& row = found != table.end() ? *found : table.back();
    switch (row.then) {
    case FailureReport::Then::FocusSource:
        page.focusSource();
        break;
    case FailureReport::Then::FocusFolder:
        page.focusFolder();
        break;
    case FailureReport::Then::ResetPage:
        page.reset();
        break;
    }
    if (row.messageKey == nullptr)
        return;
    auto text = context.message(row.messageKey);
    switch (row.shows) {
    case FailureReport::Shows::Reason:
        // Only a failure that tests true adds its description on a new line.
        if (failure)
            text += u'\n' + context.describe(failure);
        break;
    case FailureReport::Shows::FileName:
        if (!failure.path.empty())
            text = MainContext::fromEngine(failure.path) + u' ' + text;
        break;
    case FailureReport::Shows::Files:
        // For Files rows, the message is a format text and files is its single argument.
        text = formatMessage(text, {files});
        break;
    }
    if (!note.isEmpty())
        text += u'\n' + note;
    throw UserError(text);
}

} // namespace quillo
