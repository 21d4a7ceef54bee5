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
 * and in the tool tip the bytes done and the speed. Time spent waiting for the user's answers
 * does not count as working time. Window thread only.
 */
class ProgressDisplay
{
public:
    using Clock = std::chrono::steady_clock;

    ProgressDisplay(ProgressBar& bar, MessageText message);

    /// A run starts that moves `totalBytes` (0 when unknown: no time left shows).
    void begin(std::uint64_t totalBytes);
    void show(std::uint32_t percentDone);
    /// Takes `waited` (a question to the user) out of the working time.
    void exclude(Clock::duration waited) { m_waited += waited; }
    /// The run ended: the bar keeps its value and drops its text and tool tip.
    void end();
    /// Back to empty.
    void reset();

private:
    ProgressBar& m_bar;
    MessageText m_message;
    bool m_running = false;
    std::uint64_t m_totalBytes = 0;
    Clock::time_point m_start;
    Clock::duration m_waited{};
};

} // namespace quillo
