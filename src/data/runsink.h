#pragma once

#include "stoprequest.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace pbb {

/// Where a run reports: the window (log memo, gauge, clock label, status bar, message boxes),
/// the console, or a test recorder. Runs never touch widgets; they talk to this.
///
/// All calls come from the thread that runs the run (the UI thread in the desktop program).
class RunSink
{
public:
    enum class MessageKind { Information, Warning, Critical };

    virtual ~RunSink() = default;
    /// One line of the run's log (the window's Memo2).
    virtual void log(const QString &line) = 0;
    /// Clears the log at the start of a run.
    virtual void clearLog() {}
    /// Status bar text.
    virtual void status(const QString &) {}
    virtual void gaugeRange(int /*min*/, int /*max*/) {}
    virtual void gaugePosition(int) {}
    /// Elapsed time label ("hh:mm:ss").
    virtual void elapsed(const QString &) {}
    /// A short message box.
    virtual void message(const QString &, MessageKind = MessageKind::Information) {}
    /// A yes/no question; true for yes.
    virtual bool ask(const QString &) { return true; }
    /// Called after each local commit: the run stops here when the program was asked to stop
    /// (throws RunStopped, see StopRequest), otherwise a window processes its pending events.
    void pump()
    {
        StopRequest::throwIfRequested();
        pumpEvents();
        StopRequest::throwIfRequested();
    }

protected:
    virtual void pumpEvents() {}
};

/// Keeps everything a run reported, for tests and for the console summary.
class RecordingSink : public RunSink
{
public:
    void log(const QString &line) override { lines << line; }
    void clearLog() override { lines.clear(); }
    void status(const QString &text) override { statusText = text; }
    void gaugeRange(int min, int max) override
    {
        gaugeMin = min;
        gaugeMax = max;
    }
    void gaugePosition(int pos) override { gaugePos = pos; }
    void elapsed(const QString &text) override { elapsedText = text; }
    void message(const QString &text, MessageKind) override { messages << text; }
    bool ask(const QString &text) override
    {
        questions << text;
        return answer;
    }
    void pumpEvents() override { ++pumps; }

    QStringList lines;
    QStringList messages;
    QStringList questions;
    QString statusText;
    QString elapsedText;
    int gaugeMin = 0, gaugeMax = 0, gaugePos = 0, pumps = 0;
    bool answer = true;
};

/// Feeds the elapsed-time label from the start of a run.
class RunClock
{
public:
    explicit RunClock(RunSink &sink) : m_sink(sink) { m_timer.start(); }
    void tick() { m_sink.elapsed(text()); }
    QString text() const;
    qint64 ms() const { return m_timer.elapsed(); }

private:
    RunSink &m_sink;
    QElapsedTimer m_timer;
};

} // namespace pbb
