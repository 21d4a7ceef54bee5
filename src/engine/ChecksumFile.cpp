/*
 * Turns digest-and-name lists into sha256sum-style text and back, and builds the paths of a
 * split's two checksum files. checksumText always writes lowercase hex, two spaces and LF.
 * parseChecksumText cuts the text at each LF, drops a trailing CR and hands the line to parseLine,
 * which checks the layout, the digest (parseDigest via hexValue) and the name (isBareName). A
 * single bad line refuses the whole text.
 */
#include "ChecksumFile.h"

#include "Paths.h"
#include "PieceNames.h"

#include <algorithm>

namespace quillo {

namespace {

// SHA-256's 32 bytes, two hex digits each.
constexpr std::size_t kHexDigits = 64;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 makes parseDigest refuse the whole line for any character that is not a hex digit.
    return -1;
}

std::optional<Sha256::Digest> parseDigest(std::string_view hex)
{
    Sha256::Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // A high digit 'a' and a low digit '3' give 10 * 16 + 3 = 163.
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

bool isBareName(std::string_view name)
{
    // A name with a folder part, such as "d/x", differs from its own file name and is refused.
    return !name.empty() && fitsChecksumLine(name) && name.find('\r') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && path::fileName(name) == name;
}

// One line without its line end: the digest, a space, a space or '*', the name.
std::optional<ChecksumLine> parseLine(std::string_view line)
{
    // The digest, the space, the mode character and at least one name character make 67 characters
    // at least.
    if (line.size() < kHexDigits + 3 || line[kHexDigits] != ' ')
        return std::nullopt;
    const char mode = line[kHexDigits + 1];
    if (mode != ' ' && mode != '*')
        return std::nullopt;
    const auto digest = parseDigest(line.substr(0, kHexDigits));
    const auto name = line.substr(kHexDigits + 2);
    if (!digest || !isBareName(name))
        return std::nullopt;
    return ChecksumLine{std::string(name), *digest};
}

} // namespace

std::string checksumText(const std::vector<ChecksumLine>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += Sha256::hex(line.digest);
        text += "  ";
        text += line.name;
        text += '\n';
    }
    return text;
}

std::optional<std::vector<ChecksumLine>> parseChecksumText(std::string_view text)
{
    std::vector<ChecksumLine> lines;
    while (!text.empty()) {
        // The last line may lack its line end.
        const auto end = std::min(text.find('\n'), text.size());
        auto line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        auto parsed = parseLine(line);
        if (!parsed)
            return std::nullopt;
        lines.push_back(std::move(*parsed));
        // end + 1 also skips the LF, and the min stops at the text's end when there was none.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    if (lines.empty())
        return std::nullopt;
    return lines;
}

bool fitsChecksumLine(std::string_view name)
{
    return name.find_first_of("\n\\") == std::string_view::npos;
}

std::string checksumPath(std::string_view destFolder, std::string_view sourceFN)
{
    std::string result(destFolder);
    result += path::fileName(sourceFN);
    result += kChecksumSuffix;
    return result;
}

std::string wholeChecksumPath(std::string_view destFolder, std::string_view sourceFN)
{
    std::string result(destFolder);
    result += path::fileName(sourceFN);
    result += kWholeChecksumSuffix;
    return result;
}

} // namespace quillo
