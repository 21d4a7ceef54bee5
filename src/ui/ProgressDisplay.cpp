#include "ProgressDisplay.h"

#include "MessageFormat.h"
#include "MessageKeys.h"
#include "ProgressBar.h"
#include "ProgressEstimate.h"

namespace quillo {

ProgressDisplay::ProgressDisplay(ProgressBar& bar, MessageText message)
    : m_bar(bar), m_message(std::move(message))
{}

void ProgressDisplay::begin(std::uint64_t totalBytes)
{
    m_running = true;
    m_totalBytes = totalBytes;
    m_start = Clock::now();
    m_waited = {};
    m_bar.setTextVisible(true);
    m_bar.setFormat(QStringLiteral("%p%"));
}

void ProgressDisplay::show(std::uint32_t percentDone)
{
    m_bar.setValue(static_cast<int>(percentDone));
    if (!m_running || m_totalBytes == 0)
        return;
    const auto estimate =
        ProgressEstimate::of(percentDone, m_totalBytes, Clock::now() - m_start - m_waited);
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
