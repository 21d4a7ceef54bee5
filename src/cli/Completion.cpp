/*
 * Builds the bash completion script by copying a template and replacing each @NAME@ placeholder
 * with text drawn from knownOptions() and commandNames(). The options are read once per call and
 * handed to each helper, and each helper renders one placeholder's text: a word list, a case
 * pattern, or whole case arms. completionScript() then scans the template one character at a time,
 * so only well-formed placeholders are replaced and any other @ passes through.
 */
#include "Completion.h"

#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillo::cli {

namespace {

// `words` joined by `separator`.
template <typename Words>
std::string joined(const Words& words, std::string_view separator)
{
    // The separator goes only between words. An empty first word leaves the text empty, so no
    // separator is placed before the next word.
    std::string text;
    for (const auto& word : words) {
        if (!text.empty())
            text += separator;
        text += word;
    }
    return text;
}

// Every option, in knownOptions() order, with its leading "--" restored.
std::vector<std::string> optionNames(const std::vector<OptionDescription>& options)
{
    std::vector<std::string> names;
    names.reserve(options.size());
    for (const auto& option : options)
        names.push_back("--" + std::string(option.name));
    return names;
}

std::string commands()
{
    std::vector<std::string_view> names;
    for (const auto& command : commandNames())
        names.push_back(command.name);
    return joined(names, " ");
}

// Only options that take a value, joined with " | " so the result can stand as one bash case
// pattern, such as "--a | --b".
std::string valueOptions(const std::vector<OptionDescription>& options)
{
    std::vector<std::string> names;
    for (const auto& option : options) {
        if (option.value != OptionValue::None)
            names.push_back("--" + std::string(option.name));
    }
    return joined(names, " | ");
}

// What follows each option that takes a value: its words, a folder, or nothing to offer for a
// number. Preset names such as "1.44M" hold nothing a shell word would quote.
std::string valueCases(const std::vector<OptionDescription>& options)
{
    // Choice and Folder options each get their own arm. Number options are gathered so that they
    // share one arm.
    std::string cases;
    std::vector<std::string> numbers;
    for (const auto& option : options) {
        const auto name = "--" + std::string(option.name);
        if (option.value == OptionValue::Choice)
            cases += "        " + name + ")\n            COMPREPLY=($(compgen -W '" +
                     joined(option.choices, " ") + "' -- \"$cur\"))\n            return\n" +
                     "            ;;\n";
        else if (option.value == OptionValue::Folder)
            cases += "        " + name + ")\n            _filedir -d\n            return\n" +
                     "            ;;\n";
        else if (option.value == OptionValue::Number)
            numbers.push_back(name);
    }
    // Every Number option shares a single arm that returns without offering anything. The arm is
    // left out when there are none, so no empty pattern is written.
    if (!numbers.empty())
        cases += "        " + joined(numbers, " | ") + ")\n            return\n            ;;\n";
    return cases;
}

// One arm per command, in help order, sets the shell variable options to every option whose scope
// appliesTo() that command.
std::string optionCases(const std::vector<OptionDescription>& options)
{
    std::string cases;
    for (const auto& command : commandNames()) {
        std::vector<std::string> names;
        for (const auto& option : options) {
            if (appliesTo(option.scope, command.command))
                names.push_back("--" + std::string(option.name));
        }
        cases += "        " + std::string(command.name) + ")\n            options='" +
                 joined(names, " ") + "'\n            ;;\n";
    }
    return cases;
}

// Counts the run of capitals and underscores starting at `at`, and gives 0 when `at` is at or past
// the end. For "@ALL_OPTIONS@" read from index 1, it gives 11.
std::size_t placeholderLength(std::string_view text, std::size_t at)
{
    std::size_t length = 0;
    while (at + length < text.size() &&
           ((text[at + length] >= 'A' && text[at + length] <= 'Z') || text[at + length] == '_'))
        ++length;
    return length;
}

} // namespace

std::string completionScript(std::string_view templateText)
{
    const auto options = knownOptions();
    const std::array<std::pair<std::string_view, std::string>, 5> values{{
        {"@COMMANDS@", commands()},
        {"@VALUE_OPTIONS@", valueOptions(options)},
        {"@VALUE_CASES@", valueCases(options)},
        {"@OPTION_CASES@", optionCases(options)},
        {"@ALL_OPTIONS@", joined(optionNames(options), " ")},
    }};
    // A placeholder is @ and capitals or underscores and @; any other @ (the shell's "$@") is text.
    std::string script;
    for (std::size_t at = 0; at < templateText.size(); ++at) {
        const auto name = templateText.substr(at + 1, placeholderLength(templateText, at + 1));
        // Copies the character as text unless it is an @ followed by a nonempty run of capitals or
        // underscores and then another @. "$@" and "@x@" are both copied.
        if (templateText[at] != '@' || name.empty() ||
            at + 1 + name.size() >= templateText.size() ||
            templateText[at + 1 + name.size()] != '@') {
            script += templateText[at];
            continue;
        }
        const auto token = templateText.substr(at, name.size() + 2);
        const auto found = std::find_if(values.begin(), values.end(),
                                        [&](const auto& value) { return value.first == token; });
        // A well-formed placeholder that is missing from the table throws rather than being
        // copied.
        if (found == values.end())
            throw std::invalid_argument("unknown placeholder " + std::string(token));
        script += found->second;
        // Steps to the closing @, and the loop's ++at then moves past it. For "@COMMANDS@" (10
        // characters), `at` advances by 9.
        at += token.size() - 1;
    }
    return script;
}

} // namespace quillo::cli
