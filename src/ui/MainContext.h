#pragma once

#include "EngineWorker.h"
#include "MessageFormat.h"
#include "ProgressDisplay.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace quillo {

class EasySplit;
struct EngineError;
class FileSystem;
class InterLang;
class ProgressBar;

/**
 * What the main window's pages and commands share: the window they show prompts over, the disk,
 * the translated messages, the folder the program started in, the questions engines ask, and the
 * worker and progress display that run them. The main window owns it and outlives every user.
 */
class MainContext
{
public:
    MainContext(QWidget& window, FileSystem& fileSystem, InterLang& interLang,
                ProgressBar& progressBar);

    QWidget& window() const { return m_window; }
    FileSystem& fileSystem() const { return m_fileSystem; }

    /// The text of a message key (see MessageKeys.h) in the selected language.
    QString message(const char* key) const;
    /// message() as a function for those that only need the texts.
    MessageText messages() const;
    /// The message `key` for `count` things, or `singularKey` for one thing when the language
    /// file gives that form.
    QString countedMessage(const char* key, const char* singularKey, std::uint64_t count) const;

    /// Relative names the user gives are taken in this folder, never the current directory,
    /// which a disk change leaves.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    /// A name from a field or the command line as an engine path (absolute, see toEngine()).
    std::string enginePath(const QString& text) const;
    /// `path` in the engines' encoding, as it stands: the system's code page on POSIX, UTF-8 on
    /// Windows, where the engines call the system's wide-character functions.
    static std::string toEngine(const QString& path);
    /// An engine path as the window shows it.
    static QString fromEngine(const std::string& path);

    /// "<path>: <reason>" for an engine's failure: the engine's own reasons in the selected
    /// language, the system's in its own words; empty without a failure.
    QString describe(const EngineError& failure) const;

    /// The size text of a file; throws UserError "<path> inuse" when it cannot be opened.
    QString fileSizeText(const QString& path) const;

    /// Asks whether an existing file may be replaced (the engines' overwrite question).
    bool askOverwrite(const std::string& fileName) const;
    /// One Yes/No question about several existing files, listing them.
    bool askOverwriteAll(const std::vector<std::string>& fileNames) const;

    /**
     * Sends an engine's progress to the bar and its overwrite question to the user. The engine
     * runs on the worker thread: progress is posted, and a question waits for its answer.
     */
    template <typename Engine>
    void attachEngine(Engine& engine)
    {
        engine.setOnProgress([this](std::uint32_t percent) { m_worker.postProgress(percent); });
        engine.setOnByteProgress([this](std::uint64_t bytes) { m_worker.postBytes(bytes); });
        engine.setOnOverWrite([this](const std::string& fileName, bool& overWrite) {
            m_worker.onWindowThread([&] { overWrite = askOverwrite(fileName); });
        });
    }
    /// Sends a split's one question about every existing file of its set to the user.
    void attachSetQuestion(EasySplit& split);

    /// Runs the engines; see EngineWorker.
    EngineWorker& worker() { return m_worker; }
    ProgressDisplay& progress() { return m_progress; }

    /**
     * Shows a command's completion `text` with the question `offerKey` under it, and opens
     * `folder` (an engine path: where the command's files are) when the user answers Yes.
     */
    void reportCompleted(const QString& text, const char* offerKey, const std::string& folder);

    /// Ends a command that the user cancelled: not an error, so an information box with the
    /// message `key` filled with `args`, and the page keeps its fields for another try.
    void reportCancelled(const char* key, const QList<MessageArgument>& args = {});
    /// The same with a counted message (see countedMessage()) filled with its count.
    void reportCancelled(const char* key, const char* singularKey, std::uint64_t count);

private:
    QWidget& m_window;
    FileSystem& m_fileSystem;
    InterLang& m_interLang;
    QString m_startFolder;
    ProgressDisplay m_progress;
    EngineWorker m_worker;
};

} // namespace quillo
