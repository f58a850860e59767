#pragma once

#include "runsink.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace pbb {

/// A run's reports shown in a window: log lines in the memo (`Memo2`), the gauge (`PBar`), the
/// clock label (`LbJam`), the status bar (`StBar`) and message boxes over the window. Any of the
/// widgets may be null. pump() lets the window process its pending events, so it stays alive
/// during a run on the UI thread; it is the only place that does.
///
/// While a Batch is alive (the window holds one around a run) log lines, gauge, clock and status
/// are kept and shown together at most every 50 ms, when the run pumps, before a message or a
/// question, and when the Batch ends: repainting after every row would cost more than the row.
/// Outside a Batch every report is shown at once.
///
/// Message boxes and questions go through replaceable handlers (QMessageBox by default), so that
/// tests can answer them without a modal loop.
class WindowSink : public RunSink
{
public:
    using MessageHandler = std::function<void(const QString &text, MessageKind kind)>;
    using AskHandler = std::function<bool(const QString &text)>;

    WindowSink(QWidget *window, QPlainTextEdit *log, QProgressBar *gauge, QLabel *clock,
               QStatusBar *statusBar = nullptr);

    void log(const QString &line) override;
    void clearLog() override;
    void status(const QString &text) override;
    void gaugeRange(int min, int max) override;
    void gaugePosition(int pos) override;
    void elapsed(const QString &text) override;
    void message(const QString &text, MessageKind kind = MessageKind::Information) override;
    bool ask(const QString &text) override;

    /// Runs `body` (a window's handler calling a run) and shows what it throws, pbb::Error or any
    /// other std::exception, as a critical message over the window. Returns whether `body` ran
    /// to its end.
    bool guard(const std::function<void()> &body);

    /// Shows what was kept back: the log lines in one append, the last gauge, clock and status.
    void flush();

    /// Batches the reports of one run; shows the rest when it ends.
    class Batch
    {
    public:
        explicit Batch(WindowSink &sink) : m_sink(sink) { ++m_sink.m_batchDepth; }
        ~Batch()
        {
            if (--m_sink.m_batchDepth == 0)
                m_sink.flush();
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        WindowSink &m_sink;
    };

    void setMessageHandler(MessageHandler handler) { m_message = std::move(handler); }
    void setAskHandler(AskHandler handler) { m_ask = std::move(handler); }

    /// The title of the message boxes (the application's name by default).
    void setTitle(const QString &title) { m_title = title; }

protected:
    void pumpEvents() override;

private:
    QPointer<QWidget> m_window;
    QPointer<QPlainTextEdit> m_log;
    QPointer<QProgressBar> m_gauge;
    QPointer<QLabel> m_clock;
    QPointer<QStatusBar> m_status;
    MessageHandler m_message;
    AskHandler m_ask;
    QString m_title;

    int m_batchDepth = 0;
    QStringList m_pendingLines;
    std::optional<int> m_pendingGauge;
    std::optional<QString> m_pendingClock;
    std::optional<QString> m_pendingStatus;
    QElapsedTimer m_sinceShown;
};

} // namespace pbb
