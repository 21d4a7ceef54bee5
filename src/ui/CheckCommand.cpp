/*
 * Handles the Merge page's Check button. A click either cancels a check that is already running,
 * or runs verifySet over the chosen set on the worker thread. Progress is posted back to the
 * window from that thread. A cancel leaves verifySet by throwing CheckStopped out of the progress
 * callback. report() then ends the command in one of two ways: a UserError for a missing or
 * invalid checksum file or for bad entries, or an information message counting the pieces that
 * matched. The click is connected through connectHandler, so whatever the handler throws is shown
 * over the window.
 */
#include "CheckCommand.h"

#include "EasyMerge.h"
#include "EngineError.h"
#include "FileSystem.h"
#include "Guarded.h"
#include "MainContext.h"
#include "MergePage.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "Paths.h"
#include "Prompts.h"
#include "UserError.h"
#include "VerifySet.h"

#include <QAbstractButton>
#include <QStringList>

namespace quillo {

namespace {

/// Thrown out of the check's progress report when the user cancels; the check ends there.
struct CheckStopped
{
};

// Keeps only the file-name part of an engine path and converts it to display text, because the
// names in a report share one folder.
QString shownName(const std::string& path)
{
    return MainContext::fromEngine(std::string(path::fileName(path)));
}

} // namespace

CheckCommand::CheckCommand(MainContext& context, MergePage& page, QObject* parent)
    : QObject(parent), m_context(context), m_page(page)
{
    connectHandler(&page.checkButton(), &QAbstractButton::clicked, this,
                   &CheckCommand::sbCheckClick, &context.window());
}

void CheckCommand::sbCheckClick()
{
    auto& worker = m_context.worker();
    // While the check runs, this button is its Cancel.
    if (worker.isWorking()) {
        worker.cancel();
        return;
    }
    // An empty first piece means no source was chosen, so the source field gets the focus before
    // the error shows.
    const auto source = m_page.firstPiece();
    if (source.empty()) {
        m_page.focusSource();
        throw UserError(m_context.message(msg::MergeSourceInvalid));
    }
    VerifyReport found;
    bool stopped = false;
    // run() returns only after the worker thread has ended, so found and stopped are set before
    // they are read below. Any error from verifySet other than CheckStopped is rethrown here.
    worker.run(m_page.checkButton(), bytesOfPieces(m_context.fileSystem(), source), [&] {
        try {
            // Throwing from the progress callback is the only way to leave verifySet early. The
            // catch below turns that into a cancel report instead of an error.
            found = verifySet(m_context.fileSystem(), source, [&](std::uint32_t percentDone) {
                if (worker.stopRequested())
                    throw CheckStopped{};
                worker.postProgress(percentDone);
            });
        } catch (const CheckStopped&) {
            stopped = true;
        }
        // The result of run is not used here; the outcome travels in found and stopped.
        return 0;
    });
    if (stopped) {
        m_context.reportCancelled(msg::CheckStopped);
        return;
    }
    report(found, source);
}

void CheckCommand::report(const VerifyReport& report, const std::string& firstPiece)
{
    // A missing or invalid checksum file ends the command with an error. Only Checked goes on to
    // compare the entries.
    switch (report.outcome) {
    case VerifyReport::Outcome::NoChecksumFile:
        m_page.focusSource();
        throw UserError(formatMessage(m_context.message(msg::CheckNoChecksumFile),
                                      {MainContext::fromEngine(report.checksumFile)}));
    case VerifyReport::Outcome::ChecksumFileInvalid:
        m_page.focusSource();
        throw UserError(m_context.message(msg::ChecksumFileInvalid) + u'\n' +
                        MainContext::fromEngine(describe(report.failure)));
    case VerifyReport::Outcome::Checked:
        break;
    }
    // If any entry failed, the faults are thrown as one error and no success message shows.
    if (!report.allMatch())
        throw UserError(faults(report));
    // The joined file, when it lay beside the pieces, is the entry named after the set.
    const std::string joined(path::withoutExtension(firstPiece));
    // Example: with four entries whose last path equals the joined name, pieces is 3 and the
    // message gains the joined-file line. With no entries, joinedChecked is false and pieces is 0.
    const bool joinedChecked = !report.entries.empty() && report.entries.back().path == joined;
    const auto pieces = static_cast<std::uint32_t>(report.entries.size() - (joinedChecked ? 1 : 0));
    auto text = formatMessage(m_context.message(msg::CheckPassed), {pieces});
    if (joinedChecked)
        text += QStringLiteral("\r\n") + m_context.message(msg::CheckJoinedMatches);
    Prompts::message(&m_context.window(), text, Prompts::Icon::Information, Prompts::Buttons::Ok);
}

// One line per kind of fault, each naming its files.
QString CheckCommand::faults(const VerifyReport& report) const
{
    using State = VerifyReport::Entry::State;
    QStringList mismatched;
    QStringList missing;
    QStringList unreadable;
    // Matching entries add nothing. Every other state adds its entry to exactly one of the three
    // lists.
    for (const auto& entry : report.entries) {
        switch (entry.state) {
        case State::Match:
            break;
        case State::Mismatch:
            mismatched.append(shownName(entry.path));
            break;
        case State::Missing:
            missing.append(shownName(entry.path));
            break;
        case State::NotAFile:
        case State::Unreadable: {
            // The reason without the folder, which every name here shares.
            const auto reason =
                describe(EngineError{std::string(path::fileName(entry.path)), entry.error});
            unreadable.append(MainContext::fromEngine(reason));
            break;
        }
        }
    }
    QStringList lines;
    const auto separator = QStringLiteral(", ");
    if (!mismatched.isEmpty())
        lines.append(
            formatMessage(m_context.message(msg::CheckMismatch), {mismatched.join(separator)}));
    if (!missing.isEmpty())
        lines.append(
            formatMessage(m_context.message(msg::PiecesMissing), {missing.join(separator)}));
    if (!unreadable.isEmpty())
        lines.append(
            formatMessage(m_context.message(msg::CheckUnreadable), {unreadable.join(separator)}));
    // After the per-entry lists, a mismatch of the whole against the pieces adds one more line. A
    // file named in rebuildable adds another, and the two always come in this order.
    if (report.wholeOfPieces == VerifyReport::Whole::Mismatch)
        lines.append(m_context.message(msg::CheckWholeMismatch));
    if (!report.rebuildable.empty())
        lines.append(formatMessage(m_context.message(msg::CheckRebuildable),
                                   {shownName(report.rebuildable)}));
    // Each kind of fault gets its own line, with its file names joined by commas.
    return lines.join(u'\n');
}

} // namespace quillo
