#include "About.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "Edit.h"
#include "InterLang.h"
#include "LabeledEdit.h"
#include "LanguageCatalogue.h"
#include "Main.h"
#include "PageControl.h"
#include "Prompts.h"
#include "RadioGroup.h"
#include "ScriptedPrompts.h"
#include "Shell.h"
#include "SimulatedFileSystem.h"
#include "TempFolder.h"
#include "TrackBar.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <memory>

using namespace quillo;

namespace {

QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

const char* const kEnglish = "[Info]\nLanguage=English\n"
                             "[FileLocate]\nHelp=help/en.html\n"
                             "[Messages]\nSplitCompleted=Split completed\n"
                             "[frmQuillo]\n"
                             "tbsSplit.Caption=Split\n"
                             "ledSplitFile.Caption=Source file\n"
                             "rgSplitMethod.Items=Free space,Custom,Predefined\n"
                             "[frmAbout]\nCaption=About\n";

const char* const kGerman = "[Info]\nLanguage=Deutsch\n"
                            "[frmQuillo]\ntbsSplit.Caption=Teilen\n";

} // namespace

/** Starts the program's windows on temporary folders and settings, prompts answered by script. */
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    void writeLanguage(const char* name, const char* content)
    {
        QDir().mkpath(q(*m_app / "language"));
        test::writeFile(*m_app / "language/" + name, content);
    }

    void storeSetting(const QString& name, const QVariant& value)
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(name, value);
    }

    QString settingsPath() const { return q(*m_app / "Quillo.conf"); }

    void start()
    {
        m_settings = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
        m_shell = std::make_unique<Shell>(
            m_fs, *m_settings,
            Shell::Setup{q(m_app->path()), q(*m_app / "language/"), {}, q(m_app->path())});
        m_shell->start();
    }

    void finish()
    {
        m_shell->finish();
        m_shell.reset();
        m_settings.reset();
    }

    template <typename Kind>
    Kind* find(const char* name)
    {
        auto* found = m_shell->mainWindow().findChild<Kind*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no %s", name);
        return found;
    }

    std::unique_ptr<test::TempFolder> m_app;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;
    test::SimulatedFileSystem m_fs;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Shell> m_shell;

private slots:
    void init()
    {
        m_app = std::make_unique<test::TempFolder>();
        m_prompts = std::make_unique<test::ScriptedPrompts>();
    }

    void cleanup()
    {
        m_shell.reset();
        m_settings.reset();
        m_prompts.reset();
        m_app.reset();
    }

    void startsWithBuiltInTextsWithoutLanguageFiles()
    {
        start();
        auto& main = m_shell->mainWindow();
        QCOMPARE(main.windowTitle(), QStringLiteral("QuilloXP"));
        QCOMPARE(main.size(), QSize(452, 373));
        QVERIFY(find<ComboBox>("cbLanguage")->items().isEmpty());
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->text(),
                 QStringLiteral("选择待切割的源文件(&O)"));
        QCOMPARE(main.interLang().getMessage("SplitCompleted"), QStringLiteral("SplitCompleted"));
        QCOMPARE(m_shell->aboutWindow().windowTitle(), QStringLiteral("关于 QuilloXP"));
        QCOMPARE(find<PageControl>("pgcQuillo")->currentIndex(), 0);
        QCOMPARE(main.helpTarget(), q(m_app->path()));
        QVERIFY(m_prompts->shown.isEmpty());
    }

    void translatesFromTheStoredLanguage()
    {
        writeLanguage("English.lng", kEnglish);
        writeLanguage("German.lng", kGerman);
        storeSetting("SelLng", "english.LNG");
        start();
        auto* languages = find<ComboBox>("cbLanguage");
        QCOMPARE(languages->items(), QStringList({"English", "Deutsch"}));
        QCOMPARE(languages->currentIndex(), 0);
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Split"));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->text(),
                 QStringLiteral("Source file"));
        QCOMPARE(find<RadioGroup>("rgSplitMethod")->itemIndex(), 2);
        QCOMPARE(m_shell->aboutWindow().windowTitle(), QStringLiteral("About QuilloXP"));
        QCOMPARE(m_shell->mainWindow().interLang().getMessage("SplitCompleted"),
                 QStringLiteral("Split completed"));
        QCOMPARE(m_shell->mainWindow().helpTarget(), q(*m_app / "help/en.html"));
    }

    void fontResetReachesTheControls()
    {
        writeLanguage("big.lng", "[Font]\nResetFont=1\nFontSize=20\n");
        storeSetting("SelLng", "big.lng");
        start();
        QCOMPARE(m_shell->mainWindow().font().pointSize(), 20);
        QCOMPARE(find<QPushButton>("btnResetSplit")->font().pointSize(), 20);
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->font().pointSize(), 20);
    }

    void storedLanguageWhoseFileIsGone()
    {
        writeLanguage("English.lng", kEnglish);
        storeSetting("SelLng", "Gone.lng");
        start();
        QCOMPARE(find<ComboBox>("cbLanguage")->currentIndex(), -1);
        QCOMPARE(m_shell->mainWindow().interLang().lngFile(), QStringLiteral("Gone.lng"));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->text(),
                 QStringLiteral("选择待切割的源文件(&O)"));
    }

    void languageSwitchTranslatesBothWindowsAndTheHelpTarget()
    {
        writeLanguage("English.lng", kEnglish);
        writeLanguage("German.lng", kGerman);
        start();
        auto* languages = find<ComboBox>("cbLanguage");
        languages->setCurrentIndex(1);
        emit languages->activated(1);
        QCOMPARE(LanguageCatalogue::instance().selectedLanguage(), QStringLiteral("German.lng"));
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Teilen"));
        QCOMPARE(m_shell->mainWindow().helpTarget(), q(m_app->path()));
        languages->setCurrentIndex(0);
        emit languages->activated(0);
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Split"));
        QCOMPARE(m_shell->aboutWindow().windowTitle(), QStringLiteral("About QuilloXP"));
        QCOMPARE(m_shell->mainWindow().helpTarget(), q(*m_app / "help/en.html"));
        finish();
        QSettings stored(settingsPath(), QSettings::IniFormat);
        QCOMPARE(stored.value("SelLng").toString(), QStringLiteral("English.lng"));
    }

    void helpEntryCannotLeaveTheProgramFolder_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::newRow("document") << "doc/guide.html"
                                  << "doc/guide.html";
        QTest::newRow("absolute") << "/usr/bin/xterm"
                                  << "";
        QTest::newRow("parent") << "../../bin/sh"
                                << "";
        QTest::newRow("parent inside") << "doc/../../x"
                                       << "";
        QTest::newRow("drive") << "C:\\Windows\\notepad.exe"
                               << "";
    }

    void helpEntryCannotLeaveTheProgramFolder()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        writeLanguage("x.lng", ("[FileLocate]\nHelp=" + entry.toStdString() + "\n").c_str());
        storeSetting("SelLng", "x.lng");
        start();
        QCOMPARE(m_shell->mainWindow().helpTarget(), q(m_app->path()) + target);
        find<QAction>("actHelp")->trigger();
        QCOMPARE(m_prompts->openedUrls, QStringList{q(m_app->path()) + target});
    }

    void splitMethodEnablesItsSizeControls_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("predefined");
        QTest::newRow("free space") << 0 << false << false;
        QTest::newRow("custom") << 1 << true << false;
        QTest::newRow("predefined") << 2 << false << true;
    }

    void splitMethodEnablesItsSizeControls()
    {
        QFETCH(int, method);
        QFETCH(bool, custom);
        QFETCH(bool, predefined);
        start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex((method + 1) % 3);
        find<RadioGroup>("rgSplitMethod")->setItemIndex(method);
        QCOMPARE(find<Edit>("edtCustSize")->isEnabled(), custom);
        QCOMPARE(find<ComboBox>("cbSizeUnit")->isEnabled(), custom);
        QCOMPARE(find<ComboBox>("cbPredefined")->isEnabled(), predefined);
        QCOMPARE(find<Edit>("edtCustSize")->text(), QStringLiteral("1457664"));
    }

    void cacheAndFolderOptionsEnableTheirControls()
    {
        start();
        auto* autoCache = find<CheckBox>("chkAutoCache");
        autoCache->setChecked(true);
        QVERIFY(!find<TrackBar>("tbrCacheSize")->isEnabled());
        QVERIFY(!find<QWidget>("lbl8M")->isEnabled());
        QCOMPARE(find<TrackBar>("tbrCacheSize")->value(), 2);
        autoCache->setChecked(false);
        QVERIFY(find<QWidget>("lbl16M")->isEnabled());

        find<LabeledEdit>("ledSplitFile")->setText("/data/films/holiday.avi");
        find<LabeledEdit>("ledSplitFolder")->setText("/elsewhere/");
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/data/films/"));
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());
        QVERIFY(!find<QWidget>("sbSplitFolder")->isEnabled());
        QVERIFY(find<LabeledEdit>("ledMergeFolder")->isEnabled());
        find<CheckBox>("chkSrcFolder")->setChecked(false);
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/data/films/"));
        QVERIFY(find<LabeledEdit>("ledSplitFolder")->isEnabled());
    }

    void customSizeTakesDigitsAndBackspaceOnly()
    {
        start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        auto* size = find<Edit>("edtCustSize");
        size->clear();
        QTest::keyClicks(size, "12a -3");
        QCOMPARE(size->text(), QStringLiteral("123"));
        QCOMPARE(m_prompts->beeps, 3);
        QTest::keyClick(size, Qt::Key_Backspace);
        QTest::keyClick(size, Qt::Key_Left);
        QTest::keyClick(size, Qt::Key_Delete);
        QCOMPARE(size->text(), QStringLiteral("1"));
        QCOMPARE(m_prompts->beeps, 3);
    }

    void resetsRestoreThePages()
    {
        start();
        auto& main = m_shell->mainWindow();
        find<LabeledEdit>("ledSplitFile")->setText("/a/b");
        find<LabeledEdit>("ledSplitFolder")->setText("/a/");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("99");
        find<ComboBox>("cbSizeUnit")->setItemIndex(2);
        find<ComboBox>("cbPredefined")->setItemIndex(3);
        find<CheckBox>("chkDelSplit")->setChecked(true);
        main.easySplit().setCacheSize(5);
        find<QPushButton>("btnResetSplit")->click();
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QString());
        QCOMPARE(find<RadioGroup>("rgSplitMethod")->itemIndex(), 2);
        QVERIFY(!find<Edit>("edtCustSize")->isEnabled());
        QVERIFY(find<ComboBox>("cbPredefined")->isEnabled());
        QCOMPARE(find<Edit>("edtCustSize")->text(), QStringLiteral("1457664"));
        QCOMPARE(find<ComboBox>("cbSizeUnit")->currentIndex(), 0);
        QCOMPARE(find<ComboBox>("cbPredefined")->currentIndex(), 3);
        QVERIFY(!find<CheckBox>("chkDelSplit")->isChecked());
        QVERIFY(!find<CheckBox>("chkSelfMerge")->isChecked());
        QCOMPARE(main.easySplit().cacheSize(), 1457664u);

        find<LabeledEdit>("ledMergeFile")->setText("/a/x.1");
        main.easyMerge().setCacheSize(7);
        find<QPushButton>("btnResetMerge")->click();
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QString());
        QCOMPARE(main.easyMerge().cacheSize(), 1457664u);
    }

    void resetWithSameFolderLeavesTheFolderEmptyAndDisabled()
    {
        start();
        find<LabeledEdit>("ledSplitFile")->setText("/data/x.iso");
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        find<QPushButton>("btnResetSplit")->click();
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QString());
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());
    }

    void restoresAndStoresTheOptions_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QList<bool>>("boxes"); // DelSplit SelfMerge SrcFolder NewFolder AutoCache
        QTest::addColumn<int>("position");
        QTest::addColumn<QVariantMap>("storedAfter");
        QTest::newRow("first run")
            << QVariantMap() << QList<bool>{false, true, false, true, false} << 2
            << QVariantMap{{"DelSplit", "0"},  {"SelfMerge", "1"}, {"SrcFolder", "0"},
                           {"NewFolder", "1"}, {"AutoCache", "0"}, {"CacheSize", "2"}};
        QTest::newRow("limits and two as on")
            << QVariantMap{{"CacheSize", 0}, {"DelSplit", 2}, {"SelfMerge", 0}, {"AutoCache", 1}}
            << QList<bool>{true, false, false, true, true} << 1
            << QVariantMap{
                   {"CacheSize", "1"}, {"DelSplit", "1"}, {"SelfMerge", "0"}, {"AutoCache", "1"}};
        QTest::newRow("above the range")
            << QVariantMap{{"CacheSize", 40}} << QList<bool>{false, true, false, true, false} << 16
            << QVariantMap{{"CacheSize", "16"}};
        QTest::newRow("wrong type is kept")
            << QVariantMap{{"SrcFolder", "abc"}, {"NewFolder", 0}, {"CacheSize", "9x"}}
            << QList<bool>{false, true, false, false, false} << 2
            << QVariantMap{{"SrcFolder", "abc"},
                           {"NewFolder", "0"},
                           {"CacheSize", "9x"},
                           {"DelSplit", "0"}};
    }

    void restoresAndStoresTheOptions()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QList<bool>, boxes);
        QFETCH(int, position);
        QFETCH(QVariantMap, storedAfter);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            storeSetting(it.key(), it.value());
        start();
        const char* names[] = {"chkDelSplit", "chkSelfMerge", "chkSrcFolder", "chkNewFolder",
                               "chkAutoCache"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(find<CheckBox>(names[i])->isChecked(), boxes[i]);
        QCOMPARE(find<TrackBar>("tbrCacheSize")->value(), position);
        QCOMPARE(find<TrackBar>("tbrCacheSize")->isEnabled(), !boxes[4]);
        QVERIFY(m_shell->mainWindow().isVisible());
        const bool wrongType = stored.contains("SrcFolder") && stored["SrcFolder"] == "abc";
        QCOMPARE(m_prompts->texts(), wrongType ? QStringList({"Invalid data type for 'SrcFolder'",
                                                              "Invalid data type for 'CacheSize'"})
                                               : QStringList());
        finish();
        QSettings after(settingsPath(), QSettings::IniFormat);
        for (auto it = storedAfter.begin(); it != storedAfter.end(); ++it)
            QCOMPARE(after.value(it.key()).toString(), it.value().toString());
    }

    void restoredSameFolderDisablesTheDestination()
    {
        storeSetting("SrcFolder", 1);
        start();
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());
    }

    void errorDisplayAddsAFullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Done"
                                << "Done.";
        QTest::newRow("digit") << "Disk 2"
                               << "Disk 2.";
        QTest::newRow("chinese") << u"完成"_qs << u"完成."_qs;
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Done!"
                                     << "Done!";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorDisplayAddsAFullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Prompts::setTitle("QuilloXP");
        Prompts::showError(nullptr, text);
        QCOMPARE(m_prompts->shown.size(), 1);
        QCOMPARE(m_prompts->shown[0].text, shown);
        QCOMPARE(m_prompts->shown[0].caption, QStringLiteral("QuilloXP"));
        QCOMPARE(m_prompts->shown[0].icon, Prompts::Icon::Error);
        QCOMPARE(m_prompts->shown[0].buttons, Prompts::Buttons::Ok);
    }

    // With QUILLO_SCREENSHOTS set to a folder, saves pictures of both windows there: with the
    // built-in texts, then in English from the shipped language file.
    void screenshots()
    {
        const auto folder = qEnvironmentVariable("QUILLO_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("QUILLO_SCREENSHOTS is not set");
        QDir().mkpath(q(*m_app / "language"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLO_SOURCE_DIR "/language/English.lng"),
                            q(*m_app / "language/English.lng")));
        start();
        auto& main = m_shell->mainWindow();
        auto* pages = find<PageControl>("pgcQuillo");
        const auto save = [&](const QString& suffix) {
            const char* names[] = {"split", "merge", "options"};
            for (int page = 0; page < 3; ++page) {
                pages->setCurrentIndex(page);
                main.grab().save(folder + "/main-" + names[page] + suffix + ".png");
            }
            m_shell->aboutWindow().grab().save(folder + "/about" + suffix + ".png");
        };
        save(QString());
        auto* languages = find<ComboBox>("cbLanguage");
        languages->setCurrentIndex(0);
        emit languages->activated(0);
        save(QStringLiteral("-en"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
