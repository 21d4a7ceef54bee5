// A signal handled on another thread than the run's (a hasher's; on Windows always another): the
// run sees it while it goes on, without any lock between the two.
#include "Interrupts.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace quillo::cli::test {
namespace {

TEST(InterruptThreadTest, TheRunSeesASignalHandledOnAnotherThread)
{
    interrupts::install();
    const interrupts::Watch watch;
    // raise() runs the handler on the thread that calls it.
    std::thread other([] { std::raise(SIGTERM); });
    while (interrupts::received() == 0)
        std::this_thread::yield();
    other.join();
    EXPECT_EQ(interrupts::received(), SIGTERM);
    EXPECT_THROW(interrupts::throwIfReceived(), interrupts::Stopped);
}

} // namespace
} // namespace quillo::cli::test
