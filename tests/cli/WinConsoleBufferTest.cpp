// UTF-8 text on its way to a Windows console.
#include "WinConsoleBuffer.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quillo::cli {
namespace {

// U+FFFD is what a console would show for a broken UTF-8 sequence.
const std::wstring kReplacement = L"\uFFFD";

/** A buffer whose console is a string, and a stream in front of it. */
struct ShownText
{
    std::wstring shown;
    bool consoleWorks = true;
    // The sink appends what it is handed and reports consoleWorks; buffer is declared before out,
    // so it exists when out takes its address.
    WinConsoleBuffer buffer{[this](std::wstring_view text) {
        shown += text;
        return consoleWorks;
    }};
    std::ostream out{&buffer};
};

TEST(WinConsoleBufferTest, ShowsWholeCharactersHoweverTheBytesArrive)
{
    // The text mixes characters of one, two, three and four UTF-8 bytes; the emoji becomes the
    // UTF-16 pair D83D DE00.
    const std::string text = "Split 'C:\\中文文件.bin' (😀, café) into 3 pieces.\n";
    const std::wstring expected =
        L"Split 'C:\\\u4E2D\u6587\u6587\u4EF6.bin' (\xD83D\xDE00, caf\u00E9) into 3 pieces.\n";
    // Each step cuts multi-byte characters in different places; no replacement may appear after
    // any flush, so the leading bytes of a cut character must be held until the rest arrives.
    for (const std::size_t step : {1, 2, 3, 5}) {
        SCOPED_TRACE(step);
        ShownText console;
        for (std::size_t at = 0; at < text.size(); at += step) {
            console.out << text.substr(at, step) << std::flush;
            EXPECT_EQ(console.shown.find(kReplacement), std::wstring::npos) << at;
        }
        EXPECT_EQ(console.shown, expected);
    }
}

TEST(WinConsoleBufferTest, ShowsTextLongerThanItsBuffer)
{
    // 3 bytes a character: the buffer fills in the middle of one.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "中";
    ShownText console;
    console.out << text << std::flush;
    // 15000 bytes come out as 5000 wide characters, none lost or split where the buffer filled.
    EXPECT_EQ(console.shown, std::wstring(5000, L'\u4E2D'));
}

TEST(WinConsoleBufferTest, EndsACutCharacterAndReportsAFailedConsole)
{
    std::wstring shown;
    {
        WinConsoleBuffer buffer([&](std::wstring_view text) {
            shown += text;
            return true;
        });
        std::ostream out(&buffer);
        // "a" is followed by the first two of three bytes of a character; only "a" can be shown
        // yet.
        out << "a\xE4\xB8" << std::flush;
        EXPECT_EQ(shown, L"a");
    }
    EXPECT_EQ(shown, L"a" + kReplacement) << "what is left shows when the buffer goes";

    ShownText console;
    console.consoleWorks = false;
    console.out << "text" << std::flush;
    // A sink returning false makes the flush set badbit on the stream.
    EXPECT_TRUE(console.out.bad());
}

} // namespace
} // namespace quillo::cli
