// The valuation procedures on a PostgreSQL server (the functions of valuation_pg.sql) give the
// same values, and store them under the same rule, as the plain statements on the embedded
// national store. Each test works on a fresh database of the server named by PBB_PG_HOST.
#include "errors.h"
#include "ibmaster.h"
#include "nationaldialect.h"
#include "valuation.h"
#include "testenv.h"
#include "valuationfixture.h"

#include <QTest>

using namespace pbb;
using pbb::test::TestEnv;
namespace fx = pbb::test::valuation;

namespace {

TestEnv::Options onPostgres()
{
    TestEnv::Options o;
    o.postgres = true;
    return o;
}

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
        if (pbb::test::pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: it must name the socket folder of a PostgreSQL server "
                  "(scripts/test starts one)");
    }

    void landValuesAgree()
    {
        TestEnv pgEnv(onPostgres());
        TestEnv env;
        Connection &pg = pgEnv.master().dbOra();
        Connection &lite = env.master().dbOra();
        fx::fill(pg);
        fx::fill(lite);
        NationalDialect onPg(pg);
        NationalDialect onLite(lite);
        QCOMPARE(onPg.backend(), NationalDialect::Backend::PostgreSql);
        for (const fx::LandCase &c : fx::landCases()) {
            const QByteArray what = c.name;
            resetStored(pg);
            resetStored(lite);
            const double viaPg = onPg.penilaianBumi(fx::landArgs(c, 0));
            QVERIFY2(viaPg == onLite.penilaianBumi(fx::landArgs(c, 0)), what);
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

        LandValuationRow land{QStringLiteral("010"), QStringLiteral("001"), QStringLiteral("003"), QStringLiteral("0012"),
                              QStringLiteral("0"), 1, QStringLiteral("AB"), 100};
        QCOMPARE(Nilai_Bumi(m, land, QStringLiteral("2025")).value_or(-2), 235.0);
        QCOMPARE(fx::storedLand(pg), 235.0);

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
        pgEnv.national(QStringLiteral("INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
                                      "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,NILAI_INDIVIDU) "
                                      "VALUES ('35','19','010','001','003','0012','0',1,1500.75)"));
        QCOMPARE(Nilai_Bangunan(m, s), 1500.75);
    }

    // The server's own errors come back with its text, as every statement's do.
    void serverErrorsComeBack()
    {
        TestEnv pgEnv(onPostgres());
        Connection &pg = pgEnv.master().dbOra();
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
