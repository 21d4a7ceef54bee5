#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace quillo {

class FileSystem;
class InterLang;
class ProgressBar;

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
    /// which a split changes.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    /// A name from a field or the command line as an engine path (absolute, system code page).
    std::string enginePath(const QString& text) const;
    /// An engine path as the window shows it.
    static QString fromEngine(const std::string& path);

    /// The size text of a file; throws UserError "<path> inuse" when it cannot be opened.
    QString fileSizeText(const QString& path) const;

    /// Asks whether an existing file may be replaced (the engines' overwrite question).
    bool askOverwrite(const std::string& fileName) const;

    /// Shows an engine's progress and lets the window repaint, taking no user input meanwhile.
    void showProgress(std::uint32_t percentDone) const;

    /// Sends an engine's progress to the bar and its overwrite question to the user.
    template <typename Engine>
    void attachEngine(Engine& engine)
    {
        engine.setOnProgress([this](std::uint32_t percent) { showProgress(percent); });
        engine.setOnOverWrite([this](const std::string& fileName, bool& overWrite) {
            overWrite = askOverwrite(fileName);
        });
    }
    void resetProgress() const;

    /**
     * Runs an engine with the busy cursor. The cursor stays set when it returns (the command's
     * end clears it) and is cleared when `run` throws. A close request that came in meanwhile is
     * carried out once the work has ended.
     */
    int runWork(const std::function<int()>& run);

    /// True while an engine works: a close request then waits for its end.
    bool isWorking() const { return m_working; }
    void closeAfterWork() { m_closeRequested = true; }

private:
    QWidget& m_window;
    FileSystem& m_fileSystem;
    InterLang& m_interLang;
    ProgressBar& m_progressBar;
    QString m_startFolder;
    bool m_working = false;
    bool m_closeRequested = false;
};

} // namespace quillo
