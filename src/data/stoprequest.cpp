#include "stoprequest.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pbb {

namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_installed{false};
int g_pipe[2] = {-1, -1};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onStopSignal(int sig)
{
    const int saved = errno;
    g_signal.store(sig);
    if (g_pipe[1] >= 0) {
        const char byte = 's';
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

void setHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // The first signal asks; the next one gets the default action and ends the program.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace

void StopRequest::install()
{
    if (g_installed.exchange(true))
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    setHandlers();
}

void StopRequest::reassert()
{
    if (g_installed.load() && g_signal.load() == 0)
        setHandlers();
}

bool StopRequest::requested()
{
    return g_signal.load() != 0;
}

int StopRequest::signalNumber()
{
    return g_signal.load();
}

int StopRequest::wakeDescriptor()
{
    return g_pipe[0];
}

QString StopRequest::message()
{
    const int sig = g_signal.load();
    const QString name = sig == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    return QStringLiteral(
               "Proses dihentikan (%1): yang sudah selesai tetap tersimpan, baris berikutnya tidak "
               "dimulai. Jalankan perintah yang sama lagi untuk melanjutkan.")
        .arg(name);
}

void StopRequest::throwIfRequested()
{
    if (requested())
        throw RunStopped(message());
}

} // namespace pbb
