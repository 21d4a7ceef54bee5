// Conversions at the edges of the Win32 API.
#include "WinText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <windows.h>

namespace quillo {
namespace {

TEST(WinTextTest, ConvertsBetweenUtf8AndUtf16)
{
    const struct
    {
        std::string utf8;
        std::wstring utf16;
    } cases[] = {
        {"", L""},
        {"film.avi", L"film.avi"},
        {"café.bin", L"caf\u00E9.bin"},
        {"中文文件.bin", L"\u4E2D\u6587\u6587\u4EF6.bin"},
        {"😀", L"\xD83D\xDE00"}, // a pair of surrogates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(wintext::toUtf16(c.utf8), c.utf16);
        EXPECT_EQ(wintext::toUtf8(c.utf16), c.utf8);
    }
}

TEST(WinTextTest, TellsWhatHasNoFormInTheOther)
{
    const std::wstring replacement = L"\uFFFD";
    // Bytes that are no UTF-8: a Latin-1 letter, a cut character, an overlong slash.
    for (const std::string bytes : {"caf\xE9", "\xE4\xB8", "\xC0\xAF"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(wintext::toUtf16(bytes), std::nullopt);
        EXPECT_NE(wintext::toUtf16ForDisplay(bytes).find(replacement), std::wstring::npos);
    }
    EXPECT_EQ(wintext::toUtf16ForDisplay("a\xE4\xB8"), L"a" + replacement);
    // A name on NTFS may hold half a surrogate pair; UTF-8 cannot.
    EXPECT_EQ(wintext::toUtf8(std::wstring(L"a") + L'\xD83D'), "a\xEF\xBF\xBD");
}

TEST(WinTextTest, GivesTheOemFormOnlyOfWhatItHolds)
{
    if (::GetOEMCP() != 437)
        GTEST_SKIP() << "the cases are those of code page 437, not " << ::GetOEMCP();
    const struct
    {
        std::string utf8;
        std::optional<std::string> oem;
    } cases[] = {
        {"film.avi", "film.avi"},       {"café.bin", "caf\x82.bin"},
        {"中文文件.bin", std::nullopt}, {"ā.bin", std::nullopt}, // never the look-alike "a"
        {"caf\xE9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(wintext::toOemCodePage(c.utf8), c.oem);
    }
}

} // namespace
} // namespace quillo
