#include "SplitCommand.h"

#include "BusyCursor.h"
#include "DiskPrompt.h"
#include "FailureReport.h"
#include "FileSizeText.h"
#include "FileSystem.h"
#include "Guarded.h"
#include "MainContext.h"
#include "MergeBatch.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "OptionsPage.h"
#include "Prompts.h"
#include "ReceiverScripts.h"
#include "SourceRemoval.h"
#include "SplitPage.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <limits>
#include <optional>

namespace quillo {

namespace {

using Then = FailureReport::Then;

// The last row also covers results this table does not know.
constexpr FailureReport kFailures[] = {
    {srNoSource, msg::SplitSourceInvalid, Then::FocusSource},
    {srBadDestination, msg::SplitDestInvalid, Then::FocusFolder},
    {srEmptySource, msg::SrcFileZero, Then::ResetPage},
    {srDiskDeclined, msg::CanceledChangingDisk, Then::ResetPage},
    {srPieceNotReplaced, msg::SplitCanceled, Then::ResetPage},
    {srSourceBusy, msg::InUse, Then::FocusSource, FailureReport::Shows::FileName},
    {srSetBusy, msg::SetBusy, Then::FocusFolder},
    // Nothing was written: the fields stay for a piece size or another folder.
    {srFillDeclined, msg::FillDeclined, Then::FocusFolder},
    {srFailed, msg::ErrorFileSystem, Then::ResetPage},
};

// The count of units the size field holds; nothing when it holds no whole number. A pasted
// negative number is no size either (0), and one past 64 bits is simply too large.
std::optional<std::uint64_t> unitCount(const QString& text)
{
    static const QRegularExpression kWholeNumber(QStringLiteral("^\\s*([+-]?)([0-9]+)\\s*$"));
    const auto match = kWholeNumber.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.capturedView(1) == u"-")
        return 0;
    bool fits = false;
    const auto count = match.captured(2).toULongLong(&fits);
    return fits ? count : std::numeric_limits<std::uint64_t>::max();
}

} // namespace

SplitCommand::SplitCommand(MainContext& context, SplitPage& page, const OptionsPage& options,
                           std::function<QString()> webAddress, QObject* parent)
    : QObject(parent), m_context(context), m_page(page), m_options(options),
      m_webAddress(std::move(webAddress)), m_engine(context.fileSystem())
{
    context.attachEngine(m_engine);
    context.attachSetQuestion(m_engine);
    m_engine.setOnNeedDiskAt([this](DiskRequest& request) {
        m_context.worker().onWindowThread([&] { easySplitNeedDisk(request); });
    });
    m_engine.setOnFillDisk([this](const std::string& folder, std::uint64_t freeBytes, bool& fill) {
        m_context.worker().onWindowThread([&] { easySplitFillDisk(folder, freeBytes, fill); });
    });
    connectHandler(&page.commandButton(), &QAbstractButton::clicked, this,
                   &SplitCommand::sbSplitClick, &context.window());
    connect(&page, &SplitPage::wasReset, this, [this] { m_engine.setCacheSize(kFloppyBytes); });
}

void SplitCommand::sbSplitClick()
{
    // While the split runs, this button is its Cancel.
    if (m_context.worker().isWorking()) {
        m_context.worker().cancel();
        return;
    }
    // The size comes first: nothing reaches the engine while it is wrong.
    applySplitSize();
    const auto source = m_context.enginePath(m_page.sourceText());
    // A missing source comes before everything about where the pieces go, as in the engine;
    // an empty field or a folder is no file either.
    if (m_page.sourceText().isEmpty() || !m_context.fileSystem().fileExists(source)) {
        finish(srNoSource);
        return;
    }
    if (m_page.folderText().isEmpty()) {
        // The engine would take the root folder, which is never what the user meant.
        finish(srBadDestination);
        return;
    }
    const auto dest = m_context.enginePath(m_page.folderText());
    if (m_page.writeBatch())
        mergebatch::checkName(source, m_context.fileSystem().nameLimit(dest));
    m_engine.setSourceFN(source);
    m_engine.setDestFolder(dest);
    m_engine.setNewFolder(m_options.newFolder());
    m_engine.setCacheSize(m_options.bufferBytes());
    m_engine.setAutoCache(m_options.autoBuffer());
    m_engine.setChecksum(m_options.checksum());
    m_engine.setPaddedNames(m_options.paddedNames());
    m_engine.setReadBack(m_options.readBack());
    m_engine.setParity(m_options.parity());
    m_engine.setReceiverScripts(m_page.writeBatch());
    // The pieces become the only copy: each disk's must be on it before the next is asked for.
    m_engine.setSyncPieces(m_page.deleteSource());
    runSplit(m_context.fileSystem().sizeOfFile(source).value_or(0));
}

void SplitCommand::runSplit(std::uint64_t sourceBytes)
{
    // Busy until the work after the split is done too; the result's message shows without.
    QString report;
    int result = srFailed;
    {
        const BusyCursor busy;
        result = m_context.worker().run({m_engine, m_page.commandButton(), sourceBytes},
                                        [this] { return int{m_engine.split()}; });
        if (result == srComplete)
            report = complete();
    }
    finish(result, report);
}

void SplitCommand::applySplitSize()
{
    switch (m_page.sizing()) {
    case SplitPage::Sizing::FreeSpace:
        m_engine.setSplitMethod(smFreeSpace);
        return;
    case SplitPage::Sizing::Custom: {
        const auto bytes = customSize();
        m_engine.setSplitMethod(smFixedSize);
        m_engine.setSplitSize(bytes);
        return;
    }
    case SplitPage::Sizing::Preset:
        m_engine.setSplitMethod(smFixedSize);
        m_engine.setSplitSize(m_page.presetBytes());
        return;
    case SplitPage::Sizing::Pieces:
        m_engine.setSplitMethod(smFixedSize);
        m_engine.setSplitSize(equalPartSize());
        return;
    }
}

std::uint32_t SplitCommand::equalPartSize()
{
    const auto parts = m_page.pieceCount();
    const auto source = m_context.enginePath(m_page.sourceText());
    const auto size =
        m_page.sourceText().isEmpty() ? std::nullopt : m_context.fileSystem().sizeOfFile(source);
    // A missing or empty source is reported as such by the checks that follow.
    if (!size || *size == 0)
        return kFloppyBytes;
    if (const auto bytes = equalPartBytes(*size, parts))
        return *bytes;
    m_page.focusPieceCount();
    if ((*size - 1) / parts >= std::numeric_limits<std::uint32_t>::max())
        throw UserError(m_context.message(msg::PartsTooLarge));
    throw UserError(formatMessage(m_context.message(msg::PartsNotEqual), {parts}));
}

std::uint32_t SplitCommand::customSize()
{
    const auto count = unitCount(m_page.customSizeText());
    const auto bytes = count ? pieceBytes(*count, m_page.sizeUnit()) : std::nullopt;
    if (bytes && *bytes > 0)
        return *bytes;
    m_page.focusCustomSize();
    throw UserError(m_context.message(!count        ? msg::CustSizeNotNumber
                                      : *count == 0 ? msg::CustSizeEmpty
                                                    : msg::CustSizeTooLarge));
}

void SplitCommand::finish(int result, const QString& report)
{
    if (result == srComplete) {
        // With disk spanning, the folder holds the last disk's pieces.
        m_context.reportCompleted(report, msg::OpenPiecesFolder, m_engine.destFolder());
        m_page.reset();
    } else if (result == srCancelled)
        m_context.reportCancelled(msg::SplitStopped, msg::SplitStopped1, m_engine.pieceCount());
    else if (result == srReadBackFailed)
        reportReadBackFailure();
    else
        reportFailure(kFailures, result, m_engine.lastFailure(), m_page, m_context, {},
                      whatIsLeft());
}

// The text names both the piece and the medium, more than a row of the failure table gives.
void SplitCommand::reportReadBackFailure()
{
    m_page.reset();
    auto text = formatMessage(m_context.message(msg::ReadBackDiffers),
                              {MainContext::fromEngine(m_engine.lastFailure().path),
                               MainContext::fromEngine(m_engine.failedMedium())});
    if (const auto left = whatIsLeft(); !left.isEmpty())
        text += u'\n' + left;
    throw UserError(text);
}

// A split that did not complete removed what it wrote on the disk in the drive; pieces on disks
// taken out before are out of its reach, and the user must know where they went.
QString SplitCommand::whatIsLeft() const
{
    QString note;
    const auto handedOver = m_engine.firstPieceOnThisDisk() - 1;
    if (handedOver > 0)
        note = formatMessage(m_context.countedMessage(msg::PiecesOnEarlierDisks,
                                                      msg::PiecesOnEarlierDisks1, handedOver),
                             {handedOver});
    if (m_engine.pieceCount() >= m_engine.firstPieceOnThisDisk())
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) +
                m_context.message(msg::PiecesRemoved);
    return note;
}

QString SplitCommand::complete()
{
    const auto& source = m_engine.sourceFN();
    const auto kept =
        m_page.deleteSource() ? deleteSplitSource(m_context.fileSystem(), m_engine) : EngineError{};
    if (m_page.writeBatch())
        writeBatch();
    auto text = m_context.message(msg::SplitCompleted) + QStringLiteral("\r\n") +
                formatMessage(m_context.countedMessage(msg::SplittedIntoPcs, msg::SplittedIntoPcs1,
                                                       m_engine.pieceCount()),
                              {MainContext::fromEngine(source), m_engine.pieceCount()});
    if (m_engine.checksumSkipped())
        text += QStringLiteral("\r\n") + m_context.message(msg::ChecksumSkipped);
    // The split itself is done; why the source is still there belongs to its report.
    if (kept)
        text += QStringLiteral("\r\n") + m_context.message(msg::SourceKept) +
                QStringLiteral("\r\n") + m_context.describe(kept);
    return text;
}

void SplitCommand::writeBatch()
{
    writeReceiverScripts(m_context.fileSystem(), m_engine, Prompts::title().toStdString(),
                         m_webAddress().toStdString());
}

void SplitCommand::easySplitNeedDisk(DiskRequest& request)
{
    const auto text = m_context.message(msg::NoFreeSpace) +
                      formatMessage(m_context.message(msg::InsertDisk), {request.piece});
    DiskPrompt::ask(m_context, request, text);
}

void SplitCommand::easySplitFillDisk(const std::string& folder, std::uint64_t freeBytes, bool& fill)
{
    const auto text = formatMessage(
        m_context.message(msg::FillFixedDisk),
        {MainContext::fromEngine(folder), fileSizeText(freeBytes, m_context.message(msg::Bytes))});
    fill = Prompts::message(&m_context.window(), text, Prompts::Icon::Question,
                            Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

} // namespace quillo
