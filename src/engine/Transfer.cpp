#include "Transfer.h"

#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "SystemErrors.h"

#include <cstdio>

namespace quillo {

namespace {

// Hidden, fixed in length (so that it fits wherever a piece name fits) and one per set name: a
// 64-bit FNV-1a hash of the name tells the sets apart.
std::string lockName(std::string_view setName)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : setName) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    char name[24];
    std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(hash));
    return std::string(kTemporaryPrefix) + name;
}

} // namespace

Transfer::Transfer(std::uint32_t cacheSize) : m_cacheSize(cacheSize) {}

Transfer::~Transfer() = default;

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
    return overWrite ? Clearance::Agreed : Clearance::Declined;
}

void Transfer::releaseSet()
{
    m_setLock.reset();
}

bool Transfer::lockSet(FileSystem& fileSystem, std::string_view setName)
{
    auto lock = fileSystem.lockFile(m_destFolder + lockName(setName));
    if (lock) {
        m_setLock = std::move(lock).value();
        return true;
    }
    const int code = lock.error();
    // A file system with very short names (DOS 8.3) cannot hold the lock's; the set's own names
    // are checked against its limit anyway.
    if (code == syscode::kNameTooLong)
        return true;
    m_lastFailure = {m_destFolder,
                     syscode::meansHeldByAnotherProgram(code) ? EngineError::kSetBusy : code};
    return false;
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
