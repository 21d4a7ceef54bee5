/*
 * Draws one self-overwriting progress line on standard error, fed either by percentages through
 * update() or by byte counts through updateBytes(). Both go through draw(), which throttles to
 * kMinInterval, pads over longer earlier text and records the last percent and width. pause() and
 * resume() close the line around a question and keep the waiting time out of the elapsed figure.
 * finish(), or the destructor, ends any open line with a newline.
 */
#include "ProgressMeter.h"

#include "Progress.h"
#include "ProgressEstimate.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace quillo::cli {

// m_start reads m_clock, so m_clock must be declared, and so initialised, before it.
ProgressMeter::ProgressMeter(std::ostream& err, bool enabled, std::uint64_t totalBytes, Clock clock)
    : m_err(err), m_enabled(enabled), m_totalBytes(totalBytes),
      m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)), m_start(m_clock())
{}

ProgressMeter::~ProgressMeter()
{
    finish();
}

void ProgressMeter::update(std::uint32_t percentDone)
{
    // After byte counts, a merge's coarser per-piece share would set the line back.
    if (m_byBytes)
        return;
    percentDone = std::min<std::uint32_t>(percentDone, 100);
    draw(percentDone, percentDone == 100,
         [&](auto elapsed) { return line(percentDone, m_totalBytes, elapsed); });
}

void ProgressMeter::updateBytes(std::uint64_t bytesDone)
{
    // With no total there is nothing to divide by, so the percentage path keeps the line.
    if (m_totalBytes == 0)
        return;
    if (bytesDone > m_totalBytes) {
        // The total counted only the pieces at hand; the share tells the rest.
        m_byBytes = false;
        return;
    }
    m_byBytes = true;
    draw(roundedPercent(bytesDone, m_totalBytes), bytesDone == m_totalBytes,
         [&](auto elapsed) { return lineOfBytes(bytesDone, m_totalBytes, elapsed); });
}

void ProgressMeter::draw(
    std::uint32_t percentDone, bool finalLine,
    const std::function<std::string(std::chrono::steady_clock::duration)>& textAt)
{
    if (!m_enabled || m_pausedAt)
        return;
    const auto now = m_clock();
    // Forces the 100% line past the throttle only once; a second 100 is throttled like any other.
    finalLine = finalLine && m_lastPercent != 100;
    if (m_lastDraw && now - *m_lastDraw < kMinInterval && !finalLine)
        return;
    // Elapsed time leaves out every paused span, so time spent answering a question does not lower
    // the throughput.
    auto text = textAt(now - m_start - m_pausedFor);
    const auto width = text.size();
    // Blank out what is left of a longer earlier line.
    if (width < m_lastWidth)
        text.append(m_lastWidth - width, ' ');
    m_err << '\r' << text << std::flush;
    m_lastDraw = now;
    m_lastPercent = percentDone;
    m_lastWidth = width;
    m_lineOpen = true;
}

void ProgressMeter::pause()
{
    if (!m_enabled || m_pausedAt)
        return;
    finish();
    m_pausedAt = m_clock();
}

void ProgressMeter::resume()
{
    if (!m_pausedAt)
        return;
    m_pausedFor += m_clock() - *m_pausedAt;
    m_pausedAt.reset();
    // Clearing the last draw lets the first update after a question redraw at once.
    m_lastDraw.reset();
}

void ProgressMeter::finish()
{
    if (!m_lineOpen)
        return;
    m_err << '\n' << std::flush;
    m_lineOpen = false;
    // A zero width keeps the next line from being padded to the width of one that has already
    // ended.
    m_lastWidth = 0;
}

std::string ProgressMeter::line(std::uint32_t percentDone, std::uint64_t totalBytes,
                                std::chrono::steady_clock::duration elapsed)
{
    percentDone = std::min<std::uint32_t>(percentDone, 100);
    return line(percentDone, ProgressEstimate::of(percentDone, totalBytes, elapsed));
}

std::string ProgressMeter::lineOfBytes(std::uint64_t bytesDone, std::uint64_t totalBytes,
                                       std::chrono::steady_clock::duration elapsed)
{
    return line(roundedPercent(bytesDone, totalBytes),
                ProgressEstimate::ofBytes(bytesDone, totalBytes, elapsed));
}

std::string ProgressMeter::line(std::uint32_t percentDone, const ProgressEstimate& estimate)
{
    char percent[8];
    // The three-wide field right-aligns the number, as in " 42%" or "100%", which fits the
    // eight-byte buffer.
    std::snprintf(percent, sizeof percent, "%3u%%", static_cast<unsigned>(percentDone));
    std::string text = percent;
    text += "  " + byteText(static_cast<double>(estimate.doneBytes)) + " of " +
            byteText(static_cast<double>(estimate.totalBytes));
    // Until a throughput exists, dashes hold the place of the rate and the time left.
    if (!estimate.bytesPerSecond)
        return text + "  --/s  --:-- left";
    return text + "  " + byteText(*estimate.bytesPerSecond) + "/s  " +
           durationText(*estimate.secondsLeft) + " left";
}

} // namespace quillo::cli
