/*
 * Drives the program's main and about windows through a test::ShellFixture that supplies a program
 * folder, a disk, a settings file and a prompt recorder. The tests cover translation, accessible
 * names, which controls are enabled, resets, storing options and error texts. Qt Test calls init
 * before each slot and cleanup after it, so each test builds a new fixture and shares no windows
 * or settings with the others. Within a test, language files and settings are written before
 * f->start(), and the settings file is read back only after f->finish(). The spokenName and
 * pickLanguage helpers do what a screen reader and a user's language choice would do.
 */
#include "About.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "Edit.h"
#include "EngineError.h"
#include "Guarded.h"
#include "InterLang.h"
#include "LabeledEdit.h"
#include "LanguageCatalogue.h"
#include "ListBox.h"
#include "Main.h"
#include "MainContext.h"
#include "MessageFormat.h"
#include "PageControl.h"
#include "ProgressBar.h"
#include "Prompts.h"
#include "RadioGroup.h"
#include "ShellFixture.h"
#include "StaticText.h"
#include "SystemCodes.h"
#include "TrackBar.h"

#include <QAccessible>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <memory>

using namespace quillo;

namespace {

using test::q;

// A small language file in INI form; the tests compare the window's texts against its values. The
// three rgSplitMethod items are in the order of the split method indices 0, 1 and 2 that later
// tests select.
const char* const kEnglish = "[Info]\nLanguage=English\n"
                             "[FileLocate]\nHelp=help/en.html\n"
                             "[Messages]\nSplitCompleted=Split completed\n"
                             "[frmQuillo]\n"
                             "tbsSplit.Caption=Split\n"
                             "ledSplitFile.Caption=Source file\n"
                             "rgSplitMethod.Items=Free space,Custom,Predefined\n"
                             "[frmAbout]\nCaption=About\n";

// Translates only the Split tab caption and has no FileLocate section, so after switching to it
// only that tab is checked and the help target stays on the program folder.
const char* const kGerman = "[Info]\nLanguage=Deutsch\n"
                            "[frmQuillo]\ntbsSplit.Caption=Teilen\n";

// The file name of a shipped language file; it is both installed through installShippedLanguage
// and looked up by name in the LanguageCatalogue list.
const QString kChinese = QStringLiteral("Chinese (Simplified).lng");

/// Every control of the main window's tables that a user reads, reaches or clicks; the tool bar
/// and the page control only hold others.
const char* const kControls[] = {
    "tbnHelp",        "tbnAbout",       "tbnExit",        "gbLanguage",     "cbLanguage",
    "prbWork",        "tbsSplit",       "tbsMerge",       "tbsOptions",     "ledSplitFile",
    "sbSplitFile",    "lblFileSize",    "stxFileSize",    "ledSplitFolder", "sbSplitFolder",
    "gbSplitOptions", "rgSplitMethod",  "edtCustSize",    "cbSizeUnit",     "cbPredefined",
    "chkDelSplit",    "chkSelfMerge",   "btnResetSplit",  "sbSplit",        "ledMergeFile",
    "sbMergeFile",    "ledMergeFolder", "sbMergeFolder",  "gbMerge",        "lbMerge",
    "btnResetMerge",  "sbMerge",        "chkSrcFolder",   "chkNewFolder",   "chkChecksum",
    "gbCacheSize",    "chkAutoCache",   "tbrCacheSize",   "lbl1M",          "lbl8M",
    "lbl16M",         "lblHint",        "chkPaddedNames", "chkReadBack",    "chkParity",
};

/// What a screen reader says a control is: its accessible name, or where it has none (a label),
/// the name Qt gives it from the text it shows.
QString spokenName(QWidget& control)
{
    // An explicit accessible name wins. Only when it is empty does Qt's accessible interface
    // supply the name, which for a label comes from its text.
    if (!control.accessibleName().isEmpty())
        return control.accessibleName();
    // queryAccessibleInterface can return null; the name is then empty, and
    // everyControlHasANameInEitherLanguage reports that control.
    auto* accessible = QAccessible::queryAccessibleInterface(&control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

/// Picks a language in the language box as a user does.
void pickLanguage(test::ShellFixture& f, const QString& fileName)
{
    // The position in the catalogue's file list is used as the combo box index, so the two lists
    // are taken to be in the same order. indexOf gives -1 for a file that is not listed, which
    // selects nothing.
    const auto position = LanguageCatalogue::instance().languageFiles().indexOf(fileName);
    auto* languages = f.find<ComboBox>("cbLanguage");
    languages->setCurrentIndex(position);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the signal is
    // emitted by hand to run the window's language switch.
    emit languages->activated(position);
}

} // namespace

/** Starts the program's windows on temporary folders and settings, prompts answered by script. */
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // Typed lookup of a window control by object name, forwarded to the fixture.
    template <typename Kind>
    Kind* find(const char* name)
    {
        return f->find<Kind>(name);
    }

    // Owned per test: created in init and destroyed in cleanup.
    std::unique_ptr<test::ShellFixture> f;

private slots:
    // Runs before each test slot, giving every test its own folders, settings file and windows.
    void init() { f = std::make_unique<test::ShellFixture>(); }

    // Destroying the fixture here removes the windows and temporary state before the next init
    // builds new ones.
    void cleanup() { f.reset(); }

    // With no language file at all, the window keeps its built-in texts and its fixed size, the
    // language box is empty, and no prompt appears.
    void startsWithBuiltInTextsWithoutLanguageFiles()
    {
        f->start();
        auto& main = f->main();
        QCOMPARE(main.windowTitle(), QStringLiteral("QuilloXP"));
        QCOMPARE(main.size(), QSize(452, 421));
        QVERIFY(find<ComboBox>("cbLanguage")->items().isEmpty());
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->text(),
                 QStringLiteral("选择待切割的源文件(&O)"));
        // With no language loaded, getMessage returns the key itself.
        QCOMPARE(main.interLang().getMessage("SplitCompleted"), QStringLiteral("SplitCompleted"));
        QCOMPARE(f->about().windowTitle(), QStringLiteral("关于 QuilloXP"));
        QCOMPARE(find<PageControl>("pgcQuillo")->currentIndex(), 0);
        // With no FileLocate Help entry, help points at the program folder itself.
        QCOMPARE(main.helpTarget(), q(f->app.path()));
        QVERIFY(f->prompts.shown.isEmpty());
    }

    // The stored SelLng value "english.LNG" differs in case from the file "English.lng", yet index
    // 0 is expected, so the stored name is expected to match regardless of case.
    void translatesFromTheStoredLanguage()
    {
        f->writeLanguage("English.lng", kEnglish);
        f->writeLanguage("German.lng", kGerman);
        f->storeSetting("SelLng", "english.LNG");
        f->start();
        auto* languages = find<ComboBox>("cbLanguage");
        // The box lists each file's Info Language value in file order, so English comes before
        // Deutsch.
        QCOMPARE(languages->items(), QStringList({"English", "Deutsch"}));
        QCOMPARE(languages->currentIndex(), 0);
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Split"));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->text(),
                 QStringLiteral("Source file"));
        // The split method starts at index 2, which is Predefined in kEnglish's item list.
        QCOMPARE(find<RadioGroup>("rgSplitMethod")->itemIndex(), 2);
        QCOMPARE(f->about().windowTitle(), QStringLiteral("About QuilloXP"));
        QCOMPARE(f->main().interLang().getMessage("SplitCompleted"),
                 QStringLiteral("Split completed"));
        // The relative Help entry help/en.html resolves under the program folder.
        QCOMPARE(f->main().helpTarget(), q(f->app / "help/en.html"));
    }

    // A Font section with ResetFont=1 and FontSize=20 must change the window and also child
    // controls, including the label inside a LabeledEdit.
    void fontResetReachesTheControls()
    {
        f->writeLanguage("big.lng", "[Font]\nResetFont=1\nFontSize=20\n");
        f->storeSetting("SelLng", "big.lng");
        f->start();
        QCOMPARE(f->main().font().pointSize(), 20);
        QCOMPARE(find<QPushButton>("btnResetSplit")->font().pointSize(), 20);
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->font().pointSize(), 20);
    }

    // SelLng names a file that is not there. The box then selects nothing (-1), InterLang still
    // keeps the name Gone.lng, and the texts stay built-in.
    void storedLanguageWhoseFileIsGone()
    {
        f->writeLanguage("English.lng", kEnglish);
        f->storeSetting("SelLng", "Gone.lng");
        f->start();
        QCOMPARE(find<ComboBox>("cbLanguage")->currentIndex(), -1);
        QCOMPARE(f->main().interLang().lngFile(), QStringLiteral("Gone.lng"));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->editLabel()->text(),
                 QStringLiteral("选择待切割的源文件(&O)"));
    }

    // Where the control's own texts do not name it, its label, hint or group does.
    void accessibleNamesFollowTheLanguage_data()
    {
        // Each row holds a control's object name and its expected spoken name in English and in
        // Chinese.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("edit by its label") << "ledSplitFile"
                                           << "Open the file to split" << u"选择待切割的源文件"_qs;
        QTest::newRow("browse button by its hint")
            << "sbSplitFile"
            << "Choose the file to split" << u"选择待切割的源文件"_qs;
        QTest::newRow("merge's folder button")
            << "sbMergeFolder"
            << "Choose the target folder" << u"选择存放文件夹"_qs;
        QTest::newRow("label by its text") << "lblFileSize"
                                           << "File size:" << u"文件大小："_qs;
        QTest::newRow("size field by its hint") << "edtCustSize"
                                                << "Custom piece size" << u"自定义的切割块大小"_qs;
        QTest::newRow("preset list by its hint")
            << "cbPredefined"
            << "Predefined piece size" << u"预定义的切割块大小"_qs;
        QTest::newRow("language box by its group") << "cbLanguage"
                                                   << "Language" << u"语言"_qs;
        QTest::newRow("track bar by its group") << "tbrCacheSize"
                                                << "Buffer size" << u"缓存大小"_qs;
        QTest::newRow("piece list by its group")
            << "lbMerge"
            << "Pieces found for the chosen first piece"
            << u"当选择一个源文件后，下面将显示搜索到的全部切割块"_qs;
        QTest::newRow("check box by its caption")
            << "chkDelSplit"
            << "Delete the source file after splitting" << u"切割完成后删除源文件"_qs;
        QTest::newRow("radio group by its caption") << "rgSplitMethod"
                                                    << "Piece size" << u"切割方式"_qs;
        QTest::newRow("progress bar by its hint") << "prbWork"
                                                  << "Progress" << u"进度"_qs;
        QTest::newRow("tool button by its action") << "tbnHelp"
                                                   << "Help" << u"帮助"_qs;
        QTest::newRow("page by its tab") << "tbsMerge"
                                         << "Merge" << u"合并"_qs;
    }

    void accessibleNamesFollowTheLanguage()
    {
        // Both shipped files are installed and English starts selected, so one run checks a
        // control's name before and after switching.
        QFETCH(QString, control);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        f->installShippedLanguage("English.lng");
        f->installShippedLanguage(kChinese);
        f->storeSetting("SelLng", "English.lng");
        f->start();
        // find takes a const char*; the object names are ASCII, so toLatin1 keeps them intact.
        auto* widget = find<QWidget>(control.toLatin1().constData());
        QCOMPARE(spokenName(*widget), english);
        // The switch happens on the running window, so the same widget has to rename itself
        // without being rebuilt.
        pickLanguage(*f, kChinese);
        QCOMPARE(spokenName(*widget), chinese);
    }

    // Checks every control in kControls in both languages and collects all problems before
    // failing, so a single run lists every unnamed control and every name that still holds a
    // mnemonic mark.
    void everyControlHasANameInEitherLanguage()
    {
        f->installShippedLanguage("English.lng");
        f->installShippedLanguage(kChinese);
        f->storeSetting("SelLng", "English.lng");
        // Dropping a real file fills stxFileSize, so that static text has something to be named
        // by.
        f->disk.addFolder("/data");
        f->disk.addFile("/data/a.bin", "abc");
        f->start();
        f->main().dropPath("/data/a.bin"); // the file size shows
        for (const auto& language : {QStringLiteral("English.lng"), kChinese}) {
            pickLanguage(*f, language);
            QStringList problems;
            for (const char* name : kControls) {
                const auto spoken = spokenName(*find<QWidget>(name));
                if (spoken.isEmpty())
                    problems << QStringLiteral("%1 has no name").arg(name);
                // A mnemonic mark is read aloud as such.
                if (spoken.contains(u'&'))
                    problems << QStringLiteral("%1 reads \"%2\"").arg(name, spoken);
            }
            // The failure message starts with the language file's name, then one problem per line.
            QVERIFY2(problems.isEmpty(), qPrintable(language + ": " + problems.join(u'\n')));
        }
    }

    // Expects the first field, ledSplitFile, to hold the keyboard focus right after start.
    void opensWithTheFocusOnTheFirstField()
    {
        f->installShippedLanguage("English.lng");
        f->start();
        // Once the window is active, the keyboard is where the user starts, not the language box.
        f->main().activateWindow();
        // Focus is only reported for an active window, so the test waits until the window system
        // says it is active.
        QVERIFY(QTest::qWaitForWindowActive(&f->main()));
        QCOMPARE(QApplication::focusWidget(), find<QWidget>("ledSplitFile"));
    }

    // A program file copied on its own finds no language folder: the English file built into it
    // speaks instead of bare message keys. A folder that is there but empty still means none.
    void anAbsentLanguageFolderFallsBackToBuiltInEnglish_data()
    {
        // A QVariant column, so "nothing stored" (an invalid variant) can be told apart from a
        // stored empty string.
        QTest::addColumn<QVariant>("stored"); // SelLng before the start; invalid: none stored
        QTest::newRow("first start") << QVariant();
        QTest::newRow("stored choice of the real folder") << QVariant(kChinese);
        QTest::newRow("none chosen before") << QVariant(QString());
    }

    void anAbsentLanguageFolderFallsBackToBuiltInEnglish()
    {
        QFETCH(QVariant, stored);
        // Deletes the fixture's language folder, so no language file can be found.
        QVERIFY(QDir(q(f->app / "language")).removeRecursively());
        // An invalid row stores nothing, which leaves SelLng absent from the settings file.
        if (stored.isValid())
            f->storeSetting("SelLng", stored);
        f->start();
        // A single English entry from the built-in file is listed and selected, whatever SelLng
        // held.
        QCOMPARE(find<ComboBox>("cbLanguage")->items(), QStringList{"English"});
        QCOMPARE(find<ComboBox>("cbLanguage")->currentIndex(), 0);
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Split"));
        // This text differs from kEnglish's "Split completed", which shows it comes from the
        // built-in English file.
        QCOMPARE(f->main().interLang().getMessage("SplitCompleted"),
                 QStringLiteral("The file has been split."));
        QCOMPARE(find<QWidget>("sbSplitFile")->accessibleName(),
                 QStringLiteral("Choose the file to split"));
        // finish stores the options. Reading SelLng afterwards shows the stored value is written
        // back unchanged, not replaced by the built-in choice.
        f->finish();
        // What the user chose with the real folder outlives a run of a copied program.
        QSettings after(f->settingsPath(), QSettings::IniFormat);
        // QSettings returns an invalid QVariant for a missing key, so the "first start" row checks
        // that no SelLng was written.
        QCOMPARE(after.value("SelLng"), stored);
    }

    // The language folder exists but holds no file. Unlike the absent folder, this gives the
    // built-in texts and bare message keys, not built-in English.
    void anEmptyLanguageFolderStillMeansNoLanguageFiles()
    {
        f->start();
        QVERIFY(find<ComboBox>("cbLanguage")->items().isEmpty());
        QCOMPARE(f->main().interLang().getMessage("SplitCompleted"),
                 QStringLiteral("SplitCompleted"));
        QCOMPARE(find<QWidget>("sbSplitFile")->accessibleName(), u"选择待切割的源文件"_qs);
    }

    // Switching to German and back checks both windows, the catalogue's selection, the help target
    // and the SelLng written on finish.
    void languageSwitchTranslatesBothWindowsAndTheHelpTarget()
    {
        f->writeLanguage("English.lng", kEnglish);
        f->writeLanguage("German.lng", kGerman);
        f->start();
        auto* languages = find<ComboBox>("cbLanguage");
        // Index 1 is German.lng, the second file written.
        languages->setCurrentIndex(1);
        emit languages->activated(1);
        QCOMPARE(LanguageCatalogue::instance().selectedLanguage(), QStringLiteral("German.lng"));
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Teilen"));
        // German has no Help entry, so help falls back to the program folder.
        QCOMPARE(f->main().helpTarget(), q(f->app.path()));
        languages->setCurrentIndex(0);
        emit languages->activated(0);
        QCOMPARE(find<PageControl>("pgcQuillo")->tabText(0), QStringLiteral("Split"));
        QCOMPARE(f->about().windowTitle(), QStringLiteral("About QuilloXP"));
        QCOMPARE(f->main().helpTarget(), q(f->app / "help/en.html"));
        f->finish();
        QSettings stored(f->settingsPath(), QSettings::IniFormat);
        // The last language chosen is the one stored.
        QCOMPARE(stored.value("SelLng").toString(), QStringLiteral("English.lng"));
    }

    // Only a relative path that stays inside the program folder is used. Absolute paths, drive
    // paths and any ".." that climbs out, even after a folder name as in doc/../../x, fall back to
    // the program folder (an empty target).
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
        // Writes a language file that holds only this Help entry.
        f->writeLanguage("x.lng", ("[FileLocate]\nHelp=" + entry.toStdString() + "\n").c_str());
        f->storeSetting("SelLng", "x.lng");
        f->start();
        // The guide's path in the system's separators, as the program folder's.
        const auto expected =
            target.isEmpty() ? q(f->app.path()) : q(f->app / target.toStdString());
        QCOMPARE(f->main().helpTarget(), expected);
        // Triggering actHelp must open exactly the help target, as recorded in prompts.openedUrls.
        find<QAction>("actHelp")->trigger();
        QCOMPARE(f->prompts.openedUrls, QStringList{expected});
    }

    // Each method index enables only its own size controls: 0 enables none, 1 the custom edit and
    // its unit box, 2 the preset list.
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
        f->start();
        // First selects a different index, for example 0 when method is 2, so that the next call
        // is a real change even when method is already the starting index.
        find<RadioGroup>("rgSplitMethod")->setItemIndex((method + 1) % 3);
        find<RadioGroup>("rgSplitMethod")->setItemIndex(method);
        QCOMPARE(find<Edit>("edtCustSize")->isEnabled(), custom);
        QCOMPARE(find<ComboBox>("cbSizeUnit")->isEnabled(), custom);
        QCOMPARE(find<ComboBox>("cbPredefined")->isEnabled(), predefined);
        // The custom size text keeps the same value whichever method is chosen.
        QCOMPARE(find<Edit>("edtCustSize")->text(), QStringLiteral("1457664"));
    }

    void cacheAndFolderOptionsEnableTheirControls()
    {
        f->start();
        auto* autoCache = find<CheckBox>("chkAutoCache");
        // Automatic cache size disables the track bar and its labels but leaves its value at 2.
        autoCache->setChecked(true);
        QVERIFY(!find<TrackBar>("tbrCacheSize")->isEnabled());
        QVERIFY(!find<QWidget>("lbl8M")->isEnabled());
        QCOMPARE(find<TrackBar>("tbrCacheSize")->value(), 2);
        autoCache->setChecked(false);
        QVERIFY(find<QWidget>("lbl16M")->isEnabled());

        // With chkSrcFolder checked, the split folder takes the source file's folder with a
        // trailing slash: /data/films/holiday.avi gives /data/films/. The folder edit and its
        // browse button are then disabled, while the merge folder stays enabled.
        find<LabeledEdit>("ledSplitFile")->setText("/data/films/holiday.avi");
        find<LabeledEdit>("ledSplitFolder")->setText("/elsewhere/");
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/data/films/"));
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());
        QVERIFY(!find<QWidget>("sbSplitFolder")->isEnabled());
        QVERIFY(find<LabeledEdit>("ledMergeFolder")->isEnabled());
        // Unchecking keeps the copied folder text and only enables editing again.
        find<CheckBox>("chkSrcFolder")->setChecked(false);
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/data/films/"));
        QVERIFY(find<LabeledEdit>("ledSplitFolder")->isEnabled());
    }

    // Only digits and the editing keys are accepted in the custom size field; each rejected key
    // beeps.
    void customSizeTakesDigitsAndBackspaceOnly()
    {
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        auto* size = find<Edit>("edtCustSize");
        size->clear();
        // In "12a -3" the 'a', the space and the '-' are rejected, leaving "123" and 3 beeps.
        QTest::keyClicks(size, "12a -3");
        QCOMPARE(size->text(), QStringLiteral("123"));
        QCOMPARE(f->prompts.beeps, 3);
        // Backspace removes '3' to give "12", Left moves the caret before '2', and Delete removes
        // it to give "1"; none of these keys beeps.
        QTest::keyClick(size, Qt::Key_Backspace);
        QTest::keyClick(size, Qt::Key_Left);
        QTest::keyClick(size, Qt::Key_Delete);
        QCOMPARE(size->text(), QStringLiteral("1"));
        QCOMPARE(f->prompts.beeps, 3);
    }

    // Sets every split and merge control away from its start value, then checks that each Reset
    // button restores them and the engine's cache size.
    void resetsRestoreThePages()
    {
        f->start();
        auto& main = f->main();
        find<LabeledEdit>("ledSplitFile")->setText("/a/b");
        find<StaticText>("stxFileSize")->setCaption("1.4 MB");
        find<LabeledEdit>("ledSplitFolder")->setText("/a/");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("99");
        find<ComboBox>("cbSizeUnit")->setItemIndex(2);
        find<ComboBox>("cbPredefined")->setItemIndex(3);
        find<CheckBox>("chkDelSplit")->setChecked(true);
        main.easySplit().setCacheSize(5);
        find<QPushButton>("btnResetSplit")->click();
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QString());
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QString());
        // After the reset, the method is back at 2 (Predefined), with the custom edit disabled and
        // the preset list enabled.
        QCOMPARE(find<RadioGroup>("rgSplitMethod")->itemIndex(), 2);
        QVERIFY(!find<Edit>("edtCustSize")->isEnabled());
        QVERIFY(find<ComboBox>("cbPredefined")->isEnabled());
        QCOMPARE(find<Edit>("edtCustSize")->text(), QStringLiteral("1457664"));
        QCOMPARE(find<ComboBox>("cbSizeUnit")->currentIndex(), 0);
        // cbPredefined was set to 3 and is expected at 3 after the reset.
        QCOMPARE(find<ComboBox>("cbPredefined")->currentIndex(), 3);
        QVERIFY(!find<CheckBox>("chkDelSplit")->isChecked());
        QVERIFY(!find<CheckBox>("chkSelfMerge")->isChecked());
        // A cache size of 5 set on the split engine is expected back at 1457664 after the reset.
        QCOMPARE(main.easySplit().cacheSize(), 1457664u);

        find<LabeledEdit>("ledMergeFile")->setText("/a/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/b/");
        find<ListBox>("lbMerge")->addItem("/a/x.1");
        main.easyMerge().setCacheSize(7);
        find<QPushButton>("btnResetMerge")->click();
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QString());
        QCOMPARE(find<LabeledEdit>("ledMergeFolder")->text(), QString());
        QCOMPARE(find<ListBox>("lbMerge")->count(), 0);
        // A cache size of 7 on the merge engine is expected back at the same value after the merge
        // reset.
        QCOMPARE(main.easyMerge().cacheSize(), 1457664u);
    }

    // After a reset with chkSrcFolder checked, the split folder is empty, because the source file
    // is cleared, and it stays disabled.
    void resetWithSameFolderLeavesTheFolderEmptyAndDisabled()
    {
        f->start();
        find<LabeledEdit>("ledSplitFile")->setText("/data/x.iso");
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        find<QPushButton>("btnResetSplit")->click();
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QString());
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());
    }

    void restoresAndStoresTheOptions_data()
    {
        // The columns are the settings stored before start, the five check states in the order of
        // the trailing comment, the track bar position, and the settings expected in the file
        // after finish (compared as text).
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QList<bool>>("boxes"); // DelSplit SelfMerge SrcFolder NewFolder AutoCache
        QTest::addColumn<int>("position");
        QTest::addColumn<QVariantMap>("storedAfter");
        // With nothing stored, the defaults are written out in full on finish.
        QTest::newRow("first run")
            << QVariantMap() << QList<bool>{false, true, false, true, false} << 2
            << QVariantMap{{"DelSplit", "0"},  {"SelfMerge", "1"},  {"SrcFolder", "0"},
                           {"NewFolder", "1"}, {"AutoCache", "0"},  {"CacheSize", "2"},
                           {"Checksum", "1"},  {"PaddedNames", "0"}};
        // CacheSize 0 is shown as 1 and written back as 1. DelSplit 2 reads as checked and is
        // written as 1.
        QTest::newRow("limits and two as on")
            << QVariantMap{{"CacheSize", 0}, {"DelSplit", 2}, {"SelfMerge", 0}, {"AutoCache", 1}}
            << QList<bool>{true, false, false, true, true} << 1
            << QVariantMap{
                   {"CacheSize", "1"}, {"DelSplit", "1"}, {"SelfMerge", "0"}, {"AutoCache", "1"}};
        // CacheSize 40 is limited to 16 both on screen and in the file.
        QTest::newRow("above the range")
            << QVariantMap{{"CacheSize", 40}} << QList<bool>{false, true, false, true, false} << 16
            << QVariantMap{{"CacheSize", "16"}};
        // Values of the wrong type ("abc", "9x") leave the default on screen but are written back
        // as they were; NewFolder 0 reads as unchecked.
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
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        // Written after SelLng, so a row's stored options are all in place before start.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            f->storeSetting(it.key(), it.value());
        f->start();
        const char* names[] = {"chkDelSplit", "chkSelfMerge", "chkSrcFolder", "chkNewFolder",
                               "chkAutoCache"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(find<CheckBox>(names[i])->isChecked(), boxes[i]);
        QCOMPARE(find<TrackBar>("tbrCacheSize")->value(), position);
        // The track bar is disabled exactly when automatic cache size is checked.
        QCOMPARE(find<TrackBar>("tbrCacheSize")->isEnabled(), !boxes[4]);
        QVERIFY(f->main().isVisible());
        // Only the wrong-type row stores "abc". It expects two prompts, SrcFolder first, then
        // CacheSize, and the window must still open; every other row expects no prompt.
        const bool wrongType = stored.contains("SrcFolder") && stored["SrcFolder"] == "abc";
        QCOMPARE(f->prompts.texts(), wrongType ? QStringList({"Invalid data type for 'SrcFolder'",
                                                              "Invalid data type for 'CacheSize'"})
                                               : QStringList());
        f->finish();
        QSettings after(f->settingsPath(), QSettings::IniFormat);
        for (auto it = storedAfter.begin(); it != storedAfter.end(); ++it)
            QCOMPARE(after.value(it.key()).toString(), it.value().toString());
    }

    // When the settings cannot be written on finish, the test expects exactly two failure prompts,
    // for SelLng and then for DelSplit.
    void failureToStoreTheOptionsIsReported()
    {
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        // A folder where the settings file should be: the write cannot replace it.
        QFile::remove(f->settingsPath());
        QVERIFY(QDir().mkpath(f->settingsPath()));
        f->finish();
        QCOMPARE(f->prompts.texts(), QStringList({"Failed to set data for 'SelLng'",
                                                  "Failed to set data for 'DelSplit'"}));
    }

    // A handler's error without a text of its own, and a language file's format that does not
    // fit its arguments, are told in the selected language.
    void errorsWithoutATextSpeakTheSelectedLanguage_data()
    {
        // The rows combine each language with each error kind: a thrown value with no text, or a
        // format that does not fit its arguments.
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("formatError");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English, no text") << false << false << "Unexpected error.";
        QTest::newRow("Chinese, no text") << true << false << u"发生了意外错误."_qs;
        QTest::newRow("English, format")
            << false << true << "Format '%d of %s' invalid or incompatible with argument.";
        QTest::newRow("Chinese, format") << true << true << u"格式“%d of %s”无效或与参数不符."_qs;
    }

    void errorsWithoutATextSpeakTheSelectedLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, formatError);
        QFETCH(QString, shown);
        f->installShippedLanguage("English.lng");
        f->installShippedLanguage(kChinese);
        f->storeSetting("SelLng", chinese ? kChinese : QStringLiteral("English.lng"));
        f->start();
        // guarded runs the lambda for the main window and reports what escapes it. A thrown int
        // carries no text, so the generic message is expected.
        guarded(&f->main(), [&] {
            // Giving %d a string makes formatMessage fail. Only one prompt is expected, its format
            // error, so that failure ends the lambda before throw 42.
            if (formatError)
                formatMessage(QStringLiteral("%d of %s"), {QStringLiteral("text first")});
            throw 42;
        });
        QCOMPARE(f->prompts.texts(), QStringList{shown});
    }

    // The engines' own reasons for a failure are the window's texts too.
    void engineReasonsSpeakTheSelectedLanguage_data()
    {
        // Each row holds a language, an engine or system error code, and the text expected for the
        // path /data/a.bin.3.
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English, own reason")
            << false << EngineError::kMissing << "/data/a.bin.3: is missing";
        QTest::newRow("Chinese, own reason")
            << true << EngineError::kMissing << u"/data/a.bin.3: 不存在"_qs;
        // kTooManyPieces has its limit, 1000000, filled into the text.
        QTest::newRow("English, the limit filled in")
            << false << EngineError::kTooManyPieces
            << "/data/a.bin.3: would be cut into more than 1000000 pieces; choose larger pieces";
        // A system code's text is test::systemReason's, placed after the same path prefix.
        QTest::newRow("system reason")
            << true << test::code::kNoSpace
            << "/data/a.bin.3: " + test::systemReason(test::code::kNoSpace);
    }

    void engineReasonsSpeakTheSelectedLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(int, code);
        QFETCH(QString, shown);
        f->installShippedLanguage("English.lng");
        f->installShippedLanguage(kChinese);
        f->storeSetting("SelLng", chinese ? kChinese : QStringLiteral("English.lng"));
        f->start();
        // The fixture's window has no context of its own to reach: a fresh one reads the same.
        InterLang lookup;
        lookup.setLngFile(LanguageCatalogue::instance().selectedLanguage());
        ProgressBar bar;
        // The MainContext combines the main window, the fixture's disk, the lookup and a separate
        // progress bar.
        MainContext context(f->main(), f->disk, lookup, bar);
        QCOMPARE(context.describe({"/data/a.bin.3", code}), shown);
        // An empty error is described as an empty string.
        QCOMPARE(context.describe({}), QString());
    }

    // A stored SrcFolder of 1 must disable the split destination as soon as the window starts.
    void restoredSameFolderDisablesTheDestination()
    {
        f->storeSetting("SrcFolder", 1);
        f->start();
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());
    }

    void errorDisplayAddsAFullStop_data()
    {
        // A full stop is added after a letter, a digit or a Chinese character. A text already
        // ending in '.' or '!' is left as it is, and an empty text stays empty.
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
        // The title set here becomes the caption of each prompt. showError is called with no
        // parent, and the fixture records one error prompt with an Ok button.
        Prompts::setTitle("QuilloXP");
        Prompts::showError(nullptr, text);
        QCOMPARE(f->prompts.shown.size(), 1);
        QCOMPARE(f->prompts.shown[0].text, shown);
        QCOMPARE(f->prompts.shown[0].caption, QStringLiteral("QuilloXP"));
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Error);
        QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::Ok);
    }

    // With QUILLO_SCREENSHOTS set to a folder, saves pictures of both windows there: with the
    // built-in texts, then in English from the shipped language file.
    void screenshots()
    {
        // Runs only when the variable names a folder; otherwise the test is skipped.
        const auto folder = qEnvironmentVariable("QUILLO_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("QUILLO_SCREENSHOTS is not set");
        f->installShippedLanguage("English.lng");
        // An empty SelLng gives the built-in texts for the first set of pictures.
        f->storeSetting("SelLng", QString()); // the built-in texts first
        // A set on the Merge page, listed by name under a long folder.
        const std::string set = "/media/user/USB STICK/films/holiday 2024/假期 2024.avi";
        // Creates the folder part of the path, up to the last '/', then pieces .1 to .4 in it.
        f->disk.addFolder(set.substr(0, set.rfind('/')));
        for (int piece = 1; piece <= 4; ++piece)
            f->disk.addFile(set + "." + std::to_string(piece), "piece");
        f->start();
        auto& main = f->main();
        // Names the first piece as the merge file.
        find<LabeledEdit>("ledMergeFile")->setText(QString::fromStdString(set + ".1"));
        auto* pages = find<PageControl>("pgcQuillo");
        // Saves each of the three pages in turn by switching the page control, then the about
        // window, with the suffix added to each file name.
        const auto save = [&](const QString& suffix) {
            const char* names[] = {"split", "merge", "options"};
            for (int page = 0; page < 3; ++page) {
                pages->setCurrentIndex(page);
                main.grab().save(folder + "/main-" + names[page] + suffix + ".png");
            }
            f->about().grab().save(folder + "/about" + suffix + ".png");
        };
        save(QString());
        auto* languages = find<ComboBox>("cbLanguage");
        // Index 0 is the only shipped file, English; emitting activated switches the language as a
        // user would.
        languages->setCurrentIndex(0);
        emit languages->activated(0);
        save(QStringLiteral("-en"));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
