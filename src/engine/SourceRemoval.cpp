#include "SourceRemoval.h"

#include "EasySplit.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "Sha256.h"
#include "SystemErrors.h"

#include <memory>

namespace quillo {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

EngineError checkSource(FileSystem& fileSystem, const EasySplit& split)
{
    const auto& source = split.sourceFN();
    if (!split.complete())
        return {source, EngineError::kIncomplete};
    if (split.sourceChanged())
        return {source, EngineError::kSourceChanged};
    switch (fileSystem.entryKind(source)) {
    case EntryKind::File:
        break;
    case EntryKind::None:
        return {source, EngineError::kSourceChanged};
    default:
        return {source, EngineError::kNotAFile};
    }
    // Another file put in its place, or the same one written to since the split.
    const auto now = fileSystem.identityOf(source);
    if (!now || *now != *split.sourceIdentity())
        return {source, EngineError::kSourceChanged};
    return {};
}

EngineError checkPieces(FileSystem& fileSystem, const EasySplit& split)
{
    const auto first = split.firstPieceOnThisDisk();
    // The second test ends the loop when the number wraps after the largest one.
    for (auto number = first; number <= split.pieceCount() && number >= first; ++number) {
        const auto name =
            piecePath(split.destFolder(), split.sourceFN(), number, split.pieceWidth());
        const auto written = split.pieceIdentity(number);
        const auto now = fileSystem.identityOf(name);
        if (!written || !now || !now->sameFile(*written))
            return {name, EngineError::kPieceChanged};
    }
    return {};
}

// The pieces become the only copy: they, and the renames that named them, must be on the disk
// before the source goes.
EngineError syncPieces(FileSystem& fileSystem, const EasySplit& split)
{
    const auto first = split.firstPieceOnThisDisk();
    for (auto number = first; number <= split.pieceCount() && number >= first; ++number) {
        if (split.pieceSynced(number))
            continue;
        const auto name =
            piecePath(split.destFolder(), split.sourceFN(), number, split.pieceWidth());
        const auto piece = fileSystem.openRead(name);
        if (!piece)
            return {name, piece.error()};
        if (!piece->sync())
            return {name, piece->lastError()};
    }
    if (const auto synced = fileSystem.syncFolder(split.destFolder()); !synced)
        return {split.destFolder(), synced.error()};
    return {};
}

// FAT's and exFAT's times may not show a rewrite that kept the size, and the medium keeps no change
// time: there only the bytes tell that the source is still what its pieces hold.
EngineError checkContent(FileSystem& fileSystem, const EasySplit& split)
{
    const auto& source = split.sourceFN();
    const auto folder = path::folderPart(source);
    if (!fileSystem.coarseTimes(folder.empty() ? "." : std::string(folder)))
        return {};
    const auto& written = split.writtenDigest();
    if (!written)
        return {source, EngineError::kSourceChanged};
    const auto file = fileSystem.openRead(source);
    if (!file)
        return {source, file.error()};
    Sha256 hash;
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    if (!hash.updateFrom(*file.value(), buffer.get(), kBufferSize)) {
        const int code = file->lastError();
        return {source, code != 0 ? code : syscode::kIoError};
    }
    if (hash.finish() != *written)
        return {source, EngineError::kSourceChanged};
    return {};
}

} // namespace

EngineError deleteSplitSource(FileSystem& fileSystem, const EasySplit& split)
{
    if (auto failure = checkSource(fileSystem, split))
        return failure;
    if (auto failure = checkPieces(fileSystem, split))
        return failure;
    if (auto failure = syncPieces(fileSystem, split))
        return failure;
    // Last, so that the bytes are read as near to the deletion as can be.
    if (auto failure = checkContent(fileSystem, split))
        return failure;
    const auto& source = split.sourceFN();
    if (const auto deleted = fileSystem.deleteFile(source); !deleted)
        return {source, deleted.error()};
    return {};
}

} // namespace quillo
