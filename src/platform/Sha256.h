#pragma once

#include "File.h"
#include "SystemDigest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quillo {

/**
 * SHA-256 from the system: OpenSSL's libcrypto (EVP, which uses the processor's SHA instructions)
 * on Linux, the CNG BCrypt functions on Windows. Feed bytes with update() in any chunks; finish()
 * gives the digest and starts over for the next input.
 */
class Sha256
{
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256() = default;

    void update(const void* data, std::size_t size);

    /**
     * Feeds what `file` holds from where it stands to its end, read through `buffer` (`size`
     * bytes); `onRead` hears the count of each read. False when a read fails: the file's
     * lastError() tells why.
     */
    bool updateFrom(File& file, char* buffer, std::size_t size,
                    const std::function<void(std::uint64_t)>& onRead = {});

    /// The digest of everything fed since construction or the last finish().
    Digest finish();

    /// 64 lowercase hexadecimal digits.
    static std::string hex(const Digest& digest);

private:
    SystemDigest m_digest{SystemDigest::Algorithm::Sha256};
};

} // namespace quillo
