#include "SystemDigest.h"

// What does not depend on the system's hashing library.
namespace quillo {

std::string SystemDigest::hex(const std::uint8_t* digest, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0xf];
    }
    return text;
}

} // namespace quillo
