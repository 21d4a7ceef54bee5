/*
 * Turns a system error code into its message text: on Windows FormatMessageW's text converted to
 * UTF-8, elsewhere std::generic_category's text.
 */
#include "SystemErrors.h"

#ifdef _WIN32
#include "WinText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <system_error>
#endif

namespace quillo::syscode {

#ifdef _WIN32
std::string message(int code)
{
    // The standard library asks for the text in the ANSI code page, which is not UTF-8.
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code the system has no text for still gets a message that names its number.
    if (length == 0)
        return "system error " + std::to_string(code);
    std::wstring_view text(buffer, length);
    // Trims trailing line breaks, spaces and full stops, so "Access is denied.\r\n" ends as
    // "Access is denied".
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.remove_suffix(1);
    auto result = wintext::toUtf8(text);
    ::LocalFree(buffer);
    return result;
}
#else
std::string message(int code)
{
    return std::generic_category().message(code);
}
#endif

} // namespace quillo::syscode
