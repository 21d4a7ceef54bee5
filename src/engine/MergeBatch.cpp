#include "MergeBatch.h"

#include "EngineError.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "OutputFile.h"
#include "Paths.h"
#include "PieceNames.h"
#include "QuilloConfig.h"
#include "TextCase.h"

#include <algorithm>

namespace quillo::mergebatch {

namespace {

constexpr int kInvalidFileName = 3;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

// N.sh, the other merge script's name, is shorter.
constexpr std::string_view kBatchSuffix = ".bat";

// Where a text stands in a batch line.
enum class Place
{
    InQuotes,
    EchoLine,
};

// The interpreter expands % even inside quotes. An echo line is a command line: operators in the
// title or address would run as commands there.
std::string escaped(std::string_view text, Place place)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '%')
            result += '%';
        else if (place == Place::EchoLine &&
                 (c == '^' || c == '&' || c == '|' || c == '<' || c == '>'))
            result += '^';
        result += c;
    }
    return result;
}

#ifndef _WIN32
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
#endif

std::string quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

// Characters a Windows file name cannot hold. Windows itself keeps them out of its names; there,
// '\' or '|' may also be the second byte of a double-byte character, which is no reason to refuse.
bool isReservedByWindows([[maybe_unused]] char c)
{
#ifdef _WIN32
    return false;
#else
    return std::string_view("\\/:*?<>|").find(c) != std::string_view::npos;
#endif
}

// Windows opens a device for such a name whatever extension follows ("con.txt", "Com1.tar.gz").
bool isDeviceName(std::string_view name)
{
    auto stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    for (const auto device : {"CON", "PRN", "AUX", "NUL"})
        if (quillo::text::equalIgnoringCase(stem, device))
            return true;
    return stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
           (quillo::text::equalIgnoringCase(stem.substr(0, 3), "COM") ||
            quillo::text::equalIgnoringCase(stem.substr(0, 3), "LPT"));
}

// The copy lines for `name` (escaped): the first creates N from as many pieces as fit in a line,
// each further one appends the next pieces to N ("copy /b N+a+b N" appends a and b).
std::string copyLines(std::string_view name, std::uint32_t pieceCount)
{
    const auto target = ' ' + quoted(name) + ">>nul";
    std::string lines;
    std::string line = "copy /b " + quoted(pieceName(name, 1));
    for (std::uint32_t number = 2; number <= pieceCount; ++number) {
        const auto piece = '+' + quoted(pieceName(name, number));
        if (line.size() + piece.size() + target.size() >= kLineLimit) {
            lines.append(line).append(target).append("\r\n");
            line = "copy /b " + quoted(name);
        }
        line += piece;
    }
    return lines.append(line).append(target);
}

} // namespace

void checkName(std::string_view sourceFN, std::optional<std::size_t> nameLimit)
{
    const auto name = path::fileName(sourceFN);
    const bool unsafe =
        name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return c == '"' || byte < 0x20 || byte == 0x7F || isReservedByWindows(c);
        });
    // Windows drops a trailing space or dot, so N would be rebuilt under another name.
    if (unsafe || name.back() == ' ' || name.back() == '.' || isDeviceName(name))
        throw InOutError(kInvalidFileName);
    if (nameLimit && name.size() + kBatchSuffix.size() > *nameLimit)
        throw InOutError(kInvalidFileName);
}

std::string text(std::string_view sourceFN, std::uint32_t pieceCount, std::string_view title,
                 std::string_view webAddress)
{
    checkName(sourceFN);
    const auto copy = copyLines(escaped(path::fileName(sourceFN), Place::InQuotes), pieceCount);

    std::string body = "cls\r\necho -\r\necho ";
    body.append(escaped(title, Place::EchoLine)).append(" ").append(config::kVersion);
    body.append("\r\necho ").append(escaped(webAddress, Place::EchoLine));
    body.append("\r\necho -\r\npause\r\n").append(copy);

    std::string result = "@Echo Off\r\n";
#ifndef _WIN32
    // The interpreter reads a batch file in the console's code page; names here are UTF-8.
    if (!isAscii(body))
        result += "chcp 65001>nul\r\n";
#endif
    return result + body;
}

void write(FileSystem& fileSystem, std::string_view sourceFN, std::string_view destFolder,
           std::uint32_t pieceCount, std::string_view title, std::string_view webAddress)
{
    const auto content = text(sourceFN, pieceCount, title, webAddress);
    const auto folder = path::withTrailingSeparator(destFolder);
    checkName(sourceFN, fileSystem.nameLimit(folder));
    const auto fileName =
        folder + std::string(path::fileName(sourceFN)) + std::string(kBatchSuffix);

    const auto kind = fileSystem.entryKind(fileName);
    if (kind == EntryKind::Folder || kind == EntryKind::Link || kind == EntryKind::Other)
        throw InOutError(kAccessDenied);

    EngineError error;
    const auto output = OutputFile::create(fileSystem, fileName, error);
    if (!output)
        throw InOutError(InOutError::codeForSystemError(error.code));
    auto& file = output->file();
    std::size_t done = 0;
    while (done < content.size()) {
        const auto written = file.write(content.data() + done, content.size() - done);
        if (written == 0)
            throw InOutError(kDiskFull);
        if (written < 0)
            throw InOutError(InOutError::codeForSystemError(file.lastError()));
        done += static_cast<std::size_t>(written);
    }
    if (!file.sync())
        throw InOutError(InOutError::codeForSystemError(file.lastError()));

    // The rename would replace a file that another program holds; leave that file alone.
    if (fileSystem.entryKind(fileName) == EntryKind::File && !fileSystem.openRead(fileName))
        throw InOutError(InOutError::codeForSystemError(fileSystem.lastError()));
    if (!output->commit(error))
        throw InOutError(InOutError::codeForSystemError(error.code));
}

} // namespace quillo::mergebatch
