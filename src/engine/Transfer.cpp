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

} // namespace quillo
