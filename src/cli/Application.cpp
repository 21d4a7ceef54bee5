/*
 * Runs one quillo-cli command from its arguments: split, merge, verify or repair, with help and
 * version answered at once. run parses the command line, makes a Prompter that knows the start
 * folder, and dispatches. split and merge turn the file and destination into absolute paths and
 * refuse bad ones in plain words. They then set up an EasySplit or EasyMerge whose callbacks send
 * questions to the Prompter and progress to a ProgressMeter. verify and repair share checkSet,
 * which checks the set against its checksum file before repair rebuilds one piece from the parity
 * files. Each command prints a closing sentence and returns an exit code, and a received signal's
 * status replaces it when the run did not complete.
 */
#include "Application.h"

#include "CommandLine.h"
#include "Console.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "ExitStatus.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "Interrupts.h"
#include "Manual.h"
#include "MergeBatch.h"
#include "Paths.h"
#include "PieceNames.h"
#include "PieceRebuilder.h"
#include "Prompter.h"
#include "QuilloConfig.h"
#include "Quoting.h"
#include "ReceiverScripts.h"
#include "ResultText.h"
#include "SourceRemoval.h"
#include "SplitSizes.h"
#include "SystemErrors.h"
#include "UsageError.h"
#include "VerifySet.h"

#include <algorithm>
#include <ostream>

namespace quillo::cli {

namespace {

// The settings the split and the merge share.
template <typename Engine>
void setTransfer(Engine& engine, const Options& options, const std::string& dest)
{
    // Any engine with these three setters fits; EasySplit and EasyMerge are both passed in here.
    engine.setDestFolder(dest);
    engine.setNewFolder(options.newFolder);
    engine.setAutoCache(options.autoCache);
}

// The piece size is handed over only for the fixed-size method. The cache setting, given in MiB,
// is turned into bytes by multiplying by kMebibyte.
void configure(EasySplit& split, const Options& options, std::uint32_t pieceSize)
{
    split.setSplitMethod(options.method);
    if (options.method == smFixedSize)
        split.setSplitSize(pieceSize);
    split.setCacheSize(options.cacheMiB * kMebibyte);
    split.setChecksum(options.checksum);
    split.setReadBack(options.readBack);
    split.setParity(options.parity);
    split.setReceiverScripts(options.batch);
    split.setPaddedNames(options.paddedNames);
}

// What one checked file's line says when it is not a match.
std::string verifyLine(const VerifyReport::Entry& entry)
{
    using State = VerifyReport::Entry::State;
    // Every State is covered, and Match gives an empty string; reportVerified calls this only for
    // entries that are not a Match.
    switch (entry.state) {
    case State::Mismatch:
        return inQuotes(entry.path) + " does not match its checksum";
    case State::Missing:
        return inQuotes(entry.path) + " is missing";
    case State::NotAFile:
        return inQuotes(entry.path) + " " + describe({{}, entry.error});
    case State::Unreadable:
        // A file locked by another program gets its own sentence instead of the raw error text.
        if (syscode::meansHeldByAnotherProgram(entry.error))
            return heldByAnotherSentence(entry.path);
        return inQuotes(entry.path) + " cannot be read (" + describe({{}, entry.error}) + ")";
    case State::Match:
        break;
    }
    return {};
}

// The lambdas capture meter, prompter, fileSystem and lastDiskAsked by reference, so all four must
// outlive every call the engine makes. In split they are locals that live through split.split().
// lastDiskAsked keeps the piece whose disk was last asked for, which later goes into
// SplitFacts.diskAsked.
void connect(EasySplit& split, ProgressMeter& meter, Prompter& prompter, FileSystem& fileSystem,
             std::uint32_t& lastDiskAsked)
{
    split.setOnNeedDiskAt([&](DiskRequest& request) {
        lastDiskAsked = request.piece;
        // A run started on the full disk would keep it from being taken out.
        fileSystem.leaveCurrentDirectory();
        prompter.askForDisk(request, false, meter);
    });
    // fill is an out-parameter: the engine reads the Prompter's answer from it after the call.
    split.setOnFillDisk([&](const std::string& folder, std::uint64_t freeBytes, bool& fill) {
        fill = prompter.mayFillDisk(folder, freeBytes, meter);
    });
    split.setOnOverWrite([&](const std::string& fileName, bool& overWrite) {
        overWrite = prompter.mayReplace(fileName, meter);
    });
    split.setOnOverWriteSet([&](const std::vector<std::string>& fileNames, bool& overWrite) {
        overWrite = prompter.mayReplaceAll(fileNames, meter);
    });
    split.setOnProgress([&](std::uint32_t percentDone) { meter.update(percentDone); });
    split.setOnByteProgress([&](std::uint64_t bytesDone) { meter.updateBytes(bytesDone); });
}

// Works like the split version, except that askForDisk gets true for a join and no disk number is
// recorded.
void connect(EasyMerge& merge, ProgressMeter& meter, Prompter& prompter, FileSystem& fileSystem)
{
    merge.setOnNeedDisk([&](DiskRequest& request) {
        fileSystem.leaveCurrentDirectory();
        prompter.askForDisk(request, true, meter);
    });
    merge.setOnOverWrite([&](const std::string& fileName, bool& overWrite) {
        overWrite = prompter.mayReplace(fileName, meter);
    });
    merge.setOnProgress([&](std::uint32_t percentDone) { meter.update(percentDone); });
    merge.setOnByteProgress([&](std::uint64_t bytesDone) { meter.updateBytes(bytesDone); });
}

// Any std::exception that escapes merge() becomes mrFailed, so the caller always has a MergeResult
// to report.
MergeResult join(EasyMerge& merge)
{
    try {
        return merge.merge();
    } catch (const std::exception&) {
        // Only the overwrite question's errors come through, and it asks nothing that throws
        // short of running out of memory.
        return mrFailed;
    }
}

// A run that a signal stopped ends as the shell expects of a program the signal ended; a run
// that completed before it could stop keeps its own status.
std::optional<int> interruptedStatus(bool complete)
{
    // Completion wins. If Ctrl-C lands after the last piece is written, the run still exits with
    // the command's own status.
    const auto signal = interrupts::received();
    if (signal == 0 || complete)
        return std::nullopt;
    return interrupts::statusFor(signal);
}

// A completed run's sentence goes to report, and any other outcome's to error.
void announce(Console& console, bool complete, const std::string& sentence)
{
    if (complete)
        console.report(sentence);
    else
        console.error(sentence);
}

} // namespace

// Only references to fileSystem and console are kept, so both must outlive the Application; the
// clock is moved in.
Application::Application(FileSystem& fileSystem, Console& console, ProgressMeter::Clock clock)
    : m_fileSystem(fileSystem), m_console(console), m_clock(std::move(clock))
{}

// Help and version print and return Done before any Prompter is made. A UsageError from parsing
// becomes the Usage exit code.
int Application::run(const std::vector<std::string>& args)
{
    Options options;
    try {
        options = parseCommandLine(args);
    } catch (const UsageError& error) {
        m_console.error(error.what());
        return code(ExitStatus::Usage);
    }
    if (options.command == Command::Help) {
        m_console.out() << usageText() << std::flush;
        return code(ExitStatus::Done);
    }
    if (options.command == Command::Version) {
        m_console.out() << versionText() << '\n' << std::flush;
        return code(ExitStatus::Done);
    }
    // The start folder is recorded before any disk request can make the file system leave the
    // current directory.
    Prompter prompter(m_console, options.overwrite);
    prompter.setStartFolder(m_fileSystem.currentDirectory());
    try {
        switch (options.command) {
        case Command::Split:
            return split(options, prompter);
        case Command::Merge:
            return merge(options, prompter);
        case Command::Repair:
            return repair(options);
        // Verify and any command not named above land here.
        default:
            return verify(options);
        }
    } catch (const interrupts::Stopped&) {
        // Only verify, which has no engine to cancel, stops this way.
        m_console.error((options.command == Command::Repair ? "repairing " : "checking ") +
                        inQuotes(options.file) + " was stopped");
        // The exit status comes from the signal that was received.
        return interrupts::statusFor(interrupts::received());
    } catch (const std::exception& error) {
        // Memory, or a path the standard library refused: the engines catch their own.
        static constexpr std::pair<const char*, ExitStatus> kUnexpected[] = {
            {"splitting", ExitStatus::SplitFailed},
            {"joining", ExitStatus::JoinFailed},
            {"checking", ExitStatus::Mismatch}};
        // Split picks entry 0, Merge entry 1, and anything else entry 2. For example, an exception
        // during repair prints "checking … failed" and exits with Mismatch.
        const auto& [doing, status] = kUnexpected[options.command == Command::Split   ? 0
                                                  : options.command == Command::Merge ? 1
                                                                                      : 2];
        m_console.error(std::string(doing) + " " + inQuotes(options.file) + " failed (" +
                        error.what() + ")");
        return code(status);
    }
}

// Each check runs before any piece is written: source, destination, batch name, then piece size.
// Each refusal has its own exit code.
int Application::split(const Options& options, Prompter& prompter)
{
    const auto places = resolve(options);
    if (!places)
        return code(ExitStatus::NoSource);
    const auto source = checkSource(places->file);
    if (source.status != ExitStatus::Done)
        return code(source.status);
    if (!destinationUsable(options, places->dest))
        return code(ExitStatus::BadDestination);
    if (options.batch && !batchMayName(places->file, places->dest))
        return code(ExitStatus::Usage);
    // this-> is needed because the local being declared is also called pieceSize and already hides
    // the member in its own initializer.
    const auto pieceSize = this->pieceSize(options, places->file, source.size);
    if (!pieceSize)
        return code(ExitStatus::Usage);

    EasySplit split(m_fileSystem);
    split.setSourceFN(places->file);
    setTransfer(split, options, places->dest);
    configure(split, options, *pieceSize);
    // The pieces become the only copy: each disk's must be on it before the next is asked for.
    split.setSyncPieces(options.deleteSource);
    // The meter's total is the source's size, so percent and byte progress refer to the whole
    // file.
    ProgressMeter meter(m_console.err(), m_console.errorIsTerminal(), source.size, m_clock);
    std::uint32_t lastDiskAsked = 0;
    connect(split, meter, prompter, m_fileSystem, lastDiskAsked);
    // The Watch lives only while split() runs, so it is gone before meter.finish and the
    // reporting.
    const auto result = [&] {
        const interrupts::Watch watch(split);
        return split.split();
    }();
    meter.finish();

    // Scripts and source deletion run only after a complete split. If they fail, the exit is
    // SplitFailed and no closing sentence is printed.
    if (result == srComplete && !finishSplit(options, split))
        return code(ExitStatus::SplitFailed);
    const SplitFacts facts{.source = split.sourceFN(),
                           .destFolder = split.destFolder(),
                           .pieceCount = split.pieceCount(),
                           .firstPieceOnThisDisk = split.firstPieceOnThisDisk(),
                           .plannedPieces = split.plannedPieces(),
                           .diskAsked = lastDiskAsked,
                           .keptFile = prompter.keptFile(),
                           .noTerminalToAsk = prompter.noTerminalToAsk(),
                           .failure = describe(split.lastFailure()),
                           .failedPiece = split.lastFailure().path,
                           .failedMedium = split.failedMedium()};
    announce(m_console, result == srComplete, splitSentence(result, facts));
    // The split still counts as complete. This line goes to error, but it does not change the exit
    // status.
    if (result == srComplete && split.checksumSkipped())
        m_console.error("no checksum file was written: the name " +
                        inQuotes(path::fileName(split.sourceFN())) +
                        " cannot stand in a checksum line (it holds a line end or a backslash)");
    // For a complete run, or one no signal stopped, the result's own code is used.
    return interruptedStatus(result == srComplete).value_or(code(exitStatus(result)));
}

int Application::merge(const Options& options, Prompter& prompter)
{
    const auto places = resolve(options);
    if (!places)
        return code(ExitStatus::NoSource);
    auto status = ExitStatus::Done;
    // Unlike split, a missing first piece can pass here when the parity files could rebuild it.
    if (!usableFirstPiece(places->file, status))
        return code(status);
    if (!destinationUsable(options, places->dest))
        return code(ExitStatus::BadDestination);

    EasyMerge merge(m_fileSystem);
    merge.setSourceFN(places->file);
    setTransfer(merge, options, places->dest);
    // The meter's total is the byte count of the pieces in the set, not of any single file.
    ProgressMeter meter(m_console.err(), m_console.errorIsTerminal(),
                        bytesOfPieces(m_fileSystem, places->file), m_clock);
    connect(merge, meter, prompter, m_fileSystem);
    // Both stay 0 unless the engine reports an irregular piece; the callback fills them for
    // MergeFacts.
    std::uint64_t irregularSize = 0;
    std::uint64_t firstSize = 0;
    merge.setOnIrregularPiece(
        [&](const std::string& fileName, std::uint64_t size, std::uint64_t first, bool& join) {
            irregularSize = size;
            firstSize = first;
            // options.irregular goes to the Prompter with the question and can preset its answer.
            join = prompter.mayJoinIrregular(fileName, size, first, options.irregular, meter);
        });
    // The rebuilt piece is checked against its checksum before it is joined: nothing to ask.
    merge.setOnRebuildPiece([&](const std::string& fileName, bool missing, bool&) {
        // The meter is paused around the message and resumed after it, so the line is written
        // while the meter is stopped.
        meter.pause();
        m_console.error(inQuotes(fileName) +
                        (missing ? " is missing" : " does not match its checksum") +
                        "; rebuilding it from the parity files");
        meter.resume();
    });
    const auto result = [&] {
        const interrupts::Watch watch(merge);
        return join(merge);
    }();
    meter.finish();

    const auto& failure = merge.lastFailure();
    // target is the destination folder followed by the first piece's file name with its extension
    // removed.
    const MergeFacts facts{.firstPiece = places->file,
                           .destFolder = merge.destFolder(),
                           .target =
                               merge.destFolder() +
                               std::string(path::fileName(path::withoutExtension(places->file))),
                           .pieceCount = merge.pieceCount(),
                           .noTerminalToAsk = prompter.noTerminalToAsk(),
                           .failure = describe(failure),
                           .busyFile = failure.path,
                           .missing = merge.missingPieces(),
                           .badPiece = merge.badPiece().empty() ? failure.path : merge.badPiece(),
                           .irregularPiece = merge.irregularPiece(),
                           .irregularSize = irregularSize,
                           .firstSize = firstSize};
    announce(m_console, result == mrComplete, mergeSentence(result, facts));
    // The rebuilt piece is mentioned only when the join completed; otherwise a rebuild failure, if
    // there was one, is printed.
    if (!merge.rebuiltPiece().empty() && result == mrComplete)
        m_console.report(inQuotes(merge.rebuiltPiece()) +
                         " was rebuilt from the parity files for this join and left as it was; "
                         "quillo-cli repair " +
                         inQuotes(places->file) + " puts the rebuilt piece in its place");
    else if (merge.rebuildFailure())
        m_console.error("the parity files could not rebuild the piece: " +
                        describe(merge.rebuildFailure()));
    if (const auto status = interruptedStatus(result == mrComplete))
        return *status;
    return code(exitStatus(result));
}

bool Application::usableFirstPiece(const std::string& first, ExitStatus& status)
{
    // The base name for the parity lookup is the first piece's path without its extension.
    if (!m_fileSystem.pathExists(first) &&
        PieceRebuilder::mayRebuild(m_fileSystem, std::string(path::withoutExtension(first)))) {
        status = ExitStatus::Done;
        return true;
    }
    // checkSource prints its own error and returns the matching status.
    status = checkSource(first).status;
    return status == ExitStatus::Done;
}

// A signal stops the check between reads (interrupts::Stopped).
std::optional<VerifyReport> Application::checkSet(const std::string& file, std::string& first,
                                                  ExitStatus& status)
{
    // status starts as NoSource so that a failed absolute() returns it; usableFirstPiece
    // overwrites it otherwise.
    auto absoluteFirst = absolute(file);
    status = ExitStatus::NoSource;
    if (!absoluteFirst || !usableFirstPiece(*absoluteFirst, status))
        return std::nullopt;
    first = std::move(*absoluteFirst);
    ProgressMeter meter(m_console.err(), m_console.errorIsTerminal(),
                        bytesOfPieces(m_fileSystem, first), m_clock);
    // This Watch has no engine. Instead, the progress callback throws Stopped before each meter
    // update once a signal has come, and run catches it.
    const interrupts::Watch watch;
    auto report = verifySet(m_fileSystem, first, [&](std::uint32_t percentDone) {
        interrupts::throwIfReceived();
        meter.update(percentDone);
    });
    meter.finish();
    return report;
}

// All three outcomes reach exitStatus(report); the first two print only the reason the set could
// not be checked.
int Application::verify(const Options& options)
{
    std::string first;
    auto status = ExitStatus::Done;
    const auto checked = checkSet(options.file, first, status);
    if (!checked)
        return code(status);
    const auto& report = *checked;
    switch (report.outcome) {
    case VerifyReport::Outcome::NoChecksumFile:
        m_console.error("there is no checksum file " + inQuotes(report.checksumFile) +
                        " beside the pieces");
        break;
    case VerifyReport::Outcome::ChecksumFileInvalid:
        m_console.error("the checksum file cannot be used (" + describe(report.failure) + ")");
        break;
    case VerifyReport::Outcome::Checked:
        reportVerified(report, first);
        break;
    }
    return code(exitStatus(report));
}

// Checks the set first, so that only a piece the checksum file finds missing or bad is rebuilt,
// and only when every other piece is intact.
int Application::repair(const Options& options)
{
    std::string first;
    auto status = ExitStatus::Done;
    const auto checked = checkSet(options.file, first, status);
    if (!checked)
        return code(status);
    const auto& report = *checked;
    // A rebuild is tried only for a checked set with at least one mismatch and a piece named as
    // rebuildable. Every other case prints why and returns the report's status.
    if (report.outcome != VerifyReport::Outcome::Checked || report.allMatch() ||
        report.rebuildable.empty()) {
        if (report.outcome == VerifyReport::Outcome::NoChecksumFile)
            m_console.error("there is no checksum file " + inQuotes(report.checksumFile) +
                            " beside the pieces, which a repair needs to find the bad piece");
        else if (report.outcome == VerifyReport::Outcome::ChecksumFileInvalid)
            m_console.error("the checksum file cannot be used (" + describe(report.failure) + ")");
        else if (report.allMatch())
            m_console.report("Every piece matches its checksum; there is nothing to repair");
        else {
            reportVerified(report, first);
            // The last clause is added only when no parity files are found beside the pieces.
            m_console.error(
                "the parity files cannot repair this set: they rebuild one piece "
                "when all the others match" +
                std::string(PieceRebuilder::available(m_fileSystem,
                                                      std::string(path::withoutExtension(first)))
                                ? ""
                                : ", and there are none beside the pieces"));
        }
        return code(exitStatus(report));
    }
    // A signal stops the rebuild between reads, and its temporary file goes with it.
    const interrupts::Watch watch;
    // The continue predicate turns false once any signal has been received, which ends the
    // rebuild.
    const auto failure = PieceRebuilder::repair(m_fileSystem, first, report.rebuildable,
                                                [] { return interrupts::received() == 0; });
    // The signal is checked before the failure, so an interrupted rebuild ends through Stopped in
    // run, not as a Mismatch.
    if (interrupts::received() != 0)
        throw interrupts::Stopped{};
    if (failure) {
        m_console.error(inQuotes(report.rebuildable) +
                        " could not be rebuilt: " + describe(failure));
        return code(ExitStatus::Mismatch);
    }
    m_console.report("Rebuilt " + inQuotes(report.rebuildable) +
                     " from the parity files; it matches its checksum");
    return code(ExitStatus::Done);
}

// Non-matching entries and any rebuild hint go to out. The summary sentence follows only when the
// report's status is Done.
void Application::reportVerified(const VerifyReport& report, const std::string& first)
{
    for (const auto& entry : report.entries) {
        if (entry.state != VerifyReport::Entry::State::Match)
            m_console.out() << verifyLine(entry) << '\n';
    }
    if (!report.rebuildable.empty()) {
        m_console.out() << inQuotes(report.rebuildable)
                        << " can be rebuilt from the parity files beside the pieces: "
                           "quillo-cli repair "
                        << inQuotes(first) << '\n';
    }
    if (report.wholeOfPieces == VerifyReport::Whole::Mismatch) {
        // Each piece matched its line: the lines do not describe the whole set.
        m_console.out() << "the pieces listed in " << inQuotes(report.checksumFile)
                        << ", joined in order, do not match the whole file's checksum in "
                        << inQuotes(report.wholeChecksumFile)
                        << " (a piece's line may have been removed)\n";
    }
    m_console.out() << std::flush;
    if (exitStatus(report) != ExitStatus::Done)
        return;
    // Sets of earlier versions keep the whole file's line in the one checksum file.
    const auto listings =
        report.wholeChecksumFile == report.checksumFile
            ? inQuotes(report.checksumFile)
            : inQuotes(report.checksumFile) + " and " + inQuotes(report.wholeChecksumFile);
    // The count is the number of entries in the report, including those printed above as not
    // matching.
    m_console.report("Every file listed in " + listings +
                     " matches its checksum, and so do the pieces joined in order (" +
                     std::to_string(report.entries.size()) + " checked)");
}

// Receiver scripts are written before the source is deleted. If a script fails, deletion is never
// reached, and the message says the source was kept.
bool Application::finishSplit(const Options& options, const EasySplit& split)
{
    const auto& source = split.sourceFN();
    if (options.batch) {
        try {
            writeReceiverScripts(m_fileSystem, split, config::kTitle, config::kUrlWeb);
        } catch (const ScriptError& error) {
            m_console.error("the pieces are complete, but " + inQuotes(error.path()) +
                            " could not be written (" + error.what() + ")" +
                            (options.deleteSource ? "; " + inQuotes(source) + " was kept" : ""));
            return false;
        }
    }
    // Short-circuit: deleteSource runs only when deletion was asked for.
    return !options.deleteSource || deleteSource(split);
}

bool Application::deleteSource(const EasySplit& split)
{
    const auto failure = deleteSplitSource(m_fileSystem, split);
    if (!failure)
        return true;
    m_console.error("the pieces are complete, but " + inQuotes(split.sourceFN()) +
                    " was kept: " + describe(failure));
    return false;
}

// Without --dest, the destination is the folder part of the absolute source path.
std::optional<Application::Places> Application::resolve(const Options& options)
{
    // Both made absolute now: a disk change leaves the current directory, which may lie on the
    // disk, and the engine keeps the names it was given.
    auto file = absolute(options.file);
    if (!file)
        return std::nullopt;
    auto dest = options.dest.empty() ? std::optional(std::string(path::folderPart(*file)))
                                     : absolute(options.dest);
    if (!dest)
        return std::nullopt;
    return Places{std::move(*file), std::move(*dest)};
}

// For example, with current folder "/work" and path "./a//b/": "." and the empty part are skipped,
// "a" and "b" are appended, and the trailing separator is restored, giving "/work/a/b/". An
// unreadable current folder gives nullopt after an error line.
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
        // When there is no separator, the clamp makes the rest of the string the last part.
        const auto end = std::min(path::firstSeparator(rest), rest.size());
        const auto part = rest.substr(0, end);
        // The min stops the last part's removal from running past the end of rest.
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

// Refuses a folder, a missing path or a non-plain file, then opens the file to get its size. A
// failed open or size is reported as held (Held) or unreadable (NoSource).
Application::SourceCheck Application::checkSource(const std::string& fileName)
{
    if (m_fileSystem.folderExists(fileName)) {
        m_console.error(inQuotes(fileName) + " is a folder, not a file");
        return {ExitStatus::NoSource};
    }
    if (!m_fileSystem.fileExists(fileName)) {
        m_console.error(inQuotes(fileName) + (m_fileSystem.pathExists(fileName)
                                                  ? " is not a plain file"
                                                  : " does not exist"));
        return {ExitStatus::NoSource};
    }
    const auto file = m_fileSystem.openRead(fileName);
    // A failed open counts as size -1 as well, so both failures share the branch below.
    const auto size = file ? file->size() : -1;
    if (size < 0) {
        // The error comes from the open file when size() failed, else from the failed open itself.
        const int error = file ? file->lastError() : file.error();
        if (syscode::meansHeldByAnotherProgram(error)) {
            m_console.error(heldByAnotherSentence(fileName));
            return {ExitStatus::Held};
        }
        m_console.error(inQuotes(fileName) + " cannot be read (" + syscode::message(error) + ")");
        return {ExitStatus::NoSource};
    }
    return {ExitStatus::Done, static_cast<std::uint64_t>(size)};
}

bool Application::destinationUsable(const Options& options, const std::string& dest)
{
    // Said here in plain words: the engine knows only that it cannot use the folder.
    if (m_fileSystem.folderExists(dest))
        return true;
    auto bare = dest; // "file/" names nothing, but the file is what the user meant
    // size() > 1 keeps a lone "/" from being trimmed to nothing.
    while (bare.size() > 1 && path::endsWithSeparator(bare))
        bare.pop_back();
    std::string why;
    if (m_fileSystem.fileExists(bare))
        why = " is a file, not a folder";
    else if (m_fileSystem.pathExists(bare))
        why = " is not a folder";
    else if (!options.newFolder)
        why = " does not exist ('--new-folder' creates it)";
    else
        return true; // the engine creates it
    m_console.error("the destination " + inQuotes(dest) + why);
    return false;
}

std::optional<std::uint32_t>
Application::pieceSize(const Options& options, const std::string& source, std::uint64_t sourceBytes)
{
    // An empty file is the engine's to report.
    if (options.parts == 0 || sourceBytes == 0)
        return options.splitSize;
    if (const auto bytes = equalPartBytes(sourceBytes, options.parts))
        return bytes;
    const auto parts = std::to_string(options.parts);
    // This holds exactly when the largest equal piece would exceed 4294967295 bytes. For example,
    // 8589934592 bytes in 2 parts gives (8589934591)/2 = 4294967295, so the pieces would be
    // 4294967296 bytes.
    if ((sourceBytes - 1) / options.parts >= std::numeric_limits<std::uint32_t>::max())
        m_console.error("'--parts " + parts + "' would make the pieces of " + inQuotes(source) +
                        " larger than 4294967295 bytes; give more parts");
    else
        m_console.error(inQuotes(source) + " (" + std::to_string(sourceBytes) +
                        " bytes) cannot be cut into " + parts +
                        " pieces of equal size; give fewer parts");
    return std::nullopt;
}

bool Application::batchMayName(const std::string& source, const std::string& dest)
{
    // Refused now rather than after the pieces are written.
    const auto problem = mergebatch::nameProblem(source, m_fileSystem.nameLimit(dest));
    if (problem == mergebatch::NameProblem::None)
        return true;
    const auto name = inQuotes(path::fileName(source));
    switch (problem) {
    case mergebatch::NameProblem::Unsafe:
        m_console.error("the name " + name +
                        " cannot stand in a batch file (it holds a double quote or a control "
                        "character)");
        break;
    case mergebatch::NameProblem::NotForWindows:
        m_console.error("Windows cannot hold the name " + name +
                        " (it holds one of \\ / : * ? < > |, ends in a space or a dot, or is a "
                        "device name such as CON)");
        break;
    case mergebatch::NameProblem::TooLong:
        m_console.error("the name " + name + " is too long for a batch file beside the pieces");
        break;
    case mergebatch::NameProblem::DefeatsChecks:
        m_console.error("the name " + name +
                        " holds a % and every letter the batch file's checks could use, so they "
                        "could not check its pieces");
        break;
    case mergebatch::NameProblem::None:
        break;
    }
    m_console.error("rename the file or split without '--batch'");
    return false;
}

} // namespace quillo::cli
