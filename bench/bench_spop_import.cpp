// Staging speed, with Firebird's forced writes on (as `setup` leaves every database, as an office
// must run) and off, in the same run: the SPOP import with forced writes on against the same
// import with them off (the target: at least 80 %), and the import against the bare
// ADD_SPPT_LSPOP_X loop (prepared once, the same 130 values bound, committed in the same
// time-bounded groups) on the chosen setting. Each run is on a fresh embedded database; the page
// writes per staged row come from MON$IO_STATS (with forced writes on every one is synchronous).
//
// Usage: bench_spop_import [--forced-writes on|off] [--without-index NAME] [ROWS [ROUNDS]]
//        (default on, every index, 20 000 rows, 3 rounds). --without-index drops one secondary
//        index of SPPT_LSPOP first, to measure what keeping it costs the staging. The default is
//        the size of a district's survey sheet: a run of a few thousand rows lasts about a second,
//        and then its last group, which is always waited for, and the machine's moods decide the
//        ratio more than the staging does.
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
        const QString values[] = {QStringLiteral("2025"),
                                  QStringLiteral("2024"),
                                  QStringLiteral("%1").arg(i / 50 + 1, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("%1").arg(i % 50 + 1, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("35"),
                                  QStringLiteral("19"),
                                  QStringLiteral("%1").arg(10 + (i / 9000) * 10, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("002"),
                                  QStringLiteral("%1").arg(1 + (i / 900) % 10, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("%1").arg(1 + i % 900, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("0"),
                                  QStringLiteral("20240001001"),
                                  QStringLiteral("1"),
                                  QStringLiteral("2"),
                                  QStringLiteral("SITI RAHAYU"),
                                  QStringLiteral("JL. MELATI 4"),
                                  QStringLiteral("004"),
                                  QStringLiteral("011"),
                                  QStringLiteral("SUMBERSARI"),
                                  QStringLiteral("TORVAN"),
                                  QStringLiteral("JL. KENANGA"),
                                  QStringLiteral("005"),
                                  QStringLiteral("012"),
                                  QStringLiteral("%1,5").arg(100 + i % 700),
                                  QStringLiteral("AB"),
                                  QStringLiteral("1"),
                                  QString(),
                                  QStringLiteral("17/05/2024"),
                                  QStringLiteral("198001012005011001"),
                                  QStringLiteral("198502022010012002"),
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
    void pumpEvents() override { ++pumps; }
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
    double writesPerRow = 0;
};

QString g_withoutIndex;

test::TestEnv::Options envOptions(bool forcedWrites)
{
    test::TestEnv::Options o;
    o.forcedWrites = forcedWrites;
    return o;
}

// The call prepared once, the values of every sheet row converted before the clock starts and
// bound for their row, and the rows committed in the session's groups: as cheaply as the program
// can stage the sheet.
Timing bareLoop(const SheetGrid &grid, int rows, bool forcedWrites)
{
    test::TestEnv env(envOptions(forcedWrites));
    IBMaster &m = env.master();
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i) {
        StagingCall call;
        SpopImport::fillCall(call, SheetRow(grid, i + 1), m.kdPropinsi(), m.kdDati2());
        QVariantList row;
        for (int p = 0; p < StagingCall::ParamCount; ++p)
            row << call.value(StagingCall::Param(p));
        values << row;
    }
    QStringList names;
    for (int p = 0; p < StagingCall::ParamCount; ++p)
        names << QLatin1Char(':') + StagingCall::name(StagingCall::Param(p));
    const qint64 writes = test::pageWrites(m.transfer());
    QElapsedTimer t;
    t.start();
    {
        RetainingSession session(m.transfer());
        PreparedCall call(session, StagingCall::statementLines());
        for (int i = 0; i < rows; ++i) {
            session.beginRow();
            for (int p = 0; p < StagingCall::ParamCount; ++p)
                call.bind(names.at(p), values.at(i).at(p));
            call.exec();
            session.endRow();
        }
        session.commit();
    }
    const qint64 ms = std::max<qint64>(1, t.elapsed());
    const int staged = stagedCount(m);
    return {ms, staged, double(test::pageWrites(m.transfer()) - writes) / std::max(1, staged)};
}

// The import: conversions, log line, gauge, clock, pump and the same call per row.
Timing spopImport(const SheetGrid &grid, bool forcedWrites)
{
    test::TestEnv env(envOptions(forcedWrites));
    IBMaster &m = env.master();
    if (!g_withoutIndex.isEmpty()) {
        // Checked against the catalogue, never spliced from outside unchecked.
        const bool known =
            m.transfer()
                .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                                 "RDB$RELATION_NAME='SPPT_LSPOP' AND RDB$INDEX_NAME=:N")}
                            .bind(QStringLiteral(":N"), g_withoutIndex))
                .toInt() == 1;
        if (!known)
            throw Error(QStringLiteral("no index %1 on SPPT_LSPOP").arg(g_withoutIndex));
        env.local(QStringLiteral("DROP INDEX ") + g_withoutIndex);
    }
    CountingSink sink;
    ImportContext ctx{.master = m, .grid = grid, .sink = sink};
    const qint64 writes = test::pageWrites(m.transfer());
    QElapsedTimer t;
    t.start();
    runImport(ImportCategory::Spop, ctx);
    const qint64 ms = std::max<qint64>(1, t.elapsed());
    const int staged = stagedCount(m);
    return {ms, staged, double(test::pageWrites(m.transfer()) - writes) / std::max(1, staged)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    bool forcedWrites = true;
    if (!test::takeForcedWritesOption(args, forcedWrites)) {
        QTextStream(stderr) << "usage: bench_spop_import [--forced-writes on|off] [ROWS [ROUNDS]]\n";
        return 2;
    }
    const qsizetype wi = args.indexOf(QStringLiteral("--without-index"));
    if (wi >= 0 && wi + 1 < args.size()) {
        g_withoutIndex = args.at(wi + 1).toUpper();
        args.remove(wi, 2);
    }
    const int rows = args.size() > 0 ? args.at(0).toInt() : 20000;
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 3;
    if (rows <= 0 || rounds <= 0) {
        QTextStream(stderr) << "usage: bench_spop_import [--forced-writes on|off] [ROWS [ROUNDS]]\n";
        return 2;
    }
    const SheetGrid grid = spopSheet(rows);
    const auto rate = [rows](qint64 ms) { return rows * 1000.0 / double(ms); };
    const QString setting = forcedWrites ? QStringLiteral("on") : QStringLiteral("off");
    // Rounds alternate, each on fresh databases; the best of each side is compared, so that a
    // busy moment of the machine does not decide the ratio.
    Timing bestBare, bestOn, bestOff;
    try {
        for (int r = 1; r <= rounds; ++r) {
            const Timing on = spopImport(grid, true);
            const Timing off = spopImport(grid, false);
            const Timing bare = bareLoop(grid, rows, forcedWrites);
            if (on.staged != rows || off.staged != rows || bare.staged != rows) {
                QTextStream(stderr) << "staged " << on.staged << ", " << off.staged << " and " << bare.staged
                                    << " rows, not " << rows << "\n";
                return 1;
            }
            out << QStringLiteral(
                       "round %1: SPOP import forced writes on %2 ms (%3 rows/s, %4 page writes/row), "
                       "off %5 ms (%6 rows/s, %7 page writes/row); bare loop (forced writes %8) %9 ms\n")
                       .arg(r)
                       .arg(on.ms)
                       .arg(rate(on.ms), 0, 'f', 1)
                       .arg(on.writesPerRow, 0, 'f', 3)
                       .arg(off.ms)
                       .arg(rate(off.ms), 0, 'f', 1)
                       .arg(off.writesPerRow, 0, 'f', 3)
                       .arg(setting)
                       .arg(bare.ms);
            const auto keepBest = [r](Timing &best, const Timing &t) {
                if (r == 1 || t.ms < best.ms)
                    best = t;
            };
            keepBest(bestOn, on);
            keepBest(bestOff, off);
            keepBest(bestBare, bare);
        }
    } catch (const Error &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    const Timing &import = forcedWrites ? bestOn : bestOff;
    out << QStringLiteral("best of %1, %2 rows: SPOP import forced writes on %3 rows/s (%4 synchronous page "
                          "writes/row), off %5 rows/s; bare loop (forced writes %6) %7 rows/s\n")
               .arg(rounds)
               .arg(rows)
               .arg(rate(bestOn.ms), 0, 'f', 1)
               .arg(bestOn.writesPerRow, 0, 'f', 3)
               .arg(rate(bestOff.ms), 0, 'f', 1)
               .arg(setting)
               .arg(rate(bestBare.ms), 0, 'f', 1);
    out << QStringLiteral("forced writes on / off: %1 % (target >= 80 %)\n")
               .arg(rate(bestOn.ms) / rate(bestOff.ms) * 100.0, 0, 'f', 1);
    out << QStringLiteral("import / bare loop, forced writes %1: %2 % (target >= 80 %)\n")
               .arg(setting)
               .arg(rate(import.ms) / rate(bestBare.ms) * 100.0, 0, 'f', 1);
    return 0;
}
