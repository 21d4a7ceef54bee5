#include "EasySplit.h"

#include "ByteMover.h"
#include "ChecksumHashers.h"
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

constexpr std::uint64_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();

std::uint32_t limitedTo32Bits(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min(value, kMaxUint32));
}

} // namespace

EasySplit::EasySplit(FileSystem& fileSystem) : Transfer(kDefaultSize), m_fileSystem(fileSystem) {}

EasySplit::~EasySplit() = default;

bool EasySplit::sourceChanged() const
{
    if (!m_complete || !m_sourceAtOpen || !m_sourceAtEnd)
        return true;
    return !m_sourceAtEnd->sameFile(*m_sourceAtOpen) ||
           m_sourceAtEnd->size != m_sourceAtOpen->size ||
           m_sourceAtEnd->modified != m_sourceAtOpen->modified;
}

std::optional<FileIdentity> EasySplit::pieceIdentity(std::uint32_t number) const
{
    if (number == 0 || number > m_writtenPieces.size())
        return std::nullopt;
    return m_writtenPieces[number - 1].identity;
}

bool EasySplit::pieceSynced(std::uint32_t number) const
{
    return number != 0 && number <= m_writtenPieces.size() && m_writtenPieces[number - 1].synced;
}

PieceSet EasySplit::pieceSet() const
{
    PieceSet set{m_pieceCount, {}, !m_checksums.empty()};
    if (m_complete) {
        for (const auto& piece : m_writtenPieces)
            set.sizes.push_back(piece.size);
    }
    return set;
}

void EasySplit::startRun()
{
    clearFailure();
    m_complete = false;
    m_firstPieceOnThisDisk = 1;
    m_folderSyncedBelow = 1;
    m_sourceAtOpen.reset();
    m_sourceAtEnd.reset();
    m_writtenPieces.clear();
    m_checksums.clear();
}

SplitResult EasySplit::split()
{
    auto result = runSplit();
    // Whatever ended a run while a cancel was asked for (the step it stopped, a question it
    // interrupted), the run was cancelled: its pieces go.
    if (result != srComplete && cancelRequested()) {
        removeThisRunsPieces();
        result = srCancelled;
    }
    clearCancel();
    return result;
}

SplitResult EasySplit::runSplit()
{
    startRun();
    if (!m_fileSystem.fileExists(m_sourceFN))
        return srNoSource;
    const auto destinationKind = prepareDestination(m_fileSystem);
    if (!destinationKind)
        return srBadDestination;
    // Kept for the disk changes: each new disk must be of the same kind.
    m_destinationKind = *destinationKind;

    auto source = m_fileSystem.openRead(m_sourceFN);
    if (!source) {
        const int code = m_fileSystem.lastError();
        recordFailure({m_sourceFN, code});
        return syscode::meansHeldByAnotherProgram(code) ? srSourceBusy : srFailed;
    }
    m_sourceAtOpen = source->identity();
    const auto size = source->size();
    if (size < 0) {
        recordFailure({m_sourceFN, source->lastError()});
        return srFailed;
    }
    if (size == 0)
        return srEmptySource;
    auto result = srFailed;
    try {
        result = splitOpenSource(*source, static_cast<std::uint64_t>(size));
    } catch (const std::bad_alloc&) {
        recordFailure({{}, syscode::kNoMemory});
    } catch (...) {
        // A handler's error: the split ends here; the complete pieces stay as they are.
    }
    // Its thread reads the source, which closes on return.
    m_hasher.reset();
    if (result == srComplete) {
        m_sourceAtEnd = source->identity();
        m_complete = true;
    }
    return result;
}

SplitResult EasySplit::splitOpenSource(File& source, std::uint64_t size)
{
    m_fileSystem.setCurrentDirectory(destFolder());
    if (const auto refused = planPieces(size))
        return *refused;
    if (!startHashing())
        return srFailed;
    const auto result = writePieces(source, size);
    return result == srComplete ? finishChecksumFile() : result;
}

SplitResult EasySplit::writePieces(File& source, std::uint64_t size)
{
    std::uint64_t position = 0;
    for (std::uint32_t number = 1;; ++number) {
        if (cancelRequested())
            return srCancelled;
        const auto fileName = piecePath(destFolder(), m_sourceFN, number);
        switch (ensureFreeSpace(number, size - position)) {
        case Room::Declined:
            return srDiskDeclined;
        case Room::None:
        case Room::Failed:
            return srFailed;
        case Room::Enough:
            break;
        }
        if (const auto end = prepareTarget(number, fileName))
            return *end;
        if (const auto end = writePiece(number, fileName, source, position, size))
            return *end;
        if (m_splitMethod == smFreeSpace && position < size) {
            if (m_pieceCount == kMaxUint32)
                return srFailed;
            ++m_pieceCount;
        }
        if (m_pieceCount == number)
            return srComplete;
    }
}

// Sets the piece count and size. A fixed-size split checks every piece name before the first
// byte, so that a name the destination refuses does not surface after hours of writing.
std::optional<SplitResult> EasySplit::planPieces(std::uint64_t size)
{
    if (m_splitMethod == smFreeSpace) {
        m_pieceCount = 1;
        m_splitSize = limitedTo32Bits(currentFreeSpace());
        // The count is not known yet; each later name is checked before its piece.
        if (!pieceNameFits(1) || !checksumNameIsFree())
            return srFailed;
        return std::nullopt;
    }
    if (m_splitSize == 0)
        return srFailed;
    const auto count = size / m_splitSize + (size % m_splitSize != 0 ? 1 : 0);
    if (count > kMaxUint32)
        return srFailed;
    m_pieceCount = static_cast<std::uint32_t>(count);
    if (!pieceNameFits(m_pieceCount) || !piecesAreFiles(m_pieceCount) || !checksumNameIsFree())
        return srFailed;
    return std::nullopt;
}

bool EasySplit::pieceNameFits(std::uint32_t number)
{
    return nameFits(piecePath(destFolder(), m_sourceFN, number));
}

bool EasySplit::nameFits(const std::string& name)
{
    const auto limit = m_fileSystem.nameLimit(destFolder());
    if (!limit || path::fileName(name).size() <= *limit)
        return true;
    recordFailure({name, syscode::kNameTooLong});
    return false;
}

bool EasySplit::piecesAreFiles(std::uint32_t count)
{
    for (std::uint32_t number = 1; number <= count; ++number) {
        if (!isFileOrNothing(piecePath(destFolder(), m_sourceFN, number)))
            return false;
    }
    return true;
}

bool EasySplit::isFileOrNothing(const std::string& name)
{
    const auto kind = m_fileSystem.entryKind(name);
    if (kind == EntryKind::None || kind == EntryKind::File)
        return true;
    recordFailure({name, EngineError::kNotAFile});
    return false;
}

EasySplit::Room EasySplit::ensureFreeSpace(std::uint32_t number, std::uint64_t remaining)
{
    // A fixed-size piece needs its own size, which the last one may not reach.
    const auto needed = m_splitMethod == smFixedSize
                            ? std::min<std::uint64_t>(m_splitSize, remaining)
                            : m_splitSize;
    auto freeSpace = currentFreeSpace();
    while ((freeSpace < needed || freeSpace == 0) && m_onNeedDisk) {
        if (!syncFullDisk(number))
            return Room::Failed;
        // Off the destination, so that the full medium can be unmounted and taken out.
        m_fileSystem.leaveCurrentDirectory();
        bool cont = true;
        m_onNeedDisk(number, cont);
        if (!cont)
            return Room::Declined;
        if (!destinationOnSameKindOfMedium()) {
            freeSpace = 0; // the new disk is not there yet: ask again
            continue;
        }
        m_firstPieceOnThisDisk = number;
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

// The pieces on the disk in the drive leave with it: when the source is to be deleted they must
// be on the medium before anyone is told to take it out. Each piece was synced before its rename;
// the renames live in the folder, synced once per disk.
bool EasySplit::syncFullDisk(std::uint32_t nextNumber)
{
    const auto first = std::max(m_firstPieceOnThisDisk, m_folderSyncedBelow);
    if (!m_syncPieces || first >= nextNumber)
        return true;
    if (!m_fileSystem.syncFolder(destFolder())) {
        recordFailure({destFolder(), m_fileSystem.lastError()});
        return false;
    }
    m_folderSyncedBelow = nextNumber;
    return true;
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

std::optional<SplitResult> EasySplit::prepareTarget(std::uint32_t number,
                                                    const std::string& fileName)
{
    if (!pieceNameFits(number))
        return srFailed;
    switch (clearOutput(m_fileSystem, fileName, m_onOverWrite)) {
    case Clearance::Granted:
        return std::nullopt;
    case Clearance::Declined:
        return srPieceNotReplaced;
    case Clearance::NotAFile:
        break;
    }
    return srFailed;
}

std::optional<SplitResult> EasySplit::writePiece(std::uint32_t number, const std::string& fileName,
                                                 File& source, std::uint64_t& position,
                                                 std::uint64_t size)
{
    EngineError error;
    auto piece = OutputFile::create(m_fileSystem, fileName, error);
    if (!piece) {
        recordFailure(error);
        // Nothing of this run is written yet: the destination itself refuses new files.
        return number == 1 && syscode::meansWriteRefused(error.code) ? srBadDestination : srFailed;
    }
    const auto start = position;
    if (!fillPiece(piece->file(), fileName, source, position, size))
        return srFailed;
    if (m_hasher)
        m_hasher->endPiece();
    const auto end = finishPiece(number, fileName, *piece);
    if (!end)
        m_writtenPieces[number - 1].size = position - start;
    return end;
}

std::optional<SplitResult> EasySplit::finishPiece(std::uint32_t number, const std::string& fileName,
                                                  OutputFile& piece)
{
    // Through the writing handle: a file opened only for reading cannot be synced everywhere.
    if (m_syncPieces && !piece.file().sync()) {
        recordFailure({fileName, piece.file().lastError()});
        return srFailed;
    }
    if (m_writtenPieces.size() < number)
        m_writtenPieces.resize(number);
    // Taken from the handle before the rename, which keeps the file's number.
    m_writtenPieces[number - 1] = {piece.file().identity(), m_syncPieces};
    EngineError error;
    if (!piece.commit(error)) {
        recordFailure(error);
        return srFailed;
    }
    return std::nullopt;
}

bool EasySplit::fillPiece(File& piece, const std::string& fileName, File& source,
                          std::uint64_t& position, std::uint64_t size)
{
    const std::uint64_t step = autoCache() ? m_splitSize : std::min(cacheSize(), m_splitSize);
    if (step == 0)
        return false;
    const auto start = position;
    const auto stepDone = [&](std::uint64_t offset, std::uint64_t n) {
        if (m_hasher) {
            // Only a glance: the copy never waits for the hasher.
            if (m_hasher->failed()) {
                recordFailure(m_hasher->failure());
                return false;
            }
            m_hasher->add(source, m_sourceFN, start + offset, n);
        }
        position = start + offset + n;
        doProgress(position, size);
        // A cancel request stops the move after this step.
        return !cancelRequested();
    };
    ByteMover mover(step, start, 0);
    if (!mover.move(source, piece, std::min<std::uint64_t>(m_splitSize, size - start), stepDone)) {
        recordMoveFailure(mover.failure(), m_sourceFN, fileName);
        return false;
    }
    return true;
}

// A cancelled split leaves the destination as it found it: the pieces this run completed on the
// disk in the drive go (earlier disks are out of reach); a file that is no longer the piece this
// run wrote stays. pieceCount() becomes the number of pieces completed, for the report.
void EasySplit::removeThisRunsPieces()
{
    const auto written = static_cast<std::uint32_t>(m_writtenPieces.size());
    for (auto number = m_firstPieceOnThisDisk; number <= written; ++number) {
        const auto name = piecePath(destFolder(), m_sourceFN, number);
        const auto& identity = m_writtenPieces[number - 1].identity;
        const auto now = m_fileSystem.identityOf(name);
        if (identity && now && now->sameFile(*identity))
            m_fileSystem.deleteFile(name);
    }
    m_pieceCount = written;
}

bool EasySplit::writesChecksum() const
{
    // A name that a checksum line cannot hold gets no checksum file rather than a refusal.
    return m_checksum && fitsChecksumLine(path::fileName(m_sourceFN));
}

bool EasySplit::checksumNameIsFree()
{
    if (!writesChecksum())
        return true;
    const auto name = checksumPath(destFolder(), m_sourceFN);
    return nameFits(name) && isFileOrNothing(name);
}

bool EasySplit::startHashing()
{
    if (!writesChecksum())
        return true;
    m_hasher = std::make_unique<ChecksumHashers>();
    if (m_hasher->start())
        return true;
    recordFailure(m_hasher->failure());
    return false;
}

SplitResult EasySplit::finishChecksumFile()
{
    const auto path = checksumPath(destFolder(), m_sourceFN);
    if (!m_hasher) {
        // An earlier split's file would describe other pieces, and a merge would refuse these.
        // Should it stay, the merge reports a mismatch: never a wrong joined file.
        if (m_fileSystem.entryKind(path) == EntryKind::File)
            m_fileSystem.deleteFile(path);
        return srComplete;
    }
    auto lines = collectChecksums();
    if (!lines) {
        recordFailure(m_hasher->failure());
        return srFailed;
    }
    // Checked again: the last disk need not be the first.
    if (!checksumNameIsFree() || !writeChecksumFile(path, *lines))
        return srFailed;
    m_checksums = std::move(*lines);
    return srComplete;
}

std::optional<std::vector<ChecksumLine>> EasySplit::collectChecksums()
{
    const std::string sourceName(path::fileName(m_sourceFN));
    std::vector<ChecksumLine> lines;
    for (std::uint32_t number = 1; number <= m_pieceCount; ++number) {
        const auto digest = m_hasher->pieceDigest(number - 1);
        if (!digest)
            return std::nullopt;
        lines.push_back({pieceName(sourceName, number), *digest});
    }
    const auto whole = m_hasher->wholeDigest();
    if (!whole)
        return std::nullopt;
    lines.push_back({sourceName, *whole});
    return lines;
}

bool EasySplit::writeChecksumFile(const std::string& path, const std::vector<ChecksumLine>& lines)
{
    EngineError error;
    auto output = OutputFile::create(m_fileSystem, path, error);
    if (!output) {
        recordFailure({path, error.code});
        return false;
    }
    auto& file = output->file();
    // Synced with the pieces: it leaves with the last disk too.
    if (!output->writeText(checksumText(lines)) || (m_syncPieces && !file.sync())) {
        recordFailure({path, file.lastError() != 0 ? file.lastError() : syscode::kIoError});
        return false;
    }
    if (!output->commit(error)) {
        recordFailure(error);
        return false;
    }
    return true;
}

void EasySplit::doProgress(std::uint64_t done, std::uint64_t total)
{
    if (m_onProgress)
        m_onProgress(roundedPercent(done, total));
}

std::uint64_t EasySplit::currentFreeSpace()
{
    // A failing query counts as unlimited room.
    return m_fileSystem.freeSpace(destFolder()).value_or(std::numeric_limits<std::uint64_t>::max());
}

} // namespace quillo
