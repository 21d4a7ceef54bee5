/*
 * Turns engine work into what the window shows and asks. Message keys are looked up through
 * InterLang. Paths are made absolute against the start folder and converted to and from the
 * engines' byte encoding. Failure codes become translated reasons, or the system's own text for
 * unknown codes. Engine callbacks that run on the worker thread are passed through the worker, so
 * that questions are asked on the window thread.
 */
#include "MainContext.h"

#include "EasySplit.h"
#include "EngineError.h"
#include "FileSizeText.h"
#include "FileSystem.h"
#include "InterLang.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "ParityFiles.h"
#include "Prompts.h"
#include "SystemErrors.h"
#include "UserError.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace quillo {

namespace {

// The engines' own failure codes and the messages that explain them.
struct OwnReason
{
    int code;
    const char* key;
};
// Lookup stops at the first row with a matching code. Any code not listed here is treated as a
// system error code.
constexpr OwnReason kOwnReasons[] = {
    {EngineError::kNotAFile, msg::ReasonNotAFile},
    {EngineError::kSourceChanged, msg::ReasonSourceChanged},
    {EngineError::kPieceChanged, msg::ReasonPieceChanged},
    {EngineError::kEndedEarly, msg::ReasonEndedEarly},
    {EngineError::kIncomplete, msg::ReasonIncomplete},
    {EngineError::kChecksumMismatch, msg::ReasonChecksumMismatch},
    {EngineError::kChecksumFileInvalid, msg::ReasonChecksumFileInvalid},
    {EngineError::kTooManyPieces, msg::ReasonTooManyPieces},
    {EngineError::kSetBusy, msg::ReasonSetBusy},
    {EngineError::kIsFolder, msg::ReasonIsFolder},
    {EngineError::kNotRegular, msg::ReasonNotRegular},
    {EngineError::kMissing, msg::ReasonMissing},
    {EngineError::kTooManyParitySlices, msg::ReasonTooManyParitySlices},
    {EngineError::kParityInvalid, msg::ReasonParityInvalid},
    {EngineError::kRebuildMismatch, msg::ReasonRebuildMismatch},
};

} // namespace

// m_progress is declared before m_worker, so it is built first and the worker gets a finished
// display. The messages() function only reads m_interLang when it is called.
MainContext::MainContext(QWidget& window, FileSystem& fileSystem, InterLang& interLang,
                         ProgressBar& progressBar)
    : m_window(window), m_fileSystem(fileSystem), m_interLang(interLang),
      m_progress(progressBar, messages()), m_worker(window, m_progress, messages())
{}

QString MainContext::message(const char* key) const
{
    return m_interLang.getMessage(QString::fromLatin1(key));
}

QString MainContext::countedMessage(const char* key, const char* singularKey,
                                    std::uint64_t count) const
{
    // With count 3 the general key is used directly. With count 1 the singular text wins, unless
    // the lookup only echoed the singular key back.
    if (count == 1) {
        auto singular = message(singularKey);
        // A missing message reads as its key.
        if (singular != QLatin1String(singularKey))
            return singular;
    }
    return message(key);
}

MessageText MainContext::messages() const
{
    // The function captures this, so it must not outlive the context.
    return [this](const char* key) { return message(key); };
}

std::string MainContext::enginePath(const QString& text) const
{
    // Empty text stays empty instead of becoming the start folder. With start folder /home/u,
    // "a.txt" becomes /home/u/a.txt, while an absolute path passes through unchanged.
    const auto full =
        text.isEmpty() || QDir::isAbsolutePath(text) ? text : QDir(m_startFolder).filePath(text);
    return toEngine(full);
}

// QFile's own conversion is the ANSI code page on Windows, which loses every name beyond it.
std::string MainContext::toEngine(const QString& path)
{
#ifdef _WIN32
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString MainContext::fromEngine(const std::string& path)
{
#ifdef _WIN32
    // fromStdString reads UTF-8, which undoes the Windows branch of toEngine.
    return QString::fromStdString(path);
#else
    // decodeName undoes encodeName, so a name that goes through toEngine comes back unchanged.
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

QString MainContext::describe(const EngineError& failure) const
{
    if (!failure)
        return {};
    QString reason;
    const auto* own = std::find_if(std::begin(kOwnReasons), std::end(kOwnReasons),
                                   [&](const OwnReason& row) { return row.code == failure.code; });
    // Codes outside the table are worded by the system. Two table codes fill their placeholder
    // with the engine's limit; the others are plain translated text.
    if (own == std::end(kOwnReasons))
        reason = fromEngine(syscode::message(failure.code));
    else if (failure.code == EngineError::kTooManyPieces)
        reason = formatMessage(message(own->key), {EasySplit::kMaxPieces});
    else if (failure.code == EngineError::kTooManyParitySlices)
        reason = formatMessage(message(own->key), {ParityFiles::kMaxSlices});
    else
        reason = message(own->key);
    // Path "/d/a.1" with reason "X" gives "/d/a.1: X". With no path, only the reason shows.
    return failure.path.empty() ? reason : fromEngine(failure.path) + QStringLiteral(": ") + reason;
}

QString MainContext::fileSizeText(const QString& path) const
{
    const auto file = m_fileSystem.openRead(enginePath(path));
    // A file that cannot be opened counts as size -1, the same as a negative size, so both are
    // reported as in use.
    const auto size = file ? file->size() : -1;
    if (size < 0)
        throw UserError(path + u' ' + message(msg::InUse));
    // The cast only ever sees sizes of zero or more.
    return quillo::fileSizeText(static_cast<std::uint64_t>(size), message(msg::Bytes));
}

bool MainContext::askOverwrite(const std::string& fileName) const
{
    const auto answer = Prompts::message(&m_window, message(msg::OverWrite) + fromEngine(fileName),
                                         Prompts::Icon::Information, Prompts::Buttons::YesNo);
    return answer == Prompts::Answer::Yes;
}

bool MainContext::askOverwriteAll(const std::vector<std::string>& fileNames) const
{
    // One name gets the single-file wording instead of a list.
    if (fileNames.size() == 1)
        return askOverwrite(fileNames.front());
    // A box taller than the screen would hide its buttons: the first names stand for the rest.
    constexpr std::size_t kShown = 12;
    // The extra newline puts an empty line between the question and the names.
    auto text = message(msg::OverWriteSet) + u'\n';
    for (std::size_t i = 0; i < fileNames.size() && i < kShown; ++i)
        text += u'\n' + fromEngine(fileNames[i]);
    // With 15 names, the first 12 are shown and then a line "… (+3)".
    if (fileNames.size() > kShown)
        text += QStringLiteral("\n… (+%1)").arg(fileNames.size() - kShown);
    const auto answer =
        Prompts::message(&m_window, text, Prompts::Icon::Information, Prompts::Buttons::YesNo);
    return answer == Prompts::Answer::Yes;
}

void MainContext::attachSetQuestion(EasySplit& split)
{
    split.setOnOverWriteSet([this](const std::vector<std::string>& fileNames, bool& overWrite) {
        // The engine thread blocks here until the window thread has asked. The answer is written
        // through the captured reference before the engine reads overWrite.
        m_worker.onWindowThread([&] { overWrite = askOverwriteAll(fileNames); });
    });
}

void MainContext::reportCompleted(const QString& text, const char* offerKey,
                                  const std::string& folder)
{
    // The two line breaks leave an empty line between the result and the offer.
    const auto answer =
        Prompts::message(&m_window, text + QStringLiteral("\r\n\r\n") + message(offerKey),
                         Prompts::Icon::None, Prompts::Buttons::YesNo);
    // Any answer other than Yes leaves the folder unopened.
    if (answer == Prompts::Answer::Yes)
        Prompts::openUrl(fromEngine(folder));
}

void MainContext::reportCancelled(const char* key, const QList<MessageArgument>& args)
{
    // The bar is cleared before the box appears, so it does not show a half-finished run while the
    // message is read.
    m_progress.reset();
    Prompts::message(&m_window, formatMessage(message(key), args), Prompts::Icon::Information,
                     Prompts::Buttons::Ok);
}

void MainContext::reportCancelled(const char* key, const char* singularKey, std::uint64_t count)
{
    m_progress.reset();
    // The count chooses between the two forms and is also the first value filled into the text.
    Prompts::message(&m_window, formatMessage(countedMessage(key, singularKey, count), {count}),
                     Prompts::Icon::Information, Prompts::Buttons::Ok);
}

} // namespace quillo
