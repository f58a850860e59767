#include "stoprequest.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace pbb {

namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_installed{false};
int g_pipe[2] = {-1, -1};

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Programs started from here (the spreadsheet program) get the signals back.
void unblockInChild()
{
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

void StopRequest::install()
{
    if (g_installed.exchange(true))
        return;
    // Blocked in every thread (all are started after this and inherit the mask) and taken by one
    // thread of ours with sigwait(): no thread of the database engine is ever interrupted, and a
    // handler the engine installs never runs.
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_atfork(nullptr, nullptr, unblockInChild);
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    std::thread([set] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0)
                continue;
            // The first signal asks; a second one ends the program at once.
            if (g_signal.load() != 0)
                ::_exit(128 + sig);
            g_signal.store(sig);
            if (g_pipe[1] >= 0) {
                const char byte = 's';
                [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
            }
        }
    }).detach();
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
