#include "MergeBatch.h"

#include "FileSystem.h"
#include "InOutError.h"
#include "Paths.h"
#include "PieceNames.h"
#include "QuilloConfig.h"
#include "ScriptFile.h"
#include "TextCase.h"

#include <algorithm>

namespace quillo::mergebatch {

namespace {

constexpr int kInvalidFileName = 3;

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

// The letter of the checks' loop variable. Wine's interpreter replaces a loop variable again in
// the text it has just put in, so a name holding % must not hold the letter; modifier letters
// (%%~zk) are left out. Empty when the name holds every candidate.
std::optional<char> loopLetter(std::string_view name)
{
    if (name.find('%') == std::string_view::npos)
        return 'k';
    for (const char c : std::string_view("kijlmoqruvwybceghKIJLMOQRUVWYBCEGH")) {
        if (name.find(c) == std::string_view::npos)
            return c;
    }
    return std::nullopt;
}

// A check is two lines: one names every piece that fails it, the other stops. (Wine's
// interpreter runs "&goto" inside a loop whether or not the condition holds.)
void appendCheck(std::string& lines, const std::string& loop, const std::string& condition,
                 const std::string& message)
{
    lines.append(loop).append(condition).append(" echo ").append(message).append("\r\n");
    lines.append(loop).append(condition).append(" goto failed\r\n");
}

// Every piece is there: a missing middle piece would leave copy /b a shorter file without a word.
std::string presenceChecks(std::string_view name, std::uint32_t pieceCount, char letter)
{
    const std::string variable = std::string("%%") + letter;
    const auto piece = '"' + std::string(name) + '.' + variable + '"';
    std::string lines;
    appendCheck(lines, "for /L " + variable + " in (1,1," + std::to_string(pieceCount) + ") do ",
                "if not exist " + piece, "Piece " + piece + " is missing.");
    return lines;
}

// Each run of pieces of one size is checked in lists of names under the line limit (Wine's
// interpreter gives no size to a file named through a counting loop's variable).
std::string sizeChecks(std::string_view name, const std::vector<std::uint64_t>& sizes, char letter)
{
    const std::string variable = std::string("%%") + letter;
    std::string lines;
    for (std::size_t first = 0; first < sizes.size();) {
        const auto size = std::to_string(sizes[first]);
        const auto condition = "if not \"%%~z" + std::string(1, letter) + "\"==\"" + size + '"';
        const auto message = "Piece " + variable + " has %%~z" + std::string(1, letter) +
                             " bytes, " + size + " expected.";
        const auto room = kLineLimit - condition.size() - message.size() - 40;
        std::string list;
        std::size_t next = first;
        while (next < sizes.size() && sizes[next] == sizes[first]) {
            const auto piece = '"' + pieceName(name, static_cast<std::uint32_t>(next + 1)) + '"';
            if (!list.empty() && list.size() + piece.size() + 1 >= room)
                break;
            list.append(list.empty() ? "" : " ").append(piece);
            ++next;
        }
        appendCheck(lines, "for " + variable + " in (" + list + ") do ", condition, message);
        first = next;
    }
    return lines;
}

// The checks before the copy: on a failure the interpreter names the piece, waits for a key and
// ends with status 1, and N is not made.
std::string checks(std::string_view name, const PieceSet& set)
{
    const auto letter = loopLetter(name);
    if (!letter)
        return {};
    auto lines = presenceChecks(name, set.count, *letter);
    if (set.checksumFile && set.sizes.size() == set.count)
        lines += sizeChecks(name, set.sizes, *letter);
    return lines + "goto join\r\n:failed\r\necho Nothing was joined.\r\npause\r\nexit /b 1\r\n"
                   ":join\r\n";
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

std::string text(std::string_view sourceFN, const PieceSet& set, std::string_view title,
                 std::string_view webAddress)
{
    checkName(sourceFN);
    const auto name = escaped(path::fileName(sourceFN), Place::InQuotes);

    std::string body = "cls\r\necho -\r\necho ";
    body.append(escaped(title, Place::EchoLine)).append(" ").append(config::kVersion);
    body.append("\r\necho ").append(escaped(webAddress, Place::EchoLine));
    body.append("\r\necho -\r\npause\r\n").append(checks(name, set));
    body.append(copyLines(name, set.count));

    std::string result = "@Echo Off\r\n";
#ifndef _WIN32
    // The interpreter reads a batch file in the console's code page; names here are UTF-8.
    if (!isAscii(body))
        result += "chcp 65001>nul\r\n";
#endif
    return result + body;
}

std::string filePath(std::string_view destFolder, std::string_view sourceFN)
{
    return path::withTrailingSeparator(destFolder) + std::string(path::fileName(sourceFN)) +
           std::string(kBatchSuffix);
}

void write(FileSystem& fileSystem, std::string_view sourceFN, std::string_view destFolder,
           const PieceSet& set, std::string_view title, std::string_view webAddress,
           OutputFile::Existing existing)
{
    const auto content = text(sourceFN, set, title, webAddress);
    checkName(sourceFN, fileSystem.nameLimit(path::withTrailingSeparator(destFolder)));
    scriptfile::write(fileSystem, filePath(destFolder, sourceFN), content, false, existing);
}

} // namespace quillo::mergebatch
