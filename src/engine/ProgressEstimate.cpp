/*
 * Turns progress into an estimate and formats the figures for display. of() converts a percentage
 * into bytes and hands over to ofBytes(), which derives the speed and the time left from the
 * elapsed time. byteText() and durationText() render those values as text.
 */
#include "ProgressEstimate.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quillo {

namespace {

// Below this the speed is mostly noise.
constexpr std::chrono::milliseconds kShortestMeasure{50};

} // namespace

ProgressEstimate ProgressEstimate::of(std::uint32_t percentDone, std::uint64_t totalBytes,
                                      std::chrono::steady_clock::duration elapsed)
{
    // Splitting the total into hundreds and a remainder keeps total × percent from overflowing.
    // For example, 1050 bytes at 50 % gives 10 × 50 + 50 × 50 / 100 = 525.
    percentDone = std::min<std::uint32_t>(percentDone, 100);
    // Exact in 64 bits for totals up to 184 PB.
    return ofBytes(totalBytes / 100 * percentDone + totalBytes % 100 * percentDone / 100,
                   totalBytes, elapsed);
}

ProgressEstimate ProgressEstimate::ofBytes(std::uint64_t doneBytes, std::uint64_t totalBytes,
                                           std::chrono::steady_clock::duration elapsed)
{
    ProgressEstimate estimate;
    estimate.totalBytes = totalBytes;
    estimate.doneBytes = std::min(doneBytes, totalBytes);
    // No speed is given before 50 ms have passed or before any byte is done, which also prevents
    // the divisions below from dividing by zero.
    if (elapsed < kShortestMeasure || estimate.doneBytes == 0)
        return estimate;
    const auto seconds = std::chrono::duration<double>(elapsed).count();
    const auto rate = static_cast<double>(estimate.doneBytes) / seconds;
    estimate.bytesPerSecond = rate;
    // The time left assumes the average rate so far will hold. For example, 100 MiB done in 10 s
    // out of 400 MiB leaves 30 s.
    estimate.secondsLeft = static_cast<double>(totalBytes - estimate.doneBytes) / rate;
    return estimate;
}

std::string byteText(double bytes)
{
    static constexpr std::array kUnits{"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    std::size_t unit = 0;
    // The loop stops at EiB, so any larger count stays in EiB with a bigger number.
    while (bytes >= 1024 && unit + 1 < kUnits.size()) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%.0f %s", bytes, kUnits[unit]);
    else
        std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    return text;
}

std::string durationText(double seconds)
{
    // Adding 0.5 rounds to the nearest second. The clamp keeps negative values at 0 and caps the
    // result at 359999 s, shown as 99:59:59.
    const auto total = static_cast<std::uint64_t>(std::clamp(seconds + 0.5, 0.0, 359999.0));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                      static_cast<unsigned long long>(total / 3600),
                      static_cast<unsigned long long>(total / 60 % 60),
                      static_cast<unsigned long long>(total % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(total / 60),
                      static_cast<unsigned long long>(total % 60));
    return text;
}

} // namespace quillo
