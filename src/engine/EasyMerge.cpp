#include "EasyMerge.h"

#include "ByteMover.h"
#include "ChecksumHashers.h"
#include "FileKind.h"
#include "FileSystem.h"
#include "OutputFile.h"
#include "Paths.h"
#include "PieceNames.h"
#include "PieceRebuilder.h"
#include "Progress.h"
#include "SetChecksums.h"
#include "SystemErrors.h"

#include <algorithm>
#include <limits>
#include <new>

namespace quillo {

EasyMerge::EasyMerge(FileSystem& fileSystem)
    : Transfer(kDefaultCacheSize), m_fileSystem(fileSystem), m_requester(fileSystem)
{}

void EasyMerge::setSourceFN(const std::string& sourceFN)
{
    if (isFirstPiece(sourceFN))
        m_sourceFN = sourceFN;
}

void EasyMerge::startRun()
{
    clearFailure();
    m_missingPieces.clear();
    m_badPiece.clear();
    m_irregularPiece.clear();
    m_missingNumber = 0;
    m_rebuiltPiece.clear();
    m_rebuildFailure = {};
    m_checked = false;
    m_pieceNames.clear();
    m_checkedUpTo = 0;
    m_reportedUpTo = 0;
    m_lastPercent = 0;
}

MergeResult EasyMerge::merge()
{
    auto result = runMerge();
    // Whatever ended a run while a cancel was asked for (the step it stopped, a question it
    // interrupted), the run was cancelled; the temporary joined file is gone with it.
    if (result != mrComplete && cancelRequested())
        result = mrCancelled;
    // The rebuilt piece was only a stand-in for the join.
    m_rebuilt.reset();
    releaseSet();
    clearCancel();
    return result;
}

MergeResult EasyMerge::runMerge()
{
    startRun();
    // The pieces sit beside the first one; the joined file takes their name without the number.
    // The first piece's number fixes how the others are written: N.001 goes on with N.002.
    const std::string base(path::withoutExtension(m_sourceFN));
    m_width = firstPieceWidth(m_sourceFN).value_or(1);
    m_base = base;
    // A lost first piece is no reason to stop when the set's files can rebuild it.
    if (!m_fileSystem.fileExists(m_sourceFN) && !PieceRebuilder::mayRebuild(m_fileSystem, base))
        return mrNoSource;
    if (!prepareDestination(m_fileSystem))
        return mrBadDestination;

    const auto target = destFolder() + std::string(path::fileName(base));
    // A set on a removable drive may go on on other disks.
    m_spanning =
        m_requester.canAsk() &&
        m_fileSystem.driveKind(std::string(path::folderPart(base))) == DriveKind::Removable;
    SetChecksums sums;
    std::uint32_t count = 0;
    try {
        if (const auto refused = readChecksums(base, sums)) {
            // One missing piece the parity files can rebuild is rebuilt once the join may start.
            if (*refused != mrPiecesMissing || m_missingPieces.size() != 1 || !mayRebuild())
                return *refused;
            m_missingNumber = *pieceNumberOf(path::fileName(m_missingPieces.front()),
                                             path::fileName(base), m_width);
        }
        count = static_cast<std::uint32_t>(sums.pieces.size());
        if (!m_checked) {
            if (const auto incomplete = findPieces(base, count))
                return *incomplete;
            if (const auto declined = askAboutSizes(base, count))
                return *declined;
        }
    } catch (...) {
        return failedByError();
    }
    // An existing file is replaced only by the complete joined file's rename, never deleted first.
    auto existing = OutputFile::Existing::Keep;
    switch (clearOutput(m_fileSystem, target, m_onOverWrite)) {
    case Clearance::Granted:
        break;
    case Clearance::Agreed:
        existing = OutputFile::Existing::Replace;
        break;
    case Clearance::Declined:
        return mrTargetNotReplaced;
    case Clearance::NotAFile:
        return mrFailed;
    }
    m_pieceCount = count;
    // The count looked as far as the first name not there, and SourceFN tells where it stopped.
    if (!m_checked && count < std::numeric_limits<std::uint32_t>::max())
        m_sourceFN = pieceName(base, count + 1, m_width);
    try {
        // One run at a time writes a name in a folder, a split of that name included.
        if (!lockSet(m_fileSystem, path::fileName(base))) {
            const int code = lastFailure().code;
            return code == EngineError::kSetBusy      ? mrSetBusy
                   : syscode::meansWriteRefused(code) ? mrBadDestination
                                                      : mrFailed;
        }
        return join(target, sums, existing);
    } catch (...) {
        return failedByError();
    }
}

// In a catch block: the progress handler's error, or the file system's unexpected one.
MergeResult EasyMerge::failedByError()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        recordFailure({{}, syscode::kNoMemory});
    } catch (...) {
        // No file to blame.
    }
    return mrFailed;
}

// A valid checksum file decides the set, every piece of which must be there as a regular file
// before anything is written: a set found short after hours of joining helps nobody.
std::optional<MergeResult> EasyMerge::readChecksums(const std::string& base, SetChecksums& sums)
{
    sums = readSetChecksums(m_fileSystem, base, m_width);
    switch (sums.status) {
    case SetChecksums::Status::Absent:
        return std::nullopt;
    case SetChecksums::Status::Invalid:
        recordFailure(sums.failure);
        return mrChecksumFileInvalid;
    case SetChecksums::Status::Read:
        break;
    }
    m_checked = true;
    EngineError notAFile;
    for (std::uint32_t number = 1; number <= sums.pieces.size(); ++number) {
        auto name = pieceName(base, number, m_width);
        const auto why = whyNotAFile(m_fileSystem, name);
        if (why.code == EngineError::kMissing)
            m_missingPieces.push_back(std::move(name));
        else if (why && !notAFile)
            notAFile = why;
    }
    // Pieces on other disks are asked for when the merge comes to them.
    if (!m_missingPieces.empty() && !m_spanning)
        return mrPiecesMissing;
    m_missingPieces.clear();
    if (notAFile) {
        recordFailure(notAFile);
        return mrFailed;
    }
    return std::nullopt;
}

// Without a checksum file the set is the run of numbers from 1, which ends where nothing stands:
// something else there is refused, and a piece beyond it leaves a set with a hole, which is not
// the file it was cut from.
std::optional<MergeResult> EasyMerge::findPieces(const std::string& base, std::uint32_t& count)
{
    count = countPieces(base);
    if (count == std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    auto next = pieceName(base, count + 1, m_width);
    const auto why = whyNotAFile(m_fileSystem, next);
    if (why.code != EngineError::kMissing) {
        recordFailure(why);
        return mrFailed;
    }
    if (!piecesBeyond(base, count + 1))
        return std::nullopt;
    recordFailure(why);
    m_missingPieces.push_back(std::move(next));
    return mrPieceGap;
}

// Pieces cut to one size are equal before the last, so one of another size there (an empty one
// too) is the usual trace of a transfer cut short. Without a checksum file only the user can tell
// a set cut that way from one cut to the free space of several disks.
std::optional<MergeResult> EasyMerge::askAboutSizes(const std::string& base, std::uint32_t count)
{
    const auto firstSize = m_fileSystem.sizeOfFile(pieceName(base, 1, m_width));
    // A piece that cannot be read is reported by the join, which names the reason.
    if (!firstSize)
        return std::nullopt;
    for (std::uint32_t number = 2; number < count; ++number) {
        auto name = pieceName(base, number, m_width);
        const auto size = m_fileSystem.sizeOfFile(name);
        if (!size || *size == *firstSize)
            continue;
        m_irregularPiece = std::move(name);
        bool join = true;
        if (m_onIrregularPiece)
            m_onIrregularPiece(m_irregularPiece, *size, *firstSize, join);
        return join ? std::nullopt : std::optional(mrIrregularPiece);
    }
    return std::nullopt;
}

std::uint32_t EasyMerge::countPieces(const std::string& base, std::uint32_t first) const
{
    std::uint32_t count = first;
    while (count < std::numeric_limits<std::uint32_t>::max() &&
           m_fileSystem.fileExists(pieceName(base, count + 1, m_width)))
        ++count;
    return count;
}

// True when a file named like a piece of the set (the number padded as the first piece's) and
// numbered above `number` lies beside the first piece.
bool EasyMerge::piecesBeyond(const std::string& base, std::uint32_t number)
{
    const std::string folder(path::folderPart(base));
    const auto stem = path::fileName(base);
    for (const auto& name : m_fileSystem.listFolder(folder.empty() ? "." : folder)) {
        const auto found = pieceNumberOf(name, stem, m_width);
        if (found && *found > number && m_fileSystem.fileExists(folder + name))
            return true;
    }
    return false;
}

// A piece the parity files rebuilt stands in for the missing or bad one; the join starts again
// after a bad one, since the bytes joined and hashed so far include it.
MergeResult EasyMerge::join(const std::string& target, SetChecksums& sums,
                            OutputFile::Existing existing)
{
    if (m_missingNumber != 0) {
        if (!rebuild(m_missingNumber, sums, true))
            return mrPiecesMissing;
        m_missingPieces.clear();
    }
    const auto result = joinPieces(target, sums, existing);
    if (result != mrChecksumMismatch || m_badPiece.empty() || m_rebuilt || !mayRebuild())
        return result;
    const auto bad = std::find(m_pieceNames.begin(), m_pieceNames.end(), m_badPiece);
    const auto number = static_cast<std::uint32_t>(bad - m_pieceNames.begin()) + 1;
    if (!rebuild(number, sums, false))
        return result;
    // The run so far counts for nothing, its progress excepted.
    m_badPiece.clear();
    clearFailure();
    m_pieceNames.clear();
    m_checkedUpTo = 0;
    return joinPieces(target, sums, existing);
}

// Only a checked set on one disk: the rebuilt piece is checked against its line, and every other
// piece must be at hand.
bool EasyMerge::mayRebuild() const
{
    return m_checked && !m_spanning && PieceRebuilder::available(m_fileSystem, m_base);
}

bool EasyMerge::rebuild(std::uint32_t number, const SetChecksums& sums, bool missing)
{
    const auto name = pieceName(m_base, number, m_width);
    bool agreed = true;
    if (m_onRebuildPiece)
        m_onRebuildPiece(name, missing, agreed);
    if (!agreed || cancelRequested())
        return false;
    PieceRebuilder rebuilder(m_fileSystem, m_base, m_width,
                             static_cast<std::uint32_t>(sums.pieces.size()));
    m_rebuilt = rebuilder.rebuild(number, destFolder() + std::string(path::fileName(name)),
                                  sums.pieces[number - 1], [this] { return !cancelRequested(); });
    if (!m_rebuilt) {
        m_rebuildFailure = rebuilder.failure();
        return false;
    }
    // Closed, so that the join may open it: a file being written is held against readers.
    if (!m_rebuilt->file().close()) {
        m_rebuildFailure = {m_rebuilt->temporaryPath(), m_rebuilt->file().lastError()};
        m_rebuilt.reset();
        return false;
    }
    m_rebuiltPiece = name;
    return true;
}

MergeResult EasyMerge::joinPieces(const std::string& target, SetChecksums& sums,
                                  OutputFile::Existing existing)
{
    EngineError error;
    auto joined = OutputFile::create(m_fileSystem, target, error);
    if (!joined) {
        recordFailure(error);
        return syscode::meansWriteRefused(error.code) ? mrBadDestination : mrFailed;
    }
    // Declared after the joined file: its threads read that file and must stop before it closes.
    std::unique_ptr<ChecksumHashers> hasher;
    if (m_checked || m_spanning) {
        hasher = std::make_unique<ChecksumHashers>();
        if (!hasher->start()) {
            recordFailure(hasher->failure());
            return mrFailed;
        }
    }
    if (const auto end = appendPieces(*joined, hasher.get(), sums))
        return *end;
    if (m_checked) {
        if (const auto end = checkLastPiece(*hasher, sums, target))
            return *end;
    }
    if (!joined->commit(error, existing)) {
        recordFailure(error);
        return mrFailed;
    }
    return mrComplete;
}

// Appends the pieces in number order, each checked once the next one is copied when the set is
// checked: the hashers work while the copy goes on, and the merge still stops right after the
// first bad piece.
std::optional<MergeResult> EasyMerge::appendPieces(OutputFile& joined, ChecksumHashers* hasher,
                                                   SetChecksums& sums)
{
    std::uint64_t joinedSize = 0;
    for (std::uint32_t number = 1; number <= m_pieceCount || (m_spanning && !m_checked); ++number) {
        if (m_spanning && !m_fileSystem.fileExists(pieceName(m_base, number, m_width))) {
            if (const auto end = nextDisk(number, hasher, sums)) {
                if (*end != mrComplete)
                    return end;
                m_pieceCount = number - 1; // the set ends here
                if (m_onProgress)
                    m_onProgress(100);
                break;
            }
        }
        m_sourceFN = pieceName(m_base, number, m_width);
        m_pieceNames.push_back(m_sourceFN);
        if (const auto end = appendPiece(m_sourceFN, joined, joinedSize, hasher))
            return endedAt(number, *end, hasher, sums);
        if (hasher)
            hasher->endPiece();
        if (!m_checked) {
            reportProgress(number);
            continue;
        }
        if (number > 1) {
            if (const auto end = checkUpTo(*hasher, number - 1, sums))
                return end;
        }
    }
    return std::nullopt;
}

// Asks until the disk with piece `number` is in, the user says the set ends, or gives up.
std::optional<MergeResult> EasyMerge::nextDisk(std::uint32_t number, ChecksumHashers* hasher,
                                               SetChecksums& sums)
{
    const auto stem = std::string(path::fileName(m_base));
    for (;;) {
        auto folder = path::withTrailingSeparator(path::folderPart(m_base));
        switch (m_requester.ask(number, folder, !m_checked)) {
        case DiskAnswer::GiveUp:
            return mrDiskDeclined;
        case DiskAnswer::SetEnds:
            return mrComplete;
        case DiskAnswer::Inserted:
            break;
        }
        if (cancelRequested())
            return mrCancelled;
        if (!m_fileSystem.fileExists(pieceName(folder + stem, number, m_width)))
            continue; // not this disk, or not mounted yet
        m_base = folder + stem;
        return takeDisk(number, hasher, sums);
    }
}

// On a new disk: a checksum file there settles the set, those joined before included; without
// one, the set goes on as far as the numbers run on this disk, and a hole is refused as on the
// first one.
std::optional<MergeResult> EasyMerge::takeDisk(std::uint32_t number, ChecksumHashers* hasher,
                                               SetChecksums& sums)
{
    if (m_checked)
        return std::nullopt;
    auto found = readSetChecksums(m_fileSystem, m_base, m_width);
    if (found.status == SetChecksums::Status::Invalid) {
        recordFailure(found.failure);
        return mrChecksumFileInvalid;
    }
    if (found.status == SetChecksums::Status::Read) {
        if (found.pieces.size() < number) {
            recordFailure({found.path, EngineError::kChecksumFileInvalid});
            return mrChecksumFileInvalid;
        }
        sums = std::move(found);
        m_checked = true;
        m_pieceCount = static_cast<std::uint32_t>(sums.pieces.size());
        return number > 1 ? checkUpTo(*hasher, number - 1, sums) : std::nullopt;
    }
    std::uint32_t count = countPieces(m_base, number);
    if (count < std::numeric_limits<std::uint32_t>::max() && piecesBeyond(m_base, count + 1)) {
        auto missing = pieceName(m_base, count + 1, m_width);
        recordFailure({missing, EngineError::kMissing});
        m_missingPieces.push_back(std::move(missing));
        return mrPieceGap;
    }
    m_pieceCount = count;
    return std::nullopt;
}

// Checks the pieces joined but not yet checked, up to `number`.
std::optional<MergeResult> EasyMerge::checkUpTo(ChecksumHashers& hasher, std::uint32_t number,
                                                const SetChecksums& sums)
{
    for (; m_checkedUpTo < number; ++m_checkedUpTo) {
        if (const auto end = checkPiece(hasher, m_checkedUpTo + 1, sums))
            return end;
    }
    return std::nullopt;
}

// Piece `number` ended the merge with `end`. A bad piece before it is the first thing wrong; a
// cancelled run needs no look at the pieces before.
MergeResult EasyMerge::endedAt(std::uint32_t number, MergeResult end, ChecksumHashers* hasher,
                               const SetChecksums& sums)
{
    if (cancelRequested() || !m_checked || number == 1)
        return end;
    return checkUpTo(*hasher, number - 1, sums).value_or(end);
}

// The last piece, which no later copy waited for, then the whole file.
std::optional<MergeResult> EasyMerge::checkLastPiece(ChecksumHashers& hasher,
                                                     const SetChecksums& sums,
                                                     const std::string& target)
{
    if (m_pieceCount == 0)
        return std::nullopt;
    if (const auto end = checkUpTo(hasher, m_pieceCount, sums))
        return end;
    return checkWhole(hasher, sums.whole, target);
}

// `joinedSize` grows by the piece.
std::optional<MergeResult> EasyMerge::appendPiece(const std::string& pieceName, OutputFile& joined,
                                                  std::uint64_t& joinedSize,
                                                  ChecksumHashers* hasher)
{
    const bool rebuilt = m_rebuilt && pieceName == m_rebuiltPiece;
    const auto piece = m_fileSystem.openRead(rebuilt ? m_rebuilt->temporaryPath() : pieceName);
    if (!piece) {
        const int code = piece.error();
        recordFailure({pieceName, code});
        return syscode::meansHeldByAnotherProgram(code) ? mrSourceBusy : mrFailed;
    }
    const auto size = piece->size();
    if (size < 0) {
        recordFailure({pieceName, piece->lastError()});
        return mrFailed;
    }
    const auto pieceSize = static_cast<std::uint64_t>(size);
    if (!copyPiece(*piece.value(), pieceSize, pieceName, joined, joinedSize, hasher))
        return mrFailed;
    joinedSize += pieceSize;
    return std::nullopt;
}

bool EasyMerge::copyPiece(File& piece, std::uint64_t pieceSize, const std::string& pieceName,
                          OutputFile& joined, std::uint64_t joinedSize, ChecksumHashers* hasher)
{
    constexpr std::uint64_t kLargestStep = std::numeric_limits<std::uint32_t>::max();
    const auto step = autoCache() ? std::min(pieceSize, kLargestStep)
                                  : std::min<std::uint64_t>(cacheSize(), pieceSize);
    if (step == 0)
        return pieceSize == 0;
    const auto stepDone = [&](std::uint64_t offset, std::uint64_t n) {
        // What the joined file holds now, read back from it (the page cache, as a rule): a piece
        // read twice could give the hasher other bytes than the copy.
        if (hasher)
            hasher->add(joined.file(), joined.finalPath(), joinedSize + offset, n);
        reportBytes(joinedSize + offset + n);
        // A cancel request stops the move after this step.
        return !cancelRequested();
    };
    // The piece goes on where the joined file ends.
    ByteMover mover(step, 0, joinedSize);
    if (!mover.move(piece, joined.file(), pieceSize, stepDone)) {
        recordMoveFailure(mover.failure(), pieceName, joined.finalPath());
        return false;
    }
    return true;
}

// Waits for piece `number`'s digest; progress counts only pieces that matched.
std::optional<MergeResult> EasyMerge::checkPiece(ChecksumHashers& hasher, std::uint32_t number,
                                                 const SetChecksums& sums)
{
    const auto digest = hasher.pieceDigest(number - 1);
    if (!digest) {
        recordFailure(hasher.failure());
        return mrFailed;
    }
    if (*digest == sums.pieces[number - 1]) {
        reportProgress(number);
        return std::nullopt;
    }
    m_sourceFN = m_pieceNames[number - 1];
    m_badPiece = m_sourceFN;
    recordFailure({m_badPiece, EngineError::kChecksumMismatch});
    return mrChecksumMismatch;
}

void EasyMerge::reportProgress(std::uint32_t joined)
{
    // Pieces reported before a checksum file turned up are not reported again.
    if (joined <= m_reportedUpTo)
        return;
    m_reportedUpTo = joined;
    // While another disk may follow, the last piece known is not the end; a disk with more
    // pieces than hoped for must not make the bar go back.
    const auto more = m_spanning && !m_checked ? 1 : 0;
    m_lastPercent =
        std::max(m_lastPercent, roundedPercent(joined, std::max(m_pieceCount, joined) + more));
    if (m_onProgress)
        m_onProgress(m_lastPercent);
}

// Every piece matched, so a different whole means a checksum file at odds with itself.
std::optional<MergeResult> EasyMerge::checkWhole(ChecksumHashers& hasher,
                                                 const Sha256::Digest& expected,
                                                 const std::string& target)
{
    const auto digest = hasher.wholeDigest();
    if (!digest) {
        recordFailure(hasher.failure());
        return mrFailed;
    }
    if (*digest == expected)
        return std::nullopt;
    recordFailure({target, EngineError::kChecksumMismatch});
    return mrChecksumMismatch;
}

std::uint64_t bytesOfPieces(FileSystem& fileSystem, const std::string& firstPiece)
{
    const std::string base(path::withoutExtension(firstPiece));
    const auto width = firstPieceWidth(firstPiece).value_or(1);
    std::uint64_t total = 0;
    for (std::uint32_t number = 1; number != 0; ++number) {
        const auto size = fileSystem.sizeOfFile(pieceName(base, number, width));
        if (!size)
            break;
        total += *size;
    }
    return total;
}

} // namespace quillo
