/*
 * Reads INI-style profile text into an ordered list of sections, each holding its key/value
 * entries. parse makes one pass over the lines and tracks the current section. Lookups scan
 * linearly and compare case-insensitively, so the first matching section and key win. readInteger
 * and readFlag are built on readString, so a value is cut to kValueLimit bytes before any number
 * is parsed. keys stops once the names would overflow kKeyListLimit.
 */
#include "ProfileFile.h"

#include "StdPaths.h"
#include "TextCase.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace quillo {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only spaces and tabs count as blanks; a carriage return has already been removed by parse.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view unquoted(std::string_view value)
{
    // A lone quote stays as it is, a pair of mismatched quotes stays, and "\"\"" becomes empty.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

int digitValue(char c, int base)
{
    // Starting at `base` makes any non-digit fail the `< base` test. So does a digit too large for
    // the base: 'a' in base 10 maps to 10 and gives -1.
    int digit = base; // not a digit
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

} // namespace

bool parseProfileInteger(std::string_view text, std::int32_t& value)
{
    bool negative = false;
    // The sign comes before the base prefix, so "-0x10" gives -16 and "$FF" gives 255. "0x" alone
    // leaves nothing and fails.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    // Hexadecimal takes any 32-bit pattern; decimal must fit a signed 32-bit integer.
    const std::uint64_t limit =
        base == 16 ? std::numeric_limits<std::uint32_t>::max()
                   : std::uint64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // The limit is checked after every digit, so magnitude stays below limit * 16 + 16 and
        // never overflows 64 bits.
        if (magnitude > limit)
            return false;
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = ~bits + 1;
    value = static_cast<std::int32_t>(bits);
    return true;
}

ProfileFile ProfileFile::load(const std::string& path)
{
    std::ifstream stream(path::toStdPath(path), std::ios::binary);
    // An unopenable file gives an empty profile, so every read yields its default.
    if (!stream)
        return {};
    const std::string bytes{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};
    return parse(bytes);
}

ProfileFile ProfileFile::parse(std::string_view bytes)
{
    // A UTF-8 byte order mark is skipped.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    ProfileFile profile;
    Section* current = nullptr; // lines before the first section belong to none
    // The current section's key names in lower case. A repeated key is dropped here, so that the
    // first one wins for lookups and the key list names each key once.
    std::unordered_set<std::string> seenKeys;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        auto line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Without ']' the name runs to the end of the line. Text after ']' is ignored, so "[
            // Main ]x" names "Main". A repeated section is stored again, but findSection only ever
            // reaches the first one.
            const auto close = line.find(']');
            const auto name = trimmed(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            profile.m_sections.push_back({std::string(name), {}});
            // push_back may move the sections, but current always points at the last one and is
            // taken only after the push.
            current = &profile.m_sections.back();
            seenKeys.clear();
            continue;
        }
        const auto equals = line.find('=');
        // Key lines before any section, and lines without '=', are dropped.
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const auto key = trimmed(line.substr(0, equals));
        if (!seenKeys.insert(text::lowered(key)).second)
            continue;
        current->entries.push_back(
            {std::string(key), std::string(unquoted(trimmed(line.substr(equals + 1))))});
    }
    return profile;
}

const ProfileFile::Section* ProfileFile::findSection(std::string_view name) const
{
    const auto found =
        std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& section) {
            // The wanted name is trimmed too, so " Main " finds "Main".
            return text::equalIgnoringCase(section.name, trimmed(name));
        });
    return found == m_sections.end() ? nullptr : &*found;
}

const ProfileFile::Entry* ProfileFile::findEntry(std::string_view section,
                                                 std::string_view key) const
{
    const auto* found = findSection(section);
    if (found == nullptr)
        return nullptr;
    const auto entry =
        std::find_if(found->entries.begin(), found->entries.end(),
                     [&](const Entry& e) { return text::equalIgnoringCase(e.key, trimmed(key)); });
    return entry == found->entries.end() ? nullptr : &*entry;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const
{
    const auto* entry = findEntry(section, key);
    const std::string_view value = entry != nullptr ? std::string_view(entry->value) : defaultValue;
    // The default is cut to the same kValueLimit bytes as a stored value.
    return std::string(value.substr(0, kValueLimit));
}

std::int32_t ProfileFile::readInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const
{
    std::int32_t value = 0;
    // A missing key reads as "", which fails to parse and gives the default, as does any malformed
    // text.
    return parseProfileInteger(readString(section, key, ""), value) ? value : defaultValue;
}

bool ProfileFile::readFlag(std::string_view section, std::string_view key, bool defaultValue) const
{
    // "2" is on. "true" fails to parse, so readInteger returns the default as 1 or 0.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> ProfileFile::keys(std::string_view section) const
{
    std::vector<std::string> names;
    const auto* found = findSection(section);
    if (found == nullptr)
        return names;
    // One byte of the list is its final terminator.
    std::size_t used = 0;
    for (const auto& entry : found->entries) {
        // Each name costs its length plus one terminator, and the total must stay within
        // kKeyListLimit - 1 bytes. The loop stops at the first name that does not fit, so shorter
        // names after it are also left out.
        if (used + entry.key.size() + 1 > kKeyListLimit - 1)
            break;
        used += entry.key.size() + 1;
        names.push_back(entry.key);
    }
    return names;
}

} // namespace quillo
