// The valuation procedures on a PostgreSQL server (the functions of valuation_pg.sql) give the
// same values, and store them under the same rule, as the plain statements on the embedded
// national store. Each test works on a fresh database of the server named by PBB_PG_HOST.
// Built a second time with PBB_NATIONAL_ODBC, the session reaches that server through QODBC and
// PostgreSQL's ODBC driver, so the call escape with its output binding, the emulated named
// placeholders and the values' round trip are checked on a real driver.
#include "errors.h"
#include "ibmaster.h"
#include "lookups.h"
#include "nationaldialect.h"
#include "setup.h"
#include "testenv.h"
#include "valuation.h"
#include "valuationfixture.h"

#include <QTest>

using namespace pbb;
using pbb::test::TestEnv;
namespace fx = pbb::test::valuation;

namespace {

// Chooses how TestEnv reaches the server. A PBB_NATIONAL_ODBC build sets odbc and so goes through
// QODBC. Any other build sets postgres and uses the native driver. In both cases the environment
// works on a fresh database on the server named by PBB_PG_HOST.
TestEnv::Options onPostgres()
{
    TestEnv::Options o;
#ifdef PBB_NATIONAL_ODBC
    o.odbc = true;
#else
    o.postgres = true;
#endif
    return o;
}

#ifdef PBB_NATIONAL_ODBC
// This is the backend NationalDialect must report on the server session. Checking it in
// landValuesAgree means that a session quietly answered by the embedded statements cannot pass
// just because it agrees with itself.
constexpr auto kServerBackend = NationalDialect::Backend::Odbc;
#else
constexpr auto kServerBackend = NationalDialect::Backend::PostgreSql;
#endif

// Sets every row's stored land and building value to -1, which is not a result the cases compare
// against. Reading -1 afterwards shows that a call wrote nothing; any other value shows that it
// wrote.
void resetStored(Connection &c)
{
    c.exec(Statement{QStringLiteral("UPDATE PBB.DAT_OP_BUMI SET NILAI_SISTEM_BUMI=-1")});
    c.exec(Statement{QStringLiteral("UPDATE PBB.DAT_OP_BANGUNAN SET NILAI_SISTEM_BNG=-1")});
}

} // namespace

class TestNationalDialectPg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fails instead of skipping, so a build meant to exercise the server cannot report success
        // without ever reaching it.
        if (pbb::test::pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: it must name the socket folder of a PostgreSQL server "
                  "(scripts/test starts one)");
    }

    void landValuesAgree()
    {
        // Two environments are filled from the same fixture: pgEnv on the server and env on the
        // embedded store. Their NationalDialect results for each case must match one another and
        // the expected value.
        TestEnv pgEnv(onPostgres());
        TestEnv env;
        Connection &pg = pgEnv.master().dbOra();
        Connection &lite = env.master().dbOra();
        fx::fill(pg);
        fx::fill(lite);
        NationalDialect onPg(pg);
        NationalDialect onLite(lite);
        QCOMPARE(onPg.backend(), kServerBackend);
        // Each case runs twice on both sides. The first run passes flag 0, which must return the
        // value and store nothing, so the server column stays at the -1 from resetStored. The
        // second run passes flag 1, which returns the same value and stores fx::storedAfter(c).
        // That stored value is decided by the fixture and is not necessarily c.expected.
        for (const fx::LandCase &c : fx::landCases()) {
            const QByteArray what = c.name;
            // Both stores are reset before each case, so a stored value left by the previous case
            // cannot satisfy this case's checks.
            resetStored(pg);
            resetStored(lite);
            const double viaPg = onPg.penilaianBumi(fx::landArgs(c, 0));
            QVERIFY2(viaPg == onLite.penilaianBumi(fx::landArgs(c, 0)), what);
            // The message carries the server's actual result, so a mismatch shows the number it
            // produced and not only the case name.
            QVERIFY2(viaPg == c.expected, what + " gives " + QByteArray::number(viaPg));
            QVERIFY2(fx::storedLand(pg) == -1.0, what);

            QVERIFY2(onPg.penilaianBumi(fx::landArgs(c, 1)) == c.expected, what);
            QVERIFY2(onLite.penilaianBumi(fx::landArgs(c, 1)) == c.expected, what);
            QVERIFY2(fx::storedLand(pg) == fx::storedAfter(c), what);
            QVERIFY2(fx::storedLand(lite) == fx::storedAfter(c), what);
        }
    }

    void buildingValuesAgree()
    {
        TestEnv pgEnv(onPostgres());
        TestEnv env;
        Connection &pg = pgEnv.master().dbOra();
        Connection &lite = env.master().dbOra();
        fx::fill(pg);
        fx::fill(lite);
        NationalDialect onPg(pg);
        NationalDialect onLite(lite);
        // Follows the same two-pass pattern as the land test. The difference is that with flag 1
        // the building procedures store exactly the value they return (c.expected).
        for (const fx::BuildingCase &c : fx::buildingCases()) {
            const QByteArray what = c.name;
            resetStored(pg);
            resetStored(lite);
            const double viaPg = onPg.penilaianBng(fx::buildingArgs(c, 0));
            QVERIFY2(viaPg == onLite.penilaianBng(fx::buildingArgs(c, 0)), what);
            QVERIFY2(viaPg == c.expected, what + " gives " + QByteArray::number(viaPg));
            QVERIFY2(fx::storedBuilding(pg) == -1.0, what);

            QVERIFY2(onPg.penilaianBng(fx::buildingArgs(c, 1)) == c.expected, what);
            QVERIFY2(onLite.penilaianBng(fx::buildingArgs(c, 1)) == c.expected, what);
            QVERIFY2(fx::storedBuilding(pg) == c.expected, what);
            QVERIFY2(fx::storedBuilding(lite) == c.expected, what);
        }
    }

    // The one-object operations over the data module's session on the server.
    void objectValuationOnTheServer()
    {
        TestEnv pgEnv(onPostgres());
        IBMaster &m = pgEnv.master();
        Connection &pg = m.dbOra();
        fx::fill(pg);

        // The land row for object 010.001.003.0012.0 with zone AB. The result is an optional;
        // value_or(-2) turns an empty result into a number that fails the comparison visibly. The
        // check that follows shows that this one-object call also writes its result to the stored
        // land column.
        LandValuationRow land{QStringLiteral("010"), QStringLiteral("001"),
                              QStringLiteral("003"), QStringLiteral("0012"),
                              QStringLiteral("0"),   1,
                              QStringLiteral("AB"),  100};
        QCOMPARE(Nilai_Bumi(m, land, QStringLiteral("2025")).value_or(-2), 235.0);
        QCOMPARE(fx::storedLand(pg), 235.0);

        // A staged row for building 1 of the same object. Its land area of 100.5 gives 236 where
        // the row above gives 235. Nilai_Bangunan stores nothing here, which the check after it
        // confirms.
        StagedValuationRow s;
        s.kdKecamatan = QStringLiteral("010");
        s.kdKelurahan = QStringLiteral("001");
        s.kdBlok = QStringLiteral("003");
        s.noUrut = QStringLiteral("0012");
        s.kdJnsOp = QStringLiteral("0");
        s.thnPajakSppt = QStringLiteral("2025");
        s.znt = QStringLiteral("AB");
        s.totalLuasBumi = 100.5;
        s.noBng = 1;
        s.kdJpb = QStringLiteral("02");
        s.luasBng = 51;
        s.jmlLantaiBng = 1;
        QCOMPARE(Nilai_Bumi(m, s), 236.0);
        QCOMPARE(Nilai_Bangunan(m, s), 64.0);
        QCOMPARE(fx::storedBuilding(pg), -1.0); // flag 0: nothing stored
        // Inserts an individual value for building 1 directly on the server. After that,
        // Nilai_Bangunan for the same row returns 1500.75 and no longer the computed 64.
        pgEnv.national(QStringLiteral("INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
                                      "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,NILAI_INDIVIDU) "
                                      "VALUES ('35','19','010','001','003','0012','0',1,1500.75)"));
        QCOMPARE(Nilai_Bangunan(m, s), 1500.75);
    }

    // LoadNjoptkp names :PXX twice; every place must receive the year (a driver that bound only
    // the first would find no band, or the wrong one).
    void repeatedNamesBindEveryPlace_data()
    {
        // Each row places one NJOPTKP band relative to the current year. The band's stored 10000
        // is read back as 10 000 000, a factor of 1000. A band that does not contain the year must
        // leave the value at 0.
        QTest::addColumn<int>("fromOffset");
        QTest::addColumn<int>("toOffset");
        QTest::addColumn<double>("expected");
        QTest::newRow("band of the year alone") << 0 << 0 << 10000000.0;
        QTest::newRow("band around the year") << -3 << 4 << 10000000.0;
        QTest::newRow("band ends the year before") << -5 << -1 << 0.0;
        QTest::newRow("band starts the year after") << 1 << 6 << 0.0;
    }
    void repeatedNamesBindEveryPlace()
    {
        QFETCH(int, fromOffset);
        QFETCH(int, toOffset);
        QFETCH(double, expected);
        TestEnv pgEnv(onPostgres());
        IBMaster &m = pgEnv.master();
        // All bands are built from currentYear, so the rows keep their meaning whatever the year
        // of the run. For example, with year 2025 the row "band around the year" inserts 2022 to
        // 2029.
        const int year = m.currentYear().toInt();
        Statement band{
            QStringLiteral("INSERT INTO PBB.NJOPTKP (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NILAI_NJOPTKP) "
                           "VALUES ('35','19',:A,:B,10000)")};
        // A and B are bound to different values here. Any repetition this test is meant to catch
        // must therefore come from LoadNjoptkp's own statement.
        band.bind(QStringLiteral("A"), QString::number(year + fromOffset));
        band.bind(QStringLiteral("B"), QString::number(year + toOffset));
        m.dbOra().exec(band);
        LoadNjoptkp(m);
        QCOMPARE(m.NjoptkpValue, expected);
        // When a band matches, NjoptkpYear takes the band's starting year. When none matches, it
        // falls back to currentYear, which is the expected value for the two rows whose result is
        // zero.
        QCOMPARE(m.NjoptkpYear, expected > 0 ? QString::number(year + fromOffset) : m.currentYear());
    }

    // Dates, timestamps, numbers with decimals and trimmed texts come back as they were bound.
    void valuesRoundTrip()
    {
        TestEnv pgEnv(onPostgres());
        Connection &pg = pgEnv.master().dbOra();
        // 29 February checks that a leap day survives the round trip. The timestamp has non-zero
        // seconds so that truncation to minutes would show.
        const QDate paid(2024, 2, 29);
        const QDateTime recorded(QDate(2024, 3, 1), QTime(13, 45, 7));
        Statement ins{
            QStringLiteral("INSERT INTO PBB.PEMBAYARAN_SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                           "KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,PEMBAYARAN_SPPT_KE,DENDA_SPPT,"
                           "JML_SPPT_YG_DIBAYAR,TGL_PEMBAYARAN_SPPT,TGL_REKAM_BYR_SPPT,NIP_REKAM_BYR_SPPT)"),
            QStringLiteral("VALUES (:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14)")};
        // The first two key parts carry a leading or trailing space. Reading them back as "35" and
        // "19" shows that padding does not reach the comparison.
        const QStringList key{QStringLiteral(" 35"), QStringLiteral("19 "), QStringLiteral("010"),
                              QStringLiteral("001"), QStringLiteral("003"), QStringLiteral("0012"),
                              QStringLiteral("0"),   QStringLiteral("2024")};
        for (int i = 0; i < key.size(); ++i)
            ins.bind(QStringLiteral("P%1").arg(i + 1), key.at(i));
        ins.bind(QStringLiteral("P9"), 1);
        ins.bind(QStringLiteral("P10"), 1234.5);
        ins.bind(QStringLiteral("P11"), 98765432.25);
        ins.bind(QStringLiteral("P12"), paid);
        ins.bind(QStringLiteral("P13"), recorded);
        ins.bind(QStringLiteral("P14"), QStringLiteral("  196501011990031001  "));
        // exec returns the number of rows affected; exactly one row must be inserted.
        QCOMPARE(pg.exec(ins), 1);
        // The statement is built, bound and executed as one temporary expression, so the value
        // 12345678.75 also goes through a bind rather than through literal SQL text.
        pg.exec(Statement{
            QStringLiteral("INSERT INTO PBB.NJOPTKP (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NILAI_NJOPTKP) "
                           "VALUES ('35','19','2024','2024',:N)")}
                    .bind(QStringLiteral("N"), 12345678.75));

        Statement back{QStringLiteral(
            "SELECT KD_PROPINSI, KD_DATI2, DENDA_SPPT, JML_SPPT_YG_DIBAYAR, TGL_PEMBAYARAN_SPPT, "
            "TGL_REKAM_BYR_SPPT, NIP_REKAM_BYR_SPPT FROM PBB.PEMBAYARAN_SPPT "
            "WHERE KD_KECAMATAN=:K AND TGL_PEMBAYARAN_SPPT=:D")};
        // The padded " 010 " still has to find the row stored with "010". The WHERE clause also
        // binds a date, so date parameters are exercised as well as date columns.
        back.bind(QStringLiteral("K"), QStringLiteral(" 010 "));
        back.bind(QStringLiteral("D"), paid);
        const Rows r = pg.select(back);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.value(0, QStringLiteral("KD_PROPINSI")).toString(), QStringLiteral("35"));
        QCOMPARE(r.value(0, QStringLiteral("KD_DATI2")).toString(), QStringLiteral("19"));
        QCOMPARE(r.number(0, QStringLiteral("DENDA_SPPT")), 1234.5);
        QCOMPARE(r.number(0, QStringLiteral("JML_SPPT_YG_DIBAYAR")), 98765432.25);
        QCOMPARE(r.value(0, QStringLiteral("TGL_PEMBAYARAN_SPPT")).toDate(), paid);
        QCOMPARE(r.value(0, QStringLiteral("TGL_REKAM_BYR_SPPT")).toDateTime(), recorded);
        QCOMPARE(r.value(0, QStringLiteral("NIP_REKAM_BYR_SPPT")).toString(),
                 QStringLiteral("196501011990031001"));
        // The table holds only the row inserted above, so the scalar reads that row's value.
        QCOMPARE(pg.scalar(Statement{QStringLiteral("SELECT NILAI_NJOPTKP FROM PBB.NJOPTKP")}).toDouble(),
                 12345678.75);
    }

    // setup creates nothing on a server it did not make the schema on; it reads each table the
    // program uses and names the first gap.
    void serverSchemaCheck_data()
    {
        // damage is a script run on the fresh server before the check; an empty value leaves the
        // schema whole. named is the text the error must contain after "tidak dapat dibaca: ".
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("named");
        QTest::newRow("complete") << QString() << QString();
        QTest::newRow("table missing") << "DROP TABLE pbb.tarif"
                                       << "PBB.TARIF";
        QTest::newRow("office column missing") << "ALTER TABLE pbb.dat_objek_pajak DROP COLUMN ftwr"
                                               << "PBB.DAT_OBJEK_PAJAK.FTTP/FTWR";
    }
    void serverSchemaCheck()
    {
        QFETCH(QString, damage);
        QFETCH(QString, named);
        TestEnv pgEnv(onPostgres());
        if (!damage.isEmpty())
            pgEnv.master().dbOra().execScript(damage);
        // Only the connection parameters are passed on, so checkServerSchema opens the server
        // through its own session.
        const Connection::Params p = pgEnv.master().dbOra().params();
        // Two outcomes are accepted. With no throw, the row must expect no gap and the single line
        // must carry the table count. With an Error, the row must expect a gap and the message
        // must name it. Any other pairing fails one of the two checks.
        try {
            const QStringList lines = Setup::checkServerSchema(p);
            QVERIFY2(named.isEmpty(), "no gap found");
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.at(0).contains(QStringLiteral("18 tabel dapat dibaca")), qPrintable(lines.at(0)));
        } catch (const Error &e) {
            QVERIFY2(!named.isEmpty() && e.message().contains(QStringLiteral("tidak dapat dibaca: ") + named),
                     qPrintable(e.message()));
        }
    }

    // The server's own errors come back with its text, as every statement's do.
    void serverErrorsComeBack()
    {
        TestEnv pgEnv(onPostgres());
        Connection &pg = pgEnv.master().dbOra();
        // Drops a table the land valuation reads, then runs the first land case with flag 0. The
        // call must throw DbError, and the message must contain the server's own text naming
        // dat_nir.
        pg.execScript(QStringLiteral("DROP TABLE pbb.dat_nir"));
        NationalDialect dialect(pg);
        try {
            dialect.penilaianBumi(fx::landArgs(fx::landCases().at(0), 0));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("dat_nir")), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestNationalDialectPg)
#include "test_nationaldialect_pg.moc"
