#include "ProgressMeter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace quillo::cli::test {
namespace {

using namespace std::chrono_literals;

/** A clock the test moves by hand. */
struct ManualClock
{
    ProgressMeter::TimePoint now{};
    ProgressMeter::Clock function()
    {
        return [this] { return now; };
    }
};

long redraws(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\r');
}

TEST(ProgressMeter, FormatsPercentBytesRateAndTimeLeft)
{
    struct Case
    {
        std::uint32_t percent;
        std::uint64_t total;
        std::chrono::milliseconds elapsed;
        std::string line;
    };
    const std::vector<Case> cases = {
        {50, 200 * 1048576ull, 2s, " 50%  100.0 MiB of 200.0 MiB  50.0 MiB/s  0:02 left"},
        {100, 3000, 1s, "100%  2.9 KiB of 2.9 KiB  2.9 KiB/s  0:00 left"},
        {1, 100ull << 30, 90s, "  1%  1.0 GiB of 100.0 GiB  11.4 MiB/s  2:28:30 left"},
        {0, 1000, 5s, "  0%  0 B of 1000 B  --/s  --:-- left"},
        {40, 1000, 10ms, " 40%  400 B of 1000 B  --/s  --:-- left"},
        // Bytes done stay exact where total × percent would overflow 64 bits.
        {99, 0xFFFFFFFFFFFFFFFFull, 0s, " 99%  15.8 EiB of 16.0 EiB  --/s  --:-- left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressMeter::line(c.percent, c.total, c.elapsed), c.line);
}

TEST(ProgressMeter, DisabledMeterWritesNothing)
{
    std::ostringstream err;
    ManualClock clock;
    ProgressMeter meter(err, false, 1000, clock.function());
    for (std::uint32_t p = 0; p <= 100; p += 10) {
        clock.now += 1s;
        meter.update(p);
    }
    meter.pause();
    meter.resume();
    meter.finish();
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressMeter, RedrawsAtMostTenTimesASecondButAlwaysShowsTheEnd)
{
    std::ostringstream err;
    ManualClock clock;
    ProgressMeter meter(err, true, 1000, clock.function());
    for (std::uint32_t p = 0; p <= 100; ++p) {
        clock.now += 5ms; // 101 steps in about half a second
        meter.update(p);
    }
    meter.finish();
    const auto text = err.str();
    EXPECT_GE(redraws(text), 5);
    EXPECT_LE(redraws(text), 7);
    EXPECT_TRUE(text.ends_with("\r100%  1000 B of 1000 B  1.9 KiB/s  0:00 left\n")) << text;
}

TEST(ProgressMeter, EndsTheLineForAQuestionAndLeavesTheWaitOutOfTheRate)
{
    std::ostringstream err;
    ManualClock clock;
    ProgressMeter meter(err, true, 1000, clock.function());
    clock.now += 1s;
    meter.update(50);
    meter.pause();
    EXPECT_TRUE(err.str().ends_with("left\n"));
    clock.now += 1h; // the user takes a while to answer
    meter.resume();
    err.str("");
    clock.now += 10ms; // sooner than the interval, yet the first line after the question
    meter.update(60);
    EXPECT_EQ(err.str(), "\r 60%  600 B of 1000 B  594 B/s  0:01 left");
}

TEST(ProgressMeter, BlanksTheRestOfALongerEarlierLine)
{
    constexpr std::uint64_t kTotal = 100ull << 30;
    const auto longer = ProgressMeter::line(1, kTotal, 90s);
    const auto shorter = ProgressMeter::line(100, kTotal, 92s);
    ASSERT_GT(longer.size(), shorter.size());

    std::ostringstream err;
    ManualClock clock;
    ProgressMeter meter(err, true, kTotal, clock.function());
    clock.now += 90s;
    meter.update(1);
    err.str("");
    clock.now += 2s;
    meter.update(100);
    EXPECT_EQ(err.str(), "\r" + shorter + std::string(longer.size() - shorter.size(), ' '));
}

// A merge tells its share per piece and its bytes per step: once bytes come, the share must not
// set the line back, until the bytes outgrow a total that counted only the first disk's pieces.
TEST(ProgressMeter, BytesDriveTheLineUntilTheyOutgrowTheTotal)
{
    std::ostringstream err;
    ManualClock clock;
    ProgressMeter meter(err, true, 4000, clock.function());
    const auto after = [&](auto step) {
        err.str("");
        clock.now += 1s;
        step();
        return err.str();
    };
    EXPECT_EQ(after([&] { meter.updateBytes(1000); }),
              "\r 25%  1000 B of 3.9 KiB  1000 B/s  0:03 left");
    EXPECT_EQ(after([&] { meter.update(0); }), "");
    EXPECT_EQ(after([&] { meter.updateBytes(2001); }),
              "\r 50%  2.0 KiB of 3.9 KiB  667 B/s  0:03 left");
    EXPECT_EQ(after([&] { meter.updateBytes(5000); }), "");
    EXPECT_TRUE(after([&] { meter.update(80); }).starts_with("\r 80%")) << err.str();
}

} // namespace
} // namespace quillo::cli::test
