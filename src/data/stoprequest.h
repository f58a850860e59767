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
/// The handler only records the signal and wakes a pipe; runs see it in RunSink::pump() after
/// each local commit, and a print between pages. A second signal ends the program at once.
///
/// The embedded database engine installs handlers of its own when a connection opens (and would
/// shut its attachments down, leaving a window on a dead connection): Connection::open() calls
/// reassert() after each open, so these stay in force.
class StopRequest
{
public:
    /// Installs the handlers for the whole program (call once, early in main).
    static void install();
    /// Puts the handlers back over whatever a library installed since install(); no-op before it
    /// or once a stop was requested.
    static void reassert();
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
