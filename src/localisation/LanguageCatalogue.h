#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QSettings;

namespace quillo {

/**
 * The process-wide localisation values: the program's folder, the selected language file and the
 * catalogue of the language files found at start-up (display names and file names, entry i of
 * both lists describing the same file). Filled once by startUp() before any window exists; only
 * the selection changes afterwards.
 *
 * Language files live in one folder for the whole run (normally AppPath + "language/"); lookups
 * never follow the current directory, which a split changes. When that folder does not exist at
 * all (a program file copied on its own), the English file built into the program stands in for
 * it; an existing but empty folder still means no language files.
 */
class LanguageCatalogue
{
public:
    /// The one catalogue of the process.
    static LanguageCatalogue& instance();

    /**
     * Start-up: records the program folder and the language folder (both stored in the system's
     * separators, ending in one), reads the selection from the stored value SelLng of `settings` (a
     * value that is not a text counts as none) and lists the language folder.
     *
     * On a first start (no SelLng stored at all, not even an empty one) it selects the file whose
     * [Info] Locale matches the first of `uiLanguages` (most wanted first, as QLocale gives them)
     * that any file matches, exactly or by language alone ("zh_CN" serves "zh-TW"), else
     * English.lng, else none: without a file every message would show its key.
     */
    void startUp(const QString& appPath, const QString& languageFolder, QSettings& settings,
                 const QStringList& uiLanguages = QLocale::system().uiLanguages());

    /// Stores the selection as SelLng, also when empty. False when the settings cannot be written.
    /// With the built-in file standing in, a selection the user did not change is not stored, so
    /// that the choice made with the real folder survives a run of a copied program.
    bool store(QSettings& settings) const;

    /// The folder of the built-in language file, used when the language folder is absent.
    static QString builtInFolder();
    /// Whether the built-in file stands in for an absent language folder.
    bool usesBuiltInFolder() const { return m_builtIn; }

    const QString& appPath() const { return m_appPath; }
    const QString& languageFolder() const { return m_languageFolder; }
    const QString& selectedLanguage() const { return m_selectedLanguage; }
    void setSelectedLanguage(const QString& fileName);
    const QStringList& languageNames() const { return m_languageNames; }
    const QStringList& languageFiles() const { return m_languageFiles; }
    /// The [Info] Locale of each listed file ("zh_CN", "en"; empty where a file names none).
    const QStringList& languageLocales() const { return m_languageLocales; }

    /// The position of the selection in languageFiles() (letter case aside), -1 for none.
    int selectedIndex() const;

    /// The full path of a language file named `fileName`; empty when the name is not a bare file
    /// name (empty, ".", "..", or holding a separator), so that no name reaches outside the folder.
    QString languageFilePath(const QString& fileName) const;

private:
    void loadLanguageList();
    QString firstStartLanguage(const QStringList& uiLanguages) const;

    QString m_appPath;
    QString m_languageFolder;
    QString m_selectedLanguage;
    bool m_builtIn = false;
    bool m_selectionChanged = false;
    QStringList m_languageNames;
    QStringList m_languageFiles;
    QStringList m_languageLocales;
};

} // namespace quillo
