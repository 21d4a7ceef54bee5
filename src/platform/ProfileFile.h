#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

/**
 * A profile (INI) file as the classic Windows profile functions read it: sections in square
 * brackets, "key=value" lines, ";" comment lines. Section and key names match without regard to
 * letter case; blanks around names and values do not count; one pair of matching quotes around a
 * whole value is removed; the first of two equal keys in a section wins, as does the first of two
 * equal sections. Values are bytes, handed over unchanged.
 *
 * A missing or unreadable file reads as an empty one, so every lookup yields its default.
 */
class ProfileFile
{
public:
    /// The most bytes of a value that arrive; a longer one is cut.
    static constexpr std::size_t kValueLimit = 2047;
    /// The size of a section's key list, each name followed by a terminating byte.
    static constexpr std::size_t kKeyListLimit = 16384;

    ProfileFile() = default;

    /// Reads the file at `path` (bytes, any encoding).
    static ProfileFile load(const std::string& path);
    static ProfileFile parse(std::string_view bytes);

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    /// A decimal number with an optional sign, or hexadecimal after "0x", "0X" or "$"; any other
    /// text (an empty one, trailing letters, a number past 32 bits) yields the default.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;

    /// An integer that is on when not 0; a word such as "true" yields the default.
    bool readFlag(std::string_view section, std::string_view key, bool defaultValue) const;

    /// The section's key names in file order, as many as fit the key list.
    std::vector<std::string> keys(std::string_view section) const;

private:
    struct Entry
    {
        std::string key;
        std::string value;
    };
    struct Section
    {
        std::string name;
        std::vector<Entry> entries;
    };

    const Section* findSection(std::string_view name) const;
    const Entry* findEntry(std::string_view section, std::string_view key) const;

    std::vector<Section> m_sections;
};

/// Parses an integer by the profile rules above; false when the text is no such number.
bool parseProfileInteger(std::string_view text, std::int32_t& value);

} // namespace quillo
