#pragma once

#include "About.h"
#include "Main.h"
#include "ScriptedPrompts.h"
#include "Shell.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace quillo::test {

/**
 * The program's windows started as the program starts them, on a temporary program folder
 * (language files, settings) and a simulated disk for the engines, with every prompt answered
 * by script. Create one per test.
 */
class ShellFixture
{
public:
    ShellFixture();
    ~ShellFixture();

    void writeLanguage(const std::string& name, const std::string& content);
    /// Copies a language file that ships with the program.
    void installShippedLanguage(const QString& name);
    void storeSetting(const QString& name, const QVariant& value);
    QString settingsPath() const;

    /// The engines work on `fileSystem` (the real one, say) instead of the simulated disk.
    void useFileSystem(FileSystem& fileSystem) { m_fileSystem = &fileSystem; }

    /// Starts the windows with a command line and the folder the program started in.
    void start(const QStringList& arguments = {}, const QString& startFolder = QStringLiteral("/"));
    /// Ends the program: stores the language and the options.
    void finish();

    MainWindow& main() { return m_shell->mainWindow(); }
    AboutWindow& about() { return m_shell->aboutWindow(); }

    /// The main window's component of that name; fails the test when there is none.
    template <typename Kind>
    Kind* find(const char* name)
    {
        auto* found = main().findChild<Kind*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no component %s", name);
        return found;
    }

    TempFolder app;
    ScriptedPrompts prompts;
    SimulatedFileSystem disk;

private:
    FileSystem* m_fileSystem = &disk;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Shell> m_shell;
};

QString q(const std::string& path);

/// `name` in `folder` as the window joins them, with the system's separator; just the folder with
/// its separator when `name` is empty.
QString inFolder(const QString& folder, const QString& name);

/// The system's own words for `code` (see SystemCodes.h), as the window gives a system's reason.
QString systemReason(int code);

} // namespace quillo::test
