#include "WinConsoleBuffer.h"

#include "WinText.h"

#include <cstring>

namespace quillo::cli {

namespace {

// How many bytes the UTF-8 character that starts with `lead` has; 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// The length of `bytes` without a character cut off at its end.
std::size_t wholeLength(std::string_view bytes)
{
    // A character has at most four bytes: its lead byte stands among the last four.
    const std::size_t from = bytes.size() > 4 ? bytes.size() - 4 : 0;
    for (std::size_t at = bytes.size(); at > from; --at) {
        const auto byte = static_cast<unsigned char>(bytes[at - 1]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        return at - 1 + sequenceLength(byte) > bytes.size() ? at - 1 : bytes.size();
    }
    return bytes.size();
}

} // namespace

WinConsoleBuffer::WinConsoleBuffer(Sink sink) : m_sink(std::move(sink))
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

WinConsoleBuffer::~WinConsoleBuffer()
{
    show({pbase(), static_cast<std::size_t>(pptr() - pbase())});
}

WinConsoleBuffer::int_type WinConsoleBuffer::overflow(int_type c)
{
    if (!showWhole())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    // A cut character's bytes are at most three, so there is room.
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int WinConsoleBuffer::sync()
{
    return showWhole() ? 0 : -1;
}

bool WinConsoleBuffer::showWhole()
{
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const auto whole = wholeLength(pending);
    const bool shown = show(pending.substr(0, whole));
    const auto kept = pending.size() - whole;
    std::memmove(m_buffer.data(), pending.data() + whole, kept);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    pbump(static_cast<int>(kept));
    return shown;
}

bool WinConsoleBuffer::show(std::string_view bytes)
{
    return bytes.empty() || m_sink(wintext::toUtf16ForDisplay(bytes));
}

} // namespace quillo::cli
