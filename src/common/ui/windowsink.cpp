#include "windowsink.h"

#include "errors.h"
#include "stoprequest.h"

#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>

namespace pbb {

WindowSink::WindowSink(QWidget *window, QPlainTextEdit *log, QProgressBar *gauge, QLabel *clock,
                       QStatusBar *statusBar)
    : m_window(window), m_log(log), m_gauge(gauge), m_clock(clock), m_status(statusBar)
{
}

namespace {

// How often a batched run shows its progress and lets the window answer the desktop.
constexpr qint64 kShowEveryMs = 50;

} // namespace

void WindowSink::log(const QString &line)
{
    if (!m_log)
        return;
    if (m_batchDepth > 0)
        m_pendingLines << line;
    else
        m_log->appendPlainText(line);
}

void WindowSink::clearLog()
{
    m_pendingLines.clear();
    if (m_log)
        m_log->clear();
}

void WindowSink::status(const QString &text)
{
    if (m_batchDepth > 0)
        m_pendingStatus = text;
    else if (m_status)
        m_status->showMessage(text);
}

void WindowSink::gaugeRange(int min, int max)
{
    if (m_gauge)
        m_gauge->setRange(min, std::max(min, max));
}

void WindowSink::gaugePosition(int pos)
{
    // The bar repaints itself at once on a new value: in a batch only the last one is shown.
    if (m_batchDepth > 0)
        m_pendingGauge = pos;
    else if (m_gauge)
        m_gauge->setValue(std::clamp(pos, m_gauge->minimum(), m_gauge->maximum()));
}

void WindowSink::elapsed(const QString &text)
{
    if (m_batchDepth > 0)
        m_pendingClock = text;
    else if (m_clock)
        m_clock->setText(text);
}

void WindowSink::flush()
{
    if (m_log && !m_pendingLines.isEmpty())
        m_log->appendPlainText(m_pendingLines.join(QLatin1Char('\n')));
    m_pendingLines.clear();
    if (m_gauge && m_pendingGauge)
        m_gauge->setValue(std::clamp(*m_pendingGauge, m_gauge->minimum(), m_gauge->maximum()));
    if (m_clock && m_pendingClock)
        m_clock->setText(*m_pendingClock);
    if (m_status && m_pendingStatus)
        m_status->showMessage(*m_pendingStatus);
    m_pendingGauge.reset();
    m_pendingClock.reset();
    m_pendingStatus.reset();
    m_sinceShown.start();
}

void WindowSink::message(const QString &text, MessageKind kind)
{
    flush(); // the user reads the message with the lines that led to it
    if (m_message) {
        m_message(text, kind);
        return;
    }
    if (StopRequest::requested()) {
        // The program is ending: a modal box would hold it open. The log and stderr keep the text.
        log(text);
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    const QString title = m_title.isEmpty() ? QCoreApplication::applicationName() : m_title;
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(m_window, title, text);
        break;
    case MessageKind::Warning:
        QMessageBox::warning(m_window, title, text);
        break;
    case MessageKind::Critical:
        QMessageBox::critical(m_window, title, text);
        break;
    }
}

bool WindowSink::ask(const QString &text)
{
    flush();
    if (m_ask)
        return m_ask(text);
    const QString title = m_title.isEmpty() ? QCoreApplication::applicationName() : m_title;
    return QMessageBox::question(m_window, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool WindowSink::guard(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const Error &e) {
        message(e.message(), MessageKind::Critical);
    } catch (const std::exception &e) {
        message(QString::fromLocal8Bit(e.what()), MessageKind::Critical);
    }
    return false;
}

void WindowSink::pumpEvents()
{
    // The window repaints the gauge and the log and keeps answering the desktop; the button
    // that started the run is disabled, so no second run can start from here. Every 50 ms is
    // enough for the eye and for the desktop.
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < kShowEveryMs)
        return;
    flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_sinceShown.start();
}

} // namespace pbb
