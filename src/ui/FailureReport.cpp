#include "FailureReport.h"

#include "BusyCursor.h"
#include "CommandPage.h"
#include "MainContext.h"
#include "UserError.h"

#include <algorithm>

namespace quillo {

void reportFailure(std::span<const FailureReport> table, int result, CommandPage& page,
                   const MainContext& context)
{
    const auto found = std::find_if(table.begin(), table.end(), [result](const FailureReport& row) {
        return row.result == result;
    });
    const auto& row = found != table.end() ? *found : table.back();
    switch (row.then) {
    case FailureReport::Then::FocusSource:
        page.focusSource();
        BusyCursor::clear();
        break;
    case FailureReport::Then::FocusFolder:
        page.focusFolder();
        BusyCursor::clear();
        break;
    case FailureReport::Then::ResetPage:
        page.reset(); // clears the busy cursor too
        break;
    }
    if (row.messageKey != nullptr)
        throw UserError(context.message(row.messageKey));
}

} // namespace quillo
