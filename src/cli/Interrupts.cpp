#include "Interrupts.h"

#include "Transfer.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillo::cli::interrupts {

namespace {

#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

std::atomic<bool> g_watching{false};
std::atomic<Transfer*> g_engine{nullptr};
std::atomic<int> g_received{0}; // the handler may run on any thread (on Windows always another)
int g_wake[2] = {-1, -1};       // the read end, the write end

static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<Transfer*>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "written in a signal handler");

extern "C" void onSignal(int signal)
{
    if (!g_watching.load()) {
        // No run to clean up: the signal does what it always does.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_received.store(signal);
    if (Transfer* engine = g_engine.load())
        engine->requestCancel();
#ifndef _WIN32
    // A full pipe is readable already; nothing else can go wrong that would matter here.
    const int savedErrno = errno;
    [[maybe_unused]] const auto written = ::write(g_wake[1], "", 1);
    errno = savedErrno;
#endif
}

#ifndef _WIN32
bool makeWakePipe()
{
    if (::pipe(g_wake) != 0)
        return false;
    for (const int end : g_wake) {
        // Never inherited by a child; the handler must not block on a full pipe.
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    return true;
}
#endif

} // namespace

void install()
{
#ifdef _WIN32
    for (const int signal : kSignals)
        std::signal(signal, onSignal);
#else
    if (!makeWakePipe())
        return; // the signals then end the program as they always did
    // Without SA_RESTART a wait for input returns with EINTR, so that it looks at the signal.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = 0;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
#endif
}

Watch::Watch(Transfer& engine)
{
    g_engine.store(&engine);
    g_watching.store(true);
}

Watch::Watch()
{
    g_watching.store(true);
}

Watch::~Watch()
{
    g_watching.store(false);
    g_engine.store(nullptr);
}

int received()
{
    return g_received.load();
}

int wakeDescriptor()
{
    return g_wake[0];
}

void throwIfReceived()
{
    if (received() != 0)
        throw Stopped{};
}

} // namespace quillo::cli::interrupts
