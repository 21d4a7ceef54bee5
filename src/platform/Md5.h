#pragma once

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

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    Md5(Md5&&) noexcept;
    Md5& operator=(Md5&&) noexcept;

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
    struct State;
    explicit Md5(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
