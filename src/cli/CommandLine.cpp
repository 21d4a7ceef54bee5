#include "CommandLine.h"

#include "ExitStatus.h"
#include "Paths.h"
#include "PieceNames.h"
#include "QuilloConfig.h"
#include "Quoting.h"
#include "SplitSizes.h"
#include "TextCase.h"
#include "UsageError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace quillo::cli {

namespace {

// "1 to 16": the transfer buffers --cache takes, in mebibytes.
std::string bufferRange()
{
    return std::to_string(kMinBufferMiB) + " to " + std::to_string(kMaxBufferMiB);
}

// `text` with {sums}, {whole}, {bat} and {sh} replaced by what follows N in the names of a set's
// other files.
std::string withSetNames(std::string text)
{
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kNames{{
        {"{sums}", kChecksumSuffix},
        {"{whole}", kWholeChecksumSuffix},
        {"{bat}", kBatchSuffix},
        {"{sh}", kScriptSuffix},
    }};
    for (const auto& [token, suffix] : kNames) {
        for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at))
            text.replace(at, token.size(), suffix);
    }
    return text;
}

// Plain decimal digits only: no sign, no blanks. Empty for anything else and beyond 64 bits.
std::optional<std::uint64_t> parseCount(std::string_view digits)
{
    std::uint64_t value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

// "12K" as "12" and its unit; a count without a suffix counts bytes.
std::pair<std::string_view, SizeUnit> splitUnit(std::string_view text)
{
    constexpr std::array<std::pair<std::string_view, SizeUnit>, 3> kSuffixes{{
        {"K", SizeUnit::Kibibytes},
        {"M", SizeUnit::Mebibytes},
        {"G", SizeUnit::Gibibytes},
    }};
    for (const auto& [suffix, unit] : kSuffixes) {
        if (text.size() >= suffix.size() &&
            text::equalIgnoringCase(text.substr(text.size() - suffix.size()), suffix))
            return {text.substr(0, text.size() - suffix.size()), unit};
    }
    return {text, SizeUnit::Bytes};
}

std::uint32_t parseSize(std::string_view text)
{
    const auto [digits, unit] = splitUnit(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw UsageError("the piece size " + inQuotes(text) +
                         " is not a number of bytes, or a number followed by K, M or G");
    // A count too long for 64 bits is certainly too large, not "not a number".
    const auto count = parseCount(digits);
    if (count == 0u)
        throw UsageError("the piece size " + inQuotes(text) + " is zero");
    const auto bytes = count ? pieceBytes(*count, unit) : std::nullopt;
    if (!bytes)
        throw UsageError("the piece size " + inQuotes(text) + " is larger than 4294967295 bytes");
    return *bytes;
}

// The presets' names as a list, "a, b, c<lastJoin>d", the default one marked when `markDefault`.
std::string presetList(std::string_view lastJoin, bool markDefault)
{
    std::string list;
    for (std::size_t i = 0; i < kMediaPresets.size(); ++i) {
        if (i > 0)
            list += i + 1 == kMediaPresets.size() ? lastJoin : ", ";
        list += kMediaPresets[i].name;
        if (markDefault && kMediaPresets[i].bytes == Options{}.splitSize)
            list += " (the default)";
    }
    return list;
}

// Help lines start their text in this column.
constexpr std::size_t kHelpIndent = 21;

// `text` broken at blanks into lines of at most 99 columns, as wide as the rest of the help, the
// first starting at `column`, the others indented to `indent`.
std::string wrapped(std::string_view text, std::size_t column, std::size_t indent = kHelpIndent)
{
    constexpr std::size_t kWidth = 99;
    std::string result;
    while (column + text.size() > kWidth) {
        const auto cut = text.rfind(' ', kWidth - column);
        if (cut == std::string_view::npos || cut == 0)
            break;
        result.append(text.substr(0, cut)).append("\n").append(indent, ' ');
        text.remove_prefix(cut + 1);
        column = indent;
    }
    return result.append(text);
}

// The exit statuses, broken into lines that keep each status with its meaning.
std::string statusParagraph()
{
    constexpr char kGlue = '\x1f';
    auto text = wrapped(statusText(kGlue), 0, 0);
    std::replace(text.begin(), text.end(), kGlue, ' ');
    return text;
}

std::uint32_t parsePreset(std::string_view text)
{
    const auto* preset = findMediaPreset(text);
    if (preset == nullptr)
        throw UsageError("the preset " + inQuotes(text) + " is not one of " +
                         presetList(" and ", false));
    return preset->bytes;
}

std::uint64_t parseParts(std::string_view text)
{
    const auto count = parseCount(text);
    if (!count || *count < 1)
        throw UsageError("the number of parts " + inQuotes(text) +
                         " is not a whole number of at least 1");
    return *count;
}

std::uint32_t parseCache(std::string_view text)
{
    const auto count = parseCount(text);
    if (!count || *count < kMinBufferMiB || *count > kMaxBufferMiB)
        throw UsageError("the cache size " + inQuotes(text) + " is not a whole number from " +
                         bufferRange());
    return static_cast<std::uint32_t>(*count);
}

// "1": FILE.1, FILE.2, …; "001": zero-padded names. True for the padded ones.
bool parseNaming(std::string_view text)
{
    if (text == "1")
        return false;
    if (text == "001")
        return true;
    throw UsageError("the naming " + inQuotes(text) +
                     " is not '1' (FILE.1, FILE.2, ...) or '001' (FILE.001, FILE.002, ...)");
}

/// The commands an option applies to.
enum class Scope : std::uint8_t
{
    Any,
    Split,
    SplitAndMerge,
    Merge,
};

/** An option the program knows, and what it sets. */
struct KnownOption
{
    std::string_view name; ///< without the leading "--"
    bool takesValue;
    Scope scope;
    /// Throws UsageError for a bad value. Values are read only after the whole line is known,
    /// so that --help and --version win over them.
    void (*apply)(Options& options, std::string_view value);
};

constexpr std::array<KnownOption, 19> kOptions{{
    {"help", false, Scope::Any, [](Options&, std::string_view) {}},
    {"version", false, Scope::Any, [](Options&, std::string_view) {}},
    {"size", true, Scope::Split,
     [](Options& o, std::string_view value) {
         o.method = smFixedSize;
         o.splitSize = parseSize(value);
     }},
    {"preset", true, Scope::Split,
     [](Options& o, std::string_view value) {
         o.method = smFixedSize;
         o.splitSize = parsePreset(value);
     }},
    {"parts", true, Scope::Split,
     [](Options& o, std::string_view value) {
         o.method = smFixedSize;
         o.parts = parseParts(value);
     }},
    {"free-space", false, Scope::Split,
     [](Options& o, std::string_view) { o.method = smFreeSpace; }},
    {"dest", true, Scope::SplitAndMerge,
     [](Options& o, std::string_view value) {
         if (value.empty())
             throw UsageError("the option '--dest' needs a folder name");
         o.dest = value;
     }},
    {"new-folder", false, Scope::SplitAndMerge,
     [](Options& o, std::string_view) { o.newFolder = true; }},
    {"cache", true, Scope::Split,
     [](Options& o, std::string_view value) { o.cacheMiB = parseCache(value); }},
    {"auto-cache", false, Scope::SplitAndMerge,
     [](Options& o, std::string_view) { o.autoCache = true; }},
    {"delete-source", false, Scope::Split,
     [](Options& o, std::string_view) { o.deleteSource = true; }},
    {"batch", false, Scope::Split, [](Options& o, std::string_view) { o.batch = true; }},
    {"no-checksum", false, Scope::Split, [](Options& o, std::string_view) { o.checksum = false; }},
    {"naming", true, Scope::Split,
     [](Options& o, std::string_view value) { o.paddedNames = parseNaming(value); }},
    {"read-back", false, Scope::Split, [](Options& o, std::string_view) { o.readBack = true; }},
    {"irregular", false, Scope::Merge, [](Options& o, std::string_view) { o.irregular = true; }},
    {"parity", false, Scope::Split, [](Options& o, std::string_view) { o.parity = true; }},
    {"yes", false, Scope::SplitAndMerge,
     [](Options& o, std::string_view) { o.overwrite = OverwritePolicy::Always; }},
    {"no-clobber", false, Scope::SplitAndMerge,
     [](Options& o, std::string_view) { o.overwrite = OverwritePolicy::Never; }},
}};

struct GivenOption
{
    const KnownOption* known;
    std::string value;
};

/** The arguments sorted into the options, in the order given, and the operands. */
struct Arguments
{
    std::vector<GivenOption> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const
    {
        return std::any_of(options.begin(), options.end(),
                           [&](const GivenOption& option) { return option.known->name == name; });
    }
};

const KnownOption* findOption(std::string_view name)
{
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const KnownOption& known) { return known.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// The option at args[i], with its value from "=value" or else from the next argument.
GivenOption readOption(const std::vector<std::string>& args, std::size_t& i)
{
    const std::string_view arg = args[i];
    const auto equals = arg.find('=');
    const auto name = arg.substr(0, equals);
    const auto* known = name.starts_with("--") ? findOption(name.substr(2)) : nullptr;
    if (known == nullptr)
        throw UsageError("unknown option " + inQuotes(name) + "; see 'quillo-cli --help'");
    if (equals != std::string_view::npos) {
        if (!known->takesValue)
            throw UsageError("the option " + inQuotes(name) + " takes no value");
        return {known, std::string(arg.substr(equals + 1))};
    }
    if (!known->takesValue)
        return {known, {}};
    if (i + 1 == args.size())
        throw UsageError("the option " + inQuotes(name) + " needs a value");
    return {known, args[++i]};
}

Arguments sortArguments(const std::vector<std::string>& args)
{
    Arguments sorted;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (optionsEnded || arg.size() < 2 || arg.front() != '-')
            sorted.operands.push_back(args[i]);
        else
            sorted.options.push_back(readOption(args, i));
    }
    return sorted;
}

Command readCommand(const std::vector<std::string>& operands)
{
    if (operands.empty())
        throw UsageError(
            "missing command: 'split', 'merge', 'verify' or 'repair'; see 'quillo-cli --help'");
    if (operands.front() == "split")
        return Command::Split;
    if (operands.front() == "merge")
        return Command::Merge;
    if (operands.front() == "verify")
        return Command::Verify;
    if (operands.front() == "repair")
        return Command::Repair;
    throw UsageError("unknown command " + inQuotes(operands.front()) +
                     "; the commands are 'split', 'merge', 'verify' and 'repair'");
}

// The one operand after the command.
std::string readFile(Command command, const std::vector<std::string>& operands)
{
    if (operands.size() < 2)
        throw UsageError(command == Command::Split   ? "missing the file to split"
                         : command == Command::Merge ? "missing the first piece to join (a name "
                                                       "ending in '.1' or '.001')"
                         : command == Command::Verify
                             ? "missing the first piece to check (a name ending in '.1' or "
                               "'.001')"
                             : "missing the first piece of the set to repair (a name ending in "
                               "'.1' or '.001')");
    if (operands.size() > 2)
        throw UsageError("extra operand " + inQuotes(operands[2]) + "; give one file");
    if (operands[1].empty())
        throw UsageError("the file name is empty");
    return operands[1];
}

void checkCombinations(const Arguments& arguments)
{
    constexpr std::array<std::string_view, 4> kSizeChoices{"size", "preset", "parts", "free-space"};
    if (std::count_if(kSizeChoices.begin(), kSizeChoices.end(),
                      [&](std::string_view name) { return arguments.has(name); }) > 1)
        throw UsageError("give only one of '--size', '--preset', '--parts' and '--free-space'");
    if (arguments.has("yes") && arguments.has("no-clobber"))
        throw UsageError("give either '--yes' or '--no-clobber', not both");
}

void apply(Options& options, const GivenOption& given)
{
    const auto name = "'--" + std::string(given.known->name) + "'";
    if (given.known->scope == Scope::Split && options.command != Command::Split)
        throw UsageError("the option " + name + " applies only to 'split'");
    if (given.known->scope == Scope::SplitAndMerge &&
        (options.command == Command::Verify || options.command == Command::Repair))
        throw UsageError("the option " + name + " applies only to 'split' and 'merge'");
    if (given.known->scope == Scope::Merge && options.command != Command::Merge)
        throw UsageError("the option " + name + " applies only to 'merge'");
    given.known->apply(options, given.value);
}

} // namespace

Options parseCommandLine(const std::vector<std::string>& args)
{
    const auto arguments = sortArguments(args);
    Options options;
    if (arguments.has("help"))
        return options;
    if (arguments.has("version")) {
        options.command = Command::Version;
        return options;
    }
    options.command = readCommand(arguments.operands);
    options.file = readFile(options.command, arguments.operands);
    checkCombinations(arguments);
    for (const auto& given : arguments.options)
        apply(options, given);
    if (options.command != Command::Split && !isFirstPiece(options.file))
        throw UsageError(inQuotes(options.file) +
                         " does not end in '.1' (or '.01', '.001', ...); give the first piece of "
                         "the set");
    return options;
}

std::string usageText()
{
    return withSetNames(
               R"(Usage: quillo-cli split [options] FILE
       quillo-cli merge [options] FIRST.1
       quillo-cli verify FIRST.1
       quillo-cli repair FIRST.1
       quillo-cli --help | --version

Splits FILE into the pieces FILE.1, FILE.2, ... or joins such pieces back into one file; merge
and verify also take zero-padded sets, as --naming 001 and other tools write them: FIRST.001
(or .01, .0001, ...) goes on with .002, ..., the width of its number being the set's. A split
also writes FILE{sums}, the checksum of every piece, and FILE{whole}, the checksum of the
whole file ('sha256sum -c' checks the pieces with the first, and the joined file with the
second). A merge that finds them beside FIRST.1 joins exactly the pieces listed and checks what
it writes; verify checks the pieces, all of them together, and the joined file when it lies
beside them, without writing anything. With --parity a split also writes FILE.par2 and
FILE.vol0+1.par2: a merge then rebuilds any one missing or damaged piece from them (leaving the
pieces as they are), and repair rebuilds it in its place.

Split options:
  --size N[K|M|G]    pieces of N bytes (K = 1024, M = 1048576, G = 1073741824), up to 4294967295
  --preset SIZE      pieces for a medium: )" +
               wrapped(presetList(" or ", true) +
                           " (fat32: the largest file a FAT32 disk holds; cd650, cd700: CD-Rs)",
                       kHelpIndent + std::string_view("pieces for a medium: ").size()) +
               R"(
  --parts N          N pieces of equal size, the last one shorter
  --free-space       fill the free space of the destination disk, then ask for the next one
  --cache MIB        transfer MIB mebibytes at a time, )" +
               bufferRange() + " (default " + std::to_string(kDefaultBufferMiB) + R"()
  --delete-source    delete FILE once every piece is complete and on the disk
  --batch            also write FILE{bat} and FILE{sh}, which check and join the pieces without this
                     program (FILE{bat} on Windows, FILE{sh} with any POSIX shell)
  --no-checksum      do not write FILE{sums} and FILE{whole}
  --naming 1|001     name the pieces FILE.1, FILE.2, ... (1, the default) or FILE.001, FILE.002,
                     ... (001), which 7-Zip and other joiners open: three digits, more when the
                     count needs them (--free-space keeps three and goes on with FILE.1000)
  --read-back        read every piece back from the disk, past the system's cache, and compare it
                     with what was written: finds faulty disks and sticks smaller than they claim
                     (one more read of every piece)
  --parity           also write FILE.par2 and FILE.vol0+1.par2, from which a merge, repair or
                     'par2 repair FILE.par2' rebuild any one missing or damaged piece

Merge options:
  --irregular        join a set without a checksum file even when a piece before the last
                     differs in size from the first, the usual sign of a piece cut short in
                     transfer (without it the merge asks on the terminal, and refuses without one)

Split and merge options:
  --dest DIR         the folder for the pieces or the joined file (default: the source's folder)
  --new-folder       create DIR when it does not exist (one level)
  --auto-cache       transfer a whole piece at a time
  --yes              replace an existing piece or joined file without asking
  --no-clobber       never replace an existing piece or joined file

Without --yes or --no-clobber, replacing a file is asked on the terminal, and declined when
there is none. Options may come before or after the operand; '--' ends the options.

Files appear under their final names only when complete; a failed merge keeps an existing
joined file. Every failure names the file and the system's reason.

)") + statusParagraph() +
           "\n";
}

std::string versionText()
{
    return std::string("quillo-cli ") + config::kVersion;
}

} // namespace quillo::cli
