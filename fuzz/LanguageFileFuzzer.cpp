// Any bytes as a profile or language file: parsed and decoded as the program reads its language
// files, looking up the sections the program reads and the first one the bytes name.
#include "LanguageText.h"
#include "ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The name inside the first pair of square brackets, if any.
std::string firstSectionName(std::string_view bytes)
{
    const auto open = bytes.find('[');
    const auto close = bytes.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return std::string(bytes.substr(open + 1, close - open - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using quillo::ProfileFile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto profile = ProfileFile::parse(bytes);
    const auto text =
        quillo::LanguageText::forFile(bytes, profile.readInteger("Font", "CharSet", 1));
    for (const auto& section : {std::string("Font"), std::string("frmQuillo"),
                                std::string("Messages"), firstSectionName(bytes)}) {
        std::size_t listed = 0;
        for (const auto& key : profile.keys(section)) {
            listed += key.size() + 1;
            const auto value = profile.readString(section, key, "");
            if (value.size() > ProfileFile::kValueLimit)
                std::abort();
            std::int32_t number = 0;
            quillo::parseProfileInteger(value, number);
            profile.readFlag(section, key, false);
            text.decode(key);
            text.decode(value);
        }
        if (listed > ProfileFile::kKeyListLimit)
            std::abort();
    }
    return 0;
}
