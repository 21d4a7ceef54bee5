/*
 * Gives each fixture a temporary program folder with a language subfolder and a settings file
 * named Quillo.conf inside it. start() opens that file as INI settings and builds the Shell from
 * the chosen file system, those settings and the folder paths. finish() and the destructor release
 * the Shell before the QSettings it was given by reference.
 */
#include "ShellFixture.h"

#include "Paths.h"
#include "Resources.h"
#include "SystemErrors.h"

#include <QDir>
#include <QFile>

namespace quillo::test {

QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

QString inFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char(path::kSeparator) + name;
}

QString systemReason(int code)
{
    return q(syscode::message(code));
}

ShellFixture::ShellFixture()
{
    initResources();
    // The language folder exists from construction on, so writeLanguage and installShippedLanguage
    // can be called before start().
    QDir().mkpath(q(app / "language"));
}

ShellFixture::~ShellFixture()
{
    // The Shell is destroyed first because it holds a reference to *m_settings.
    m_shell.reset();
    m_settings.reset();
}

void ShellFixture::writeLanguage(const std::string& name, const std::string& content)
{
    writeFile(app / "language/" + name, content);
}

void ShellFixture::installShippedLanguage(const QString& name)
{
    QFile::copy(QStringLiteral(QUILLO_SOURCE_DIR "/language/") + name, q(app / "language/") + name);
}

void ShellFixture::storeSetting(const QString& name, const QVariant& value)
{
    // This opens its own QSettings on the same file, so it is meant for use before start(); the
    // value reaches the file when this object is destroyed.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(name, value);
}

QString ShellFixture::settingsPath() const
{
    return q(app / "Quillo.conf");
}

void ShellFixture::start(const QStringList& arguments, const QString& startFolder)
{
    // Settings are opened only here, so anything stored beforehand with storeSetting is what the
    // Shell reads.
    m_settings = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    m_shell = std::make_unique<Shell>(
        *m_fileSystem, *m_settings,
        Shell::Setup{q(app.path()), q(app / "language/"), arguments, startFolder});
    m_shell->start();
}

void ShellFixture::finish()
{
    m_shell->finish();
    m_shell.reset();
    m_settings.reset();
}

} // namespace quillo::test
