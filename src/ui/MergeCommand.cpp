#include "MergeCommand.h"

#include "BusyCursor.h"
#include "FailureReport.h"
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
    {mrSourceBusy, msg::InUse, Then::FocusSource, true},
    {mrChecksumFileInvalid, msg::ChecksumFileInvalid, Then::FocusSource},
    {mrFailed, msg::ErrorFileSystem, Then::ResetPage},
};

QString numberList(const std::vector<std::uint32_t>& numbers)
{
    QStringList items;
    for (const auto number : numbers)
        items.append(QString::number(number));
    return items.join(QStringLiteral(", "));
}

} // namespace

MergeCommand::MergeCommand(MainContext& context, MergePage& page, const OptionsPage& options,
                           QObject* parent)
    : QObject(parent), m_context(context), m_page(page), m_options(options),
      m_engine(context.fileSystem())
{
    context.attachEngine(m_engine);
    connectHandler(&page.commandButton(), &QAbstractButton::clicked, this,
                   &MergeCommand::sbMergeClick, &context.window());
    connect(&page, &MergePage::wasReset, this, [this] { m_engine.setCacheSize(kFloppyBytes); });
}

void MergeCommand::sbMergeClick()
{
    const auto source = m_context.enginePath(m_page.sourceText());
    // An empty or other name would make the engine join the set it joined last, unasked.
    if (m_page.sourceText().isEmpty() || path::extension(source) != ".1") {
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
    finish(m_context.runWork([this] { return int{m_engine.merge()}; }));
}

void MergeCommand::finish(int result)
{
    if (result == mrPiecesMissing || result == mrChecksumMismatch)
        reportCheckFailure(result);
    if (result != mrComplete) {
        reportFailure(kFailures, result, m_engine.lastFailure(), m_page, m_context);
        return;
    }
    QString text;
    try {
        text = m_context.message(msg::MergeCompleted) + QStringLiteral("\r\n\r\n") +
               formatMessage(m_context.message(msg::FilesMerged), {m_engine.pieceCount()});
        // Pieces beyond a missing one: the set may not be what the user meant to join.
        if (const auto& leftOut = m_engine.leftOutPieces(); !leftOut.empty())
            text += QStringLiteral("\r\n") +
                    formatMessage(m_context.message(msg::PiecesLeftOut), {numberList(leftOut)});
    } catch (...) {
        BusyCursor::clear();
        throw;
    }
    Prompts::message(&m_context.window(), text, Prompts::Icon::None, Prompts::Buttons::Ok);
    m_page.reset();
}

// The checksum file named what is wrong: the pieces that are missing, or the one that differs.
void MergeCommand::reportCheckFailure(int result)
{
    QStringList names;
    if (result == mrPiecesMissing) {
        for (const auto& piece : m_engine.missingPieces())
            names.append(MainContext::fromEngine(piece));
    } else {
        names.append(MainContext::fromEngine(m_engine.badPiece()));
    }
    const auto key = result == mrPiecesMissing ? msg::PiecesMissing : msg::ChecksumMismatch;
    const auto text = formatMessage(m_context.message(key), {names.join(QStringLiteral(", "))});
    m_page.focusSource();
    BusyCursor::clear();
    throw UserError(text);
}

} // namespace quillo
