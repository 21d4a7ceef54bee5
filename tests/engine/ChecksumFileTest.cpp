/*
 * Tests the checksum text format. Each line holds a digest in hex, two spaces and a bare file
 * name; checksumText writes these lines and parseChecksumText reads them back. Parsing takes the
 * variants shown here: CR LF, a binary marker, uppercase hex and no final line end. It refuses the
 * whole text, returning nullopt, when any line breaks the format. The tests also cover the check
 * on which names may be written and the two paths where checksum files go.
 */
#include "ChecksumFile.h"

#include "ChecksumTesting.h"

#include <gtest/gtest.h>
#include <string>

namespace quillo {
namespace {

using test::digestOf;

// These are the texts the tests expect for digestOf("abc") and digestOf(""), in lowercase hex.
const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(ChecksumFile, TextIsOneSha256sumLinePerFile)
{
    const std::vector<ChecksumLine> lines{{"holiday.avi.1", digestOf("abc")},
                                          {"holiday.avi", digestOf("")}};
    // Lines keep the order they were given in, with the digest before the name and a line feed
    // after each.
    EXPECT_EQ(checksumText(lines), kAbc + "  holiday.avi.1\n" + kEmpty + "  holiday.avi\n");
}

TEST(ChecksumFile, TextReadsBackToTheSameLines)
{
    // A name that starts with a space or a star still round-trips, because the name begins only
    // after the two-space separator.
    const std::vector<ChecksumLine> lines{
        {"my file \xc3\xa9t\xc3\xa9.bin.1", digestOf("one")}, // UTF-8, spaces
        {" leading space.2", digestOf("two")},
        {"*star.3", digestOf("three")},
        {"my file \xc3\xa9t\xc3\xa9.bin", digestOf("onetwothree")},
    };
    EXPECT_EQ(parseChecksumText(checksumText(lines)), lines);
}

TEST(ChecksumFile, ReadsWhatOtherToolsWriteAndSha256sumTakes)
{
    const std::vector<ChecksumLine> expected{{"x.1", digestOf("abc")}, {"x", digestOf("")}};
    std::string upper;
    // Turns a to f into A to F and leaves the digits alone, for the uppercase case.
    for (const char c : kAbc)
        upper += static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    // The first 32 characters are uppercase and the rest lowercase, so one digest mixes both
    // cases.
    const auto mixed = upper.substr(0, 32) + kAbc.substr(32);
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"CR LF", kAbc + "  x.1\r\n" + kEmpty + "  x\r\n"},
        {"binary marker", kAbc + " *x.1\n" + kEmpty + " *x\n"},
        {"both mixed", kAbc + " *x.1\r\n" + kEmpty + "  x\n"},
        {"uppercase digits", upper + "  x.1\n" + kEmpty + "  x\n"},
        {"digits of both cases", mixed + "  x.1\n" + kEmpty + "  x\n"},
        {"no final line end", kAbc + "  x.1\n" + kEmpty + "  x"},
        {"no final line end after CR", kAbc + "  x.1\r\n" + kEmpty + "  x\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseChecksumText(c.text), expected) << c.what;
}

TEST(ChecksumFile, AnythingElseIsRefused)
{
    // One hex digit short of a full digest, used to test the length check both with and without a
    // line end.
    const auto digits63 = kAbc.substr(0, 63);
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blank line", "\n"},
        {"blank line between", kAbc + "  x.1\n\n" + kEmpty + "  x\n"},
        {"trailing blank line", kAbc + "  x\n\n"},
        {"63 digits", digits63 + "  x\n"},
        {"65 digits", kAbc + "0  x\n"},
        {"not a digit", "g" + kAbc.substr(1) + "  x\n"},
        {"not a digit, uppercase", "G" + kAbc.substr(1) + "  x\n"},
        {"63 digits without a line end", digits63 + "  x"},
        {"one space", kAbc + " x\n"},
        {"tab", kAbc + "\tx\n"},
        {"no name", kAbc + "  \n"},
        {"name with a folder", kAbc + "  sub/x.1\n"},
        {"escaped name", "\\" + kAbc + "  x\\\\y\n"},
        {"backslash in the name", kAbc + "  x\\y\n"},
        {"CR inside the name", kAbc + "  x\ry\n"},
        {"NUL in the name", kAbc + "  x" + std::string(1, '\0') + "y\n"},
        {"comment", "# made by hand\n" + kAbc + "  x\n"},
        {"tagged form", "SHA256 (x) = " + kAbc + "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseChecksumText(c.text), std::nullopt) << c.what;
}

TEST(ChecksumFile, NamesWithALineEndOrBackslashCannotBeWritten)
{
    // Spaces and UTF-8 bytes fit on a line; a line feed or a backslash is refused, matching the
    // names that parsing rejects.
    EXPECT_TRUE(fitsChecksumLine("holiday 2024 \xc3\xa9.avi"));
    EXPECT_FALSE(fitsChecksumLine("two\nlines"));
    EXPECT_FALSE(fitsChecksumLine("back\\slash"));
}

TEST(ChecksumFile, PathsAreTheSourceNameBesideThePieces)
{
    // Only the source's base name is kept. It is appended to the piece folder as given, with its
    // trailing separator, followed by .sha256 or .whole.sha256.
    EXPECT_EQ(checksumPath("/media/floppy/", "/home/me/holiday.avi"),
              "/media/floppy/holiday.avi.sha256");
    EXPECT_EQ(checksumPath("/out/", "README"), "/out/README.sha256");
    EXPECT_EQ(wholeChecksumPath("/media/floppy/", "/home/me/holiday.avi"),
              "/media/floppy/holiday.avi.whole.sha256");
    EXPECT_EQ(wholeChecksumPath("/out/", "README"), "/out/README.whole.sha256");
}

} // namespace
} // namespace quillo
