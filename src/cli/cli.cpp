#include "cli.h"

#include "errors.h"
#include "ibmaster.h"
#include "settings.h"

#include <QFileInfo>
#include <memory>
#include <unistd.h>

namespace pbb {

ConsoleSink::ConsoleSink() : m_out(stdout), m_err(stderr)
{
    m_tty = isatty(STDOUT_FILENO);
}

void ConsoleSink::log(const QString &line)
{
    if (m_tty && m_lastDrawn >= 0) {
        m_out << "\r\033[K";
        m_lastDrawn = -1;
    }
    m_out << line << '\n';
    m_out.flush();
}

void ConsoleSink::status(const QString &) {}

void ConsoleSink::gaugeRange(int min, int max)
{
    m_min = min;
    m_max = max;
}

void ConsoleSink::gaugePosition(int pos)
{
    if (!m_tty || m_max <= m_min)
        return;
    const int percent = int(100.0 * (pos - m_min) / (m_max - m_min));
    if (percent == m_lastDrawn)
        return;
    m_lastDrawn = percent;
    const int width = 40;
    const int filled = width * percent / 100;
    m_out << "\r[" << QString(filled, QLatin1Char('#')) << QString(width - filled, QLatin1Char(' ')) << "] "
          << percent << '%';
    m_out.flush();
}

void ConsoleSink::message(const QString &text, MessageKind kind)
{
    if (kind == MessageKind::Information)
        log(text);
    else {
        m_err << text << '\n';
        m_err.flush();
    }
}

bool ConsoleSink::ask(const QString &text)
{
    // Unattended: questions are answered yes and shown so the log tells what was decided.
    log(text + QStringLiteral(" [Ya]"));
    return true;
}

QString CliContext::option(const QString &name) const
{
    const int i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return {};
    return args.at(i + 1);
}

QStringList CliContext::positional(const QStringList &optionsWithValue) const
{
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (optionsWithValue.contains(a)) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("--")))
            continue;
        out << a;
    }
    return out;
}

static const struct
{
    const char *word;
    CliCommand run;
} kCommands[] = {
    {"setup", cmdSetup},   {"import", cmdImport}, {"process", cmdProcess},
    {"check", cmdCheck},   {"print", cmdPrint},   {"compare", cmdCompare},
};

bool isSubcommand(const QString &word)
{
    for (const auto &c : kCommands)
        if (word == QLatin1String(c.word))
            return true;
    return false;
}

int runCli(const QStringList &arguments, const QString &executablePath)
{
    QStringList args = arguments;
    QString iniPath;
    // --config may stand anywhere before the subcommand.
    int cmdIndex = -1;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--config") && i + 1 < args.size()) {
            iniPath = QFileInfo(args.at(i + 1)).absoluteFilePath();
            ++i;
            continue;
        }
        if (isSubcommand(args.at(i))) {
            cmdIndex = i;
            break;
        }
    }
    if (cmdIndex < 0)
        return -1;
    if (iniPath.isEmpty())
        iniPath = Settings::iniPathFor(executablePath);

    ConsoleSink sink;
    std::unique_ptr<IBMaster> master;
    QStringList startErrors; // what the data module reported while opening its connections
    CliContext ctx{args.mid(cmdIndex + 1), iniPath, executablePath,
                   [&]() -> IBMaster & {
                       if (!master)
                           master = std::make_unique<IBMaster>(iniPath, executablePath, [&](const QString &m) {
                               startErrors << m;
                               sink.message(m, RunSink::MessageKind::Critical);
                           });
                       return *master;
                   },
                   sink};
    const QString word = args.at(cmdIndex);
    try {
        for (const auto &c : kCommands)
            if (word == QLatin1String(c.word))
                return c.run(ctx);
    } catch (const Error &e) {
        // A connection that failed at start fails again, with the same text, where the run
        // first uses it: the message is shown once.
        if (!startErrors.contains(e.message()))
            sink.message(e.message(), RunSink::MessageKind::Critical);
        return 1;
    } catch (const std::exception &e) {
        sink.message(QString::fromLocal8Bit(e.what()), RunSink::MessageKind::Critical);
        return 1;
    }
    return 2;
}

} // namespace pbb
