/*
 * Checks LanguageCatalogue, which lists the .lng files of a language folder, reads each file's
 * display name, and picks the selected file from the stored SelLng setting or, on a first start,
 * from the desktop's language wishes. Every test builds a throwaway app folder with TempFolder,
 * writes files and an INI QSettings, then calls startUp on the one shared instance and reads back
 * files, names, selection and paths. store writes the selection back to the same settings, and
 * languageFilePath turns a bare file name into a path inside the folder.
 */
#include "LanguageCatalogue.h"

#include "TempFolder.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

using quillo::LanguageCatalogue;
using quillo::test::TempFolder;
using quillo::test::writeFile;

class LanguageCatalogueTest : public QObject
{
    Q_OBJECT

private:
    // Bridges TempFolder's std::string paths, built with operator/, into the QString paths that
    // QDir, QSettings and the catalogue take.
    static QString q(const std::string& path) { return QString::fromStdString(path); }

private slots:
    void listsTheFolderByNameWithoutRegardToCase()
    {
        TempFolder app;
        // A folder whose name ends in .lng is still listed, with no name read from it, so the
        // listing goes by name and not by entry type.
        QDir().mkpath(q(app / "language/folder.lng"));
        writeFile(app / "language/b.lng", "[Info]\nLanguage=Same\n");
        // Upper-case extension, CRLF line ends and spaces around '=' still give the name Same; the
        // duplicate of b.lng's name is kept, not merged.
        writeFile(app / "language/A.LNG", "[Info]\r\nLanguage = Same\r\n");
        writeFile(app / "language/.hidden.lng", "[Info]\nLanguage=Hidden\n");
        // With no [Info] Language key the name becomes Unknown; notes.txt below is left out by its
        // extension even though its content would give a name.
        writeFile(app / "language/nameless.lng", "[Font]\nCharSet=134\n");
        writeFile(app / "language/zh.lng",
                  "[Info]\nLanguage=\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4\n[Font]\nCharSet=134\n");
        writeFile(app / "language/notes.txt", "[Info]\nLanguage=Not listed\n");
        QSettings settings(q(app / "settings.ini"), QSettings::IniFormat);

        // instance returns the same object in every test, so each startUp has to replace whatever
        // files and selection an earlier test left behind.
        auto& catalogue = LanguageCatalogue::instance();
        catalogue.startUp(q(app.path()), q(app / "language"), settings);

        // Sorted without regard to case, so A.LNG comes before b.lng, and the hidden .hidden.lng
        // is listed like any other file.
        QCOMPARE(catalogue.languageFiles(), QStringList({".hidden.lng", "A.LNG", "b.lng",
                                                         "folder.lng", "nameless.lng", "zh.lng"}));
        // Names line up with languageFiles index for index; both the folder and nameless.lng fall
        // to Unknown.
        QCOMPARE(catalogue.languageNames(),
                 QStringList({"Hidden", "Same", "Same", "Unknown", "Unknown", u"简体中文"_qs}));
        QCOMPARE(catalogue.appPath(), q(app.path()));
        // The folder comes back with a trailing slash, so a file name can be appended directly.
        QCOMPARE(catalogue.languageFolder(), q(app / "language/"));
        QCOMPARE(catalogue.selectedLanguage(), QString());
        // No SelLng is stored and no file has a Locale or is named English, so nothing is selected
        // and the index is -1 rather than 0.
        QCOMPARE(catalogue.selectedIndex(), -1);
    }

    // A missing folder is a program file copied on its own: its built-in English file stands in,
    // whatever was chosen with the real folder. An empty folder is a choice to have none.
    void missingFolderListsTheBuiltInFileEmptyFolderNone_data()
    {
        // Each row gives whether the language folder is created, the stored SelLng (an invalid
        // QVariant means none is stored), and the expected file list and selection.
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("selected");
        QTest::newRow("missing, first start")
            << false << QVariant() << QStringList{"English.lng"} << "English.lng";
        // The stored German.lng does not count while the folder is missing; the built-in
        // English.lng is selected instead.
        QTest::newRow("missing, another file chosen")
            << false << QVariant("German.lng") << QStringList{"English.lng"} << "English.lng";
        QTest::newRow("missing, none chosen")
            << false << QVariant("") << QStringList{"English.lng"} << "English.lng";
        // An empty folder with the wish de_DE picks nothing, as there is no file to match and no
        // English file to fall back on.
        QTest::newRow("empty, first start") << true << QVariant() << QStringList() << "";
        // A stored name stays the selection even though no such file is in the folder.
        QTest::newRow("empty, a file chosen")
            << true << QVariant("German.lng") << QStringList() << "German.lng";
    }

    void missingFolderListsTheBuiltInFileEmptyFolderNone()
    {
        QFETCH(bool, folderThere);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, files);
        QFETCH(QString, selected);
        TempFolder app;
        if (folderThere)
            QDir().mkpath(q(app / "language"));
        QSettings settings(q(app / "settings.ini"), QSettings::IniFormat);
        if (stored.isValid())
            settings.setValue("SelLng", stored);
        auto& catalogue = LanguageCatalogue::instance();
        // The wish de_DE would match a German file, but no row has one in its folder.
        catalogue.startUp(q(app.path()), q(app / "language"), settings, {"de_DE"});
        QCOMPARE(catalogue.languageFiles(), files);
        QCOMPARE(catalogue.selectedLanguage(), selected);
        QCOMPARE(catalogue.usesBuiltInFolder(), !folderThere);
        if (!folderThere)
            QCOMPARE(catalogue.languageNames(), QStringList{"English"});

        // Only a choice made in this run is stored over the one made with the real folder.
        QVERIFY(catalogue.store(settings));
        // With the folder there, store writes the selection; without it, SelLng keeps its old
        // value, so German.lng stays German.lng and an unset key stays unset although English.lng
        // was shown.
        QCOMPARE(settings.value("SelLng"), folderThere ? QVariant(selected) : stored);
        // Choosing a file in this run makes store write it in every row, including those with the
        // folder missing.
        catalogue.setSelectedLanguage("English.lng");
        QVERIFY(catalogue.store(settings));
        QCOMPARE(settings.value("SelLng").toString(), QStringLiteral("English.lng"));
    }

    void storedSelectionMatchesWithoutRegardToCase()
    {
        TempFolder app;
        QDir().mkpath(q(app / "language"));
        writeFile(app / "language/English.lng", "[Info]\nLanguage=English\n");
        writeFile(app / "language/German.lng", "[Info]\nLanguage=Deutsch\n");
        QSettings settings(q(app / "settings.ini"), QSettings::IniFormat);
        // Stored in upper case so that the match has to ignore case.
        settings.setValue("SelLng", "GERMAN.LNG");

        auto& catalogue = LanguageCatalogue::instance();
        catalogue.startUp(q(app.path()), q(app / "language"), settings);
        // The selection takes the file's own spelling, and index 1 follows from the sorted list
        // English.lng, German.lng.
        QCOMPARE(catalogue.selectedLanguage(), QStringLiteral("German.lng"));
        QCOMPARE(catalogue.selectedIndex(), 1);
    }

    void aFirstStartPicksTheFileOfTheDesktopsLanguage_data()
    {
        QTest::addColumn<QStringList>("files"); // "name.lng=Locale" ("" for none)
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QString>("picked");
        // Three files with the locales en, zh_CN and de, used by most rows; wishes spelled with
        // '-' must still match the '_' in Locale.
        const QStringList shipped{"English.lng=en", "Chinese.lng=zh_CN", "German.lng=de"};
        QTest::newRow("exact") << shipped << QStringList{"zh-CN", "zh"} << "Chinese.lng";
        // Whatever list QLocale reports for zh_CN must still lead to Chinese.lng.
        QTest::newRow("as QLocale spells it")
            << shipped << QLocale("zh_CN").uiLanguages() << "Chinese.lng";
        // de-AT has no exact file, so the wish falls back to its language, de, and finds
        // German.lng.
        QTest::newRow("by language") << shipped << QStringList{"de-AT"} << "German.lng";
        // Wishes are tried in order: de-CH already finds German.lng by language, so the later
        // exact zh-CN is never reached.
        QTest::newRow("first wish wins over a later exact one")
            << shipped << QStringList{"de-CH", "zh-CN"} << "German.lng";
        // Within one wish an exact locale beats a language-only match whatever the file order, so
        // zh_TW in A.lng loses to zh_CN in B.lng.
        QTest::newRow("exact beats an earlier loose file")
            << QStringList{"A.lng=zh_TW", "B.lng=zh_CN"} << QStringList{"zh-CN"} << "B.lng";
        QTest::newRow("unmatched falls back to English")
            << shipped << QStringList{"fr-FR", "fr"} << "English.lng";
        // The English fallback is found by file name, ignoring case, and needs no Locale; x.lng
        // with ja does not match fr.
        QTest::newRow("English by its file name, letter case aside")
            << QStringList{"english.LNG=", "x.lng=ja"} << QStringList{"fr"} << "english.LNG";
        // With no match and no English file the selection is empty.
        QTest::newRow("nothing to fall back to")
            << QStringList{"x.lng=ja"} << QStringList{"fr"} << QString();
        // An empty wish list goes straight to the English fallback.
        QTest::newRow("no wishes") << shipped << QStringList{} << "English.lng";
    }

    void aFirstStartPicksTheFileOfTheDesktopsLanguage()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, wanted);
        QFETCH(QString, picked);
        TempFolder app;
        QDir().mkpath(q(app / "language"));
        for (const auto& entry : files) {
            // The name is what precedes the first '=' and the locale everything after it, so
            // "english.LNG=" writes an empty Locale line.
            const auto name = entry.section(u'=', 0, 0).toStdString();
            const auto locale = entry.section(u'=', 1).toStdString();
            writeFile(app / ("language/" + name), "[Info]\nLanguage=L\nLocale=" + locale + "\n");
        }
        QSettings settings(q(app / "settings.ini"), QSettings::IniFormat);
        auto& catalogue = LanguageCatalogue::instance();
        catalogue.startUp(q(app.path()), q(app / "language"), settings, wanted);
        QCOMPARE(catalogue.selectedLanguage(), picked);

        // A stored choice, even "none", is the user's and is kept.
        settings.setValue("SelLng", QString());
        catalogue.startUp(q(app.path()), q(app / "language"), settings, wanted);
        // An empty stored string is kept although English.lng or a matching file exists, so the
        // wish list is not used once SelLng holds a string.
        QCOMPARE(catalogue.selectedLanguage(), QString());
    }

    void storedValueOfAnotherTypeCountsAsNone()
    {
        TempFolder app;
        QDir().mkpath(q(app / "language"));
        QSettings settings(q(app / "settings.ini"), QSettings::IniFormat);
        // An int and a string list must both leave the selection empty; setValue replaces the
        // stored value on each pass.
        for (const QVariant& stored : {QVariant(7), QVariant(QStringList{"a", "b"})}) {
            settings.setValue("SelLng", stored);
            LanguageCatalogue::instance().startUp(q(app.path()), q(app / "language"), settings);
            QCOMPARE(LanguageCatalogue::instance().selectedLanguage(), QString());
        }
    }

    void onlyBareNamesReachALanguageFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        // Bare rows get the folder path joined to the name; the rest, namely empty, dot names,
        // parent paths, absolute paths and sub folders, get an empty string.
        QTest::newRow("plain") << "English.lng" << true;
        QTest::newRow("spaces") << "Chinese (Simplified).lng" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent path") << "../secret.lng" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("sub folder") << "sub/x.lng" << false;
    }

    void onlyBareNamesReachALanguageFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        TempFolder app;
        QDir().mkpath(q(app / "language"));
        QSettings settings(q(app / "settings.ini"), QSettings::IniFormat);
        auto& catalogue = LanguageCatalogue::instance();
        catalogue.startUp(q(app.path()), q(app / "language"), settings);
        // The folder is empty, so the path is built for bare names whether or not the file exists.
        QCOMPARE(catalogue.languageFilePath(name), bare ? q(app / "language/") + name : QString());
    }

    void storeWritesTheSelectionEvenWhenEmpty()
    {
        TempFolder app;
        const auto path = q(app / "settings.ini");
        {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue("SelLng", "Old.lng");
            auto& catalogue = LanguageCatalogue::instance();
            // No language folder is created here, so the catalogue uses the built-in file;
            // clearing the selection is still a choice made in this run and is written.
            catalogue.startUp(q(app.path()), q(app / "language"), settings);
            catalogue.setSelectedLanguage(QString());
            QVERIFY(catalogue.store(settings));
        }
        // Reopened after the inner block has destroyed the first QSettings, so the value is read
        // back from the file on disk.
        QSettings reread(path, QSettings::IniFormat);
        QVERIFY(reread.contains("SelLng"));
        // The key is present with an empty value rather than removed, so a later start sees a
        // stored empty choice and does not pick by locale.
        QCOMPARE(reread.value("SelLng").toString(), QString());
    }
};

QTEST_GUILESS_MAIN(LanguageCatalogueTest)
#include "LanguageCatalogueTest.moc"
