#pragma once

#include <cstddef>
#include <cstdint>

namespace quillo {

/**
 * The CRC-32 of zip and PNG (zlib's crc32), fed in any chunks. Used where a file format asks for
 * it (the parity files' slice checksums).
 */
class Crc32
{
public:
    void update(const void* data, std::size_t size);

    /// Feeds `count` zero bytes.
    void updateZeros(std::uint64_t count);

    /// The CRC of everything fed so far; feeding may go on.
    std::uint32_t value() const { return m_value; }

private:
    std::uint32_t m_value = 0;
};

} // namespace quillo
