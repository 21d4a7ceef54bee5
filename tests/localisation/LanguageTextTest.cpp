#include "LanguageText.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include "WinText.h"
#endif
#include <string>

namespace quillo {
namespace {

using namespace Qt::StringLiterals;

struct TextCase
{
    const char* what;
    std::string fileBytes;
    int charSet;
    const char* encoding;
    QString text; // the file's bytes decoded
    // The outcome depends on 0x80, a character (€) in GBK: where the system decodes GB18030
    // only as GBK (Wine lacks code page 54936, every Windows has it), the row does not hold.
    bool needsGb18030 = false;
};

// Whether this system decodes GB18030 in full; Qt with ICU does, and Windows itself.
bool decodesGb18030()
{
#ifdef _WIN32
    return wintext::knowsCodePage(54936);
#else
    return true;
#endif
}

TEST(LanguageTextTest, ChoosesTheDecodingOfAFile)
{
    const std::string gbHello = "\xC4\xE3\xBA\xC3";
    // 0x80 is no character in GB18030: the file as a whole does not decode cleanly.
    const std::string gbWithStrayByte = "\xC4\xE3\x80\xBA\xC3";

    const TextCase cases[] = {
        {"ASCII", "[Font]\nCharSet=134\n", 134, "UTF-8", u"[Font]\nCharSet=134\n"_s},
        {"UTF-8 beats CharSet", "\xE4\xBD\xA0\xE5\xA5\xBD", 0, "UTF-8", u"你好"_s},
        {"UTF-8 with byte-order mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         134, "UTF-8", u"café"_s},
        {"GB2312, CharSet 134", gbHello, 134, "GB18030", u"你好"_s},
        {"GB2312, system code page", gbHello, 1, "GB18030", u"你好"_s},
        {"GB2312, unknown CharSet", gbHello, 255, "GB18030", u"你好"_s},
        {"CharSet 390 is 134", gbWithStrayByte, 390, "GB18030", u"你\uFFFD好"_s, true},
        {"not GB18030, system code page", gbWithStrayByte, 1, "windows-1252", u"Äã€ºÃ"_s, true},
        {"not GB18030, unknown CharSet", "caf\xE9 au lait", 77, "windows-1252", u"café au lait"_s},
        {"cut-off UTF-8 and GB18030", "caf\xE9", 1, "windows-1252", u"café"_s},
        {"Big5", "\xA7\x41\xA6\x6E", 136, "Big5", u"你好"_s},
        {"Shift_JIS", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", 128, "Shift_JIS",
         u"こんにちは"_s},
        {"CP949", "\xBE\xC8\xB3\xE7", 129, "windows-949", u"안녕"_s},
        {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", 204, "windows-1251", u"Привет"_s},
        {"windows-1250", "\x8A\xE8", 238, "windows-1250", u"Šč"_s},
        {"windows-1252", "caf\xE9", 0, "windows-1252", u"café"_s},
        // "\xE9t" is also a GB18030 character, so only the low 8 bits make this windows-1252.
        {"CharSet 256 is 0", "\xE9t\xE9t", 256, "windows-1252", u"étét"_s},
    };

    for (const auto& c : cases) {
        if (c.needsGb18030 && !decodesGb18030())
            continue;
        SCOPED_TRACE(c.what);
        const auto decoding = LanguageText::forFile(c.fileBytes, c.charSet);
        EXPECT_EQ(decoding.encodingName(), QString::fromLatin1(c.encoding));
        EXPECT_EQ(decoding.decode(c.fileBytes), c.text);
    }
}

} // namespace
} // namespace quillo
