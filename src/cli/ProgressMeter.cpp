#include "ProgressMeter.h"

#include "ProgressEstimate.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace quillo::cli {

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
    if (!m_enabled || m_pausedAt)
        return;
    percentDone = std::min<std::uint32_t>(percentDone, 100);
    const auto now = m_clock();
    const bool finalLine = percentDone == 100 && m_lastPercent != 100;
    if (m_lastDraw && now - *m_lastDraw < kMinInterval && !finalLine)
        return;
    auto text = line(percentDone, m_totalBytes, now - m_start - m_pausedFor);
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
    m_lastDraw.reset();
}

void ProgressMeter::finish()
{
    if (!m_lineOpen)
        return;
    m_err << '\n' << std::flush;
    m_lineOpen = false;
    m_lastWidth = 0;
}

std::string ProgressMeter::line(std::uint32_t percentDone, std::uint64_t totalBytes,
                                std::chrono::steady_clock::duration elapsed)
{
    percentDone = std::min<std::uint32_t>(percentDone, 100);
    const auto estimate = ProgressEstimate::of(percentDone, totalBytes, elapsed);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3u%%", static_cast<unsigned>(percentDone));
    std::string text = percent;
    text += "  " + byteText(static_cast<double>(estimate.doneBytes)) + " of " +
            byteText(static_cast<double>(totalBytes));
    if (!estimate.bytesPerSecond)
        return text + "  --/s  --:-- left";
    return text + "  " + byteText(*estimate.bytesPerSecond) + "/s  " +
           durationText(*estimate.secondsLeft) + " left";
}

} // namespace quillo::cli
