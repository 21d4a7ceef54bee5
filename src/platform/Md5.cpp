/*
 * Runs MD5 through SystemDigest with a fixed 16-byte digest. of() hashes one buffer with a fresh
 * object, and updateZeros() feeds zero runs 4096 bytes at a time from a static block.
 */
#include "Md5.h"

#include <algorithm>

namespace quillo {

void Md5::update(const void* data, std::size_t size)
{
    m_digest.update(data, size);
}

Md5 Md5::copy() const
{
    return Md5(m_digest.copy());
}

Md5::Digest Md5::finish()
{
    Digest digest{};
    m_digest.finish(digest.data(), digest.size());
    return digest;
}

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
    // Formatting is left to SystemDigest, over all 16 bytes.
    return SystemDigest::hex(digest.data(), digest.size());
}

} // namespace quillo
