#include "PieceSync.h"

#include "FileSystem.h"
#include "PieceNames.h"

namespace quillo {

EngineError syncPieceFiles(FileSystem& fileSystem, const std::string& destFolder,
                           const std::string& sourceFN, std::uint32_t first, std::uint32_t last)
{
    // The second test ends the loop when the number wraps after the largest one.
    for (auto number = first; number <= last && number >= first; ++number) {
        const auto name = piecePath(destFolder, sourceFN, number);
        const auto piece = fileSystem.openRead(name);
        if (!piece)
            return {name, fileSystem.lastError()};
        if (!piece->sync())
            return {name, piece->lastError()};
    }
    // The renames that gave the pieces their names live in the folder.
    if (!fileSystem.syncFolder(destFolder))
        return {destFolder, fileSystem.lastError()};
    return {};
}

} // namespace quillo
