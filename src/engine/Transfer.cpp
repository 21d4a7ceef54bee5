#include "Transfer.h"

#include "FileSystem.h"
#include "Paths.h"

namespace quillo {

void Transfer::setDestFolder(const std::string& destFolder)
{
    // Only a change is stored: an engine that never had a folder keeps the empty one.
    if (destFolder != m_destFolder)
        m_destFolder = path::withTrailingSeparator(destFolder);
}

std::optional<DriveKind> Transfer::prepareDestination(FileSystem& fileSystem) const
{
    if (!fileSystem.folderExists(m_destFolder) && m_newFolder)
        fileSystem.createFolder(m_destFolder);
    if (!fileSystem.folderExists(m_destFolder))
        return std::nullopt;
    const auto kind = fileSystem.driveKind(m_destFolder);
    if (!isWritableDriveKind(kind))
        return std::nullopt;
    return kind;
}

Transfer::Clearance Transfer::clearOutput(FileSystem& fileSystem, const std::string& finalPath,
                                          const OverWriteEvent& ask)
{
    switch (fileSystem.entryKind(finalPath)) {
    case EntryKind::None:
        return Clearance::Granted;
    case EntryKind::File:
        break;
    default:
        m_lastFailure = {finalPath, EngineError::kNotAFile};
        return Clearance::NotAFile;
    }
    bool overWrite = true;
    if (ask)
        ask(finalPath, overWrite);
    return overWrite ? Clearance::Granted : Clearance::Declined;
}

void Transfer::recordMoveFailure(const ByteMover::Failure& failure, const std::string& sourcePath,
                                 const std::string& targetPath)
{
    switch (failure.side) {
    case ByteMover::Failure::Side::Source:
        m_lastFailure = {sourcePath, failure.code};
        break;
    case ByteMover::Failure::Side::Target:
        m_lastFailure = {targetPath, failure.code};
        break;
    case ByteMover::Failure::Side::Memory:
        m_lastFailure = {{}, failure.code};
        break;
    case ByteMover::Failure::Side::Stopped:
        break; // the step handler has recorded why
    }
}

} // namespace quillo
