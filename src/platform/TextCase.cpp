/*
 * Lowers ASCII letters A to Z only, byte by byte, for lowered copies and case-blind comparison;
 * all other bytes stay unchanged.
 */
#include "TextCase.h"

#include <algorithm>

namespace quillo::text {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Lengths must match first, since std::equal reads b only as far as a's length.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

} // namespace quillo::text
