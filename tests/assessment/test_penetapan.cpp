// Bill generation through both entry points, on the embedded databases or (built with
// PBB_NATIONAL_PG) with the national schema on the PostgreSQL server of PBB_PG_HOST, or (built
// with PBB_NATIONAL_ODBC) on that server through QODBC and PostgreSQL's ODBC driver.
#include "billcopy.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "penetapan.h"
#include "runsink.h"
#include "sheetrows.h"
#include "statement.h"
#include "testenv.h"
#include "verifycodes.h"

#include <QTest>
#include <memory>

using namespace pbb;
using pbb::test::listGrid;
using pbb::test::TestEnv;

namespace {

// Selects which entry point assess drives: the grid-based Penetapan or the staged-row Input_SPPT.
enum Entry { ViaPenetapan, ViaInputSppt };

struct Subject
{
    QString id, name, nik, npwp;
};

// One tax object under 010.002.003 with its subject. luasBumi and luasBng are areas in m2.
// njopBumi and njopBng are object totals; dividing each by its area gives the value per m2 that
// picks a class.
struct Object
{
    QString urut, jns = QStringLiteral("0");
    Subject subject;
    double luasBumi = 0, njopBumi = 0, luasBng = 0, njopBng = 0;
};

const Subject kSuparmi{QStringLiteral("351901000200300120"), QStringLiteral("SUPARMI"),
                       QStringLiteral("3519000000000001"), QStringLiteral("01.234.567.8-654.000")};
// This subject has the identity number "-" and no NPWP. addObject then stores the NPWP as NULL,
// and the land-only bill falls back to the subject identifier for NIK.
const Subject kWakijo{QStringLiteral("351901000200300130"), QStringLiteral("WAKIJO"), QStringLiteral("-"),
                      QString()};

// 010.002.003.0012.0: land 200 m2 worth 1 000 per m2 (class A10 of 2020: 1 050), building 100 m2
// worth 500 per m2 (class B01: 550); registered for the allowance.
const Object kHouse{QStringLiteral("0012"), QStringLiteral("0"), kSuparmi, 200, 200000, 100, 50000};
// 010.002.003.0013.0: land only, 100 m2 at 900 per m2 (class A20, the band whose upper limit is 900).
const Object kField{QStringLiteral("0013"), QStringLiteral("0"), kWakijo, 100, 90000, 0, 0};

// Builds the environment on the embedded databases by default, or on the PostgreSQL server for
// PBB_NATIONAL_PG and PBB_NATIONAL_ODBC builds. The unique_ptr keeps one TestEnv alive for the
// whole test.
std::unique_ptr<TestEnv> makeEnv()
{
    TestEnv::Options o;
#if defined(PBB_NATIONAL_PG)
    o.postgres = true;
#elif defined(PBB_NATIONAL_ODBC)
    o.odbc = true;
#endif
    return std::make_unique<TestEnv>(o);
}

// Binds values in order to :V0, :V1 and so on, so the SQL must name its placeholders with the same
// numbering as the list.
void exec(Connection &c, const QString &sql, const QVariantList &values)
{
    Statement st{sql};
    for (int i = 0; i < values.size(); ++i)
        st.bind(QStringLiteral(":V%1").arg(i), values.at(i));
    c.exec(st);
}

// Writes the subject only when its identifier is not present yet, because several objects share
// one subject and a second insert of the same identifier would duplicate it. The object always
// starts with FTTP 0, so a later FTTP of 1 shows that the assessment marked it. The SPOP form
// number is "2021" + urut + "001", for example "20210012001" for 0012.
void addObject(IBMaster &m, const Object &o)
{
    Connection &ora = m.dbOra();
    // A null QVariant of string type, so an empty NPWP is stored as SQL NULL rather than as an
    // empty text.
    const QVariant none = QVariant(QMetaType(QMetaType::QString));
    if (ora.select(
               Statement{QStringLiteral("SELECT 1 FROM PBB.DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID=:V0")}.bind(
                   ":V0", o.subject.id))
            .isEmpty())
        exec(ora,
             QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK "
                            "(SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,RW_WP,RT_WP,KELURAHAN_WP,"
                            "KOTA_WP,KD_POS_WP,TELP_WP,NPWP,STATUS_PEKERJAAN_WP,NIK,NAMA_LGKP) "
                            "VALUES (:V0,:V1,:V2,:V3,:V4,:V5,:V6,:V7,:V8,:V9,:V10,:V11,:V12,:V13)"),
             {o.subject.id, o.subject.name, "JL. MELATI", "B/7", "003", "012", "BANJARSARI", "TORVAN",
              "63411", "0351-1234", o.subject.npwp.isEmpty() ? none : QVariant(o.subject.npwp), "1",
              o.subject.nik, o.subject.name + " BINTI X"});
    exec(
        ora,
        QStringLiteral(
            "INSERT INTO PBB.DAT_OBJEK_PAJAK "
            "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
            "SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP,NO_PERSIL,JALAN_OP,TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_BUMI,"
            "NJOP_BNG,"
            "NIP_PEREKAM_OP,FTTP,FTWR) VALUES ('35','19','010','002','003',:V0,:V1,:V2,:V3,'P12','JL. MAWAR',"
            ":V4,:V5,:V6,:V7,'196501011990031001',0,'0')"),
        {o.urut, o.jns, o.subject.id, QStringLiteral("2021") + o.urut + QStringLiteral("001"), o.luasBumi,
         o.luasBng, o.njopBumi, o.njopBng});
}

// Classes, tariffs, minimum and stimulus of the test office.
void seedRules(IBMaster &m)
{
    Connection &ora = m.dbOra();
    const QString land = QStringLiteral(
        "INSERT INTO PBB.KELAS_TANAH (KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,NILAI_MAX_TANAH,"
        "NILAI_PER_M2_TANAH) VALUES (:V0,:V1,:V2,:V3,:V4)");
    // A10 has two definitions. The 2020 one, at 1 050 per m2, applies in 2021 over the 2011 one.
    // With 200 000 / 200 = 1 000 per m2 the house gets 200 × 1 050 × 1000 = 210 000 000.
    exec(ora, land, {"A10", "2011", 900, 1100, 1000});
    exec(ora, land, {"A10", "2020", 900, 1100, 1050});
    exec(ora, land, {"A11", "2022", 900, 1100, 1200}); // not yet valid in 2021
    exec(ora, land, {"A20", "2020", 100, 900, 500});
    exec(ora, land, {"XXX", "2020", 0, 99999999, 5}); // never chosen
    const QString bng = QStringLiteral(
        "INSERT INTO PBB.KELAS_BANGUNAN (KD_KLS_BNG,THN_AWAL_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,"
        "NILAI_PER_M2_BNG) VALUES (:V0,:V1,:V2,:V3,:V4)");
    // A value of 500 per m2 falls in B01, which gives 100 × 550 × 1000 = 55 000 000. B02 has price
    // 0, which penetapanClassEdgeCases relies on.
    exec(ora, bng, {"B01", "2020", 400, 600, 550});
    exec(ora, bng, {"B02", "2020", 600, 800, 0});
    const QString tarif = QStringLiteral(
        "INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
        "VALUES ('35','19',:V0,:V1,:V2,:V3,:V4)");
    // The tariff changes from 0.1 to 0.3 at 2022, so inputSpptYearsAndStagedValues can tell which
    // year's tariff was used.
    exec(ora, tarif, {"2000", "2021", 0, 1e12, 0.1});
    exec(ora, tarif, {"2022", "2099", 0, 1e12, 0.3});
    // The minimum of 10 000 exists only for 2021. It is what a bill with nothing due pays.
    exec(
        ora,
        QStringLiteral("INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) "
                       "VALUES ('35','19',:V0,:V1)"),
        {"2021", 10000});
    // The stimulus of 10 % is kept in the local database, not the national one. For the house, 10
    // % of 255 000 gives STX_RP 25 500 and a payable 229 500.
    exec(m.basdat(), QStringLiteral("INSERT INTO STIMULUS (NMIN,NMAX,PROSEN) VALUES (:V0,:V1,:V2)"),
         {0, 1e12, 10});
    // The NJOPTKP registration for 2021 is written for object 0012 only.
    exec(ora,
         QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK_NJOPTKP "
                        "(SUBJEK_PAJAK_ID,KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                        "KD_BLOK,NO_URUT,KD_JNS_OP,THN_NJOPTKP) VALUES "
                        "(:V0,'35','19','010','002','003','0012','0','2021')"),
         {kSuparmi.id});
    // The executed-process window subtracts the configured allowance; the same amount as the
    // import window's fixed one, so both entry points make the same bill.
    m.NjoptkpValue = 10000000;
}

// An old bill that every assessment would change: statuses '1', a fixed issue and print time, and
// the owner name 'OLD NAME'. It shows whether a run rewrote the bill or left it alone. The payable
// and debt both take :V3.
void addBill(IBMaster &m, const QString &urut, const QString &year, double payable,
             const QString &jns = QStringLiteral("0"))
{
    exec(m.dbOra(),
         QStringLiteral(
             "INSERT INTO PBB.SPPT "
             "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,"
             "NM_WP_SPPT,NJOP_SPPT,PBB_TERHUTANG_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT,STATUS_PEMBAYARAN_SPPT,"
             "STATUS_TAGIHAN_SPPT,"
             "STATUS_CETAK_SPPT,TGL_TERBIT_SPPT,TGL_CETAK_SPPT,KNOP) "
             "VALUES ('35','19','010','002','003',:V0,:V1,:V2,'OLD "
             "NAME',1,:V3,:V3,'1','1','1',:V4,:V4,'OLD')"),
         {urut, jns, year, payable, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))});
}

// A payment of the given year dated 2021-08-01. Its existence alone is what the tests use to make
// a year count as paid.
void addPayment(IBMaster &m, const QString &urut, const QString &year)
{
    exec(m.dbOra(),
         QStringLiteral("INSERT INTO PBB.PEMBAYARAN_SPPT "
                        "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
                        "THN_PAJAK_SPPT,PEMBAYARAN_SPPT_KE,JML_SPPT_YG_DIBAYAR,TGL_PEMBAYARAN_SPPT) "
                        "VALUES ('35','19','010','002','003',:V0,'0',:V1,1,12345,:V2)"),
         {urut, year, QDate(2021, 8, 1)});
}

// Does not filter by kind, so it returns every kind of the NOP, ordered by KD_JNS_OP.
// objectsDifferingOnlyInKindShareOneBill needs this to see stray bills of the other kind.
Rows nationalBill(IBMaster &m, const QString &urut, const QString &year)
{
    return m.dbOra().select(Statement{
        QStringLiteral("SELECT * FROM PBB.SPPT WHERE KD_KECAMATAN='010' AND KD_KELURAHAN='002' "
                       "AND KD_BLOK='003' AND NO_URUT=:V0 AND THN_PAJAK_SPPT=:V1 ORDER BY KD_JNS_OP")}
                                .bind(":V0", urut)
                                .bind(":V1", year));
}

// Reads the copy in the local database, which has no PBB schema prefix and no kind filter either.
Rows localBill(IBMaster &m, const QString &urut, const QString &year)
{
    return m.basdat().select(
        Statement{QStringLiteral("SELECT * FROM SPPT WHERE KD_KECAMATAN='010' AND KD_KELURAHAN='002' "
                                 "AND KD_BLOK='003' AND NO_URUT=:V0 AND THN_PAJAK_SPPT=:V1")}
            .bind(":V0", urut)
            .bind(":V1", year));
}

// Reads the object's mark. It starts at 0 from addObject and is 1 once a bill has been written for
// the object.
int fttp(IBMaster &m, const QString &urut, const QString &jns = QStringLiteral("0"))
{
    return m.dbOra()
        .scalar(Statement{
            QStringLiteral("SELECT FTTP FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT=:V0 AND KD_JNS_OP=:V1")}
                    .bind(":V0", urut)
                    .bind(":V1", jns))
        .toInt();
}

SheetGrid gridOf(const QList<QStringList> &rows)
{
    return listGrid({"KEC", "KEL", "BLOK", "URUT", "JNS", "NAMA"}, rows, 6);
}

// The staged row that a survey of the object would have left, as the transfer run reads it.
StagedBillRow stagedOf(const Object &o, const QString &year)
{
    StagedBillRow s;
    s.kdKecamatan = QStringLiteral("010");
    s.kdKelurahan = QStringLiteral("002");
    s.kdBlok = QStringLiteral("003");
    s.noUrut = o.urut;
    s.kdJnsOp = o.jns;
    s.thnPajakSppt = year;
    s.subjekPajakId = o.subject.id;
    s.nmWp = o.subject.name;
    s.jalanWp = QStringLiteral("JL. MELATI");
    s.blokKavNoWp = QStringLiteral("B/7");
    s.rwWp = QStringLiteral("003");
    s.rtWp = QStringLiteral("012");
    s.kelurahanWp = QStringLiteral("BANJARSARI");
    s.kotaWp = QStringLiteral("TORVAN");
    s.kdPosWp = QStringLiteral("63411");
    s.npwpd = o.subject.npwp;
    s.noPersil = QStringLiteral("P12");
    s.nipPerekamOp = QStringLiteral("196501011990031001");
    s.nik = o.subject.nik;
    s.noFormulirSpop = QStringLiteral("2021") + o.urut + QStringLiteral("001");
    s.totalLuasBumi = o.luasBumi;
    return s;
}

QString nopText(const Object &o)
{
    return QStringLiteral("010.002.003.") + o.urut + QLatin1Char('.') + o.jns;
}

void assess(Entry entry, IBMaster &m, const Object &o, RecordingSink &sink,
            const QString &year = QStringLiteral("2021"))
{
    // Penetapan gets a one-row grid with a count of 1. Input_SPPT gets the 18-character NOP and
    // "-" as the previous NOP; since that differs from the NOP, the call assesses.
    if (entry == ViaPenetapan) {
        const SheetGrid grid = gridOf({{"010", "002", "003", o.urut, o.jns, o.subject.name}});
        Penetapan(m, grid, 1, year, sink);
    } else {
        // The NOP is "3519" followed by the dotted NOP with its dots removed, for example
        // 351901000200300120 for the house.
        Input_SPPT(m, stagedOf(o, year), year, QStringLiteral("3519") + nopText(o).remove('.'),
                   QStringLiteral("-"), sink);
    }
}

double num(const Rows &r, const char *col)
{
    return r.number(0, QLatin1String(col));
}

QString txt(const Rows &r, const char *col)
{
    return r.text(0, QLatin1String(col));
}

} // namespace

class TestPenetapan : public QObject
{
    Q_OBJECT

    void entries()
    {
        QTest::addColumn<int>("entry");
        QTest::newRow("Penetapan") << int(ViaPenetapan);
        QTest::newRow("Input_SPPT") << int(ViaInputSppt);
    }

private slots:
    // Runs before every test. In the server builds it fails at once when no host is configured,
    // rather than letting each test fail while connecting.
    void init()
    {
#if defined(PBB_NATIONAL_PG) || defined(PBB_NATIONAL_ODBC)
        if (test::pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: the pg tests need the socket folder of a PostgreSQL server");
#endif
    }

    void newBillHasEveryColumn_data()
    {
        entries();
    }
    // The expected numbers trace as follows. Land is 210 000 000 and building 55 000 000, giving
    // 265 000 000. Subtracting the 10 000 000 allowance leaves 255 000 000. At 0.1 % that is 255
    // 000 due, and less the 10 % stimulus 229 500 is payable.
    void newBillHasEveryColumn()
    {
        QFETCH(int, entry);
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        RecordingSink sink;
        // The window is widened by 1 ms on each side, so a stored timestamp that is rounded still
        // falls between before and after.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        assess(Entry(entry), m, kHouse, sink);
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

        const Rows b = nationalBill(m, "0012", "2021");
        QCOMPARE(b.size(), 1);
        QCOMPARE(txt(b, "KD_PROPINSI"), QStringLiteral("35"));
        QCOMPARE(txt(b, "KD_DATI2"), QStringLiteral("19"));
        QCOMPARE(txt(b, "KD_KECAMATAN"), QStringLiteral("010"));
        QCOMPARE(txt(b, "KD_KELURAHAN"), QStringLiteral("002"));
        QCOMPARE(txt(b, "KD_BLOK"), QStringLiteral("003"));
        QCOMPARE(txt(b, "NO_URUT"), QStringLiteral("0012"));
        QCOMPARE(txt(b, "KD_JNS_OP"), QStringLiteral("0"));
        QCOMPARE(txt(b, "THN_PAJAK_SPPT"), QStringLiteral("2021"));
        QCOMPARE(b.value(0, "SIKLUS_SPPT").toInt(), 1);
        QCOMPARE(txt(b, "KD_KANWIL"), QStringLiteral("01"));
        QCOMPARE(txt(b, "KD_KANTOR"), QStringLiteral("01"));
        QCOMPARE(txt(b, "KD_TP"), QStringLiteral("99"));
        QCOMPARE(txt(b, "NM_WP_SPPT"), QStringLiteral("SUPARMI"));
        QCOMPARE(txt(b, "JLN_WP_SPPT"), QStringLiteral("JL. MELATI"));
        QCOMPARE(txt(b, "BLOK_KAV_NO_WP_SPPT"), QStringLiteral("B/7"));
        QCOMPARE(txt(b, "RW_WP_SPPT"), QStringLiteral("003"));
        QCOMPARE(txt(b, "RT_WP_SPPT"), QStringLiteral("012"));
        QCOMPARE(txt(b, "KELURAHAN_WP_SPPT"), QStringLiteral("BANJARSARI"));
        QCOMPARE(txt(b, "KOTA_WP_SPPT"), QStringLiteral("TORVAN"));
        QCOMPARE(txt(b, "KD_POS_WP_SPPT"), QStringLiteral("63411"));
        QCOMPARE(txt(b, "NPWP_SPPT"), QStringLiteral("01.234.567.8-654.000"));
        QCOMPARE(txt(b, "NO_PERSIL_SPPT"), QStringLiteral("P12"));
        QCOMPARE(txt(b, "KD_KLS_TANAH"), QStringLiteral("A10"));
        QCOMPARE(txt(b, "THN_AWAL_KLS_TANAH"), QStringLiteral("2020"));
        QCOMPARE(txt(b, "KD_KLS_BNG"), QStringLiteral("B01"));
        QCOMPARE(txt(b, "THN_AWAL_KLS_BNG"), QStringLiteral("2020"));
        // The due date is 30 September of the bill year. inputSpptYearsAndStagedValues checks 2022
        // the same way.
        QCOMPARE(storedDateTime(b.value(0, "TGL_JATUH_TEMPO_SPPT")).date(), QDate(2021, 9, 30));
        QCOMPARE(num(b, "LUAS_BUMI_SPPT"), 200.0);
        QCOMPARE(num(b, "LUAS_BNG_SPPT"), 100.0);
        QCOMPARE(num(b, "NJOP_BUMI_SPPT"), 210000000.0);
        QCOMPARE(num(b, "NJOP_BNG_SPPT"), 55000000.0);
        QCOMPARE(num(b, "NJOP_SPPT"), 265000000.0);
        QCOMPARE(num(b, "NJOPTKP_SPPT"), 10000000.0);
        QCOMPARE(num(b, "PBB_TERHUTANG_SPPT"), 255000.0);
        QCOMPARE(num(b, "FAKTOR_PENGURANG_SPPT"), 0.0);
        QCOMPARE(num(b, "PBB_YG_HARUS_DIBAYAR_SPPT"), 229500.0);
        QCOMPARE(txt(b, "STATUS_PEMBAYARAN_SPPT"), QStringLiteral("0"));
        QCOMPARE(txt(b, "STATUS_TAGIHAN_SPPT"), QStringLiteral("0"));
        QCOMPARE(txt(b, "STATUS_CETAK_SPPT"), QStringLiteral("0"));
        const QDateTime issued = storedDateTime(b.value(0, "TGL_TERBIT_SPPT"));
        QVERIFY2(issued >= before && issued <= after, qPrintable(issued.toString(Qt::ISODateWithMs)));
        QCOMPARE(storedDateTime(b.value(0, "TGL_CETAK_SPPT")), issued);
        QCOMPARE(txt(b, "NIP_PENCETAK_SPPT"), QStringLiteral("196501011990031001"));
        QCOMPARE(txt(b, "NIK"), QStringLiteral("3519000000000001"));
        // KNOP joins the parts with dots, except for a hyphen before the sequence number. This
        // differs from the fully dotted text used in the log lines.
        QCOMPARE(txt(b, "KNOP"), QStringLiteral("010.002.003-0012.0"));
        QCOMPARE(txt(b, "NO_FORMULIR_SPOP"), QStringLiteral("20210012001"));
        QCOMPARE(num(b, "STX"), 10.0);
        QCOMPARE(num(b, "STX_RP"), 25500.0);
        QCOMPARE(num(b, "STX_FINAL"), 229500.0);
        QCOMPARE(num(b, "SELISIH_STX"), 25500.0);
        // The digest is computed from the window year and the NOP parts, and it must match what
        // the program writes.
        QCOMPARE(txt(b, "QR2CODE"), objectDigest("2021", "010", "002", "003", "0012", "0"));
        QCOMPARE(fttp(m, "0012"), 1);
    }

    void landOnlyBillLeavesBuildingColumnsOut_data()
    {
        entries();
    }
    // The field's 90 000 / 100 = 900 per m2 gives class A20 at 500, so 100 × 500 × 1000 = 50 000
    // 000. No allowance is subtracted. At 0.1 % that is 50 000, and less the 10 % stimulus 45 000.
    void landOnlyBillLeavesBuildingColumnsOut()
    {
        QFETCH(int, entry);
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kField);
        RecordingSink sink;
        assess(Entry(entry), m, kField, sink);
        const Rows b = nationalBill(m, "0013", "2021");
        QCOMPARE(b.size(), 1);
        // The value per m2 (900) sits on the upper limit of A20 and the lower limit of A10.
        QCOMPARE(txt(b, "KD_KLS_TANAH"), QStringLiteral("A20"));
        QVERIFY(txt(b, "KD_KLS_BNG").isEmpty());
        QVERIFY(txt(b, "THN_AWAL_KLS_BNG").isEmpty());
        QCOMPARE(num(b, "LUAS_BNG_SPPT"), 0.0);
        QCOMPARE(num(b, "NJOP_BNG_SPPT"), 0.0);
        QCOMPARE(num(b, "NJOPTKP_SPPT"), 0.0);
        QCOMPARE(num(b, "NJOP_BUMI_SPPT"), 50000000.0);
        QCOMPARE(num(b, "NJOP_SPPT"), 50000000.0);
        QCOMPARE(num(b, "PBB_TERHUTANG_SPPT"), 50000.0); // base = land NJOP, nothing subtracted
        QCOMPARE(num(b, "PBB_YG_HARUS_DIBAYAR_SPPT"), 45000.0);
        // A subject without identity number: the bill names the subject identifier.
        QCOMPARE(txt(b, "NIK"), kWakijo.id);
        QVERIFY(txt(b, "NPWP_SPPT").isEmpty());
        QCOMPARE(fttp(m, "0013"), 1);
    }

    void unpaidBillIsRewritten_data()
    {
        entries();
    }
    // An unpaid bill for 2021 must be replaced by the fresh one: new name, amount, statuses and
    // issue time, plus a local copy. The 2020 bill keeps its 77.
    void unpaidBillIsRewritten()
    {
        QFETCH(int, entry);
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        addBill(m, "0012", "2021", 99);
        addBill(m, "0012", "2020", 77); // another year stays
        RecordingSink sink;
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        assess(Entry(entry), m, kHouse, sink);
        const Rows b = nationalBill(m, "0012", "2021");
        QCOMPARE(b.size(), 1);
        QCOMPARE(txt(b, "NM_WP_SPPT"), QStringLiteral("SUPARMI"));
        QCOMPARE(num(b, "PBB_YG_HARUS_DIBAYAR_SPPT"), 229500.0);
        QCOMPARE(txt(b, "STATUS_PEMBAYARAN_SPPT"), QStringLiteral("0"));
        QCOMPARE(txt(b, "STATUS_TAGIHAN_SPPT"), QStringLiteral("0"));
        QCOMPARE(txt(b, "STATUS_CETAK_SPPT"), QStringLiteral("0"));
        QVERIFY(storedDateTime(b.value(0, "TGL_TERBIT_SPPT")) >= before);
        QVERIFY(storedDateTime(b.value(0, "TGL_CETAK_SPPT")) >= before);
        QCOMPARE(num(nationalBill(m, "0012", "2020"), "PBB_YG_HARUS_DIBAYAR_SPPT"), 77.0);
        QCOMPARE(localBill(m, "0012", "2021").size(), 1);
    }

    void paidBillIsLeftAlone_data()
    {
        entries();
    }
    // With a payment for 2021, nothing may change. The old bill keeps its values and timestamp,
    // the object stays unmarked and no local copy appears. The log must also show no insert, no
    // local copy and no mark step.
    void paidBillIsLeftAlone()
    {
        QFETCH(int, entry);
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        addBill(m, "0012", "2021", 99);
        addPayment(m, "0012", "2021");
        RecordingSink sink;
        assess(Entry(entry), m, kHouse, sink);
        const Rows b = nationalBill(m, "0012", "2021");
        QCOMPARE(b.size(), 1);
        QCOMPARE(txt(b, "NM_WP_SPPT"), QStringLiteral("OLD NAME"));
        QCOMPARE(num(b, "PBB_YG_HARUS_DIBAYAR_SPPT"), 99.0);
        QCOMPARE(txt(b, "STATUS_PEMBAYARAN_SPPT"), QStringLiteral("1"));
        QCOMPARE(storedDateTime(b.value(0, "TGL_TERBIT_SPPT")), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(fttp(m, "0012"), 0);
        QCOMPARE(localBill(m, "0012", "2021").size(), 0);
        for (const QString &line : sink.lines) {
            QVERIFY2(!line.startsWith(QLatin1String("INSERT SPPT")), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("SPPT-BASDAT")), qPrintable(line));
            QVERIFY2(!line.startsWith(QLatin1String("BLOCK OBJEK PAJAK")), qPrintable(line));
        }
    }

    void paymentWithoutBillWritesNothing_data()
    {
        entries();
    }
    // A payment alone, with no bill, also blocks the year: no bill is created and the object is
    // not marked.
    void paymentWithoutBillWritesNothing()
    {
        QFETCH(int, entry);
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        addPayment(m, "0012", "2021");
        RecordingSink sink;
        assess(Entry(entry), m, kHouse, sink);
        QCOMPARE(nationalBill(m, "0012", "2021").size(), 0);
        QCOMPARE(fttp(m, "0012"), 0);
    }

    void localCopyEqualsNationalBill_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("building");
        QTest::newRow("Penetapan, building") << int(ViaPenetapan) << true;
        QTest::newRow("Penetapan, land only") << int(ViaPenetapan) << false;
        QTest::newRow("Input_SPPT, building") << int(ViaInputSppt) << true;
        QTest::newRow("Input_SPPT, land only") << int(ViaInputSppt) << false;
    }
    // The local copy must match the national bill for every shared text, number and date column.
    // This is checked for both entry points and for objects with and without a building. A local
    // bill inserted beforehand must be replaced, not duplicated.
    void localCopyEqualsNationalBill()
    {
        QFETCH(int, entry);
        QFETCH(bool, building);
        const Object &o = building ? kHouse : kField;
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, o);
        // A bill the local database already had is replaced by the new one.
        exec(m.basdat(),
             QStringLiteral(
                 "INSERT INTO SPPT "
                 "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,"
                 "NM_WP_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT) VALUES "
                 "('35','19','010','002','003',:V0,'0','2021','OLD',1)"),
             {o.urut});
        RecordingSink sink;
        assess(Entry(entry), m, o, sink);
        // pumps counts calls through the sink during the run; at least one is required.
        QVERIFY(sink.pumps >= 1);
        const Rows n = nationalBill(m, o.urut, "2021");
        const Rows l = localBill(m, o.urut, "2021");
        QCOMPARE(n.size(), 1);
        QCOMPARE(l.size(), 1);
        const QStringList texts{"KD_PROPINSI",
                                "KD_DATI2",
                                "KD_KECAMATAN",
                                "KD_KELURAHAN",
                                "KD_BLOK",
                                "NO_URUT",
                                "KD_JNS_OP",
                                "THN_PAJAK_SPPT",
                                "SIKLUS_SPPT",
                                "KD_KANWIL",
                                "KD_KANTOR",
                                "KD_TP",
                                "NM_WP_SPPT",
                                "JLN_WP_SPPT",
                                "BLOK_KAV_NO_WP_SPPT",
                                "RW_WP_SPPT",
                                "RT_WP_SPPT",
                                "KELURAHAN_WP_SPPT",
                                "KOTA_WP_SPPT",
                                "KD_POS_WP_SPPT",
                                "NPWP_SPPT",
                                "NO_PERSIL_SPPT",
                                "KD_KLS_TANAH",
                                "THN_AWAL_KLS_TANAH",
                                "KD_KLS_BNG",
                                "THN_AWAL_KLS_BNG",
                                "STATUS_PEMBAYARAN_SPPT",
                                "STATUS_TAGIHAN_SPPT",
                                "STATUS_CETAK_SPPT",
                                "NIP_PENCETAK_SPPT",
                                "NIK",
                                "KNOP",
                                "NO_FORMULIR_SPOP",
                                "QR2CODE"};
        for (const QString &c : texts)
            QVERIFY2(l.text(0, c) == n.text(0, c),
                     qPrintable(c + ": " + l.text(0, c) + " <> " + n.text(0, c)));
        const QStringList numbers{"LUAS_BUMI_SPPT",
                                  "LUAS_BNG_SPPT",
                                  "NJOP_BUMI_SPPT",
                                  "NJOP_BNG_SPPT",
                                  "NJOP_SPPT",
                                  "NJOPTKP_SPPT",
                                  "PBB_TERHUTANG_SPPT",
                                  "FAKTOR_PENGURANG_SPPT",
                                  "PBB_YG_HARUS_DIBAYAR_SPPT",
                                  "STX",
                                  "STX_RP",
                                  "STX_FINAL",
                                  "SELISIH_STX"};
        for (const QString &c : numbers)
            QVERIFY2(l.number(0, c) == n.number(0, c), qPrintable(c));
        // Dates go through storedDateTime on both sides, so the two databases' date
        // representations are compared as QDateTime values.
        for (const char *c : {"TGL_JATUH_TEMPO_SPPT", "TGL_TERBIT_SPPT", "TGL_CETAK_SPPT"})
            QVERIFY2(storedDateTime(l.value(0, c)) == storedDateTime(n.value(0, c)),
                     qPrintable(QString::fromLatin1(c) + ": " +
                                storedDateTime(l.value(0, c)).toString(Qt::ISODateWithMs) + " <> " +
                                storedDateTime(n.value(0, c)).toString(Qt::ISODateWithMs)));
        // F1 exists only in the local copy and holds "-".
        QCOMPARE(l.text(0, "F1"), QStringLiteral("-"));
        if (!building) {
            QVERIFY(l.text(0, "KD_KLS_BNG").isEmpty());
            QCOMPARE(l.number(0, "LUAS_BNG_SPPT"), 0.0);
            QCOMPARE(l.number(0, "NJOPTKP_SPPT"), 0.0);
        }
    }

    void penetapanLogsEachStepAndWalksTheGrid()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        // Row 2 has a blank first cell; row 3 names an object that does not exist.
        const SheetGrid grid = gridOf({{" 010 ", "002", "003", "0012", "0", " SUPARMI (LEMBAR) "},
                                       {"  ", "002", "003", "0013", "0", "KOSONG"},
                                       {"010", "002", "003", "0099", "0", "TIDAK ADA"}});
        RecordingSink sink;
        QList<int> visited;
        // The count argument is 2 while the grid has three rows. The gauge runs from 0 to that
        // count, yet its position ends at 3. The callback hears only rows 1 and 3, so it is not
        // told about the blank row.
        Penetapan(m, grid, 2, QStringLiteral(" 2021 "), sink, [&](int row) { visited << row; });
        const QString t = QStringLiteral("010.002.003.0012.0 - SUPARMI (LEMBAR)");
        const QStringList expected{QStringLiteral("VIEW DATA OBJEK/SUBJEK.") + t,
                                   QStringLiteral("KELAS TANAH.") + t,
                                   QStringLiteral("KELAS TANAH RESULT.A10 - 210000"),
                                   QStringLiteral("LUAS BANGUNAN.") + t,
                                   QStringLiteral("KELAS BANGUNAN.") + t,
                                   QStringLiteral("KELAS BANGUNAN RESULT.B01 - 55000"),
                                   QStringLiteral("INSERT SPPT.") + t,
                                   QStringLiteral("BLOCK OBJEK PAJAK.") + t,
                                   QStringLiteral("INSERT SPPT-BASDAT.") + t,
                                   QStringLiteral("VIEW DATA OBJEK/SUBJEK.010.002.003.0099.0 - TIDAK ADA")};
        QCOMPARE(sink.lines, expected);
        QCOMPARE(sink.statusText, expected.last());
        QCOMPARE(sink.gaugeMin, 0);
        QCOMPARE(sink.gaugeMax, 2);
        QCOMPARE(sink.gaugePos, 3);
        QCOMPARE(visited, (QList<int>{1, 3}));
        QVERIFY(!sink.elapsedText.isEmpty());
        QCOMPARE(nationalBill(m, "0012", "2021").size(), 1);
        QCOMPARE(nationalBill(m, "0099", "2021").size(), 0);
    }

    void penetapanClassEdgeCases()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        // 0020: individually valued buildings (70 000) replace the object's building NJOP; their value
        // per m2 falls in class B02 whose price is 0, so the building value stays 70 000.
        addObject(m, Object{"0020", "0", kSuparmi, 200, 200000, 100, 50000});
        // Two individual values, 30 000 + 40 000 = 70 000, replace the object's building NJOP of
        // 50 000. The payable traces as follows: 210 000 000 + 70 000 000 − 10 000 000 = 270 000
        // 000, which gives 270 000 at 0.1 % and 243 000 after the 10 % stimulus.
        exec(m.dbOra(),
             QStringLiteral(
                 "INSERT INTO PBB.DAT_NILAI_INDIVIDU "
                 "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                 "KD_JNS_OP,NO_BNG,NILAI_INDIVIDU) VALUES ('35','19','010','002','003','0020','0',:V0,:V1)"),
             {1, 30000});
        exec(m.dbOra(),
             QStringLiteral(
                 "INSERT INTO PBB.DAT_NILAI_INDIVIDU "
                 "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                 "KD_JNS_OP,NO_BNG,NILAI_INDIVIDU) VALUES ('35','19','010','002','003','0020','0',:V0,:V1)"),
             {2, 40000});
        // 0021: land worth 5 000 per m2 matches no land class; land only.
        addObject(m, Object{"0021", "0", kWakijo, 10, 50000, 0, 0});
        // 0022: building worth 5 per m2 matches no building class.
        addObject(m, Object{"0022", "0", kWakijo, 100, 90000, 10, 50});
        RecordingSink sink;
        Penetapan(m,
                  gridOf({{"010", "002", "003", "0020", "0", "A"},
                          {"010", "002", "003", "0021", "0", "B"},
                          {"010", "002", "003", "0022", "0", "C"}}),
                  3, QStringLiteral("2021"), sink);

        const Rows a = nationalBill(m, "0020", "2021");
        QCOMPARE(txt(a, "KD_KLS_BNG"), QStringLiteral("B02"));
        QCOMPARE(num(a, "NJOP_BNG_SPPT"), 70000000.0);
        QCOMPARE(num(a, "PBB_YG_HARUS_DIBAYAR_SPPT"), 243000.0);
        QVERIFY(sink.lines.contains(QStringLiteral("KELAS BANGUNAN RESULT.B02 - 70000")));

        const Rows b = nationalBill(m, "0021", "2021");
        QCOMPARE(txt(b, "KD_KLS_TANAH"), QStringLiteral("XXX"));
        QCOMPARE(txt(b, "THN_AWAL_KLS_TANAH"), m.currentYear());
        QCOMPARE(num(b, "NJOP_BUMI_SPPT"), 0.0);
        QCOMPARE(num(b, "NJOP_SPPT"), 0.0);
        QCOMPARE(num(b, "PBB_YG_HARUS_DIBAYAR_SPPT"), 10000.0); // nothing due: the year's minimum
        QVERIFY(sink.lines.contains(QStringLiteral("KELAS TANAH RESULT.XXX - 0")));

        // No building class: B = 0, so the bill is written as land only.
        const Rows c = nationalBill(m, "0022", "2021");
        QVERIFY(txt(c, "KD_KLS_BNG").isEmpty());
        QCOMPARE(num(c, "NJOP_BNG_SPPT"), 0.0);
        QCOMPARE(num(c, "LUAS_BNG_SPPT"), 0.0);
        QCOMPARE(num(c, "NJOPTKP_SPPT"), 0.0);
        QVERIFY(sink.lines.contains(QStringLiteral("KELAS BANGUNAN RESULT.XXX - 0")));
    }

    void aFailingObjectLeavesNoHalfBill()
    {
        // An object's bill, its mark and its local copy stand or fall together: the local copy of
        // the second object fails, and no object is left with a national bill but no local copy.
        // Running the same grid again then writes every object whole.
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        addObject(m, kField);
        addObject(m, Object{"0014", "0", kWakijo, 120, 90000, 0, 0});
        // The trigger on the local SPPT table rejects only 0013, so the first object copies fine
        // and the second fails on its local copy. The run must stop with the trigger's message.
        // For every object the national and local bill counts must agree: 0013 leaves no national
        // bill, and 0014 may not have one without its copy.
        env->local(QStringLiteral("CREATE EXCEPTION E_UJI_SALIN 'salinan lokal gagal'"));
        env->local(QStringLiteral("CREATE TRIGGER SPPT_UJI_SALIN FOR SPPT BEFORE INSERT OR UPDATE AS "
                                  "BEGIN IF (NEW.NO_URUT = '0013') THEN EXCEPTION E_UJI_SALIN; END"));
        const SheetGrid grid = gridOf({{"010", "002", "003", "0012", "0", "SUPARMI"},
                                       {"010", "002", "003", "0013", "0", "WAKIJO"},
                                       {"010", "002", "003", "0014", "0", "WAKIJO"}});
        RecordingSink sink;
        try {
            Penetapan(m, grid, 3, QStringLiteral("2021"), sink);
            QFAIL("the failing local copy went unnoticed");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("salinan lokal gagal")), qPrintable(e.message()));
        }
        for (const char *urut : {"0012", "0013", "0014"})
            QVERIFY2(nationalBill(m, urut, "2021").size() == localBill(m, urut, "2021").size(), urut);
        QCOMPARE(nationalBill(m, "0013", "2021").size(), 0);

        // With the trigger gone, running the same grid again must write all three objects, even
        // though 0012 may already have a bill from the failed run.
        env->local(QStringLiteral("DROP TRIGGER SPPT_UJI_SALIN"));
        Penetapan(m, grid, 3, QStringLiteral("2021"), sink);
        for (const char *urut : {"0012", "0013", "0014"}) {
            QVERIFY2(nationalBill(m, urut, "2021").size() == 1, urut);
            QVERIFY2(localBill(m, urut, "2021").size() == 1, urut);
        }
    }

    void objectsDifferingOnlyInKindShareOneBill()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        // Two objects differ only in kind. The kind-1 object is inserted first, yet kind 0 is
        // read. A single bill is written under kind 0, and only kind 0 is marked.
        addObject(m, Object{"0030", "1", kWakijo, 100, 90000, 0, 0});
        addObject(m, Object{"0030", "0", kWakijo, 100, 90000, 0, 0});
        RecordingSink sink;
        // The sheet names kind 1; the object read (first in NOP order) is kind 0.
        Penetapan(m, gridOf({{"010", "002", "003", "0030", "1", "X"}}), 1, QStringLiteral("2021"), sink);
        const Rows b = nationalBill(m, "0030", "2021");
        QCOMPARE(b.size(), 1);
        QCOMPARE(txt(b, "KD_JNS_OP"), QStringLiteral("0"));
        QCOMPARE(fttp(m, "0030", "0"), 1);
        QCOMPARE(fttp(m, "0030", "1"), 0);
        // Running again: the existence check and delete do not tell the kinds apart either.
        addBill(m, "0030", "2021", 5, QStringLiteral("1"));
        Penetapan(m, gridOf({{"010", "002", "003", "0030", "0", "X"}}), 1, QStringLiteral("2021"), sink);
        const Rows again = nationalBill(m, "0030", "2021");
        QCOMPARE(again.size(), 1);
        QCOMPARE(txt(again, "KD_JNS_OP"), QStringLiteral("0"));
    }

    void penetapanCategoryHonoursTheBox()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        const SheetGrid grid = gridOf({{"010", "002", "003", "0012", "0", "SUPARMI"}});
        RecordingSink sink;
        // The fifth field is assess. With it false, the Penetapan category logs nothing and writes
        // no bill; setting it true on the same context makes the same call write the bill.
        ImportContext ctx{m, grid, 1, QStringLiteral("2021"), false, QStringLiteral("STANDARD"), sink, {}};
        runImport(ImportCategory::Penetapan, ctx);
        QVERIFY(sink.lines.isEmpty());
        QCOMPARE(nationalBill(m, "0012", "2021").size(), 0);
        ctx.assess = true;
        runImport(ImportCategory::Penetapan, ctx);
        QCOMPARE(nationalBill(m, "0012", "2021").size(), 1);
    }

    void inputSpptAssessesAnObjectOnce()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        // The object row and two building rows of one NOP, as the transfer run's second pass hands them.
        const StagedBillRow row = stagedOf(kHouse, "2021");
        const QString nop = QStringLiteral("35190100020030012") + QStringLiteral("0");
        RecordingSink sink;
        // The first call, with previous NOP "-", assesses and returns true. The next two pass the
        // same NOP as the previous one, which stands for further building rows of that object;
        // they return false and must leave the bill untouched.
        QVERIFY(Input_SPPT(m, row, "2021", nop, "-", sink));
        const QDateTime first = storedDateTime(nationalBill(m, "0012", "2021").value(0, "TGL_TERBIT_SPPT"));
        // Waits 5 ms, so a second write of the bill would give a later issue time and the final
        // comparison would catch it.
        QTest::qWait(5);
        QVERIFY(!Input_SPPT(m, row, "2021", nop, nop, sink));
        QVERIFY(!Input_SPPT(m, row, "2021", nop, nop, sink));
        QCOMPARE(sink.lines.count(QStringLiteral("VIEW LUAS BUMI+BANGUNAN.") + kSuparmi.id + " - SUPARMI"),
                 1);
        QCOMPARE(sink.lines.filter(QStringLiteral("INSERT SPPT.")).size(), 1);
        QCOMPARE(storedDateTime(nationalBill(m, "0012", "2021").value(0, "TGL_TERBIT_SPPT")), first);
    }

    void inputSpptLogsByTheSubject()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        addObject(m, kHouse);
        RecordingSink sink;
        // Input_SPPT logs by subject identifier and name, not by NOP. Unlike Penetapan it has no
        // separate building-area step, and its local-copy line reads "SPPT-BASDAT" without the
        // INSERT prefix.
        Input_SPPT(m, stagedOf(kHouse, "2021"), "2021", "A", "-", sink);
        const QString t = kSuparmi.id + QStringLiteral(" - SUPARMI");
        const QStringList expected{QStringLiteral("VIEW LUAS BUMI+BANGUNAN.") + t,
                                   QStringLiteral("KELAS TANAH.") + t,
                                   QStringLiteral("KELAS TANAH RESULT.A10 - 210000"),
                                   QStringLiteral("KELAS BANGUNAN.") + t,
                                   QStringLiteral("KELAS BANGUNAN RESULT.B01 - 55000"),
                                   QStringLiteral("INSERT SPPT.") + t,
                                   QStringLiteral("BLOCK OBJEK PAJAK.") + t,
                                   QStringLiteral("SPPT-BASDAT.") + t};
        QCOMPARE(sink.lines, expected);
    }

    // The bill year is the staged one; the tariff, minimum and digest follow the window's year field.
    void inputSpptYearsAndStagedValues()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        // A different allowance from the usual one shows that Input_SPPT takes NJOPTKP_SPPT from
        // NjoptkpValue.
        m.NjoptkpValue = 12000000;
        addObject(m, kHouse);
        // Land traces as 210 × 1 200 × 1000 = 252 000 000, so the area comes from the staged row,
        // not the national object. The total 252 000 000 + 55 000 000 − 12 000 000 = 295 000 000
        // gives 295 000 at 0.1 %, and less the 10 % stimulus 265 500. The identity number "-"
        // makes NIK fall back to the subject identifier.
        StagedBillRow row = stagedOf(kHouse, "2022");
        row.totalLuasBumi = 210; // the survey measured more land than the national object holds
        row.npwpd = QStringLiteral("P.1.0000123.01.01");
        row.nik = QStringLiteral("-");
        row.nmWp = QStringLiteral("SUPARMI BARU");
        RecordingSink sink;
        // The window year carries padding; it decides the tariff, the minimum and the digest,
        // while the bill itself lands in the staged row's 2022.
        QVERIFY(Input_SPPT(m, row, " 2021 ", "A", "B", sink));
        QCOMPARE(nationalBill(m, "0012", "2021").size(), 0);
        const Rows b = nationalBill(m, "0012", "2022");
        QCOMPARE(b.size(), 1);
        QCOMPARE(storedDateTime(b.value(0, "TGL_JATUH_TEMPO_SPPT")).date(), QDate(2022, 9, 30));
        QCOMPARE(txt(b, "KD_KLS_TANAH"), QStringLiteral("A11")); // class definitions up to the bill year
        QCOMPARE(txt(b, "THN_AWAL_KLS_TANAH"), QStringLiteral("2022"));
        QCOMPARE(num(b, "LUAS_BUMI_SPPT"), 210.0);
        QCOMPARE(num(b, "NJOP_BUMI_SPPT"), 252000000.0);
        QCOMPARE(num(b, "LUAS_BNG_SPPT"), 100.0);
        QCOMPARE(num(b, "NJOPTKP_SPPT"), 12000000.0);
        QCOMPARE(num(b, "PBB_TERHUTANG_SPPT"), 295000.0); // tariff of 2021 (0.1 %), not of 2022 (0.3 %)
        QCOMPARE(num(b, "PBB_YG_HARUS_DIBAYAR_SPPT"), 265500.0); // 2021 has a minimum row, 2022 none
        QCOMPARE(txt(b, "NPWP_SPPT"), QStringLiteral("P.1.0000123.01.01"));
        QCOMPARE(txt(b, "NM_WP_SPPT"), QStringLiteral("SUPARMI BARU"));
        QCOMPARE(txt(b, "NIK"), kSuparmi.id);
        QCOMPARE(txt(b, "QR2CODE"), objectDigest("2021", "010", "002", "003", "0012", "0"));
        QCOMPARE(localBill(m, "0012", "2022").size(), 1);
    }

    void inputSpptWithoutAreaWritesNoBill()
    {
        auto env = makeEnv();
        IBMaster &m = env->master();
        seedRules(m);
        // The national object has no area or NJOP, while the staged row says 50 m2 of land. The
        // call returns false and writes no bill.
        addObject(m, Object{"0040", "0", kWakijo, 0, 0, 0, 0});
        addBill(m, "0040", "2021", 99);
        RecordingSink sink;
        QVERIFY(!Input_SPPT(m, stagedOf(Object{"0040", "0", kWakijo, 50, 0, 0, 0}, "2021"), "2021", "A", "-",
                            sink));
        // The unpaid bill is still removed; no new one, no mark, no copy.
        QCOMPARE(nationalBill(m, "0040", "2021").size(), 0);
        QCOMPARE(fttp(m, "0040"), 0);
        QCOMPARE(localBill(m, "0040", "2021").size(), 0);
        // An object missing from the national schema goes the same way, without an error.
        QVERIFY(!Input_SPPT(m, stagedOf(Object{"0041", "0", kWakijo, 50, 0, 0, 0}, "2021"), "2021", "B", "-",
                            sink));
        QCOMPARE(nationalBill(m, "0041", "2021").size(), 0);
    }

    // fromRow trims trailing spaces ("ID   " and "NAMA  " become "ID" and "NAMA"), keeps a lone
    // "-" as it is, and reads TOTAL_LUAS_BUMI as a number.
    void stagedRowFromASelect()
    {
        Rows rows;
        rows.setColumns(
            {"KD_KECAMATAN",   "KD_KELURAHAN",    "KD_BLOK",        "NO_URUT",  "KD_JNS_OP",
             "THN_PAJAK_SPPT", "SUBJEK_PAJAK_ID", "NM_WP",          "JALAN_WP", "BLOK_KAV_NO_WP",
             "RW_WP",          "RT_WP",           "KELURAHAN_WP",   "KOTA_WP",  "KD_POS_WP",
             "NPWPD",          "NO_PERSIL",       "NIP_PEREKAM_OP", "NIK",      "NO_FORMULIR_SPOP",
             "TOTAL_LUAS_BUMI"});
        rows.append({"010", "002", "003", "0012", "0",  "2021", "ID   ", "NAMA  ", "J", "B", "1",
                     "2",   "K",   "T",   "6",    "NP", "P",    "NIP",   "-",      "F", 12.5});
        const StagedBillRow s = StagedBillRow::fromRow(rows, 0);
        QCOMPARE(s.subjekPajakId, QStringLiteral("ID"));
        QCOMPARE(s.nmWp, QStringLiteral("NAMA"));
        QCOMPARE(s.npwpd, QStringLiteral("NP"));
        QCOMPARE(s.nik, QStringLiteral("-"));
        QCOMPARE(s.totalLuasBumi, 12.5);
    }
};

QTEST_GUILESS_MAIN(TestPenetapan)
#include "test_penetapan.moc"
