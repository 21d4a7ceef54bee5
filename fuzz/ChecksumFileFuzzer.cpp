// Any bytes as a checksum file: parsing ends with lines or a refusal, never a crash, and the lines
// it takes are written back as text that reads as the same lines.
#include "ChecksumFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = quillo::parseChecksumText(text);
    if (!lines)
        return 0;
    for (const auto& line : *lines) {
        if (line.name.empty() || !quillo::fitsChecksumLine(line.name))
            std::abort();
    }
    if (quillo::parseChecksumText(quillo::checksumText(*lines)) != lines)
        std::abort();
    return 0;
}
