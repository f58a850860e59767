#pragma once

#include "runsink.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace pbb {

class IBMaster;

/// Prints a run's log lines on stdout, messages on stderr, and a progress bar on a terminal.
class ConsoleSink : public RunSink
{
public:
    ConsoleSink();
    void log(const QString &line) override;
    void status(const QString &text) override;
    void gaugeRange(int min, int max) override;
    void gaugePosition(int pos) override;
    void message(const QString &text, MessageKind kind) override;
    bool ask(const QString &text) override;

private:
    bool m_tty = false;
    int m_min = 0, m_max = 0, m_lastDrawn = -1;
    QTextStream m_out;
    QTextStream m_err;
};

/// What a subcommand gets: its own arguments (after the subcommand word), the data module and
/// the console. It returns the process exit code.
struct CliContext
{
    QStringList args;
    QString iniPath;
    QString executablePath;
    std::function<IBMaster &()> master; // created on first use
    ConsoleSink &sink;

    /// The value after an option ("--year 2024"), or empty.
    QString option(const QString &name) const;
    bool flag(const QString &name) const { return args.contains(name); }
    /// Positional arguments (words that are neither options nor option values).
    QStringList positional(const QStringList &optionsWithValue) const;
};

using CliCommand = int (*)(CliContext &);

int cmdSetup(CliContext &ctx);
int cmdImport(CliContext &ctx);
int cmdProcess(CliContext &ctx);
int cmdCheck(CliContext &ctx);
int cmdPrint(CliContext &ctx);
int cmdCompare(CliContext &ctx);

struct SelectionFilter;
/// Prints the bills of the objects a selection lists into a PDF, as "Langsung Cetak" does
/// after a run (defined with the print command).
int printProcessedBills(CliContext &ctx, const SelectionFilter &filter, const QString &pdfPath);

/// Runs a subcommand line; returns -1 when `args` names no subcommand (desktop start).
int runCli(const QStringList &args, const QString &executablePath);

/// The subcommand words, for the usage text and for main() to decide between desktop and batch.
bool isSubcommand(const QString &word);

} // namespace pbb
