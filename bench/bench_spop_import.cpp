// Staging speed: the bare ADD_SPPT_LSPOP_X loop (prepared once, the same 130 values bound and
// the call committed per row) against the SPOP import of the same number of rows, each on a fresh
// embedded database. The import converts, logs and binds every row on top of the call, so its
// rate is reported as a share of the bare loop's.
//
// Usage: bench_spop_import [ROWS]   (default 5000)
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "retainingsession.h"
#include "spopimport.h"
#include "stagingcall.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace pbb;

namespace {

SheetGrid spopSheet(int rows)
{
    SheetGrid g(rows + 1, 31);
    g.setCell(0, 0, QStringLiteral("THN_PAJAK"));
    for (int i = 0; i < rows; ++i) {
        const int r = i + 1;
        const QString values[] = {
            QStringLiteral("2025"), QStringLiteral("2024"), QStringLiteral("%1").arg(i / 50 + 1, 4, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i % 50 + 1, 4, 10, QLatin1Char('0')), QStringLiteral("35"), QStringLiteral("19"),
            QStringLiteral("%1").arg(10 + (i / 9000) * 10, 3, 10, QLatin1Char('0')), QStringLiteral("002"),
            QStringLiteral("%1").arg(1 + (i / 900) % 10, 3, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(1 + i % 900, 4, 10, QLatin1Char('0')), QStringLiteral("0"),
            QStringLiteral("20240001001"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("SITI RAHAYU"),
            QStringLiteral("JL. MELATI 4"), QStringLiteral("004"), QStringLiteral("011"), QStringLiteral("SUMBERSARI"),
            QStringLiteral("TORVAN"), QStringLiteral("JL. KENANGA"), QStringLiteral("005"), QStringLiteral("012"),
            QStringLiteral("%1,5").arg(100 + i % 700), QStringLiteral("AB"), QStringLiteral("1"), QString(),
            QStringLiteral("17/05/2024"), QStringLiteral("198001012005011001"), QStringLiteral("198502022010012002"),
            QStringLiteral("3519014505800001")};
        for (int c = 0; c < 31; ++c)
            g.setCell(r, c, values[c]);
    }
    return g;
}

// Counts without keeping 5 000 log lines.
class CountingSink : public RunSink
{
public:
    void log(const QString &) override { ++lines; }
    void pump() override { ++pumps; }
    int lines = 0;
    int pumps = 0;
};

int stagedCount(IBMaster &m)
{
    return m.transfer().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")}).toInt();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    if (rows <= 0) {
        QTextStream(stderr) << "usage: bench_spop_import [ROWS]\n";
        return 2;
    }
    const SheetGrid grid = spopSheet(rows);
    try {

    // Bare loop: the call prepared once, the values of the first sheet row bound again and
    // the call committed for every row, as cheaply as the program can stage a row.
    double bareRate = 0;
    {
        test::TestEnv env;
        IBMaster &m = env.master();
        StagingCall values;
        SpopImport::fillCall(values, SheetRow(grid, 1), m.kdPropinsi(), m.kdDati2());
        QStringList names;
        for (int p = 0; p < StagingCall::ParamCount; ++p)
            names << QLatin1Char(':') + StagingCall::name(StagingCall::Param(p));
        QElapsedTimer t;
        t.start();
        {
            RetainingSession session(m.transfer());
            PreparedCall call(session, StagingCall::statementLines());
            for (int i = 0; i < rows; ++i) {
                for (int p = 0; p < StagingCall::ParamCount; ++p)
                    call.bind(names.at(p), values.value(StagingCall::Param(p)));
                call.exec();
            }
        }
        const qint64 ms = std::max<qint64>(1, t.elapsed());
        bareRate = rows * 1000.0 / double(ms);
        out << QStringLiteral("bare ADD_SPPT_LSPOP_X loop: %1 rows in %2 ms, %3 rows/s (staged %4)\n")
                   .arg(rows)
                   .arg(ms)
                   .arg(bareRate, 0, 'f', 1)
                   .arg(stagedCount(m));
    }

    // The import: conversions, log line, pump and the same call per row.
    double importRate = 0;
    {
        test::TestEnv env;
        IBMaster &m = env.master();
        CountingSink sink;
        ImportContext ctx{.master = m, .grid = grid, .sink = sink};
        QElapsedTimer t;
        t.start();
        runImport(ImportCategory::Spop, ctx);
        const qint64 ms = std::max<qint64>(1, t.elapsed());
        importRate = rows * 1000.0 / double(ms);
        out << QStringLiteral("SPOP import:                %1 rows in %2 ms, %3 rows/s (staged %4, %5 log lines)\n")
                   .arg(rows)
                   .arg(ms)
                   .arg(importRate, 0, 'f', 1)
                   .arg(stagedCount(m))
                   .arg(sink.lines);
    }

    const double ratio = importRate / bareRate * 100.0;
    out << QStringLiteral("import / bare: %1 % (target >= 80 %)\n").arg(ratio, 0, 'f', 1);
    } catch (const Error &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
