/*
 * Drives one split and one merge through the main window against the machine's real file system,
 * once for an ASCII file name and once for a name beyond ASCII. The fixture's windows and scripted
 * prompts are reused, but the engines are pointed at SystemFileSystem before the windows start.
 * Afterwards the test checks the piece contents, the checksum and batch files, the joined copy,
 * and that neither folder holds temporary files.
 */
#include "CheckBox.h"
#include "EasySplit.h"
#include "LabeledEdit.h"
#include "ListBox.h"
#include "PageControl.h"
#include "PieceNames.h"
#include "ShellFixture.h"
#include "SplitSizes.h"
#include "StdPaths.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <QDir>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

using namespace quillo;
using test::q;

/**
 * A split and a merge driven through the window on the machine's own file system, with names
 * beyond ASCII: what the simulated disk of the other window tests cannot show (the platform's
 * paths, wide-character calls on Windows, real renames and syncs).
 */
class RealFilesTest : public QObject
{
    Q_OBJECT

private:
    // Forwards to the fixture's lookup, which ends the whole run through qFatal when no component
    // has that name, so callers need no null check.
    template <typename Kind>
    Kind* find(test::ShellFixture& f, const char* name)
    {
        return f.find<Kind>(name);
    }

    // Names of the temporary files a run left in `folder`.
    static QStringList leftovers(const std::string& folder)
    {
        QStringList names;
        // Names go through path::toStdPath and path::fromStdPath in both directions, so a
        // non-ASCII piece name is compared in the same encoding the program uses.
        for (const auto& entry : std::filesystem::directory_iterator(path::toStdPath(folder))) {
            const auto name = path::fromStdPath(entry.path().filename());
            // Only names that start with kTemporaryPrefix count, so the pieces, the checksum file
            // and the batch file themselves never show up as leftovers.
            if (name.starts_with(kTemporaryPrefix))
                names.append(q(name));
        }
        return names;
    }

private slots:
    void splitsAndMergesBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << QStringLiteral("holiday.avi");
        QTest::newRow("beyond ascii") << QStringLiteral("假期 café.avi");
    }

    // Each data row runs the whole split-then-merge cycle in a fresh fixture and temporary folder,
    // so the two names cannot see each other's files.
    void splitsAndMergesBack()
    {
        QFETCH(QString, name);
        // toStdString gives UTF-8 bytes, and every path below is built from this string.
        const std::string file = name.toStdString();
        test::ShellFixture f;
        // This must be set before f.start(), because start() hands *m_fileSystem to the Shell it
        // builds, and a later change would not reach the engines.
        SystemFileSystem system;
        f.useFileSystem(system);
        test::TempFolder work;
        // Both target folders must already exist; the window is given them as destinations and
        // does not create them here.
        QVERIFY(QDir().mkpath(q(work / "pieces")) && QDir().mkpath(q(work / "joined")));
        // Three floppy-sized pieces, the last one short.
        const auto bytes = test::patternBytes(3000000);
        test::writeFile(work / file, bytes);
        f.start();

        // Paths as a user of this system types them.
        find<LabeledEdit>(f, "ledSplitFile")->setText(QDir::toNativeSeparators(q(work / file)));
        find<LabeledEdit>(f, "ledSplitFolder")
            ->setText(QDir::toNativeSeparators(q(work / "pieces")));
        find<CheckBox>(f, "chkSelfMerge")->setChecked(true);
        find<QPushButton>(f, "sbSplit")->click();
        // The split must end with exactly one prompt, the completion message, and no error or
        // question on the way.
        QCOMPARE(f.prompts.texts(),
                 QStringList{"SplitCompleted\r\nsplittedintopcs\r\n\r\nOpenPiecesFolder"});
        const auto pieces = work / "pieces/" + file;
        // The first piece holds exactly the first kFloppyBytes bytes, and the third holds
        // everything from 2 * kFloppyBytes on, so the pieces cut the data in order with no gap or
        // overlap.
        QCOMPARE(test::readFile(pieces + ".1"), bytes.substr(0, kFloppyBytes));
        QCOMPARE(test::readFile(pieces + ".3"), bytes.substr(2 * kFloppyBytes));
        // Together with the check on piece 3, this proves the split made exactly three pieces.
        QVERIFY(!std::filesystem::exists(path::toStdPath(pieces + ".4")));
        // The checksum file's last line names the third piece after two spaces, which is the usual
        // sha256sum line layout.
        QVERIFY(test::readFile(pieces + ".sha256").ends_with("  " + file + ".3\n"));
        // The batch file, read here with the self-merge box checked, refers to the last piece
        // inside quotes.
        QVERIFY(test::readFile(pieces + ".bat").find(".3\"") != std::string::npos);
        // Splitting leaves the source file in place.
        QVERIFY(std::filesystem::exists(path::toStdPath(work / file)));

        // Page index 1 of the page control holds the merge controls.
        find<PageControl>(f, "pgcQuillo")->setCurrentIndex(1);
        find<LabeledEdit>(f, "ledMergeFile")->setText(QDir::toNativeSeparators(q(pieces + ".1")));
        find<LabeledEdit>(f, "ledMergeFolder")
            ->setText(QDir::toNativeSeparators(q(work / "joined")));
        // Given only the first piece, the merge list finds all three pieces.
        QCOMPARE(find<ListBox>(f, "lbMerge")->items().size(), 3);
        find<QPushButton>(f, "sbMerge")->click();
        // Only the last prompt is checked, because the split's completion prompt is still at the
        // front of the list.
        QVERIFY2(f.prompts.texts().last().startsWith(QStringLiteral("MergeCompleted")),
                 qPrintable(f.prompts.texts().last()));
        QVERIFY(test::readFile(work / "joined/" + file) == bytes);
        // Both folders are checked so that no temporary file, from either the split or the merge,
        // survives a finished run.
        QCOMPARE(leftovers(work / "pieces"), QStringList());
        QCOMPARE(leftovers(work / "joined"), QStringList());
        // finish() stores the language and options and releases the Shell before the temporary
        // folders go.
        f.finish();
    }
};

QTEST_MAIN(RealFilesTest)
#include "RealFilesTest.moc"
