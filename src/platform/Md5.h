#pragma once

#include "SystemDigest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillo {

/**
 * MD5 from the system, as Sha256 is: OpenSSL's libcrypto on Linux, the CNG BCrypt functions on
 * Windows. Used only where a file format asks for it (the parity files), never to judge whether
 * data is intact on its own. copy() takes the state as it stands, so that a digest of a prefix
 * and one of the whole can come from one pass over the bytes.
 */
class Md5
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5() = default;

    void update(const void* data, std::size_t size);

    /// Feeds `count` zero bytes.
    void updateZeros(std::uint64_t count);

    /// A second object that has been fed what this one has.
    Md5 copy() const;

    /// The digest of everything fed since construction or the last finish().
    Digest finish();

    /// The digest of `size` bytes at `data`.
    static Digest of(const void* data, std::size_t size);

    /// 32 lowercase hexadecimal digits.
    static std::string hex(const Digest& digest);

private:
    explicit Md5(SystemDigest digest) : m_digest(std::move(digest)) {}
    SystemDigest m_digest{SystemDigest::Algorithm::Md5};
};

} // namespace quillo
