#include "Manual.h"

#include "CommandLine.h"
#include "Completion.h"
#include "ManualPage.h"
#include "QuilloConfig.h"
#include "SplitSizes.h"
#include "UsageError.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillo::cli {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The words of a shell script, as the completion offers them.
std::set<std::string> shellWords(const std::string& script)
{
    std::set<std::string> words;
    std::string word;
    for (const char c : script + " ") {
        if (std::string_view(" \n'\"()|").find(c) == std::string_view::npos) {
            word += c;
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

// Every option the parser knows, and every preset, is told of in the help, the manual page and
// the completion: a new one cannot be left out of any of them.
TEST(Manual, NamesEveryOptionAndPreset)
{
    const auto help = usageText();
    const auto page = manualPage();
    const auto completion = shellWords(completionScript("@ALL_OPTIONS@ @VALUE_CASES@"));
    for (const auto& option : knownOptions()) {
        const auto name = "--" + std::string(option.name);
        std::string roffName; // as the page's entry has it: in bold, the dashes minus signs
        for (const char c : name)
            roffName += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_TRUE(contains(help, name)) << name;
        EXPECT_TRUE(contains(page, ".TP\n\\fB" + roffName + "\\fR")) << name;
        EXPECT_EQ(completion.count(name), 1u) << name;
    }
    for (const auto& preset : kMediaPresets) {
        const std::string name(preset.name);
        EXPECT_TRUE(contains(help, " " + name)) << name;
        EXPECT_TRUE(contains(page, " " + name)) << name;
        EXPECT_EQ(completion.count(name), 1u) << name;
    }
}

// The page's lines that start with "." or "'" are requests of the man macros, every other one is
// text: a text line that began so would vanish or break the page.
TEST(Manual, PageHasOnlyKnownRequests)
{
    const std::set<std::string> known{".TH", ".SH", ".SS", ".TP", ".PP", ".RS", ".RE",
                                      ".EX", ".EE", ".B",  ".BR", ".br", ".nh", ".ad"};
    const auto page = manualPage();
    std::istringstream lines(page);
    std::set<std::string> sections;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || (line.front() != '.' && line.front() != '\''))
            continue;
        const auto request = line.substr(0, line.find(' '));
        EXPECT_TRUE(known.count(request) == 1) << line;
        if (request == ".SH")
            sections.insert(line.substr(4));
    }
    EXPECT_TRUE(page.starts_with(std::string(".TH QUILLO-CLI 1 ") + config::kReleaseDate +
                                 " \"Quillo " + config::kVersion + "\" \"User Commands\"\n"))
        << page.substr(0, 80);
    EXPECT_EQ(sections, (std::set<std::string>{"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                                               "EXIT STATUS", "EXAMPLES", "SEE ALSO"}))
        << "a section is missing or unknown";
}

struct RoffCase
{
    std::string text;
    std::string roff;
};

TEST(Manual, EscapesTextForRoff)
{
    const std::vector<std::string> placeholders{"FILE", "N"};
    const std::vector<RoffCase> cases = {
        {"give --size N", "give \\fB\\-\\-size\\fR \\fIN\\fR"},
        {"'--irregular' joins", "\\&'\\fB\\-\\-irregular\\fR' joins"},
        {"'--' ends the options", "\\&'\\-\\-' ends the options"},
        {"(--free-space keeps", "(\\fB\\-\\-free\\-space\\fR keeps"},
        {"'sha256sum -c' checks", "\\&'sha256sum \\-c' checks"},
        {"zero-padded CD-Rs and 7-Zip", "zero-padded CD-Rs and 7-Zip"},
        {".01 goes on", "\\&.01 goes on"},
        {"a\\b", "a\\eb"},
        {"FILE.1 and FILES on FAT32 or NFILE", "\\fIFILE\\fR.1 and FILES on FAT32 or NFILE"},
        {"hand\nbroken", "hand broken"},
        {"one. Two... three.\nFour", "one.\nTwo... three.\nFour"},
        {"caf\xc3\xa9 \xe2\x80\xa6", "caf\\[u00E9] \\[u2026]"},
        {"cut \xe2\x80", "cut \\[uFFFD]"},
    };
    for (const auto& [text, roff] : cases)
        EXPECT_EQ(roffText(text, placeholders), roff) << text;
}

// The examples are real command lines: each one is read without a complaint.
TEST(Manual, ExamplesAreValidCommandLines)
{
    ASSERT_FALSE(manual().examples.empty());
    for (const auto& example : manual().examples) {
        std::string line;
        for (const auto& argument : example.arguments) {
            line += argument + " ";
            EXPECT_EQ(argument.find(' '), std::string::npos) << argument;
        }
        EXPECT_NO_THROW(parseCommandLine(example.arguments)) << line;
    }
}

// What the completion offers after an option is what the parser takes there.
TEST(Manual, OfferedChoicesAreAccepted)
{
    for (const auto& option : knownOptions()) {
        EXPECT_EQ(option.value == OptionValue::Choice, !option.choices.empty()) << option.name;
        for (const auto& choice : option.choices) {
            const std::vector<std::string> args{"split", "--" + std::string(option.name),
                                                std::string(choice), "a"};
            EXPECT_NO_THROW(parseCommandLine(args)) << option.name << " " << choice;
        }
    }
}

// The options the completion offers a command are those the parser lets it have.
TEST(Manual, CommandsTakeTheOptionsTheirScopeAllows)
{
    for (const auto& command : commandNames()) {
        const std::string file = command.command == Command::Split ? "a" : "a.1";
        for (const auto& option : knownOptions()) {
            if (option.name == "help" || option.name == "version")
                continue;
            std::vector<std::string> args{std::string(command.name),
                                          "--" + std::string(option.name)};
            if (option.value != OptionValue::None)
                args.emplace_back(option.choices.empty() ? "1" : std::string(option.choices[0]));
            args.push_back(file);
            bool accepted = true;
            try {
                parseCommandLine(args);
            } catch (const UsageError&) {
                accepted = false;
            }
            EXPECT_EQ(accepted, appliesTo(option.scope, command.command))
                << command.name << " --" << option.name;
        }
    }
}

struct TemplateCase
{
    std::string text;
    std::string script; ///< empty: the template is refused
};

TEST(Manual, FillsTheCompletionTemplate)
{
    const std::vector<TemplateCase> cases = {
        {"c=(@COMMANDS@)", "c=(split merge verify repair)"},
        // The shell's own @ stays.
        {"f \"$@\" \"${a[@]}\" me@host @x@", "f \"$@\" \"${a[@]}\" me@host @x@"},
        {"@COMMANDS", "@COMMANDS"},
        {"@COMMAND@", ""},
        {"@NO_SUCH_THING@", ""},
    };
    for (const auto& [text, script] : cases) {
        if (script.empty())
            EXPECT_THROW(completionScript(text), std::invalid_argument) << text;
        else
            EXPECT_EQ(completionScript(text), script) << text;
    }
}

} // namespace
} // namespace quillo::cli
