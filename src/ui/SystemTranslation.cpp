/*
 * use() keeps at most one Qt base translator, held in a function-local static. Each call first
 * removes and destroys the previous one, so an empty locale or a failed load leaves none
 * installed.
 */
#include "SystemTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace quillo::systemtranslation {

namespace {

// One translation at a time: a switch of language replaces it.
std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool use(const QString& locale)
{
    auto& current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (locale.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // Looks for the qtbase file that matches the locale's languages in Qt's translations folder.
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // The static takes ownership only after the translator is installed.
    current = std::move(translator);
    return true;
}

} // namespace quillo::systemtranslation
