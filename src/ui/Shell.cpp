/*
 * Runs the program's start-up and shut-down order: start() loads the language catalogue, sets the
 * prompt title, builds and shows the main window with its about window; finish(), after the event
 * loop, stores the selected language and then lets the main window tear itself down.
 */
#include "Shell.h"

#include "About.h"
#include "Guarded.h"
#include "InterLang.h"
#include "LanguageCatalogue.h"
#include "Main.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "Prompts.h"
#include "QuilloConfig.h"

#include <QSettings>

namespace quillo {

Shell::Shell(FileSystem& fileSystem, QSettings& settings, Setup setup)
    : m_fileSystem(fileSystem), m_settings(settings), m_setup(std::move(setup))
{}

Shell::~Shell() = default;

void Shell::start()
{
    guarded(nullptr, [this] {
        LanguageCatalogue::instance().startUp(m_setup.appPath, m_setup.languageFolder, m_settings);
    });
    Prompts::setTitle(QString::fromUtf8(config::kTitle));
    m_main = std::make_unique<MainWindow>(m_fileSystem, m_settings);
    m_main->formCreate(m_setup.arguments, m_setup.startFolder);
    // Parented to the main window, so Qt deletes it with that window; only m_main is owned here.
    m_about = new AboutWindow(m_main.get());
    m_main->setAboutWindow(m_about);
    m_main->show();
}

void Shell::finish()
{
    guarded(nullptr, [this] {
        if (!LanguageCatalogue::instance().store(m_settings))
            throw UserError(formatMessage(
                m_main->interLang().getMessage(QString::fromLatin1(msg::SetDataFailed)),
                {QStringLiteral("SelLng")}));
    });
    if (m_main)
        m_main->formDestroy();
}

} // namespace quillo
