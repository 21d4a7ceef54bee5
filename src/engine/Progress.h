#pragma once

#include <cstdint>

namespace quillo {

/**
 * done × 100 ÷ total to the nearest integer, a value exactly halfway going to the even neighbour
 * (12.5 gives 12, 37.5 gives 38). Exact for every 64-bit pair with done ≤ total and total > 0.
 */
std::uint32_t roundedPercent(std::uint64_t done, std::uint64_t total);

} // namespace quillo
