#include "Interrupts.h"

#include "Transfer.h"

#include <atomic>
#include <csignal>

namespace quillo::cli::interrupts {

namespace {

std::atomic<Transfer*> g_engine{nullptr};
volatile std::sig_atomic_t g_received = 0;

static_assert(std::atomic<Transfer*>::is_always_lock_free, "read in a signal handler");

extern "C" void onSignal(int signal)
{
    Transfer* engine = g_engine.load();
    if (engine == nullptr) {
        // No run to clean up: the signal does what it always does.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_received = signal;
    engine->requestCancel();
}

} // namespace

void install()
{
#ifdef _WIN32
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#else
    // Without SA_RESTART, a question waiting on the terminal returns at once and counts as "no".
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

Watch::Watch(Transfer& engine)
{
    g_engine.store(&engine);
}

Watch::~Watch()
{
    g_engine.store(nullptr);
}

int received()
{
    return g_received;
}

} // namespace quillo::cli::interrupts
