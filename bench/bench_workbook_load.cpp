// Loading a survey workbook into the sheet grid: a 20 000-row SPOP sheet (31 columns A to AE)
// written as .xlsx with libxlsxwriter and as .xls with python3-xlwt, each read a few times.
// Prints rows per second; no figure is checked here.
//
//   bench_workbook_load [rows] [repeats]

#include "applocale.h"
#include "errors.h"
#include "workbookreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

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

bool writeXlsx(const QString &path, int rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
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

void measure(const char *label, const QString &path, int rows, int repeats)
{
    const qint64 bytes = QFileInfo(path).size();
    double best = 0;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (grid.rowCount() != rows + 1 || grid.columnCount() != 31 ||
            grid.cell(rows, 6) != QLatin1String("010"))
            std::printf("%s: unexpected grid %d x %d\n", label, grid.rowCount(), grid.columnCount());
        const double rate = rows / seconds;
        best = std::max(best, rate);
        // On a shared machine the processor time says more than the wall clock.
        std::printf("%-5s run %d: %6d rows in %7.3f s = %9.0f rows/s; processor %6.3f s = %9.0f rows/s (%lld "
                    "KB file)\n",
                    label, r + 1, rows, seconds, rate, cpu, cpu > 0 ? rows / cpu : 0.0, bytes / 1024);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-5s best: %.0f rows/s (peak memory so far %ld MB)\n", label, best, usage.ru_maxrss / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::min(65535, std::atoi(argv[1]))) : 20000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    AppLocale::instance().configure(QStringLiteral(","), QStringLiteral("."), QStringLiteral("/"),
                                    QStringLiteral("dd/mm/yyyy"));
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("spop.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("spop.xls"));

    std::printf("SPOP sheet: %d data rows x 31 columns\n", rows);
    try {
        if (!writeXlsx(xlsx, rows)) {
            std::printf("could not write %s\n", qPrintable(xlsx));
            return 1;
        }
        measure("xlsx", xlsx, rows, repeats);
        QString why;
        if (writeXls(xls, rows, &why))
            measure("xls", xls, rows, repeats);
        else
            std::printf("xls skipped: %s\n", qPrintable(why));
    } catch (const Error &e) {
        std::printf("error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
