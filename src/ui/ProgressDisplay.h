#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

namespace quillo {

class ProgressBar;

/// The text of a message key (see MessageKeys.h) in the selected language.
using MessageText = std::function<QString(const char* key)>;

/**
 * The progress bar while an engine works: the share done, the time left once it can be told,
 * and in the tool tip the bytes done and the speed. The engines' byte counts drive it when the
 * run's total is known, their per-piece percentages otherwise. Time spent waiting for the user's
 * answers does not count as working time. Window thread only.
 */
class ProgressDisplay
{
public:
    using Clock = std::chrono::steady_clock;
    /// Where the display reads the time; tests put their own clock here.
    using Now = std::function<Clock::time_point()>;

    ProgressDisplay(ProgressBar& bar, MessageText message, Now now = &Clock::now);

    /// A run starts that moves `totalBytes` (0 when unknown: no time left shows).
    void begin(std::uint64_t totalBytes);
    /// The engine's share done; left aside once the run told its bytes.
    void show(std::uint32_t percentDone);
    /// The bytes the engine has moved in this run. Once they pass the total, the share drives
    /// the bar for the rest of the run.
    void showBytes(std::uint64_t bytesDone);
    /// A question waits for the user: the working time stops until resume(). Pauses nest.
    void pause();
    void resume();
    /// The run ended: the bar keeps its value and drops its text and tool tip.
    void end();
    /// Back to empty.
    void reset();

private:
    void showEstimate(std::uint64_t doneBytes);
    Clock::duration workingTime() const;

    ProgressBar& m_bar;
    MessageText m_message;
    Now m_now;
    bool m_running = false;
    bool m_byBytes = false;
    std::uint64_t m_totalBytes = 0;
    std::uint32_t m_lastShare = 0;
    Clock::time_point m_start;
    Clock::duration m_waited{};
    int m_pauses = 0;
    Clock::time_point m_pausedAt;
};

} // namespace quillo
