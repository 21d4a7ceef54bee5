#include "MergeBatch.h"

#include "FileSystem.h"
#include "InOutError.h"
#include "Paths.h"
#include "PieceNames.h"
#include "QuilloConfig.h"
#include "ScriptFile.h"
#include "Sha256.h"
#include "TextCase.h"
#ifdef _WIN32
#include "WinText.h"
#endif

#include <algorithm>

namespace quillo::mergebatch {

namespace {

constexpr int kInvalidFileName = 3;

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

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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

// Piece `number`'s name in a batch line, its number `width` digits at least, quoted; `name` is
// escaped.
std::string quotedPiece(std::string_view name, std::uint32_t number, unsigned width)
{
    return quoted(pieceName(name, number, width));
}

// The pieces `first` to `last` in a failure sentence.
std::string piecesInWords(std::string_view name, unsigned width, std::uint32_t first,
                          std::uint32_t last)
{
    if (first == last)
        return "Piece " + quotedPiece(name, first, width);
    return "Pieces " + quotedPiece(name, first, width) + " to " + quotedPiece(name, last, width);
}

// A copy line writes into the temporary file; the two after it stop the run when it failed.
void appendCopyLine(std::string& lines, const std::string& line, std::string_view name,
                    unsigned width, std::uint32_t first, std::uint32_t last)
{
    lines.append(line).append(" \"%qtmp%\">>nul\r\n");
    lines.append("if errorlevel 1 echo ")
        .append(piecesInWords(name, width, first, last))
        .append(" could not be copied: is the disk full, or is a piece open in another "
                "program?\r\n");
    lines.append("if errorlevel 1 goto failed\r\n");
}

// The copy lines for `name` (escaped) into the temporary file: the first copies as many pieces as
// fit in a line, each further one appends the next pieces ("copy /b T+a+b T" appends a and b).
std::string copyLines(std::string_view name, std::uint32_t pieceCount, unsigned width)
{
    constexpr std::string_view kTarget = R"( "%qtmp%">>nul)";
    std::string lines;
    std::string line = "copy /b " + quotedPiece(name, 1, width);
    std::uint32_t first = 1;
    for (std::uint32_t number = 2; number <= pieceCount; ++number) {
        const auto piece = '+' + quotedPiece(name, number, width);
        if (line.size() + piece.size() + kTarget.size() >= kLineLimit) {
            appendCopyLine(lines, line, name, width, first, number - 1);
            line = R"(copy /b "%qtmp%")";
            first = number;
        }
        line += piece;
    }
    appendCopyLine(lines, line, name, width, first, pieceCount);
    return lines;
}

// The letter of the checks' loop variable. The interpreter replaces a loop variable again in the
// text it has just put in (Wine's even in the loop's list), so a name holding % must not hold the
// letter; modifier letters (%%~zk) are left out. Empty when the name holds every candidate.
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
                 const std::string& message, std::string_view target = "failed")
{
    lines.append(loop).append(condition).append(" echo ").append(message).append("\r\n");
    lines.append(loop).append(condition).append(" goto ").append(target).append("\r\n");
}

// Every piece is there, and is a file: a missing middle piece would leave copy /b a shorter file
// without a word, and a folder would be copied as nothing.
std::string presenceChecks(std::string_view name, std::uint32_t pieceCount, char letter)
{
    const std::string variable = std::string("%%") + letter;
    const auto piece = '"' + std::string(name) + '.' + variable + '"';
    const auto loop = "for /L " + variable + " in (1,1," + std::to_string(pieceCount) + ") do ";
    std::string lines;
    appendCheck(lines, loop, "if not exist " + piece, "Piece " + piece + " is missing.",
                "badpiece");
    appendCheck(lines, loop, "if exist \"" + std::string(name) + '.' + variable + "\\*\"",
                "Piece " + piece + " is a folder, not a file.");
    return lines;
}

// The same for zero-padded names, which a counting loop cannot make: the names are listed, in
// loops whose lines stay under the limit.
std::string paddedPresenceChecks(std::string_view name, const PieceSet& set, char letter)
{
    const std::string variable = std::string("%%") + letter;
    const auto missing = "if not exist " + variable;
    const auto folder = "if exist \"" + std::string("%%~") + letter + "\\*\"";
    const auto room = kLineLimit - folder.size() - 80;
    std::string lines;
    for (std::uint32_t first = 1; first <= set.count && first != 0;) {
        std::string list;
        auto next = first;
        for (; next <= set.count && next != 0; ++next) {
            const auto piece = quotedPiece(name, next, set.width);
            if (!list.empty() && list.size() + piece.size() + 1 >= room)
                break;
            list.append(list.empty() ? "" : " ").append(piece);
        }
        auto loop = "for " + variable;
        loop.append(" in (").append(list).append(") do ");
        appendCheck(lines, loop, missing, "Piece " + variable + " is missing.", "badpiece");
        appendCheck(lines, loop, folder, "Piece " + variable + " is a folder, not a file.");
        first = next;
    }
    return lines;
}

// Each run of pieces of one size is checked in lists of names under the line limit (Wine's
// interpreter gives no size to a file named through a counting loop's variable).
std::string sizeChecks(std::string_view name, unsigned width,
                       const std::vector<std::uint64_t>& sizes, char letter)
{
    const std::string variable = std::string("%%") + letter;
    const std::string sizeOf = "%%~z" + std::string(1, letter);
    std::string lines;
    for (std::size_t first = 0; first < sizes.size();) {
        const auto size = std::to_string(sizes[first]);
        auto condition = "if not \"" + sizeOf;
        condition.append("\"==\"").append(size).append(1, '"');
        auto message = "Piece " + variable;
        message.append(" has ").append(sizeOf).append(" bytes, ").append(size).append(" expected.");
        const auto room = kLineLimit - condition.size() - message.size() - 40;
        std::string list;
        std::size_t next = first;
        while (next < sizes.size() && sizes[next] == sizes[first]) {
            const auto piece = quotedPiece(name, static_cast<std::uint32_t>(next + 1), width);
            if (!list.empty() && list.size() + piece.size() + 1 >= room)
                break;
            list.append(list.empty() ? "" : " ").append(piece);
            ++next;
        }
        appendCheck(lines, "for " + variable + " in (" + list.append(") do "), condition, message,
                    "badpiece");
        first = next;
    }
    return lines;
}

// The file certutil hashes to show that it can: "quillo" and a line end, as echo writes it.
Sha256::Digest probeDigest()
{
    Sha256 hash;
    constexpr std::string_view kProbe = "quillo\r\n";
    hash.update(kProbe.data(), kProbe.size());
    return hash.finish();
}

// Lines that hash `file` (quoted) with certutil into %qgot%: the second line of its output
// without blanks (Windows 7 puts one between bytes), or "-" when it printed none.
std::string hashLines(std::string_view file)
{
    std::string lines = "certutil -hashfile ";
    lines.append(file).append(" SHA256 >\"%qsum%\" 2>nul\r\n");
    return lines + "set \"qgot=\"\r\n"
                   "for /f \"usebackq skip=1 delims=\" %%h in (\"%qsum%\") do if not defined qgot "
                   "set \"qgot=%%h\"\r\n"
                   "if not defined qgot set \"qgot=-\"\r\n"
                   "set \"qgot=%qgot: =%\"\r\n";
}

// Two lines that compare %qgot% with `digest`: the first says `message`, the second `then`.
std::string digestCheck(const Sha256::Digest& digest, const std::string& message,
                        std::string_view then)
{
    const auto condition = "if /i not \"%qgot%\"==\"" + Sha256::hex(digest) + "\" ";
    return condition + "echo " + message + "\r\n" + condition + std::string(then) + "\r\n";
}

// Each piece's content against its digest, where certutil computes SHA-256 (every Windows since
// 7; Wine's is a stub that prints nothing, which the probe tells). Every piece that differs is
// named before the run stops; %qcert% tells the join that the whole file can be checked too.
std::string contentChecks(std::string_view name, unsigned width,
                          const std::vector<Sha256::Digest>& digests)
{
    std::string lines = "set \"qsum=%TEMP%\\quillo-%RANDOM%%RANDOM%\"\r\n"
                        ">\"%qsum%.txt\" echo quillo\r\n";
    lines += hashLines("\"%qsum%.txt\"");
    lines += "del \"%qsum%.txt\" 2>nul\r\n";
    lines += digestCheck(probeDigest(),
                         "certutil cannot compute checksums here, so the pieces' sizes were "
                         "checked but not their content.",
                         "goto join");
    lines += "set \"qbad=\"\r\n";
    for (std::uint32_t number = 1; number <= digests.size(); ++number) {
        const auto piece = quotedPiece(name, number, width);
        lines += hashLines(piece);
        lines += digestCheck(digests[number - 1],
                             "Piece " + piece + " does not match its checksum.", "set \"qbad=1\"");
    }
    return lines + "if defined qbad goto badpiece\r\nset \"qcert=1\"\r\n";
}

// An existing N, file or folder, is never replaced or joined into.
std::string existingCheck(std::string_view name)
{
    const auto condition = "if exist " + quoted(name) + ' ';
    return condition + "echo " + quoted(name) + " already exists; it is left as it is.\r\n" +
           condition + "goto failed\r\n";
}

// The checks before the copy: on a failure the interpreter names what failed, waits for a key
// and ends with status 1, and N is not made.
std::string checks(std::string_view name, const PieceSet& set, char letter)
{
    auto lines = existingCheck(name) + (set.width == 1 ? presenceChecks(name, set.count, letter)
                                                       : paddedPresenceChecks(name, set, letter));
    const bool sized = set.sizes.size() == set.count;
    if (sized)
        lines += sizeChecks(name, set.width, set.sizes, letter);
    if (sized && set.digests.size() == set.count)
        lines += contentChecks(name, set.width, set.digests);
    return lines + "goto join\r\n";
}

// Where a piece is missing, short or damaged: the parity files, where the split wrote them,
// rebuild it.
std::string badPiece(std::string_view name)
{
    const auto index = quoted(std::string(name) + std::string(kParitySuffix));
    return ":badpiece\r\nif exist " + index +
           " echo par2 repair can rebuild it from the parity files beside it: par2 repair " +
           index + "\r\ngoto failed\r\n";
}

// Where every failure ends: the temporary files go, and the window stays until a key is pressed.
constexpr std::string_view kFailed = ":failed\r\n"
                                     "if defined qtmp del \"%qtmp%\" 2>nul\r\n"
                                     "if defined qsum del \"%qsum%\" 2>nul\r\n"
                                     "echo Nothing was joined.\r\n"
                                     "popd\r\n"
                                     "pause\r\n"
                                     "exit /b 1\r\n";

// Where a run ends that cannot enter the folder of its pieces: it has made nothing to remove.
constexpr std::string_view kOutside =
    ":outside\r\n"
    "echo The folder of this batch file cannot be entered; nothing was joined.\r\n"
    "pause\r\n"
    "exit /b 1\r\n";

// Joins the pieces under a temporary name, checks what was written, and gives it the name N
// only if nothing has taken that name meanwhile (ren never replaces a file).
std::string join(std::string_view name, const PieceSet& set)
{
    std::string lines = ":join\r\nset \"qtmp=" + std::string(kTemporaryPrefix) +
                        "%RANDOM%%RANDOM%.part\"\r\nif exist \"%qtmp%\" goto join\r\n";
    lines += copyLines(name, set.count, set.width);
    if (set.sizes.size() == set.count) {
        std::uint64_t total = 0;
        for (const auto size : set.sizes)
            total += size;
        const auto condition = "if not \"%qsize%\"==\"" + std::to_string(total) + "\" ";
        lines += "set \"qsize=\"\r\nfor %%k in (\"%qtmp%\") do set \"qsize=%%~zk\"\r\n";
        lines += condition + "echo The joined file has %qsize% bytes, " + std::to_string(total) +
                 " expected.\r\n" + condition + "goto failed\r\n";
    }
    if (set.whole && set.digests.size() == set.count) {
        lines += "if not defined qcert goto named\r\n" + hashLines("\"%qtmp%\"");
        lines +=
            digestCheck(*set.whole, "The joined file does not match its checksum.", "goto failed");
        lines += ":named\r\n";
    }
    // Checked again: the name may have been taken while the pieces were copied.
    lines += existingCheck(name);
    lines += "ren \"%qtmp%\" " + quoted(name) + "\r\n";
    lines += "if exist \"%qtmp%\" echo \"%qtmp%\" could not be renamed to " + quoted(name) +
             ".\r\nif exist \"%qtmp%\" goto failed\r\n";
    lines += "if defined qsum del \"%qsum%\" 2>nul\r\n";
    return lines + "echo Rebuilt " + quoted(name) + " from " + std::to_string(set.count) +
           (set.count == 1 ? " piece.\r\n" : " pieces.\r\n") + "popd\r\nexit /b 0";
}

} // namespace

NameProblem nameProblem(std::string_view sourceFN, std::optional<std::size_t> nameLimit)
{
    const auto name = path::fileName(sourceFN);
    if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return c == '"' || byte < 0x20 || byte == 0x7F;
        }))
        return NameProblem::Unsafe;
    // Windows drops a trailing space or dot, so N would be rebuilt under another name.
    if (std::any_of(name.begin(), name.end(), isReservedByWindows) || name.back() == ' ' ||
        name.back() == '.' || isDeviceName(name))
        return NameProblem::NotForWindows;
    // N.sh, the other merge script's name, is shorter.
    if (nameLimit && name.size() + kBatchSuffix.size() > *nameLimit)
        return NameProblem::TooLong;
    if (!loopLetter(name))
        return NameProblem::DefeatsChecks;
    return NameProblem::None;
}

void checkName(std::string_view sourceFN, std::optional<std::size_t> nameLimit)
{
    if (nameProblem(sourceFN, nameLimit) != NameProblem::None)
        throw InOutError(kInvalidFileName);
}

std::string text(std::string_view sourceFN, const PieceSet& set, std::string_view title,
                 std::string_view webAddress)
{
    checkName(sourceFN);
    const auto name = escaped(path::fileName(sourceFN), Place::InQuotes);

    // Run from anywhere (a double click, "call", another folder), it works in its own folder;
    // no setting of the interpreter's (cmd /v:on) changes what its lines mean.
    std::string body = "setlocal DisableDelayedExpansion\r\n"
                       "set \"qtmp=\"\r\nset \"qsum=\"\r\nset \"qcert=\"\r\n"
                       "pushd \"%~dp0\"\r\n"
                       "if errorlevel 1 goto outside\r\n";
    body.append("cls\r\necho -\r\necho ");
    body.append(escaped(title, Place::EchoLine)).append(" ").append(config::kVersion);
    body.append("\r\necho ").append(escaped(webAddress, Place::EchoLine));
    body.append("\r\necho -\r\npause\r\n").append(checks(name, set, *loopLetter(name)));
    body.append(badPiece(name)).append(kFailed).append(kOutside).append(join(name, set));

    const std::string head = "@Echo Off\r\n";
    if (isAscii(body))
        return head + body;
#ifdef _WIN32
    // The interpreter reads a batch file in the console's code page, which every Windows reads.
    if (const auto oem = wintext::toOemCodePage(body))
        return head + *oem;
#endif
    // A name that code page cannot hold, and every name on a UTF-8 system: after this line the
    // interpreter reads the rest as UTF-8.
    return head + "chcp 65001>nul\r\n" + body;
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
