#include "EasyMerge.h"

#include "ByteMover.h"
#include "FileSystem.h"
#include "OutputFile.h"
#include "Paths.h"
#include "PieceNames.h"
#include "Progress.h"
#include "SystemErrors.h"

#include <algorithm>
#include <limits>
#include <new>

namespace quillo {

namespace {

// The number of a piece name "<stem>.<number>": decimal, no leading zeros, within 32 bits.
std::optional<std::uint32_t> pieceNumber(std::string_view name, std::string_view stem)
{
    if (name.size() <= stem.size() + 1 || !name.starts_with(stem) || name[stem.size()] != '.')
        return std::nullopt;
    const auto digits = name.substr(stem.size() + 1);
    if (digits.front() == '0' || digits.size() > 10)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    if (number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

} // namespace

EasyMerge::EasyMerge(FileSystem& fileSystem) : Transfer(kDefaultCacheSize), m_fileSystem(fileSystem)
{}

void EasyMerge::setSourceFN(const std::string& sourceFN)
{
    if (path::extension(sourceFN) == ".1")
        m_sourceFN = sourceFN;
}

MergeResult EasyMerge::merge()
{
    clearFailure();
    m_leftOutPieces.clear();
    if (!m_fileSystem.fileExists(m_sourceFN))
        return mrNoSource;
    if (!prepareDestination(m_fileSystem))
        return mrBadDestination;

    // The pieces sit beside the first one; the joined file takes their name without the number.
    const std::string base(path::withoutExtension(m_sourceFN));
    const auto target = destFolder() + std::string(path::fileName(base));
    // An existing file is replaced only by the complete joined file's rename, never deleted first.
    switch (clearOutput(m_fileSystem, target, m_onOverWrite)) {
    case Clearance::Granted:
        break;
    case Clearance::Declined:
        return mrTargetNotReplaced;
    case Clearance::NotAFile:
        return mrFailed;
    }

    m_pieceCount = countPieces(base);
    m_leftOutPieces = piecesBeyond(base, m_pieceCount);
    try {
        return join(base, target);
    } catch (const std::bad_alloc&) {
        recordFailure({{}, syscode::kNoMemory});
    } catch (...) {
        // The progress handler's error.
    }
    return mrFailed;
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

std::vector<std::uint32_t> EasyMerge::piecesBeyond(const std::string& base, std::uint32_t last)
{
    const std::string folder(path::folderPart(base));
    const auto stem = path::fileName(base);
    std::vector<std::uint32_t> numbers;
    for (const auto& name : m_fileSystem.listFolder(folder.empty() ? "." : folder)) {
        const auto number = pieceNumber(name, stem);
        if (number && *number > last)
            numbers.push_back(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

MergeResult EasyMerge::join(const std::string& base, const std::string& target)
{
    EngineError error;
    auto joined = OutputFile::create(m_fileSystem, target, error);
    if (!joined) {
        recordFailure(error);
        return syscode::meansWriteRefused(error.code) ? mrBadDestination : mrFailed;
    }
    for (std::uint32_t number = 1; number <= m_pieceCount; ++number) {
        m_sourceFN = pieceName(base, number);
        if (const auto end = appendPiece(m_sourceFN, *joined))
            return *end;
        if (m_onProgress)
            m_onProgress(roundedPercent(number, m_pieceCount));
    }
    if (!joined->commit(error)) {
        recordFailure(error);
        return mrFailed;
    }
    return mrComplete;
}

std::optional<MergeResult> EasyMerge::appendPiece(const std::string& pieceName, OutputFile& joined)
{
    auto piece = m_fileSystem.openRead(pieceName);
    if (!piece) {
        const int code = m_fileSystem.lastError();
        recordFailure({pieceName, code});
        return syscode::meansHeldByAnotherProgram(code) ? mrSourceBusy : mrFailed;
    }
    const auto size = piece->size();
    if (size < 0) {
        recordFailure({pieceName, piece->lastError()});
        return mrFailed;
    }
    if (!copyPiece(*piece, static_cast<std::uint64_t>(size), pieceName, joined))
        return mrFailed;
    return std::nullopt;
}

bool EasyMerge::copyPiece(File& piece, std::uint64_t pieceSize, const std::string& pieceName,
                          OutputFile& joined)
{
    constexpr std::uint64_t kLargestStep = std::numeric_limits<std::uint32_t>::max();
    const auto step = autoCache() ? std::min(pieceSize, kLargestStep)
                                  : std::min<std::uint64_t>(cacheSize(), pieceSize);
    if (step == 0)
        return pieceSize == 0;
    ByteMover mover(step);
    for (std::uint64_t position = 0; position < pieceSize;) {
        const auto n = std::min(step, pieceSize - position);
        if (!mover.move(piece, joined.file(), n)) {
            recordMoveFailure(mover.failure(), pieceName, joined.finalPath());
            return false;
        }
        position += n;
    }
    return true;
}

} // namespace quillo
