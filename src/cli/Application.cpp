#include "Application.h"

#include "CommandLine.h"
#include "Console.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "MergeBatch.h"
#include "Paths.h"
#include "PieceNames.h"
#include "PieceSync.h"
#include "QuilloConfig.h"
#include "UsageError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace quillo::cli {

namespace {

constexpr std::uint32_t kMiB = 1024 * 1024;

std::string inQuotes(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

std::string pieces(std::uint32_t count)
{
    return std::to_string(count) + (count == 1 ? " piece" : " pieces");
}

// What is left of a split that stopped before piece `stoppedAt`.
std::string completeBefore(std::uint32_t stoppedAt)
{
    if (stoppedAt <= 1)
        return "no piece was written";
    if (stoppedAt == 2)
        return "piece 1 is complete";
    return "pieces 1 to " + std::to_string(stoppedAt - 1) + " are complete";
}

// An answer as typed, without surrounding blanks and in lower case.
std::string trimmedLower(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string result;
    for (const char c : text)
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The piece number in a piece's name, 0 for another name.
std::uint32_t pieceNumber(std::string_view fileName)
{
    const auto extension = path::extension(fileName);
    std::uint32_t number = 0;
    if (extension.size() < 2)
        return 0;
    const auto* first = extension.data() + 1;
    const auto* last = extension.data() + extension.size();
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last ? number : 0;
}

// The bytes of the consecutive pieces beside the first one, counted as the merge will count them.
std::uint64_t bytesOfPieces(const std::string& firstPiece)
{
    const std::string base(path::withoutExtension(firstPiece));
    std::uint64_t total = 0;
    for (std::uint32_t number = 1; number != 0; ++number) {
        std::error_code error;
        const auto size = std::filesystem::file_size(pieceName(base, number), error);
        if (error)
            break;
        total += size;
    }
    return total;
}

} // namespace

Application::Application(FileSystem& fileSystem, Console& console, ProgressMeter::Clock clock)
    : m_fileSystem(fileSystem), m_console(console), m_clock(std::move(clock))
{}

int Application::run(const std::vector<std::string>& args)
{
    Options options;
    try {
        options = parseCommandLine(args);
    } catch (const UsageError& error) {
        m_console.error(error.what());
        return kUsageStatus;
    }
    m_overwrite = options.overwrite;
    m_keptFile.clear();
    m_noTerminalToAsk = false;

    switch (options.command) {
    case Command::Help:
        m_console.out() << usageText() << std::flush;
        return 0;
    case Command::Version:
        m_console.out() << versionText() << '\n' << std::flush;
        return 0;
    case Command::Split:
    case Command::Merge:
        break;
    }
    const bool isSplit = options.command == Command::Split;
    try {
        return isSplit ? split(options) : merge(options);
    } catch (const std::exception& error) {
        // Memory, or a path the standard library refused: the engines catch their own.
        m_console.error(std::string(isSplit ? "splitting" : "joining") + " " +
                        inQuotes(options.file) + " failed (" + error.what() + ")");
        return isSplit ? int{srFailed} : int{mrFailed};
    }
}

int Application::split(const Options& options)
{
    // Both made absolute now: the split moves the current directory.
    const auto source = absolute(options.file);
    if (!source)
        return srNoSource;
    const auto dest = options.dest.empty() ? std::optional(std::string(path::folderPart(*source)))
                                           : absolute(options.dest);
    if (!dest)
        return srNoSource;
    const auto size = checkSource(*source);
    if (!size)
        return srNoSource;
    if (options.batch) {
        // Refused now rather than after the pieces are written.
        try {
            mergebatch::checkName(*source);
        } catch (const InOutError&) {
            m_console.error("the name " + inQuotes(path::fileName(*source)) +
                            " cannot stand in a batch file (it holds a double quote or a control "
                            "character); rename the file or split without '--batch'");
            return kUsageStatus;
        }
    }

    EasySplit split(m_fileSystem);
    split.setSourceFN(*source);
    split.setDestFolder(*dest);
    split.setSplitMethod(options.method);
    if (options.method == smFixedSize)
        split.setSplitSize(options.splitSize);
    split.setCacheSize(options.cacheMiB * kMiB);
    split.setNewFolder(options.newFolder);
    split.setAutoCache(options.autoCache);

    ProgressMeter meter(m_console.err(), m_console.errorIsTerminal(), *size, m_clock);
    std::uint32_t diskAsked = 0;
    std::uint32_t firstOnThisDisk = 1;
    split.setOnNeedDisk([&](std::uint32_t diskId, bool& cont) {
        diskAsked = diskId;
        meter.pause();
        const auto answer = m_console.ask("No room for piece " + std::to_string(diskId) + " on " +
                                          split.destFolder() +
                                          ". Insert the next disk and press Enter, or type q to "
                                          "stop: ");
        meter.resume();
        if (!answer)
            m_noTerminalToAsk = !m_console.inputIsTerminal();
        cont = answer && trimmedLower(*answer) != "q";
        if (cont)
            firstOnThisDisk = diskId;
    });
    split.setOnOverWrite([&](const std::string& fileName, bool& overWrite) {
        overWrite = mayReplace(fileName, meter);
    });
    split.setOnProgress([&](std::uint32_t percentDone) { meter.update(percentDone); });

    const int result = split.split();
    meter.finish();

    const std::string noTerminal =
        m_noTerminalToAsk ? " (there is no terminal to ask; '--yes' replaces it)" : "";
    switch (result) {
    case srComplete:
        return finishSplit(options, split, firstOnThisDisk);
    case srNoSource:
        m_console.error(inQuotes(*source) + " does not exist");
        break;
    case srBadDestination:
        m_console.error("the destination folder " + inQuotes(split.destFolder()) +
                        " does not exist or cannot take pieces (network or optical drive)");
        break;
    case srEmptySource:
        m_console.error(inQuotes(*source) + " is empty; there is nothing to split");
        break;
    case srDiskDeclined:
        m_console.error((m_noTerminalToAsk ? "no room for piece " + std::to_string(diskAsked) +
                                                 " on " + inQuotes(split.destFolder()) +
                                                 " and no terminal to ask for the next disk"
                                           : std::string("disk change declined")) +
                        "; " + completeBefore(diskAsked));
        break;
    case srFailed:
        m_console.error("splitting " + inQuotes(*source) +
                        " failed (a read, write or memory error); the pieces written in " +
                        inQuotes(split.destFolder()) + " are not a complete set");
        break;
    case srPieceNotReplaced:
        m_console.error(inQuotes(m_keptFile) + " exists and was not replaced" + noTerminal +
                        ", so the split stopped; " + completeBefore(pieceNumber(m_keptFile)));
        break;
    default:
        m_console.error("splitting " + inQuotes(*source) + " ended with the unknown result " +
                        std::to_string(result));
        break;
    }
    return result;
}

int Application::finishSplit(const Options& options, const EasySplit& split,
                             std::uint32_t firstOnThisDisk)
{
    const auto& source = split.sourceFN();
    if (options.batch) {
        try {
            mergebatch::write(m_fileSystem, source, split.destFolder(), split.pieceCount(),
                              config::kTitle, config::kUrlWeb);
        } catch (const InOutError& error) {
            m_console.error(
                "the pieces are complete, but " +
                inQuotes(split.destFolder() + std::string(path::fileName(source)) + ".bat") +
                " could not be written (" + error.what() + ")" +
                (options.deleteSource ? "; " + inQuotes(source) + " was kept" : ""));
            return srFailed;
        }
    }
    if (options.deleteSource) {
        // The pieces become the only copy: they must be on the disk before the source goes.
        if (!syncPieces(split, firstOnThisDisk))
            return srFailed;
        if (!m_fileSystem.deleteFile(source)) {
            m_console.error("the pieces are complete, but " + inQuotes(source) +
                            " could not be deleted (" + systemMessage(m_fileSystem.lastError()) +
                            ")");
            return srFailed;
        }
    }
    m_console.out() << "Split " << inQuotes(source) << " into " << pieces(split.pieceCount())
                    << " in " << inQuotes(split.destFolder()) << ".\n"
                    << std::flush;
    return srComplete;
}

int Application::merge(const Options& options)
{
    const auto first = absolute(options.file);
    if (!first)
        return mrNoSource;
    const auto dest = options.dest.empty() ? std::optional(std::string(path::folderPart(*first)))
                                           : absolute(options.dest);
    if (!dest)
        return mrNoSource;
    if (!checkSource(*first))
        return mrNoSource;

    EasyMerge merge(m_fileSystem);
    merge.setSourceFN(*first);
    merge.setDestFolder(*dest);
    merge.setNewFolder(options.newFolder);
    merge.setAutoCache(options.autoCache);
    const auto target =
        merge.destFolder() + std::string(path::fileName(path::withoutExtension(*first)));

    ProgressMeter meter(m_console.err(), m_console.errorIsTerminal(), bytesOfPieces(*first),
                        m_clock);
    merge.setOnOverWrite([&](const std::string& fileName, bool& overWrite) {
        overWrite = mayReplace(fileName, meter);
    });
    merge.setOnProgress([&](std::uint32_t percentDone) { meter.update(percentDone); });

    int result = mrFailed;
    try {
        result = merge.merge();
    } catch (const std::exception&) {
        // Only the overwrite question's errors come through, and it asks nothing that throws
        // short of running out of memory.
        result = mrFailed;
    }
    meter.finish();

    switch (result) {
    case mrComplete:
        m_console.out() << "Joined " << pieces(merge.pieceCount()) << " into " << inQuotes(target)
                        << ".\n"
                        << std::flush;
        break;
    case mrNoSource:
        m_console.error(inQuotes(*first) + " does not exist");
        break;
    case mrBadDestination:
        m_console.error("the destination folder " + inQuotes(merge.destFolder()) +
                        " does not exist or cannot take the joined file (network or optical "
                        "drive)");
        break;
    case mrFailed:
        m_console.error("writing " + inQuotes(target) + " failed; it is incomplete");
        break;
    case mrTargetNotReplaced:
        m_console.error(
            inQuotes(target) + " exists and was not replaced" +
            (m_noTerminalToAsk ? " (there is no terminal to ask; '--yes' replaces it)" : "") +
            "; nothing was joined");
        break;
    default:
        m_console.error("joining into " + inQuotes(target) + " ended with the unknown result " +
                        std::to_string(result));
        break;
    }
    return result;
}

std::optional<std::string> Application::absolute(const std::string& path)
{
    if (path::isAbsolute(path))
        return path;
    const auto current = m_fileSystem.currentDirectory();
    if (current.empty()) {
        m_console.error("the current folder cannot be read, so " + inQuotes(path) +
                        " cannot be found; give a full path");
        return std::nullopt;
    }
    // "./" adds nothing; ".." stays, since it may lead back through a symbolic link.
    std::string result = path::withTrailingSeparator(current);
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto end = std::min(rest.find(path::kSeparator), rest.size());
        const auto part = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (part.empty() || part == ".")
            continue;
        if (!path::endsWithSeparator(result))
            result += path::kSeparator;
        result += part;
    }
    if (path::endsWithSeparator(path) && !path::endsWithSeparator(result))
        result += path::kSeparator;
    return result;
}

std::optional<std::uint64_t> Application::checkSource(const std::string& fileName)
{
    if (m_fileSystem.folderExists(fileName)) {
        m_console.error(inQuotes(fileName) + " is a folder, not a file");
        return std::nullopt;
    }
    if (!m_fileSystem.fileExists(fileName)) {
        std::error_code ignored;
        m_console.error(inQuotes(fileName) + (std::filesystem::exists(fileName, ignored)
                                                  ? " is not a plain file"
                                                  : " does not exist"));
        return std::nullopt;
    }
    const auto file = m_fileSystem.openRead(fileName);
    const auto size = file ? file->size() : -1;
    if (size < 0) {
        const int error = file ? file->lastError() : m_fileSystem.lastError();
        m_console.error(inQuotes(fileName) + " cannot be read (" + systemMessage(error) + ")");
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

bool Application::mayReplace(const std::string& fileName, ProgressMeter& meter)
{
    bool replace = false;
    switch (m_overwrite) {
    case OverwritePolicy::Always:
        replace = true;
        break;
    case OverwritePolicy::Never:
        replace = false;
        break;
    case OverwritePolicy::Ask: {
        meter.pause();
        const auto answer = m_console.ask(fileName + " exists. Replace it? [y/N] ");
        meter.resume();
        if (!answer)
            m_noTerminalToAsk = !m_console.inputIsTerminal();
        const auto word = answer ? trimmedLower(*answer) : std::string();
        replace = word == "y" || word == "yes";
        break;
    }
    }
    if (!replace)
        m_keptFile = fileName;
    return replace;
}

bool Application::syncPieces(const EasySplit& split, std::uint32_t firstOnThisDisk)
{
    const auto failure = syncSplitPieces(m_fileSystem, split, firstOnThisDisk);
    if (!failure)
        return true;
    m_console.error("the pieces are complete, but " + inQuotes(failure->path) +
                    " could not be forced onto the disk (" + systemMessage(failure->error) +
                    "), so " + inQuotes(split.sourceFN()) + " was kept");
    return false;
}

} // namespace quillo::cli
