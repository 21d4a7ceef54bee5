/*
 * Drives the window's Split, Merge and Check commands from start to end against a scripted disk
 * and scripted message boxes, then checks what lands on disk, what the boxes say and how the
 * controls end up. init gives each test a fresh ShellFixture. A test first lays out files,
 * folders, media, faults, settings or language files on it, then calls start, sets controls by
 * object name through find, and clicks buttons. Afterwards it reads f->prompts (boxes shown,
 * answers used, folders opened) and f->disk's contents and journal. Each data-driven test pairs a
 * _data method with the method of the same name.
 */
#include "About.h"
#include "AccessibleNames.h"
#include "BusyCursor.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EasyMerge.h"
#include "EasySplit.h"
#include "Edit.h"
#include "FileSizeText.h"
#include "InterLang.h"
#include "Label.h"
#include "LabeledEdit.h"
#include "ListBox.h"
#include "Main.h"
#include "MainContext.h"
#include "PageControl.h"
#include "PieceNames.h"
#include "ProgressBar.h"
#include "RadioGroup.h"
#include "ShellFixture.h"
#include "SpinEdit.h"
#include "SplitSizes.h"
#include "StaticText.h"
#include "SystemCodes.h"
#include "TrackBar.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace quillo;
using test::inFolder;
using test::q;
using test::systemReason;

namespace {

// Held as std::uint32_t so it compares directly with the engines' split and cache sizes, which the
// tests write as unsigned literals such as 1457664u. It also serves as a byte offset: piece 3 of a
// 3000000-byte source starts at 2 × kFloppy.
constexpr std::uint32_t kFloppy = kFloppyBytes;

} // namespace

/** The Split and Merge commands and the choice of files and folders, run through the window. */
class CommandsTest : public QObject
{
    Q_OBJECT

private:
    // Looks a control up by its object name through the fixture, so it works only while f holds
    // one: between init and cleanup, or after a test builds a new fixture itself.
    template <typename Kind>
    Kind* find(const char* name)
    {
        return f->find<Kind>(name);
    }

    // A source file on the simulated disk; returns its bytes.
    std::string addSource(const std::string& path, std::size_t size)
    {
        // The returned copy is what later checks compare pieces and joined files against, byte for
        // byte.
        auto bytes = test::patternBytes(size);
        // Makes the parent folder first, taken as the text before the last slash: for
        // "/data/假期/café.mp4" that is "/data/假期".
        f->disk.addFolder(std::string(path.substr(0, path.rfind('/'))));
        f->disk.addFile(path, bytes);
        return bytes;
    }

    // Sets only the two path fields. The method, size, delete and self-merge options keep whatever
    // the window or an earlier step left in them.
    void fillSplitPage(const QString& source, const QString& folder)
    {
        find<LabeledEdit>("ledSplitFile")->setText(source);
        find<LabeledEdit>("ledSplitFolder")->setText(folder);
    }

    // Goes through QPushButton::click, so the command's whole handler, including any boxes and the
    // worker run, has finished by the time this returns.
    void click(const char* button) { find<QPushButton>(button)->click(); }

    // Each of `paths` reached the disk before the journal's line `later` ("end": so far): a file
    // synced under its own name, or under the temporary name it was renamed from, or a folder.
    bool syncedBefore(const std::vector<std::string>& paths, const std::string& later) const
    {
        // The disk's log of operations in order, one text line each, such as "sync <path>",
        // "syncFolder <path>", "rename <from> <to>" or "delete <path>".
        const auto& journal = f->disk.journal();
        // "end" searches the whole journal. Any other text marks the cut at its first exact match,
        // and only lines before that cut count.
        const auto end =
            later == "end" ? journal.end() : std::find(journal.begin(), journal.end(), later);
        // A `later` line that never appears makes the answer false, so a deletion that did not
        // happen cannot pass the check.
        if (later != "end" && end == journal.end())
            return false;
        // Finds an exact line strictly before the cut.
        const auto logged = [&](const std::string& line) {
            return std::find(journal.begin(), end, line) != end;
        };
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            // The direct route: the path itself was synced as a file, or as a folder when it is
            // one, such as "/out" after its pieces were renamed into it.
            if (logged("sync " + path) || logged("syncFolder " + path))
                return true;
            // The rename route: the piece was written under a temporary name, synced under that
            // name and renamed to the path before the cut.
            return std::any_of(journal.begin(), end, [&](const std::string& line) {
                const auto renamed = line.starts_with("rename ") && line.ends_with(" " + path);
                // 7 is the length of "rename ", and 8 adds the space before the target. For
                // "rename /out/T /out/a.1" and path "/out/a.1", the line is 22 long, so substr(7,
                // 22 − 8 − 8) gives "/out/T", whose sync line is then looked for.
                return renamed && logged("sync " + line.substr(7, line.size() - 8 - path.size()));
            });
        });
    }

    // Temporary files the run left in a folder.
    QStringList leftovers(const std::string& folder) const
    {
        // Names only, not full paths. A non-empty result means a run left a partly written file
        // behind under the engine's temporary prefix.
        QStringList names;
        for (const auto& name : f->disk.listFolder(folder)) {
            if (name.starts_with(kTemporaryPrefix))
                names.append(QString::fromStdString(name));
        }
        return names;
    }

    // Stays null unless the window is active, so tests that compare focus call showAndActivate
    // first.
    QWidget* focused() const { return QApplication::focusWidget(); }

    // A set of three pieces with its checksum files, split from /data/a.bin into /set; returns
    // the source's bytes.
    std::string addCheckedSet(bool parity = false)
    {
        // 2500 bytes cut into 1000-byte pieces gives a.bin.1 and a.bin.2 of 1000 bytes and a.bin.3
        // of 500. The engine is driven directly here, without the window, so no boxes are shown.
        const auto bytes = addSource("/data/a.bin", 2500);
        f->disk.addFolder("/set");
        EasySplit split(f->disk);
        split.setSourceFN("/data/a.bin");
        split.setDestFolder("/set");
        split.setSplitSize(1000);
        split.setChecksum(true);
        split.setParity(parity);
        // qFatal ends the whole run rather than one test, since every caller needs the set to
        // exist before it can check anything else.
        if (split.split() != srComplete || !f->disk.exists("/set/a.bin.whole.sha256"))
            qFatal("the set was not made");
        return bytes;
    }

    // Without a language file chosen, the boxes show their message keys, such as "SplitCompleted".
    // With English.lng chosen before start, the tests can compare the full English sentences.
    void startInEnglish()
    {
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
    }

    // Focus checks need the window shown and active. QVERIFY inside a helper returns only from the
    // helper, so a window that never becomes active is logged as a failure while the calling test
    // goes on.
    void showAndActivate()
    {
        f->main().show();
        f->main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f->main()));
    }

    // Owns the window, the scripted disk and the scripted prompts. Resetting it destroys them all,
    // and tests that loop over cases reset it before making the next one.
    std::unique_ptr<test::ShellFixture> f;

private slots:
    void init()
    {
        // A fresh fixture per test, so no file, setting, answer or handler carries over. Every
        // test can rely on /out already existing.
        f = std::make_unique<test::ShellFixture>();
        f->disk.addFolder("/out");
    }

    // Destroys the window before the next init builds another.
    void cleanup() { f.reset(); }

    void sizeText_data()
    {
        // Below 1024 bytes the text is a plain count with the unit passed in. Zero is a bare "0"
        // with no unit.
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<QString>("text");
        // KB values round to whole numbers and halves go to even: 1536 is 1.5 KB and gives
        // "2KB(s)", 2560 (2.5) gives 2, 3584 (3.5) gives 4. From 1048575 up, megabytes show one
        // decimal: 1310720 is 1.25 MB and gives 1.3. 18446744073709551615 is 2^64 − 1, and 2^44 MB
        // shows.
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
        // The expected text doubles as the row's name, so a failing row names its own output.
        for (const auto& [size, text] : rows)
            QTest::newRow(text) << size << QString::fromLatin1(text);
    }

    void sizeText()
    {
        // qulonglong lets the data reach the full 64-bit range that the last row needs.
        QFETCH(qulonglong, size);
        QFETCH(QString, text);
        QCOMPARE(fileSizeText(size, QStringLiteral("Byte(s)")), text);
    }

    // ---- a whole job in the window

    void splitsDeletesWritesTheBatchAndMergesBack()
    {
        // 3 000 000 bytes with the default piece size make pieces of 1457664, 1457664 and 84672
        // bytes.
        const auto bytes = addSource("/data/holiday.avi", 3000000);
        f->start();
        // Queued answers for the file and folder browsers that the two browse buttons open, used
        // in order.
        f->prompts.files = {"/data/holiday.avi"};
        f->prompts.folders = {"/out"};
        click("sbSplitFile");
        click("sbSplitFolder");
        // The Split page's browser accepts any file.
        QCOMPARE(f->prompts.fileFilters, QStringList{"* (*)"});
        QCOMPARE(f->prompts.folderPrompts, QStringList{"SelDestFolder"});
        // 3000000 / 1048576 ≈ 2.86, shown to one decimal as "2.9MB(s)".
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QStringLiteral("2.9MB(s)"));
        find<CheckBox>("chkDelSplit")->setChecked(true);
        QVERIFY(find<CheckBox>("chkSelfMerge")->isChecked());
        // The work is over when its result shows.
        QList<bool> busyAtMessage;
        // Records whether the busy cursor is up at each box. The check near the end needs every
        // entry to be false, so every box comes after the work has ended.
        f->prompts.onMessage = [&](const auto&) { busyAtMessage.append(BusyCursor::isSet()); };

        click("sbSplit");
        // No language file is chosen, so the box is built from message keys joined by CRLF.
        QCOMPARE(f->prompts.texts(),
                 QStringList{"SplitCompleted\r\nsplittedintopcs\r\n\r\nOpenPiecesFolder"});
        // A completed split is reported with no icon, while errors later in the file carry
        // Prompts::Icon::Error.
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::None);
        // The completion's question about the pieces' folder led to that folder being opened.
        QCOMPARE(f->prompts.openedUrls, QStringList{inFolder("/out", "")});
        // chkDelSplit was ticked, so the source goes once the set is complete.
        QVERIFY(!f->disk.exists("/data/holiday.avi"));
        // The per-piece checksum file ends with the last piece's line, and the whole-file one
        // names the source's own file name.
        QVERIFY(f->disk.content("/out/holiday.avi.sha256").ends_with("  holiday.avi.3\n"));
        QVERIFY(f->disk.content("/out/holiday.avi.whole.sha256").ends_with("  holiday.avi\n"));
        // The pieces became the only copy: they reached the disk before the source went.
        QVERIFY(
            syncedBefore({"/out/holiday.avi.1", "/out/holiday.avi.2", "/out/holiday.avi.3", "/out"},
                         "delete /data/holiday.avi"));
        // The third piece is the rest after two full pieces: 3000000 − 2 × 1457664 = 84672 bytes.
        QCOMPARE(f->disk.content("/out/holiday.avi.3"), bytes.substr(2 * kFloppy));
        // The batch file appends the pieces in order into a temporary file and then renames it to
        // the joined name.
        QVERIFY(f->disk.content("/out/holiday.avi.bat")
                    .find("\"holiday.avi.1\"+\"holiday.avi.2\"+\"holiday.avi.3\" "
                          "\"%qtmp%\">>nul") != std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.bat")
                    .find("\r\nren \"%qtmp%\" \"holiday.avi\"\r\n") != std::string::npos);
        // The batch file carries the program's address.
        QVERIFY(f->disk.content("/out/holiday.avi.bat").find("https://quillo.example/") !=
                std::string::npos);
        // The checksum file was written: the batch file checks the pieces' contents too.
        QVERIFY(f->disk.content("/out/holiday.avi.bat").find("\"%%~zk\"==\"1457664\"") !=
                std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.bat")
                    .find("certutil -hashfile \"holiday.avi.3\" SHA256") != std::string::npos);
        QVERIFY(f->disk.content("/out/holiday.avi.sh").starts_with("#!/bin/sh\n"));
        // The shell script holds the full piece size and the last piece's 84672 bytes as separate
        // values.
        QVERIFY(f->disk.content("/out/holiday.avi.sh").find("\nsize=1457664\nlast=84672\n") !=
                std::string::npos);
        // The script is marked executable on the disk.
        QVERIFY(f->disk.isExecutable("/out/holiday.avi.sh"));
        // After a completed split the page resets: the source field clears, and the delete and
        // self-merge boxes and the progress bar go back to off and 0.
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QVERIFY(!find<CheckBox>("chkDelSplit")->isChecked());
        QVERIFY(!find<CheckBox>("chkSelfMerge")->isChecked());
        QCOMPARE(find<ProgressBar>("prbWork")->value(), 0);
        QVERIFY(!BusyCursor::isSet());

        // Index 1 of pgcQuillo is the Merge page.
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        // The checksum file chosen stands for its set.
        f->prompts.files = {"/out/holiday.avi.sha256"};
        f->prompts.folders = {"/back"};
        click("sbMergeFile");
        click("sbMergeFolder");
        // The Merge browser offers first pieces of each padding width and checksum files.
        QCOMPARE(f->prompts.fileFilters.last(),
                 QStringLiteral("*.1 *.01 *.001 *.0001 *.sha256 (*.1 *.01 *.001 *.0001 *.sha256)"));
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QStringLiteral("/out/holiday.avi.1"));
        QCOMPARE(find<ListBox>("lbMerge")->items(),
                 QStringList({"holiday.avi.1", "holiday.avi.2", "holiday.avi.3"}));
        // With the bar at 16, the merge engine's cache is expected to come out as kFloppy, as
        // checked below.
        find<TrackBar>("tbrCacheSize")->setValue(16);
        click("sbMerge");
        QCOMPARE(f->prompts.texts().last(),
                 QStringLiteral("MergeCompleted\r\n\r\nfilesmerged\r\nJoinedFile\r\nMergeChecked"
                                "\r\n\r\nOpenJoinedFolder"));
        // The opened folders are listed in order: the pieces' folder from the split, then the
        // joined file's.
        QCOMPARE(f->prompts.openedUrls, QStringList({inFolder("/out", ""), inFolder("/back", "")}));
        // The join restores the original 3 000 000 bytes exactly.
        QCOMPARE(f->disk.content("/back/holiday.avi"), bytes);
        QCOMPARE(f->main().easyMerge().cacheSize(), kFloppy);
        // A completed merge clears the list of pieces.
        QVERIFY(find<ListBox>("lbMerge")->items().isEmpty());
        // Exactly one false per box shown, so no box appeared while the busy cursor was up.
        QCOMPARE(busyAtMessage, QList<bool>(f->prompts.shown.size(), false));
        QVERIFY(!BusyCursor::isSet());
    }

    void completionTextsFromTheShippedLanguageFile()
    {
        // 5000 bytes fit in one piece, which exercises the singular wording.
        addSource("/data/clip.mp4", 5000);
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        fillSplitPage("/data/clip.mp4", "/out");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(),
                 QStringList{"The file has been split.\r\n/data/clip.mp4 was split into 1 piece."
                             "\r\n\r\nOpen the folder that holds the pieces?"});
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        // /joined does not exist. The merge still completes because the new-folder option is on,
        // as predefinedAndCacheSettings shows for a fresh start.
        find<LabeledEdit>("ledMergeFile")->setText("/out/clip.mp4.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/joined");
        click("sbMerge");
        QCOMPARE(f->prompts.texts().last(),
                 "The pieces have been joined.\r\n\r\n1 piece was joined.\r\nJoined file: " +
                     inFolder("/joined", "clip.mp4") +
                     "\r\nEvery piece and the joined file were checked against the checksum "
                     "file and match it.\r\n\r\nOpen the folder that holds the joined file?");
    }

    // Names beyond ASCII reach the engines as the disk knows them and come back unchanged in
    // the messages and in the folder field that follows the source.
    void namesBeyondAsciiReachTheDiskAndTheMessages()
    {
        // The path mixes non-ASCII folder and file names. It is compared byte for byte on the
        // disk, and through q() in the window's texts.
        const std::string source = "/data/假期/café.mp4";
        const auto bytes = addSource(source, 5000);
        f->disk.addFolder("/相册");
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        find<LabeledEdit>("ledSplitFile")->setText(q(source));
        // With chkSrcFolder on, the folder field takes the source's folder, with a trailing slash.
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), u"/data/假期/"_qs);
        // Turned off again so the next line's folder, rather than the source's, is used.
        find<CheckBox>("chkSrcFolder")->setChecked(false);
        fillSplitPage(q(source), u"/相册"_qs);
        click("sbSplit");
        QCOMPARE(f->prompts.texts(),
                 QStringList{"The file has been split.\r\n" + q(source) +
                             " was split into 1 piece.\r\n\r\nOpen the folder that holds the "
                             "pieces?"});
        // The piece name keeps the source's non-ASCII name exactly.
        QCOMPARE(f->disk.content("/相册/café.mp4.1"), bytes);

        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText(u"/相册/café.mp4.1"_qs);
        find<LabeledEdit>("ledMergeFolder")->setText(u"/data/假期"_qs);
        // Setting the field lists the set straight away, before any click.
        QCOMPARE(find<ListBox>("lbMerge")->items(), QStringList{u"café.mp4.1"_qs});
        // The source goes so the merge has to recreate it in its own folder, which is then
        // compared with the original bytes.
        QVERIFY(f->disk.deleteFile(source));
        click("sbMerge");
        QVERIFY2(f->prompts.texts().last().contains(
                     "Joined file: " + inFolder(u"/data/假期"_qs, u"café.mp4"_qs) + "\r\n"),
                 qPrintable(f->prompts.texts().last()));
        QCOMPARE(f->disk.content(source), bytes);
    }

    // A language file without a singular form uses its counted text for one thing too.
    void oneThingWithoutASingularForm()
    {
        addSource("/data/clip.mp4", 5000);
        // Only the counted texts are given, and only in plural wording. The rest of the messages
        // fall back to their keys, which is why "SplitCompleted" still shows.
        f->writeLanguage("plural.lng", "[Messages]\nsplittedintopcs=%s: %d pieces\n"
                                       "filesmerged=%d pieces joined\n");
        f->storeSetting("SelLng", "plural.lng");
        f->start();
        fillSplitPage("/data/clip.mp4", "/out");
        // Turned off so that only the completion box is shown for this split.
        find<CheckBox>("chkSelfMerge")->setChecked(false);
        click("sbSplit");
        QCOMPARE(f->prompts.texts(),
                 QStringList{"SplitCompleted\r\n/data/clip.mp4: 1 pieces\r\n\r\nOpenPiecesFolder"});
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/clip.mp4.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/joined");
        click("sbMerge");
        QVERIFY(f->prompts.texts().last().startsWith(
            QStringLiteral("MergeCompleted\r\n\r\n1 pieces joined\r\n")));
    }

    // ---- how the controls become the engine's settings

    void customSizes_data()
    {
        // Columns: the typed size, the unit's index in cbSizeUnit, the bytes the engine should
        // receive on success, the error key on refusal, and the field's text after a refusal.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit");
        QTest::addColumn<uint>("splitSize");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("fieldAfter");
        // Index 0 counts plain bytes, so 1457664 reaches the engine unchanged.
        QTest::newRow("bytes") << "1457664" << 0 << 1457664u << ""
                               << "";
        // Index 1 is KB: 3 × 1024 = 3072.
        QTest::newRow("KB") << "3" << 1 << 3072u << ""
                            << "";
        QTest::newRow("MB") << "1" << 2 << 1048576u << ""
                            << "";
        // Index 3 is GB: 3 × 2^30 = 3221225472.
        QTest::newRow("GB") << "3" << 3 << 3221225472u << ""
                            << "";
        // The language file below names a fifth unit, "T". Its index 4 still multiplies by 2^30: 2
        // × 1073741824 = 2147483648.
        QTest::newRow("unit past the table") << "2" << 4 << 2147483648u << ""
                                             << "";
        // 4 × 2^30 = 2^32 no longer fits 32 bits, so it is refused and the typed "4" stays.
        QTest::newRow("4 GB") << "4" << 3 << 0u << "CustSizeTooLarge."
                              << "4";
        // Empty text and zero are refused as empty, and the field then shows "0".
        QTest::newRow("empty") << "" << 0 << 0u << "CustSizeEmpty."
                               << "0";
        QTest::newRow("zero") << "0" << 1 << 0u << "CustSizeEmpty."
                              << "0";
        // A negative number is refused as empty too, but the field keeps "-5".
        QTest::newRow("negative") << "-5" << 0 << 0u << "CustSizeEmpty."
                                  << "-5";
        // 4096 MB is exactly 2^32 bytes, the first value refused. 5000 MB is past it.
        QTest::newRow("4096 MB") << "4096" << 2 << 0u << "CustSizeTooLarge."
                                 << "4096";
        QTest::newRow("5000 MB") << "5000" << 2 << 0u << "CustSizeTooLarge."
                                 << "5000";
        // Every 32-bit count of bytes is a size, in any unit that keeps it there.
        QTest::newRow("past 2^31 bytes") << "3000000000" << 0 << 3000000000u << ""
                                         << "";
        QTest::newRow("largest bytes") << "4294967295" << 0 << 4294967295u << ""
                                       << "";
        // 4194303 × 1024 = 4294966272, the largest KB count below 2^32.
        QTest::newRow("largest KB") << "4194303" << 1 << 4294966272u << ""
                                    << "";
        // One byte past the 32-bit range is refused, as is the same 2^32 written as 4194304 KB.
        QTest::newRow("2^32 bytes") << "4294967296" << 0 << 0u << "CustSizeTooLarge."
                                    << "4294967296";
        QTest::newRow("4 GiB in KB") << "4194304" << 1 << 0u << "CustSizeTooLarge."
                                     << "4194304";
        // Twenty digits pass even 64 bits. They are refused as too large, not as no number.
        QTest::newRow("past 64 bits") << "99999999999999999999" << 0 << 0u << "CustSizeTooLarge."
                                      << "99999999999999999999";
        QTest::newRow("no number") << "abc" << 0 << 0u << "CustSizeNotNumber."
                                   << "abc";
        // Trailing letters make the whole text no number, whatever the unit.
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
        // Gives cbSizeUnit five items, so that index 4 in the rows exists in the combo.
        f->writeLanguage("units.lng", "[frmQuillo]\ncbSizeUnit.Items=B,K,M,G,T\n");
        f->storeSetting("SelLng", "units.lng");
        f->start();
        showAndActivate();
        // Index 1 of rgSplitMethod is the custom size.
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText(text);
        find<ComboBox>("cbSizeUnit")->setCurrentIndex(unit);
        fillSplitPage("/data/x.bin", "/out");
        find<CheckBox>("chkSelfMerge")->setChecked(false);
        click("sbSplit");
        // On success only the engine's settings are checked. What the split wrote does not matter
        // here.
        if (error.isEmpty()) {
            QCOMPARE(f->main().easySplit().splitSize(), splitSize);
            QCOMPARE(f->main().easySplit().splitMethod(), smFixedSize);
            return;
        }
        QCOMPARE(f->prompts.texts(), QStringList{error});
        // Every error row gives fieldAfter, so the field is always compared with that text.
        QCOMPARE(find<Edit>("edtCustSize")->text(), fieldAfter.isEmpty() ? text : fieldAfter);
        // A refused size writes no piece.
        QVERIFY(!f->disk.exists("/out/x.bin.1"));
        // The engine still holds kFloppy, the size it had before this click.
        QCOMPARE(f->main().easySplit().splitSize(), kFloppy); // nothing reached the engine
        // The refusal puts the cursor back in the size field, which is why showAndActivate ran
        // first.
        QCOMPARE(focused(), find<Edit>("edtCustSize"));
        // The refusal comes before the busy cursor is ever set, or after it has been cleared.
        QVERIFY(!BusyCursor::isSet());
    }

    void predefinedAndCacheSettings()
    {
        addSource("/data/x.bin", 1000);
        f->start();
        // Preset index 1 gives 100431872 bytes, as checked below.
        find<ComboBox>("cbPredefined")->setCurrentIndex(1);
        // The cache settings pass through to the engine together with the preset.
        find<TrackBar>("tbrCacheSize")->setValue(16);
        find<CheckBox>("chkAutoCache")->setChecked(true);
        fillSplitPage("/data/x.bin", "/out");
        click("sbSplit");
        auto& split = f->main().easySplit();
        QCOMPARE(split.splitSize(), 100431872u);
        QCOMPARE(split.autoCache(), true);
        // newFolder is true although no test step set it, so the option starts on.
        QVERIFY(split.newFolder());
        QCOMPARE(split.sourceFN(), std::string("/data/x.bin"));
    }

    // A language file written before the newer media and GB existed lists fewer items: the
    // missing ones show in English and every position still means its own size.
    void olderLanguageFileKeepsEverySize()
    {
        addSource("/data/x.bin", 1000);
        // The file lists three methods, three units and four presets: fewer than the window has.
        f->writeLanguage("old.lng",
                         "[frmQuillo]\n"
                         "rgSplitMethod.Items=Free space,Custom,Predefined\n"
                         "cbSizeUnit.Items=Bytes,KB(s),MB(s)\n"
                         "cbPredefined.Items=1.44M floppy,100M ZIP,120M LS-120,250M ZIP\n");
        f->storeSetting("SelLng", "old.lng");
        f->start();
        auto* presets = find<ComboBox>("cbPredefined");
        // The four translated presets come first, and the three missing ones follow in English.
        QCOMPARE(presets->items(),
                 QStringList({"1.44M floppy", "100M ZIP", "120M LS-120", "250M ZIP",
                              "FAT32 USB stick (4 GB)", "CD 650 MB", "CD 700 MB"}));
        QCOMPARE(find<ComboBox>("cbSizeUnit")->items(),
                 QStringList({"Bytes", "KB(s)", "MB(s)", "GB(s)"}));
        // The missing fourth method also shows in English.
        QCOMPARE(find<RadioGroup>("rgSplitMethod")->items().last(),
                 QStringLiteral("&Number of pieces"));
        find<CheckBox>("chkSelfMerge")->setChecked(false);
        // Each position, translated or not, still gives the size at the same index of
        // kMediaPresets.
        for (int index = 0; index < presets->count(); ++index) {
            presets->setCurrentIndex(index);
            fillSplitPage("/data/x.bin", "/out");
            click("sbSplit");
            QCOMPARE(f->main().easySplit().splitSize(), kMediaPresets[std::size_t(index)].bytes);
        }
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("3");
        // Index 3, GB, exists although the file names only three units: 3 × 2^30 = 3221225472.
        find<ComboBox>("cbSizeUnit")->setCurrentIndex(3);
        fillSplitPage("/data/x.bin", "/out");
        click("sbSplit");
        QCOMPARE(f->main().easySplit().splitSize(), 3221225472u);
    }

    void splitResultLine_data()
    {
        // Columns: the method index, the setting for that method, the source size, and the
        // expected line. An empty line means none is shown.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("setting"); // the custom size, preset or count
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<QString>("line");
        // Preset 0 is kFloppy: 300000000 / 1457664 ≈ 205.8 rounds up to 206 pieces, and 1457664 /
        // 1048576 ≈ 1.39 MB.
        QTest::newRow("floppies") << 2 << "0" << 300000000ull << "→ 206 pieces of 1.39 MB";
        // 10^10 bytes in 4 GB pieces make 3 pieces.
        QTest::newRow("FAT32") << 2 << "4" << 10000000000ull << "→ 3 pieces of 4.00 GB";
        // A file smaller than the preset makes one piece, and the line shows the file's own size:
        // 5000 / 1024 ≈ 4.88 KB.
        QTest::newRow("one CD") << 2 << "6" << 5000ull << "→ 1 piece of 4.88 KB";
        // The unit stays at its start, and this row expects plain bytes: 2100 / 700 = 3.
        QTest::newRow("custom") << 1 << "700" << 2100ull << "→ 3 pieces of 700 bytes";
        // 2000000 one-byte pieces pass the limit of 1000000 per set, so the line gives the count
        // and the limit.
        QTest::newRow("custom over the limit")
            << 1 << "1" << 2000000ull << "→ 2000000 pieces: a set may have at most 1000000";
        // A custom size of zero shows no line at all.
        QTest::newRow("custom zero") << 1 << "0" << 2000ull << "";
        // 3000 bytes in 3 pieces gives 1000 bytes each.
        QTest::newRow("number of pieces") << 3 << "3" << 3000ull << "→ 3 pieces of 1000 bytes";
        // 10 bytes in 4 pieces: ⌈10/4⌉ = 3, so pieces of 3, 3, 3 and 1.
        QTest::newRow("last piece shorter") << 3 << "4" << 10ull << "→ 4 pieces of 3 bytes";
        QTest::newRow("pieces over the limit")
            << 3 << "1500000" << 3000000ull << "→ 1500000 pieces: a set may have at most 1000000";
        // 10 bytes in 6 pieces needs ⌈10/6⌉ = 2 bytes each, but five 2-byte pieces already hold
        // all 10 bytes, so a sixth would be empty.
        QTest::newRow("no equal pieces")
            << 3 << "6" << 10ull
            << "→ The file cannot be cut into 6 pieces of equal size; choose fewer pieces";
        // 10^10 bytes in 2 pieces is 5 × 10^9 bytes each, past 4 GB.
        QTest::newRow("pieces past 4 GB")
            << 3 << "2" << 10000000000ull
            << "→ Pieces this large would pass 4 GB; choose more pieces";
        // Free space depends on the target disk, so nothing is foretold.
        QTest::newRow("free space") << 0 << "0" << 5000ull << "";
        // An empty source shows no line.
        QTest::newRow("empty source") << 2 << "0" << 0ull << "";
    }

    // The line under the options says what the split will make as soon as a setting changes,
    // before any click.
    void splitResultLine()
    {
        QFETCH(int, method);
        QFETCH(QString, setting);
        QFETCH(qulonglong, size);
        QFETCH(QString, line);
        f->disk.addFolder("/data");
        // Only a size is given, with no content returned, which lets rows use files of many
        // gigabytes.
        f->disk.addPatternFile("/data/film.mkv", size);
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->start();
        auto* shown = find<Label>("lblSplitResult");
        find<LabeledEdit>("ledSplitFile")->setText("/data/film.mkv");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(method);
        // Only the control belonging to the chosen method is set. The others keep their starting
        // values.
        if (method == 1)
            find<Edit>("edtCustSize")->setText(setting);
        if (method == 2)
            find<ComboBox>("cbPredefined")->setCurrentIndex(setting.toInt());
        if (method == 3)
            find<SpinEdit>("sePieceCount")->setValue(setting.toInt());
        QCOMPARE(shown->text(), line);
        // Working out the line never shows a box.
        QVERIFY(f->prompts.shown.isEmpty());
    }

    void splitIntoANumberOfPieces()
    {
        // 3001 bytes in 3 pieces: ⌈3001/3⌉ = 1001, so pieces of 1001, 1001 and 999.
        const auto bytes = addSource("/data/x.bin", 3001);
        f->start();
        // The count field is usable only while method 3 is chosen, and then the preset list is
        // not.
        QVERIFY(!find<SpinEdit>("sePieceCount")->isEnabled());
        find<RadioGroup>("rgSplitMethod")->setItemIndex(3);
        QVERIFY(find<SpinEdit>("sePieceCount")->isEnabled());
        QVERIFY(!find<ComboBox>("cbPredefined")->isEnabled());
        find<SpinEdit>("sePieceCount")->setValue(3);
        fillSplitPage("/data/x.bin", "/out");
        find<CheckBox>("chkSelfMerge")->setChecked(false);
        click("sbSplit");
        QCOMPARE(f->main().easySplit().splitSize(), 1001u);
        // The third piece holds bytes 2002 to 3000, and no fourth piece is made.
        QCOMPARE(f->disk.content("/out/x.bin.3"), bytes.substr(2002));
        QVERIFY(!f->disk.exists("/out/x.bin.4"));

        // A count the file cannot be cut into is refused before anything is written.
        showAndActivate();
        // 10 bytes in 6 pieces cannot be made equal: see the "no equal pieces" row of
        // splitResultLine.
        addSource("/data/small.bin", 10);
        find<RadioGroup>("rgSplitMethod")->setItemIndex(3);
        find<SpinEdit>("sePieceCount")->setValue(6);
        fillSplitPage("/data/small.bin", "/out");
        click("sbSplit");
        QCOMPARE(f->prompts.texts().last(), QStringLiteral("PartsNotEqual."));
        QVERIFY(!f->disk.exists("/out/small.bin.1"));
        // The refusal moves focus to the count field.
        QCOMPARE(focused(), find<SpinEdit>("sePieceCount"));
    }

    void trackBarGivesTheCacheSize()
    {
        addSource("/data/x.bin", 1000);
        f->start();
        // A bar value of 1 gives 1048576 bytes of cache.
        find<TrackBar>("tbrCacheSize")->setValue(1);
        fillSplitPage("/data/x.bin", "/nowhere/deep"); // no reset afterwards
        click("sbSplit");
        QCOMPARE(f->main().easySplit().cacheSize(), 1048576u);
    }

    // ---- disk changes and questions

    void freeSpaceSplitAsksForEachDisk_data()
    {
        // The disk question is checked both as its key and as its English text. The text carries
        // the next disk's number, 2.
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
        // The floppy holds kFloppy bytes, so a free-space split of 3000000 bytes fills two
        // floppies and puts the rest on a third.
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        if (english) {
            f->installShippedLanguage("English.lng");
            f->storeSetting("SelLng", "English.lng");
        }
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        fillSplitPage("/data/holiday.avi", "/media/floppy");
        std::string onFloppies;
        // Acts only on the OkCancel disk question. It keeps whatever pieces the floppy holds, then
        // inserts an empty medium at the same path. If the earlier floppy's pieces were not
        // cleared by that insert, the concatenation below would hold them twice.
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
        // Two disk questions and the completion box.
        QCOMPARE(f->prompts.shown.size(), 3);
        QCOMPARE(f->prompts.shown[0].text, prompt);
        // The disk question carries the information icon.
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Information);
        QCOMPARE(f->main().easySplit().splitMethod(), smFreeSpace);
        // The third piece stays on the last floppy, in the drive.
        onFloppies += f->disk.content("/media/floppy/holiday.avi.3");
        QCOMPARE(onFloppies, bytes);
        // Written onto the last floppy, the batch and shell scripts name all three pieces.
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
        // Cancel answers the first disk question, which ends the split.
        f->prompts.answers = {Prompts::Answer::Cancel};
        click("sbSplit");
        // The first piece is on the floppy still in the drive: it goes with the incomplete set.
        QCOMPARE(f->prompts.texts(),
                 QStringList({"NoFreeSpaceInsertDisk", "CanceledChangingDisk\nPiecesRemoved."}));
        QVERIFY(!f->disk.exists("/media/floppy/holiday.avi.1"));
        // The source stays despite chkDelSplit, because the set never completed.
        QVERIFY(f->disk.exists("/data/holiday.avi"));
        // The page resets after a cancelled disk change.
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
        // Runs when each full floppy is about to be swapped.
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (box.buttons != Prompts::Buttons::OkCancel)
                return;
            // The full disk goes out of the drive now: its piece must be on it.
            const auto piece = "/media/floppy/holiday.avi." + std::to_string(++disk);
            // "end" means the whole journal so far, which covers only this disk since the journal
            // is cleared at each swap.
            if (!syncedBefore({piece, "/media/floppy"}, "end"))
                unsynced.append(QString::fromStdString(piece));
            // Clearing keeps the next disk's check from finding the previous disk's sync lines.
            f->disk.clearJournal();
            f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        };
        click("sbSplit");
        // Three pieces on floppies of kFloppy need two swaps.
        QCOMPARE(disk, 2);
        QCOMPARE(unsynced, QStringList());
        // The last piece and its folder were synced before the source was deleted.
        QVERIFY(syncedBefore({"/media/floppy/holiday.avi.3", "/media/floppy"},
                             "delete /data/holiday.avi"));
    }

    void changedSourceIsKeptAndTheMessageSaysWhy()
    {
        addSource("/data/a.bin", 3000000);
        // A piece 2 already at the target makes the split ask a YesNo overwrite question when it
        // reaches piece 2. That question is the moment the handler below uses.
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
        // The source stays although chkDelSplit is on.
        QVERIFY(f->disk.exists("/data/a.bin"));
        const auto texts = f->prompts.texts();
        // The overwrite question, then the error.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].startsWith("ErrorFileSystem\n/data/a.bin: ReasonSourceChanged"),
                 qPrintable(texts[1]));
        // The removal note shows that the pieces written so far were taken away.
        QVERIFY(texts[1].endsWith("\nPiecesRemoved."));
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
    }

    void failuresNameTheFileAndTheReason_data()
    {
        // Columns: which fault to set up, and the exact error text expected.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        // Writes fail 10 bytes into the second piece, since the default piece size is kFloppy. The
        // error names that piece and the system's reason.
        QTest::newRow("disk full") << 0
                                   << "ErrorFileSystem\n" + inFolder("/out", "a.bin.2") + ": " +
                                          systemReason(test::code::kNoSpace) + "\nPiecesRemoved.";
        // Reading the source fails at the same offset. The error names the source rather than a
        // piece.
        QTest::newRow("read error")
            << 1
            << "ErrorFileSystem\n/data/a.bin: " + systemReason(test::code::kIoError) +
                   "\nPiecesRemoved.";
        // A link where piece 3 would go is refused as not a file. No removal note follows, and
        // pieces 1 and 2 are absent after the run too.
        QTest::newRow("link at a piece name")
            << 2 << "ErrorFileSystem\n" + inFolder("/out", "a.bin.3") + ": ReasonNotAFile.";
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
            f->disk.failWritesAfter(kFloppy + 10, test::code::kNoSpace);
        else if (fault == 1)
            f->disk.failReadAt("/data/a.bin", kFloppy + 10);
        else
            f->disk.addLink("/out/a.bin.3", "/elsewhere");
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{text});
        // The source stays in each case despite chkDelSplit.
        QVERIFY(f->disk.exists("/data/a.bin"));
        // No temporary files are left in /out.
        QCOMPARE(leftovers("/out"), QStringList());
        // No piece of an incomplete set stays.
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
        QVERIFY(!f->disk.exists("/out/a.bin.2"));
    }

    void mergeRefusesASetWithAGap()
    {
        // Pieces 1, 2, 4 and 7, so 3 is the first gap. Each file holds its own name as content.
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
        // The refusal returns focus to the first-piece field.
        QCOMPARE(focused(), find<QWidget>("ledMergeFile"));
        QCOMPARE(leftovers("/back"), QStringList());
        // Nothing is joined, not even the pieces before the gap.
        QVERIFY(!f->disk.exists("/back/x"));
    }

    // A set from another tool, without a checksum file, whose second piece came short.
    void mergeAsksAboutAPieceOfAnotherSize()
    {
        // Each answer gets its own fixture, created after the previous one has gone.
        for (const bool join : {true, false}) {
            f.reset();
            f = std::make_unique<test::ShellFixture>();
            f->disk.addFolder("/out");
            // 1000, 700, 1000 and 10 bytes. Piece 2 is not the last piece yet is shorter than
            // piece 1, and there is no checksum file to settle it.
            f->disk.addFile("/out/x.1", std::string(1000, '1'));
            f->disk.addFile("/out/x.2", std::string(700, '2'));
            f->disk.addFile("/out/x.3", std::string(1000, '3'));
            f->disk.addFile("/out/x.4", std::string(10, '4'));
            f->disk.addFolder("/back");
            startInEnglish();
            find<PageControl>("pgcQuillo")->setCurrentIndex(1);
            find<LabeledEdit>("ledMergeFile")->setText("/out/x.1");
            find<LabeledEdit>("ledMergeFolder")->setText("/back");
            // The single answer goes to the size question.
            f->prompts.answers = {join ? Prompts::Answer::Yes : Prompts::Answer::No};
            click("sbMerge");
            QVERIFY(!f->prompts.shown.empty());
            QCOMPARE(f->prompts.shown[0].text,
                     QStringLiteral("/out/x.2 holds 700 bytes, but the first piece holds 1000. In "
                                    "a set cut to one size every piece before the last is the "
                                    "same size, so this one may have been cut short in transfer; "
                                    "without a checksum file there is no telling. Join the pieces "
                                    "anyway?"));
            QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
            if (join) {
                // Yes joins all four pieces as they are, the short one included.
                QCOMPARE(f->disk.content("/back/x"),
                         std::string(1000, '1') + std::string(700, '2') + std::string(1000, '3') +
                             std::string(10, '4'));
            } else {
                // After No, the question is the only box shown.
                QCOMPARE(f->prompts.shown.size(), qsizetype(1)); // no message after the no
                // Nothing is written to /back.
                QCOMPARE(f->disk.listFolder("/back"), std::vector<std::string>{});
                QCOMPARE(focused(), find<QWidget>("ledMergeFile"));
            }
        }
    }

    void mergeAsksForTheDiskOfEachFurtherPiece()
    {
        f->disk.addFolder("/media/floppy");
        // Capacity 0: the merge only reads from this medium.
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
        // Reacts only to boxes with extra buttons, which are the disk questions. It puts the next
        // piece where the user would, before the box's answer is taken.
        f->prompts.onMessage = [&](const test::ScriptedPrompts::Shown& box) {
            if (box.extra.isEmpty())
                return;
            ++asked;
            // At the first question, piece 2 arrives on a new floppy in the same drive.
            if (asked == 1) { // the second floppy goes into the same drive
                f->disk.insertMedium("/media/floppy", DriveKind::Removable, 0);
                f->disk.addFile("/media/floppy/x.2", "two");
            } else if (asked == 2) { // a stick the user points at
                // At the second question, piece 3 arrives on a stick mounted elsewhere.
                f->disk.insertMedium("/media/user/STICK", DriveKind::Removable, 0);
                f->disk.addFile("/media/user/STICK/x.3", "three");
            }
        };
        // OK; a folder picked after a cancelled browser; no more pieces.
        f->prompts.choices = {0, 1, 1, 2};
        f->prompts.folders = {"", "/media/user/STICK"};
        click("sbMerge");

        // Four questions: piece 2, piece 3 twice, then piece 4.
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
        // Two folder browsers were opened: the cancelled one and the one that picked the stick.
        QCOMPARE(f->prompts.folderPrompts.size(), 2);
        QCOMPARE(f->prompts.folderPrompts[0],
                 QStringLiteral("Choose the folder where the new disk appears"));
        QCOMPARE(f->disk.content("/back/x"), std::string("onetwothree"));
        // The count covers only the pieces joined before No more pieces.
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
            // /big is a plain folder on no inserted medium, and the split treats it as a disk that
            // cannot be taken out.
            f->disk.addFolder("/big");
            f->installShippedLanguage("English.lng");
            f->storeSetting("SelLng", "English.lng");
            f->start();
            find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
            fillSplitPage("/data/a.bin", "/big");
            // The answer goes to the question about filling that disk.
            f->prompts.answers = {fill ? Prompts::Answer::Yes : Prompts::Answer::No};
            click("sbSplit");
            QVERIFY(!f->prompts.shown.isEmpty());
            QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
            QVERIFY2(f->prompts.shown[0].text.startsWith(
                         inFolder("/big", "") + " lies on a disk that cannot be taken out."),
                     qPrintable(f->prompts.shown[0].text));
            // Only Yes writes a piece.
            QCOMPARE(f->disk.exists("/big/a.bin.1"), fill);
            if (!fill) {
                QCOMPARE(f->prompts.texts().last(),
                         QStringLiteral("Nothing was split: the target disk cannot be taken out "
                                        "and was not to be filled. Choose a piece size, or a "
                                        "removable disk."));
                // Refusing leaves the page as it was, source included.
                QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QStringLiteral("/data/a.bin"));
            }
        }
    }

    void failedMergeKeepsTheJoinedFileItReplaces()
    {
        f->disk.addFile("/out/x.1", "one");
        f->disk.addFile("/out/x.2", "two");
        f->disk.addFolder("/back");
        // An older joined file lies at the target, so the merge asks to overwrite it first.
        f->disk.addFile("/back/x", "the old joined file");
        // Reading fails one byte into the second piece, after the overwrite question has let the
        // merge go on.
        f->disk.failReadAt("/out/x.2", 1);
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        click("sbMerge");
        // The overwrite question, then the read error. The error names the piece and the system's
        // reason.
        QCOMPARE(f->prompts.texts(), QStringList({"OverWrite" + inFolder("/back", "x"),
                                                  "ErrorFileSystem\n/out/x.2: " +
                                                      systemReason(test::code::kIoError) + "."}));
        // The old joined file is kept whole, and no temporary file is left beside it.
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
        // Throws only from the overwrite question. That question is shown on the window's thread
        // while the worker waits for its answer.
        f->prompts.onMessage = [](const test::ScriptedPrompts::Shown& shown) {
            if (shown.text.startsWith("OverWrite"))
                throw std::runtime_error("the question broke");
        };
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/out/x.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        click("sbMerge");
        // The exception's text, with a full stop added, is shown as the second box.
        QCOMPARE(f->prompts.texts(),
                 QStringList({"OverWrite" + inFolder("/back", "x"), "the question broke."}));
        QCOMPARE(f->disk.content("/back/x"), std::string("the old joined file"));
        QCOMPARE(leftovers("/back"), QStringList());
        // The button that started the merge is usable again.
        QVERIFY(find<QPushButton>("sbMerge")->isEnabled());
    }

    // What the work throws on the worker reaches the caller, whatever it returns.
    void workThatThrowsReachesTheCaller()
    {
        // Builds a MainContext by hand, outside the fixture's window. The bar and button belong to
        // the local window through their parent.
        QWidget window;
        auto* bar = new ProgressBar(&window);
        auto* button = new QPushButton(QStringLiteral("Merge"), &window);
        InterLang interLang;
        // Each argument is built above, with the fixture's disk and a local InterLang.
        MainContext context(window, f->disk, interLang, *bar);
        EasyMerge engine(f->disk);
        bool ran = false;
        try {
            // run takes the engine, the button it works for, and 0, together with the work as a
            // lambda. The lambda's int return is never reached.
            context.worker().run({engine, *button, 0}, [&]() -> int {
                ran = true;
                throw std::runtime_error("the work broke");
            });
            // Reached only if run returns normally instead of passing the exception on.
            QFAIL("the run returned");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the work broke"));
        }
        QVERIFY(ran);
        // After the throw, the worker is idle, the button re-enabled and the busy cursor cleared.
        QVERIFY(!context.worker().isWorking());
        QVERIFY(button->isEnabled());
        QVERIFY(!BusyCursor::isSet());
    }

    // The Options page's check boxes for the files beside the pieces: each decides its files and
    // is stored.
    void fileOptionsDecideTheirFiles()
    {
        // Each option's stored key, the check box that shows it, and the files beside the pieces
        // that it decides.
        const struct
        {
            const char* key;
            const char* box;
            std::vector<std::string> files;
        } options[] = {
            {"Checksum", "chkChecksum", {"/out/a.bin.sha256", "/out/a.bin.whole.sha256"}},
            {"Parity", "chkParity", {"/out/a.bin.par2", "/out/a.bin.vol0+1.par2"}},
        };
        // Both options, each both on and off: four fresh starts.
        for (const auto& option : options) {
            for (const bool on : {true, false}) {
                // A fresh program each time; the old one's prompt handler must go first.
                f.reset();
                f = std::make_unique<test::ShellFixture>();
                f->disk.addFolder("/out");
                addSource("/data/a.bin", 3000);
                // The stored value decides the check box at start, as the next check shows.
                f->storeSetting(option.key, on ? 1 : 0);
                f->start();
                QCOMPARE(find<CheckBox>(option.box)->isChecked(), on);
                fillSplitPage("/data/a.bin", "/out");
                click("sbSplit");
                // Checked after a split with the default size: each file of the option exists
                // exactly when the option was on.
                for (const auto& file : option.files)
                    QCOMPARE(f->disk.exists(file), on);
                // The box is flipped before finish, so the stored value has to come from the box
                // rather than from the setting read at start.
                find<CheckBox>(option.box)->setChecked(!on);
                f->finish();
                QSettings stored(f->settingsPath(), QSettings::IniFormat);
                // QString::number of a bool gives "1" or "0", which is the form the settings file
                // stores.
                QCOMPARE(stored.value(option.key).toString(), QString::number(!on));
            }
        }
    }

    // The option writes N.001 …, and the scripts and the checksum file name them so; the Merge
    // page takes such a set by its first piece, its checksum file or a drop, and joins it.
    void paddedNamesOptionWritesPaddedPiecesThatTheMergePageJoins()
    {
        f->disk.addFolder("/out");
        const auto bytes = addSource("/data/a.bin", 2500);
        // Stored before start, so the check box comes up ticked.
        f->storeSetting("PaddedNames", 1);
        f->start();
        QVERIFY(find<CheckBox>("chkPaddedNames")->isChecked());
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        // With the unit at its start, 1000 gives three pieces of 2500 bytes' source: 1000, 1000
        // and 500.
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        QVERIFY(find<CheckBox>("chkSelfMerge")->isChecked());
        click("sbSplit");
        for (const auto* name : {"/out/a.bin.001", "/out/a.bin.002", "/out/a.bin.003"})
            QVERIFY2(f->disk.exists(name), name);
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
        // The checksum file, the batch file and the shell script all name the pieces in padded
        // form.
        QVERIFY(f->disk.content("/out/a.bin.sha256").ends_with("  a.bin.003\n"));
        QVERIFY(f->disk.content("/out/a.bin.bat")
                    .find("\"a.bin.001\"+\"a.bin.002\"+\"a.bin.003\" \"%qtmp%\">>nul") !=
                std::string::npos);
        // The shell script records the padding width.
        QVERIFY(f->disk.content("/out/a.bin.sh").find("\nz=3\n") != std::string::npos);

        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        // Choosing the checksum file gives the padded first piece .001.
        f->prompts.files = {"/out/a.bin.sha256"};
        click("sbMergeFile");
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QStringLiteral("/out/a.bin.001"));
        QCOMPARE(find<ListBox>("lbMerge")->items(),
                 QStringList({"a.bin.001", "a.bin.002", "a.bin.003"}));
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        // The new-folder option lets the merge create /back.
        find<CheckBox>("chkNewFolder")->setChecked(true);
        click("sbMerge");
        QCOMPARE(f->disk.content("/back/a.bin"), bytes);

        // Dropped, the whole file's checksum stands for the set too; a set of two digits lists
        // only its own width.
        f->main().dropPath("/out/a.bin.whole.sha256");
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QStringLiteral("/out/a.bin.001"));
        // Two-digit pieces b.01 and b.02, a three-digit b.003 and an unpadded b.3 share a folder.
        // Only the two-digit ones belong to the set started by b.01.
        for (const auto* name : {"/other/b.01", "/other/b.02", "/other/b.003", "/other/b.3"})
            addSource(name, 10);
        f->main().dropPath("/other/b.01");
        QCOMPARE(find<ListBox>("lbMerge")->items(), QStringList({"b.01", "b.02"}));

        // Unticked before finish so that the stored value has to change to "0".
        find<CheckBox>("chkPaddedNames")->setChecked(false);
        f->finish();
        QSettings stored(f->settingsPath(), QSettings::IniFormat);
        QCOMPARE(stored.value("PaddedNames").toString(), QStringLiteral("0"));
    }

    // A stick that keeps 2,500 of the 3,000 bytes written to it: only a read-back notices.
    void readBackOptionFindsAFakeStickAndKeepsTheSource()
    {
        for (const bool readBack : {true, false}) {
            f.reset();
            f = std::make_unique<test::ShellFixture>();
            const auto bytes = addSource("/data/a.bin", 3000);
            f->disk.addFolder("/media/stick");
            // The stick claims 1 000 000 bytes but keeps only 2500. The 3000-byte source in
            // 1000-byte pieces loses part of what is written.
            f->disk.insertMedium("/media/stick", DriveKind::Removable, 1'000'000);
            // A fake capacity keeps only the first 2500 bytes written to the stick.
            f->disk.setFakeCapacity("/media/stick", 2500);
            f->storeSetting("ReadBack", readBack ? 1 : 0);
            startInEnglish();
            // The stored setting decides the check box at start.
            QCOMPARE(find<CheckBox>("chkReadBack")->isChecked(), readBack);
            find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
            find<Edit>("edtCustSize")->setText("1000");
            fillSplitPage("/data/a.bin", "/media/stick");
            find<CheckBox>("chkDelSplit")->setChecked(true);
            click("sbSplit");
            // With read-back on, the first mismatch stops the split, the pieces written are
            // removed, and the source stays despite chkDelSplit.
            if (readBack) {
                QCOMPARE(f->prompts.texts(),
                         QStringList{"The data read back from " +
                                     inFolder("/media/stick", "a.bin.1") +
                                     " on /media/stick differs from what was written: the disk "
                                     "may be faulty or smaller than it claims. The source file "
                                     "was kept.\nThe pieces this split had written were removed."});
                QCOMPARE(f->disk.content("/data/a.bin"), bytes);
                QVERIFY(!f->disk.exists("/media/stick/a.bin.1"));
            } else {
                // Without it the spoilt set passes for a good one, and the source goes.
                QVERIFY(!f->disk.exists("/data/a.bin"));
            }
            // Flipped and finished, so the stored value must follow the box.
            find<CheckBox>("chkReadBack")->setChecked(!readBack);
            f->finish();
            QSettings stored(f->settingsPath(), QSettings::IniFormat);
            QCOMPARE(stored.value("ReadBack").toString(), QString::number(!readBack));
        }
    }

    void overwriteQuestionBothWays()
    {
        const auto bytes = addSource("/data/a.bin", 2500);
        // An existing piece 2 brings the overwrite question.
        f->disk.addFile("/out/a.bin.2", "keep me");
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        // No answers the overwrite question.
        f->prompts.answers = {Prompts::Answer::No};
        click("sbSplit");
        // The refusal cancels the whole split.
        QCOMPARE(f->prompts.texts(),
                 QStringList({"OverWrite" + inFolder("/out", "a.bin.2"), "SplitCanceled."}));
        QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
        QCOMPARE(f->disk.content("/out/a.bin.2"), std::string("keep me"));
        QVERIFY(f->disk.exists("/data/a.bin")); // never deleted when a piece was kept
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString()); // the page was reset

        // Cleared so the second run's boxes start at index 0.
        f->prompts.shown.clear();
        // The page was reset, so method and size are chosen again.
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        // One Yes for the overwrite question and one for the box that follows it.
        f->prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
        click("sbSplit");
        // After overwriting, piece 2 holds the source's bytes 1000 to 1999.
        QCOMPARE(f->disk.content("/out/a.bin.2"), bytes.substr(1000, 1000));
    }

    // An earlier, longer set in the way: one question about all of it before the first byte.
    void oneQuestionAboutAnEarlierSet()
    {
        const auto bytes = addSource("/data/a.bin", 2500);
        // Pieces 2 and 4 and a checksum file of an earlier set. Piece 4 lies past the three pieces
        // the new split makes.
        for (const auto* name : {"/out/a.bin.2", "/out/a.bin.4", "/out/a.bin.sha256"})
            f->disk.addFile(name, "earlier");
        f->start();
        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        // The single No answers the one question about the whole earlier set.
        f->prompts.answers = {Prompts::Answer::No};
        click("sbSplit");
        // The question lists the earlier files in the order piece 2, checksum file, piece 4.
        QCOMPARE(f->prompts.texts(), QStringList({"OverWriteSet\n\n" + inFolder("/out", "a.bin.2") +
                                                      "\n" + inFolder("/out", "a.bin.sha256") +
                                                      "\n" + inFolder("/out", "a.bin.4"),
                                                  "SplitCanceled."}));
        QVERIFY2(!f->disk.exists("/out/a.bin.1"), "a 'no' writes nothing");
        QCOMPARE(f->disk.content("/out/a.bin.4"), std::string("earlier"));

        find<RadioGroup>("rgSplitMethod")->setItemIndex(1);
        find<Edit>("edtCustSize")->setText("1000");
        fillSplitPage("/data/a.bin", "/out");
        // Yes to replace the earlier set, and Ok for the box after it.
        f->prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Ok};
        click("sbSplit");
        QCOMPARE(f->disk.content("/out/a.bin.2"), bytes.substr(1000, 1000));
        QVERIFY2(!f->disk.exists("/out/a.bin.4"), "no piece of the earlier set is left");
    }

    void workKeepsTheWindowAliveAndCancelStopsIt_data()
    {
        // Columns: which button starts the work, and whether Escape rather than a second click
        // cancels it. Merge is cancelled only by its button.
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
        // 8 MiB, large enough that the run lasts across many timer ticks.
        const auto bytes = addSource("/data/big.bin", 8 * 1048576);
        const bool merging = command == "sbMerge";
        // For a merge, the engine first splits the source into four 2 MiB pieces in /data, and an
        // older joined file in /back brings an overwrite question.
        if (merging) {
            EasySplit split(f->disk);
            split.setSourceFN("/data/big.bin");
            split.setDestFolder("/data");
            split.setSplitSize(2 * 1048576);
            QCOMPARE(split.split(), srComplete);
            f->disk.addFolder("/back");
            f->disk.addFile("/back/big.bin", "older");
        }
        // A second file for the drop made during the work.
        addSource("/data/other.bin", 10);
        // Each transfer waits 15 ms, and the cache is set to 1 MiB below, so the run is slow
        // enough for the 5 ms timer to fire many times.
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
            // Custom 2 MB: index 2 is MB, so 2 × 1048576 bytes per piece.
            find<Edit>("edtCustSize")->setText("2");
            find<ComboBox>("cbSizeUnit")->setCurrentIndex(2);
        }
        // The same button later serves as Cancel, so its caption is kept to compare after the run.
        auto* button = find<QPushButton>(command.toLatin1().constData());
        const auto caption = button->text();
        auto* bar = find<ProgressBar>("prbWork");

        // A timer keeps firing while the engine works: the window's own events go on.
        int ticks = 0;
        QString buttonDuringWork;
        QString spokenDuringWork;
        bool fieldsLocked = false;
        bool busyDuringWork = false;
        QString barText;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            // Acts once the bar reaches 30 and only on the first such tick, since buttonDuringWork
            // is then no longer empty.
            if (bar->value() < 30 || !buttonDuringWork.isEmpty())
                return;
            buttonDuringWork = button->text();
            spokenDuringWork = button->accessibleName();
            // A file dropped meanwhile changes nothing.
            f->main().dropUrls({QUrl::fromLocalFile("/data/other.bin")});
            // Both the page tabs and the language list are disabled while the work runs.
            fieldsLocked = !find<QWidget>("pgcQuillo")->findChild<QTabBar*>()->isEnabled() &&
                           !find<QWidget>("cbLanguage")->isEnabled();
            barText = bar->text();
            busyDuringWork = BusyCursor::isSet();
            // Cancels through Escape on the window, or by clicking the same button now labelled
            // Cancel.
            if (byEscape)
                QTest::keyClick(&f->main(), Qt::Key_Escape);
            else
                button->click();
        });
        // Used only by the merge's overwrite question. The split has no such question.
        f->prompts.answers = {Prompts::Answer::Yes}; // replace the older joined file
        timer.start();
        // Returns only when the work has ended. The timer's ticks in between show the window's
        // events kept running during the click.
        button->click();
        timer.stop();

        // More than five ticks means the event loop ran through the work rather than after it.
        QVERIFY2(ticks > 5, qPrintable(QString::number(ticks)));
        QCOMPARE(buttonDuringWork, QStringLiteral("Cancel"));
        // A screen reader says what the button now does, and its own name again afterwards.
        QCOMPARE(spokenDuringWork, QStringLiteral("Cancel"));
        QVERIFY(fieldsLocked);
        QVERIFY(busyDuringWork);
        // The bar's text gives the time left, shown here as its key.
        QVERIFY2(barText.contains("TimeLeft"), qPrintable(barText));
        QCOMPARE(f->prompts.texts().last(), merging ? "MergeStopped" : "SplitStopped");
        if (merging) {
            // A stopped merge leaves only the older joined file in /back, unchanged, with no
            // temporary file.
            QCOMPARE(f->disk.listFolder("/back"), std::vector<std::string>{"big.bin"});
            QCOMPARE(f->disk.content("/back/big.bin"), std::string("older"));
        } else {
            // A stopped split leaves /out empty.
            QVERIFY(f->disk.listFolder("/out").empty());
        }
        QCOMPARE(f->disk.content("/data/big.bin"), bytes);
        // The caption and the accessible name return to the command's own, the name without its
        // mnemonic.
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), AccessibleNames::withoutMnemonic(caption));
        // A stopped run keeps its own page's source field. The other page's field stays empty.
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), merging ? "" : "/data/big.bin");
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), merging ? "/data/big.bin.1" : "");
        // The language list is usable again.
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
        // An existing piece 2 makes the worker stop and wait for the overwrite question.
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
            // Closes only once, from inside the first overwrite box.
            if (!closed && box.text.startsWith("OverWrite")) {
                closed = true;
                f->main().close();
            }
        };
        click("sbSplit");
        // AskCancel may not be the first box, so its position is found in the list.
        const auto asked = f->prompts.texts().indexOf("AskCancel");
        QVERIFY(asked >= 0);
        QCOMPARE(f->prompts.shown.at(asked).buttons, Prompts::Buttons::YesNo);
        if (stop) {
            QCOMPARE(f->prompts.texts().last(), QStringLiteral("SplitStopped"));
            QVERIFY(!f->disk.exists("/out/a.bin.1"));
            QCOMPARE(f->disk.content("/out/a.bin.2"), std::string("old"));
            // The window hides only after the stopped work has ended, so the check waits for it.
            QTRY_VERIFY(!f->main().isVisible());
        } else {
            // Answering No lets the split reach piece 3.
            QVERIFY(f->disk.exists("/out/a.bin.3")); // the split went on to its end
            // Gives any queued close a chance to run before checking that the window stayed.
            QTest::qWait(10);
            QVERIFY(f->main().isVisible());
        }
    }

    // ---- what each result does

    void splitResults_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        // sameFolder ticks chkSrcFolder, which disables the folder field.
        QTest::addColumn<bool>("sameFolder");
        // Columns include the focused control, where empty means focus stays on the button that
        // had it, and whether the page was reset.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("reset");
        // A missing source is reported, and focus goes to its field.
        QTest::newRow("missing source") << "/data/none"
                                        << "/out" << false << "SplitSourceInvalid."
                                        << "ledSplitFile" << false;
        // The source is looked at first, before the folder and the batch file's name.
        QTest::newRow("missing source and folder") << "/data/none"
                                                   << "" << false << "SplitSourceInvalid."
                                                   << "ledSplitFile" << false;
        // A folder in the source field is refused as a source.
        QTest::newRow("folder as source") << "/data/"
                                          << "/out" << false << "SplitSourceInvalid."
                                          << "ledSplitFile" << false;
        // chkNewFolder is turned off in every row, so a missing folder is refused rather than
        // created.
        QTest::newRow("missing folder") << "/data/a.bin"
                                        << "/nowhere/deep" << false << "SplitDestInvalid."
                                        << "ledSplitFolder" << false;
        // The folder field is disabled, so focus cannot go there and stays where it was.
        QTest::newRow("folder field disabled") << "/data/a.bin"
                                               << "/nowhere/deep" << true << "SplitDestInvalid."
                                               << "" << false;
        QTest::newRow("empty folder") << "/data/a.bin"
                                      << "" << false << "SplitDestInvalid."
                                      << "ledSplitFolder" << false;
        // A zero-length source is refused, and only this refusal and a failed write reset the
        // page.
        QTest::newRow("empty source") << "/data/empty"
                                      << "/out" << false << "SrcFileZero."
                                      << "ledSplitFile" << true;
        // A CD-ROM mounted at /cd takes no pieces, and it is refused like a missing folder.
        QTest::newRow("file system") << "/data/a.bin"
                                     << "/cd" << false << "SplitDestInvalid."
                                     << "ledSplitFolder" << false;
        // Creating the first piece is denied, and the error names that piece and the system's
        // reason.
        QTest::newRow("write fails") << "/data/a.bin"
                                     << "/full" << false
                                     << "ErrorFileSystem\n" + inFolder("/full", "a.bin.1") + ": " +
                                            systemReason(test::code::kAccessDenied) + "."
                                     << "ledSplitFile" << true;
        // A source held by another program is reported as in use.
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
        // Every row's files are laid out in each run: one good source, one empty, a CD-ROM, a
        // folder that refuses piece 1, and a held source.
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
        // Off, so a missing folder is an error rather than a folder to create.
        find<CheckBox>("chkNewFolder")->setChecked(false);
        fillSplitPage(source, folder);
        find<CheckBox>("chkSrcFolder")->setChecked(sameFolder);
        // Ticking the box may replace the folder field, so the row's folder is set again
        // afterwards.
        if (sameFolder)
            find<LabeledEdit>("ledSplitFolder")->setText(folder);
        find<CheckBox>("chkSelfMerge")->setChecked(true);
        // Focus starts on the reset button, so a refusal that moves no focus leaves it there.
        auto* before = find<QWidget>("btnResetSplit");
        before->setFocus();
        click("sbSplit");
        QCOMPARE(f->prompts.texts(), QStringList{error});
        // Every refusal carries the error icon.
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Error);
        QCOMPARE(focused(), focus.isEmpty() ? before : find<QWidget>(focus.toLatin1().constData()));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text().isEmpty(), reset);
        // A reset clears the source field and unticks self-merge. Otherwise both keep their
        // values.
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
        // Only the named script fails, and only when it is created, which happens after the pieces
        // are written.
        f->disk.failCreate(script.toStdString());
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        click("sbSplit");
        // The pieces stay, and only the failure is reported, without a completion box.
        QCOMPARE(f->prompts.texts(), QStringList{"File access denied."});
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Error);
        QVERIFY(f->disk.exists("/out/a.bin.1"));
        QCOMPARE(leftovers("/out"), QStringList());
    }

    // Something other than a file at a script's name is known before the first byte.
    void folderAtAScriptsNameIsRefusedBeforeAnyPiece()
    {
        addSource("/data/a.bin", 100);
        // A folder at the shell script's name is found before piece 1 is written and is left in
        // place.
        f->disk.addFolder("/out/a.bin.sh");
        f->start();
        fillSplitPage("/data/a.bin", "/out");
        click("sbSplit");
        QCOMPARE(
            f->prompts.texts(),
            QStringList{"ErrorFileSystem\n" + inFolder("/out", "a.bin.sh") + ": ReasonNotAFile."});
        QVERIFY(!f->disk.exists("/out/a.bin.1"));
        QVERIFY(f->disk.folderExists("/out/a.bin.sh"));
    }

    void batchNameIsRefusedBeforeAnyPiece()
    {
        // A double quote in the source's name cannot go into a batch file's quoted command, so the
        // split is refused.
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
        // Self-merge on means the batch file's name would be checked, but the missing source is
        // reported first.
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
        // The start folder is /data, and relative names in the fields are read against it.
        f->start({}, "/data");
        find<CheckBox>("chkDelSplit")->setChecked(true);
        fillSplitPage("a.bin", "sub");
        click("sbSplit");
        QCOMPARE(f->disk.content("/data/sub/a.bin.1"), bytes);
        // chkDelSplit removed the relative-named source.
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
        // Columns: the first-piece field, the folder field, the whole list of box texts, the
        // focused control, and whether the field was reset.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("reset");
        QTest::newRow("empty source")
            << ""
            << "/back" << QStringList{"MergeSourceInvalid."} << "ledMergeFile" << false;
        // Piece 2 is not a first piece.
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
        // The joined file x already lies in /out. The scripted No refuses the overwrite question
        // and nothing further is shown.
        QTest::newRow("kept joined file")
            << "/out/x.1"
            << "/out" << QStringList{"OverWrite" + inFolder("/out", "x")} << "ledMergeFolder"
            << false;
        // z's checksum lines do not match the piece.
        QTest::newRow("piece that does not match")
            << "/out/z.1"
            << "/back" << QStringList{"ChecksumMismatch."} << "ledMergeFile" << false;
        // m's checksum file lists m.2, which does not exist.
        QTest::newRow("listed piece missing")
            << "/out/m.1"
            << "/back" << QStringList{"PiecesMissing."} << "ledMergeFile" << false;
        // y.2 is held by another program.
        QTest::newRow("held piece")
            << "/out/y.1"
            << "/back" << QStringList{"/out/y.2 inuse."} << "ledMergeFile" << false;
        // A folder lies where c's checksum file would be.
        QTest::newRow("checksum file that is a folder")
            << "/out/c.1"
            << "/back" << QStringList{"ChecksumFileInvalid\n/out/c.sha256: ReasonIsFolder."}
            << "ledMergeFile" << false;
        // g.1 and g.3 with g.2 absent.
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
        // Every row's sets are laid out in each run, one per failure kind.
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
        // Off, so a missing folder is refused.
        find<CheckBox>("chkNewFolder")->setChecked(false);
        find<LabeledEdit>("ledMergeFile")->setText(source);
        find<LabeledEdit>("ledMergeFolder")->setText(folder);
        // Used only by the overwrite question of the kept-joined-file row.
        f->prompts.answers = {Prompts::Answer::No};
        click("sbMerge");
        QCOMPARE(f->prompts.texts(), texts);
        QCOMPARE(focused(), find<QWidget>(focus.toLatin1().constData()));
        // With an empty source the field is empty either way, so the reset check is skipped.
        if (!source.isEmpty())
            QCOMPARE(find<LabeledEdit>("ledMergeFile")->text().isEmpty(), reset);
        // The kept joined file is never touched, whichever row fails.
        QCOMPARE(f->disk.content("/out/x"), std::string("kept"));
        QVERIFY(!BusyCursor::isSet());
    }

    // ---- checking a set without joining it

    void checkNamesEveryFaultOrCountsTheMatches_data()
    {
        // Columns: how the set is harmed, which file is in the field, the box text, and whether
        // the check passed.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passed");
        QTest::newRow("good set") << ""
                                  << "/set/a.bin.1"
                                  << "The pieces match the checksum file (3 checked)." << true;
        // A correct joined file beside the pieces is checked too.
        QTest::newRow("good set, joined file beside")
            << "joined"
            << "/set/a.bin.1"
            << "The pieces match the checksum file (3 checked).\r\n"
               "The joined file beside them matches it too."
            << true;
        // The flipped byte lies in piece 2 and in the joined file beside it, so both are named.
        QTest::newRow("bad piece, bad joined file")
            << "bad"
            << "/set/a.bin.1"
            << "These files do not match the checksum file: a.bin.2, a.bin." << false;
        // Piece 3 is absent, piece 1 cannot be read, and piece 2 is a folder, all reported
        // together.
        QTest::newRow("incomplete set") << "incomplete"
                                        << "/set/a.bin.1"
                                        << "Listed in the checksum file but missing: a.bin.3\n"
                                           "These files could not be read: a.bin.1: " +
                                               systemReason(test::code::kIoError) +
                                               ", a.bin.2: is a folder, not a regular file."
                                        << false;
        // With parity files beside the set, the missing piece is said to be rebuildable.
        QTest::newRow("a piece missing beside parity files")
            << "parity"
            << "/set/a.bin.1"
            << "Listed in the checksum file but missing: a.bin.3\n"
               "The parity files beside the pieces can rebuild a.bin.3: Merge rebuilds it for "
               "the join."
            << false;
        // Piece 3's line is gone, so each listed piece matches but the whole file's checksum does
        // not.
        QTest::newRow("a piece's line removed")
            << "line removed"
            << "/set/a.bin.1"
            << "Each piece matches its own line, but the pieces joined in order do not match the "
               "whole file's checksum: a piece's line may have been removed from the checksum "
               "file."
            << false;
        QTest::newRow("no checksum file")
            << "no checksum file"
            << "/set/a.bin.1"
            << "There is no checksum file /set/a.bin.sha256 beside the pieces, so they cannot be "
               "checked."
            << false;
        QTest::newRow("checksum file that is a folder")
            << "checksum folder"
            << "/set/a.bin.1"
            << "The checksum file beside the pieces cannot be read\n"
               "/set/a.bin.sha256: is a folder, not a regular file."
            << false;
        // A later piece in the field.
        QTest::newRow("no first piece") << ""
                                        << "/set/a.bin.2"
                                        << "The first piece does not exist." << false;
    }

    void checkNamesEveryFaultOrCountsTheMatches()
    {
        QFETCH(QString, damage);
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(bool, passed);
        const auto bytes = addCheckedSet();
        auto changed = bytes;
        // Flips the lowest bit of byte 1500, which lies in piece 2 (bytes 1000 to 1999) at offset
        // 500.
        changed[1500] = static_cast<char>(changed[1500] ^ 1);
        if (damage == "joined") {
            // The untouched source laid beside the pieces as the joined file.
            f->disk.addFile("/set/a.bin", bytes);
        } else if (damage == "bad") {
            // Both piece 2 and the joined file carry the flipped byte.
            f->disk.addFile("/set/a.bin.2", changed.substr(1000, 1000));
            f->disk.addFile("/set/a.bin", changed);
        } else if (damage == "incomplete") {
            QVERIFY(f->disk.deleteFile("/set/a.bin.3"));
            QVERIFY(f->disk.deleteFile("/set/a.bin.2"));
            f->disk.addFolder("/set/a.bin.2");
            // Reading piece 1 fails 10 bytes in.
            f->disk.failReadAt("/set/a.bin.1", 10);
        } else if (damage == "parity") {
            f->disk.addFile("/set/a.bin.par2", "index");
            f->disk.addFile("/set/a.bin.vol0+1.par2", "volume");
            QVERIFY(f->disk.deleteFile("/set/a.bin.3"));
        } else if (damage == "line removed") {
            const auto lines = f->disk.content("/set/a.bin.sha256");
            // Keeps the text up to and including piece 2's line. "  a.bin.2\n" is 2 + 7 + 1 = 10
            // characters, so piece 3's line is cut off.
            f->disk.addFile("/set/a.bin.sha256", lines.substr(0, lines.rfind("  a.bin.2\n") + 10));
        } else if (damage == "no checksum file") {
            QVERIFY(f->disk.deleteFile("/set/a.bin.sha256"));
        } else if (damage == "checksum folder") {
            QVERIFY(f->disk.deleteFile("/set/a.bin.sha256"));
            f->disk.addFolder("/set/a.bin.sha256");
        }
        // A listing taken before the check, to show afterwards that the check wrote nothing.
        const auto before = f->disk.listFolder("/set");
        startInEnglish();
        showAndActivate();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText(source);
        auto* check = find<QPushButton>("sbCheck");
        const auto caption = check->text();
        click("sbCheck");
        QCOMPARE(f->prompts.texts(), QStringList{text});
        // A passed check shows the information icon, a failed one the error icon.
        QCOMPARE(f->prompts.shown[0].icon,
                 passed ? Prompts::Icon::Information : Prompts::Icon::Error);
        // Nothing written, and the page keeps the set for a merge.
        QCOMPARE(f->disk.listFolder("/set"), before);
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), source);
        QCOMPARE(check->text(), caption);
        // Both Check and Merge stay usable after a check.
        QVERIFY(check->isEnabled() && find<QWidget>("sbMerge")->isEnabled());
        QVERIFY(!BusyCursor::isSet());
    }

    void checkRunsOnTheWorkerAndCancelStopsIt_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }

    void checkRunsOnTheWorkerAndCancelStopsIt()
    {
        QFETCH(bool, byEscape);
        // 8 MiB split by the engine into four 2 MiB pieces with checksums in /data, so the source
        // lies beside them as their joined file.
        addSource("/data/big.bin", 8 * 1048576);
        EasySplit split(f->disk);
        split.setSourceFN("/data/big.bin");
        split.setDestFolder("/data");
        split.setSplitSize(2 * 1048576);
        split.setChecksum(true);
        QCOMPARE(split.split(), srComplete);
        f->start();
        showAndActivate();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/data/big.bin.1");
        auto* check = find<QPushButton>("sbCheck");
        const auto caption = check->text();
        // The user acts while the check reads the second piece, on the window's thread.
        QString buttonDuringWork;
        bool locked = false;
        bool busy = false;
        // Runs on the worker when it opens piece 2. The blocking queued call then runs the lambda
        // on the window's thread and waits for it, which could not finish if the check itself ran
        // on the window's thread.
        f->disk.beforeCall(test::SimulatedFileSystem::Call::OpenRead, "/data/big.bin.2", [&] {
            QMetaObject::invokeMethod(
                &f->main(),
                [&] {
                    buttonDuringWork = check->text();
                    // Merge and the first-piece field are both disabled during the check.
                    locked = !find<QWidget>("sbMerge")->isEnabled() &&
                             !find<QWidget>("ledMergeFile")->isEnabled();
                    busy = BusyCursor::isSet();
                    // Cancels by Escape or by clicking Check again, now labelled Cancel.
                    if (byEscape)
                        QTest::keyClick(&f->main(), Qt::Key_Escape);
                    else
                        check->click();
                },
                Qt::BlockingQueuedConnection);
        });
        check->click();
        QCOMPARE(buttonDuringWork, QStringLiteral("Cancel"));
        QVERIFY(locked);
        QVERIFY(busy);
        // The stopped check shows only its own box, with the information icon.
        QCOMPARE(f->prompts.texts(), QStringList{"CheckStopped"});
        QCOMPARE(f->prompts.shown[0].icon, Prompts::Icon::Information);
        QCOMPARE(check->text(), caption);
        QVERIFY(find<QWidget>("sbMerge")->isEnabled());
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QStringLiteral("/data/big.bin.1"));
        QVERIFY(!BusyCursor::isSet());

        // Nothing of the request is left for the next run: it checks the whole set.
        click("sbCheck");
        // A second check reads the whole set and also the source beside it, which matches as the
        // joined file.
        QCOMPARE(f->prompts.texts().last(), QStringLiteral("CheckPassed\r\nCheckJoinedMatches"));
    }

    void mergeCompletionSaysWhetherTheSetWasCheckedAndOffersItsFolder_data()
    {
        // Columns: whether the checksum files stay, and the answer to the open-folder question.
        QTest::addColumn<bool>("withChecksums");
        QTest::addColumn<bool>("open");
        QTest::newRow("checked, folder opened") << true << true;
        QTest::newRow("unchecked, folder not opened") << false << false;
    }

    void mergeCompletionSaysWhetherTheSetWasCheckedAndOffersItsFolder()
    {
        QFETCH(bool, withChecksums);
        QFETCH(bool, open);
        const auto bytes = addCheckedSet();
        // Without either checksum file the merge cannot check the set, and its completion says so.
        if (!withChecksums) {
            QVERIFY(f->disk.deleteFile("/set/a.bin.sha256"));
            QVERIFY(f->disk.deleteFile("/set/a.bin.whole.sha256"));
        }
        f->disk.addFolder("/back");
        startInEnglish();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/set/a.bin.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        // The one answer goes to the completion's open-folder question.
        f->prompts.answers = {open ? Prompts::Answer::Yes : Prompts::Answer::No};
        click("sbMerge");
        const QString how = withChecksums ? "Every piece and the joined file were checked against "
                                            "the checksum file and match it."
                                          : "There was no checksum file beside the pieces, so "
                                            "they were not checked.";
        QCOMPARE(f->prompts.texts(),
                 QStringList{"The pieces have been joined.\r\n\r\n3 pieces were joined.\r\n"
                             "Joined file: " +
                             inFolder("/back", "a.bin") + "\r\n" + how +
                             "\r\n\r\nOpen the folder that holds the joined file?"});
        QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
        // Yes opens the joined file's folder, and No opens nothing.
        QCOMPARE(f->prompts.openedUrls, open ? QStringList{inFolder("/back", "")} : QStringList());
        QCOMPARE(f->disk.content("/back/a.bin"), bytes);
        // A completed merge clears the first-piece field.
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QString());
    }

    void mergeOffersToRebuildAPieceFromTheParity_data()
    {
        // Columns: which piece is harmed, whether it is deleted or damaged, and the answer to the
        // rebuild offer.
        QTest::addColumn<QString>("piece");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("first piece gone, rebuilt") << "/set/a.bin.1" << true << true;
        QTest::newRow("second piece damaged, rebuilt") << "/set/a.bin.2" << false << true;
        QTest::newRow("last piece gone, left") << "/set/a.bin.3" << true << false;
        QTest::newRow("second piece damaged, left") << "/set/a.bin.2" << false << false;
    }

    // The rebuilt piece stands in for the join only: the set keeps its missing or damaged piece.
    void mergeOffersToRebuildAPieceFromTheParity()
    {
        QFETCH(QString, piece);
        QFETCH(bool, deleted);
        QFETCH(bool, rebuild);
        // A checked set with parity files.
        const auto bytes = addCheckedSet(true);
        const auto path = piece.toStdString();
        if (deleted) {
            QVERIFY(f->disk.deleteFile(path));
        } else {
            auto damaged = f->disk.content(path);
            // Flips one bit 10 bytes into the piece, so its checksum no longer matches.
            damaged[10] = static_cast<char>(damaged[10] ^ 1);
            f->disk.addFile(path, damaged);
        }
        // The harmed state, or "gone", captured so the end can show the join left it as it was.
        const auto harmed = f->disk.exists(path) ? f->disk.content(path) : std::string("gone");
        f->disk.addFolder("/back");
        startInEnglish();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/set/a.bin.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/back");
        // First answer for the rebuild offer. The second goes to whichever box follows it.
        f->prompts.answers = {rebuild ? Prompts::Answer::Yes : Prompts::Answer::No,
                              Prompts::Answer::No};
        click("sbMerge");
        const auto texts = f->prompts.texts();
        // Exactly the offer and one box after it.
        QCOMPARE(texts.size(), qsizetype(2));
        QCOMPARE(texts[0], piece + (deleted ? " is missing." : " does not match its checksum.") +
                               " The parity files beside the pieces can rebuild it from the "
                               "others; the rebuilt piece is checked against the checksum file "
                               "and used for this join only, the pieces stay as they are. "
                               "Rebuild it and join?");
        QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
        if (rebuild) {
            QVERIFY2(texts[1].contains(piece + " was rebuilt from the parity files for this join; "
                                               "the piece itself was left as it was."),
                     qPrintable(texts[1]));
            // The rebuilt piece restores the original bytes in the joined file.
            QCOMPARE(f->disk.content("/back/a.bin"), bytes);
        } else {
            // Refusing names the piece in the box that follows, and nothing is joined.
            QVERIFY2(texts[1].contains(piece), qPrintable(texts[1]));
            QVERIFY(!f->disk.exists("/back/a.bin"));
        }
        // The harmed piece is exactly as it was before the merge.
        QCOMPARE(f->disk.exists(path) ? f->disk.content(path) : std::string("gone"), harmed);
        // No temporary file is left in /back either way.
        QCOMPARE(leftovers("/back"), QStringList());
    }

    void splitCompletionOffersThePiecesFolder()
    {
        addSource("/data/clip.mp4", 5000);
        f->start();
        fillSplitPage("/data/clip.mp4", "/out");
        // No answers the completion's question.
        f->prompts.answers = {Prompts::Answer::No};
        click("sbSplit");
        // Only the completion box is shown.
        QCOMPARE(f->prompts.shown.size(), 1);
        QCOMPARE(f->prompts.shown[0].buttons, Prompts::Buttons::YesNo);
        QVERIFY(f->prompts.texts()[0].endsWith("\r\n\r\nOpenPiecesFolder"));
        // No means no folder is opened.
        QCOMPARE(f->prompts.openedUrls, QStringList());
        QVERIFY(f->disk.exists("/out/clip.mp4.1"));
    }

    // ---- choosing files and folders

    void firstPieceAndThePieceList()
    {
        f->disk.addFolder("/p");
        // Two sets share a folder: unpadded pieces 1, 2 and 4, and two-digit pieces 01 and 02.
        for (const char* name :
             {"/p/a.txt.1", "/p/a.txt.2", "/p/a.txt.4", "/p/a.txt.01", "/p/a.txt.02"})
            f->disk.addFile(name, "x");
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        // A zero-padded first piece would do (a.txt.01); a later piece of either kind does not.
        for (const char* refused : {"/p/a.txt.2", "/p/a.txt.02"}) {
            f->prompts.files = {refused};
            click("sbMergeFile");
        }
        // Each refused choice shows its own box.
        QCOMPARE(f->prompts.texts(), QStringList({"NotFirstPiece.", "NotFirstPiece."}));
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QString());
        f->prompts.files = {"/p/a.txt.1"};
        click("sbMergeFile");
        // The list stops at the first gap: piece 4 lies after a missing 3, and the padded pieces
        // are a different set.
        QCOMPARE(find<ListBox>("lbMerge")->items(), QStringList({"a.txt.1", "a.txt.2"}));
    }

    void typedOrPastedFirstPieceListsItsSet()
    {
        f->disk.addFolder("/p");
        for (const char* name : {"/p/a.txt.1", "/p/a.txt.2", "/p/a.txt.4", "/p/b.1"})
            f->disk.addFile(name, "x");
        // The start folder is /p, so relative names are read against it.
        f->start({}, "/p");
        showAndActivate();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        auto* field = find<LabeledEdit>("ledMergeFile");
        auto* list = find<ListBox>("lbMerge");
        field->setFocus();
        // Types one character at a time, so the list follows each edit, not only the final text.
        QTest::keyClicks(field, "/p/a.txt.1");
        QCOMPARE(list->items(), QStringList({"a.txt.1", "a.txt.2"}));
        // Each item's tooltip is its full path.
        QCOMPARE(list->item(1)->toolTip(), QStringLiteral("/p/a.txt.2"));
        // Half a name, or a name that is no first piece, lists nothing and says nothing.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(list->items(), QStringList());
        field->setText("/p/a.txt.2");
        QCOMPARE(list->items(), QStringList());
        // Pasted over what was there; a relative name means the start folder.
        field->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("b.1"));
        field->paste();
        QCOMPARE(field->text(), QStringLiteral("b.1"));
        // The relative name is read against the start folder, and no box appears at any step.
        QCOMPARE(list->items(), QStringList{"b.1"});
        QCOMPARE(f->prompts.shown.size(), 0);
    }

    void mergeFolderFollowsThePiecesWithSameFolder()
    {
        f->disk.addFolder("/p/q");
        f->disk.addFile("/p/q/a.1", "one");
        f->disk.addFile("/p/q/a.2", "two");
        f->start({}, "/p");
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        auto* folder = find<LabeledEdit>("ledMergeFolder");
        folder->setText("/elsewhere");
        find<LabeledEdit>("ledMergeFile")->setText("/p/q/a.1");
        // With the option off, setting the first piece leaves the folder field alone.
        QCOMPARE(folder->text(), QStringLiteral("/elsewhere")); // the option is off
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        // Ticking the option copies the piece's folder with a trailing slash, and the field stays
        // editable.
        QCOMPARE(folder->text(), QStringLiteral("/p/q/"));
        QVERIFY(folder->isEnabled());
        folder->setText("/elsewhere");
        find<LabeledEdit>("ledMergeFile")->clear();
        f->prompts.files = {"/p/q/a.1"};
        click("sbMergeFile");
        QCOMPARE(folder->text(), QStringLiteral("/p/q/"));
        // A relative first piece gives a relative folder.
        find<LabeledEdit>("ledMergeFile")->setText("q/a.1"); // the start folder is /p
        QCOMPARE(folder->text(), QStringLiteral("q/"));
        // A bare name gives the start folder, in full.
        find<LabeledEdit>("ledMergeFile")->setText("a.1");
        QCOMPARE(folder->text(), QStringLiteral("/p/"));
        f->prompts.files = {"/p/q/a.1"};
        click("sbMergeFile");
        // The merge joins a.1 and a.2 into /p/q/a.
        click("sbMerge");
        QCOMPARE(f->disk.content("/p/q/a"), std::string("onetwo"));
        // The folder opened is the field's text as it stands.
        QCOMPARE(f->prompts.openedUrls, QStringList{"/p/q/"});
    }

    void droppedPieceOrChecksumFileOpensTheMergePage_data()
    {
        // Columns: the dropped file, and the first piece expected on the Merge page. Empty means
        // the drop is taken as a file to split.
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("firstPiece");
        QTest::newRow("first piece") << "/set/a.bin.1"
                                     << "/set/a.bin.1";
        QTest::newRow("checksum file") << "/set/a.bin.sha256"
                                       << "/set/a.bin.1";
        QTest::newRow("whole file's checksum file") << "/set/a.bin.whole.sha256"
                                                    << "/set/a.bin.1";
        QTest::newRow("checksum file without pieces") << "/data/lone.sha256"
                                                      << "";
        QTest::newRow("later piece") << "/set/a.bin.2"
                                     << "";
    }

    void droppedPieceOrChecksumFileOpensTheMergePage()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, firstPiece);
        addCheckedSet();
        // A checksum file with no pieces beside it.
        f->disk.addFile("/data/lone.sha256", "x");
        f->start();
        f->main().dropUrls({QUrl::fromLocalFile(dropped)});
        // No drop shows a box.
        QCOMPARE(f->prompts.shown.size(), 0);
        auto* pages = find<PageControl>("pgcQuillo");
        if (firstPiece.isEmpty()) {
            // Any other file is a file to split.
            QCOMPARE(pages->currentIndex(), 0);
            QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), dropped);
            QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QString());
            return;
        }
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), firstPiece);
        QCOMPARE(find<ListBox>("lbMerge")->items(), QStringList({"a.bin.1", "a.bin.2", "a.bin.3"}));
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
    }

    // Neither file can be opened for reading, so both are reported as in use: one held, one
    // absent.
    void fileThatCannotBeOpenedIsInUse()
    {
        f->disk.addFolder("/p");
        f->disk.addFile("/p/busy.2", "x");
        f->disk.holdByOtherProgram("/p/busy.2");
        f->start();
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        // One file for each of the two clicks.
        f->prompts.files = {"/p/busy.2", "/p/missing.1"};
        click("sbMergeFile");
        click("sbMergeFile");
        QCOMPARE(f->prompts.texts(), QStringList({"/p/busy.2 inuse.", "/p/missing.1 inuse."}));
    }

    void sameFolderFollowsTheChosenSource()
    {
        addSource("/data/films/x.avi", 10);
        f->start();
        // Ticked before choosing, so the choice fills the folder field.
        find<CheckBox>("chkSrcFolder")->setChecked(true);
        f->prompts.files = {"/data/films/x.avi"};
        click("sbSplitFile");
        // The chosen source's folder, with a trailing slash.
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/data/films/"));
    }

    void drops()
    {
        addSource("/data/x.avi", 2048);
        f->disk.addFile("/out/x.avi.1", "piece");
        f->start();
        find<CheckBox>("chkSrcFolder")->setChecked(true);

        // Two files dropped together. The first becomes the split source, and no box is shown.
        f->main().dropUrls(
            {QUrl::fromLocalFile("/data/x.avi"), QUrl::fromLocalFile("/out/x.avi.1")});
        QCOMPARE(f->prompts.texts(), QStringList());
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QStringLiteral("/data/x.avi"));
        // 2048 bytes is exactly 2 KB.
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QStringLiteral("2KB(s)"));

        // A dropped folder fills the split folder field, which stays disabled because chkSrcFolder
        // is ticked.
        f->main().dropPath("/elsewhere");
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("/elsewhere"));
        QVERIFY(!find<LabeledEdit>("ledSplitFolder")->isEnabled());

        // Index 2 is neither the Split nor the Merge page. A dropped piece and a folder dropped
        // after it still fill the Merge page's fields.
        find<PageControl>("pgcQuillo")->setCurrentIndex(2);
        f->main().dropPath("/out/x.avi.1");
        f->main().dropPath("/back");
        QCOMPARE(find<LabeledEdit>("ledMergeFile")->text(), QStringLiteral("/out/x.avi.1"));
        QCOMPARE(find<LabeledEdit>("ledMergeFolder")->text(), QStringLiteral("/back"));
    }

    void commandLineWithSameFolderStored()
    {
        addSource("/data/films/x.avi", 1536);
        // The same-folder option is stored as on before start.
        f->storeSetting("SrcFolder", 1);
        // The source comes from the command line, relative to /data.
        f->start({"films/x.avi"}, "/data");
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QStringLiteral("films/x.avi"));
        // 1536 bytes is 1.5 KB, which rounds to 2.
        QCOMPARE(find<StaticText>("stxFileSize")->text(), QStringLiteral("2KB(s)"));
        // The folder follows the relative source and keeps its relative form.
        QCOMPARE(find<LabeledEdit>("ledSplitFolder")->text(), QStringLiteral("films/"));
        QVERIFY(f->prompts.shown.isEmpty());
    }

    void commandLineNamingNoFileDoesNothing()
    {
        f->disk.addFolder("/data");
        // A folder on the command line is not taken as a source, and no box appears.
        f->start({"/data"});
        QCOMPARE(find<LabeledEdit>("ledSplitFile")->text(), QString());
        QVERIFY(f->prompts.shown.isEmpty());
    }

    // With QUILLO_SCREENSHOTS set to a folder, saves pictures of a split in progress and of the
    // boxes the commands show, in English.
    void screenshots()
    {
        const auto folder = qEnvironmentVariable("QUILLO_SCREENSHOTS");
        // Skipped unless the environment names a folder for the pictures.
        if (folder.isEmpty())
            QSKIP("QUILLO_SCREENSHOTS is not set");
        addSource("/data/holiday.avi", 3000000);
        f->disk.addFolder("/media/floppy");
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        f->installShippedLanguage("English.lng");
        f->storeSetting("SelLng", "English.lng");
        f->installShippedLanguage("Chinese (Simplified).lng");
        // Two languages are installed, so the language list has two entries.
        f->start();
        // The line under the options for a number of pieces, in both languages.
        find<LabeledEdit>("ledSplitFile")->setText("/data/holiday.avi");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(3);
        find<SpinEdit>("sePieceCount")->setValue(4);
        auto* languages = find<ComboBox>("cbLanguage");
        // Picks each language in turn. Emitting activated runs the same handler a user's choice
        // would.
        for (int language = 0; language < languages->count(); ++language) {
            languages->setCurrentIndex(language);
            emit languages->activated(language);
            const auto suffix = languages->currentText() == "English" ? "en" : "zh";
            f->main().grab().save(folder + "/split-pieces-" + suffix + ".png");
        }
        const auto english = languages->findText("English");
        languages->setCurrentIndex(english);
        emit languages->activated(english);
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        find<LabeledEdit>("ledSplitFile")->setText("/data/holiday.avi");
        // Fixed text for the picture, set after the source.
        find<StaticText>("stxFileSize")->setCaption("2.9MB(s)");
        find<LabeledEdit>("ledSplitFolder")->setText("/media/floppy");
        // Saves the box as it shows; a disk asked for is put in.
        const auto shotsOfBoxes = [&](const QString& prefix, int& shot) {
            return [&, prefix](const test::ScriptedPrompts::Shown& box) {
                const auto rendered = Prompts::createMessageBox(nullptr, box.caption, box.text,
                                                                box.icon, box.buttons);
                for (const auto& label : box.extra)
                    rendered->addButton(label, QMessageBox::ActionRole);
                rendered->show();
                // Numbers start at 1 and follow the order the boxes are shown.
                rendered->grab().save(folder + QStringLiteral("/%1%2.png").arg(prefix).arg(++shot));
                if (box.buttons == Prompts::Buttons::OkCancel)
                    f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
            };
        };
        int shot = 0;
        f->prompts.onMessage = shotsOfBoxes(QStringLiteral("box-"), shot);
        click("sbSplit");
        // A missing source adds one error box.
        fillSplitPage("/data/missing.avi", "/out");
        click("sbSplit");
        addSource("/data/small.avi", 3000);
        // Writes fail after 100 bytes, so the third split ends with an error that gives the
        // system's reason.
        f->disk.failWritesAfter(100, test::code::kNoSpace);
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
        // The question about the earlier set and the cancellation after No add two pictures.
        QCOMPARE(shot, 7);

        // A long split on a slow stick, caught with its time left, then cancelled.
        f->prompts.onMessage = nullptr;
        f->disk.clearFaults();
        // 2.1 × 10^9 bytes with a 2 ms delay per transfer and a 1 MiB cache: long enough to show
        // the time left.
        f->disk.addPatternFile("/data/holiday.mkv", 2100000000);
        f->disk.setTransferDelay(std::chrono::milliseconds(2));
        find<TrackBar>("tbrCacheSize")->setValue(1);
        fillSplitPage("/data/holiday.mkv", "/media/usb");
        find<StaticText>("stxFileSize")->setCaption("1.96GB(s)");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(2);
        find<ComboBox>("cbPredefined")->setCurrentIndex(3);
        // Made after the field is filled but before the click.
        f->disk.addFolder("/media/usb");
        auto* bar = find<ProgressBar>("prbWork");
        QTimer catcher;
        catcher.setInterval(5);
        // Waits until the bar reaches 37 and shows the time left, saves the window once, then
        // clicks Split again, which cancels.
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

        // The Merge page's check of a damaged set, and a checked merge.
        f->disk.setTransferDelay(std::chrono::milliseconds(0));
        // A fresh checked set whose piece 2 is replaced by 1000 'x' bytes and whose piece 3 is
        // removed, so the check finds faults.
        const auto bytes = addCheckedSet();
        f->disk.addFile("/set/a.bin.2", std::string(1000, 'x'));
        QVERIFY(f->disk.deleteFile("/set/a.bin.3"));
        // Saves every box under one name, so the file ends up holding the last box shown.
        const auto saveBox = [&](const QString& name) {
            f->prompts.onMessage = [&, name](const test::ScriptedPrompts::Shown& box) {
                const auto rendered = Prompts::createMessageBox(nullptr, box.caption, box.text,
                                                                box.icon, box.buttons);
                rendered->show();
                rendered->grab().save(folder + name);
            };
        };
        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/set/a.bin.1");
        saveBox("/box-check-faults.png");
        click("sbCheck");
        // Puts the correct pieces back so the merge completes.
        f->disk.addFile("/set/a.bin.2", bytes.substr(1000, 1000));
        f->disk.addFile("/set/a.bin.3", bytes.substr(2000));
        find<LabeledEdit>("ledMergeFolder")->setText("/out");
        // No answers the completion's open-folder question.
        f->prompts.answers = {Prompts::Answer::No};
        saveBox("/box-merge-completed.png");
        click("sbMerge");
        QVERIFY(f->prompts.texts().last().startsWith("The pieces have been joined."));

        // The offer to rebuild a lost piece from the parity files, in both languages.
        addCheckedSet(true);
        QVERIFY(f->disk.deleteFile("/set/a.bin.2"));
        const auto saveFirstBox = [&](const QString& name) {
            saveBox(name);
            // Keeps a copy of the saving handler, saves only the first box through it, then
            // removes itself so later boxes are not saved.
            f->prompts.onMessage = [&, name, save = f->prompts.onMessage](const auto& box) {
                save(box);
                f->prompts.onMessage = nullptr;
            };
        };
        f->disk.addFolder("/rebuilt");
        find<LabeledEdit>("ledMergeFile")->setText("/set/a.bin.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/rebuilt");
        // No refuses the rebuild.
        f->prompts.answers = {Prompts::Answer::No};
        saveFirstBox("/box-rebuild.png");
        click("sbMerge");

        // The questions of a split over disks, in Chinese: the next disk, then filling a disk
        // that is not removable.
        const auto chinese = languages->findText("English") == 0 ? 1 : 0;
        languages->setCurrentIndex(chinese);
        emit languages->activated(chinese);
        find<PageControl>("pgcQuillo")->setCurrentIndex(0);
        f->disk.insertMedium("/media/floppy", DriveKind::Removable, kFloppy);
        fillSplitPage("/data/holiday.avi", "/media/floppy");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        int zhShot = 0;
        f->prompts.onMessage = shotsOfBoxes(QStringLiteral("box-zh-"), zhShot);
        // No scripted answers, so the disk questions and the completion go as the prompts answer
        // them by default.
        f->prompts.answers.clear();
        click("sbSplit");
        // No refuses filling /out, a disk that cannot be taken out.
        f->prompts.answers = {Prompts::Answer::No};
        fillSplitPage("/data/holiday.avi", "/out");
        find<RadioGroup>("rgSplitMethod")->setItemIndex(0);
        click("sbSplit");
        // At least one disk question, the completion and the question about the fixed disk.
        QVERIFY(zhShot >= 3); // a disk, the completion, the question about the fixed disk

        find<PageControl>("pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>("ledMergeFile")->setText("/set/a.bin.1");
        find<LabeledEdit>("ledMergeFolder")->setText("/rebuilt");
        f->prompts.answers = {Prompts::Answer::No};
        saveFirstBox("/box-zh-rebuild.png");
        // The rebuild offer, saved this time in the Chinese wording.
        click("sbMerge");
    }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
