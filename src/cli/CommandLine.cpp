/*
 * Turns the arguments that follow the program name into an Options value, and builds the option
 * descriptions the help prints. parseCommandLine first sorts the arguments into options and
 * operands, lets --help or --version end the parse, then reads the command and its one file
 * operand, rejects clashing options, and only then runs each option's setter in the order given,
 * because whether an option is allowed depends on the command. Every problem is thrown as a
 * UsageError whose text is a sentence for the user. kOptions is the single table that both parsing
 * and knownOptions() read; its help text holds {tokens} that are filled in from the preset and
 * buffer tables and the set's file suffixes.
 */
#include "CommandLine.h"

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
#include <span>
#include <string_view>
#include <utility>

namespace quillo::cli {

namespace {

// "1 to 16": the transfer buffers --cache takes, in mebibytes.
std::string bufferRange()
{
    // Both the --cache error message and the {buffers} token in the help use this text, so the two
    // always show the same range.
    return std::to_string(kMinBufferMiB) + " to " + std::to_string(kMaxBufferMiB);
}

// Plain decimal digits only: no sign, no blanks. Empty for anything else and beyond 64 bits.
std::optional<std::uint64_t> parseCount(std::string_view digits)
{
    // std::from_chars on an unsigned type accepts no sign and skips no leading blanks. An empty
    // string fails, and so does a value beyond 64 bits, which gives result_out_of_range.
    std::uint64_t value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Requiring stop == end rejects trailing characters: "12x" would read as 12 and stop at 'x',
    // so it gives nothing.
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

// "12K" as "12" and its unit; a count without a suffix counts bytes.
std::pair<std::string_view, SizeUnit> splitUnit(std::string_view text)
{
    // The suffix is compared without regard to case, so "12k" and "12K" both give "12" with
    // Kibibytes. A bare "K" leaves empty digits, which parseSize rejects.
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
    // No suffix matched, so the whole text is the count and the unit is bytes; "4096" gives 4096
    // bytes.
    return {text, SizeUnit::Bytes};
}

std::uint32_t parseSize(std::string_view text)
{
    const auto [digits, unit] = splitUnit(text);
    // Only digits may remain once the unit is split off. "-5", "1.5M" and "12KB" fail here with
    // the "not a number" message.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw UsageError("the piece size " + inQuotes(text) +
                         " is not a number of bytes, or a number followed by K, M or G");
    // A count too long for 64 bits is certainly too large, not "not a number".
    const auto count = parseCount(digits);
    // A count that overflowed is an empty optional, and an empty optional never equals 0, so "0K"
    // stops here while a 30-digit count falls through to the size message.
    if (count == 0u)
        throw UsageError("the piece size " + inQuotes(text) + " is zero");
    // With no count, or with no result from pieceBytes for this count and unit, the size is
    // reported as too large.
    const auto bytes = count ? pieceBytes(*count, unit) : std::nullopt;
    if (!bytes)
        throw UsageError("the piece size " + inQuotes(text) + " is larger than 4294967295 bytes");
    return *bytes;
}

// The presets' names as a list, "a, b, c<lastJoin>d", the default one marked when `markDefault`.
std::string presetList(std::string_view lastJoin, bool markDefault)
{
    // For three presets a, b and c, with lastJoin " and ", the list is "a, b and c"; only the join
    // before the last name differs.
    std::string list;
    for (std::size_t i = 0; i < kMediaPresets.size(); ++i) {
        if (i > 0)
            list += i + 1 == kMediaPresets.size() ? lastJoin : ", ";
        list += kMediaPresets[i].name;
        // The default is found by comparing each preset's bytes with the splitSize of a
        // default-constructed Options, so the mark follows that default if it changes.
        if (markDefault && kMediaPresets[i].bytes == Options{}.splitSize)
            list += " (the default)";
    }
    return list;
}

std::uint32_t parsePreset(std::string_view text)
{
    const auto* preset = findMediaPreset(text);
    // A null result from findMediaPreset means no preset has this name, so the error lists every
    // name.
    if (preset == nullptr)
        throw UsageError("the preset " + inQuotes(text) + " is not one of " +
                         presetList(" and ", false));
    return preset->bytes;
}

std::uint64_t parseParts(std::string_view text)
{
    const auto count = parseCount(text);
    // "0" parses as a count but fails the at-least-1 test; "-3" and "" fail in parseCount itself.
    if (!count || *count < 1)
        throw UsageError("the number of parts " + inQuotes(text) +
                         " is not a whole number of at least 1");
    return *count;
}

std::uint32_t parseCache(std::string_view text)
{
    const auto count = parseCount(text);
    // The range is checked before the narrowing cast below, so the cast only sees values from
    // kMinBufferMiB to kMaxBufferMiB.
    if (!count || *count < kMinBufferMiB || *count > kMaxBufferMiB)
        throw UsageError("the cache size " + inQuotes(text) + " is not a whole number from " +
                         bufferRange());
    return static_cast<std::uint32_t>(*count);
}

// What --naming takes: "1" for FILE.1, FILE.2, …; "001" for zero-padded names.
constexpr std::array<std::string_view, 2> kNamings{"1", "001"};

// True for the padded names.
bool parseNaming(std::string_view text)
{
    // Only these exact strings are accepted, so "01" and "0001" are errors rather than padded
    // naming.
    if (text == kNamings[0])
        return false;
    if (text == kNamings[1])
        return true;
    throw UsageError("the naming " + inQuotes(text) +
                     " is not '1' (FILE.1, FILE.2, ...) or '001' (FILE.001, FILE.002, ...)");
}

// The preset names, as --preset takes them.
constexpr auto kPresetNames = [] {
    // Built at compile time, so the choices span of --preset points into static storage that lives
    // as long as kOptions.
    std::array<std::string_view, kMediaPresets.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = kMediaPresets[i].name;
    return names;
}();

/**
 * An option the program knows, what it sets and how the help describes it. The text may hold
 * {presets}, {buffers} and {buffer}, filled in from the tables they name, and a set's file names
 * as withSetNames() takes them; a line break in it is where the terminal help breaks the line.
 */
struct KnownOption
{
    std::string_view name; ///< without the leading "--"
    // None marks a flag that takes no value; readOption treats every other kind as needing one.
    OptionValue value;
    // The commands the option is allowed with; apply() checks this against the parsed command.
    Scope scope;
    // The placeholder the help shows for the value, empty for flags.
    std::string_view argument;
    std::string_view text;
    /// Throws UsageError for a bad value. Values are read only after the whole line is known,
    /// so that --help and --version win over them.
    void (*apply)(Options& options, std::string_view value);
    // The accepted values of a Choice option; left empty for all the other options.
    std::span<const std::string_view> choices = {};
};

using enum OptionValue;

// The help lists the options in this order. The array size must equal the number of entries, which
// is 19 now.
constexpr std::array<KnownOption, 19> kOptions{{
    {"help", None, Scope::Any, "", "show this help and end", [](Options&, std::string_view) {}},
    {"version", None, Scope::Any, "", "show the version and end",
     [](Options&, std::string_view) {}},
    {"size", Number, Scope::Split, "N[K|M|G]",
     "pieces of N bytes (K = 1024, M = 1048576, G = 1073741824), up to 4294967295",
     [](Options& o, std::string_view value) {
         o.method = smFixedSize;
         // --size, --preset and --parts each set the fixed-size method; checkCombinations allows
         // only one of them, together with --free-space.
         o.splitSize = parseSize(value);
     }},
    {"preset", Choice, Scope::Split, "SIZE",
     "pieces for a medium: {presets} (fat32: the largest file a FAT32 disk holds; cd650, cd700: "
     "CD-Rs)",
     [](Options& o, std::string_view value) {
         o.method = smFixedSize;
         o.splitSize = parsePreset(value);
     },
     kPresetNames},
    {"parts", Number, Scope::Split, "N", "N pieces of equal size, the last one shorter",
     [](Options& o, std::string_view value) {
         o.method = smFixedSize;
         // Only the count is stored here; splitSize keeps its default until the run turns the
         // count into a piece size for the actual source.
         o.parts = parseParts(value);
     }},
    {"free-space", None, Scope::Split, "",
     "fill the free space of the destination disk, then ask for the next one",
     [](Options& o, std::string_view) { o.method = smFreeSpace; }},
    {"dest", Folder, Scope::SplitAndMerge, "DIR",
     "the folder for the pieces or the joined file (default: the source's folder)",
     [](Options& o, std::string_view value) {
         // "--dest=" reaches the setter with an empty value, since readOption accepts an empty
         // "=value".
         if (value.empty())
             throw UsageError("the option '--dest' needs a folder name");
         o.dest = value;
     }},
    {"new-folder", None, Scope::SplitAndMerge, "", "create DIR when it does not exist (one level)",
     [](Options& o, std::string_view) { o.newFolder = true; }},
    {"cache", Number, Scope::Split, "MIB",
     "transfer MIB mebibytes at a time, {buffers} (default {buffer})",
     [](Options& o, std::string_view value) { o.cacheMiB = parseCache(value); }},
    {"auto-cache", None, Scope::SplitAndMerge, "", "transfer a whole piece at a time",
     [](Options& o, std::string_view) { o.autoCache = true; }},
    {"delete-source", None, Scope::Split, "",
     "delete FILE once every piece is complete and on the disk",
     [](Options& o, std::string_view) { o.deleteSource = true; }},
    {"batch", None, Scope::Split, "",
     "also write FILE{bat} and FILE{sh}, which check and join the pieces without this\n"
     "program (FILE{bat} on Windows, FILE{sh} with any POSIX shell)",
     [](Options& o, std::string_view) { o.batch = true; }},
    {"no-checksum", None, Scope::Split, "", "do not write FILE{sums} and FILE{whole}",
     [](Options& o, std::string_view) { o.checksum = false; }},
    {"naming", Choice, Scope::Split, "1|001",
     "name the pieces FILE.1, FILE.2, ... (1, the default) or FILE.001, FILE.002,\n"
     "... (001), which 7-Zip and other joiners open: three digits, more when the\n"
     "count needs them (--free-space keeps three and goes on with FILE.1000)",
     [](Options& o, std::string_view value) { o.paddedNames = parseNaming(value); }, kNamings},
    {"read-back", None, Scope::Split, "",
     "read every piece back from the disk, past the system's cache, and compare it\n"
     "with what was written: finds faulty disks and sticks smaller than they claim\n"
     "(one more read of every piece)",
     [](Options& o, std::string_view) { o.readBack = true; }},
    {"irregular", None, Scope::Merge, "",
     "join a set without a checksum file even when a piece before the last\n"
     "differs in size from the first, the usual sign of a piece cut short in\n"
     "transfer (without it the merge asks on the terminal, and refuses without one)",
     [](Options& o, std::string_view) { o.irregular = true; }},
    {"parity", None, Scope::Split, "",
     "also write FILE.par2 and FILE.vol0+1.par2, from which a merge, repair or\n"
     "'par2 repair FILE.par2' rebuild any one missing or damaged piece",
     [](Options& o, std::string_view) { o.parity = true; }},
    {"yes", None, Scope::SplitAndMerge, "",
     "replace an existing piece or joined file without asking",
     [](Options& o, std::string_view) { o.overwrite = OverwritePolicy::Always; }},
    {"no-clobber", None, Scope::SplitAndMerge, "", "never replace an existing piece or joined file",
     [](Options& o, std::string_view) { o.overwrite = OverwritePolicy::Never; }},
}};

struct GivenOption
{
    // Points into the static kOptions table; value stays empty for flags.
    const KnownOption* known;
    std::string value;
};

/** The arguments sorted into the options, in the order given, and the operands. */
struct Arguments
{
    std::vector<GivenOption> options;
    std::vector<std::string> operands;

    // True if the name was given at least once; an option repeated on the line is stored once per
    // time it appears.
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
    // Only the "--name" form is known, so "-y" or "-size" is reported as an unknown option under
    // its own name.
    const auto* known = name.starts_with("--") ? findOption(name.substr(2)) : nullptr;
    if (known == nullptr)
        throw UsageError("unknown option " + inQuotes(name) + "; see 'quillo-cli --help'");
    const bool takesValue = known->value != OptionValue::None;
    if (equals != std::string_view::npos) {
        if (!takesValue)
            throw UsageError("the option " + inQuotes(name) + " takes no value");
        // "--size=12K" gives the value "12K"; an option that takes a value still accepts an empty
        // "=" value here.
        return {known, std::string(arg.substr(equals + 1))};
    }
    if (!takesValue)
        return {known, {}};
    if (i + 1 == args.size())
        throw UsageError("the option " + inQuotes(name) + " needs a value");
    // The value comes from the next argument whatever it looks like, so "--dest --yes" makes
    // "--yes" the folder name. Advancing i keeps the caller's loop from reading that argument
    // again.
    return {known, args[++i]};
}

Arguments sortArguments(const std::vector<std::string>& args)
{
    Arguments sorted;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The first "--" is consumed and ends option parsing; any later "--" and anything starting
        // with '-' become operands.
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (optionsEnded || arg.size() < 2 || arg.front() != '-')
            sorted.operands.push_back(args[i]);
        else
            sorted.options.push_back(readOption(args, i));
    }
    return sorted;
}

constexpr std::array<CommandName, 4> kCommands{{
    {"split", Command::Split},
    {"merge", Command::Merge},
    {"verify", Command::Verify},
    {"repair", Command::Repair},
}};

Command readCommand(const std::vector<std::string>& operands)
{
    // Options may stand before or after the command, since sorting has already taken them out; the
    // first operand left over is the command.
    if (operands.empty())
        throw UsageError(
            "missing command: 'split', 'merge', 'verify' or 'repair'; see 'quillo-cli --help'");
    for (const auto& [name, command] : kCommands) {
        if (operands.front() == name)
            return command;
    }
    throw UsageError("unknown command " + inQuotes(operands.front()) +
                     "; the commands are 'split', 'merge', 'verify' and 'repair'");
}

// The one operand after the command.
std::string readFile(Command command, const std::vector<std::string>& operands)
{
    // operands[0] is the command and operands[1] the file; the message names what the chosen
    // command expects.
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
    // Distinct names are counted, so "--size 1K --size 2K" passes this check, and the later value
    // wins when the options are applied in order.
    if (std::count_if(kSizeChoices.begin(), kSizeChoices.end(),
                      [&](std::string_view name) { return arguments.has(name); }) > 1)
        throw UsageError("give only one of '--size', '--preset', '--parts' and '--free-space'");
    if (arguments.has("yes") && arguments.has("no-clobber"))
        throw UsageError("give either '--yes' or '--no-clobber', not both");
}

void apply(Options& options, const GivenOption& given)
{
    // For example, "verify FILE --yes" stops here because --yes is scoped to split and merge.
    // appliesTo is always true for Scope::Any, so the Any case only completes the switch.
    if (!appliesTo(given.known->scope, options.command)) {
        const auto name = "'--" + std::string(given.known->name) + "'";
        switch (given.known->scope) {
        case Scope::Split:
            throw UsageError("the option " + name + " applies only to 'split'");
        case Scope::SplitAndMerge:
            throw UsageError("the option " + name + " applies only to 'split' and 'merge'");
        case Scope::Merge:
            throw UsageError("the option " + name + " applies only to 'merge'");
        case Scope::Any:
            break;
        }
    }
    // The setter may still throw for a bad value. Options are applied in the order given, so the
    // first bad one is the one reported.
    given.known->apply(options, given.value);
}

// `text` with each {token} of `values` replaced by its value.
std::string filledIn(std::string text,
                     std::span<const std::pair<std::string_view, std::string>> values)
{
    for (const auto& [token, value] : values) {
        // The search resumes after the inserted value, so a value that contains its own token is
        // not expanded again.
        for (auto at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

} // namespace

std::string withSetNames(std::string text)
{
    // The suffixes of the set's checksum, whole-file checksum, batch and shell-script files, as
    // the help text and other callers write them.
    const std::array<std::pair<std::string_view, std::string>, 4> names{{
        {"{sums}", std::string(kChecksumSuffix)},
        {"{whole}", std::string(kWholeChecksumSuffix)},
        {"{bat}", std::string(kBatchSuffix)},
        {"{sh}", std::string(kScriptSuffix)},
    }};
    return filledIn(std::move(text), names);
}

std::span<const CommandName> commandNames()
{
    return kCommands;
}

bool appliesTo(Scope scope, Command command)
{
    switch (scope) {
    case Scope::Any:
        return true;
    case Scope::Split:
        return command == Command::Split;
    case Scope::SplitAndMerge:
        return command == Command::Split || command == Command::Merge;
    case Scope::Merge:
        return command == Command::Merge;
    }
    // Reached only with a value outside the enumerators, which the switch above covers in full.
    return false;
}

std::vector<OptionDescription> knownOptions()
{
    const std::array<std::pair<std::string_view, std::string>, 3> tables{{
        {"{presets}", presetList(" or ", true)},
        {"{buffers}", bufferRange()},
        {"{buffer}", std::to_string(kDefaultBufferMiB)},
    }};
    std::vector<OptionDescription> options;
    options.reserve(kOptions.size());
    // Table tokens are filled in first, then the set's file names, giving the finished text that
    // --help shows.
    for (const auto& known : kOptions)
        options.push_back({known.name, known.value, known.scope, known.argument,
                           withSetNames(filledIn(std::string(known.text), tables)), known.choices});
    return options;
}

Options parseCommandLine(const std::vector<std::string>& args)
{
    const auto arguments = sortArguments(args);
    Options options;
    // The default Options is returned before any command or file is read, so "quillo-cli --help"
    // needs no operands, and any other errors on the line are not reported.
    if (arguments.has("help"))
        return options;
    if (arguments.has("version")) {
        options.command = Command::Version;
        return options;
    }
    // The command has to be known before the options are applied, because each option's scope is
    // checked against it.
    options.command = readCommand(arguments.operands);
    options.file = readFile(options.command, arguments.operands);
    checkCombinations(arguments);
    for (const auto& given : arguments.options)
        apply(options, given);
    // Every command other than split works from the first piece of a set, so a file name that
    // isIsFirstPiece rejects stops the parse after all option values have passed their checks.
    if (options.command != Command::Split && !isFirstPiece(options.file))
        throw UsageError(inQuotes(options.file) +
                         " does not end in '.1' (or '.01', '.001', ...); give the first piece of "
                         "the set");
    return options;
}

std::string versionText()
{
    // config::kVersion is appended after the program name, giving text in the form "quillo-cli
    // <version>".
    return std::string("quillo-cli ") + config::kVersion;
}

} // namespace quillo::cli
