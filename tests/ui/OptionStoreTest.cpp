#include "OptionStore.h"

#include "TempFolder.h"
#include "UserError.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

using namespace quillo;

namespace {

// Each message names its key and where the value's name goes, so that a test sees both.
QString keyedMessage(const char* key)
{
    return QString::fromLatin1(key) + QStringLiteral(" '%s'");
}

} // namespace

/** The option store on its own settings file, with no other store there to write it. */
class OptionStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // A folder where the settings file should be: the write cannot replace it, and the store has
    // to find that out itself before it answers.
    void anUnwritableSettingsFileIsReported_data()
    {
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << QStringList() << "SetDataFailed 'DelSplit'";
        QTest::newRow("first skipped") << QStringList({"DelSplit"}) << "SetDataFailed 'SelfMerge'";
    }

    void anUnwritableSettingsFileIsReported()
    {
        QFETCH(QStringList, skipped);
        QFETCH(QString, text);
        test::TempFolder folder;
        const auto path = QString::fromStdString(folder / "settings.ini");
        QSettings settings(path, QSettings::IniFormat);
        OptionStore store(settings, keyedMessage);
        // Made after the settings were opened, so that only the write finds it.
        QVERIFY(QDir().mkpath(path));
        try {
            store.save(StoredOptions{}, QSet<QString>(skipped.begin(), skipped.end()));
            QFAIL("the failed write went unreported");
        } catch (const UserError& error) {
            QCOMPARE(error.text(), text);
        }
    }

    void aWrittenFileReadsBack()
    {
        test::TempFolder folder;
        const auto path = QString::fromStdString(folder / "settings.ini");
        StoredOptions options;
        options.checksum = !options.checksum;
        options.cacheSize = 7;
        {
            QSettings settings(path, QSettings::IniFormat);
            OptionStore(settings, keyedMessage).save(options);
        }
        QSettings settings(path, QSettings::IniFormat);
        const auto loaded = OptionStore(settings, keyedMessage).load();
        QVERIFY(loaded.failures.isEmpty());
        QCOMPARE(loaded.options.checksum, options.checksum);
        QCOMPARE(loaded.options.cacheSize, 7);
    }
};

QTEST_MAIN(OptionStoreTest)
#include "OptionStoreTest.moc"
