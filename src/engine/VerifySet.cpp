/*
 * Checks a set of pieces against its checksum files. verifySet() takes the width and base name
 * from the first piece and reads the digests through readSetChecksums(). It then hashes each
 * listed piece with a Checker, which shares one 1 MiB buffer and one ByteProgress. While every
 * piece so far matches, their bytes also feed one stream hash that is compared with the whole
 * file's digest. Last, it names the one piece the parity files could rebuild, and hashes the
 * joined file when one stands at the base name.
 */
#include "VerifySet.h"

#include "FileKind.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "PieceRebuilder.h"
#include "Progress.h"
#include "SetChecksums.h"
#include "Sha256.h"
#include "SystemErrors.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace quillo {

namespace {

// Each read fills at most this much of the Checker's single buffer.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

/** Percent of the bytes of every file to hash, reported when it changes. */
class ByteProgress
{
public:
    ByteProgress(ProgressEvent event, std::uint64_t total)
        : m_event(std::move(event)), m_total(total)
    {}

    void add(std::uint64_t bytes)
    {
        // Clamped because the total was summed before hashing and a file may have grown since:
        // total 100, done 90, add 30 gives 100, not 120.
        m_done = std::min(m_total, m_done + bytes);
        // With a zero total this stays at 0, and as m_reported starts at 0 nothing is sent until
        // finish() reports 100.
        report(m_total == 0 ? 0 : roundedPercent(m_done, m_total));
    }

    void finish() { report(100); }

private:
    void report(std::uint32_t percent)
    {
        // Only a change is passed on; repeated percentages, and a first 0, are dropped.
        if (!m_event || percent == m_reported)
            return;
        m_reported = percent;
        m_event(percent);
    }

    ProgressEvent m_event;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    std::uint32_t m_reported = 0;
};

/** A file of the set and the digest its line gives. */
struct Expected
{
    std::string path;
    Sha256::Digest digest;
};

/** Reads and hashes the files of a set through one buffer, counting progress. */
class Checker
{
public:
    Checker(FileSystem& fileSystem, ByteProgress& progress)
        : m_fileSystem(fileSystem), m_progress(progress),
          m_buffer(std::make_unique<char[]>(kBufferSize))
    {}

    /// Checks one file against its digest; its bytes also go into `stream` when there is one.
    VerifyReport::Entry check(const Expected& expected, Sha256* stream)
    {
        using State = VerifyReport::Entry::State;
        if (const auto notAFile = whyNotAFile(m_fileSystem, expected.path)) {
            // A missing file carries no code; any other non-file reason keeps its code.
            if (notAFile.code == EngineError::kMissing)
                return {expected.path, State::Missing};
            return {expected.path, State::NotAFile, notAFile.code};
        }
        const auto file = m_fileSystem.openRead(expected.path);
        if (!file)
            return {expected.path, State::Unreadable, file.error()};
        Sha256 hash;
        const auto onRead = [&](std::uint64_t got) {
            // The buffer still holds what was just read.
            if (stream)
                stream->update(m_buffer.get(), static_cast<std::size_t>(got));
            m_progress.add(got);
        };
        // onRead runs after each read, so the stream and the progress see the bytes in file order.
        if (!hash.updateFrom(*file.value(), m_buffer.get(), kBufferSize, onRead)) {
            const int code = file->lastError();
            return {expected.path, State::Unreadable, code != 0 ? code : syscode::kIoError};
        }
        return {expected.path, hash.finish() == expected.digest ? State::Match : State::Mismatch};
    }

private:
    FileSystem& m_fileSystem;
    ByteProgress& m_progress;
    std::unique_ptr<char[]> m_buffer;
};

std::uint64_t bytesToHash(FileSystem& fileSystem, const std::string& base, unsigned width,
                          std::size_t pieces)
{
    // Sizes that cannot be read count as 0. The base file is counted because verifySet hashes it
    // when it exists.
    std::uint64_t total = fileSystem.sizeOfFile(base).value_or(0);
    for (std::size_t i = 0; i < pieces; ++i)
        total += fileSystem.sizeOfFile(pieceName(base, static_cast<std::uint32_t>(i + 1), width))
                     .value_or(0);
    return total;
}

// The pieces, each against its line and all of them as one stream against the whole file's.
void checkPieces(Checker& checker, const std::string& base, unsigned width,
                 const SetChecksums& sums, VerifyReport& report)
{
    using State = VerifyReport::Entry::State;
    Sha256 stream;
    bool intact = true;
    for (std::size_t i = 0; i < sums.pieces.size(); ++i) {
        const Expected piece{pieceName(base, static_cast<std::uint32_t>(i + 1), width),
                             sums.pieces[i]};
        // After the first piece that does not match, the stream gets no more bytes, since the
        // whole digest could no longer agree. wholeOfPieces then keeps its default.
        report.entries.push_back(checker.check(piece, intact ? &stream : nullptr));
        intact = intact && report.entries.back().state == State::Match;
    }
    if (intact)
        report.wholeOfPieces = stream.finish() == sums.whole ? VerifyReport::Whole::Match
                                                             : VerifyReport::Whole::Mismatch;
}

// The parity files rebuild one piece from all the others, which must be intact.
std::string rebuildablePiece(FileSystem& fileSystem, const std::string& base,
                             const VerifyReport& report, std::size_t pieces)
{
    using State = VerifyReport::Entry::State;
    const VerifyReport::Entry* bad = nullptr;
    // For example, pieces 1 and 3 mismatched: the second bad piece returns empty. An Unreadable or
    // NotAFile piece also returns empty at once.
    for (std::size_t i = 0; i < pieces; ++i) {
        const auto& entry = report.entries[i];
        if (entry.state == State::Match)
            continue;
        if (bad != nullptr || (entry.state != State::Missing && entry.state != State::Mismatch))
            return {};
        bad = &entry;
    }
    // All pieces matching, or no parity files, leaves nothing to rebuild.
    if (bad == nullptr || !PieceRebuilder::available(fileSystem, base))
        return {};
    return bad->path;
}

} // namespace

bool VerifyReport::allMatch() const
{
    // The joined file's entry, when present, must match too, as it sits among the entries.
    return outcome == Outcome::Checked && wholeOfPieces == Whole::Match &&
           std::all_of(entries.begin(), entries.end(),
                       [](const Entry& entry) { return entry.state == Entry::State::Match; });
}

VerifyReport verifySet(FileSystem& fileSystem, const std::string& firstPiece,
                       ProgressEvent progress)
{
    VerifyReport report;
    const auto width = firstPieceWidth(firstPiece);
    // A first piece whose name gives no width leaves the report at its defaults.
    if (!width)
        return report;
    const std::string base(path::withoutExtension(firstPiece));
    const auto sums = readSetChecksums(fileSystem, base, *width);
    report.checksumFile = sums.path;
    switch (sums.status) {
    // No checksum file: the outcome stays at its default, with only checksumFile set.
    case SetChecksums::Status::Absent:
        return report;
    case SetChecksums::Status::Invalid:
        report.outcome = VerifyReport::Outcome::ChecksumFileInvalid;
        report.failure = sums.failure;
        return report;
    case SetChecksums::Status::Read:
        break;
    }
    report.outcome = VerifyReport::Outcome::Checked;
    report.wholeChecksumFile = sums.wholePath;
    ByteProgress bytes(std::move(progress),
                       bytesToHash(fileSystem, base, *width, sums.pieces.size()));
    Checker checker(fileSystem, bytes);
    checkPieces(checker, base, *width, sums, report);
    // Done before the base file's entry is appended, because rebuildablePiece reads only the first
    // `pieces` entries.
    report.rebuildable = rebuildablePiece(fileSystem, base, report, sums.pieces.size());
    // The joined file is checked on its own against the whole digest and feeds no stream.
    if (fileSystem.fileExists(base))
        report.entries.push_back(checker.check({base, sums.whole}, nullptr));
    // Reports 100 even when files shrank after their sizes were summed.
    bytes.finish();
    return report;
}

} // namespace quillo
