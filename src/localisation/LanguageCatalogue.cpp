#include "LanguageCatalogue.h"

#include "LanguageFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quillo {

namespace {

const QString kSelectedLanguageKey = QStringLiteral("SelLng");

// In the system's own separators: the paths built on these folders are shown and opened.
QString withSeparator(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    const auto native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

} // namespace

LanguageCatalogue& LanguageCatalogue::instance()
{
    static LanguageCatalogue catalogue;
    return catalogue;
}

void LanguageCatalogue::startUp(const QString& appPath, const QString& languageFolder,
                                QSettings& settings, const QStringList& uiLanguages)
{
    m_appPath = withSeparator(appPath);
    m_builtIn = !QFileInfo(languageFolder).isDir();
    m_languageFolder = m_builtIn ? builtInFolder() : withSeparator(languageFolder);
    m_selectionChanged = false;
    const auto stored = settings.value(kSelectedLanguageKey);
    m_selectedLanguage = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    m_languageNames.clear();
    m_languageFiles.clear();
    m_languageLocales.clear();
    loadLanguageList();
    if (!settings.contains(kSelectedLanguageKey))
        m_selectedLanguage = firstStartLanguage(uiLanguages);
    // The stored choice names a file of the missing folder (or none, stored when a copied program
    // found no files): the built-in file is all there is, and message keys are no text to show.
    if (m_builtIn && selectedIndex() < 0)
        m_selectedLanguage = firstStartLanguage({});
    // Names match without regard to letter case, as they did where the value was first stored;
    // this file system tells case apart, so the listed spelling is the one to open.
    if (const auto index = selectedIndex(); index >= 0)
        m_selectedLanguage = m_languageFiles.at(index);
}

QString LanguageCatalogue::builtInFolder()
{
    return QStringLiteral(":/builtin-language/");
}

void LanguageCatalogue::setSelectedLanguage(const QString& fileName)
{
    m_selectedLanguage = fileName;
    m_selectionChanged = true;
}

bool LanguageCatalogue::store(QSettings& settings) const
{
    if (m_builtIn && !m_selectionChanged)
        return true;
    settings.setValue(kSelectedLanguageKey, m_selectedLanguage);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void LanguageCatalogue::loadLanguageList()
{
    // Every entry ending in .lng, folders and hidden files included, by name without regard to
    // letter case: a directory listing's own order is arbitrary here.
    const QDir folder(m_languageFolder);
    const auto entries =
        folder.entryList({QStringLiteral("*.lng")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name | QDir::IgnoreCase);
    for (const auto& name : entries) {
        const auto file = LanguageFile::load(folder.filePath(name));
        m_languageNames.append(file.read(QStringLiteral("Info"), QStringLiteral("Language"),
                                         QStringLiteral("Unknown")));
        m_languageFiles.append(name);
        m_languageLocales.append(
            file.read(QStringLiteral("Info"), QStringLiteral("Locale"), QString()).trimmed());
    }
}

QString LanguageCatalogue::firstStartLanguage(const QStringList& uiLanguages) const
{
    // "zh-Hans-CN" and "zh_CN" name the same wish; only the language part decides a loose match.
    const auto normal = [](QString name) { return name.replace(u'-', u'_').toLower(); };
    const auto language = [](const QString& name) { return name.section(u'_', 0, 0); };
    for (const auto& wanted : uiLanguages) {
        const auto want = normal(wanted);
        int loose = -1;
        for (int i = 0; i < m_languageLocales.size(); ++i) {
            const auto offered = normal(m_languageLocales[i]);
            if (offered.isEmpty())
                continue;
            if (offered == want)
                return m_languageFiles[i];
            if (loose < 0 && language(offered) == language(want))
                loose = i;
        }
        if (loose >= 0)
            return m_languageFiles[loose];
    }
    for (const auto& file : m_languageFiles) {
        if (file.compare(QStringLiteral("English.lng"), Qt::CaseInsensitive) == 0)
            return file;
    }
    return {};
}

int LanguageCatalogue::selectedIndex() const
{
    for (int i = 0; i < m_languageFiles.size(); ++i) {
        if (m_languageFiles[i].compare(m_selectedLanguage, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LanguageCatalogue::languageFilePath(const QString& fileName) const
{
    const bool bare = !fileName.isEmpty() && fileName != u"." && fileName != u".." &&
                      !fileName.contains(u'/') && !fileName.contains(QDir::separator());
    return bare && !m_languageFolder.isEmpty() ? m_languageFolder + fileName : QString();
}

} // namespace quillo
