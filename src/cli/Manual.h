#pragma once

#include "CommandLine.h"

#include <string>
#include <vector>

namespace quillo::cli {

/**
 * Everything quillo-cli tells about its use, in one structure that --help and the manual page
 * are both rendered from, so that neither can say what the other does not. A text may hold line
 * breaks where the terminal help breaks its lines; the manual page fills them into paragraphs.
 */
struct Manual
{
    /// One form of the command line: `command` and its operand follow "quillo-cli".
    struct Synopsis
    {
        std::string command;  ///< "split"; empty for a line of options alone
        bool takesOptions;    ///< the command reads options beyond --help and --version
        std::string operands; ///< "FILE", "--help | --version"
    };

    /// The options of one scope, under a heading.
    struct Group
    {
        std::string title; ///< "Split options"
        std::vector<OptionDescription> options;
        bool inHelp; ///< false for the options the synopsis already names
    };

    /// A command line worth showing, and what it does.
    struct Example
    {
        std::string text;
        std::vector<std::string> arguments; ///< after the program's name; none holds a blank
    };

    std::string summary; ///< the manual page's one-line NAME
    std::vector<Synopsis> synopsis;
    std::vector<std::string> description; ///< paragraphs before the options
    std::vector<Group> groups;
    std::vector<std::string> closing; ///< paragraphs after the options
    std::vector<Example> examples;    ///< the manual page's alone: the help stays short
    std::vector<std::string> seeAlso; ///< "quillo(1)"
};

/// The manual of this version.
const Manual& manual();

/// The text of --help, ending in a newline: the manual without its examples, for a terminal of
/// 99 columns or more.
std::string usageText();

} // namespace quillo::cli
