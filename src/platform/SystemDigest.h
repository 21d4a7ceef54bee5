#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillo {

/**
 * A hash from the system's library: OpenSSL's libcrypto (EVP) on Linux, the CNG BCrypt functions
 * on Windows. Sha256 and Md5 are its typed faces. Failures of the library throw (std::bad_alloc
 * when it is short of memory, std::runtime_error otherwise).
 */
class SystemDigest
{
public:
    enum class Algorithm
    {
        Md5,
        Sha256,
    };

    explicit SystemDigest(Algorithm algorithm);
    ~SystemDigest();
    SystemDigest(const SystemDigest&) = delete;
    SystemDigest& operator=(const SystemDigest&) = delete;
    SystemDigest(SystemDigest&&) noexcept;
    SystemDigest& operator=(SystemDigest&&) noexcept;

    void update(const void* data, std::size_t size);

    /// A second object that has been fed what this one has.
    SystemDigest copy() const;

    /// Writes the digest of everything fed so far into `digest` (`size` bytes, the algorithm's
    /// length) and starts over for the next input.
    void finish(std::uint8_t* digest, std::size_t size);

    /// Lowercase hexadecimal digits of `size` bytes.
    static std::string hex(const std::uint8_t* digest, std::size_t size);

private:
    struct State;
    explicit SystemDigest(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
