#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quillo {

/**
 * What the work done after a time of work tells: the bytes done, the speed and the time left.
 * From a percentage the bytes are total × percent ÷ 100. Both front ends show their progress
 * from it.
 */
struct ProgressEstimate
{
    std::uint64_t doneBytes = 0;
    std::uint64_t totalBytes = 0;
    std::optional<double> bytesPerSecond; ///< none until enough was measured
    std::optional<double> secondsLeft;    ///< none until enough was measured

    /// The estimate for `percentDone` (0 to 100) of `totalBytes` after `elapsed` of work.
    static ProgressEstimate of(std::uint32_t percentDone, std::uint64_t totalBytes,
                               std::chrono::steady_clock::duration elapsed);
    /// The estimate for `doneBytes` of `totalBytes` after `elapsed` of work.
    static ProgressEstimate ofBytes(std::uint64_t doneBytes, std::uint64_t totalBytes,
                                    std::chrono::steady_clock::duration elapsed);
};

/// A byte count in binary units: "512 B", "1.5 MiB", "2.0 GiB".
std::string byteText(double bytes);

/// Seconds, rounded, as "m:ss", or "h:mm:ss" from an hour on; at most 99:59:59.
std::string durationText(double seconds);

} // namespace quillo
