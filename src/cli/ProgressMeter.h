#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace quillo::cli {

/**
 * The progress line on standard error: percentage, bytes done, throughput and time left, redrawn
 * in place at most every kMinInterval. A disabled meter (standard error is no terminal) writes
 * nothing at all. The engines report only a percentage, so the bytes are total × percent / 100.
 */
class ProgressMeter
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr std::chrono::milliseconds kMinInterval{100};

    /// Starts timing now, by `clock` (the steady clock when empty).
    ProgressMeter(std::ostream& err, bool enabled, std::uint64_t totalBytes, Clock clock = {});
    /// Ends an open line, so that a run stopped by an exception leaves none for what follows.
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    /// Takes the share done, 0 to 100. The line reaching 100 is always drawn.
    void update(std::uint32_t percentDone);

    /// Ends the line so that a question can be asked; the time until resume() does not count.
    void pause();
    void resume();

    /// Ends the line, if one was drawn.
    void finish();

    /// The text of the line for `percentDone` after `elapsed` of work, without '\r'.
    static std::string line(std::uint32_t percentDone, std::uint64_t totalBytes,
                            std::chrono::steady_clock::duration elapsed);

private:
    std::ostream& m_err;
    bool m_enabled;
    std::uint64_t m_totalBytes;
    Clock m_clock;
    TimePoint m_start;
    std::chrono::steady_clock::duration m_pausedFor{};
    std::optional<TimePoint> m_pausedAt;
    std::optional<TimePoint> m_lastDraw;
    std::uint32_t m_lastPercent = 0;
    std::size_t m_lastWidth = 0;
    bool m_lineOpen = false;
};

} // namespace quillo::cli
