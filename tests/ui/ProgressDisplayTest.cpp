#include "ProgressDisplay.h"

#include "MessageKeys.h"
#include "ProgressBar.h"

#include <QtTest>
#include <chrono>
#include <cstring>

using namespace quillo;
using namespace std::chrono_literals;

namespace {

/** A bar shown by a display that reads a clock the test moves by hand. */
struct Fixture
{
    Fixture() { bar.setValue(0); }

    QString message(const char* key) const
    {
        if (std::strcmp(key, msg::TimeLeft) == 0)
            return QStringLiteral("%s left");
        if (std::strcmp(key, msg::ProgressTip) == 0)
            return QStringLiteral("%s of %s at %s/s");
        return QString::fromLatin1(key);
    }

    ProgressBar bar;
    ProgressDisplay::Clock::time_point now{};
    ProgressDisplay display{bar, [this](const char* key) { return message(key); },
                            [this] { return now; }};
};

} // namespace

class ProgressDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    // Once a run tells bytes, its coarser per-piece share no longer moves the bar; a run whose
    // total is not known goes by the share alone.
    void bytesDriveTheBarWhenTheTotalIsKnown()
    {
        struct Step
        {
            bool bytes;
            std::uint64_t value;
            int bar;
        };
        const struct
        {
            const char* what;
            std::uint64_t total;
            std::vector<Step> steps;
        } cases[] = {
            {"two large pieces",
             4000,
             {{true, 1000, 25},
              {true, 2000, 50},
              {false, 50, 50},
              {true, 3000, 75},
              {false, 100, 75},
              {true, 4000, 100}}},
            {"share before any bytes", 1000, {{false, 40, 40}, {true, 500, 50}, {false, 60, 50}}},
            {"unknown total", 0, {{true, 1000, 0}, {false, 30, 30}, {true, 5000, 30}}},
            // A set from several disks: the total counted only the first disk's pieces.
            {"more bytes than the total",
             100,
             {{true, 100, 100},
              {false, 50, 100},
              {true, 150, 50},
              {true, 200, 50},
              {false, 75, 75}}},
        };
        for (const auto& c : cases) {
            Fixture f;
            f.display.begin(c.total);
            for (const auto& step : c.steps) {
                if (step.bytes)
                    f.display.showBytes(step.value);
                else
                    f.display.show(static_cast<std::uint32_t>(step.value));
                QVERIFY2(f.bar.value() == step.bar, qPrintable(QStringLiteral("%1: %2 after %3")
                                                                   .arg(QLatin1String(c.what))
                                                                   .arg(f.bar.value())
                                                                   .arg(step.value)));
            }
        }
    }

    void timeLeftFollowsTheBytes()
    {
        Fixture f;
        f.display.begin(1000);
        f.now += 1s;
        f.display.showBytes(100);
        QCOMPARE(f.bar.format(), QStringLiteral("%p%   0:09 left"));
        QCOMPARE(f.bar.toolTip(), QStringLiteral("100 B of 1000 B at 100 B/s"));

        // Past a total that was too small, no time left can be told.
        f.now += 1s;
        f.display.showBytes(1500);
        QCOMPARE(f.bar.format(), QStringLiteral("%p%"));
        QVERIFY(f.bar.toolTip().isEmpty());
    }

    // A question that waits a minute must not make the work look slower than it is.
    void theClockStopsWhileAQuestionWaits()
    {
        Fixture f;
        f.display.begin(1000);
        f.now += 1s;
        f.display.showBytes(100);
        f.display.pause();
        f.now += 60s;
        // A nested question (a prompt raised while one shows) ends no pause of its own.
        f.display.pause();
        f.now += 5s;
        f.display.resume();
        f.now += 5s;
        f.display.resume();
        f.now += 1s;
        f.display.showBytes(200);
        QCOMPARE(f.bar.format(), QStringLiteral("%p%   0:08 left"));

        // The next run starts with a clock of its own.
        f.display.end();
        f.display.begin(1000);
        f.now += 2s;
        f.display.showBytes(500);
        QCOMPARE(f.bar.format(), QStringLiteral("%p%   0:02 left"));
    }
};

QTEST_MAIN(ProgressDisplayTest)
#include "ProgressDisplayTest.moc"
