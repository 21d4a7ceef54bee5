#include "About.h"
#include "BusyCursor.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "Edit.h"
#include "FileSizeText.h"
#include "InterLang.h"
#include "LabeledEdit.h"
#include "ListBox.h"
#include "Main.h"
#include "MainContext.h"
#include "PageControl.h"
#include "PieceNames.h"
#include "ProgressBar.h"
#include "RadioGroup.h"
#include "ShellFixture.h"
#include "SplitSizes.h"
#include "StaticText.h"
#include "TrackBar.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace quillo;
using test::q;

namespace {

constexpr std::uint32_t kFloppy = kFloppyBytes;

} // namespace

/** The Split and Merge commands and the choice of files and folders, run through the window. */
class CommandsTest : public QObject
{
    Q_OBJECT

private:
    template <typename Kind>
    Kind* find(const char* name)
    {
        return f->find<Kind>(name);
    }

    // A source file on the simulated disk; returns its bytes.
    std::string addSource(const std::string& path, std::size_t size)
    {
        auto bytes = test::patternBytes(size);
        f->disk.addFolder(std::string(path.substr(0, path.rfind('/'))));
        f->disk.addFile(path, bytes);
        return bytes;
    }

    void fillSplitPage(const QString& source, const QString& folder)
    {
        find<LabeledEdit>("ledSplitFile")->setText(source);
        find<LabeledEdit>("ledSplitFolder")->setText(folder);
    }

    void click(const char* button) { find<QPushButton>(button)->click(); }

    // Each of `paths` reached the disk before the journal's line `later` ("end": so far): a file
    // synced under its own name, or under the temporary name it was renamed from, or a folder.
    bool syncedBefore(const std::vector<std::string>& paths, const std::string& later) const
    {
        const auto& journal = f->disk.journal();
        const auto end =
            later == "end" ? journal.end() : std::find(journal.begin(), journal.end(), later);
        if (later != "end" && end == journal.end())
            return false;
        const auto logged = [&](const std::string& line) {
            return std::find(journal.begin(), end, line) != end;
        };
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            if (logged("sync " + path) || logged("syncFolder " + path))
                return true;
            return std::any_of(journal.begin(), end, [&](const std::string& line) {
                const auto renamed = line.starts_with("rename ") && line.ends_with(" " + path);
                return renamed && logged("sync " + line.substr(7, line.size() - 8 - path.size()));
            });
        });
    }

    // Temporary files the run left in a folder.
    QStringList leftovers(const std::string& folder) const
    {
        QStringList names;
        for (const auto& name : f->disk.listFolder(folder)) {
            if (name.starts_with(kTemporaryPrefix))
                names.append(QString::fromStdString(name));
        }
        return names;
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    void showAndActivate()
    {
        f->main().show();
        f->main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f->main()));
    }

    std::unique_ptr<test::ShellFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<test::ShellFixture>();
        f->disk.addFolder("/out");
    }

    void cleanup() { f.reset(); }

    void sizeText_data()
    {
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<QString>("text");
        const std::pair<qulonglong, const char*> rows[] = {
            {0, "0"},
            {1, "1Byte(s)"},
            {1023, "1023Byte(s)"},
            {1024, "1KB(s)"},
            {1536, "2KB(s)"},
            {2560, "2KB(s)"},
            {3584, "4KB(s)"},
            {1048574, "1024KB(s)"},
            {1048575, "1.0MB(s)"},
            {1048576, "1.0MB(s)"},
            {1310720, "1.3MB(s)"},
            {1101005, "1.1MB(s)"}, // 1.05 MB: a half goes up
            {4294967295ull, "4096.0MB(s)"},
            {5368709120ull, "5120.0MB(s)"},
            {18446744073709551615ull, "17592186044416.0MB(s)"},
        };
        for (const auto& [size, text] : rows)
            QTest::newRow(text) << size << QString::fromLatin1(text);
    }

    void sizeText()
    {
        QFETCH(qulonglong, size);
        QFETCH(QString, text);
        QCOMPARE(fileSizeText(size, QStringLiteral("Byte(s)")), text);
    }

    // ---- a whole job in the window

    void splitsDeletesWritesTheBatchAndMergesBack()
    {
        const auto bytes = addSource("/data/holiday.avi", 3000000);
        f->start();
        f->prompts.files = {"/data/holiday.avi"};
        f->prompts.folders = {"/out"};
        click("sbSplitFile");
        click("sbSplitFolder");
        QCOMPARE(f->prompts.fileFilters, QStringList{"* (*)"});
        QCOMPARE(f->prompts.folderPrompts, QStringList{"SelDestFolder"});
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QStringLiteral("2.9MB(s)"));
        find<CheckBox>("chkDelSplit")->setChecked(true);
        QVERIFY(find<CheckBox>("chkSelfMerge")->isChecked());
        // The work is over when its result shows.
        QList<bool> busyAtMessage;
        f->prompts.onMessage = [&](const auto&) { busyAtMessage.append(BusyCursor::isSet()); };

        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{"SplitCompleted\r\nsplittedintopcs"});
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::None);
        QVERIFY(!f->disk.exists("/data/holiday.avi"));
        QVERIFY(f->disk.content("/out/holiday.avi.sha256").ends_with("  holiday.avi.3\n"));
        QVERIFY(f->disk.content("/out/holiday.avi.whole.sha256").ends_with("  holiday.avi\n"));
        // The pieces became the only copy: they reached the disk before the source went.
        QVERIFY(
            syncedBefore({"/out/holiday.avi.1", "/out/holiday.avi.2", "/out/holiday.avi.3", "/out"},
                         "delete /data/holiday.avi"));
        QCOMPARE(f->disk.content("/out/holiday.avi.3"), bytes.substr(2 * kFloppy));
        QVERIFY(f->disk.content("/out/holiday.avi.bat")
                    .find("\"holiday.avi.1\"+\"holiday.avi.2\"+\"holiday.avi.3\" "
                          "\"%qtmp%\">>nul") != std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.bat")
                    .find("\r\nren \"%qtmp%\" \"holiday.avi\"\r\n") != std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.bat").find("https://quillo.example/") !=
                std::string::npos);
        // The checksum file was written: the batch file checks the pieces' contents too.
        QVERIFY(f->disk.content("/out/holiday.avi.bat").find("\"%%~zk\"==\"1457664\"") !=
                std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.bat")
                    .find("certutil -hashfile \"holiday.avi.3\" SHA256") != std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.sh").starts_with("#!/bin/sh\n"));
        QVERIFY(f->disk.content("/out/holiday.avi.sh").find("\nsize=1457664\nlast=84672\n") !=
                std::string::npos);
        QVERIFY(f->disk.isExecutable("/out/holiday.avi.sh"));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QVERIFY(!find<CheckBox>("chkDelSplit")->isChecked());
        QVERIFY(!find<CheckBox>("chkSelfMerge")->isChecked());
        QCOMPARE(find<ProgressBar>("prbWork")->value(), 0);
        QVERIFY(!BusyCursor::isSet());

        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        f->prompts.files = {"/out/holiday.avi.1"};
        f->prompts.folders = {"/back"};
        click("sbMergeFile");
        click("sbMergeFolder");
        QCOMPARE(f->prompts.fileFilters.last(), QStringLiteral("*.1 (*.1)"));
        QCOMPARE(find<ListBox>("lbMerge")->items(),
                 QStringList({"/out/holiday.avi.1", "/out/holiday.avi.2", "/out/holiday.avi.3"}));
        find<TrackBar>("tbrCacheSize")->setValue(16);
        click("sbMerge");
        QCOMPARE(f->prompts.texts().last(), QStringLiteral("MergeCompleted\r\n\r\nfilesmerged"));
        QCOMPARE(f->disk.content("/back/holiday.avi"), bytes);
        QCOMPARE(f->main().easyMerge().cacheSize(), kFloppy);
        QVERIFY(find<ListBox>("lbMerge")->items().isEmpty());
        QCOMPARE(busyAtMessage, QList<bool>(f->prompts.shown.size(), false));
        QVERIFY(!BusyCursor::isSet());
    }

    void completionTextsFromTheShippedLanguageFile()
    {
        addSource("/data/clip.mp4", 5000);
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        fillSplitPage("/data/clip.mp4", "/out");
        click("sbSplit");
        QCOMPARE(
            f->prompts.texts(),
            QStringList{"The file has been split.\r\n/data/clip.mp4 was split into 1 pieces."});
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/clip.mp4.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/joined");
        click("sbMerge");
        QCOMPARE(f->prompts.texts().last(),
                 QStringLiteral("The pieces have been joined.\r\n\r\n1 pieces were joined."));
    }

    // ---- how the controls become the engine's settings

    void customSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit");
        QTest::addColumn<uint>("splitSize");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("bytes") << "1457664" << 0 << 1457664u << ""
                               << "";
        QTest::newRow("KB") << "3" << 1 << 3072u << ""
                            << "";
        QTest::newRow("MB") << "1" << 2 << 1048576u << ""
                            << "";
        QTest::newRow("unit past the table") << "2" << 3 << 2097152u << ""
                                             << "";
        QTest::newRow("empty") << "" << 0 << 0u << "CustSizeEmpty."
                               << "0";
        QTest::newRow("zero") << "0" << 1 << 0u << "CustSizeEmpty."
                              << "0";
        QTest::newRow("negative") << "-5" << 0 << 0u << "CustSizeEmpty."
                                  << "-5";
        QTest::newRow("4096 MB") << "4096" << 2 << 0u << "CustSizeTooLarge."
                                 << "4096";
        QTest::newRow("5000 MB") << "5000" << 2 << 0u << "CustSizeTooLarge."
                                 << "5000";
        // Every 32-bit count of bytes is a size, in any unit that keeps it there.
        QTest::newRow("past 2^31 bytes") << "3000000000" << 0 << 3000000000u << ""
                                         << "";
        QTest::newRow("largest bytes") << "4294967295" << 0 << 4294967295u << ""
                                       << "";
        QTest::newRow("largest KB") << "4194303" << 1 << 4294966272u << ""
                                    << "";
        QTest::newRow("2^32 bytes") << "4294967296" << 0 << 0u << "CustSizeTooLarge."
                                    << "4294967296";
        QTest::newRow("4 GiB in KB") << "4194304" << 1 << 0u << "CustSizeTooLarge."
                                     << "4194304";
        QTest::newRow("past 64 bits") << "99999999999999999999" << 0 << 0u << "CustSizeTooLarge."
                                      << "99999999999999999999";
        QTest::newRow("no number") << "abc" << 0 << 0u << "CustSizeNotNumber."
                                   << "abc";
        QTest::newRow("digits then letters") << "12ab" << 2 << 0u << "CustSizeNotNumber."
                                             << "12ab";
    }

    void customSizes()
    {
        QFETCH(QString, text);
        QFETCH(int, unit);
        QFETCH(uint, splitSize);
        QFETCH(QString, error);
        QFETCH(QString, fieldAfter);
        addSource("/data/x.bin", 10000);
        f->writeLanguage("units.lng", "[frmQuillo]\ncbSizeUnit.Items=B,K,M,G\n");
        f->storeSetting("SelLng", "units.lng");
        f->start();
        showAndActivate();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText(text);
        find<ComboBox>("cbSizeUnit")->setCurrentIndex(unit);
        fillSplitPage("/data/x.bin", "/out");
        find<CheckBox>("chkSelfMerge")->setChecked(false);
        click("sbSplit");
        if (error.isEmpty()) {
            QCOMPARE(f->main().easySplit().splitSize(), splitSize);
            QCOMPARE(f->main().easySplit().splitMethod(), smFixedSize);
            return;
        }
        QCOMPARE(f->prompts.texts(), QStringList{error});
        QCOMPARE(find<Edit>("edtCustSize")->text(), fieldAfter.isEmpty() ? text : fieldAfter);
        QVERIFY(!f->disk.exists("/out/x.bin.1"));
        QCOMPARE(f->main().easySplit().splitSize(), kFloppy); // nothing reached the engine
        QCOMPARE(focused(), find<Edit>("edtCustSize"));
        QVERIFY(!BusyCursor::isSet());
    }

    void predefinedAndCacheSettings()
    {
        addSource("/data/x.bin", 1000);
        f->start();
        find<ComboBox>("cbPredefined")->setCurrentIndex(1);
        find<TrackBar>("tbrCacheSize")->setValue(16);
        find<CheckBox>("chkAutoCache")->setChecked(true);
        fillSplitPage("/data/x.bin", "/out");
        click("sbSplit");
        auto& split = f->main().easySplit();
        QCOMPARE(split.splitSize(), 100431872u);
        QCOMPARE(split.autoCache(), true);
        QVERIFY(split.newFolder());
        QCOMPARE(split.sourceFN(), std::string("/data/x.bin"));
    }

    void trackBarGivesTheCacheSize()
    {
        addSource("/data/x.bin", 1000);
        f->start();
        find<TrackBar>("tbrCacheSize")->setValue(1);
        fillSplitPage("/data/x.bin", "/nowhere/deep"); // no reset afterwards
        click("sbSplit");
        QCOMPARE(f->main().easySplit().cacheSize(), 1048576u);
    }

    // ---- disk changes and questions

    void freeSpaceSplitAsksForEachDisk_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("keys") << false << "NoFreeSpaceInsertDisk";
        QTest::newRow("English")
            << true
            << "There is not enough free space on the destination disk. Please insert disk 2 and "
               "click OK, or click Cancel to stop.";
    }

    void freeSpaceSplitAsksForEachDisk()
    {
        QFETCH(bool, english);
        QFETCH(QString, prompt);
        const auto bytes = addSource("/data/holiday.avi", 3000000);
        f->disk.addFolder("/media/floppy");
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        if (english) {
            f->installShippedLanguage("English.lng");
            f->storeSetting("SelLng", "English.lng");
        }
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        fillSplitPage("/data/holiday.avi", "/media/floppy");
        std::string onFloppies;
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (box.buttons != Prompts::Buttons::OkCancel)
                return;
            for (const char* name :
                 {"/media/floppy/holiday.avi.1", "/media/floppy/holiday.avi.2"}) {
                if (f->disk.fileExists(name))
                    onFloppies += f->disk.content(name);
            }
            f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        };
        click("sbSplit");
        QCOMPARE(f->prompts.shown.size(), 3);
        QCOMPARE(f->prompts.shown[0].text, prompt);
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Information);
        QCOMPARE(f->main().easySplit().splitMethod(), smFreeSpace);
        onFloppies += f->disk.content("/media/floppy/holiday.avi.3");
        QCOMPARE(onFloppies, bytes);
        QVERIFY(f->disk.content("/media/floppy/holiday.avi.bat").find("\"holiday.avi.3\" ") !=
                std::string::npos);
        QVERIFY(f->disk.content("/media/floppy/holiday.avi.sh").find("\ncount=3\n") !=
                std::string::npos);
    }

    void cancelledDiskChangeResetsThenReports()
    {
        addSource("/data/holiday.avi", 3000000);
        f->disk.addFolder("/media/floppy");
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        fillSplitPage("/data/holiday.avi", "/media/floppy");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        f->prompts.answers = {Prompts::Answer::Cancel};
        click("sbSplit");
        // The first piece is on the floppy still in the drive: it goes with the incomplete set.
        QCOMPARE(f->prompts.texts(),
                 QStringList({"NoFreeSpaceInsertDisk", "CanceledChangingDisk\nPiecesRemoved."}));
        QVERIFY(!f->disk.exists("/media/floppy/holiday.avi.1"));
        QVERIFY(f->disk.exists("/data/holiday.avi"));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QVERIFY(!BusyCursor::isSet());
    }

    void spanningWithDeleteSyncsEachDiskBeforeTheNext()
    {
        addSource("/data/holiday.avi", 3000000);
        f->disk.addFolder("/media/floppy");
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        fillSplitPage("/data/holiday.avi", "/media/floppy");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        find<CheckBox>("chkSelfMerge")->setChecked(false);
        int disk = 0;
        QStringList unsynced;
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (box.buttons != Prompts::Buttons::OkCancel)
                return;
            // The full disk goes out of the drive now: its piece must be on it.
            const auto piece = "/media/floppy/holiday.avi." + std::to_string(++disk);
            if (!syncedBefore({piece, "/media/floppy"}, "end"))
                unsynced.append(QString::fromStdString(piece));
            f->disk.clearJournal();
            f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        };
        click("sbSplit");
        QCOMPARE(disk, 2);
        QCOMPARE(unsynced, QStringList());
        QVERIFY(syncedBefore({"/media/floppy/holiday.avi.3", "/media/floppy"},
                             "delete /data/holiday.avi"));
    }

    void changedSourceIsKeptAndTheMessageSaysWhy()
    {
        addSource("/data/a.bin", 3000000);
        f->disk.addFile("/out/a.bin.2", "old piece");
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        // Another program appends to the source while the split asks about piece 2: the pieces
        // would lack what it added.
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (box.buttons == Prompts::Buttons::YesNo)
                f->disk.appendTo("/data/a.bin", "more");
        };
        click("sbSplit");
        QVERIFY(f->disk.exists("/data/a.bin"));
        const auto texts = f->prompts.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].startsWith("ErrorFileSystem\n/data/a.bin: changed"),
                 qPrintable(texts[1]));
        QVERIFY(texts[1].endsWith("\nPiecesRemoved."));
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
    }

    void failuresNameTheFileAndTheReason_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("disk full")
            << 0 << "ErrorFileSystem\n/out/a.bin.2: No space left on device\nPiecesRemoved.";
        QTest::newRow("read error")
            << 1 << "ErrorFileSystem\n/data/a.bin: Input/output error\nPiecesRemoved.";
        QTest::newRow("link at a piece name")
            << 2
            << "ErrorFileSystem\n/out/a.bin.3: not a regular file (a folder, link, pipe or "
               "device), so it was left alone.";
    }

    void failuresNameTheFileAndTheReason()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        addSource("/data/a.bin", 3000000);
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        if (fault == 0)
            f->disk.failWritesAfter(kFloppy + 10, ENOSPC);
        else if (fault == 1)
            f->disk.failReadAt("/data/a.bin", kFloppy + 10);
        else
            f->disk.addLink("/out/a.bin.3", "/elsewhere");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{text});
        QVERIFY(f->disk.exists("/data/a.bin"));
        QCOMPARE(leftovers("/out"), QStringList());
        // No piece of an incomplete set stays.
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
        QVERIFY(!f->disk.exists("/out/a.bin.2"));
    }

    void mergeRefusesASetWithAGap()
    {
        for (const char* name : {"/out/x.1", "/out/x.2", "/out/x.4", "/out/x.7"})
            f->disk.addFile(name, name);
        f->disk.addFolder("/back");
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        click("sbMerge");
        QCOMPARE(f->prompts.texts(),
                 QStringList{"Piece /out/x.3 is missing, though higher-numbered pieces lie beside "
                             "it, so nothing was joined."});
        QCOMPARE(focused(), find<QWidget>("ledMergeFile"));
        QCOMPARE(leftovers("/back"), QStringList());
        QVERIFY(!f->disk.exists("/back/x"));
    }

    void mergeAsksForTheDiskOfEachFurtherPiece()
    {
        f->disk.addFolder("/media/floppy");
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, 0);
        f->disk.addFile("/media/floppy/x.1", "one");
        f->disk.addFolder("/media/user/STICK");
        f->disk.addFolder("/back");
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/media/floppy/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        int asked = 0;
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (box.extra.isEmpty())
                return;
            ++asked;
            if (asked == 1) { // the second floppy goes into the same drive
                f->disk.insertMedium("/media/floppy", DriveKind::Removable, 0);
                f->disk.addFile("/media/floppy/x.2", "two");
            } else if (asked == 2) { // a stick the user points at
                f->disk.insertMedium("/media/user/STICK", DriveKind::Removable, 0);
                f->disk.addFile("/media/user/STICK/x.3", "three");
            }
        };
        // OK; a folder picked after a cancelled browser; no more pieces.
        f->prompts.choices = {0, 1, 1, 2};
        f->prompts.folders = {"", "/media/user/STICK"};
        click("sbMerge");

        QCOMPARE(asked, 4);
        const auto question = [](int piece) {
            return QStringLiteral("Piece %1 is not beside the pieces before it. Please insert the "
                                  "disk that holds it and click OK, or choose the folder where "
                                  "that disk appears.")
                .arg(piece);
        };
        QCOMPARE(f->prompts.shown[0].text, question(2));
        QCOMPARE(f->prompts.shown[0].extra, QStringList({"Choose &folder...", "&No more pieces"}));
        QCOMPARE(f->prompts.shown[1].text, question(3));
        QCOMPARE(f->prompts.shown[3].text, question(4));
        QCOMPARE(f->prompts.folderPrompts.size(), 2);
        QCOMPARE(f->prompts.folderPrompts[0],
                 QStringLiteral("Choose the folder where the new disk appears"));
        QCOMPARE(f->disk.content("/back/x"), std::string("onetwothree"));
        QVERIFY(f->prompts.shown.back().text.contains(QStringLiteral("3 pieces were joined")));
    }

    void freeSpaceOnAFixedDiskAsksBeforeFillingIt_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void freeSpaceOnAFixedDiskAsksBeforeFillingIt()
    {
        QFETCH(bool, fill);
        {
            addSource("/data/a.bin", 3000);
            f->disk.addFolder("/big");
            f->installShippedLanguage("English.lng");
            f->storeSetting("SelLng", "English.lng");
            f->start();
            find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
            fillSplitPage("/data/a.bin", "/big");
            f->prompts.answers = {fill ? Prompts::Answer::Yes : Prompts::Answer::No};
            click("sbSplit");
            QVERIFY(!f->prompts.shown.isEmpty());
            QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
            QVERIFY2(f->prompts.shown[0].text.startsWith(
                         QStringLiteral("/big/ lies on a disk that cannot be taken out.")),
                     qPrintable(f->prompts.shown[0].text));
            QCOMPARE(f->disk.exists("/big/a.bin.1"), fill);
            if (!fill) {
                QCOMPARE(f->prompts.texts().last(),
                         QStringLiteral("Nothing was split: the target disk cannot be taken out "
                                        "and was not to be filled. Choose a piece size, or a "
                                        "removable disk."));
                QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QStringLiteral("/data/a.bin"));
            }
        }
    }

    void failedMergeKeepsTheJoinedFileItReplaces()
    {
        f->disk.addFile("/out/x.1", "one");
        f->disk.addFile("/out/x.2", "two");
        f->disk.addFolder("/back");
        f->disk.addFile("/back/x", "the old joined file");
        f->disk.failReadAt("/out/x.2", 1);
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        click("sbMerge");
        QCOMPARE(
            f->prompts.texts(),
            QStringList({"OverWrite/back/x", "ErrorFileSystem\n/out/x.2: Input/output error."}));
        QCOMPARE(f->disk.content("/back/x"), std::string("the old joined file"));
        QCOMPARE(leftovers("/back"), QStringList());
    }

    // The overwrite question breaks on the window's thread while the merge waits on the worker:
    // the error is shown, never a completed merge, and the joined file stays as it was.
    void aQuestionThatThrowsEndsTheMergeWithItsError()
    {
        f->disk.addFile("/out/x.1", "one");
        f->disk.addFile("/out/x.2", "two");
        f->disk.addFolder("/back");
        f->disk.addFile("/back/x", "the old joined file");
        f->prompts.onMessage = [](const test::ScriptedPrompts::Shown& shown) {
            if (shown.text.startsWith("OverWrite"))
                throw std::runtime_error("the question broke");
        };
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        click("sbMerge");
        QCOMPARE(f->prompts.texts(), QStringList({"OverWrite/back/x", "the question broke."}));
        QCOMPARE(f->disk.content("/back/x"), std::string("the old joined file"));
        QCOMPARE(leftovers("/back"), QStringList());
        QVERIFY(find<QPushButton>("sbMerge")->isEnabled());
    }

    // What the work throws on the worker reaches the caller, whatever it returns.
    void workThatThrowsReachesTheCaller()
    {
        QWidget window;
        auto* bar = new ProgressBar(&window);
        auto* button = new QPushButton(QStringLiteral("Merge"), &window);
        InterLang interLang;
        MainContext context(window, f->disk, interLang, *bar);
        EasyMerge engine(f->disk);
        bool ran = false;
        try {
            context.worker().run({engine, *button, 0}, [&]() -> int {
                ran = true;
                throw std::runtime_error("the work broke");
            });
            QFAIL("the run returned");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the work broke"));
        }
        QVERIFY(ran);
        QVERIFY(!context.worker().isWorking());
        QVERIFY(button->isEnabled());
        QVERIFY(!BusyCursor::isSet());
    }

    void checksumOptionDecidesTheChecksumFile()
    {
        for (const bool checksum : {true, false}) {
            // A fresh program each time; the old one's prompt handler must go first.
            f.reset();
            f = std::make_unique<test::ShellFixture>();
            f->disk.addFolder("/out");
            addSource("/data/a.bin", 3000);
            f->storeSetting("Checksum", checksum ? 1 : 0);
            f->start();
            QCOMPARE(find<CheckBox>("chkChecksum")->isChecked(), checksum);
            fillSplitPage("/data/a.bin", "/out");
            click("sbSplit");
            QCOMPARE(f->disk.exists("/out/a.bin.sha256"), checksum);
            find<CheckBox>("chkChecksum")->setChecked(!checksum);
            f->finish();
            QSettings stored(f->settingsPath(), QSettings::IniFormat);
            QCOMPARE(stored.value("Checksum").toString(), QString::number(!checksum));
        }
    }

    void overwriteQuestionBothWays()
    {
        const auto bytes = addSource("/data/a.bin", 2500);
        f->disk.addFile("/out/a.bin.2", "keep me");
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        f->prompts.answers = {Prompts::Answer::No};
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList({"OverWrite/out/a.bin.2", "SplitCanceled."}));
        QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
        QCOMPARE(f->disk.content("/out/a.bin.2"), std::string("keep me"));
        QVERIFY(f->disk.exists("/data/a.bin")); // never deleted when a piece was kept
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString()); // the page was reset

        f->prompts.shown.clear();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        f->prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
        click("sbSplit");
        QCOMPARE(f->disk.content("/out/a.bin.2"), bytes.substr(1000, 1000));
    }

    // An earlier, longer set in the way: one question about all of it before the first byte.
    void oneQuestionAboutAnEarlierSet()
    {
        const auto bytes = addSource("/data/a.bin", 2500);
        for (const auto* name : {"/out/a.bin.2", "/out/a.bin.4", "/out/a.bin.sha256"})
            f->disk.addFile(name, "earlier");
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        f->prompts.answers = {Prompts::Answer::No};
        click("sbSplit");
        QCOMPARE(f->prompts.texts(),
                 QStringList({"OverWriteSet\n\n/out/a.bin.2\n/out/a.bin.sha256\n/out/a.bin.4",
                              "SplitCanceled."}));
        QVERIFY2(!f->disk.exists("/out/a.bin.1"), "a 'no' writes nothing");
        QCOMPARE(f->disk.content("/out/a.bin.4"), std::string("earlier"));

        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        f->prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Ok};
        click("sbSplit");
        QCOMPARE(f->disk.content("/out/a.bin.2"), bytes.substr(1000, 1000));
        QVERIFY2(!f->disk.exists("/out/a.bin.4"), "no piece of the earlier set is left");
    }

    void workKeepsTheWindowAliveAndCancelStopsIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("split, Cancel button") << "sbSplit" << false;
        QTest::newRow("split, Escape") << "sbSplit" << true;
        QTest::newRow("merge, Cancel button") << "sbMerge" << false;
    }

    void workKeepsTheWindowAliveAndCancelStopsIt()
    {
        QFETCH(QString, command);
        QFETCH(bool, byEscape);
        const auto bytes = addSource("/data/big.bin", 8 * 1048576);
        const bool merging = command == "sbMerge";
        if (merging) {
            EasySplit split(f->disk);
            split.setSourceFN("/data/big.bin");
            split.setDestFolder("/data");
            split.setSplitSize(2 * 1048576);
            QCOMPARE(split.split(), srComplete);
            f->disk.addFolder("/back");
            f->disk.addFile("/back/big.bin", "older");
        }
        addSource("/data/other.bin", 10);
        f->disk.setTransferDelay(std::chrono::milliseconds(15)); // a slow stick
        f->start();
        showAndActivate();
        find<TrackBar>("tbrCacheSize")->setValue(1); // 1 MiB steps
        if (merging) {
            find<PageControl>("pgcQuillo")->setCurrentIndex(1);
            find<LabeledEdit>("ledMergeFile")->setText("/data/big.bin.1");
            find<LabeledEdit>("ledMergeFolder")->setText("/back");
        } else {
            fillSplitPage("/data/big.bin", "/out");
            find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
            find<Edit>("edtCustSize")->setText("2");
            find<ComboBox>("cbSizeUnit")->setCurrentIndex(2);
        }
        auto* button = find<QPushButton>(command.toLatin1().constData());
        const auto caption = button->text();
        auto* bar = find<ProgressBar>("prbWork");

        // A timer keeps firing while the engine works: the window's own events go on.
        int ticks = 0;
        QString buttonDuringWork;
        bool fieldsLocked = false;
        bool busyDuringWork = false;
        QString barText;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            if (bar->value() < 30 || !buttonDuringWork.isEmpty())
                return;
            buttonDuringWork = button->text();
            // A file dropped meanwhile changes nothing.
            f->main().dropUrls({QUrl::fromLocalFile("/data/other.bin")});
            fieldsLocked = !find<QWidget>("pgcQuillo")->findChild<QTabBar*>()->isEnabled() &&
                           !find<QWidget>("cbLanguage")->isEnabled();
            barText = bar->text();
            busyDuringWork = BusyCursor::isSet();
            if (byEscape)
                QTest::keyClick(&f->main(), Qt::Key_Escape);
            else
                button->click();
        });
        f->prompts.answers = {Prompts::Answer::Yes}; // replace the older joined file
        timer.start();
        button->click();
        timer.stop();

        QVERIFY2(ticks > 5, qPrintable(QString::number(ticks)));
        QCOMPARE(buttonDuringWork, QStringLiteral("Cancel"));
        QVERIFY(fieldsLocked);
        QVERIFY(busyDuringWork);
        QVERIFY2(barText.contains("TimeLeft"), qPrintable(barText));
        QCOMPARE(f->prompts.texts().last(), merging ? "MergeStopped" : "SplitStopped");
        if (merging) {
            QCOMPARE(f->disk.listFolder("/back"), std::vector<std::string>{"big.bin"});
            QCOMPARE(f->disk.content("/back/big.bin"), std::string("older"));
        } else {
            QVERIFY(f->disk.listFolder("/out").empty());
        }
        QCOMPARE(f->disk.content("/data/big.bin"), bytes);
        QCOMPARE(button->text(), caption);
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), merging ? "" : "/data/big.bin");
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), merging ? "/data/big.bin.1" : "");
        QVERIFY(find<QWidget>("cbLanguage")->isEnabled());
        QVERIFY(!BusyCursor::isSet());
    }

    void closeRequestAsksWhetherToStopTheWork_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << true;
        QTest::newRow("go on") << false;
    }

    void closeRequestAsksWhetherToStopTheWork()
    {
        QFETCH(bool, stop);
        addSource("/data/a.bin", 2500);
        f->disk.addFile("/out/a.bin.2", "old");
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        // The close comes while the worker waits for the overwrite question of piece 2.
        f->prompts.answers = {stop ? Prompts::Answer::Yes : Prompts::Answer::No,
                              Prompts::Answer::Yes};
        bool closed = false;
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (!closed && box.text.startsWith("OverWrite")) {
                closed = true;
                f->main().close();
            }
        };
        click("sbSplit");
        const auto asked = f->prompts.texts().indexOf("AskCancel");
        QVERIFY(asked >= 0);
        QCOMPARE(f->prompts.shown.at(asked).buttons, Prompts::Buttons::YesNo);
        if (stop) {
            QCOMPARE(f->prompts.texts().last(), QStringLiteral("SplitStopped"));
            QVERIFY(!f->disk.exists("/out/a.bin.1"));
            QCOMPARE(f->disk.content("/out/a.bin.2"), std::string("old"));
            QTRY_VERIFY(!f->main().isVisible());
        } else {
            QVERIFY(f->disk.exists("/out/a.bin.3")); // the split went on to its end
            QTest::qWait(10);
            QVERIFY(f->main().isVisible());
        }
    }

    // ---- what each result does

    void splitResults_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("reset");
        QTest::newRow("missing source") << "/data/none"
                                        << "/out" << false << "SplitSourceInvalid."
                                        << "ledSplitFile" << false;
        // The source is looked at first, before the folder and the batch file's name.
        QTest::newRow("missing source and folder") << "/data/none"
                                                   << "" << false << "SplitSourceInvalid."
                                                   << "ledSplitFile" << false;
        QTest::newRow("folder as source") << "/data/"
                                          << "/out" << false << "SplitSourceInvalid."
                                          << "ledSplitFile" << false;
        QTest::newRow("missing folder") << "/data/a.bin"
                                        << "/nowhere/deep" << false << "SplitDestInvalid."
                                        << "ledSplitFolder" << false;
        QTest::newRow("folder field disabled") << "/data/a.bin"
                                               << "/nowhere/deep" << true << "SplitDestInvalid."
                                               << "" << false;
        QTest::newRow("empty folder") << "/data/a.bin"
                                      << "" << false << "SplitDestInvalid."
                                      << "ledSplitFolder" << false;
        QTest::newRow("empty source") << "/data/empty"
                                      << "/out" << false << "SrcFileZero."
                                      << "ledSplitFile" << true;
        QTest::newRow("file system") << "/data/a.bin"
                                     << "/cd" << false << "SplitDestInvalid."
                                     << "ledSplitFolder" << false;
        QTest::newRow("write fails")
            << "/data/a.bin"
            << "/full" << false << "ErrorFileSystem\n/full/a.bin.1: Permission denied."
            << "ledSplitFile" << true;
        QTest::newRow("held source") << "/data/held.bin"
                                     << "/out" << false << "/data/held.bin inuse."
                                     << "ledSplitFile" << false;
    }

    void splitResults()
    {
        QFETCH(QString, source);
        QFETCH(QString, folder);
        QFETCH(bool, sameFolder);
        QFETCH(QString, error);
        QFETCH(QString, focus);
        QFETCH(bool, reset);
        addSource("/data/a.bin", 100);
        f->disk.addFile("/data/empty", "");
        f->disk.addFolder("/cd");
        f->disk.insertMedium("/cd", DriveKind::CdRom, 0);
        f->disk.addFolder("/full");
        f->disk.failCreate("/full/a.bin.1");
        addSource("/data/held.bin", 100);
        f->disk.holdByOtherProgram("/data/held.bin");
        f->start();
        showAndActivate();
        find<CheckBox>("chkNewFolder")->setChecked(false);
        fillSplitPage(source, folder);
        find<CheckBox>("chkSrcFolder")->setChecked(sameFolder);
        if (sameFolder)
            find<LabeledEdit>("ledSplitFolder")->setText(folder);
        find<CheckBox>("chkSelfMerge")->setChecked(true);
        auto* before = find<QWidget>("btnResetSplit");
        before->setFocus();
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{error});
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Error);
        QCOMPARE(focused(), focus.isEmpty() ? before : find<QWidget>(focus.toLatin1().constData()));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text().isEmpty(), reset);
        QCOMPARE(find<CheckBox>("chkSelfMerge")->isChecked(), !reset);
        QVERIFY(!BusyCursor::isSet());
    }

    void scriptThatCannotBeWrittenIsReported_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("batch file") << "/out/a.bin.bat";
        QTest::newRow("shell script") << "/out/a.bin.sh";
    }

    // A script that cannot be written after the pieces: the pieces stay, the error shows.
    void scriptThatCannotBeWrittenIsReported()
    {
        QFETCH(QString, script);
        addSource("/data/a.bin", 100);
        f->disk.failCreate(script.toStdString());
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{"File access denied."});
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Error);
        QVERIFY(f->disk.exists("/out/a.bin.1"));
        QCOMPARE(leftovers("/out"), QStringList());
    }

    // Something other than a file at a script's name is known before the first byte.
    void folderAtAScriptsNameIsRefusedBeforeAnyPiece()
    {
        addSource("/data/a.bin", 100);
        f->disk.addFolder("/out/a.bin.sh");
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(),
                 QStringList{"ErrorFileSystem\n/out/a.bin.sh: not a regular file (a folder, link, "
                             "pipe or device), so it was left alone."});
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
        QVERIFY(f->disk.folderExists("/out/a.bin.sh"));
    }

    void batchNameIsRefusedBeforeAnyPiece()
    {
        addSource("/data/say \"hi\".txt", 100);
        f->start();
        fillSplitPage("/data/say \"hi\".txt", "/out");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{"Invalid filename."});
        QVERIFY(!f->disk.exists("/out/say \"hi\".txt.1"));
    }

    void anEmptySourceIsMissingBeforeTheBatchFilesNameIsChecked()
    {
        f->start();
        showAndActivate();
        find<CheckBox>("chkSelfMerge")->setChecked(true);
        fillSplitPage("", "/out");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{"SplitSourceInvalid."});
        QCOMPARE(focused(), find<QWidget>("ledSplitFile"));
    }

    void relativeNamesMeanTheStartFolder()
    {
        const auto bytes = addSource("/data/a.bin", 100);
        f->disk.addFolder("/data/sub");
        f->start({}, "/data");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        fillSplitPage("a.bin", "sub");
        click("sbSplit");
        QCOMPARE(f->disk.content("/data/sub/a.bin.1"), bytes);
        QVERIFY(!f->disk.exists("/data/a.bin"));
        // The current directory is elsewhere (a disk change leaves it); the next relative name
        // still means /data.
        addSource("/data/b.bin", 10);
        fillSplitPage("b.bin", "sub");
        click("sbSplit");
        QVERIFY(f->disk.exists("/data/sub/b.bin.1"));
    }

    // ---- merging

    void mergeResults_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("reset");
        QTest::newRow("empty source")
            << ""
            << "/back" << QStringList{"MergeSourceInvalid."} << "ledMergeFile" << false;
        QTest::newRow("not a first piece")
            << "/out/x.2"
            << "/back" << QStringList{"MergeSourceInvalid."} << "ledMergeFile" << false;
        QTest::newRow("missing first piece")
            << "/out/none.1"
            << "/back" << QStringList{"MergeSourceInvalid."} << "ledMergeFile" << false;
        QTest::newRow("missing first piece and folder")
            << "/out/none.1"
            << "" << QStringList{"MergeSourceInvalid."} << "ledMergeFile" << false;
        QTest::newRow("empty folder")
            << "/out/x.1"
            << "" << QStringList{"MergeDestInvalid."} << "ledMergeFolder" << false;
        QTest::newRow("missing folder")
            << "/out/x.1"
            << "/a/b" << QStringList{"MergeDestInvalid."} << "ledMergeFolder" << false;
        QTest::newRow("kept joined file")
            << "/out/x.1"
            << "/out" << QStringList{"OverWrite/out/x"} << "ledMergeFolder" << false;
        QTest::newRow("piece that does not match")
            << "/out/z.1"
            << "/back" << QStringList{"ChecksumMismatch."} << "ledMergeFile" << false;
        QTest::newRow("listed piece missing")
            << "/out/m.1"
            << "/back" << QStringList{"PiecesMissing."} << "ledMergeFile" << false;
        QTest::newRow("held piece")
            << "/out/y.1"
            << "/back" << QStringList{"/out/y.2 inuse."} << "ledMergeFile" << false;
        QTest::newRow("checksum file that is a folder")
            << "/out/c.1"
            << "/back"
            << QStringList{"ChecksumFileInvalid\n/out/c.sha256: is a folder, not a regular file."}
            << "ledMergeFile" << false;
        QTest::newRow("gap before a higher piece")
            << "/out/g.1"
            << "/back" << QStringList{"PieceGap."} << "ledMergeFile" << false;
    }

    void mergeResults()
    {
        QFETCH(QString, source);
        QFETCH(QString, folder);
        QFETCH(QStringList, texts);
        QFETCH(QString, focus);
        QFETCH(bool, reset);
        f->disk.addFile("/out/x.1", "one");
        f->disk.addFile("/out/x.2", "two");
        f->disk.addFile("/out/x", "kept");
        f->disk.addFile("/out/y.1", "one");
        f->disk.addFile("/out/y.2", "two");
        f->disk.holdByOtherProgram("/out/y.2");
        const std::string zero(64, '0');
        f->disk.addFile("/out/z.1", "one");
        f->disk.addFile("/out/z.sha256", zero + "  z.1\n");
        f->disk.addFile("/out/z.whole.sha256", zero + "  z\n");
        f->disk.addFile("/out/m.1", "one");
        f->disk.addFile("/out/m.sha256", zero + "  m.1\n" + zero + "  m.2\n");
        f->disk.addFile("/out/m.whole.sha256", zero + "  m\n");
        f->disk.addFile("/out/c.1", "one");
        f->disk.addFolder("/out/c.sha256");
        f->disk.addFile("/out/g.1", "one");
        f->disk.addFile("/out/g.3", "three");
        f->disk.addFolder("/back");
        f->start();
        showAndActivate();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<CheckBox>("chkNewFolder")->setChecked(false);
        find<LabeledEdit>("ledMergeFile")->setText(source);
        find<LabeledEdit>("ledMergeFolder")->setText(folder);
        f->prompts.answers = {Prompts::Answer::No};
        click("sbMerge");
        QCOMPARE(f->prompts.texts(), texts);
        QCOMPARE(focused(), find<QWidget>(focus.toLatin1().constData()));
        if (!source.isEmpty())
            QCOMPARE(find<LabeledEdit>("ledMergeFile")->text().isEmpty(), reset);
        QCOMPARE(f->disk.content("/out/x"), std::string("kept"));
        QVERIFY(!BusyCursor::isSet());
    }

    // ---- choosing files and folders

    void firstPieceAndThePieceList()
    {
        f->disk.addFolder("/p");
        for (const char* name : {"/p/a.txt.1", "/p/a.txt.2", "/p/a.txt.4", "/p/a.txt.01"})
            f->disk.addFile(name, "x");
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        for (const char* refused : {"/p/a.txt.2", "/p/a.txt.01"}) {
            f->prompts.files = {refused};
            click("sbMergeFile");
        }
        QCOMPARE(f->prompts.texts(), QStringList({"NotFirstPiece.", "NotFirstPiece."}));
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QString());
        f->prompts.files = {"/p/a.txt.1"};
        click("sbMergeFile");
        QCOMPARE(find<ListBox>("lbMerge")->items(), QStringList({"/p/a.txt.1", "/p/a.txt.2"}));
    }

    void fileThatCannotBeOpenedIsInUse()
    {
        f->disk.addFolder("/p");
        f->disk.addFile("/p/busy.2", "x");
        f->disk.holdByOtherProgram("/p/busy.2");
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        f->prompts.files = {"/p/busy.2", "/p/missing.1"};
        click("sbMergeFile");
        click("sbMergeFile");
        QCOMPARE(f->prompts.texts(), QStringList({"/p/busy.2 inuse.", "/p/missing.1 inuse."}));
    }

    void sameFolderFollowsTheChosenSource()
    {
        addSource("/data/films/x.avi", 10);
        f->start();
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        f->prompts.files = {"/data/films/x.avi"};
        click("sbSplitFile");
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/data/films/"));
    }

    void drops()
    {
        addSource("/data/x.avi", 2048);
        f->disk.addFile("/out/x.avi.1", "piece");
        f->start();
        find<CheckBox>("chkSrcFolder")->setChecked(true);

        f->main().dropUrls(
            {QUrl::fromLocalFile("/data/x.avi"), QUrl::fromLocalFile("/out/x.avi.1")});
        QCOMPARE(f->prompts.texts(), QStringList());
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QStringLiteral("/data/x.avi"));
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QStringLiteral("2KB(s)"));

        f->main().dropPath("/elsewhere");
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/elsewhere"));
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());

        find<PageControl>("pgcQuillo")->setCurrentIndex(2);
        f->main().dropPath("/out/x.avi.1");
        f->main().dropPath("/back");
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QStringLiteral("/out/x.avi.1"));
        QCOMPARE(find<LabeledEdit>("ledMergeFolder")->text(), QStringLiteral("/back"));
    }

    void commandLineWithSameFolderStored()
    {
        addSource("/data/films/x.avi", 1536);
        f->storeSetting("SrcFolder", 1);
        f->start({"films/x.avi"}, "/data");
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QStringLiteral("films/x.avi"));
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QStringLiteral("2KB(s)"));
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("films/"));
        QVERIFY(f->prompts.shown.isEmpty());
    }

    void commandLineNamingNoFileDoesNothing()
    {
        f->disk.addFolder("/data");
        f->start({"/data"});
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QVERIFY(f->prompts.shown.isEmpty());
    }

    // With QUILLO_SCREENSHOTS set to a folder, saves pictures of a split in progress and of the
    // boxes the commands show, in English.
    void screenshots()
    {
        const auto folder = qEnvironmentVariable("QUILLO_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("QUILLO_SCREENSHOTS is not set");
        addSource("/data/holiday.avi", 3000000);
        f->disk.addFolder("/media/floppy");
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        find<LabeledEdit>("ledSplitFile")->setText("/data/holiday.avi");
        find<StaticText>("stxFileSize")->setCaption("2.9MB(s)");
        find<LabeledEdit>("ledSplitFolder")->setText("/media/floppy");
        int shot = 0;
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            const auto rendered =
                Prompts::createMessageBox(nullptr, box.caption, box.text, box.icon, box.buttons);
            for (const auto& label : box.extra)
                rendered->addButton(label, QMessageBox::ActionRole);
            rendered->show();
            rendered->grab().save(folder + QStringLiteral("/box-%1.png").arg(++shot));
            if (box.buttons == Prompts::Buttons::OkCancel)
                f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        };
        click("sbSplit");
        fillSplitPage("/data/missing.avi", "/out");
        click("sbSplit");
        addSource("/data/small.avi", 3000);
        f->disk.failWritesAfter(100, ENOSPC);
        fillSplitPage("/data/small.avi", "/out");
        click("sbSplit");
        QCOMPARE(shot, 5); // two disks, the completion, two errors (the last with its reason)

        // The one question about an earlier set in the way, kept.
        f->disk.clearFaults();
        for (const auto* name : {"/out/small.avi.1", "/out/small.avi.5", "/out/small.avi.sha256"})
            f->disk.addFile(name, "earlier");
        f->prompts.answers = {Prompts::Answer::No};
        fillSplitPage("/data/small.avi", "/out");
        click("sbSplit");
        QCOMPARE(shot, 7);

        // A long split on a slow stick, caught with its time left, then cancelled.
        f->prompts.onMessage = nullptr;
        f->disk.clearFaults();
        f->disk.addPatternFile("/data/holiday.mkv", 2100000000);
        f->disk.setTransferDelay(std::chrono::milliseconds(2));
        find<TrackBar>("tbrCacheSize")->setValue(1);
        fillSplitPage("/data/holiday.mkv", "/media/usb");
        find<StaticText>("stxFileSize")->setCaption("1.96GB(s)");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(2);
        find<ComboBox>("cbPredefined")->setCurrentIndex(3);
        f->disk.addFolder("/media/usb");
        auto* bar = find<ProgressBar>("prbWork");
        QTimer catcher;
        catcher.setInterval(5);
        connect(&catcher, &QTimer::timeout, [&] {
            if (bar->value() < 37 || !bar->text().contains("left"))
                return;
            catcher.stop();
            f->main().grab().save(folder + "/split-in-progress.png");
            click("sbSplit");
        });
        catcher.start();
        click("sbSplit");
        QVERIFY(f->prompts.texts().last().startsWith("The split was cancelled"));
    }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
