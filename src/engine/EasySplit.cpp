#include "EasySplit.h"

#include "ByteMover.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "Progress.h"

#include <algorithm>
#include <limits>

namespace quillo {

namespace {

constexpr std::uint64_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();

std::uint32_t limitedTo32Bits(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min(value, kMaxUint32));
}

} // namespace

EasySplit::EasySplit(FileSystem& fileSystem) : Transfer(kDefaultSize), m_fileSystem(fileSystem) {}

SplitResult EasySplit::split()
{
    if (!m_fileSystem.fileExists(m_sourceFN))
        return srNoSource;
    const auto destinationKind = prepareDestination(m_fileSystem);
    if (!destinationKind)
        return srBadDestination;
    // Kept for the disk changes: each new disk must be of the same kind.
    m_destinationKind = *destinationKind;

    auto source = m_fileSystem.openRead(m_sourceFN);
    if (!source)
        return srFailed;
    const auto size = source->size();
    if (size < 0)
        return srFailed;
    if (size == 0)
        return srEmptySource;
    try {
        return splitOpenSource(*source, static_cast<std::uint64_t>(size));
    } catch (...) {
        // A handler's error, or memory: the split ends here; the pieces so far stay as they are.
        return srFailed;
    }
}

SplitResult EasySplit::splitOpenSource(File& source, std::uint64_t size)
{
    m_fileSystem.setCurrentDirectory(destFolder());
    const auto freeSpace = currentFreeSpace();

    if (m_splitMethod == smFixedSize) {
        if (m_splitSize == 0)
            return srFailed;
        const auto count = size / m_splitSize + (size % m_splitSize != 0 ? 1 : 0);
        if (count > kMaxUint32)
            return srFailed;
        m_pieceCount = static_cast<std::uint32_t>(count);
    } else {
        m_pieceCount = 1;
        m_splitSize = limitedTo32Bits(freeSpace);
    }

    std::uint64_t position = 0;
    for (std::uint32_t number = 1;; ++number) {
        const auto fileName = piecePath(destFolder(), m_sourceFN, number);
        switch (ensureFreeSpace(number, size - position)) {
        case Room::Declined:
            return srDiskDeclined;
        case Room::None:
            return srFailed;
        case Room::Enough:
            break;
        }
        if (!prepareTarget(fileName))
            return srPieceNotReplaced;
        if (!fillPiece(fileName, source, position, size))
            return srFailed;
        if (m_splitMethod == smFreeSpace && position < size) {
            if (m_pieceCount == kMaxUint32)
                return srFailed;
            ++m_pieceCount;
        }
        if (m_pieceCount == number)
            return srComplete;
    }
}

EasySplit::Room EasySplit::ensureFreeSpace(std::uint32_t diskId, std::uint64_t remaining)
{
    // A fixed-size piece needs its own size, which the last one may not reach.
    const auto needed = m_splitMethod == smFixedSize
                            ? std::min<std::uint64_t>(m_splitSize, remaining)
                            : m_splitSize;
    auto freeSpace = currentFreeSpace();
    while ((freeSpace < needed || freeSpace == 0) && m_onNeedDisk) {
        // Off the destination, so that the full medium can be unmounted and taken out.
        m_fileSystem.leaveCurrentDirectory();
        bool cont = true;
        m_onNeedDisk(diskId, cont);
        if (!cont)
            return Room::Declined;
        if (!destinationOnSameKindOfMedium()) {
            freeSpace = 0; // the new disk is not there yet: ask again
            continue;
        }
        m_fileSystem.setCurrentDirectory(destFolder());
        freeSpace = currentFreeSpace();
        // A fixed size keeps its value: the next disk must hold a whole piece.
        if (m_splitMethod == smFreeSpace)
            m_splitSize = limitedTo32Bits(freeSpace);
    }
    // Nobody can be asked for another disk, and an empty piece would be written for nothing.
    if (m_splitMethod == smFreeSpace && freeSpace == 0)
        return Room::None;
    return Room::Enough;
}

// After a disk change the destination must be on a medium of the kind the split started on: a
// bare mount folder lies on the system disk until the new medium is mounted, and must not be
// written to. The folder is created on the new medium when missing, never on another one.
bool EasySplit::destinationOnSameKindOfMedium()
{
    const auto& folder = destFolder();
    if (!m_fileSystem.folderExists(folder)) {
        const auto withoutSeparator = std::string_view(folder).substr(0, folder.size() - 1);
        const std::string parent(path::folderPart(withoutSeparator));
        if (parent.empty() || m_fileSystem.driveKind(parent) != m_destinationKind)
            return false;
        m_fileSystem.createFolder(folder);
    }
    return m_fileSystem.driveKind(folder) == m_destinationKind;
}

bool EasySplit::prepareTarget(const std::string& fileName)
{
    bool overWrite = true;
    if (m_onOverWrite && m_fileSystem.fileExists(fileName))
        m_onOverWrite(fileName, overWrite);
    if (overWrite)
        m_fileSystem.deleteFile(fileName);
    return overWrite;
}

bool EasySplit::fillPiece(const std::string& fileName, File& source, std::uint64_t& position,
                          std::uint64_t size)
{
    auto piece = m_fileSystem.createFile(fileName);
    if (!piece)
        return false;
    std::uint64_t step = autoCache() ? m_splitSize : std::min(cacheSize(), m_splitSize);
    if (step == 0)
        return false;
    ByteMover mover(step);
    std::uint64_t written = 0;
    while (written < m_splitSize && position < size) {
        step = std::min<std::uint64_t>(step, m_splitSize - written);
        const auto n = std::min(step, size - position);
        if (!mover.move(source, *piece, n))
            return false;
        position += n;
        written += n;
        doProgress(position, size);
    }
    return piece->close();
}

void EasySplit::doProgress(std::uint64_t done, std::uint64_t total)
{
    if (m_onProgress)
        m_onProgress(roundedPercent(done, total));
}

std::uint64_t EasySplit::currentFreeSpace()
{
    // A failing query counts as unlimited room.
    return m_fileSystem.freeSpace().value_or(std::numeric_limits<std::uint64_t>::max());
}

} // namespace quillo
