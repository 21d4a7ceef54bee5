#pragma once

#include <string>
#include <string_view>

/**
 * Letter case of ASCII text, as profile files, command-line words and answers compare it. Bytes
 * above 0x7F (parts of UTF-8 or double-byte characters) are left as they are.
 */
namespace quillo::text {

/// The ASCII lower-case form of `text`.
std::string lowered(std::string_view text);

/// True when `a` and `b` differ at most in ASCII letter case.
bool equalIgnoringCase(std::string_view a, std::string_view b);

} // namespace quillo::text
