#pragma once

#include <string>
#include <string_view>

namespace quillo::cli {

/**
 * The bash completion of quillo-cli: `templateText` with its placeholders filled in from the
 * command line's own tables, so that a new option, command or preset completes without an edit
 * to the script. @COMMANDS@ takes the commands; @VALUE_OPTIONS@ the options that take a value, as
 * a case pattern; @VALUE_CASES@ the case arms that complete those values; @OPTION_CASES@ the case
 * arms that give each command its options, and @ALL_OPTIONS@ every option. Throws
 * std::invalid_argument when the template holds a placeholder of another name.
 */
std::string completionScript(std::string_view templateText);

} // namespace quillo::cli
