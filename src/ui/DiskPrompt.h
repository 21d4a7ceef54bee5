#pragma once

#include "EngineEvents.h"

#include <QString>

namespace quillo {

class MainContext;

/**
 * The next-disk question of the split and the merge: OK once the disk is in, a folder browser for
 * a disk that appears at a folder of its own (a stick mounts at /media/<user>/<label>), "no more
 * pieces" where the run can take that answer, and Cancel. Runs on the window's thread.
 */
class DiskPrompt
{
public:
    /// Asks with `text` and puts the answer into `request`.
    static void ask(MainContext& context, DiskRequest& request, const QString& text);
};

} // namespace quillo
