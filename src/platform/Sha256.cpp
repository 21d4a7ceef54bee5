#include "Sha256.h"

// What does not depend on the system's hashing library.
namespace quillo {

bool Sha256::updateFrom(File& file, char* buffer, std::size_t size,
                        const std::function<void(std::uint64_t)>& onRead)
{
    for (;;) {
        const auto got = file.read(buffer, size);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        update(buffer, static_cast<std::size_t>(got));
        if (onRead)
            onRead(static_cast<std::uint64_t>(got));
    }
}

std::string Sha256::hex(const Digest& digest)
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
