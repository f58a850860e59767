#pragma once

#include "errors.h"

#include <QString>

namespace pbb {

/// A run ended because the program was asked to stop (SIGTERM, SIGINT). Everything committed
/// before stays; the row in hand was either committed or never begun.
class RunStopped : public Error
{
public:
    using Error::Error;
};

/// SIGTERM and SIGINT as a request to stop at the next safe point instead of dying mid-row.
/// Runs see it in RunSink::pump() after each local commit, and a print between pages; the
/// desktop program also watches wakeDescriptor(). A second signal ends the program at once.
///
/// The signals are blocked in every thread and taken by a thread of their own (sigwait), so
/// the embedded database engine, which installs handlers of its own and whose threads do not
/// expect to be interrupted, never sees them.
class StopRequest
{
public:
    /// Takes the signals over for the whole program: call first thing in main(), before any
    /// other thread exists.
    static void install();
    static bool requested();
    /// SIGTERM or SIGINT once requested, else 0.
    static int signalNumber();
    /// Readable once a stop was requested (for a QSocketNotifier); -1 before install().
    static int wakeDescriptor();
    /// "Proses dihentikan (SIGTERM) ..." for the user.
    static QString message();
    /// Throws RunStopped when a stop was requested.
    static void throwIfRequested();
};

} // namespace pbb
