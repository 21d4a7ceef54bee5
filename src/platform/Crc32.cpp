/*
 * Feeds zlib's crc32 in pieces no larger than a uInt can count, so any size_t length is taken;
 * runs of zeros come from a fixed block of zeros.
 */
#include "Crc32.h"

#include <algorithm>
#include <array>
#include <limits>
#include <zlib.h>

namespace quillo {

void Crc32::update(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib counts in uInt.
    constexpr std::size_t kLargest = std::numeric_limits<uInt>::max();
    while (size > 0) {
        const auto n = std::min(size, kLargest);
        m_value = static_cast<std::uint32_t>(::crc32(m_value, bytes, static_cast<uInt>(n)));
        bytes += n;
        size -= n;
    }
}

void Crc32::updateZeros(std::uint64_t count)
{
    // Static and zero-initialised, so any 64-bit count is fed 4096 bytes at a time without
    // allocating.
    static constexpr std::array<Bytef, 4096> kZeros{};
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kZeros.size()));
        update(kZeros.data(), n);
        count -= n;
    }
}

} // namespace quillo
