// Staging speed: the bare ADD_SPPT_LSPOP_X loop (prepared once, the same 130 values bound and
// the call committed per row) against the SPOP import of the same number of rows, each on a fresh
// embedded database. The import converts, logs and binds every row on top of the call, so its
// rate is reported as a share of the bare loop's.
//
// Usage: bench_spop_import [ROWS [ROUNDS]]   (default 5000 rows, 3 rounds)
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

struct Timing
{
    qint64 ms = 0;
    int staged = 0;
};

// The call prepared once, the values of the first sheet row bound again and the call committed
// for every row: as cheaply as the program can stage a row.
Timing bareLoop(const SheetGrid &grid, int rows)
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
    return {std::max<qint64>(1, t.elapsed()), stagedCount(m)};
}

// The import: conversions, log line, gauge, clock, pump and the same call per row.
Timing spopImport(const SheetGrid &grid)
{
    test::TestEnv env;
    IBMaster &m = env.master();
    CountingSink sink;
    ImportContext ctx{.master = m, .grid = grid, .sink = sink};
    QElapsedTimer t;
    t.start();
    runImport(ImportCategory::Spop, ctx);
    return {std::max<qint64>(1, t.elapsed()), stagedCount(m)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    if (rows <= 0 || rounds <= 0) {
        QTextStream(stderr) << "usage: bench_spop_import [ROWS [ROUNDS]]\n";
        return 2;
    }
    const SheetGrid grid = spopSheet(rows);
    const auto rate = [rows](qint64 ms) { return rows * 1000.0 / double(ms); };
    // Rounds alternate, each on fresh databases; the best of each side is compared, so that a
    // busy moment of the machine does not decide the ratio.
    qint64 bestBare = 0, bestImport = 0;
    try {
        for (int r = 1; r <= rounds; ++r) {
            const Timing bare = bareLoop(grid, rows);
            const Timing import = spopImport(grid);
            if (bare.staged != rows || import.staged != rows) {
                QTextStream(stderr) << "staged " << bare.staged << " and " << import.staged << " rows, not " << rows
                                    << "\n";
                return 1;
            }
            out << QStringLiteral("round %1: bare ADD_SPPT_LSPOP_X loop %2 ms (%3 rows/s), SPOP import %4 ms "
                                  "(%5 rows/s)\n")
                       .arg(r)
                       .arg(bare.ms)
                       .arg(rate(bare.ms), 0, 'f', 1)
                       .arg(import.ms)
                       .arg(rate(import.ms), 0, 'f', 1);
            bestBare = r == 1 ? bare.ms : std::min(bestBare, bare.ms);
            bestImport = r == 1 ? import.ms : std::min(bestImport, import.ms);
        }
    } catch (const Error &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    out << QStringLiteral("best of %1, %2 rows: bare loop %3 rows/s, SPOP import %4 rows/s\n")
               .arg(rounds)
               .arg(rows)
               .arg(rate(bestBare), 0, 'f', 1)
               .arg(rate(bestImport), 0, 'f', 1);
    out << QStringLiteral("import / bare: %1 % (target >= 80 %)\n")
               .arg(rate(bestImport) / rate(bestBare) * 100.0, 0, 'f', 1);
    return 0;
}
