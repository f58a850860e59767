// Bill generation (Penetapan) over synthetic objects on the embedded databases: 3 000 objects by
// default, or the count given. Prints bills per second next to the time the same statements take
// when they are simply run one after another with ready values and committed the same way, the
// page writes per bill of the local database from MON$IO_STATS, and the run with Firebird's forced
// writes on against the run with them off. The chosen setting (on unless "--forced-writes off",
// as `setup` leaves every database; with them on every page write is synchronous) is the run's
// and the bare statements'. Each side runs on an office of its own.
//
// Usage: bench_penetapan [--forced-writes on|off] [OBJECTS]

#include "billcopy.h"
#include "connection.h"
#include "ibmaster.h"
#include "nop.h"
#include "penetapan.h"
#include "penetapanstatements.h"
#include "runsink.h"
#include "sheetgrid.h"
#include "statement.h"
#include "taxrules.h"
#include "testenv.h"
#include "unitgroups.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace pbb;

namespace {

QString code(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

struct Obj
{
    QString kec, kel, blok, urut;
    double luasBumi, njopBumi, luasBng, njopBng;
};

Obj objectNo(int n)
{
    Obj o;
    o.kec = code(10 + 10 * (n / 10000), 3);
    o.kel = code(1 + (n / 1000) % 10, 3);
    o.blok = code(1 + (n / 100) % 10, 3);
    o.urut = code(1 + n % 100, 4);
    o.luasBumi = 100 + n % 400;
    o.njopBumi = o.luasBumi * (150 + n % 900);
    // Two objects in three have a building.
    o.luasBng = (n % 3) ? 36 + n % 90 : 0;
    o.njopBng = o.luasBng * (400 + n % 300);
    return o;
}

void exec(Connection &c, const QString &sql, const QVariantList &values)
{
    Statement st{sql};
    for (int i = 0; i < values.size(); ++i)
        st.bind(QStringLiteral(":V%1").arg(i), values.at(i));
    c.exec(st);
}

void fill(IBMaster &m, int count)
{
    Connection &ora = m.dbOra();
    ora.begin();
    const QString land = QStringLiteral(
        "INSERT INTO PBB.KELAS_TANAH (KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,NILAI_MAX_TANAH,"
        "NILAI_PER_M2_TANAH) VALUES (:V0,'2011',:V1,:V2,:V3)");
    const QString bng = QStringLiteral(
        "INSERT INTO PBB.KELAS_BANGUNAN (KD_KLS_BNG,THN_AWAL_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,"
        "NILAI_PER_M2_BNG) VALUES (:V0,'2011',:V1,:V2,:V3)");
    for (int k = 0; k < 50; ++k) {
        exec(
            ora, land,
            {QStringLiteral("A%1").arg(k, 2, 10, QLatin1Char('0')), k * 25.0, (k + 1) * 25.0, k * 25.0 + 12});
        exec(
            ora, bng,
            {QStringLiteral("B%1").arg(k, 2, 10, QLatin1Char('0')), k * 20.0, (k + 1) * 20.0, k * 20.0 + 10});
    }
    exec(ora,
         QStringLiteral(
             "INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
             "VALUES ('35','19','2000','2099',0,1000000000,0.1)"),
         {});
    exec(ora,
         QStringLiteral(
             "INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
             "VALUES ('35','19','2000','2099',1000000000.01,99999999999999,0.2)"),
         {});
    exec(
        ora,
        QStringLiteral("INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) "
                       "VALUES ('35','19','2021',10000)"),
        {});
    for (int n = 0; n < count; ++n) {
        const Obj o = objectNo(n);
        const QString id = QStringLiteral("3519") + o.kec + o.kel + o.blok + o.urut + QStringLiteral("0");
        exec(ora,
             QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK "
                            "(SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,NIK) "
                            "VALUES (:V0,:V1,'JL. MELATI','001','002','BANJARSARI','TORVAN',:V2)"),
             {id, QStringLiteral("WAJIB PAJAK %1").arg(n),
              n % 5 ? QStringLiteral("35190000%1").arg(n) : QStringLiteral("-")});
        exec(ora,
             QStringLiteral("INSERT INTO PBB.DAT_OBJEK_PAJAK "
                            "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                            "KD_JNS_OP,SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP,TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_"
                            "BUMI,NJOP_BNG,"
                            "NIP_PEREKAM_OP) VALUES "
                            "('35','19',:V0,:V1,:V2,:V3,'0',:V4,'20210001001',:V5,:V6,:V7,:V8,'1965')"),
             {o.kec, o.kel, o.blok, o.urut, id, o.luasBumi, o.luasBng, o.njopBumi, o.njopBng});
        // Every third object already has an unpaid bill of 2021; every fiftieth has paid it.
        if (n % 3 == 0)
            exec(ora,
                 QStringLiteral(
                     "INSERT INTO PBB.SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                     "KD_JNS_OP,THN_PAJAK_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT) VALUES "
                     "('35','19',:V0,:V1,:V2,:V3,'0','2021',1)"),
                 {o.kec, o.kel, o.blok, o.urut});
        if (n % 50 == 0)
            exec(
                ora,
                QStringLiteral(
                    "INSERT INTO PBB.PEMBAYARAN_SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,"
                    "NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,PEMBAYARAN_SPPT_KE,JML_SPPT_YG_DIBAYAR) "
                    "VALUES ('35','19',:V0,:V1,:V2,:V3,'0','2021',1,1)"),
                {o.kec, o.kel, o.blok, o.urut});
    }
    ora.commit();
    exec(m.basdat(), QStringLiteral("INSERT INTO STIMULUS (NMIN,NMAX,PROSEN) VALUES (0,50000000,5)"), {});
}

// The statements one object costs, as the run builds them, run with ready values: no class
// arithmetic, no tax computation beyond its three rule look-ups, no log.
int bareObject(IBMaster &m, TaxRules &rules, const Obj &o, const QString &year, RunSink &sink)
{
    Connection &ora = m.dbOra();
    const Nop object =
        Nop::make(m.kdPropinsi(), m.kdDati2(), o.kec, o.kel, o.blok, o.urut, QStringLiteral("0"));
    int n = 0;
    ora.select(objectWithSubjectStatement(object)), ++n;
    ora.select(landClassStatement(o.njopBumi / o.luasBumi, year)), ++n;
    ora.select(individualValueStatement(object)), ++n;
    if (o.luasBng > 0)
        ora.select(buildingClassStatement(o.njopBng / o.luasBng, year)), ++n;
    const bool billed = !ora.select(billOfYearStatement(object, year)).isEmpty();
    ++n;
    const bool paid = !ora.select(paymentOfYearStatement(object, year)).isEmpty();
    ++n;
    if (billed && !paid)
        ora.exec(deleteBillOfYearStatement(object, year)), ++n;
    if (paid)
        return n;
    rules.LiHaT_TaRiF(QStringLiteral("TARIF"), year, o.njopBumi * 1000), ++n;
    rules.sTiMuLuS(QStringLiteral("STIMULUS"), o.njopBumi * 1000), ++n;
    rules.LiHaT_TaRiF(QStringLiteral("MINIMAL"), year, 3.0), ++n;
    // The bill insert as the run writes it, building lines only for objects with a building.
    const bool building = o.luasBng > 0;
    Statement ins = billInsertStatement(building);
    const QDateTime now = QDateTime::currentDateTime();
    ins.bind(":P01", m.kdPropinsi()).bind(":P02", m.kdDati2()).bind(":P03", o.kec).bind(":P04", o.kel);
    ins.bind(":P05", o.blok).bind(":P06", o.urut).bind(":P07", QStringLiteral("0")).bind(":P08", year);
    ins.bind(":P08A", 1)
        .bind(":P08B", QStringLiteral("01"))
        .bind(":P08C", QStringLiteral("01"))
        .bind(":P09", QStringLiteral("99"));
    for (const char *p : {":P10", ":P11", ":P11A", ":P12", ":P13", ":P14", ":P15", ":P15A", ":P15B", ":P16",
                          ":P17", ":P18", ":P35", ":P36", ":P37", ":P38", ":P43"})
        ins.bind(QLatin1String(p), QStringLiteral("X"));
    ins.bind(":P21", QDate(year.toInt(), 9, 30))
        .bind(":P22", o.luasBumi)
        .bind(":P24", 1000.0)
        .bind(":P26", 3000.0);
    if (building) {
        ins.bind(":P19", QStringLiteral("B01")).bind(":P20", QStringLiteral("2011")).bind(":P23", o.luasBng);
        ins.bind(":P25", 2000.0).bind(":P27", 10000000);
    }
    ins.bind(":P28", 3.0).bind(":P28A", 0).bind(":P29", 10000.0);
    ins.bind(":P30", QStringLiteral("0")).bind(":P31", QStringLiteral("0")).bind(":P32", QStringLiteral("0"));
    ins.bind(":P33", now).bind(":P34", now);
    ins.bind(":P39", 5.0).bind(":P40", 0.15).bind(":P41", 2.85).bind(":P42", 0.15);
    ora.exec(ins), ++n;
    ora.exec(assessedMarkStatement(object)), ++n;
    // Read-back and the local procedure call: two statements.
    copyBillToBasdat(m, o.kec, o.kel, o.blok, o.urut, year, sink);
    return n + 2;
}

class QuietSink : public RunSink
{
public:
    void log(const QString &) override { ++lines; }
    int lines = 0;
};

struct Measured
{
    double ms = 0;
    int bills = 0;
    double writesPerBill = 0;
    int logLines = 0;
};

SheetGrid listOf(int count)
{
    SheetGrid grid(count + 1, 6);
    for (int n = 0; n < count; ++n) {
        const Obj o = objectNo(n);
        grid.setCell(n + 1, 0, o.kec);
        grid.setCell(n + 1, 1, o.kel);
        grid.setCell(n + 1, 2, o.blok);
        grid.setCell(n + 1, 3, o.urut);
        grid.setCell(n + 1, 4, QStringLiteral("0"));
        grid.setCell(n + 1, 5, QStringLiteral("WAJIB PAJAK %1").arg(n));
    }
    return grid;
}

int billsWritten(IBMaster &m)
{
    return m.dbOra()
        .scalar(Statement{
            QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2021' AND NJOP_SPPT>0")})
        .toInt();
}

// `work` timed on a fresh office filled with `count` objects, with the given setting.
Measured measureOn(bool forcedWrites, int count, const std::function<void(IBMaster &, QuietSink &)> &work)
{
    test::TestEnv::Options options;
    options.forcedWrites = forcedWrites;
    test::TestEnv env(options);
    IBMaster &m = env.master();
    fill(m, count);
    QuietSink sink;
    const qint64 writes = test::pageWrites(m.basdat());
    QElapsedTimer t;
    t.start();
    work(m, sink);
    Measured r;
    r.ms = double(std::max<qint64>(1, t.elapsed()));
    r.bills = billsWritten(m);
    r.writesPerBill = double(test::pageWrites(m.basdat()) - writes) / qMax(1, r.bills);
    r.logLines = sink.lines;
    return r;
}

Measured penetapanRun(bool forcedWrites, int count, const SheetGrid &grid)
{
    return measureOn(forcedWrites, count, [&](IBMaster &m, QuietSink &sink) {
        Penetapan(m, grid, count, QStringLiteral("2021"), sink);
    });
}

// The same statements with ready values, each object's in one unit and the units committed in
// the run's groups.
Measured bareRun(bool forcedWrites, int count, long &statements)
{
    statements = 0;
    return measureOn(forcedWrites, count, [&](IBMaster &m, QuietSink &sink) {
        TaxRules rules(m);
        UnitGroups units(m.dbOra(), m.basdat());
        for (int n = 0; n < count; ++n) {
            units.boundary();
            statements += bareObject(m, rules, objectNo(n), QStringLiteral("2021"), sink);
        }
        units.commit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool forcedWrites = true;
    if (!test::takeForcedWritesOption(args, forcedWrites)) {
        std::fprintf(stderr, "usage: bench_penetapan [--forced-writes on|off] [OBJECTS]\n");
        return 2;
    }
    const int count = args.isEmpty() ? 3000 : std::max(1, args.at(0).toInt());
    const SheetGrid grid = listOf(count);
    QTextStream out(stdout);
    const char *setting = forcedWrites ? "on" : "off";
    out << "objects: " << count << "\n";
    out.flush();

    // Each side on an office of its own filled alike, so none pays for what another left behind.
    const Measured run = penetapanRun(forcedWrites, count, grid);
    const Measured other = penetapanRun(!forcedWrites, count, grid);
    long statements = 0;
    const Measured bare = bareRun(forcedWrites, count, statements);
    const Measured &on = forcedWrites ? run : other;
    const Measured &off = forcedWrites ? other : run;

    const auto rate = [](const Measured &m) { return qRound(m.bills / (m.ms / 1000.0)); };
    out << "Penetapan (forced writes " << setting << "): " << run.bills << " bills in " << run.ms / 1000.0
        << " s = " << rate(run) << " bills/s, " << QString::number(run.writesPerBill, 'f', 2)
        << " page writes per bill of the local database (" << run.logLines << " log lines)\n";
    out << "bare statements (forced writes " << setting << "): " << statements << " in " << bare.ms / 1000.0
        << " s = " << qRound(statements / (bare.ms / 1000.0)) << " statements/s, " << rate(bare)
        << " objects/s, " << QString::number(bare.writesPerBill, 'f', 2) << " page writes per bill\n";
    out << "forced writes on " << rate(on) << " bills/s (" << QString::number(on.writesPerBill, 'f', 2)
        << " page writes per bill), off " << rate(off) << " bills/s: on / off "
        << QString::number(off.ms / on.ms * 100.0, 'f', 1) << " %\n";
    out << "run / bare: " << QString::number(run.ms / bare.ms, 'f', 2) << "\n";
    return 0;
}
