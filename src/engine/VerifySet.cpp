#include "VerifySet.h"

#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "Progress.h"
#include "SetChecksums.h"
#include "Sha256.h"
#include "SystemErrors.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace quillo {

namespace {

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
        m_done = std::min(m_total, m_done + bytes);
        report(m_total == 0 ? 0 : roundedPercent(m_done, m_total));
    }

    void finish() { report(100); }

private:
    void report(std::uint32_t percent)
    {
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

std::vector<Expected> expectedFiles(FileSystem& fileSystem, const std::string& base,
                                    const SetChecksums& sums)
{
    std::vector<Expected> files;
    for (std::size_t i = 0; i < sums.pieces.size(); ++i)
        files.push_back({pieceName(base, static_cast<std::uint32_t>(i + 1)), sums.pieces[i]});
    if (fileSystem.fileExists(base))
        files.push_back({base, sums.whole});
    return files;
}

VerifyReport::Entry check(FileSystem& fileSystem, const Expected& expected, char* buffer,
                          ByteProgress& progress)
{
    using State = VerifyReport::Entry::State;
    if (!fileSystem.fileExists(expected.path))
        return {expected.path, State::Missing};
    const auto file = fileSystem.openRead(expected.path);
    if (!file)
        return {expected.path, State::Unreadable, fileSystem.lastError()};
    Sha256 hash;
    if (!hash.updateFrom(*file, buffer, kBufferSize,
                         [&](std::uint64_t bytes) { progress.add(bytes); })) {
        const int code = file->lastError();
        return {expected.path, State::Unreadable, code != 0 ? code : syscode::kIoError};
    }
    return {expected.path, hash.finish() == expected.digest ? State::Match : State::Mismatch};
}

} // namespace

bool VerifyReport::allMatch() const
{
    return outcome == Outcome::Checked &&
           std::all_of(entries.begin(), entries.end(),
                       [](const Entry& entry) { return entry.state == Entry::State::Match; });
}

VerifyReport verifySet(FileSystem& fileSystem, const std::string& firstPiece,
                       ProgressEvent progress)
{
    VerifyReport report;
    if (path::extension(firstPiece) != ".1")
        return report;
    const std::string base(path::withoutExtension(firstPiece));
    const auto sums = readSetChecksums(fileSystem, base);
    report.checksumFile = sums.path;
    switch (sums.status) {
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
    const auto files = expectedFiles(fileSystem, base, sums);
    std::uint64_t total = 0;
    for (const auto& file : files)
        total += fileSystem.sizeOfFile(file.path).value_or(0);
    ByteProgress bytes(std::move(progress), total);
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    for (const auto& file : files)
        report.entries.push_back(check(fileSystem, file, buffer.get(), bytes));
    bytes.finish();
    return report;
}

} // namespace quillo
