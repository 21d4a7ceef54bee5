#pragma once

#include <optional>
#include <string>
#include <string_view>

/**
 * Text at the edges of the Win32 API (Windows only). Inside the program every text, paths
 * included, is UTF-8; the system's wide calls take and give UTF-16, and the console's batch
 * interpreter reads its OEM code page.
 */
namespace quillo::wintext {

/// `utf8` in UTF-16; nothing when it is not valid UTF-8.
std::optional<std::wstring> toUtf16(std::string_view utf8);

/// `utf8` in UTF-16 for showing only: a byte that is not part of UTF-8 becomes U+FFFD.
std::wstring toUtf16ForDisplay(std::string_view utf8);

/// `utf16` in UTF-8. An unpaired surrogate, which a name on NTFS may hold and no UTF-8 text can,
/// becomes U+FFFD.
std::string toUtf8(std::wstring_view utf16);

/// `utf8` in the OEM code page of the console; nothing when a character has no form there or the
/// text is not UTF-8. No character is replaced by a look-alike.
std::optional<std::string> toOemCodePage(std::string_view utf8);

/// True when this system can decode Windows code page `codePage`.
bool knowsCodePage(unsigned codePage);

/// `bytes` in Windows code page `codePage` (936, 1252, …) as UTF-16. Strict, nothing when a
/// sequence is invalid in it or the system lacks it; otherwise such sequences become U+FFFD and
/// only a missing code page gives nothing.
std::optional<std::wstring> fromCodePage(unsigned codePage, std::string_view bytes, bool strict);

} // namespace quillo::wintext
