#include "ProgressDisplay.h"

#include "MessageFormat.h"
#include "MessageKeys.h"
#include "Progress.h"
#include "ProgressBar.h"
#include "ProgressEstimate.h"

#include <algorithm>

namespace quillo {

ProgressDisplay::ProgressDisplay(ProgressBar& bar, MessageText message, Now now)
    : m_bar(bar), m_message(std::move(message)), m_now(std::move(now))
{}

void ProgressDisplay::begin(std::uint64_t totalBytes)
{
    m_running = true;
    m_byBytes = false;
    m_lastShare = 0;
    m_totalBytes = totalBytes;
    m_start = m_now();
    m_waited = {};
    m_pauses = 0;
    m_bar.setTextVisible(true);
    m_bar.setFormat(QStringLiteral("%p%"));
}

void ProgressDisplay::show(std::uint32_t percentDone)
{
    m_lastShare = percentDone;
    // A merge tells its share only per piece: after finer byte counts it would set the bar back.
    if (m_byBytes)
        return;
    m_bar.setValue(static_cast<int>(percentDone));
    if (!m_running || m_totalBytes == 0)
        return;
    showEstimate(ProgressEstimate::of(percentDone, m_totalBytes, {}).doneBytes);
}

void ProgressDisplay::showBytes(std::uint64_t bytesDone)
{
    if (!m_running || m_totalBytes == 0)
        return;
    if (bytesDone > m_totalBytes) {
        // The total was short: a set joined from several disks only counts the first disk's
        // pieces. The bar would sit at 100 % for the rest, so the engine's share takes over
        // and the time left, which cannot be told now, goes.
        m_byBytes = false;
        m_totalBytes = 0;
        m_bar.setValue(static_cast<int>(m_lastShare));
        m_bar.setFormat(QStringLiteral("%p%"));
        m_bar.setToolTip(QString());
        return;
    }
    m_byBytes = true;
    m_bar.setValue(static_cast<int>(roundedPercent(bytesDone, m_totalBytes)));
    showEstimate(bytesDone);
}

void ProgressDisplay::showEstimate(std::uint64_t doneBytes)
{
    const auto estimate = ProgressEstimate::ofBytes(doneBytes, m_totalBytes, workingTime());
    if (!estimate.secondsLeft)
        return;
    const auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    try {
        const auto left =
            formatMessage(m_message(msg::TimeLeft), {text(durationText(*estimate.secondsLeft))});
        const auto tip = formatMessage(m_message(msg::ProgressTip),
                                       {text(byteText(static_cast<double>(estimate.doneBytes))),
                                        text(byteText(static_cast<double>(estimate.totalBytes))),
                                        text(byteText(*estimate.bytesPerSecond))});
        m_bar.setFormat(QStringLiteral("%p%   ") + left);
        m_bar.setToolTip(tip);
    } catch (const FormatError&) {
        // A language file's broken format costs the estimate, not the work.
        m_bar.setFormat(QStringLiteral("%p%"));
    }
}

void ProgressDisplay::pause()
{
    if (m_pauses++ == 0)
        m_pausedAt = m_now();
}

void ProgressDisplay::resume()
{
    if (m_pauses > 0 && --m_pauses == 0)
        m_waited += m_now() - m_pausedAt;
}

ProgressDisplay::Clock::duration ProgressDisplay::workingTime() const
{
    const auto now = m_pauses > 0 ? m_pausedAt : m_now();
    return now - m_start - m_waited;
}

void ProgressDisplay::end()
{
    m_running = false;
    m_bar.setTextVisible(false);
    m_bar.setToolTip(QString());
}

void ProgressDisplay::reset()
{
    m_bar.setValue(0);
}

} // namespace quillo
