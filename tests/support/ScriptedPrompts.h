#pragma once

#include "Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quillo::test {

/**
 * Answers the program's prompts from queues that a test fills in advance, and records what was
 * shown. While an instance lives it is the program's prompt handler. An empty queue answers like
 * a user who presses Enter: OK or Yes, and no file or folder.
 */
class ScriptedPrompts
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Prompts::Icon icon;
        Prompts::Buttons buttons;
        QStringList extra; ///< the own buttons of a choice, between OK and Cancel
    };

    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    QList<Prompts::Answer> answers;
    QStringList files;   ///< answers of the open-file dialog, in order
    QStringList folders; ///< answers of the folder browser, in order
    /// Answers of the choices (Prompts::choose); while it is empty, `answers` answers them (OK
    /// as 0, anything else as -1), and with both empty the answer is 0, OK.
    QList<int> choices;

    /// Runs when a box is shown, before it is answered (to change a disk, say).
    std::function<void(const Shown&)> onMessage;

    QList<Shown> shown;
    QStringList fileFilters;   ///< the filter of each open-file dialog
    QStringList folderPrompts; ///< the prompt of each folder browser
    QStringList openedUrls;
    int beeps = 0;

    /// The texts of the boxes shown so far.
    QStringList texts() const;
};

} // namespace quillo::test
