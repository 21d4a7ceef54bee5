#pragma once

#include "Options.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/** Reading the command line of quillo-cli. */
namespace quillo::cli {

/**
 * Reads the arguments that follow the program name. Options may stand before or after the
 * operand, as `--opt value` or `--opt=value`; `--` ends the options. --help and --version win
 * over everything else once every argument is known. Throws UsageError for anything else amiss.
 * Checks only the text: whether the files exist is the run's business.
 */
Options parseCommandLine(const std::vector<std::string>& args);

/// The commands an option applies to.
enum class Scope : std::uint8_t
{
    Any,
    Split,
    SplitAndMerge,
    Merge,
};

/// Whether an option of `scope` may be given to `command`.
bool appliesTo(Scope scope, Command command);

/// A command as the command line names it.
struct CommandName
{
    std::string_view name;
    Command command;
};

/// The commands, in the order the help lists them.
std::span<const CommandName> commandNames();

/// What follows an option.
enum class OptionValue : std::uint8_t
{
    None,   ///< a switch
    Number, ///< a count or a size
    Choice, ///< one of a fixed list of words
    Folder,
};

/**
 * An option as the help, the manual page and the shell completion describe it. The texts may
 * hold line breaks where the terminal help breaks its lines; they are otherwise one paragraph.
 */
struct OptionDescription
{
    std::string_view name; ///< without the leading "--"
    OptionValue value;
    Scope scope;
    std::string_view argument;                 ///< "N[K|M|G]"; empty for a switch
    std::string text;                          ///< what the option does, computed parts filled in
    std::span<const std::string_view> choices; ///< the words an OptionValue::Choice takes
};

/// Every option parseCommandLine() knows, in the order the help lists them.
std::vector<OptionDescription> knownOptions();

/// `text` with {sums}, {whole}, {bat} and {sh} replaced by what follows N in the names of a set's
/// other files.
std::string withSetNames(std::string text);

/// The line of --version, without a newline.
std::string versionText();

} // namespace quillo::cli
