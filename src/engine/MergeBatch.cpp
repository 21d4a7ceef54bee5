#include "MergeBatch.h"

#include "FileSystem.h"
#include "InOutError.h"
#include "Paths.h"
#include "PieceNames.h"
#include "QuilloConfig.h"

#include <algorithm>

namespace quillo::mergebatch {

namespace {

constexpr int kInvalidFileName = 3;
constexpr int kDiskFull = 101;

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

} // namespace

void checkName(std::string_view sourceFN)
{
    const auto name = path::fileName(sourceFN);
    const bool unsafe = name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
                            const auto byte = static_cast<unsigned char>(c);
                            return c == '"' || byte < 0x20 || byte == 0x7F;
                        });
    if (unsafe)
        throw InOutError(kInvalidFileName);
}

std::string text(std::string_view sourceFN, std::uint32_t pieceCount, std::string_view title,
                 std::string_view webAddress)
{
    checkName(sourceFN);
    const auto name = escaped(path::fileName(sourceFN), Place::InQuotes);

    std::string copy = "copy /b ";
    for (std::uint32_t number = 1; number < pieceCount; ++number)
        copy += quoted(pieceName(name, number)) + '+';
    copy += quoted(pieceName(name, std::max<std::uint32_t>(pieceCount, 1))) + ' ' + quoted(name) +
            ">>nul";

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
    const auto fileName =
        path::withTrailingSeparator(destFolder) + std::string(path::fileName(sourceFN)) + ".bat";

    auto file = fileSystem.createFile(fileName);
    if (!file)
        throw InOutError(InOutError::codeForSystemError(fileSystem.lastError()));
    std::size_t done = 0;
    while (done < content.size()) {
        const auto written = file->write(content.data() + done, content.size() - done);
        if (written == 0)
            throw InOutError(kDiskFull);
        if (written < 0)
            throw InOutError(InOutError::codeForSystemError(file->lastError()));
        done += static_cast<std::size_t>(written);
    }
    if (!file->close())
        throw InOutError(InOutError::codeForSystemError(file->lastError()));
}

} // namespace quillo::mergebatch
