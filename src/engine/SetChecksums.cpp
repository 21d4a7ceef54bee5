#include "SetChecksums.h"

#include "ChecksumFile.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"
#include "SystemErrors.h"

#include <cstdint>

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

bool describesSet(const std::vector<ChecksumLine>& lines, std::string_view stem)
{
    if (lines.size() < 2)
        return false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].name != pieceName(stem, static_cast<std::uint32_t>(i + 1)))
            return false;
    }
    return lines.back().name == stem;
}

} // namespace

SetChecksums readSetChecksums(FileSystem& fileSystem, const std::string& base)
{
    SetChecksums set;
    set.path = checksumPath(path::folderPart(base), base);
    if (fileSystem.entryKind(set.path) == EntryKind::None)
        return set;
    set.status = SetChecksums::Status::Invalid;
    const auto file = fileSystem.openRead(set.path);
    if (!file) {
        set.failure = {set.path, fileSystem.lastError()};
        return set;
    }
    int code = 0;
    const auto text = readAll(*file, code);
    if (code != 0) {
        set.failure = {set.path, code};
        return set;
    }
    const auto lines = parseChecksumText(text);
    // More lines than 32-bit piece numbers cannot be: the size cap keeps them far below.
    if (!lines || !describesSet(*lines, path::fileName(base))) {
        set.failure = {set.path, EngineError::kChecksumFileInvalid};
        return set;
    }
    for (std::size_t i = 0; i + 1 < lines->size(); ++i)
        set.pieces.push_back((*lines)[i].digest);
    set.whole = lines->back().digest;
    set.status = SetChecksums::Status::Read;
    return set;
}

} // namespace quillo
