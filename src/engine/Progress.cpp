/*
 * Computes a rounded percentage exactly. It forms done × 100 in 128 bits where the compiler offers
 * them, and by bitwise long division otherwise, then rounds half to even using the remainder.
 */
#include "Progress.h"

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
    // done × 100 as two 64-bit halves, then long division bit by bit.
    const std::uint64_t lowProduct = (done & 0xFFFFFFFFu) * 100u;
    const std::uint64_t highProduct = (done >> 32) * 100u + (lowProduct >> 32);
    std::uint64_t high = highProduct >> 32;
    std::uint64_t low = (highProduct << 32) | (lowProduct & 0xFFFFFFFFu);
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
    // Each pass shifts in one bit of the 128-bit dividend. The carry catches a remainder that has
    // grown past 64 bits, which must then exceed total.
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = (remainder >> 63) != 0;
        const auto next = bit >= 64 ? (high >> (bit - 64)) & 1u : (low >> bit) & 1u;
        remainder = (remainder << 1) | next;
        if (carry || remainder >= total) {
            remainder -= total;
            if (bit < 64)
                quotient |= std::uint64_t{1} << bit;
        }
    }
#endif
    // Compare 2 × remainder with total without letting the doubling overflow.
    const auto rest = total - remainder;
    // For example, done 1 and total 8 give quotient 12, remainder 4 and rest 4. That is exactly
    // halfway, and 12 is even, so the result stays 12.
    if (remainder > rest || (remainder == rest && (quotient & 1u) != 0))
        ++quotient;
    return static_cast<std::uint32_t>(quotient);
}

} // namespace quillo
