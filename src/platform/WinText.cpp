/*
 * Converts text between the program's UTF-8 and the UTF-16, OEM and other code pages the Win32
 * calls use, through MultiByteToWideChar and WideCharToMultiByte. Each helper calls the system
 * twice: once without a buffer to learn the length, then again to fill a buffer of that length.
 * Empty input is answered before any call, and inputs longer than INT_MAX are refused.
 */
#include "WinText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <climits>
#include <windows.h>

namespace quillo::wintext {

namespace {

// The conversion calls count in int; longer texts never reach them.
bool fitsInt(std::size_t size)
{
    return size <= static_cast<std::size_t>(INT_MAX);
}

std::optional<std::wstring> wideFrom(std::string_view text, UINT codePage, DWORD flags)
{
    // The conversion calls return 0 for a zero-length input, the same value as a failure, so empty
    // text is answered here.
    if (text.empty())
        return std::wstring();
    if (!fitsInt(text.size()))
        return std::nullopt;
    const auto size = static_cast<int>(text.size());
    // Asks only for the length in UTF-16 units: "aéb" is 4 bytes of UTF-8 but 3 units.
    const int length = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

// `usedDefault` is given only for code pages other than UTF-8, which refuse it.
std::optional<std::string> narrowFrom(std::wstring_view wide, UINT codePage, DWORD flags,
                                      BOOL* usedDefault)
{
    if (wide.empty())
        return std::string();
    if (!fitsInt(wide.size()))
        return std::nullopt;
    const auto size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
    // A set usedDefault means some character had no form in the code page and was substituted,
    // which counts as failure.
    if (length == 0 || (usedDefault != nullptr && *usedDefault))
        return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr,
                          nullptr);
    return text;
}

} // namespace

std::optional<std::wstring> toUtf16(std::string_view utf8)
{
    return wideFrom(utf8, CP_UTF8, MB_ERR_INVALID_CHARS);
}

std::wstring toUtf16ForDisplay(std::string_view utf8)
{
    return wideFrom(utf8, CP_UTF8, 0).value_or(std::wstring());
}

std::string toUtf8(std::wstring_view utf16)
{
    // A failed conversion gives an empty string, not nothing.
    return narrowFrom(utf16, CP_UTF8, 0, nullptr).value_or(std::string());
}

std::optional<std::string> toOemCodePage(std::string_view utf8)
{
    const auto wide = toUtf16(utf8);
    if (!wide)
        return std::nullopt;
    // A console set to UTF-8 takes the text as it is; that code page refuses the flags below.
    if (::GetOEMCP() == CP_UTF8)
        return std::string(utf8);
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS turns a character without an exact form into the default one, which
    // sets usedDefault and so fails.
    return narrowFrom(*wide, CP_OEMCP, WC_NO_BEST_FIT_CHARS, &usedDefault);
}

bool knowsCodePage(unsigned codePage)
{
    return ::IsValidCodePage(codePage) != FALSE;
}

std::optional<std::wstring> fromCodePage(unsigned codePage, std::string_view bytes, bool strict)
{
    // An unknown code page fails even for empty bytes.
    if (bytes.empty())
        return knowsCodePage(codePage) ? std::optional<std::wstring>(std::wstring()) : std::nullopt;
    if (!fitsInt(bytes.size()))
        return std::nullopt;
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    // The filling call must write exactly the length the first call gave; any other count is a
    // failure.
    if (::MultiByteToWideChar(codePage, flags, bytes.data(), length, wide.data(), needed) != needed)
        return std::nullopt;
    return wide;
}

} // namespace quillo::wintext
