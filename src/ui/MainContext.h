#pragma once

#include "MessageFormat.h"

#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QWidget;

namespace quillo {

class EasySplit;
class FileSystem;
class InterLang;
class ProgressBar;
class Transfer;

/**
 * What the main window's pages and commands share: the window they show prompts over, the disk,
 * the translated messages, the folder the program started in, the progress bar, and whether an
 * engine is at work. The main window owns it and outlives every user.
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

    /// Relative names the user gives are taken in this folder, never the current directory,
    /// which a disk change leaves.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    /// A name from a field or the command line as an engine path (absolute, system code page).
    std::string enginePath(const QString& text) const;
    /// An engine path as the window shows it.
    static QString fromEngine(const std::string& path);

    /// The size text of a file; throws UserError "<path> inuse" when it cannot be opened.
    QString fileSizeText(const QString& path) const;

    /// Asks whether an existing file may be replaced (the engines' overwrite question).
    bool askOverwrite(const std::string& fileName) const;
    /// One Yes/No question about several existing files, listing them.
    bool askOverwriteAll(const std::vector<std::string>& fileNames) const;

    /// Shows an engine's progress on the bar: the share done, the time left once it can be
    /// told, and in the tool tip the bytes done and the speed.
    void showProgress(std::uint32_t percentDone);

    /**
     * Sends an engine's progress to the bar and its overwrite question to the user. The engine
     * runs on the worker thread: progress is posted, and a question waits for its answer.
     */
    template <typename Engine>
    void attachEngine(Engine& engine)
    {
        engine.setOnProgress([this](std::uint32_t percent) { postProgress(percent); });
        engine.setOnOverWrite([this](const std::string& fileName, bool& overWrite) {
            onWindowThread([&] { overWrite = askOverwrite(fileName); });
        });
    }
    /// Sends a split's one question about every existing file of its set to the user.
    void attachSetQuestion(EasySplit& split);
    void resetProgress() const;

    /**
     * Runs `body` on the window's thread: at once when called there, otherwise (an engine's event
     * on the worker thread) through the window's event queue, waiting until it has run. What it
     * throws is thrown to the caller. The time it takes does not count as working time.
     */
    void onWindowThread(const std::function<void()>& body);

    /// One engine run: the engine (to cancel it), the command's button (which offers Cancel
    /// meanwhile) and the bytes it moves (for the time left; 0 when unknown).
    struct Work
    {
        Transfer& engine;
        QAbstractButton& button;
        std::uint64_t totalBytes = 0;
    };

    /**
     * Runs an engine on a worker thread while the window goes on painting and answering its
     * events. Every control but the command's button is disabled meanwhile; the button shows
     * the message Cancel and cancels, as do Escape and closing the window. The busy cursor
     * stays set when it returns (the command's end clears it) and is cleared when `run` throws.
     * A close request that came in meanwhile is carried out once the work has ended.
     */
    int runWork(const Work& work, const std::function<int()>& run);

    /// True while an engine works: a close request then waits for its end.
    bool isWorking() const { return m_engine != nullptr; }
    void closeAfterWork() { m_closeRequested = true; }
    /// Asks the engine at work to stop at its next step; nothing when none works.
    void cancelWork();
    /// Ends a command that the user cancelled: not an error, so an information box with the
    /// message `key` filled with `args`, and the page keeps its fields for another try.
    void reportCancelled(const char* key, const QList<MessageArgument>& args = {});

private:
    using Clock = std::chrono::steady_clock;

    void postProgress(std::uint32_t percentDone);
    void lockInput(QAbstractButton& button);
    void unlockInput();
    int waitForWorker(const std::function<int()>& run);

    QWidget& m_window;
    FileSystem& m_fileSystem;
    InterLang& m_interLang;
    ProgressBar& m_progressBar;
    QString m_startFolder;
    bool m_closeRequested = false;
    Transfer* m_engine = nullptr; ///< the engine at work
    std::uint64_t m_workBytes = 0;
    Clock::time_point m_workStart;
    Clock::duration m_waitedForUser{}; ///< time spent in questions since m_workStart
    QString m_buttonText;
    QPointer<QAbstractButton> m_button;
    QPointer<QWidget> m_focusBefore;
    std::vector<QPointer<QWidget>> m_lockedWidgets;
    std::vector<QPointer<QAction>> m_lockedActions;
};

} // namespace quillo
