/*
 * Checks the profile file reader by loading each case from a real file and also parsing the same
 * bytes directly, expecting both to give the case's answer. Every read passes a default, and the
 * cases expect no error anywhere: a missing file, section or key yields that default. lookUp turns
 * each read kind's result into text, so one table covers strings, integers, flags and key lists.
 */
#include "ProfileFile.h"

#include "TempFolder.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {
namespace {

// Picks the reader a case calls; lookUp maps each value to one ProfileFile method.
enum class Read
{
    String,
    Integer,
    Flag,
    Keys,
};

/**
 * One lookup in one file. `fallback` and `expected` are written as text: a number for integer
 * reads, "on"/"off" for flags, and for key lists each name followed by '|'.
 */
struct ProfileCase
{
    const char* what;
    std::optional<std::string> file; // no file at all when empty
    std::string_view section;
    std::string_view key;
    Read read;
    std::string fallback;
    std::string expected;
};

/// `count` distinct names of `length` characters each ("k" and a zero-padded number).
std::vector<std::string> keyNames(std::size_t count, std::size_t length)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = std::to_string(i);
        // The zero padding makes every name exactly `length` bytes: for length 15 and i = 42 it is
        // "k", twelve zeros, then "42". length must exceed one plus the digit count, or the
        // unsigned subtraction wraps.
        names.push_back("k" + std::string(length - 1 - number.size(), '0') + number);
    }
    return names;
}

// Builds a [Keys] section that sets each name to 1, one per line.
std::string sectionWithKeys(const std::vector<std::string>& names)
{
    std::string file = "[Keys]\n";
    for (const auto& name : names)
        file += name + "=1\n";
    return file;
}

// Writes names in the '|'-terminated form used for expected key lists: {"a", "b"} gives "a|b|".
std::string keyList(const std::vector<std::string>& names)
{
    std::string list;
    for (const auto& name : names)
        list += name + '|';
    return list;
}

// Takes the names by value, so the extra name goes onto a copy and fullNames stays the same for
// every case that uses it.
std::string withName(std::vector<std::string> names, std::string name)
{
    names.push_back(std::move(name));
    return sectionWithKeys(names);
}

// Runs the case's read. Integer defaults are parsed from text with std::stoi and the result is
// written back with std::to_string. Flag defaults are true only for "on".
std::string lookUp(const ProfileFile& profile, const ProfileCase& c)
{
    switch (c.read) {
    case Read::String:
        return profile.readString(c.section, c.key, c.fallback);
    case Read::Integer:
        return std::to_string(profile.readInteger(c.section, c.key, std::stoi(c.fallback)));
    case Read::Flag:
        return profile.readFlag(c.section, c.key, c.fallback == "on") ? "on" : "off";
    case Read::Keys:
        return keyList(profile.keys(c.section));
    }
    // Reached by none of the four enumerators; it gives the function a return after the switch.
    return {};
}

// Beyond defaults, the rows expect names to match in any letter case, with the first key and first
// section winning. CR LF line ends, a missing final line end and a leading byte-order mark are all
// accepted. Key lists keep file order, list a name once under its first spelling, and skip comment
// lines. The list holds only whole names, so a name that does not fit ends the list even when
// later names would fit.
TEST(ProfileFileTest, ReadsValuesByTheProfileRules)
{
    // Key names of 15 bytes take 16 bytes of the key list each; 1023 of them leave 15 bytes, of
    // which the list's own terminator takes one.
    const auto fullNames = keyNames(1023, 15);
    const std::string gb2312Hello = "\xC4\xE3\xBA\xC3";

    // Integers accept a sign, "0x", "0X" or "$" hex, and one pair of quotes around the number.
    // "0xFFFFFFFF" expects -1, all 32 bits set, while a decimal past 2147483647 expects the
    // default. Empty, partial or trailing-letter numbers also expect the default. Flags follow the
    // same parsing: "0x1" and "-1" are on, "0" is off, and "true" yields the default. Values are
    // cut to 2047 bytes. One matching pair of either quote around the whole value is removed,
    // keeping inner blanks, while mismatched or lone quotes stay.
    const ProfileCase cases[] = {
        // Nothing is an error: whatever is missing yields the caller's default.
        {"no file", std::nullopt, "S", "k", Read::String, "dflt", "dflt"},
        {"no file, integer", std::nullopt, "S", "k", Read::Integer, "-7", "-7"},
        {"no file, key list", std::nullopt, "S", "", Read::Keys, "", ""},
        {"empty file", "", "S", "k", Read::String, "dflt", "dflt"},
        {"no such section", "[T]\nk=v\n", "S", "k", Read::String, "dflt", "dflt"},
        {"no such key", "[S]\nj=v\n", "S", "k", Read::String, "dflt", "dflt"},
        {"key of the next section", "[S]\n[T]\nk=v\n", "S", "k", Read::String, "dflt", "dflt"},
        {"lines before the first section", "k=v\n[S]\n", "S", "k", Read::String, "dflt", "dflt"},
        {"no section at all", "k=v\n", "", "k", Read::String, "dflt", "dflt"},
        {"empty value is a value", "[S]\nk=\n", "S", "k", Read::String, "dflt", ""},
        {"key list of a missing section", "[T]\nk=v\n", "S", "", Read::Keys, "", ""},

        // Size limits.
        {"value at the limit", "[S]\nk=" + std::string(2047, 'v'), "S", "k", Read::String, "",
         std::string(2047, 'v')},
        {"value one past the limit", "[S]\nk=" + std::string(2048, 'v') + "\n", "S", "k",
         Read::String, "", std::string(2047, 'v')},
        {"long value", "[S]\nk=" + std::string(5000, 'v') + "\n", "S", "k", Read::String, "",
         std::string(2047, 'v')},
        {"key list filling the buffer", withName(fullNames, std::string(14, 'z')), "Keys", "",
         Read::Keys, "", keyList(fullNames) + std::string(14, 'z') + '|'},
        {"key list one byte over", withName(fullNames, std::string(15, 'z')), "Keys", "",
         Read::Keys, "", keyList(fullNames)},
        {"key list cut before a long name", withName(fullNames, std::string(3000, 'z')) + "a=1\n",
         "Keys", "", Read::Keys, "", keyList(fullNames)},

        // Flags are integers.
        {"flag 1", "[S]\nk=1\n", "S", "k", Read::Flag, "off", "on"},
        {"flag 0x1", "[S]\nk=0x1\n", "S", "k", Read::Flag, "off", "on"},
        {"flag -1", "[S]\nk=-1\n", "S", "k", Read::Flag, "off", "on"},
        {"flag 0", "[S]\nk=0\n", "S", "k", Read::Flag, "on", "off"},
        {"flag true, default off", "[S]\nk=true\n", "S", "k", Read::Flag, "off", "off"},
        {"flag true, default on", "[S]\nk=true\n", "S", "k", Read::Flag, "on", "on"},
        {"flag missing", "[S]\n", "S", "k", Read::Flag, "on", "on"},

        // Integers.
        {"decimal", "[S]\nk=390\n", "S", "k", Read::Integer, "-1", "390"},
        {"negative", "[S]\nk=-12\n", "S", "k", Read::Integer, "-1", "-12"},
        {"plus sign", "[S]\nk=+12\n", "S", "k", Read::Integer, "-1", "12"},
        {"hex 0x", "[S]\nk=0x0A\n", "S", "k", Read::Integer, "-1", "10"},
        {"hex 0X, lower digits", "[S]\nk=0Xff\n", "S", "k", Read::Integer, "-1", "255"},
        {"hex $", "[S]\nk=$10\n", "S", "k", Read::Integer, "-1", "16"},
        {"largest", "[S]\nk=2147483647\n", "S", "k", Read::Integer, "-1", "2147483647"},
        {"smallest", "[S]\nk=-2147483648\n", "S", "k", Read::Integer, "-1", "-2147483648"},
        {"hex all bits", "[S]\nk=0xFFFFFFFF\n", "S", "k", Read::Integer, "7", "-1"},
        {"decimal past 32 bits", "[S]\nk=2147483648\n", "S", "k", Read::Integer, "-1", "-1"},
        {"far past 32 bits", "[S]\nk=99999999999999999999\n", "S", "k", Read::Integer, "-1", "-1"},
        {"hex past 32 bits", "[S]\nk=0x100000000\n", "S", "k", Read::Integer, "-1", "-1"},
        {"empty number", "[S]\nk=\n", "S", "k", Read::Integer, "-1", "-1"},
        {"trailing letters", "[S]\nk=12ab\n", "S", "k", Read::Integer, "-1", "-1"},
        {"word", "[S]\nk=abc\n", "S", "k", Read::Integer, "-1", "-1"},
        {"bare prefix", "[S]\nk=0x\n", "S", "k", Read::Integer, "-1", "-1"},
        {"bare sign", "[S]\nk=-\n", "S", "k", Read::Integer, "-1", "-1"},
        {"hex digit in decimal", "[S]\nk=1a\n", "S", "k", Read::Integer, "-1", "-1"},
        {"inner blank", "[S]\nk=1 2\n", "S", "k", Read::Integer, "-1", "-1"},
        {"number in quotes", "[S]\nk=\"5\"\n", "S", "k", Read::Integer, "-1", "5"},

        // Values are bytes.
        {"GB2312 value", "[S]\nk=" + gb2312Hello + "\n", "S", "k", Read::String, "", gb2312Hello},
        {"Latin-1 value", "[S]\nk=caf\xE9\n", "S", "k", Read::String, "", "caf\xE9"},

        // Names, blanks, quotes and comments.
        {"names ignore case", "[LangInfo]\nCharSet=1\n", "LANGINFO", "charset", Read::String, "",
         "1"},
        {"blanks around names and values", " \t[ S ] \n \t k \t=\t v  w \t\n", "S", "k",
         Read::String, "", "v  w"},
        {"double quotes", "[S]\nk=\"a b\"\n", "S", "k", Read::String, "", "a b"},
        {"single quotes", "[S]\nk='a b'\n", "S", "k", Read::String, "", "a b"},
        {"quotes keep inner blanks", "[S]\nk = \" a \" \n", "S", "k", Read::String, "", " a "},
        {"empty quotes", "[S]\nk=\"\"\n", "S", "k", Read::String, "dflt", ""},
        {"mismatched quotes", "[S]\nk=\"a'\n", "S", "k", Read::String, "", "\"a'"},
        {"one quote", "[S]\nk=\"\n", "S", "k", Read::String, "", "\""},
        {"quote at one end", "[S]\nk=\"a\n", "S", "k", Read::String, "", "\"a"},
        {"one pair only", "[S]\nk=\"\"a\"\"\n", "S", "k", Read::String, "", "\"a\""},
        {"comment line", "[S]\n;k=1\n", "S", "k", Read::String, "dflt", "dflt"},
        {"indented comment", "[S]\n  ;k=1\n", "S", "k", Read::String, "dflt", "dflt"},
        {"semicolon inside a value", "[S]\nk=a;b\n", "S", "k", Read::String, "", "a;b"},
        {"equals inside a value", "[S]\nk=a=b\n", "S", "k", Read::String, "", "a=b"},
        {"first key wins", "[S]\nk=1\nK=2\n", "S", "k", Read::String, "", "1"},
        {"first section wins", "[S]\nk=1\n[s]\nk=2\n", "S", "k", Read::String, "", "1"},
        {"keys in file order", "[S]\nzeta=1\nAlpha=2\n;beta=3\nmid=4\n", "S", "", Read::Keys, "",
         "zeta|Alpha|mid|"},
        {"a twice-named key is listed once", "[S]\nb=1\na=2\nB=3\n", "S", "", Read::Keys, "",
         "b|a|"},

        // Line ends and the byte-order mark.
        {"CR LF", "[S]\r\nj=1\r\nk=v\r\n", "S", "k", Read::String, "", "v"},
        {"CR LF after blanks", "[S] \r\nk=v \r\n", "S", "k", Read::String, "", "v"},
        {"CR LF key list", "[S]\r\na=1\r\nb=2\r\n", "S", "", Read::Keys, "", "a|b|"},
        {"no line end at the end", "[S]\nk=v", "S", "k", Read::String, "", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", Read::String, "", "v"},
        {"byte-order mark, CR LF", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", Read::String, "", "v"},
    };

    // One folder for all cases: every case with a file writes the same path, overwriting the
    // previous one.
    const test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A name beyond ASCII, which Windows must be given in UTF-16.
        const auto path = folder / "配置 profile.ini";
        // A case without a file writes nothing and loads a name never created, so the load meets a
        // missing file.
        if (c.file)
            test::writeFile(path, *c.file);
        const auto profile = ProfileFile::load(c.file ? path : folder / "missing.ini");
        EXPECT_EQ(lookUp(profile, c), c.expected);
        // Parsing the bytes directly must agree with reading the file.
        if (c.file) {
            EXPECT_EQ(lookUp(ProfileFile::parse(*c.file), c), c.expected);
        }
    }
}

} // namespace
} // namespace quillo
