#pragma once

// The program itself, started as its own process the way scripts and staff start it.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace pbb::test {

/// What a finished run printed and how it ended.
struct ProgramRun
{
    bool started = false;
    bool finished = false; ///< ended by itself within the time allowed
    bool crashed = false;  ///< ended by a signal
    int exitCode = -1;
    QString out;
    QString err;

    /// stdout split into lines, empty lines left out.
    QStringList outLines() const;
    /// What the run said on stderr, trimmed. Messages of the platform about its own runtime
    /// folder (not the program's) are left out.
    QString errText() const;
    /// A one-line account for failure messages: exit code and both streams.
    QString describe() const;
};

/// The pbb-import executable of this build.
QString programPath();

/// A process set up to run the program: offscreen platform, C locale for the texts, a private
/// runtime folder. `args` follow the program name.
void prepareProgram(QProcess &process, const QStringList &args);

/// Runs the program to its end (at most `timeoutMs`) and collects what it printed.
ProgramRun runProgram(const QStringList &args, int timeoutMs = 300000,
                      const std::function<void(QProcess &)> &adjust = {});

/// Collects a process's output after it ended (or was killed).
ProgramRun collect(QProcess &process, bool finishedByItself);

/// A run of the program stopped with SIGKILL once it has printed `killAfter` lines that start
/// with `marker` (every line when `marker` is empty). `linesBeforeKill` counts those lines as the
/// kill was sent, `linesTotal` those that reached the pipe at all (a few may have been written
/// after the test read the stream).
struct KilledRun
{
    bool endedByItself = false;
    bool killed = false;
    int linesBeforeKill = 0;
    int linesTotal = 0;
    QString err;
};

KilledRun runAndKill(const QStringList &args, const QString &marker, int killAfter);

} // namespace pbb::test
