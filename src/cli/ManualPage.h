#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo::cli {

/**
 * The manual page of quillo-cli, quillo-cli(1), in roff with the man macros: the help's
 * synopsis, paragraphs, options and exit statuses, and the examples. Dated with the release, not
 * the build, so that every build of a version writes the same page.
 */
std::string manualPage();

/**
 * `text` as roff text to be filled: option names ("--size") in bold with their dashes as minus
 * signs, the words of `placeholders` ("FILE") in italics, backslashes, other leading dashes and
 * characters beyond ASCII escaped, each sentence on a line of its own and the text's own line
 * breaks as blanks, and a leading "." or "'" kept from reading as a request.
 */
std::string roffText(std::string_view text, const std::vector<std::string>& placeholders);

} // namespace quillo::cli
