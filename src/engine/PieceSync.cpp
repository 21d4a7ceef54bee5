#include "PieceSync.h"

#include "EasySplit.h"
#include "FileSystem.h"
#include "PieceNames.h"

namespace quillo {

std::optional<SyncFailure> syncSplitPieces(FileSystem& fileSystem, const EasySplit& split,
                                           std::uint32_t firstOnThisDisk)
{
    for (std::uint32_t number = 1; number <= split.pieceCount(); ++number) {
        const auto name = piecePath(split.destFolder(), split.sourceFN(), number);
        if (number < firstOnThisDisk && !fileSystem.fileExists(name))
            continue;
        const auto piece = fileSystem.openRead(name);
        if (!piece)
            return SyncFailure{name, fileSystem.lastError()};
        if (!piece->sync())
            return SyncFailure{name, piece->lastError()};
    }
    if (!fileSystem.syncFolder(split.destFolder()))
        return SyncFailure{split.destFolder(), fileSystem.lastError()};
    return std::nullopt;
}

} // namespace quillo
