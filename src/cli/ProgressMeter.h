#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace quillo {
struct ProgressEstimate;
}

namespace quillo::cli {

/**
 * The progress line on standard error: percentage, bytes done, throughput and time left, redrawn
 * in place at most every kMinInterval. A disabled meter (standard error is no terminal) writes
 * nothing at all. Byte counts from the engine drive the line once they come; before that, and
 * once they outgrow the total (a set joined from several disks), the engine's share does, the
 * bytes then being total × percent / 100.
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
    /// Takes the bytes moved so far in this run; from then on the share is left aside.
    void updateBytes(std::uint64_t bytesDone);

    /// Ends the line so that a question can be asked; the time until resume() does not count.
    void pause();
    void resume();

    /// Ends the line, if one was drawn.
    void finish();

    /// The text of the line for `percentDone` after `elapsed` of work, without '\r'.
    static std::string line(std::uint32_t percentDone, std::uint64_t totalBytes,
                            std::chrono::steady_clock::duration elapsed);
    /// The same for `bytesDone` of `totalBytes`.
    static std::string lineOfBytes(std::uint64_t bytesDone, std::uint64_t totalBytes,
                                   std::chrono::steady_clock::duration elapsed);

private:
    static std::string line(std::uint32_t percentDone, const ProgressEstimate& estimate);
    /// Draws the line `text` for `percentDone`, unless it is too soon after the last one.
    void draw(std::uint32_t percentDone, bool finalLine,
              const std::function<std::string(std::chrono::steady_clock::duration)>& text);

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
    bool m_byBytes = false;
};

} // namespace quillo::cli
