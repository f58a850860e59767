// Year comparison on the embedded national store: two years of bills (200 000 each by default,
// or the count given as the first argument), the comparison against the time the two bare bill
// statements take to run and fetch every row, and the export of the rows whose tax differs
// (about 22 000 at the default size) written as the workbook the window and command write.

#include "comparemodel.h"
#include "comparerun.h"
#include "connection.h"
#include "gridexport.h"
#include "ibmaster.h"
#include "runsink.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

using namespace pbb;

namespace {

QString code(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Fills both years in one transaction. The second year changes the tax of every tenth object,
// drops every hundredth and bills a few objects the first year does not know.
void fill(Connection &c, int perYear)
{
    Statement st{
        QStringLiteral(
            "INSERT INTO PBB.SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT,"),
        QStringLiteral(
            "KD_JNS_OP, THN_PAJAK_SPPT, NM_WP_SPPT, LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT,"),
        QStringLiteral("NJOP_BNG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT)"),
        QStringLiteral("VALUES ('35', '19', :C, :D, :E, :F, '0', :H, :I, :J, :K, :L, :M, :N)")};
    auto add = [&](int n, const QString &year, double pbbFactor) {
        // 20 districts x 10 villages x 10 blocks x up to 1000 serials.
        st.clearParams();
        st.bind(QStringLiteral("C"), code(10 * (1 + n / 100000), 3));
        st.bind(QStringLiteral("D"), code(1 + (n / 10000) % 10, 3));
        st.bind(QStringLiteral("E"), code(1 + (n / 1000) % 10, 3));
        st.bind(QStringLiteral("F"), code(1 + n % 1000, 4));
        st.bind(QStringLiteral("H"), year);
        st.bind(QStringLiteral("I"), QStringLiteral("WAJIB PAJAK %1").arg(n));
        const double luas = 100 + n % 400;
        const double bng = (n % 3) ? 36 + n % 90 : 0;
        st.bind(QStringLiteral("J"), luas);
        st.bind(QStringLiteral("K"), bng);
        st.bind(QStringLiteral("L"), luas * 614);
        st.bind(QStringLiteral("M"), bng * 1200);
        st.bind(QStringLiteral("N"), (luas * 614 + bng * 1200) * pbbFactor);
        c.exec(st);
    };
    c.begin();
    for (int n = 0; n < perYear; ++n)
        add(n, QStringLiteral("2024"), 1.0);
    for (int n = 0; n < perYear; ++n) {
        if (n % 100 == 7)
            continue;
        add(n, QStringLiteral("2023"), n % 10 == 3 ? 0.9 : 1.0);
    }
    for (int n = perYear; n < perYear + perYear / 100; ++n)
        add(n, QStringLiteral("2023"), 1.0);
    c.commit();
}

// Runs a bill statement and reads every column of every row, as any reader of it must.
qint64 bareStatement(Connection &c, const Statement &st, int *rows, double *cpu)
{
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer t;
    t.start();
    QSqlQuery q = c.stream(st);
    int n = 0;
    double sink = 0;
    while (q.next()) {
        for (int i = 0; i < 6; ++i)
            sink += q.value(i).toString().size();
        for (int i = 6; i < 11; ++i)
            sink += q.value(i).toDouble();
        ++n;
    }
    *rows = n;
    *cpu += double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    return sink < 0 ? -1 : t.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int perYear = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;

    // The office's setting, though the comparison only reads.
    test::TestEnv::Options options;
    options.forcedWrites = true;
    test::TestEnv env(options);
    IBMaster &m = env.master();
    QElapsedTimer t;
    t.start();
    fill(m.dbOra(), perYear);
    out << "bills per year: " << perYear << ", filled in " << t.elapsed() / 1000.0 << " s\n";

    CompareFilter f;
    f.thn1 = QStringLiteral("2024");
    f.thn2 = QStringLiteral("2023");
    const CompareFilter used = CompareRun::resolve(f, m.currentYear());

    // The machine may be shared: the best of a few rounds is the figure to compare.
    qint64 bestBare = -1, bestCompare = -1, bestExport = -1;
    QTemporaryDir exportDir;
    for (int round = 1; round <= 3; ++round) {
        int rows1 = 0, rows2 = 0;
        double bareCpu = 0;
        const qint64 bare1 =
            bareStatement(m.dbOra(), CompareRun::billStatement(used.thn1, used), &rows1, &bareCpu);
        const qint64 bare2 =
            bareStatement(m.dbOra(), CompareRun::billStatement(used.thn2, used), &rows2, &bareCpu);

        RecordingSink sink;
        CompareRun run(m.dbOra(), m.basdat(), m.currentYear());
        t.restart();
        const std::clock_t cpu0 = std::clock();
        const CompareResult res = run.run(f, sink);
        const qint64 compareMs = t.elapsed();
        const double compareCpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        t.restart();
        const std::clock_t exportCpu0 = std::clock();
        const QList<CompareRow> picked = CompareRun::differing(res.rows, CompareChoice::Pbb);
        const int differing = int(picked.size());
        const ExportGrid grid = CompareModel::exportGrid(picked);
        const qint64 gridMs = t.elapsed();
        ExportGridToWorkbook(grid, QStringLiteral("Compare Data SPPT"), QStringLiteral("BENCH"),
                             QStringLiteral("Per : -"), exportDir.path());
        const qint64 exportMs = t.elapsed();
        const double exportCpu = double(std::clock() - exportCpu0) / CLOCKS_PER_SEC;

        out << "round " << round << ": bare statements " << (bare1 + bare2) / 1000.0 << " s (" << rows1
            << " + " << rows2 << " rows: " << bare1 / 1000.0 << " + " << bare2 / 1000.0 << " s, cpu "
            << bareCpu << " s); comparison " << compareMs / 1000.0 << " s, cpu " << compareCpu << " s ("
            << res.rows.size() << " rows, " << res.matched << " matched, " << res.taxDiffering()
            << " red); PBB export of " << differing << " rows to a workbook " << exportMs / 1000.0
            << " s, cpu " << exportCpu << " s (grid " << gridMs / 1000.0 << " s)\n";
        out.flush();
        if (bestBare < 0 || bare1 + bare2 < bestBare)
            bestBare = bare1 + bare2;
        if (bestCompare < 0 || compareMs < bestCompare)
            bestCompare = compareMs;
        if (bestExport < 0 || exportMs < bestExport)
            bestExport = exportMs;
    }
    out << "best: bare statements " << bestBare / 1000.0 << " s, comparison " << bestCompare / 1000.0
        << " s (target <= 2 s for 2 x 200 000 bills), export " << bestExport / 1000.0
        << " s (target <= 0.3 s)\n";
    out << "comparison / bare statements: " << double(bestCompare) / double(qMax<qint64>(1, bestBare))
        << " (the rest is keys, matching and the list)\n";
    return 0;
}
