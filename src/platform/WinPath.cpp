#include "WinPath.h"

#include "WinText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quillo::winpath {

namespace {

// CreateDirectoryW leaves room for an 8.3 name below MAX_PATH; below this every call takes a
// path as it is.
constexpr std::size_t kClassicLimit = MAX_PATH - 12;

constexpr std::wstring_view kExtended = L"\\\\?\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";

// The absolute form of `path`, as the system would resolve it; empty when it cannot.
std::wstring fullPathOf(const std::wstring& path)
{
    std::wstring full;
    DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // The current directory may change between the two calls; try again with the new size.
    while (needed != 0) {
        full.resize(needed);
        const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
        if (length < needed) {
            full.resize(length);
            return full;
        }
        needed = length;
    }
    return {};
}

} // namespace

std::optional<std::wstring> forSystem(std::string_view path)
{
    auto wide = wintext::toUtf16(path);
    if (!wide || wide->starts_with(kExtended))
        return wide;
    const auto full = fullPathOf(*wide);
    // A path the system cannot resolve goes as it is, for the call to tell why.
    if (full.size() < kClassicLimit)
        return wide;
    return extendedLength(full);
}

std::wstring extendedLength(std::wstring_view fullPath)
{
    if (fullPath.starts_with(kExtended) || fullPath.starts_with(kDevice))
        return std::wstring(fullPath);
    if (fullPath.starts_with(L"\\\\"))
        return std::wstring(kExtended) + L"UNC\\" + std::wstring(fullPath.substr(2));
    return std::wstring(kExtended) + std::wstring(fullPath);
}

} // namespace quillo::winpath
