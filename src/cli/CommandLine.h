#pragma once

#include "Options.h"

#include <string>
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

/// The text of --help, ending in a newline.
std::string usageText();

/// The line of --version, without a newline.
std::string versionText();

} // namespace quillo::cli
