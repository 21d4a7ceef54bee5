/*
 * Renders the shared Manual as a roff page with the man macros. manualPage() gathers the
 * placeholder words once. It then joins, in order, the NAME header, synopsis, description,
 * options, exit statuses, examples and see-also sections. Free text goes through roffText, which
 * bolds option names, italicises placeholders, escapes backslashes and non-ASCII characters and
 * puts each sentence on its own line. Literal strings go through roffLiteral and option arguments
 * through roffArgument. Each section helper returns text that ends in a newline, so the pieces
 * join with nothing between them.
 */
#include "ManualPage.h"

#include "ExitStatus.h"
#include "Manual.h"
#include "QuilloConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace quillo::cli {

namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

// Only letters and digits count, so a dash or dot ends a word; this is what lets roffText tell a
// leading dash from one inside a name.
bool isWordChar(char c)
{
    return isUpper(c) || isLower(c) || (c >= '0' && c <= '9');
}

// The length of the run at `at` whose characters satisfy `keep`.
template <typename Keep>
std::size_t runLength(std::string_view text, std::size_t at, Keep keep)
{
    std::size_t end = at;
    while (end < text.size() && keep(text[end]))
        ++end;
    return end - at;
}

// A character beyond ASCII as the named glyph \[uXXXX]; the page itself stays ASCII, which every
// formatter reads alike. Malformed UTF-8 becomes U+FFFD.
std::string unicodeEscape(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte alone sets the sequence length: 0xF0 and up is four bytes, 0xE0 three and 0xC0
    // two, while a stray continuation byte counts as one and becomes U+FFFD.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask keeps the lead's payload bits: for a two-byte lead, 0x7F >> 2 is 0x1F.
    std::uint32_t point = length == 1 ? 0xFFFD : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
        // A byte that is not a continuation, including a position past the end read as 0, turns
        // the whole sequence into U+FFFD.
        if ((next & 0xC0u) != 0x80u) {
            point = 0xFFFD;
            break;
        }
        point = (point << 6) | (next & 0x3Fu);
    }
    // Leaves `at` on the sequence's last byte for the caller's loop to step past. For "é", bytes
    // C3 A9: the lead gives 0x03, then (0x03 << 6) | 0x29 is 0xE9, written as \[u00E9].
    at += length - 1;
    char name[16];
    std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(point));
    return name;
}

// Whether the blank at `at` ends a sentence: a full stop before it (not the last of "..."), a
// capital after it. A sentence starts a line of its own, so that formatters space it as one.
bool sentenceEnds(std::string_view text, std::size_t at)
{
    // "Done. Next" breaks after the stop, but "e.g. the" and "wait... Then" do not: the first for
    // its lower case, the second for its doubled stop.
    return at >= 2 && text[at - 1] == '.' && text[at - 2] != '.' && at + 1 < text.size() &&
           isUpper(text[at + 1]);
}

// A leading "." or "'" would make the line a request.
std::string asTextLine(std::string line)
{
    if (!line.empty() && (line.front() == '.' || line.front() == '\''))
        line.insert(0, "\\&");
    return line;
}

// `text` as it is to be typed: every dash a minus sign, nothing set in another font.
std::string roffLiteral(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return asTextLine(out);
}

// An option's argument: what the user replaces in italics ("N", "DIR"), what is typed as it
// stands in bold (the "K" of "N[K|M|G]", the "001" of "1|001").
std::string roffArgument(std::string_view argument)
{
    std::string out;
    int depth = 0;
    for (std::size_t at = 0; at < argument.size();) {
        const char c = argument[at];
        // A run of letters and digits is judged as one word; every other character passes through
        // alone, and brackets change the nesting depth.
        const auto word = runLength(argument, at, isWordChar);
        if (word == 0) {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            out += c == '-' ? std::string("\\-") : std::string(1, c);
            ++at;
            continue;
        }
        const auto text = argument.substr(at, word);
        // Only an all-capital word outside brackets is a placeholder. In "N[K|M|G]" the N is
        // italic while K, M and G are bold, and in "1|001" both numbers are bold because digits
        // are not capitals.
        const bool replaced = depth == 0 && std::all_of(text.begin(), text.end(), isUpper);
        out.append(replaced ? "\\fI" : "\\fB").append(text).append("\\fR");
        at += word;
    }
    return out;
}

// The words the user replaces, as the synopsis and the options' arguments name them.
std::vector<std::string> placeholders(const Manual& document)
{
    std::vector<std::string> words;
    // `inBracketsToo` lets optional operands of the synopsis count, while an option argument's
    // bracketed units, such as the K of "N[K|M|G]", stay literal.
    const auto collect = [&](std::string_view text, bool inBracketsToo) {
        int depth = 0;
        for (std::size_t at = 0; at < text.size();) {
            const auto upper = runLength(text, at, isUpper);
            // A capital run counts only when non-word characters bound it on both sides: "FILE" in
            // "FILE..." counts, but the run in "SPLITx" does not.
            const bool whole = upper > 0 && (at == 0 || !isWordChar(text[at - 1])) &&
                               (at + upper == text.size() || !isWordChar(text[at + upper]));
            if (whole && (depth == 0 || inBracketsToo))
                words.emplace_back(text.substr(at, upper));
            depth += text[at] == '[' ? 1 : text[at] == ']' ? -1 : 0;
            // Skips a whole capital run at once, so the letters inside it are never taken as word
            // starts.
            at += std::max<std::size_t>(upper, 1);
        }
    };
    for (const auto& line : document.synopsis)
        collect(line.operands, true);
    for (const auto& group : document.groups) {
        for (const auto& option : group.options)
            collect(option.argument, false);
    }
    // Sorting lets unique drop words that are named in several places.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// The summary is rendered with no placeholders, so no capital word on the NAME line is set in
// italics.
std::string header(const Manual& document)
{
    // Left-aligned and unhyphenated: the texts are full of names and options that read wrong
    // when split.
    return std::string(".TH QUILLO-CLI 1 ") + config::kReleaseDate + " \"Quillo " +
           config::kVersion + "\" \"User Commands\"\n.nh\n.ad l\n.SH NAME\nquillo\\-cli \\- " +
           roffText(document.summary, {}) + "\n";
}

std::string synopsis(const Manual& document, const std::vector<std::string>& words)
{
    std::string out = ".SH SYNOPSIS\n";
    for (const auto& line : document.synopsis) {
        // .br between forms puts each one on its own line without a paragraph gap; the first form
        // follows the heading directly.
        if (&line != &document.synopsis.front())
            out += ".br\n";
        out += "\\fBquillo\\-cli";
        // An empty command gives the form of options alone, such as "quillo-cli --help |
        // --version".
        if (!line.command.empty())
            out.append(" ").append(roffLiteral(line.command));
        out += "\\fR";
        if (line.takesOptions)
            out += " [\\fIoptions\\fR]";
        out.append(" ").append(roffText(line.operands, words)).append("\n");
    }
    return out;
}

// Paragraphs that follow a section heading, the first one without a paragraph macro.
std::string paragraphs(const std::vector<std::string>& texts, const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& text : texts) {
        if (&text != &texts.front())
            out += ".PP\n";
        out.append(roffText(text, words)).append("\n");
    }
    return out;
}

std::string options(const Manual& document, const std::vector<std::string>& words)
{
    std::string out = ".SH OPTIONS\n";
    for (const auto& group : document.groups) {
        out.append(".SS ").append(group.title).append("\n");
        for (const auto& option : group.options) {
            // .TP makes the bold option and its argument the tag, with the description indented
            // below it.
            out.append(".TP\n\\fB\\-\\-").append(roffLiteral(option.name)).append("\\fR");
            if (!option.argument.empty())
                out.append(" ").append(roffArgument(option.argument));
            out.append("\n").append(roffText(option.text, words)).append("\n");
        }
    }
    return out;
}

std::string exitStatuses(const std::vector<std::string>& words)
{
    std::string out = ".SH EXIT STATUS\n";
    for (const auto& status : statusMeanings()) {
        out.append(".TP\n.B ").append(status.numbers).append("\n");
        out.append(roffText(status.meaning, words)).append("\n");
    }
    return out.append(".PP\n").append(roffText(statusPrecedence(), words)).append("\n");
}

std::string examples(const Manual& document, const std::vector<std::string>& words)
{
    std::string out = ".SH EXAMPLES\n";
    for (const auto& example : document.examples) {
        if (&example != &document.examples.front())
            out += ".PP\n";
        // Arguments are joined with single blanks, which reads back right only because no argument
        // holds one; roffLiteral then sets each dash as a minus so the line can be typed as shown.
        std::string command = "quillo-cli";
        for (const auto& argument : example.arguments)
            command.append(" ").append(argument);
        out.append(roffText(example.text, words)).append("\n.RS 4\n.EX\n");
        out.append(roffLiteral(command)).append("\n.EE\n.RE\n");
    }
    return out;
}

std::string seeAlso(const Manual& document)
{
    std::string out = ".SH SEE ALSO\n";
    for (const auto& page : document.seeAlso) {
        const auto open = page.find('(');
        // "quillo(1)" becomes ".BR quillo (1)": the name bold, the section roman, and a comma
        // after every entry but the last.
        out.append(".BR ").append(roffLiteral(page.substr(0, open))).append(" ");
        out.append(page.substr(open));
        out.append(&page == &document.seeAlso.back() ? "\n" : ",\n");
    }
    return out;
}

} // namespace

std::string roffText(std::string_view text, const std::vector<std::string>& placeholders)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // A dash or capital is special only at a word's start, so the hyphen of "quillo-cli" stays
        // a hyphen and capitals inside a mixed word stay plain.
        const bool wordStart = at == 0 || !isWordChar(text[at - 1]);
        if (c == '-' && wordStart) {
            const auto dashes = runLength(text, at, [](char d) { return d == '-'; });
            const auto name =
                runLength(text, at + dashes, [](char d) { return isWordChar(d) || d == '-'; });
            // "--size" is an option and goes bold; "-1" or "--2" is escaped as minus signs but
            // left in the body font.
            const bool option = dashes == 2 && name > 0 && isLower(text[at + dashes]);
            const auto escaped = roffLiteral(text.substr(at, dashes + name));
            out += option ? "\\fB" + escaped + "\\fR" : escaped;
            // Minus one, because the loop's ++at moves past the last character taken here.
            at += dashes + name - 1;
        } else if (isUpper(c) && wordStart) {
            const auto upper = runLength(text, at, isUpper);
            const auto word = std::string(text.substr(at, upper));
            // "FILE.sha256" still italicises FILE, since the dot is not a word character; "FILEs"
            // does not.
            const bool whole = at + upper == text.size() || !isWordChar(text[at + upper]);
            const bool replaced = whole && std::find(placeholders.begin(), placeholders.end(),
                                                     word) != placeholders.end();
            out += replaced ? "\\fI" + word + "\\fR" : word;
            at += upper - 1;
        } else if (c == '\\') {
            out += "\\e";
        } else if (c == ' ' || c == '\n') {
            // Blanks and line breaks alike become one character: a newline where a sentence ends,
            // a blank elsewhere, so the help's own line breaks vanish in the fill.
            out += sentenceEnds(text, at) ? '\n' : ' ';
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            out += unicodeEscape(text, at);
        } else {
            out += c;
        }
    }
    return asTextLine(out);
}

std::string manualPage()
{
    const auto& document = manual();
    const auto words = placeholders(document);
    auto description = document.description;
    // The closing paragraphs go under DESCRIPTION too, after the description's own, rather than
    // after the options.
    description.insert(description.end(), document.closing.begin(), document.closing.end());
    return header(document) + synopsis(document, words) + ".SH DESCRIPTION\n" +
           paragraphs(description, words) + options(document, words) + exitStatuses(words) +
           examples(document, words) + seeAlso(document);
}

} // namespace quillo::cli
