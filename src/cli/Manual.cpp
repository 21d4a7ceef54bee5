/*
 * Assembles the program's manual once (synopsis, description, option groups by scope, closing
 * paragraphs, examples and related pages) and renders the terminal help from it. usageText() walks
 * the manual in order. Its texts pass through helpLines() and wrapped(), which keep the written
 * line breaks and break only lines wider than 99 columns, indenting continuation lines to column
 * 21. The exit-status paragraph is glued before wrapping, so that each status stays on a line with
 * its meaning.
 */
#include "Manual.h"

#include "ExitStatus.h"

#include <algorithm>
#include <string_view>

namespace quillo::cli {

namespace {

// Keeps only options of exactly this scope. Each call reads knownOptions() afresh.
std::vector<OptionDescription> optionsOf(Scope scope)
{
    auto options = knownOptions();
    std::erase_if(options, [&](const OptionDescription& option) { return option.scope != scope; });
    return options;
}

// The order here is the order of the help. The last group has inHelp false, and usageText() skips
// it.
std::vector<Manual::Group> groups()
{
    return {
        {"Split options", optionsOf(Scope::Split), true},
        {"Merge options", optionsOf(Scope::Merge), true},
        {"Split and merge options", optionsOf(Scope::SplitAndMerge), true},
        {"Other options", optionsOf(Scope::Any), false},
    };
}

// Broken where the terminal help breaks it; withSetNames() fills in the set's file names.
constexpr std::string_view kDescription =
    R"(Splits FILE into the pieces FILE.1, FILE.2, ... or joins such pieces back into one file; merge
and verify also take zero-padded sets, as --naming 001 and other tools write them: FIRST.001
(or .01, .0001, ...) goes on with .002, ..., the width of its number being the set's. A split
also writes FILE{sums}, the checksum of every piece, and FILE{whole}, the checksum of the
whole file ('sha256sum -c' checks the pieces with the first, and the joined file with the
second). A merge that finds them beside FIRST.1 joins exactly the pieces listed and checks what
it writes; verify checks the pieces, all of them together, and the joined file when it lies
beside them, without writing anything. With --parity a split also writes FILE.par2 and
FILE.vol0+1.par2: a merge then rebuilds any one missing or damaged piece from them (leaving the
pieces as they are), and repair rebuilds it in its place.)";

constexpr std::string_view kQuestions =
    R"(Without --yes or --no-clobber, replacing a file is asked on the terminal, and declined when
there is none. Options may come before or after the operand; '--' ends the options.)";

constexpr std::string_view kSafety =
    R"(Files appear under their final names only when complete; a failed merge keeps an existing
joined file. Every failure names the file and the system's reason.)";

std::vector<Manual::Example> examples()
{
    return {
        {"Cut film.mkv into pieces for 700 MB CD-Rs, with the checksum files and the parity files "
         "beside them:",
         {"split", "--preset", "cd700", "--parity", "film.mkv"}},
        {"Cut backup.tar into pieces a FAT32 stick takes, named backup.tar.001, backup.tar.002, "
         "..., straight onto the stick:",
         {"split", "--preset", "fat32", "--naming", "001", "--dest", "/media/stick", "backup.tar"}},
        {"Join them into the folder restored, creating it, and replace an earlier backup.tar "
         "there without asking:",
         {"merge", "--dest", "restored", "--new-folder", "--yes", "/media/stick/backup.tar.001"}},
        {"Check a set against its checksum files without joining it:", {"verify", "film.mkv.1"}},
        {"Rebuild a missing or damaged piece from the parity files:", {"repair", "film.mkv.1"}},
    };
}

// Help lines start their text in this column.
constexpr std::size_t kHelpIndent = 21;

// `text` broken at blanks into lines of at most 99 columns, as wide as the rest of the help, the
// first starting at `column`, the others indented to `indent`.
std::string wrapped(std::string_view text, std::size_t column, std::size_t indent = kHelpIndent)
{
    constexpr std::size_t kWidth = 99;
    std::string result;
    // Loops while the rest does not fit. It cuts at the last blank at or before column 99,
    // counting the columns already used. For column 21, a blank at index 78 or earlier is taken.
    while (column + text.size() > kWidth) {
        const auto cut = text.rfind(' ', kWidth - column);
        // With no blank to cut at, or one only at the very start, the rest stays whole on one
        // line, however long.
        if (cut == std::string_view::npos || cut == 0)
            break;
        // The blank at the cut is dropped, and a line break and the indent take its place.
        result.append(text.substr(0, cut)).append("\n").append(indent, ' ');
        text.remove_prefix(cut + 1);
        column = indent;
    }
    return result.append(text);
}

// A text's lines as the manual breaks them, each broken again only where it is too long (a line
// with a computed part, such as the list of presets).
std::string helpLines(std::string_view text, std::size_t column, std::size_t indent)
{
    std::string result;
    for (std::size_t start = 0;;) {
        // Every written line break is kept, and each line between the breaks is wrapped on its
        // own. Lines after the first start at the indent.
        const auto end = std::min(text.find('\n', start), text.size());
        result += wrapped(text.substr(start, end - start), column, indent);
        if (end == text.size())
            return result;
        result.append("\n").append(indent, ' ');
        column = indent;
        start = end + 1;
    }
}

// The exit statuses, broken into lines that keep each status with its meaning.
std::string statusParagraph()
{
    // A character that is not a blank, so wrapped() cannot cut inside a status and its meaning. It
    // is turned back into blanks afterwards.
    constexpr char kGlue = '\x1f';
    auto text = wrapped(statusText(kGlue), 0, 0);
    std::replace(text.begin(), text.end(), kGlue, ' ');
    return text;
}

std::string synopsisLine(const Manual::Synopsis& line)
{
    // An empty command gives "quillo-cli --help | --version", without "[options]".
    std::string text = "quillo-cli";
    if (!line.command.empty())
        text.append(" ").append(line.command);
    if (line.takesOptions)
        text += " [options]";
    return text.append(" ").append(line.operands);
}

std::string optionLine(const OptionDescription& option)
{
    std::string head = "  --" + std::string(option.name);
    if (!option.argument.empty())
        head.append(" ").append(option.argument);
    // Pads the head to column 21, and always leaves at least one blank after it. A head of 25
    // characters becomes 26, and the text starts there.
    head.resize(std::max(kHelpIndent, head.size() + 1), ' ');
    // The first line wraps from where the head ends; the later ones from column 21.
    return head + helpLines(option.text, head.size(), kHelpIndent);
}

} // namespace

const Manual& manual()
{
    // Built on the first call; the description has the set's file names filled in by
    // withSetNames().
    static const Manual document{
        "split a file into pieces and join them back",
        {
            {"split", true, "FILE"},
            {"merge", true, "FIRST.1"},
            {"verify", false, "FIRST.1"},
            {"repair", false, "FIRST.1"},
            {"", false, "--help | --version"},
        },
        {withSetNames(std::string(kDescription))},
        groups(),
        {std::string(kQuestions), std::string(kSafety)},
        examples(),
        {"quillo(1)", "sha256sum(1)", "par2(1)"},
    };
    return document;
}

std::string usageText()
{
    const auto& document = manual();
    std::string text;
    for (const auto& line : document.synopsis)
        text.append(text.empty() ? "Usage: " : "       ").append(synopsisLine(line)).append("\n");
    for (const auto& paragraph : document.description)
        text.append("\n").append(helpLines(paragraph, 0, 0)).append("\n");
    for (const auto& group : document.groups) {
        if (!group.inHelp)
            continue;
        text.append("\n").append(group.title).append(":\n");
        for (const auto& option : group.options)
            text.append(optionLine(option)).append("\n");
    }
    for (const auto& paragraph : document.closing)
        text.append("\n").append(helpLines(paragraph, 0, 0)).append("\n");
    // The exit statuses always come last, after the closing paragraphs.
    return text.append("\n").append(statusParagraph()).append("\n");
}

} // namespace quillo::cli
