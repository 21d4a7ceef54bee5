#include "EasyMerge.h"

#include "ByteMover.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "Progress.h"

#include <algorithm>
#include <limits>

namespace quillo {

EasyMerge::EasyMerge(FileSystem& fileSystem) : Transfer(kDefaultCacheSize), m_fileSystem(fileSystem)
{}

void EasyMerge::setSourceFN(const std::string& sourceFN)
{
    if (path::extension(sourceFN) == ".1")
        m_sourceFN = sourceFN;
}

MergeResult EasyMerge::merge()
{
    if (!m_fileSystem.fileExists(m_sourceFN))
        return mrNoSource;
    if (!prepareDestination(m_fileSystem))
        return mrBadDestination;

    // The pieces sit beside the first one; the joined file takes their name without the number.
    const std::string base(path::withoutExtension(m_sourceFN));
    const auto target = destFolder() + std::string(path::fileName(base));

    bool overWrite = true;
    if (m_onOverWrite && m_fileSystem.fileExists(target))
        m_onOverWrite(target, overWrite);
    if (!overWrite)
        return mrTargetNotReplaced;
    m_fileSystem.deleteFile(target);

    m_pieceCount = countPieces(base);
    try {
        return join(base, target);
    } catch (...) {
        // The progress handler's error, or memory.
        return mrFailed;
    }
}

std::uint32_t EasyMerge::countPieces(const std::string& base)
{
    std::uint32_t count = 1;
    while (count < std::numeric_limits<std::uint32_t>::max()) {
        m_sourceFN = pieceName(base, count + 1);
        if (!m_fileSystem.fileExists(m_sourceFN))
            break;
        ++count;
    }
    return count;
}

MergeResult EasyMerge::join(const std::string& base, const std::string& target)
{
    auto joined = m_fileSystem.createFile(target);
    if (!joined)
        return mrFailed;
    for (std::uint32_t number = 1; number <= m_pieceCount; ++number) {
        m_sourceFN = pieceName(base, number);
        if (!appendPiece(m_sourceFN, *joined))
            return mrFailed;
        if (m_onProgress)
            m_onProgress(roundedPercent(number, m_pieceCount));
    }
    return joined->close() ? mrComplete : mrFailed;
}

bool EasyMerge::appendPiece(const std::string& pieceName, File& joined)
{
    auto piece = m_fileSystem.openRead(pieceName);
    if (!piece)
        return false;
    const auto size = piece->size();
    if (size < 0)
        return false;
    const auto pieceSize = static_cast<std::uint64_t>(size);
    constexpr std::uint64_t kLargestStep = std::numeric_limits<std::uint32_t>::max();
    const auto step = autoCache() ? std::min(pieceSize, kLargestStep)
                                  : std::min<std::uint64_t>(cacheSize(), pieceSize);
    if (step == 0)
        return pieceSize == 0;
    ByteMover mover(step);
    for (std::uint64_t position = 0; position < pieceSize;) {
        const auto n = std::min(step, pieceSize - position);
        if (!mover.move(*piece, joined, n))
            return false;
        position += n;
    }
    return piece->close();
}

} // namespace quillo
