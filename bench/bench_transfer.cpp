// The transfer run with valuation and assessment over staged rows, in rows per second, next to
// the bare cost of the statements it sends (each kind of statement timed alone on the same
// databases and multiplied by how many of them the run sent). The run is measured with Firebird's
// forced writes on (as `setup` leaves every database) and off, each on fresh databases, with the
// page writes per staged row of the master database from MON$IO_STATS (with forced writes on
// every one is synchronous); the bare cost is taken on the chosen setting.
//
//   bench_transfer [--forced-writes on|off] [ROWS]
//                              (default on, 2000 staged rows: one per object; a third of the objects
//                              are staged with a building, whose row takes the place of the land row)

#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "sheetrows.h"
#include "testenv.h"
#include "transferrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace pbb;
using namespace pbb::test;

namespace {

const QString kYear = QStringLiteral("2026");

// Objects 0001 to 9000 of blocks 001, 002, ... of village 010.002.
QString blokOf(int i)
{
    return QStringLiteral("%1").arg(i / 9000 + 1, 3, 10, QLatin1Char('0'));
}

QString urutOf(int i)
{
    return QStringLiteral("%1").arg(i % 9000 + 1, 4, 10, QLatin1Char('0'));
}

SheetGrid spopGrid(int objects)
{
    QList<Cells> rows;
    for (int i = 0; i < objects; ++i)
        rows << withCells(spopCells(kYear, urutOf(i), "WAJIB PAJAK " + urutOf(i)),
                          {{"I", blokOf(i)}, {"P", "JL. MAWAR"}, {"X", QString::number(100 + i % 400)}});
    return cellsGrid(rows);
}

SheetGrid lspopGrid(int buildings)
{
    QList<Cells> rows;
    for (int i = 0; i < buildings; ++i)
        rows << withCells(lspopCells(kYear, urutOf(i), "1", "02", QString::number(36 + i % 200)),
                          {{"I", blokOf(i)}});
    return cellsGrid(rows);
}

void seedRules(TestEnv &env)
{
    const QStringList rules{
        "INSERT INTO PBB.KELAS_TANAH "
        "(KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,NILAI_MAX_TANAH,NILAI_PER_M2_TANAH) "
        "VALUES ('A20','2020',0,99999999,500)",
        "INSERT INTO PBB.KELAS_BANGUNAN "
        "(KD_KLS_BNG,THN_AWAL_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,NILAI_PER_M2_BNG) "
        "VALUES ('B01','2020',0,99999999,550)",
        "INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
        "VALUES ('35','19','2000','2099',0,1000000000000,0.1)",
        "INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) VALUES "
        "('35','19','2026',10000)",
        "INSERT INTO PBB.DAT_NIR (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_ZNT,THN_NIR_ZNT,NIR) "
        "VALUES ('35','19','010','002','AB','2026',500)",
        "INSERT INTO PBB.DBKB_JPB "
        "(KD_PROPINSI,KD_DATI2,THN_DBKB_JPB,KD_JPB,LANTAI_MIN_JPB,LANTAI_MAX_JPB,LUAS_MIN_JPB,"
        "LUAS_MAX_JPB,NILAI_DBKB_JPB) VALUES ('35','19','2020','02',1,99,0,99999,1200)"};
    for (const QString &sql : rules)
        env.national(sql);
}

// Milliseconds one statement of each kind takes alone, averaged over `n` runs.
double timed(int n, const std::function<void(int)> &one)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        one(i);
    return double(t.nsecsElapsed()) / 1e6 / n;
}

struct Measured
{
    double runMs = 0;
    int rows = 0;
    double writesPerRow = 0;
};

// One transfer run on fresh databases; with `report` the statements it sent and their bare cost
// on the same databases are printed.
Measured measure(int rows, bool forcedWrites, bool report)
{
    const int objects = rows;
    const int buildings = rows / 3;
    {
        TestEnv::Options envOptions;
        envOptions.forcedWrites = forcedWrites;
        TestEnv env(envOptions);
        seedRules(env);
        RecordingSink quiet;
        const SheetGrid spop = spopGrid(objects);
        ImportContext s{.master = env.master(), .grid = spop, .loadedRowCount = objects, .sink = quiet};
        runImport(ImportCategory::Spop, s);
        const SheetGrid lspop = lspopGrid(buildings);
        ImportContext l{.master = env.master(), .grid = lspop, .loadedRowCount = buildings, .sink = quiet};
        runImport(ImportCategory::Lspop, l);

        IBMaster &m = env.master();
        const qint64 w0 = m.basdat().writeCount(), r0 = m.basdat().readCount();
        const qint64 nw0 = m.dbOra().writeCount(), nr0 = m.dbOra().readCount();
        TransferRun::Options o;
        o.filter.terpilih = true;
        o.filter.year = kYear;
        o.year = o.filter.year;
        o.nilai = true;
        o.langsungSppt = true;
        const qint64 pages0 = test::pageWrites(m.basdat());
        QElapsedTimer t;
        t.start();
        const TransferRun::Result result = TransferRun(m, quiet).run(o);
        const double runMs = double(t.nsecsElapsed()) / 1e6;
        const Measured measured{runMs, result.rows,
                                double(test::pageWrites(m.basdat()) - pages0) / std::max(1, result.rows)};
        if (!report)
            return measured;
        const qint64 masterWrites = m.basdat().writeCount() - w0, masterReads = m.basdat().readCount() - r0;
        const qint64 nationalWrites = m.dbOra().writeCount() - nw0,
                     nationalReads = m.dbOra().readCount() - nr0;

        // The bare cost: a keyed update and a keyed look-up on each side, timed alone.
        const double masterWriteMs = timed(200, [&](int i) {
            m.basdat().exec(
                Statement{"UPDATE DAT_OP_BUMI SET NILAI_SISTEM_BUMI=:V WHERE KD_PROPINSI='35' AND "
                          "KD_DATI2='19' AND KD_KECAMATAN='010' AND KD_KELURAHAN='002' AND KD_BLOK='001' AND "
                          "NO_URUT='0001' AND KD_JNS_OP='0' AND NO_BUMI=1"}
                    .bind(":V", i));
        });
        const double masterReadMs = timed(200, [&](int) {
            m.basdat().select(
                Statement{"SELECT * FROM DAT_OBJEK_PAJAK WHERE KD_KECAMATAN='010' AND KD_KELURAHAN='002' "
                          "AND KD_BLOK='001' AND NO_URUT='0001' AND KD_JNS_OP='0' AND KD_PROPINSI='35' "
                          "AND KD_DATI2='19'"});
        });
        const double nationalWriteMs = timed(200, [&](int i) {
            m.dbOra().exec(
                Statement{"UPDATE PBB.DAT_OP_BUMI SET NILAI_SISTEM_BUMI=:V WHERE KD_PROPINSI='35' AND "
                          "KD_DATI2='19' AND KD_KECAMATAN='010' AND KD_KELURAHAN='002' AND KD_BLOK='001' AND "
                          "NO_URUT='0001' AND KD_JNS_OP='0' AND NO_BUMI=1"}
                    .bind(":V", i));
        });
        const double nationalReadMs = timed(200, [&](int) {
            m.dbOra().select(
                Statement{"SELECT * FROM PBB.DAT_OBJEK_PAJAK WHERE KD_KECAMATAN='010' AND KD_KELURAHAN='002' "
                          "AND KD_BLOK='001' AND NO_URUT='0001' AND KD_JNS_OP='0' AND KD_PROPINSI='35' "
                          "AND KD_DATI2='19'"});
        });
        const double bareMs = masterWrites * masterWriteMs + masterReads * masterReadMs +
                              nationalWrites * nationalWriteMs + nationalReads * nationalReadMs;
        const int bills =
            m.dbOra().scalar(Statement{"SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2026'"}).toInt();

        std::printf("staged rows      %d (%d objects, %d of them with a building), bills written %d\n",
                    result.rows, objects, buildings, bills);
        std::printf("statements       master %lld writes + %lld reads, national %lld writes + %lld reads\n",
                    static_cast<long long>(masterWrites), static_cast<long long>(masterReads),
                    static_cast<long long>(nationalWrites), static_cast<long long>(nationalReads));
        std::printf("transfer run     %.0f ms, %.1f rows/s, %.2f page writes/row (forced writes %s)\n", runMs,
                    result.rows * 1000.0 / runMs, measured.writesPerRow, forcedWrites ? "on" : "off");
        std::printf("bare statements  %.0f ms, %.1f rows/s (run/bare time %.2f)\n", bareMs,
                    result.rows * 1000.0 / bareMs, runMs / bareMs);
        return measured;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool forcedWrites = true;
    if (const qsizetype fw = args.indexOf(QStringLiteral("--forced-writes")); fw >= 0) {
        const QString v = fw + 1 < args.size() ? args.at(fw + 1) : QString();
        if (v != QLatin1String("on") && v != QLatin1String("off")) {
            std::fprintf(stderr, "usage: bench_transfer [--forced-writes on|off] [ROWS]\n");
            return 2;
        }
        forcedWrites = v == QLatin1String("on");
        args.remove(fw, 2);
    }
    const int rows = !args.isEmpty() ? std::max(3, args.at(0).toInt()) : 2000;
    try {
        const Measured chosen = measure(rows, forcedWrites, true);
        const Measured other = measure(rows, !forcedWrites, false);
        const Measured &on = forcedWrites ? chosen : other;
        const Measured &off = forcedWrites ? other : chosen;
        std::printf(
            "forced writes on %.0f ms, %.1f rows/s, %.2f page writes/row; off %.0f ms, %.1f rows/s, %.2f "
            "page writes/row\n",
            on.runMs, on.rows * 1000.0 / on.runMs, on.writesPerRow, off.runMs, off.rows * 1000.0 / off.runMs,
            off.writesPerRow);
        std::printf("forced writes on / off: %.1f %% (target >= 70 %%)\n", off.runMs / on.runMs * 100.0);
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
