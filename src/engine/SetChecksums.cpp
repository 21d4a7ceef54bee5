#include "SetChecksums.h"

#include "ChecksumFile.h"
#include "FileKind.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "SystemErrors.h"

#include <cstdint>
#include <optional>

namespace quillo {

namespace {

// Far beyond the file of any real set (a line per piece), yet a stray large file is not loaded.
constexpr std::uint64_t kLargestChecksumFile = std::uint64_t{64} << 20;

// The whole content, or the failure's code (the system's, or kChecksumFileInvalid when too large).
std::string readAll(File& file, int& code)
{
    std::string text;
    char buffer[65536];
    for (;;) {
        const auto got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            code = file.lastError() != 0 ? file.lastError() : syscode::kIoError;
            return {};
        }
        if (got == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kLargestChecksumFile) {
            code = EngineError::kChecksumFileInvalid;
            return {};
        }
    }
}

// The lines of a checksum file, or the failure that names it and says why there are none.
std::optional<std::vector<ChecksumLine>> readLines(FileSystem& fileSystem, const std::string& path,
                                                   EngineError& failure)
{
    if (const auto notAFile = whyNotAFile(fileSystem, path)) {
        failure = notAFile;
        return std::nullopt;
    }
    const auto file = fileSystem.openRead(path);
    if (!file) {
        failure = {path, file.error()};
        return std::nullopt;
    }
    int code = 0;
    const auto text = readAll(*file.value(), code);
    auto lines = code == 0 ? parseChecksumText(text) : std::nullopt;
    if (!lines)
        failure = {path, code != 0 ? code : EngineError::kChecksumFileInvalid};
    return lines;
}

// How many lines from the first name the pieces of `stem` in number order.
std::size_t pieceLines(const std::vector<ChecksumLine>& lines, std::string_view stem,
                       unsigned width)
{
    std::size_t count = 0;
    // More lines than 32-bit piece numbers cannot be: the size cap keeps them far below.
    while (count < lines.size() &&
           lines[count].name == pieceName(stem, static_cast<std::uint32_t>(count + 1), width))
        ++count;
    return count;
}

// The whole file's digest from N.whole.sha256: its one line must name N.
bool readWhole(FileSystem& fileSystem, std::string_view stem, SetChecksums& set)
{
    const auto lines = readLines(fileSystem, set.wholePath, set.failure);
    if (!lines)
        return false;
    if (lines->size() != 1 || lines->front().name != stem) {
        set.failure = {set.wholePath, EngineError::kChecksumFileInvalid};
        return false;
    }
    set.whole = lines->front().digest;
    return true;
}

} // namespace

SetChecksums readSetChecksums(FileSystem& fileSystem, const std::string& base, unsigned width)
{
    SetChecksums set;
    const auto folder = path::folderPart(base);
    const auto stem = path::fileName(base);
    set.path = checksumPath(folder, base);
    if (fileSystem.entryKind(set.path) == EntryKind::None)
        return set;
    set.status = SetChecksums::Status::Invalid;
    const auto lines = readLines(fileSystem, set.path, set.failure);
    if (!lines)
        return set;
    const auto count = pieceLines(*lines, stem, width);
    if (count > 0 && count + 1 == lines->size() && lines->back().name == stem) {
        // Written by an earlier version: the whole file's line last.
        set.wholePath = set.path;
        set.whole = lines->back().digest;
    } else if (count > 0 && count == lines->size()) {
        set.wholePath = wholeChecksumPath(folder, base);
        if (!readWhole(fileSystem, stem, set))
            return set;
    } else {
        set.failure = {set.path, EngineError::kChecksumFileInvalid};
        return set;
    }
    for (std::size_t i = 0; i < count; ++i)
        set.pieces.push_back((*lines)[i].digest);
    set.status = SetChecksums::Status::Read;
    return set;
}

} // namespace quillo
