#include "MergeCommand.h"

#include "DiskPrompt.h"
#include "FailureReport.h"
#include "FileSystem.h"
#include "Guarded.h"
#include "MainContext.h"
#include "MergePage.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "OptionsPage.h"
#include "Paths.h"
#include "Prompts.h"
#include "SplitSizes.h"

#include <QAbstractButton>

namespace quillo {

namespace {

using Then = FailureReport::Then;

// The last row also covers results this table does not know.
constexpr FailureReport kFailures[] = {
    {mrNoSource, msg::MergeSourceInvalid, Then::FocusSource},
    {mrBadDestination, msg::MergeDestInvalid, Then::FocusFolder},
    // The user kept the file: nothing to report, the fields stay for another folder.
    {mrTargetNotReplaced, nullptr, Then::FocusFolder},
    {mrSourceBusy, msg::InUse, Then::FocusSource, FailureReport::Shows::FileName},
    {mrSetBusy, msg::SetBusy, Then::FocusFolder},
    {mrChecksumFileInvalid, msg::ChecksumFileInvalid, Then::FocusSource},
    {mrPiecesMissing, msg::PiecesMissing, Then::FocusSource, FailureReport::Shows::Files},
    {mrPieceGap, msg::PieceGap, Then::FocusSource, FailureReport::Shows::Files},
    {mrChecksumMismatch, msg::ChecksumMismatch, Then::FocusSource, FailureReport::Shows::Files},
    {mrDiskDeclined, msg::MergeDiskDeclined, Then::ResetPage},
    // The user said no to joining a set that looks cut short: there is nothing more to say.
    {mrIrregularPiece, nullptr, Then::FocusSource},
    {mrFailed, msg::ErrorFileSystem, Then::ResetPage},
};

} // namespace

MergeCommand::MergeCommand(MainContext& context, MergePage& page, const OptionsPage& options,
                           QObject* parent)
    : QObject(parent), m_context(context), m_page(page), m_options(options),
      m_engine(context.fileSystem())
{
    context.attachEngine(m_engine);
    m_engine.setOnNeedDisk([this](DiskRequest& request) {
        m_context.worker().onWindowThread([&] {
            const auto text =
                formatMessage(m_context.message(msg::InsertPieceDisk), {request.piece});
            DiskPrompt::ask(m_context, request, text);
        });
    });
    m_engine.setOnIrregularPiece([this](const std::string& fileName, std::uint64_t size,
                                        std::uint64_t firstSize, bool& join) {
        m_context.worker().onWindowThread(
            [&] { easyMergeIrregularPiece(fileName, size, firstSize, join); });
    });
    m_engine.setOnRebuildPiece([this](const std::string& fileName, bool missing, bool& rebuild) {
        m_context.worker().onWindowThread(
            [&] { easyMergeRebuildPiece(fileName, missing, rebuild); });
    });
    connectHandler(&page.commandButton(), &QAbstractButton::clicked, this,
                   &MergeCommand::sbMergeClick, &context.window());
    connect(&page, &MergePage::wasReset, this, [this] { m_engine.setCacheSize(kFloppyBytes); });
}

void MergeCommand::sbMergeClick()
{
    // While the merge runs, this button is its Cancel.
    if (m_context.worker().isWorking()) {
        m_context.worker().cancel();
        return;
    }
    // A missing first piece comes before everything about where the joined file goes.
    const auto source = m_page.firstPiece();
    if (source.empty()) {
        finish(mrNoSource);
        return;
    }
    if (m_page.folderText().isEmpty()) {
        finish(mrBadDestination);
        return;
    }
    m_engine.setSourceFN(source);
    m_engine.setDestFolder(m_context.enginePath(m_page.folderText()));
    m_engine.setNewFolder(m_options.newFolder());
    m_engine.setAutoCache(m_options.autoBuffer());
    finish(m_context.worker().run(
        {m_engine, m_page.commandButton(), bytesOfPieces(m_context.fileSystem(), source)},
        [this] { return int{m_engine.merge()}; }));
}

void MergeCommand::finish(int result)
{
    if (result == mrCancelled) {
        m_context.reportCancelled(msg::MergeStopped);
        return;
    }
    if (result != mrComplete) {
        const auto& rebuild = m_engine.rebuildFailure();
        reportFailure(kFailures, result, m_engine.lastFailure(), m_page, m_context,
                      checkedFiles(result),
                      rebuild ? formatMessage(m_context.message(msg::RebuildFailed),
                                              {m_context.describe(rebuild)})
                              : QString());
        return;
    }
    // SourceFN now names the last piece joined; the joined file bears the set's name.
    const auto joined = m_engine.destFolder() +
                        std::string(path::fileName(path::withoutExtension(m_engine.sourceFN())));
    auto text =
        m_context.message(msg::MergeCompleted) + QStringLiteral("\r\n\r\n") +
        formatMessage(
            m_context.countedMessage(msg::FilesMerged, msg::FilesMerged1, m_engine.pieceCount()),
            {m_engine.pieceCount()}) +
        QStringLiteral("\r\n") +
        formatMessage(m_context.message(msg::JoinedFile), {MainContext::fromEngine(joined)}) +
        QStringLiteral("\r\n") +
        m_context.message(m_engine.checked() ? msg::MergeChecked : msg::MergeNotChecked);
    if (const auto& rebuilt = m_engine.rebuiltPiece(); !rebuilt.empty())
        text += QStringLiteral("\r\n") + formatMessage(m_context.message(msg::PieceRebuilt),
                                                       {MainContext::fromEngine(rebuilt)});
    m_context.reportCompleted(text, msg::OpenJoinedFolder, m_engine.destFolder());
    m_page.reset();
}

void MergeCommand::easyMergeRebuildPiece(const std::string& fileName, bool missing, bool& rebuild)
{
    const auto text =
        formatMessage(m_context.message(missing ? msg::RebuildMissing : msg::RebuildDamaged),
                      {MainContext::fromEngine(fileName)});
    rebuild = Prompts::message(&m_context.window(), text, Prompts::Icon::Question,
                               Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

// Exact sizes: a piece a few bytes short shows the same rounded size as a whole one.
void MergeCommand::easyMergeIrregularPiece(const std::string& fileName, std::uint64_t size,
                                           std::uint64_t firstSize, bool& join)
{
    const auto text = formatMessage(m_context.message(msg::IrregularPiece),
                                    {MainContext::fromEngine(fileName), size, firstSize});
    join = Prompts::message(&m_context.window(), text, Prompts::Icon::Question,
                            Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

// The files the check of the set named: the missing pieces, or the one that differs.
QString MergeCommand::checkedFiles(int result) const
{
    QStringList names;
    if (result == mrPiecesMissing || result == mrPieceGap) {
        for (const auto& piece : m_engine.missingPieces())
            names.append(MainContext::fromEngine(piece));
    } else if (result == mrChecksumMismatch) {
        // Every piece matched but the whole did not: the joined file is the one named.
        const auto& bad = m_engine.badPiece();
        names.append(MainContext::fromEngine(bad.empty() ? m_engine.lastFailure().path : bad));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace quillo
