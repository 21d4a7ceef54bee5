#include "Md5.h"

#include <algorithm>

// What does not depend on the system's hashing library.
namespace quillo {

void Md5::updateZeros(std::uint64_t count)
{
    static constexpr std::array<char, 4096> kZeros{};
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kZeros.size()));
        update(kZeros.data(), n);
        count -= n;
    }
}

Md5::Digest Md5::of(const void* data, std::size_t size)
{
    Md5 md5;
    md5.update(data, size);
    return md5.finish();
}

std::string Md5::hex(const Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const auto byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

} // namespace quillo
