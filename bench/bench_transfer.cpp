// The transfer run with valuation and assessment over staged rows, in rows per second, next to
// a replay of the very statements it sent: recorded once (text, bound values, connection, commit
// points, in order) and sent again in the same order on a twin office (same staged rows, fresh
// databases) with nothing of the run's own work between them, so run / replay is at least 1 but
// for noise. The run is measured with Firebird's forced writes on (as `setup` leaves every
// database) and off, each on fresh databases, with the page writes per staged row of the master
// database from MON$IO_STATS (with forced writes on every one is synchronous); the replay runs on
// the chosen setting. With the national schema on the PostgreSQL server of PBB_PG_HOST the
// round trips to it are counted from the client library's own message trace.
//
//   bench_transfer [--forced-writes on|off] [--national sqlite|postgres] [ROWS]
//                              (default on, sqlite, 2000 staged rows: one per object; a third of the
//                              objects are staged with a building, whose row takes the place of
//                              the land row)

#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "sheetrows.h"
#include "statementrecording.h"
#include "testenv.h"
#include "transferrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <stdio.h>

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

// Round trips a PostgreSQL session makes while this lives: the queries (simple protocol) and
// the syncs (extended protocol) in libpq's trace of the messages it sends, counted as the trace
// is written, never stored.
class RoundTrips
{
public:
    explicit RoundTrips(Connection &national)
    {
        const QVariant handle = national.db().driver()->handle();
        // The driver's handle names the client library's connection by its struct's own name.
        if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
            return;
        m_conn = *static_cast<PGconn *const *>(handle.constData());
        cookie_io_functions_t io{};
        io.write = [](void *self, const char *data, size_t size) -> ssize_t {
            static_cast<RoundTrips *>(self)->scan(data, size);
            return ssize_t(size);
        };
        m_trace = fopencookie(this, "w", io);
        PQtrace(m_conn, m_trace);
        PQsetTraceFlags(m_conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~RoundTrips() { stop(); }
    RoundTrips(const RoundTrips &) = delete;
    RoundTrips &operator=(const RoundTrips &) = delete;

    bool counting() const { return m_conn != nullptr; }
    qint64 stop()
    {
        if (m_conn) {
            PQuntrace(m_conn);
            m_conn = nullptr;
        }
        if (m_trace) {
            std::fclose(m_trace);
            m_trace = nullptr;
        }
        return m_count;
    }

private:
    // Each trace line starts "F\t<length>\t<message>" for what the client sends; the start of
    // each line is enough.
    void scan(const char *data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] != '\n') {
                if (m_line.size() < 40)
                    m_line += data[i];
                continue;
            }
            const QList<QByteArray> fields = m_line.split('\t');
            if (fields.value(0) == "F" && (fields.value(2) == "Query" || fields.value(2) == "Sync"))
                ++m_count;
            m_line.clear();
        }
    }

    PGconn *m_conn = nullptr;
    FILE *m_trace = nullptr;
    QByteArray m_line;
    qint64 m_count = 0;
};

struct Measured
{
    double runMs = 0;
    int rows = 0;
    double writesPerRow = 0;
};

struct Bench
{
    int rows = 2000;
    bool forcedWrites = true;
    bool postgres = false;
};

// A fresh office with `rows` staged rows: one per object, a third of them with a building.
std::unique_ptr<TestEnv> stagedOffice(const Bench &b, bool forcedWrites)
{
    TestEnv::Options envOptions;
    envOptions.forcedWrites = forcedWrites;
    envOptions.postgres = b.postgres;
    auto env = std::make_unique<TestEnv>(envOptions);
    seedRules(*env);
    RecordingSink quiet;
    const SheetGrid spop = spopGrid(b.rows);
    ImportContext s{.master = env->master(), .grid = spop, .loadedRowCount = b.rows, .sink = quiet};
    runImport(ImportCategory::Spop, s);
    const int buildings = b.rows / 3;
    const SheetGrid lspop = lspopGrid(buildings);
    ImportContext l{.master = env->master(), .grid = lspop, .loadedRowCount = buildings, .sink = quiet};
    runImport(ImportCategory::Lspop, l);
    return env;
}

// One transfer run with valuation and assessment on fresh databases; with `report` the
// statements it sent are recorded, replayed on a twin office and the figures printed.
Measured measure(const Bench &b, bool forcedWrites, bool report)
{
    std::optional<StatementRecording> recording;
    Measured measured;
    qint64 runTrips = 0;
    bool countTrips = false;
    {
        const std::unique_ptr<TestEnv> env = stagedOffice(b, forcedWrites);
        IBMaster &m = env->master();
        TransferRun::Options o;
        o.filter.terpilih = true;
        o.filter.year = kYear;
        o.year = o.filter.year;
        o.nilai = true;
        o.langsungSppt = true;
        RecordingSink quiet;
        const qint64 pages0 = test::pageWrites(m.basdat());
        std::optional<RoundTrips> trips;
        if (report) {
            recording.emplace(m);
            trips.emplace(m.dbOra());
        }
        QElapsedTimer t;
        t.start();
        const TransferRun::Result result = TransferRun(m, quiet).run(o);
        measured.runMs = double(t.nsecsElapsed()) / 1e6;
        measured.rows = result.rows;
        if (!report) {
            measured.writesPerRow = double(test::pageWrites(m.basdat()) - pages0) / std::max(1, result.rows);
            return measured;
        }
        countTrips = trips->counting();
        runTrips = trips->stop();
        recording->stop();
        measured.writesPerRow = double(test::pageWrites(m.basdat()) - pages0) / std::max(1, result.rows);
        using Kind = StatementObserver::Kind;
        const int bills =
            m.dbOra().scalar(Statement{"SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2026'"}).toInt();
        std::printf("staged rows      %d (%d objects, %d of them with a building), bills written %d\n",
                    result.rows, b.rows, b.rows / 3, bills);
        std::printf("statements       master %lld writes + %lld reads, national %lld writes + %lld reads; "
                    "commits master %lld, national %lld\n",
                    static_cast<long long>(recording->count(false, Kind::Write)),
                    static_cast<long long>(recording->count(false, Kind::Read)),
                    static_cast<long long>(recording->count(true, Kind::Write)),
                    static_cast<long long>(recording->count(true, Kind::Read)),
                    static_cast<long long>(recording->count(false, Kind::Commit)),
                    static_cast<long long>(recording->count(true, Kind::Commit)));
        std::printf("transfer run     %.0f ms, %.1f rows/s, %.2f page writes/row (forced writes %s)\n",
                    measured.runMs, result.rows * 1000.0 / measured.runMs, measured.writesPerRow,
                    forcedWrites ? "on" : "off");
    }
    // Twin offices: the same staged rows on fresh databases, the run's statements sent alone.
    // The faster of two replays is the anchor, so a slow moment of a busy disk during the
    // replay cannot bring run / replay below 1.
    double replayMs = 0;
    qint64 replayTrips = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::unique_ptr<TestEnv> twin = stagedOffice(b, forcedWrites);
        std::optional<RoundTrips> trips(std::in_place, twin->master().dbOra());
        QElapsedTimer t;
        t.start();
        recording->replay(twin->master());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        replayTrips = trips->stop();
        replayMs = attempt == 0 ? ms : std::min(replayMs, ms);
    }
    std::printf("replay (best of 2) %.0f ms, %.1f rows/s, %lld statements and transaction ends in order "
                "(run / replay time %.2f)\n",
                replayMs, measured.rows * 1000.0 / replayMs, static_cast<long long>(recording->all().size()),
                measured.runMs / replayMs);
    if (countTrips)
        std::printf("round trips      national server: run %.1f per staged row (%lld), replay %.1f (target "
                    "<= 20)\n",
                    double(runTrips) / std::max(1, measured.rows), static_cast<long long>(runTrips),
                    double(replayTrips) / std::max(1, measured.rows));
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Bench b;
    const auto option = [&](const QString &name, const QString &yes, const QString &no, bool &value) {
        const qsizetype at = args.indexOf(name);
        if (at < 0)
            return true;
        const QString v = at + 1 < args.size() ? args.at(at + 1) : QString();
        if (v != yes && v != no)
            return false;
        value = v == yes;
        args.remove(at, 2);
        return true;
    };
    if (!option(QStringLiteral("--forced-writes"), QStringLiteral("on"), QStringLiteral("off"),
                b.forcedWrites) ||
        !option(QStringLiteral("--national"), QStringLiteral("postgres"), QStringLiteral("sqlite"),
                b.postgres)) {
        std::fprintf(stderr,
                     "usage: bench_transfer [--forced-writes on|off] [--national sqlite|postgres] [ROWS]\n");
        return 2;
    }
    if (!args.isEmpty())
        b.rows = std::max(3, args.at(0).toInt());
    try {
        const Measured chosen = measure(b, b.forcedWrites, true);
        const Measured other = measure(b, !b.forcedWrites, false);
        const Measured &on = b.forcedWrites ? chosen : other;
        const Measured &off = b.forcedWrites ? other : chosen;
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
