/*
 * Hands hashing to a SystemDigest set to SHA-256 and adds a loop that feeds a File through a
 * buffer the caller supplies.
 */
#include "Sha256.h"

namespace quillo {

void Sha256::update(const void* data, std::size_t size)
{
    m_digest.update(data, size);
}

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    m_digest.finish(digest.data(), digest.size());
    return digest;
}

bool Sha256::updateFrom(File& file, char* buffer, std::size_t size,
                        const std::function<void(std::uint64_t)>& onRead)
{
    // A read of 0 ends with true and a negative read with false. Chunks hashed before a failure
    // stay in the digest. onRead hears each count after that chunk is hashed.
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
    return SystemDigest::hex(digest.data(), digest.size());
}

} // namespace quillo
