#include "EasySplit.h"

#include "ByteMover.h"
#include "ChecksumHashers.h"
#include "FileSystem.h"
#include "MergeBatch.h"
#include "MergeScript.h"
#include "OutputFile.h"
#include "ParityFiles.h"
#include "ParitySlices.h"
#include "Paths.h"
#include "PieceNames.h"
#include "Progress.h"
#include "SplitChecksumFiles.h"
#include "SystemErrors.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace quillo {

namespace {

constexpr std::uint64_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();

std::uint32_t limitedTo32Bits(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min(value, kMaxUint32));
}

} // namespace

EasySplit::EasySplit(FileSystem& fileSystem)
    : Transfer(kDefaultSize), m_fileSystem(fileSystem), m_requester(fileSystem), m_disks(fileSystem)
{
    m_disks.setHooks({
        // The full disk's pieces are read back before anyone is told to take it out.
        .nameFinishedPieces = [this] { return !finishPendingPiece() && readBackDisk(); },
        .releaseSet = [this] { releaseSet(); },
        .lockSet = [this] { return lockSetOnNewDisk(); },
        .newDisk =
            [this] {
                m_agreed.clear();
                m_stale.clear();
            },
        .moveTo = [this](const std::string& folder) { setDestFolder(folder); },
    });
}

EasySplit::~EasySplit() = default;

bool EasySplit::sourceChanged() const
{
    if (!m_complete || !m_sourceAtOpen || !m_sourceAtEnd)
        return true;
    return *m_sourceAtEnd != *m_sourceAtOpen;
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
    PieceSet set{m_pieceCount};
    set.width = m_width;
    if (m_complete) {
        for (const auto& piece : m_writtenPieces)
            set.sizes.push_back(piece.size);
    }
    // The checksum file's lines: the pieces in number order, then the whole file.
    if (m_checksums.size() == std::size_t{m_pieceCount} + 1) {
        for (std::uint32_t number = 0; number < m_pieceCount; ++number)
            set.digests.push_back(m_checksums[number].digest);
        set.whole = m_checksums.back().digest;
    }
    return set;
}

void EasySplit::startRun()
{
    clearFailure();
    m_complete = false;
    m_disks.start(destFolder(), DriveKind::Unknown, false, syncsPieces());
    m_plannedPieces = 0;
    m_planned = false;
    // A free-space split does not know its count: three digits, which grow past N.999 as they
    // must. A fixed-size one widens them for its count when it has counted.
    m_width = m_paddedNames ? paddedWidth(1) : 1;
    m_unnamedPiece = false;
    m_agreed.clear();
    m_stale.clear();
    m_sourceAtOpen.reset();
    m_sourceAtEnd.reset();
    m_writtenPieces.clear();
    m_checksums.clear();
    m_writtenDigest.reset();
    m_failedMedium.clear();
    m_writtenCompanions.clear();
}

SplitResult EasySplit::split()
{
    auto result = runSplit();
    if (result != srComplete) {
        // Whatever ended a run while a cancel was asked for (the step it stopped, a question it
        // interrupted), the run was cancelled.
        if (cancelRequested())
            result = srCancelled;
        // An incomplete set must not be mistaken for a whole one: its pieces go.
        if (result == srCancelled || m_planned)
            removeThisRunsPieces();
    }
    releaseSet();
    if (result != srComplete)
        removeCreatedFolder();
    clearCancel();
    return result;
}

SplitResult EasySplit::runSplit()
{
    startRun();
    if (!m_fileSystem.fileExists(m_sourceFN))
        return srNoSource;
    const bool folderWasThere = m_fileSystem.folderExists(destFolder());
    const auto destinationKind = prepareDestination(m_fileSystem);
    if (!destinationKind)
        return srBadDestination;
    // Each new disk must be of the same kind.
    m_disks.start(destFolder(), *destinationKind, !folderWasThere, syncsPieces());
    m_destinationKind = *destinationKind;

    auto opened = m_fileSystem.openRead(m_sourceFN);
    if (!opened) {
        const int code = opened.error();
        recordFailure({m_sourceFN, code});
        return syscode::meansHeldByAnotherProgram(code) ? srSourceBusy : srFailed;
    }
    const auto source = std::move(opened).value();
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
        // A handler's error: the split ends here.
    }
    // A piece complete but not yet named when the run ended counts as written, for the report.
    m_unnamedPiece = m_pending.piece != nullptr;
    // Its threads read the pieces, which are closed by now or go with the run.
    stopHashing();
    if (result == srComplete) {
        m_sourceAtEnd = source->identity();
        m_complete = true;
    }
    return result;
}

SplitResult EasySplit::splitOpenSource(File& source, std::uint64_t size)
{
    // The lock file is the first file made there: a folder that refuses it refuses the pieces.
    if (!lockSet(m_fileSystem, path::fileName(m_sourceFN))) {
        const int code = lastFailure().code;
        return code == EngineError::kSetBusy      ? srSetBusy
               : syscode::meansWriteRefused(code) ? srBadDestination
                                                  : srFailed;
    }
    if (const auto refused = planPieces(size))
        return *refused;
    if (!startHashing(size))
        return srFailed;
    const auto result = writePieces(source, size);
    return result == srComplete ? finishSet(source, size) : result;
}

// After the last piece: the source must still be as large as the pieces, the names left on this
// disk of an earlier set are settled, then the checksum files are written.
SplitResult EasySplit::finishSet(File& source, std::uint64_t size)
{
    if (source.size() != static_cast<std::int64_t>(size)) {
        recordFailure({m_sourceFN, EngineError::kSourceChanged});
        return srFailed;
    }
    if (const auto end = settleExistingNames(m_pieceCount + 1, m_pieceCount))
        return *end;
    // Before the checksum file: a set that fails here leaves no file describing it.
    if (!readBackDisk())
        return m_failedMedium.empty() ? srFailed : srReadBackFailed;
    auto result = finishChecksumFile();
    if (result == srComplete)
        result = finishParityFiles();
    if (result != srComplete)
        return result;
    return removeStaleNames() ? srComplete : srFailed;
}

SplitResult EasySplit::writePieces(File& source, std::uint64_t size)
{
    std::uint64_t position = 0;
    for (std::uint32_t number = 1;; ++number) {
        if (cancelRequested())
            return srCancelled;
        switch (ensureFreeSpace(number, size - position)) {
        case DiskSpan::Room::Declined:
            return srDiskDeclined;
        case DiskSpan::Room::Busy:
            return srSetBusy;
        case DiskSpan::Room::None:
            return srFailed;
        case DiskSpan::Room::Failed:
            return m_failedMedium.empty() ? srFailed : srReadBackFailed;
        case DiskSpan::Room::Enough:
            break;
        }
        // Named only now: the new disk may have come at a folder of its own.
        const auto fileName = piecePath(destFolder(), m_sourceFN, number, m_width);
        if (const auto end = prepareTarget(number, fileName))
            return *end;
        if (const auto end = writePiece(number, fileName, source, position, size))
            return *end;
        if (m_splitMethod == smFreeSpace && position < size) {
            if (m_pieceCount == kMaxPieces) {
                recordFailure({m_sourceFN, EngineError::kTooManyPieces});
                return srFailed;
            }
            ++m_pieceCount;
        }
        if (m_pieceCount == number)
            return finishPendingPiece().value_or(srComplete);
    }
}

// Sets the piece count and size. A fixed-size split knows every name before the first byte: it
// checks them all and asks about every existing one at once, so that a "no" writes nothing.
std::optional<SplitResult> EasySplit::planPieces(std::uint64_t size)
{
    m_planned = true;
    if (m_splitMethod == smFreeSpace) {
        m_pieceCount = 1;
        m_splitSize = limitedTo32Bits(m_disks.freeSpace());
        // The count is not known yet; each later name is checked before its piece.
        if (!pieceNameFits(1) || !companionsAreFiles())
            return srFailed;
        if (!mayFillDisk())
            return srFillDeclined;
        return std::nullopt;
    }
    if (m_splitSize == 0)
        return srFailed;
    m_plannedPieces = size / m_splitSize + (size % m_splitSize != 0 ? 1 : 0);
    if (m_plannedPieces > kMaxPieces) {
        recordFailure({m_sourceFN, EngineError::kTooManyPieces});
        return srFailed;
    }
    m_pieceCount = static_cast<std::uint32_t>(m_plannedPieces);
    if (m_paddedNames)
        m_width = paddedWidth(m_pieceCount);
    if (m_parity && m_pieceCount > ParityFiles::kMaxSlices) {
        recordFailure({m_sourceFN, EngineError::kTooManyParitySlices});
        return srFailed;
    }
    if (!pieceNameFits(m_pieceCount) || !companionsAreFiles())
        return srFailed;
    return settleExistingNames(1, m_pieceCount);
}

// A disk that cannot be taken out is the system's too: filling it to the last byte is asked about.
bool EasySplit::mayFillDisk()
{
    if (m_destinationKind == DriveKind::Removable || !m_onFillDisk)
        return true;
    bool fill = true;
    m_onFillDisk(destFolder(), m_disks.freeSpace(), fill);
    return fill;
}

bool EasySplit::pieceNameFits(std::uint32_t number)
{
    return nameFits(piecePath(destFolder(), m_sourceFN, number, m_width));
}

bool EasySplit::nameFits(const std::string& name)
{
    const auto limit = m_fileSystem.nameLimit(destFolder());
    if (!limit || path::fileName(name).size() <= *limit)
        return true;
    recordFailure({name, syscode::kNameTooLong});
    return false;
}

bool EasySplit::isFileOrNothing(const std::string& name)
{
    const auto kind = m_fileSystem.entryKind(name);
    if (kind == EntryKind::None || kind == EntryKind::File)
        return true;
    recordFailure({name, EngineError::kNotAFile});
    return false;
}

// The checksum files of this set's name: this split's, or an earlier split's that would describe
// other pieces when this one writes none.
std::vector<std::string> EasySplit::checksumNames() const
{
    return {checksumPath(destFolder(), m_sourceFN), wholeChecksumPath(destFolder(), m_sourceFN)};
}

std::vector<std::string> EasySplit::parityNames() const
{
    return {ParityFiles::indexPath(destFolder(), m_sourceFN),
            ParityFiles::volumePath(destFolder(), m_sourceFN)};
}

// The files this split writes beside the pieces.
std::vector<std::string> EasySplit::companionsWritten() const
{
    std::vector<std::string> names;
    if (writesChecksum())
        names = checksumNames();
    if (m_parity) {
        for (auto& name : parityNames())
            names.push_back(std::move(name));
    }
    if (m_receiverScripts) {
        names.push_back(mergebatch::filePath(destFolder(), m_sourceFN));
        names.push_back(mergescript::filePath(destFolder(), m_sourceFN));
    }
    return names;
}

// Their names must fit, and only regular files may stand there.
bool EasySplit::companionsAreFiles()
{
    for (const auto& name : companionsWritten()) {
        if (!nameFits(name) || !isFileOrNothing(name))
            return false;
    }
    return true;
}

// Regular files named like pieces of a set of this name that this split does not write: numbered
// above `count`, or padded otherwise (an earlier set N.1, … when this one writes N.001, …, or the
// reverse), which a merge of either first piece would still find. In number order.
std::vector<std::string> EasySplit::stalePieces(std::uint32_t count)
{
    const auto stem = path::fileName(m_sourceFN);
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (const auto& name : m_fileSystem.listFolder(destFolder())) {
        if (!isAnyPieceName(name, stem))
            continue;
        const auto ours = pieceNumberOf(name, stem, m_width);
        if (ours && *ours <= count)
            continue;
        found.emplace_back(std::stoull(name.substr(stem.size() + 1)), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (const auto& [number, name] : found) {
        auto path = destFolder() + name;
        if (m_fileSystem.entryKind(path) == EntryKind::File)
            names.push_back(std::move(path));
    }
    return names;
}

// Asks once about the existing regular files among pieces `firstPiece` to `count`, the pieces of
// an earlier set beyond `count` and the companions, leaving out names already agreed to. Anything
// but a regular file at a piece's name ends the split; a "no" ends it too. Either way nothing more
// is written.
std::optional<SplitResult> EasySplit::settleExistingNames(std::uint32_t firstPiece,
                                                          std::uint32_t count)
{
    std::vector<std::string> names;
    const auto existing = [&](const std::string& name) {
        return !m_agreed.contains(name) && m_fileSystem.entryKind(name) == EntryKind::File;
    };
    for (auto number = firstPiece; number <= count && number >= firstPiece; ++number) {
        auto name = piecePath(destFolder(), m_sourceFN, number, m_width);
        const auto kind = m_fileSystem.entryKind(name);
        if (kind != EntryKind::None && kind != EntryKind::File) {
            recordFailure({name, EngineError::kNotAFile});
            return srFailed;
        }
        if (kind == EntryKind::File && !m_agreed.contains(name))
            names.push_back(std::move(name));
    }
    for (auto& name : companionsWritten()) {
        if (existing(name))
            names.push_back(std::move(name));
    }
    auto stale = stalePieces(count);
    // Without new checksum files, the old ones go.
    if (!writesChecksum()) {
        for (auto& name : checksumNames())
            stale.push_back(std::move(name));
    }
    if (!m_parity) {
        for (auto& name : parityNames())
            stale.push_back(std::move(name));
    }
    std::erase_if(stale, [&](const std::string& name) { return !existing(name); });
    names.insert(names.end(), stale.begin(), stale.end());
    if (names.empty())
        return std::nullopt;
    if (!askSet(names))
        return srPieceNotReplaced;
    m_agreed.insert(names.begin(), names.end());
    m_stale.insert(m_stale.end(), stale.begin(), stale.end());
    return std::nullopt;
}

DiskSpan::Room EasySplit::ensureFreeSpace(std::uint32_t number, std::uint64_t remaining)
{
    // A fixed-size piece needs its own size, which the last one may not reach.
    const auto needed = m_splitMethod == smFixedSize
                            ? std::min<std::uint64_t>(m_splitSize, remaining)
                            : m_splitSize;
    std::optional<std::uint64_t> newDiskRoom;
    const auto room =
        m_disks.ensureRoom(number, needed, m_splitMethod == smFreeSpace, m_requester, newDiskRoom);
    if (room == DiskSpan::Room::Failed && m_disks.failure())
        recordFailure(m_disks.failure());
    // A fixed size keeps its value: the next disk must hold a whole piece.
    if (newDiskRoom && m_splitMethod == smFreeSpace)
        m_splitSize = limitedTo32Bits(*newDiskRoom);
    return room;
}

// On a new disk the set takes its lock afresh.
DiskSpan::Room EasySplit::lockSetOnNewDisk()
{
    if (lockSet(m_fileSystem, path::fileName(m_sourceFN)))
        return DiskSpan::Room::Enough;
    return lastFailure().code == EngineError::kSetBusy ? DiskSpan::Room::Busy
                                                       : DiskSpan::Room::Failed;
}

bool EasySplit::askSet(const std::vector<std::string>& names)
{
    bool overWrite = true;
    if (m_onOverWriteSet) {
        m_onOverWriteSet(names, overWrite);
        return overWrite;
    }
    for (const auto& name : names) {
        if (m_onOverWrite)
            m_onOverWrite(name, overWrite);
        if (!overWrite)
            return false;
    }
    return true;
}

// The files of an earlier set that the user agreed to let go and that this set does not replace.
bool EasySplit::removeStaleNames()
{
    for (const auto& name : m_stale) {
        if (m_fileSystem.entryKind(name) != EntryKind::File)
            continue;
        if (const auto deleted = m_fileSystem.deleteFile(name); !deleted) {
            recordFailure({name, deleted.error()});
            return false;
        }
    }
    return true;
}

std::optional<SplitResult> EasySplit::prepareTarget(std::uint32_t number,
                                                    const std::string& fileName)
{
    if (!pieceNameFits(number))
        return srFailed;
    switch (m_fileSystem.entryKind(fileName)) {
    case EntryKind::None:
        return std::nullopt;
    case EntryKind::File:
        break;
    default:
        recordFailure({fileName, EngineError::kNotAFile});
        return srFailed;
    }
    if (!m_agreed.contains(fileName)) {
        if (!askSet({fileName}))
            return srPieceNotReplaced;
        m_agreed.insert(fileName);
    }
    // Removed now rather than replaced by the rename at the end: a rename over a file makes some
    // file systems (ext4) force the new file's data onto the disk first.
    if (const auto deleted = m_fileSystem.deleteFile(fileName); !deleted) {
        recordFailure({fileName, deleted.error()});
        return srFailed;
    }
    return std::nullopt;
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
    bool filled = false;
    try {
        filled = fillPiece(*piece, source, position, size);
    } catch (...) {
        m_hasher.reset();
        throw;
    }
    if (!filled) {
        m_hasher.reset();
        return srFailed;
    }
    if (!m_hasher)
        return finishPiece(number, *piece, position - start);
    // The piece gets its name once the hashers are past it, which they are by the time the next
    // one is copied: waiting here would keep the copy from running beside them.
    m_hasher->endPiece();
    if (const auto end = finishPendingPiece()) {
        // The hashers may still be reading this piece, which goes on return.
        m_hasher.reset();
        return end;
    }
    m_pending = {std::move(piece), number, position - start};
    return std::nullopt;
}

std::optional<SplitResult> EasySplit::finishPendingPiece()
{
    if (!m_pending.piece)
        return std::nullopt;
    if (!m_hasher->pieceDigest(m_pending.number - 1)) {
        recordFailure(m_hasher->failure());
        m_hasher.reset();
        return srFailed;
    }
    const auto end = finishPiece(m_pending.number, *m_pending.piece, m_pending.bytes);
    m_pending = {};
    return end;
}

// The hashers read the pieces through their handles: they stop before a piece closes unnamed.
void EasySplit::stopHashing()
{
    m_hasher.reset();
    m_pending = {};
    // Its recovery slice may be as large as a piece.
    m_paritySlices.reset();
}

std::optional<SplitResult> EasySplit::finishPiece(std::uint32_t number, OutputFile& piece,
                                                  std::uint64_t bytes)
{
    const auto& fileName = piece.finalPath();
    // Through the writing handle: a file opened only for reading cannot be synced everywhere.
    if (syncsPieces() && !piece.file().sync()) {
        recordFailure({fileName, piece.file().lastError()});
        return srFailed;
    }
    if (m_writtenPieces.size() < number)
        m_writtenPieces.resize(number);
    // Taken from the handle before the rename, which keeps the file's number.
    m_writtenPieces[number - 1] = {piece.file().identity(), syncsPieces(), bytes};
    EngineError error;
    // An earlier piece of that name was removed with consent: whatever stands there now was put
    // there by someone else meanwhile.
    if (!piece.commit(error, OutputFile::Existing::Keep)) {
        m_writtenPieces.resize(number - 1);
        recordFailure(error);
        return srFailed;
    }
    return std::nullopt;
}

bool EasySplit::fillPiece(OutputFile& piece, File& source, std::uint64_t& position,
                          std::uint64_t size)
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
            // The bytes as they arrived in the piece, not a second read of the source.
            m_hasher->add(piece.file(), piece.finalPath(), offset, n);
        }
        position = start + offset + n;
        doProgress(position, size);
        reportBytes(position);
        // A cancel request stops the move after this step.
        return !cancelRequested();
    };
    ByteMover mover(step, start, 0);
    if (!mover.move(source, piece.file(), std::min<std::uint64_t>(m_splitSize, size - start),
                    stepDone)) {
        recordMoveFailure(mover.failure(), m_sourceFN, piece.finalPath());
        return false;
    }
    return true;
}

// A split that does not complete leaves the destination as it found it: the pieces this run
// completed on the disk in the drive go (earlier disks are out of reach); a file that is no longer
// the piece this run wrote stays. pieceCount() becomes the number of pieces completed, for the
// report.
void EasySplit::removeThisRunsPieces()
{
    const auto written = static_cast<std::uint32_t>(m_writtenPieces.size());
    for (auto number = m_disks.firstPieceOnThisDisk(); number <= written; ++number) {
        const auto name = piecePath(destFolder(), m_sourceFN, number, m_width);
        const auto& identity = m_writtenPieces[number - 1].identity;
        const auto now = m_fileSystem.identityOf(name);
        if (identity && now && now->sameFile(*identity))
            m_fileSystem.deleteFile(name);
    }
    for (const auto& written : m_writtenCompanions) {
        const auto now = m_fileSystem.identityOf(written.path);
        if (written.identity && now && now->sameFile(*written.identity))
            m_fileSystem.deleteFile(written.path);
    }
    m_writtenCompanions.clear();
    m_pieceCount = written + (m_unnamedPiece ? 1 : 0);
}

// A folder made for pieces that are gone again is not left behind; one with anything in it stays.
void EasySplit::removeCreatedFolder()
{
    if (m_disks.createdFolder())
        m_fileSystem.removeFolder(destFolder());
}

bool EasySplit::writesChecksum() const
{
    // A name that a checksum line cannot hold gets no checksum file rather than a refusal.
    return m_checksum && fitsChecksumLine(path::fileName(m_sourceFN));
}

// The source's removal compares it with the digest of what was written, so a split that syncs
// for a removal hashes too; reading back compares each piece with its digest.
bool EasySplit::hashes() const
{
    return writesChecksum() || m_syncPieces || m_readBack;
}

// Reads back the pieces written on the disk in the drive, which are synced and named by now.
// False on a failure the split recorded: m_failedMedium is set when a piece came back other than
// it was written.
bool EasySplit::readBackDisk()
{
    if (!m_readBack || !m_hasher)
        return true;
    const auto written = static_cast<std::uint32_t>(m_writtenPieces.size());
    for (auto number = m_disks.firstPieceOnThisDisk(); number <= written; ++number) {
        if (cancelRequested())
            return false;
        const auto digest = m_hasher->pieceDigest(number - 1);
        if (!digest) {
            recordFailure(m_hasher->failure());
            return false;
        }
        if (!pieceReadsBack(number, *digest))
            return false;
    }
    return true;
}

bool EasySplit::pieceReadsBack(std::uint32_t number, const Sha256::Digest& written)
{
    const auto name = piecePath(destFolder(), m_sourceFN, number, m_width);
    auto opened = m_fileSystem.openReadFromMedium(name);
    if (!opened) {
        recordFailure({name, opened.error()});
        return false;
    }
    const auto file = std::move(opened).value();
    constexpr std::size_t kBufferSize = std::size_t{1} << 20;
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    Sha256 hash;
    std::uint64_t bytes = 0;
    if (!hash.updateFrom(*file, buffer.get(), kBufferSize,
                         [&](std::uint64_t count) { bytes += count; })) {
        recordFailure({name, file->lastError()});
        return false;
    }
    if (bytes == m_writtenPieces[number - 1].size && hash.finish() == written)
        return true;
    m_failedMedium = m_fileSystem.mediumOf(destFolder());
    if (m_failedMedium.empty())
        m_failedMedium = destFolder();
    recordFailure({name, EngineError::kReadBackDiffers});
    return false;
}

bool EasySplit::startHashing(std::uint64_t size)
{
    m_paritySlices.reset();
    if (m_parity) {
        // Fixed-size pieces are known before the first byte; free-space ones only as they come.
        std::optional<std::uint64_t> largest;
        if (m_splitMethod == smFixedSize)
            largest = std::min<std::uint64_t>(m_splitSize, size);
        m_paritySlices = std::make_unique<ParitySlices>(largest);
        if (!m_paritySlices->start()) {
            recordFailure({m_sourceFN, syscode::kNoMemory});
            return false;
        }
    }
    if (!hashes() && !m_paritySlices)
        return true;
    m_hasher = std::make_unique<ChecksumHashers>(hashes(), m_paritySlices.get());
    if (m_hasher->start())
        return true;
    recordFailure(m_hasher->failure());
    return false;
}

SplitResult EasySplit::finishChecksumFile()
{
    if (!m_hasher)
        return srComplete;
    const std::string sourceName(path::fileName(m_sourceFN));
    std::vector<ChecksumLine> pieces;
    for (std::uint32_t number = 1; number <= m_pieceCount; ++number) {
        const auto digest = m_hasher->pieceDigest(number - 1);
        if (!digest) {
            recordFailure(m_hasher->failure());
            return srFailed;
        }
        pieces.push_back({pieceName(sourceName, number, m_width), *digest});
    }
    if (!hashes())
        return srComplete;
    m_writtenDigest = m_hasher->wholeDigest();
    if (!m_writtenDigest) {
        recordFailure(m_hasher->failure());
        return srFailed;
    }
    if (!writesChecksum())
        return srComplete;
    const ChecksumLine whole{sourceName, *m_writtenDigest};
    // Checked again: the last disk need not be the first.
    if (!companionsAreFiles())
        return srFailed;
    const SplitChecksumFiles files(m_fileSystem, m_syncPieces);
    if (auto failure = files.write(destFolder(), m_sourceFN, pieces, whole, m_agreed)) {
        recordFailure(std::move(failure));
        return srFailed;
    }
    m_checksums = std::move(pieces);
    m_checksums.push_back(whole);
    return srComplete;
}

// After the checksum files, whose loop has waited for the hashers to pass every piece.
SplitResult EasySplit::finishParityFiles()
{
    if (!m_paritySlices)
        return srComplete;
    if (m_pieceCount > ParityFiles::kMaxSlices) {
        recordFailure({m_sourceFN, EngineError::kTooManyParitySlices});
        return srFailed;
    }
    const std::string sourceName(path::fileName(m_sourceFN));
    std::vector<std::string> names;
    for (std::uint32_t number = 1; number <= m_pieceCount; ++number)
        names.push_back(pieceName(sourceName, number, m_width));
    if (!companionsAreFiles())
        return srFailed;
    const auto pieces = m_paritySlices->finish(names);
    const ParityFiles files(m_fileSystem, m_syncPieces);
    if (auto failure = files.write(destFolder(), m_sourceFN, pieces, m_paritySlices->sliceSize(),
                                   m_paritySlices->recovery(), m_agreed)) {
        recordFailure(std::move(failure));
        return srFailed;
    }
    for (auto& name : parityNames())
        m_writtenCompanions.push_back({name, m_fileSystem.identityOf(name)});
    return srComplete;
}

void EasySplit::doProgress(std::uint64_t done, std::uint64_t total)
{
    if (m_onProgress)
        m_onProgress(roundedPercent(done, total));
}

} // namespace quillo
