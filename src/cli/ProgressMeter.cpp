#include "ProgressMeter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

namespace quillo::cli {

namespace {

// Below this the throughput is mostly noise.
constexpr std::chrono::milliseconds kShortestMeasure{50};

std::string formatBytes(double bytes)
{
    static constexpr std::array kUnits{"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    std::size_t unit = 0;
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

std::string formatDuration(double seconds)
{
    const auto total = static_cast<std::uint64_t>(std::min(seconds + 0.5, 359999.0));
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

} // namespace

ProgressMeter::ProgressMeter(std::ostream& err, bool enabled, std::uint64_t totalBytes, Clock clock)
    : m_err(err), m_enabled(enabled), m_totalBytes(totalBytes),
      m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)), m_start(m_clock())
{}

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
    // Exact in 64 bits for totals up to 184 PB.
    const auto done = totalBytes / 100 * percentDone + totalBytes % 100 * percentDone / 100;
    const auto seconds = std::chrono::duration<double>(elapsed).count();

    char percent[8];
    std::snprintf(percent, sizeof percent, "%3u%%", static_cast<unsigned>(percentDone));
    std::string text = percent;
    text += "  " + formatBytes(static_cast<double>(done)) + " of " +
            formatBytes(static_cast<double>(totalBytes));
    if (elapsed < kShortestMeasure || done == 0) {
        text += "  --/s  --:-- left";
        return text;
    }
    const double rate = static_cast<double>(done) / seconds;
    text += "  " + formatBytes(rate) + "/s  " +
            formatDuration(static_cast<double>(totalBytes - done) / rate) + " left";
    return text;
}

} // namespace quillo::cli
