// Loading a survey workbook into the sheet grid: a 20 000-row SPOP sheet (31 columns A to AE)
// written as .xlsx with libxlsxwriter (shared strings, and once more with inline strings) and as
// .xls with python3-xlwt, each read a few times. Each read runs in a fresh process (this program
// with the file as argument), so its processor time and peak memory, start-up included, are its
// alone, measured the same way as xlsx2csv's. When xlsx2csv is installed, it converts the
// same .xlsx files in the same run, and the ratio of its time to the reader's is printed (the
// reader's goal: 10x on the shared-string sheet, 5x on the inline one). No figure is checked here.
//
//   bench_workbook_load [rows] [repeats]
//   bench_workbook_load FILE [repeats]      (reads FILE only, as often as asked)

#include "applocale.h"
#include "errors.h"
#include "workbookreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pbb;

namespace {

// One SPOP row as text cells; X (land area) and AB (survey date) are written as a number and a date.
QStringList spopRow(int i)
{
    const QString n4 = QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
    const QString kel = QStringLiteral("%1").arg(1 + (i / 1000) % 20, 3, 10, QLatin1Char('0'));
    const QString blok = QStringLiteral("%1").arg(1 + (i / 100) % 10, 3, 10, QLatin1Char('0'));
    return {QStringLiteral("2025"),
            QStringLiteral("2025"),
            QStringLiteral("%1").arg(1 + i / 500, 4, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')),
            QString(),
            QString(),
            QStringLiteral("010"),
            kel,
            blok,
            n4,
            QStringLiteral("0"),
            QStringLiteral("2025%1%2").arg(kel, n4),
            QStringLiteral("1"),
            QStringLiteral("%1").arg(1 + i % 5),
            QStringLiteral("WAJIB PAJAK NOMOR %1").arg(i),
            QStringLiteral("JL. MERDEKA NO. %1").arg(i % 300),
            QStringLiteral("%1").arg(1 + i % 9, 3, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(1 + i % 12, 3, 10, QLatin1Char('0')),
            QStringLiteral("KELURAHAN %1").arg(kel),
            QStringLiteral("KOTA TORVAN"),
            QStringLiteral("JL. PAHLAWAN GG. %1").arg(i % 40),
            QStringLiteral("%1").arg(1 + i % 9, 3, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(1 + i % 12, 3, 10, QLatin1Char('0')),
            QString(), // X: number
            QStringLiteral("A%1").arg(QChar('A' + i % 26)),
            QStringLiteral("%1").arg(1 + i % 4),
            QString(),
            QString(), // AB: date
            QStringLiteral("1968010119900310%1").arg(i % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("197203151998031002"),
            QStringLiteral("35190101%1").arg(i, 8, 10, QLatin1Char('0'))};
}

double landArea(int i)
{
    return 100 + (i % 900) + (i % 4) * 0.25;
}

bool writeXlsx(const QString &path, int rows, bool inlineStrings)
{
    // The constant-memory mode writes every text into its cell instead of the shared strings.
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    for (int c = 0; c < 31; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), ("KOLOM " + std::to_string(c + 1)).c_str(), nullptr);
    for (int i = 1; i <= rows; ++i) {
        const QStringList cells = spopRow(i);
        for (int c = 0; c < cells.size(); ++c)
            if (!cells.at(c).isEmpty())
                worksheet_write_string(sheet, lxw_row_t(i), lxw_col_t(c), cells.at(c).toUtf8().constData(),
                                       nullptr);
        worksheet_write_number(sheet, lxw_row_t(i), 23, landArea(i), nullptr);
        lxw_datetime dt = {2025, 1 + i % 12, 1 + i % 28, 0, 0, 0};
        worksheet_write_datetime(sheet, lxw_row_t(i), 27, &dt, date);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// The same sheet through xlwt, which is what writes .xls on Debian.
const char *XlsScript = R"PY(
import datetime, sys, xlwt
path, rows = sys.argv[1], int(sys.argv[2])
lines = [l.rstrip('\n').split('\t') for l in sys.stdin]
wb = xlwt.Workbook()
ws = wb.add_sheet('SPOP')
date = xlwt.easyxf(num_format_str='dd/mm/yyyy')
for c in range(31):
    ws.write(0, c, 'KOLOM %d' % (c + 1))
for i, cells in enumerate(lines, start=1):
    for c, text in enumerate(cells):
        if c == 23:
            ws.write(i, c, float(text))
        elif c == 27:
            y, m, d = map(int, text.split('-'))
            ws.write(i, c, datetime.date(y, m, d), date)
        elif text:
            ws.write(i, c, text)
wb.save(path)
)PY";

QString pythonWithXlwt()
{
    QStringList candidates;
    if (qEnvironmentVariableIsSet("PBB_PYTHON"))
        candidates << qEnvironmentVariable("PBB_PYTHON");
    candidates << QStringLiteral("python3") << QStringLiteral("/usr/bin/python3");
    for (const QString &python : std::as_const(candidates)) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import xlwt")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

bool writeXls(const QString &path, int rows, QString *why)
{
    const QString python = pythonWithXlwt();
    if (python.isEmpty()) {
        *why = QStringLiteral("no python3 with xlwt (apt-get install python3-xlwt)");
        return false;
    }
    QByteArray input;
    for (int i = 1; i <= rows; ++i) {
        QStringList cells = spopRow(i);
        cells[23] = QString::number(landArea(i), 'f', 2);
        cells[27] = QStringLiteral("2025-%1-%2").arg(1 + i % 12).arg(1 + i % 28);
        input += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(XlsScript), path, QString::number(rows)});
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        *why = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

struct ChildRun
{
    bool ok = false;
    double seconds = 0;   // wall clock
    double processor = 0; // user + system time of the child
    long peakKb = 0;
};

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

/// `--measure PROGRAM ARGS...`: runs the program and prints its wall and processor seconds, peak
/// memory and success. Done by this small process, started before anything else, because a child
/// forked from the large bench process would count the bench's memory as its own peak.
int measureChild(char **command)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 1;
    std::printf("%f %f %ld %d\n", double(timer.nsecsElapsed()) / 1e9,
                seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0);
    return 0;
}

/// Runs a program through `--measure` and reads what it printed.
ChildRun inChild(const QStringList &command)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--measure")} + command);
    ChildRun run;
    if (!p.waitForFinished(600000))
        return run;
    const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    if (f.size() != 4)
        return run;
    run.seconds = f[0].toDouble();
    run.processor = f[1].toDouble();
    run.peakKb = f[2].toLong();
    run.ok = f[3].trimmed() == QLatin1String("1");
    return run;
}

ChildRun best(const QList<ChildRun> &runs)
{
    ChildRun b;
    for (const ChildRun &r : runs)
        if (r.ok && (!b.ok || r.processor < b.processor))
            b = r;
    return b;
}

ChildRun measure(const char *label, const QString &path, int rows, int repeats)
{
    const qint64 bytes = QFileInfo(path).size();
    try {
        // Checked once here; the timed reads below run in fresh processes of their own.
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        if (grid.rowCount() != rows + 1 || grid.columnCount() != 31 ||
            grid.cell(rows, 6) != QLatin1String("010"))
            std::printf("%s: unexpected grid %d x %d\n", label, grid.rowCount(), grid.columnCount());
    } catch (const Error &e) {
        std::printf("%s: %s\n", label, qPrintable(e.message()));
        return {};
    }
    QList<ChildRun> runs;
    for (int r = 0; r < repeats; ++r) {
        const ChildRun run = inChild({QCoreApplication::applicationFilePath(), path});
        runs << run;
        // On a shared machine the processor time says more than the wall clock.
        std::printf(
            "%-11s run %d: %6d rows in %7.3f s = %9.0f rows/s; processor %6.3f s = %9.0f rows/s; peak "
            "%ld MB (%lld KB file)%s\n",
            label, r + 1, rows, run.seconds, rows / run.seconds, run.processor,
            run.processor > 0 ? rows / run.processor : 0.0, run.peakKb / 1024, bytes / 1024,
            run.ok ? "" : " FAILED");
    }
    const ChildRun b = best(runs);
    std::printf("%-11s best: %.0f rows/s (processor %.3f s, wall %.3f s, peak memory %ld MB)\n", label,
                b.processor > 0 ? rows / b.processor : 0.0, b.processor, b.seconds, b.peakKb / 1024);
    return b;
}

/// xlsx2csv on the same file, best of `repeats`, and the ratio of its time to the reader's.
void compareWithXlsx2csv(const char *label, const QString &path, const ChildRun &ours, int repeats)
{
    const QString program = qEnvironmentVariable("PBB_XLSX2CSV", QStringLiteral("xlsx2csv"));
    QList<ChildRun> runs;
    for (int r = 0; r < repeats; ++r)
        runs << inChild({program, path, path + QStringLiteral(".csv")});
    const ChildRun theirs = best(runs);
    if (!theirs.ok) {
        std::printf("%-11s xlsx2csv skipped: not installed or it failed (apt-get install xlsx2csv)\n", label);
        return;
    }
    std::printf("%-11s xlsx2csv: processor %.3f s, wall %.3f s, peak memory %ld MB\n", label,
                theirs.processor, theirs.seconds, theirs.peakKb / 1024);
    if (ours.ok)
        std::printf("%-11s ratio xlsx2csv / reader: processor %.1fx, wall %.1fx\n", label,
                    theirs.processor / ours.processor, theirs.seconds / ours.seconds);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0)
        return measureChild(argv + 2);
    QCoreApplication app(argc, argv);
    if (argc > 1 && QFileInfo(QString::fromLocal8Bit(argv[1])).isFile()) {
        const int times = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
        for (int r = 0; r < times; ++r) {
            QElapsedTimer timer;
            timer.start();
            const SheetGrid grid = WorkbookReader::readFirstSheet(QString::fromLocal8Bit(argv[1]));
            std::printf("%d x %d cells in %.3f s\n", grid.rowCount(), grid.columnCount(),
                        double(timer.nsecsElapsed()) / 1e9);
        }
        return 0;
    }
    const int rows = argc > 1 ? std::max(1, std::min(65535, std::atoi(argv[1]))) : 20000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    AppLocale::instance().configure(QStringLiteral(","), QStringLiteral("."), QStringLiteral("/"),
                                    QStringLiteral("dd/mm/yyyy"));
    // PBB_BENCH_DIR keeps the workbooks there, to profile the reader on them afterwards.
    QTemporaryDir temporary;
    const QDir dir(qEnvironmentVariable("PBB_BENCH_DIR", temporary.path()));
    const QString xlsx = dir.filePath(QStringLiteral("spop.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("spop.xls"));

    std::printf("SPOP sheet: %d data rows x 31 columns\n", rows);
    const QString inlineXlsx = dir.filePath(QStringLiteral("spop-inline.xlsx"));
    if (!writeXlsx(xlsx, rows, false) || !writeXlsx(inlineXlsx, rows, true)) {
        std::printf("could not write %s\n", qPrintable(xlsx));
        return 1;
    }
    const ChildRun shared = measure("xlsx", xlsx, rows, repeats);
    compareWithXlsx2csv("xlsx", xlsx, shared, repeats);
    const ChildRun inlined = measure("xlsx inline", inlineXlsx, rows, repeats);
    compareWithXlsx2csv("xlsx inline", inlineXlsx, inlined, repeats);
    QString why;
    if (writeXls(xls, rows, &why))
        measure("xls", xls, rows, repeats);
    else
        std::printf("xls skipped: %s\n", qPrintable(why));
    return 0;
}
