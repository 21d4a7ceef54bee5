// Quillo: splits a large file into numbered pieces and joins them back.
#include "QuilloConfig.h"
#include "Resources.h"
#include "Shell.h"
#include "SystemFileSystem.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Wayland ties the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quillo::config::kAppId));
    quillo::initResources();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(quillo::programIcon(QStringLiteral("quillo")));

#ifdef _WIN32
    QSettings settings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillo"),
                       QSettings::NativeFormat);
#else
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillo"));
#endif
    // The real program file's folder, links resolved, holds the language files and the guides.
    const auto appPath = QDir(QCoreApplication::applicationDirPath()).canonicalPath() + u'/';
    auto arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    quillo::SystemFileSystem fileSystem;
    quillo::Shell shell(
        fileSystem, settings,
        {appPath, appPath + QStringLiteral("language/"), arguments, QDir::currentPath()});
    shell.start();
    const int status = QApplication::exec();
    shell.finish();
    return status;
}
