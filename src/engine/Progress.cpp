#include "Progress.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace quillo {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Uint128;
#endif

std::uint32_t roundedPercent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 100;
#if defined(__SIZEOF_INT128__)
    const Uint128 scaled = static_cast<Uint128>(done) * 100u;
    auto quotient = static_cast<std::uint64_t>(scaled / total);
    const auto remainder = static_cast<std::uint64_t>(scaled % total);
#else
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(done, 100u, &high);
    std::uint64_t remainder = 0;
    auto quotient = _udiv128(high, low, total, &remainder);
#endif
    // Compare 2 × remainder with total without letting the doubling overflow.
    const auto rest = total - remainder;
    if (remainder > rest || (remainder == rest && (quotient & 1u) != 0))
        ++quotient;
    return static_cast<std::uint32_t>(quotient);
}

} // namespace quillo
