/*
 * Asks for the next disk in a loop until there is an answer that request can carry. The choice
 * values match the order of the buttons: OK at 0, then the extra buttons in the order they are
 * appended. An OK returns with request.answer left unchanged.
 */
#include "DiskPrompt.h"

#include "FileSystem.h"
#include "MainContext.h"
#include "MessageKeys.h"
#include "Paths.h"
#include "Prompts.h"

#include <QStringList>

namespace quillo {

void DiskPrompt::ask(MainContext& context, DiskRequest& request, const QString& text)
{
    // A program started on the disk would keep it from being taken out.
    context.fileSystem().leaveCurrentDirectory();
    enum Choice
    {
        Inserted = 0,
        PickFolder = 1,
        SetEnds = 2,
    };
    QStringList extra{context.message(msg::DiskFolder)};
    // The set-ends button exists only when mayEndSet is set. Without it, a choice of 2 is not
    // taken as SetEnds.
    if (request.mayEndSet)
        extra.append(context.message(msg::SetEnds));
    for (;;) {
        const auto choice =
            Prompts::choose(&context.window(), text, Prompts::Icon::Information, extra);
        if (choice == Inserted)
            return;
        if (choice == SetEnds && request.mayEndSet) {
            request.answer = DiskAnswer::SetEnds;
            return;
        }
        // Any other choice, such as Cancel, gives up.
        if (choice != PickFolder) {
            request.answer = DiskAnswer::GiveUp;
            return;
        }
        const auto folder =
            Prompts::browseFolder(&context.window(), context.message(msg::NewDiskFolder));
        // A cancelled browser goes back to the question.
        if (!folder.isEmpty()) {
            // The chosen folder is converted to engine form and stored with a trailing separator.
            // The answer field is left as it was.
            request.folder = path::withTrailingSeparator(context.enginePath(folder));
            return;
        }
    }
}

} // namespace quillo
