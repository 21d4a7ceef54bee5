#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace quillo {

class AboutWindow;
class FileSystem;
class MainWindow;

/**
 * The program's start and end: the language catalogue, the title, the main window with its
 * creation steps, the hidden About window (whose creation translates every window), and at the
 * end the selected language and then the options. Paths and settings come from the caller, so
 * that tests run with their own folders.
 */
class Shell
{
public:
    struct Setup
    {
        QString appPath;        ///< the program's folder
        QString languageFolder; ///< where the language files are
        QStringList arguments;  ///< the command line, without the program's name
        QString startFolder;    ///< the folder the program was started in
    };

    Shell(FileSystem& fileSystem, QSettings& settings, Setup setup);
    ~Shell();

    /// Creates the windows in their order; an error is shown and the steps after it still run.
    void start();

    /// Stores the selected language, then the main window's options.
    void finish();

    MainWindow& mainWindow() { return *m_main; }
    AboutWindow& aboutWindow() { return *m_about; }

private:
    FileSystem& m_fileSystem;
    QSettings& m_settings;
    Setup m_setup;
    std::unique_ptr<MainWindow> m_main;
    AboutWindow* m_about = nullptr; // owned by the main window
};

} // namespace quillo
