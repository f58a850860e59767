#pragma once

#include "runsink.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace pbb {

class IBMaster;

/// Prints a run's log lines on stdout and messages on stderr. On a terminal a phase with a gauge
/// (the rows of a print, its pages) shows as one progress bar that carries the phase's last log
/// line, instead of a line per row; to a file or a pipe every line is written as it comes.
class ConsoleSink : public RunSink
{
public:
    ConsoleSink();
    /// Writes to the given devices, as a terminal when `terminal` is set.
    ConsoleSink(QIODevice *out, QIODevice *err, bool terminal);
    ~ConsoleSink() override;
    void log(const QString &line) override;
    void status(const QString &text) override;
    void gaugeRange(int min, int max) override;
    void gaugePosition(int pos) override;
    void message(const QString &text, MessageKind kind) override;
    bool ask(const QString &text) override;

private:
    bool phaseOpen() const { return m_tty && m_max > m_min && m_pos < m_max; }
    void drawBar();
    void printLine(QTextStream &stream, const QString &line);
    void closeUnfinishedPhase();

    bool m_tty = false;
    int m_min = 0, m_max = 0, m_pos = 0, m_lastDrawn = -1;
    bool m_barShown = false;
    QString m_caption;       ///< the phase's last log line or status, shown after the bar
    QStringList m_sinceStep; ///< the lines folded since the gauge last moved
    QTextStream m_out;
    QTextStream m_err;
};

/// The form an option's value must have; checked before anything runs.
enum class CliValue {
    Flag,        ///< no value
    Text,        ///< any text
    Year,        ///< four digits
    YearOrDash,  ///< four digits, or "-" for the current year
    Digits3,     ///< a code of three digits (district, village, block)
    Digits4,     ///< a code of four digits (serial)
    Date,        ///< the configured short date form, or yyyy-MM-dd
    Millimetres, ///< a positive number
    Choice,      ///< one of `choices`
    ChoiceList,  ///< a comma list of `choices`
};

/// One row of a command's option table.
struct CliOption
{
    const char *name; ///< long name without the dashes
    CliValue value;
    const char *valueName;         ///< shown in the usage ("Y", "FILE"); empty for a flag
    const char *help;              ///< one line
    const char *needs = nullptr;   ///< an option that must be given with this one (the level above)
    const char *choices = nullptr; ///< "A|B|C" for Choice and ChoiceList, compared in upper case
};

struct CliContext;
using CliCommand = int (*)(CliContext &);

/// A subcommand: its word, what it takes and its option table.
struct CliCommandSpec
{
    const char *word;
    const char *arguments; ///< the positional words in the usage ("KATEGORI WORKBOOK"), or empty
    int positionalCount;   ///< how many positional words it takes
    const char *summary;   ///< one line for the list of commands
    QList<CliOption> options;
    CliCommand run;
};

/// A command line that cannot run: the reason is printed with the command's usage and the
/// program exits 2. Thrown by the parser and by a command's own checks before it writes anything.
class UsageError
{
public:
    explicit UsageError(QString reason) : m_reason(std::move(reason)) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

/// What a subcommand gets: its checked options and words, the data module and the console. It
/// returns the process exit code (0 done, 1 stopped or wrote nothing it was asked for).
struct CliContext
{
    const CliCommandSpec &command;
    QHash<QString, QString> values; ///< given options by long name; flags map to an empty text
    QStringList words;              ///< positional words
    QString iniPath;
    QString executablePath;
    std::function<IBMaster &()> master; // created on first use
    ConsoleSink &sink;

    /// The value after an option ("--year" gives "2024"), or empty.
    QString option(const QString &name) const { return values.value(name.mid(2)); }
    bool flag(const QString &name) const { return values.contains(name.mid(2)); }
};

/// How the levels of a window's object filter depend on each other; a level the window would
/// ignore is refused.
enum class FilterLevels {
    Chained,     ///< village needs district, block village, serial block (executed process)
    SerialApart, ///< village needs district, block village; the serial range stands alone (printing)
    Independent, ///< every level stands alone (comparison)
};

/// The object filter of the windows: district, village, block and serial range; the end of the
/// range always needs its start.
QList<CliOption> objectFilterOptions(FilterLevels levels);

const CliCommandSpec &setupCommand();
const CliCommandSpec &importCommand();
const CliCommandSpec &processCommand();
const CliCommandSpec &checkCommand();
const CliCommandSpec &printCommand();
const CliCommandSpec &compareCommand();

/// A date option in the configured short date form or as yyyy-MM-dd; UsageError otherwise.
QDate cliDate(const QString &text, const char *option);

/// Asked for a PDF or a printer and nothing was printed: says so on stderr and returns 1, so a
/// script does not go on as if the output were there.
int nothingPrinted(CliContext &ctx, const QString &target);

struct PrintSelection;
/// Prints the bills of the objects a print selection lists into a PDF, as "Langsung Cetak" does
/// after a run (defined with the print command). Returns 1 when there was no bill to print.
int printProcessedBills(CliContext &ctx, const PrintSelection &selection, const QString &pdfPath);

/// A command line read and checked, before any application object exists.
struct CliParse
{
    bool finished = false; ///< help, version or a usage error was printed: exit with `exitCode`
    int exitCode = 0;
    bool desktop = false; ///< no subcommand: the desktop program
    QString iniPath;      ///< from --config, absolute; empty for the default
    const CliCommandSpec *command = nullptr;
    QHash<QString, QString> values;
    QStringList words;
};

/// True when the arguments name no subcommand, help or version: the desktop program starts
/// (only --config FILE may be given).
bool startsDesktop(const QStringList &args);

/// Reads the global options and the subcommand's options; prints help, the version or the
/// reason and usage of a bad line. Needs no application object, touches no file.
CliParse parseCommandLine(const QStringList &args);

/// Runs a parsed subcommand and returns the exit code.
int runParsed(const CliParse &parsed, const QString &executablePath);

/// Parses and runs a subcommand line; returns -1 when `args` starts the desktop program.
int runCli(const QStringList &args, const QString &executablePath);

/// The general usage text (all commands) and one command's usage.
QString generalUsage();
QString commandUsage(const CliCommandSpec &command);

} // namespace pbb
