/*
 * Turns the command line into one of three results: a desktop start, a finished parse with an exit
 * code, or a subcommand whose option values have been checked. parseCommandLine separates the
 * global options from the subcommand's, and parseCommand checks each value with valueFault, the
 * order of filter levels and the count of words. runParsed then checks that the settings file
 * exists, creates the IBMaster only when the command first asks for it, and maps exceptions to
 * exit code 2 for usage faults and 1 for other errors. ConsoleSink keeps one progress-bar line on
 * a terminal: during a phase, log lines become the bar's caption and are held back, and they are
 * printed only if the phase stops before its end.
 */
#include "cli.h"

#include "applocale.h"
#include "errors.h"
#include "ibmaster.h"
#include "settings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <memory>
#include <unistd.h>
#include <utility>

namespace pbb {

// Writes to the process's stdout and stderr; the bar and status lines are drawn only when stdout
// is a terminal.
ConsoleSink::ConsoleSink() : m_out(stdout), m_err(stderr)
{
    m_tty = isatty(STDOUT_FILENO);
}

// The streams keep pointers to the devices, so the caller must keep them alive as long as the
// sink.
ConsoleSink::ConsoleSink(QIODevice *out, QIODevice *err, bool terminal)
    : m_tty(terminal), m_out(out), m_err(err)
{
}

// Prints the lines held back by a phase that was never finished, so the reason a run stopped is
// not lost.
ConsoleSink::~ConsoleSink()
{
    closeUnfinishedPhase();
}

void ConsoleSink::closeUnfinishedPhase()
{
    // A run that stopped before its gauge was full: the lines after its last step say why.
    if (!phaseOpen())
        return;
    if (m_barShown)
        m_out << '\n';
    m_barShown = false;
    // With max equal to min, gaugePosition ignores every call until the next gaugeRange.
    m_max = m_min;
    m_caption.clear();
    // The buffer is emptied before it is printed, so a second call prints nothing.
    const QStringList lines = std::exchange(m_sinceStep, {});
    for (const QString &line : lines)
        m_out << line << '\n';
    m_out.flush();
}

void ConsoleSink::log(const QString &line)
{
    if (phaseOpen()) {
        // Thousands of per-row lines would scroll the bar away: the bar shows the latest.
        m_caption = line;
        m_sinceStep << line;
        return;
    }
    // Outside a phase the line is printed at once, after any status line has been erased.
    printLine(m_out, line);
}

void ConsoleSink::printLine(QTextStream &stream, const QString &line)
{
    if (m_barShown) {
        // Carriage return plus erase-to-end-of-line clears the bar; this always goes to stdout,
        // even when the line itself goes to stderr, because both share the terminal.
        m_out << "\r\033[K";
        m_out.flush();
        m_barShown = false;
    }
    stream << line << '\n';
    stream.flush();
    // The bar is drawn again under the new line, so it stays last on the screen.
    if (phaseOpen())
        drawBar();
}

void ConsoleSink::status(const QString &text)
{
    // Redirected output gets no carriage-return lines at all.
    if (!m_tty)
        return;
    if (phaseOpen()) {
        m_caption = text;
        drawBar();
        return;
    }
    // Outside a phase a status is a line of its own that the next one overwrites (a count of
    // rows read so far where the total is not known).
    m_caption = text;
    m_out << "\r\033[K" << text;
    m_out.flush();
    m_barShown = true;
}

void ConsoleSink::gaugeRange(int min, int max)
{
    // A new phase first closes an unfinished one, so the lines that one held back are printed
    // above the new bar.
    closeUnfinishedPhase();
    if (m_barShown) {
        // A status line gives way to the bar, which keeps its text.
        m_out << "\r\033[K";
        m_barShown = false;
    }
    m_min = min;
    m_max = max;
    m_pos = min;
    // -1 matches no percentage, so the first position always draws.
    m_lastDrawn = -1;
}

void ConsoleSink::gaugePosition(int pos)
{
    if (!m_tty || m_max <= m_min)
        return;
    const bool wasOpen = phaseOpen();
    m_pos = pos;
    // Only the lines logged after the latest step are kept for closeUnfinishedPhase.
    m_sinceStep.clear();
    // qBound keeps positions past either end at 0 or 100; for example min 0, max 200 and pos 50
    // gives 25.
    const int percent = int(100.0 * (qBound(m_min, pos, m_max) - m_min) / (m_max - m_min));
    // The bar is redrawn only when the percentage changes, which keeps terminal writes few; the
    // step that ends the phase is drawn anyway, so the final count appears.
    if (percent != m_lastDrawn || (wasOpen && !phaseOpen())) {
        m_lastDrawn = percent;
        drawBar();
    }
    if (wasOpen && !phaseOpen()) {
        // The finished phase keeps its bar on the screen; what follows starts a new line.
        m_out << '\n';
        m_out.flush();
        m_barShown = false;
        m_caption.clear();
    }
}

void ConsoleSink::drawBar()
{
    const int width = 30;
    // qMax keeps the -1 set by gaugeRange from drawing a negative bar.
    const int percent = qMax(m_lastDrawn, 0);
    // Integer division: at 25 percent, 30 × 25 / 100 fills 7 of the 30 cells.
    const int filled = width * percent / 100;
    const QString count = QStringLiteral("%1/%2").arg(m_pos - m_min).arg(m_max - m_min);
    m_out << "\r\033[K[" << QString(filled, QLatin1Char('#')) << QString(width - filled, QLatin1Char(' '))
          << "] " << percent << "% " << count;
    if (!m_caption.isEmpty())
        m_out << ' ' << m_caption.left(60);
    m_out.flush();
    m_barShown = true;
}

void ConsoleSink::message(const QString &text, MessageKind kind)
{
    // A message is never folded into the bar.
    printLine(kind == MessageKind::Information ? m_out : m_err, text);
}

bool ConsoleSink::ask(const QString &text)
{
    // Unattended: questions are answered yes and shown so the log tells what was decided.
    printLine(m_out, text + QStringLiteral(" [Ya]"));
    return true;
}

namespace {

const QList<const CliCommandSpec *> &commands()
{
    // The order here is the order of the command list in generalUsage and of the search in
    // findCommand.
    static const QList<const CliCommandSpec *> all{&setupCommand(), &importCommand(), &processCommand(),
                                                   &checkCommand(), &printCommand(),  &compareCommand()};
    return all;
}

const CliCommandSpec *findCommand(const QString &word)
{
    for (const CliCommandSpec *c : commands())
        if (word == QLatin1String(c->word))
            return c;
    return nullptr;
}

QString version()
{
    return QStringLiteral(PBB_VERSION);
}

bool isHelpWord(const QString &a)
{
    return a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("help");
}

QString optionLabel(const CliOption &o)
{
    // For example, a value option named kec with value name K is shown as "--kec K"; a flag has no
    // value name.
    QString label = QStringLiteral("--") + QLatin1String(o.name);
    if (o.value != CliValue::Flag)
        label += QLatin1Char(' ') + QLatin1String(o.valueName);
    return label;
}

QString optionLines(const QList<QPair<QString, QString>> &rows)
{
    // The first column is as wide as the longest label plus two spaces, and each row is indented
    // by two.
    qsizetype width = 0;
    for (const auto &r : rows)
        width = qMax(width, r.first.size());
    QString out;
    for (const auto &r : rows)
        out += QStringLiteral("  ") + r.first.leftJustified(width + 2) + r.second + QLatin1Char('\n');
    return out;
}

QStringList choiceList(const CliOption &o)
{
    // Choices are written in one string, separated by '|'.
    return QString::fromLatin1(o.choices).split(QLatin1Char('|'));
}

// Why the value does not fit the option, or empty. Dates wait for the configured form.
QString valueFault(const CliOption &o, const QString &value)
{
    static const QRegularExpression year(QStringLiteral("^\\d{4}$")), code3(QStringLiteral("^\\d{3}$")),
        code4(QStringLiteral("^\\d{4}$"));
    // Values are checked after trimming, but messages quote them as given.
    const QString v = value.trimmed();
    const QString name = QStringLiteral("--") + QLatin1String(o.name);
    switch (o.value) {
    case CliValue::Flag:
    case CliValue::Text:
    case CliValue::Date:
        return {};
    case CliValue::Year:
        return year.match(v).hasMatch() ? QString()
                                        : QStringLiteral("%1: tahun '%2' bukan empat angka").arg(name, value);
    case CliValue::YearOrDash:
        return year.match(v).hasMatch() || v == QLatin1String("-")
                   ? QString()
                   : QStringLiteral("%1: tahun '%2' bukan empat angka").arg(name, value);
    case CliValue::Digits3:
        return code3.match(v).hasMatch() ? QString()
                                         : QStringLiteral("%1: kode '%2' bukan tiga angka").arg(name, value);
    case CliValue::Digits4:
        return code4.match(v).hasMatch()
                   ? QString()
                   : QStringLiteral("%1: nomor '%2' bukan empat angka").arg(name, value);
    case CliValue::Millimetres: {
        bool ok = false;
        // A comma is read as the decimal point, so "2,5" is 2.5; zero, negative values and text
        // that is not a number are refused.
        const double mm = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && mm > 0 ? QString() : QStringLiteral("%1: '%2' bukan tinggi dalam mm").arg(name, value);
    }
    case CliValue::Choice:
        // The value is upper-cased before the comparison, so "a" matches a choice "A".
        return choiceList(o).contains(v.toUpper()) ? QString()
                                                   : QStringLiteral("%1: '%2' bukan salah satu dari %3")
                                                         .arg(name, value, QLatin1String(o.choices));
    case CliValue::ChoiceList: {
        // Each comma-separated item is checked; an empty item, as after a trailing comma, fails
        // unless one of the choices is empty.
        const QStringList items = v.split(QLatin1Char(','));
        for (const QString &item : items)
            if (!choiceList(o).contains(item.trimmed().toUpper()))
                return QStringLiteral("%1: '%2' bukan salah satu dari %3")
                    .arg(name, item, QLatin1String(o.choices));
        return {};
    }
    }
    return {};
}

// Qt's parser says what is wrong in English; the names it gives are put into our own words.
QString parserFault(const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList shown;
        for (const QString &n : unknown)
            shown << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        return QStringLiteral("Pilihan tidak dikenal: %1").arg(shown.join(QStringLiteral(", ")));
    }
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'"));
    // This matches Qt's English error text; text that matches neither pattern is returned
    // unchanged at the end.
    const QRegularExpressionMatch m = missing.match(parser.errorText());
    if (m.hasMatch())
        return QStringLiteral("Pilihan %1 perlu nilai").arg(m.captured(1));
    static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.*)'"));
    const QRegularExpressionMatch u = unexpected.match(parser.errorText());
    if (u.hasMatch())
        return QStringLiteral("Pilihan %1 tidak memakai nilai").arg(u.captured(1));
    return parser.errorText();
}

void printOut(const QString &text)
{
    // The temporary stream flushes when it is destroyed, at the end of the statement.
    QTextStream(stdout) << text;
}

void printErr(const QString &text)
{
    QTextStream(stderr) << text;
}

// Not there at all; a file in a folder this user may not enter is left to the run's own message.
bool surelyMissing(const QString &path)
{
    // Only ENOENT counts as missing; EACCES and other failures return false, so the run reports
    // them itself.
    return ::access(QFile::encodeName(path).constData(), F_OK) != 0 && errno == ENOENT;
}

CliParse finish(int code)
{
    CliParse p;
    // runParsed returns exitCode without running anything when finished is set.
    p.finished = true;
    p.exitCode = code;
    return p;
}

CliParse usageFault(const QString &reason, const CliCommandSpec *command)
{
    // The reason, a blank line and the matching usage go to stderr; 2 is the exit code for wrong
    // usage.
    printErr(reason + QStringLiteral("\n\n") + (command ? commandUsage(*command) : generalUsage()));
    return finish(2);
}

// The subcommand's own options and words; `args` start with the subcommand word.
CliParse parseCommand(const CliCommandSpec &command, const QStringList &args)
{
    QCommandLineParser parser;
    // A single dash also starts a long option, so -kec is read as --kec.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const CliOption &o : command.options) {
        if (o.value == CliValue::Flag)
            parser.addOption(QCommandLineOption(QLatin1String(o.name)));
        else
            parser.addOption(
                QCommandLineOption(QLatin1String(o.name), QString(), QLatin1String(o.valueName)));
    }
    // The parser treats the first element as the program name, so a name is put first and the
    // subcommand word is dropped.
    if (!parser.parse(QStringList{QStringLiteral("pbb-import")} + args.mid(1)))
        return usageFault(parserFault(parser), &command);
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(commandUsage(command));
        return finish(0);
    }
    CliParse p;
    p.command = &command;
    p.words = parser.positionalArguments();
    for (const CliOption &o : command.options) {
        const QString name = QLatin1String(o.name);
        if (!parser.isSet(name))
            continue;
        const QStringList given = parser.values(name);
        // An option given twice is refused rather than letting one value win.
        if (given.size() > 1)
            return usageFault(QStringLiteral("Pilihan --%1 disebut lebih dari sekali").arg(name), &command);
        // A flag is stored with an empty value; what matters is its key in p.values.
        const QString value = o.value == CliValue::Flag ? QString() : given.value(0);
        const QString fault = valueFault(o, value);
        if (!fault.isEmpty())
            return usageFault(fault, &command);
        p.values.insert(name, value);
    }
    // A level of the filter without the level above it means nothing to the window either.
    for (const CliOption &o : command.options)
        if (o.needs && p.values.contains(QLatin1String(o.name)) && !p.values.contains(QLatin1String(o.needs)))
            return usageFault(
                QStringLiteral("--%1 perlu --%2").arg(QLatin1String(o.name), QLatin1String(o.needs)),
                &command);
    // The number of words must equal positionalCount: too many names the extra words, too few
    // names the expected arguments.
    if (p.words.size() != command.positionalCount) {
        if (p.words.size() > command.positionalCount)
            return usageFault(QStringLiteral("Kata tidak dikenal: %1")
                                  .arg(p.words.mid(command.positionalCount).join(QLatin1Char(' '))),
                              &command);
        return usageFault(QStringLiteral("%1 harus disebut").arg(QLatin1String(command.arguments)), &command);
    }
    return p;
}

} // namespace

// Only urut-to always needs urut. Independent leaves the other levels free; any other level makes
// kel need kec and blok need kel; only Chained also makes urut need blok.
QList<CliOption> objectFilterOptions(FilterLevels levels)
{
    const bool chained = levels != FilterLevels::Independent;
    return {{"kec", CliValue::Digits3, "K", "kecamatan (tiga angka)"},
            {"kel", CliValue::Digits3, "L", "kelurahan (tiga angka)", chained ? "kec" : nullptr},
            {"blok", CliValue::Digits3, "B", "blok (tiga angka)", chained ? "kel" : nullptr},
            {"urut", CliValue::Digits4, "A", "no. urut (empat angka), atau awal rentang",
             levels == FilterLevels::Chained ? "blok" : nullptr},
            {"urut-to", CliValue::Digits4, "Z", "akhir rentang no. urut", "urut"}};
}

QString generalUsage()
{
    QList<QPair<QString, QString>> rows;
    for (const CliCommandSpec *c : commands())
        rows << qMakePair(QLatin1String(c->word) +
                              (*c->arguments ? QLatin1Char(' ') + QLatin1String(c->arguments) : QString()),
                          QLatin1String(c->summary));
    return QStringLiteral(
               "Pemakaian: pbb-import [--config FILE] PERINTAH [PILIHAN]\n"
               "           pbb-import [--config FILE]             program desktop\n\nPerintah:\n") +
           optionLines(rows) + QStringLiteral("\nPilihan umum:\n") +
           optionLines({{QStringLiteral("--config FILE"),
                         QStringLiteral("file pengaturan (bawaan: file .ini di samping program)")},
                        {QStringLiteral("-h, --help"),
                         QStringLiteral("pemakaian ini; PERINTAH --help: pilihan perintah itu")},
                        {QStringLiteral("--version"), QStringLiteral("nomor versi")}}) +
           QStringLiteral("\nKeluar: 0 selesai, 1 proses berhenti atau tidak menulis yang diminta, 2 salah "
                          "pemakaian.\n");
}

QString commandUsage(const CliCommandSpec &command)
{
    QString text =
        QStringLiteral("Pemakaian: pbb-import [--config FILE] %1").arg(QLatin1String(command.word));
    if (*command.arguments)
        text += QLatin1Char(' ') + QLatin1String(command.arguments);
    if (!command.options.isEmpty())
        text += QStringLiteral(" [PILIHAN]");
    text += QLatin1Char('\n') + QLatin1String(command.summary) + QLatin1Char('\n');
    QList<QPair<QString, QString>> rows;
    for (const CliOption &o : command.options) {
        QString help = QLatin1String(o.help);
        if (o.needs)
            help += QStringLiteral(" (dengan --%1)").arg(QLatin1String(o.needs));
        rows << qMakePair(optionLabel(o), help);
    }
    rows << qMakePair(QStringLiteral("-h, --help"), QStringLiteral("pemakaian ini"));
    return text + QStringLiteral("\nPilihan:\n") + optionLines(rows);
}

bool startsDesktop(const QStringList &args)
{
    // Only no arguments, or exactly "--config" and a file as two words, start the desktop;
    // "--config=FILE" alone goes to the global parser and ends with no command named.
    return args.isEmpty() || (args.size() == 2 && args.first() == QLatin1String("--config"));
}

CliParse parseCommandLine(const QStringList &args)
{
    if (startsDesktop(args)) {
        CliParse p;
        p.desktop = true;
        if (!args.isEmpty())
            p.iniPath = QFileInfo(args.at(1)).absoluteFilePath();
        return p;
    }
    // The global options stand before the subcommand; everything from its word on is its own.
    QCommandLineParser global;
    global.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // From the first word that is not an option on, everything is passed through as a word, so the
    // subcommand's options reach parseCommand unread.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    global.addOption(QCommandLineOption(QStringLiteral("config"), QString(), QStringLiteral("FILE")));
    global.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    global.addOption(QCommandLineOption(QStringLiteral("version")));
    // The program name is put first because the parser skips the first element.
    if (!global.parse(QStringList{QStringLiteral("pbb-import")} + args))
        return usageFault(parserFault(global), nullptr);
    const QStringList rest = global.positionalArguments();
    // --version is handled before help and before any command.
    if (global.isSet(QStringLiteral("version"))) {
        printOut(QStringLiteral("pbb-import %1\n").arg(version()));
        return finish(0);
    }
    const bool helpWord = !rest.isEmpty() && isHelpWord(rest.first());
    if (global.isSet(QStringLiteral("help")) || helpWord) {
        // "help COMMAND" and "--help COMMAND" are the command's own help.
        const QStringList named = helpWord ? rest.mid(1) : rest;
        const CliCommandSpec *c = named.isEmpty() ? nullptr : findCommand(named.first());
        if (!named.isEmpty() && !c)
            return usageFault(QStringLiteral("Perintah tidak dikenal: %1").arg(named.first()), nullptr);
        printOut(c ? commandUsage(*c) : generalUsage());
        return finish(0);
    }
    // Options alone, such as "--config FILE --version", never reach this point; other options
    // without a command do.
    if (rest.isEmpty())
        return usageFault(QStringLiteral("Perintah belum disebut"), nullptr);
    const CliCommandSpec *command = findCommand(rest.first());
    if (!command)
        return usageFault(QStringLiteral("Perintah tidak dikenal: %1").arg(rest.first()), nullptr);
    CliParse p = parseCommand(*command, rest);
    // The config path is set even on a finished parse, where runParsed ignores it.
    if (global.isSet(QStringLiteral("config")))
        p.iniPath = QFileInfo(global.value(QStringLiteral("config"))).absoluteFilePath();
    return p;
}

QDate cliDate(const QString &text, const char *option)
{
    // The configured date form is tried first, then ISO form (yyyy-MM-dd); anything else throws
    // UsageError, which runParsed turns into exit code 2.
    QDate d = AppLocale::instance().parseDate(text);
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid())
        throw UsageError(QStringLiteral("%1: '%2' bukan tanggal").arg(QLatin1String(option), text));
    return d;
}

int runParsed(const CliParse &parsed, const QString &executablePath)
{
    if (parsed.finished)
        return parsed.exitCode;
    // A desktop parse has no command and is not run here; it returns -1.
    if (!parsed.command)
        return -1;
    const CliCommandSpec &command = *parsed.command;
    // Without --config the settings path is derived from the executable's path.
    const QString iniPath = parsed.iniPath.isEmpty() ? Settings::iniPathFor(executablePath) : parsed.iniPath;

    ConsoleSink sink;
    // Only setup makes a settings file; any other command on a missing one would write the
    // defaults and then fail on a database that is not there.
    if (command.run != setupCommand().run && surelyMissing(iniPath)) {
        sink.message(
            QStringLiteral("File pengaturan tidak ada: %1 (buat dengan: pbb-import --config %1 setup)")
                .arg(iniPath),
            RunSink::MessageKind::Critical);
        // Exit code 2 treats a missing settings file like wrong usage.
        return 2;
    }

    // The data module is created only when the command first asks for it, so a command that never
    // uses it opens no connection.
    std::unique_ptr<IBMaster> master;
    QStringList startErrors; // what the data module reported while opening its connections
    CliContext ctx{command,
                   parsed.values,
                   parsed.words,
                   iniPath,
                   executablePath,
                   [&]() -> IBMaster & {
                       if (!master)
                           master =
                               std::make_unique<IBMaster>(iniPath, executablePath, [&](const QString &m) {
                                   startErrors << m;
                                   sink.message(m, RunSink::MessageKind::Critical);
                               });
                       return *master;
                   },
                   sink};
    try {
        // Dates are read in the configured form, so they are checked once the settings are known
        // and before any connection is opened.
        for (const CliOption &o : command.options)
            if (o.value == CliValue::Date && ctx.values.contains(QLatin1String(o.name))) {
                // Settings are loaded and the locale configured once for each date option given;
                // the date is only checked here, and the parsed value is thrown away.
                const Settings settings = Settings::load(iniPath, executablePath);
                AppLocale::instance().configure(settings.decimalSeparator, settings.thousandSeparator,
                                                settings.dateSeparator, settings.shortDateFormat);
                cliDate(ctx.values.value(QLatin1String(o.name)),
                        qPrintable(QStringLiteral("--") + QLatin1String(o.name)));
            }
        // The command's own return value is the exit code.
        return command.run(ctx);
    } catch (const UsageError &e) {
        // A usage fault found while running is shown with the command's usage, as a parse fault
        // would be.
        sink.message(e.reason() + QStringLiteral("\n\n") + commandUsage(command),
                     RunSink::MessageKind::Critical);
        return 2;
    } catch (const Error &e) {
        // A connection that failed at start fails again, with the same text, where the run
        // first uses it: the message is shown once.
        if (!startErrors.contains(e.message()))
            sink.message(e.message(), RunSink::MessageKind::Critical);
        // Every other Error of this program gives exit code 1.
        return 1;
    } catch (const std::exception &e) {
        // Other standard exceptions also give exit code 1; their text is decoded with the local
        // 8-bit encoding.
        sink.message(QString::fromLocal8Bit(e.what()), RunSink::MessageKind::Critical);
        return 1;
    }
}

int runCli(const QStringList &args, const QString &executablePath)
{
    // Parsing and running in one call: finished parses return their code, and desktop parses
    // return -1.
    return runParsed(parseCommandLine(args), executablePath);
}

} // namespace pbb
