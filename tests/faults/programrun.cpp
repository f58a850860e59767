/*
 * Starts the program under test as a child process, waits for it or kills it, and turns what it
 * printed into a ProgramRun or KilledRun. prepareProgram gives every process the same environment.
 * runProgram and runAndKill both call it and then start the process. runProgram passes the ended
 * process to collect, which reads both pipes once.
 */
#include "programrun.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace pbb::test {

QStringList ProgramRun::outLines() const
{
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ProgramRun::errText() const
{
    QStringList kept;
    // Lines that start with "QStandardPaths:" are dropped before trimming, so a platform notice
    // never counts as the program's message.
    for (const QString &line : err.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            kept << line;
    return kept.join(QLatin1Char('\n')).trimmed();
}

QString ProgramRun::describe() const
{
    return QStringLiteral(
               "started %1, finished %2, crashed %3, exit %4\n--- stdout (end):\n%5\n--- stderr:\n%6")
        .arg(started)
        .arg(finished)
        .arg(crashed)
        .arg(exitCode)
        .arg(out.right(2000), err.right(2000));
}

QString programPath()
{
    return QStringLiteral(PBB_PROGRAM);
}

void prepareProgram(QProcess &process, const QStringList &args)
{
    // A runtime folder of the run's own (made 0700) keeps the platform's warnings about /tmp
    // out of stderr.
    static const QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(env);
    process.setProgram(programPath());
    process.setArguments(args);
}

ProgramRun collect(QProcess &process, bool finishedByItself)
{
    ProgramRun r;
    r.started = true;
    r.finished = finishedByItself;
    r.crashed = process.exitStatus() == QProcess::CrashExit;
    r.exitCode = process.exitCode();
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

ProgramRun runProgram(const QStringList &args, int timeoutMs, const std::function<void(QProcess &)> &adjust)
{
    QProcess process;
    prepareProgram(process, args);
    if (adjust)
        adjust(process);
    process.start();
    // If the executable does not start within 30 s, a default ProgramRun is returned, with started
    // and finished both false.
    if (!process.waitForStarted(30000))
        return ProgramRun{};
    const bool done = process.waitForFinished(timeoutMs);
    // After a timeout the process is killed and reaped, so collect reads an ended process and
    // finished is false.
    if (!done) {
        process.kill();
        process.waitForFinished(30000);
    }
    return collect(process, done);
}

KilledRun runAndKill(const QStringList &args, const QString &marker, int killAfter)
{
    KilledRun k;
    QProcess process;
    prepareProgram(process, args);
    process.start();
    if (!process.waitForStarted(30000))
        return k;
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    // Adds new stdout to pending and counts only complete lines. A partial last line stays in
    // pending until its newline arrives. An empty marker matches every line.
    auto countLines = [&](int &counter) {
        pending += process.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            if (QString::fromUtf8(pending.left(nl)).startsWith(marker))
                ++counter;
            pending.remove(0, nl + 1);
        }
    };
    // Waits in steps of at most one second. It stops once killAfter matching lines were seen, the
    // process ended, or ten minutes passed.
    while (k.linesBeforeKill < killAfter && process.state() == QProcess::Running &&
           clock.elapsed() < 600000) {
        process.waitForReadyRead(1000);
        countLines(k.linesBeforeKill);
    }
    if (process.state() != QProcess::Running) {
        k.endedByItself = true;
        k.err = QString::fromUtf8(process.readAllStandardError());
        return k;
    }
    process.kill(); // SIGKILL: no handler, no cleanup, no last commit
    process.waitForFinished(60000);
    // QProcess reports CrashExit for a process ended by a signal. linesTotal then adds the lines
    // still in the pipe.
    k.killed = process.exitStatus() == QProcess::CrashExit;
    k.linesTotal = k.linesBeforeKill;
    countLines(k.linesTotal);
    k.err = QString::fromUtf8(process.readAllStandardError());
    return k;
}

} // namespace pbb::test
