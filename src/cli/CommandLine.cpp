#include "CommandLine.h"

#include "Paths.h"
#include "QuilloConfig.h"
#include "UsageError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <string_view>

namespace quillo::cli {

namespace {

constexpr std::uint64_t kMaxPieceSize = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kMaxCacheMiB = 16;

enum class Id
{
    Help,
    Version,
    Size,
    Preset,
    FreeSpace,
    Dest,
    NewFolder,
    Cache,
    AutoCache,
    DeleteSource,
    Batch,
    Yes,
    NoClobber
};

struct KnownOption
{
    std::string_view name;
    Id id;
    bool takesValue;
    bool splitOnly;
};

constexpr std::array kOptions{
    KnownOption{"help", Id::Help, false, false},
    KnownOption{"version", Id::Version, false, false},
    KnownOption{"size", Id::Size, true, true},
    KnownOption{"preset", Id::Preset, true, true},
    KnownOption{"free-space", Id::FreeSpace, false, true},
    KnownOption{"dest", Id::Dest, true, false},
    KnownOption{"new-folder", Id::NewFolder, false, false},
    KnownOption{"cache", Id::Cache, true, true},
    KnownOption{"auto-cache", Id::AutoCache, false, false},
    KnownOption{"delete-source", Id::DeleteSource, false, true},
    KnownOption{"batch", Id::Batch, false, true},
    KnownOption{"yes", Id::Yes, false, false},
    KnownOption{"no-clobber", Id::NoClobber, false, false},
};

struct Preset
{
    std::string_view name;
    std::uint32_t bytes;
};

constexpr std::array kPresets{
    Preset{"1.44M", 1457664},
    Preset{"100M", 100431872},
    Preset{"120M", 125958144},
    Preset{"250M", 262144000},
};

struct GivenOption
{
    const KnownOption* known;
    std::string value;
};

std::string inQuotes(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Plain decimal digits only: no sign, no blanks, no hexadecimal.
std::optional<std::uint64_t> parseCount(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::uint32_t parseSize(std::string_view text)
{
    std::uint64_t unit = 1;
    auto digits = text;
    if (!digits.empty()) {
        const char last =
            static_cast<char>(std::toupper(static_cast<unsigned char>(digits.back())));
        if (last == 'K' || last == 'M') {
            unit = last == 'K' ? 1024 : 1024 * 1024;
            digits.remove_suffix(1);
        }
    }
    const auto count = parseCount(digits);
    // A count too long for 64 bits is certainly too large, not "not a number".
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!allDigits)
        throw UsageError("the piece size " + inQuotes(text) +
                         " is not a number of bytes, or a number followed by K or M");
    if (count && *count == 0)
        throw UsageError("the piece size " + inQuotes(text) + " is zero");
    if (!count || *count > kMaxPieceSize / unit)
        throw UsageError("the piece size " + inQuotes(text) + " is larger than 4294967295 bytes");
    return static_cast<std::uint32_t>(*count * unit);
}

std::uint32_t parsePreset(std::string_view text)
{
    for (const auto& preset : kPresets) {
        if (equalsIgnoringCase(text, preset.name))
            return preset.bytes;
    }
    throw UsageError("the preset " + inQuotes(text) + " is not one of 1.44M, 100M, 120M and 250M");
}

std::uint32_t parseCache(std::string_view text)
{
    const auto count = parseCount(text);
    if (!count || *count < 1 || *count > kMaxCacheMiB)
        throw UsageError("the cache size " + inQuotes(text) +
                         " is not a whole number from 1 to 16");
    return static_cast<std::uint32_t>(*count);
}

const KnownOption* findOption(std::string_view name)
{
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const KnownOption& known) { return known.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

bool given(const std::vector<GivenOption>& options, Id id)
{
    return std::any_of(options.begin(), options.end(),
                       [&](const GivenOption& option) { return option.known->id == id; });
}

void apply(Options& options, const GivenOption& option)
{
    switch (option.known->id) {
    case Id::Help:
    case Id::Version:
        break;
    case Id::Size:
        options.method = smFixedSize;
        options.splitSize = parseSize(option.value);
        break;
    case Id::Preset:
        options.method = smFixedSize;
        options.splitSize = parsePreset(option.value);
        break;
    case Id::FreeSpace:
        options.method = smFreeSpace;
        break;
    case Id::Dest:
        if (option.value.empty())
            throw UsageError("the option '--dest' needs a folder name");
        options.dest = option.value;
        break;
    case Id::NewFolder:
        options.newFolder = true;
        break;
    case Id::Cache:
        options.cacheMiB = parseCache(option.value);
        break;
    case Id::AutoCache:
        options.autoCache = true;
        break;
    case Id::DeleteSource:
        options.deleteSource = true;
        break;
    case Id::Batch:
        options.batch = true;
        break;
    case Id::Yes:
        options.overwrite = OverwritePolicy::Always;
        break;
    case Id::NoClobber:
        options.overwrite = OverwritePolicy::Never;
        break;
    }
}

} // namespace

Options parseCommandLine(const std::vector<std::string>& args)
{
    std::vector<GivenOption> options;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        const auto name = arg.substr(0, equals);
        const auto* known = name.starts_with("--") ? findOption(name.substr(2)) : nullptr;
        if (known == nullptr)
            throw UsageError("unknown option " + inQuotes(name) + "; see 'quillo-cli --help'");
        GivenOption option{known, {}};
        if (equals != std::string_view::npos) {
            if (!known->takesValue)
                throw UsageError("the option " + inQuotes(name) + " takes no value");
            option.value = arg.substr(equals + 1);
        } else if (known->takesValue) {
            if (i + 1 == args.size())
                throw UsageError("the option " + inQuotes(name) + " needs a value");
            option.value = args[++i];
        }
        options.push_back(std::move(option));
    }

    Options result;
    if (given(options, Id::Help))
        return result;
    if (given(options, Id::Version)) {
        result.command = Command::Version;
        return result;
    }

    if (operands.empty())
        throw UsageError("missing command: 'split' or 'merge'; see 'quillo-cli --help'");
    if (operands.front() == "split")
        result.command = Command::Split;
    else if (operands.front() == "merge")
        result.command = Command::Merge;
    else
        throw UsageError("unknown command " + inQuotes(operands.front()) +
                         "; the commands are 'split' and 'merge'");
    const bool split = result.command == Command::Split;
    if (operands.size() < 2)
        throw UsageError(split ? "missing the file to split"
                               : "missing the first piece to join (a name ending in '.1')");
    if (operands.size() > 2)
        throw UsageError("extra operand " + inQuotes(operands[2]) + "; give one file");
    result.file = operands[1];
    if (result.file.empty())
        throw UsageError("the file name is empty");

    const int sizeChoices = static_cast<int>(given(options, Id::Size)) +
                            static_cast<int>(given(options, Id::Preset)) +
                            static_cast<int>(given(options, Id::FreeSpace));
    if (sizeChoices > 1)
        throw UsageError("give only one of '--size', '--preset' and '--free-space'");
    if (given(options, Id::Yes) && given(options, Id::NoClobber))
        throw UsageError("give either '--yes' or '--no-clobber', not both");

    for (const auto& option : options) {
        if (option.known->splitOnly && !split)
            throw UsageError("the option '--" + std::string(option.known->name) +
                             "' applies only to 'split'");
        apply(result, option);
    }

    if (!split && path::extension(result.file) != ".1")
        throw UsageError(inQuotes(result.file) +
                         " does not end in '.1'; give the first piece of the set");
    return result;
}

std::string usageText()
{
    return R"(Usage: quillo-cli split [options] FILE
       quillo-cli merge [options] FIRST.1
       quillo-cli --help | --version

Splits FILE into the pieces FILE.1, FILE.2, ... or joins such pieces back into one file.

Split options:
  --size N[K|M]      pieces of N bytes (K = 1024, M = 1048576), up to 4294967295 bytes
  --preset SIZE      pieces for a medium: 1.44M (the default), 100M, 120M or 250M
  --free-space       fill the free space of the destination disk, then ask for the next one
  --cache MIB        transfer MIB mebibytes at a time, 1 to 16 (default 2)
  --delete-source    delete FILE once every piece is complete and on the disk
  --batch            also write FILE.bat, which joins the pieces on Windows without this program

Split and merge options:
  --dest DIR         the folder for the pieces or the joined file (default: the source's folder)
  --new-folder       create DIR when it does not exist (one level)
  --auto-cache       transfer a whole piece at a time
  --yes              replace an existing piece or joined file without asking
  --no-clobber       never replace an existing piece or joined file

Without --yes or --no-clobber, replacing a file is asked on the terminal, and declined when
there is none. Options may come before or after the operand; '--' ends the options.

Exit status: 0 done; 1 no such file; 2 the destination is missing or cannot be written to;
3 split: the file is empty, merge: writing the joined file failed; 4 split: a disk change was
declined, merge: the joined file exists and was kept; 5 split failed; 6 an existing piece was
kept, so the split stopped; 64 a wrong command line.
)";
}

std::string versionText()
{
    return std::string("quillo-cli ") + config::kVersion;
}

} // namespace quillo::cli
