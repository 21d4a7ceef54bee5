#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string_view>

namespace quillo::cli {

/**
 * A stream buffer that shows the program's UTF-8 text in a Windows console, which takes UTF-16
 * (WriteConsoleW) and would show UTF-8 bytes as characters of its code page. Text may be written
 * in any pieces: a character cut at the end of one flush waits for the rest of its bytes. Pipes and
 * files take the UTF-8 bytes as they are and need no such buffer. Windows only.
 */
class WinConsoleBuffer final : public std::streambuf
{
public:
    /// Takes the UTF-16 text of whole characters; false when it could not be shown.
    using Sink = std::function<bool(std::wstring_view)>;

    explicit WinConsoleBuffer(Sink sink);
    /// Shows what is left, a cut character as U+FFFD.
    ~WinConsoleBuffer() override;
    WinConsoleBuffer(const WinConsoleBuffer&) = delete;
    WinConsoleBuffer& operator=(const WinConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    /// Hands the whole characters on and keeps the bytes of a cut one; false when the sink fails.
    bool showWhole();
    bool show(std::string_view bytes);

    Sink m_sink;
    std::array<char, 4096> m_buffer{};
};

} // namespace quillo::cli
