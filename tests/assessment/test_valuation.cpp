// Valuation of one object: the import window's operations (procedure with flag 1, zone "-",
// district "7") and the transfer run's (zone value look-up, individual value, procedure with
// flag 0, rounding up), on the embedded national store.
#include "applocale.h"
#include "errors.h"
#include "ibmaster.h"
#include "testenv.h"
#include "valuation.h"
#include "valuationfixture.h"

#include <QTest>

using namespace pbb;
using pbb::test::TestEnv;
namespace fx = pbb::test::valuation;

namespace {

// Builds a transfer-run row for object 001.003-0012 of kind 0 in the given district. It holds one
// building of code 01 with 100 area on one storey. With the fixture's bands that building comes to
// 3.125 x 100 = 312.5 for 2025, rounded up to 313.
StagedValuationRow staged(const QString &kec, const QString &znt, double luasBumi,
                          const QString &year = QStringLiteral("2025"))
{
    StagedValuationRow s;
    s.kdKecamatan = kec;
    s.kdKelurahan = QStringLiteral("001");
    s.kdBlok = QStringLiteral("003");
    s.noUrut = QStringLiteral("0012");
    s.kdJnsOp = QStringLiteral("0");
    s.thnPajakSppt = year;
    s.znt = znt;
    s.totalLuasBumi = luasBumi;
    s.noBng = 1;
    s.kdJpb = QStringLiteral("01");
    s.luasBng = 100;
    s.jmlLantaiBng = 1;
    return s;
}

// Inserts an individual value for building noBng of the object 35.19.010.001.003-0012, with the
// kind given. The value text goes into the SQL as a numeric literal, so it must be a plain number
// such as "1500.75".
void individual(TestEnv &env, const QString &jns, int noBng, const QString &nilai)
{
    env.national(
        QStringLiteral("INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                       "KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,NILAI_INDIVIDU) VALUES ('35','19','010','001','003',"
                       "'0012','%1',%2,%3)")
            .arg(jns)
            .arg(noBng)
            .arg(nilai));
}

} // namespace

class TestValuation : public QObject
{
    Q_OBJECT

private slots:
    // The expected values show the rule: positive fractions go up, whole values stay, and
    // negatives go towards zero.
    void roundUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("fraction rounds up") << 1234.2 << 1235.0;
        QTest::newRow("whole stays") << 1234.0 << 1234.0;
        QTest::newRow("smallest fraction of the inputs") << 1234.00001 << 1235.0;
        // The product 120 x 1.1 must give 132, the figure the land case "whole product" relies on,
        // and not 133.
        QTest::newRow("binary noise of 120 x 1.1") << 120 * 1.1 << 132.0;
        // 3 x 0.1 lies well above zero, so unlike the row above it still rounds up, here to 1.
        QTest::newRow("binary noise of 3 x 0.1") << 3 * 0.1 << 1.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("negative rounds towards zero") << -12.5 << -12.0;
        QTest::newRow("small negative gives 0, not -0") << -0.25 << 0.0;
    }
    void roundUp()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double got = roundUpWhole(value);
        QCOMPARE(got, expected);
        // QCOMPARE treats -0.0 and 0.0 as equal, so the sign bit is checked separately. Only rows
        // that expect a negative result may have it set.
        QVERIFY(!std::signbit(got) || expected < 0);
    }

    // Only doubles holding an exact whole number within qint64 range pass. 1e20 is above the
    // qint64 maximum of about 9.22e18, so it fails just as a fraction does.
    void integerParameters_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole") << 120.0 << true << qint64(120);
        QTest::newRow("zero") << 0.0 << true << qint64(0);
        QTest::newRow("negative whole") << -3.0 << true << qint64(-3);
        QTest::newRow("fraction") << 120.5 << false << qint64(0);
        QTest::newRow("small fraction") << 72.01 << false << qint64(0);
        QTest::newRow("too large") << 1e20 << false << qint64(0);
    }
    void integerParameters()
    {
        QFETCH(double, value);
        QFETCH(bool, ok);
        QFETCH(qint64, expected);
        // On rows that must throw, the expected column is not read.
        if (ok)
            QCOMPARE(integerParameter(value, QStringLiteral("LUAS_BUMI")), expected);
        else
            QVERIFY_THROWS_EXCEPTION(InputError, integerParameter(value, QStringLiteral("LUAS_BUMI")));
    }

    void landValuationYear_data()
    {
        QTest::addColumn<QString>("kec");
        QTest::addColumn<QString>("expected");
        QTest::newRow("district 7") << "7"
                                    << "2013";
        QTest::newRow("district 7 with blanks") << " 7 "
                                                << "2013";
        // "007" is compared as text, not as a number, so only "7", after trimming, switches to
        // 2013.
        QTest::newRow("district 007 is another") << "007"
                                                 << "2025";
        QTest::newRow("district 010") << "010"
                                      << "2025";
    }
    void landValuationYear()
    {
        QFETCH(QString, kec);
        QFETCH(QString, expected);
        // The year is passed with blanks and compared as "2025", so the result comes back trimmed
        // too.
        QCOMPARE(pbb::landValuationYear(kec, QStringLiteral(" 2025 ")), expected);
    }

    // Import window: the procedure values and stores; a "-" zone is left alone.
    void importLandValuationStores()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        LandValuationRow land{QStringLiteral("010"), QStringLiteral("001"),
                              QStringLiteral("003"), QStringLiteral("0012"),
                              QStringLiteral("0"),   1,
                              QStringLiteral("AB"),  100};
        // The import overload takes the year separately and returns an optional. This row repeats
        // the codes of the fixture's land row, so the value 100 x 2.345 = 234.5, rounded up to
        // 235, is written there and read back.
        const std::optional<double> v = Nilai_Bumi(env.master(), land, QStringLiteral("2025"));
        QVERIFY(v.has_value());
        QCOMPARE(*v, 235.0);
        QCOMPARE(fx::storedLand(env.master().dbOra()), 235.0);
    }

    void importLandWithDashZoneIsNotValued()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        LandValuationRow land{QStringLiteral("010"), QStringLiteral("001"),
                              QStringLiteral("003"), QStringLiteral("0012"),
                              QStringLiteral("0"),   1,
                              QStringLiteral(" - "), 100.5};
        // The area 100.5 would throw, as the next test shows. So a "-" zone, even with blanks, is
        // handled before the area is checked: the call returns no value and writes nothing.
        QVERIFY(!Nilai_Bumi(env.master(), land, QStringLiteral("2025")).has_value());
        QCOMPARE(fx::storedLand(env.master().dbOra()), -1.0);
    }

    void importLandWithFractionalAreaStops()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        LandValuationRow land{QStringLiteral("010"), QStringLiteral("001"),
                              QStringLiteral("003"), QStringLiteral("0012"),
                              QStringLiteral("0"),   1,
                              QStringLiteral("AB"),  100.5};
        // The throw comes before any write, so the land row keeps the fixture's -1.
        QVERIFY_THROWS_EXCEPTION(InputError, Nilai_Bumi(env.master(), land, QStringLiteral("2025")));
        QCOMPARE(fx::storedLand(env.master().dbOra()), -1.0);
    }

    void importBuildingValuationStores()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        BuildingValuationRow b{QStringLiteral("010"),
                               QStringLiteral("001"),
                               QStringLiteral("003"),
                               QStringLiteral("0012"),
                               QStringLiteral("0"),
                               1,
                               QStringLiteral("02"),
                               51,
                               1};
        // Code 02 with area 51 falls in the band from 51 to 99999 at 1.25. 1.25 x 51 = 63.75 is
        // rounded up to 64 and stored.
        QCOMPARE(Nilai_Bangunan(env.master(), b, QStringLiteral("2025")), 64.0);
        QCOMPARE(fx::storedBuilding(env.master().dbOra()), 64.0);
        // Storey counts must be whole too, so the same row with 1.5 storeys throws InputError.
        b.jmlLantaiBng = 1.5;
        QVERIFY_THROWS_EXCEPTION(InputError, Nilai_Bangunan(env.master(), b, QStringLiteral("2025")));
    }

    // Transfer run, land: area x zone value of the row's year, rounded up; nothing stored.
    void stagedLand_data()
    {
        QTest::addColumn<QString>("kec");
        QTest::addColumn<QString>("znt");
        QTest::addColumn<double>("luas");
        QTest::addColumn<QString>("year");
        QTest::addColumn<double>("expected");
        // Worked from the fixture's zone values: AA 2025 is 1.1, so 120 x 1.1 = 132, and AA 2024
        // is 0.9, so 120 x 0.9 = 108. District 7 reads AA 2013 at 0.5, giving 10 x 0.5 = 5, not
        // the 2025 value of 9.0. AB is 2.345, giving 10 x 2.345 = 23.45, rounded up to 24 once the
        // zone is trimmed.
        QTest::newRow("whole product") << "010"
                                       << "AA" << 120.0 << "2025" << 132.0;
        QTest::newRow("fractional area rounds up") << "010"
                                                   << "AB" << 100.5 << "2025" << 236.0; // 235.6725
        QTest::newRow("year of the row") << "010"
                                         << "AA" << 120.0 << "2024" << 108.0;
        // Unlike the import overload, an empty zone, a "-" zone or a zone without a value gives 0
        // here, not a missing value.
        QTest::newRow("empty zone") << "010"
                                    << "" << 120.0 << "2025" << 0.0;
        QTest::newRow("dash zone") << "010"
                                   << "-" << 120.0 << "2025" << 0.0;
        QTest::newRow("zone without value") << "010"
                                            << "ZZ" << 120.0 << "2025" << 0.0;
        QTest::newRow("district 7 uses 2013") << "7"
                                              << "AA" << 10.0 << "2025" << 5.0;
        QTest::newRow("zone with blanks") << "010"
                                          << " AB " << 10.0 << "2025" << 24.0;
    }
    void stagedLand()
    {
        QFETCH(QString, kec);
        QFETCH(QString, znt);
        QFETCH(double, luas);
        QFETCH(QString, year);
        QFETCH(double, expected);
        TestEnv env;
        fx::fill(env.master().dbOra());
        // This overload takes the year from the row and returns a plain double. storedLand staying
        // -1 shows nothing is written, even though district 010 matches the fixture's land row.
        QCOMPARE(Nilai_Bumi(env.master(), staged(kec, znt, luas, year)), expected);
        QCOMPARE(fx::storedLand(env.master().dbOra()), -1.0);
    }

    // Transfer run, building: an individual value wins unrounded; otherwise the procedure with
    // flag 0, which stores nothing.
    void stagedBuilding_data()
    {
        QTest::addColumn<QString>("individualJns");
        QTest::addColumn<QString>("individualValue");
        QTest::addColumn<double>("expected");
        // 313 is the procedure's figure for the staged building: 3.125 x 100 = 312.5, rounded up.
        QTest::newRow("no individual value") << ""
                                             << "" << 313.0;
        QTest::newRow("individual value unrounded") << "0"
                                                    << "1500.75" << 1500.75;
        // An individual value of 0 counts as absent, so the procedure still decides.
        QTest::newRow("individual value 0 calls the procedure") << "0"
                                                                << "0" << 313.0;
        // The individual row has kind 1 and the staged object kind 0, yet its value is taken.
        QTest::newRow("kind is not part of the look-up") << "1"
                                                         << "99.5" << 99.5;
    }
    void stagedBuilding()
    {
        QFETCH(QString, individualJns);
        QFETCH(QString, individualValue);
        QFETCH(double, expected);
        TestEnv env;
        fx::fill(env.master().dbOra());
        if (!individualJns.isEmpty())
            individual(env, individualJns, 1, individualValue);
        // Another building's value never counts.
        individual(env, QStringLiteral("0"), 2, QStringLiteral("777"));
        // The land arguments, zone AA and area 0, play no part in the building value.
        QCOMPARE(Nilai_Bangunan(env.master(), staged(QStringLiteral("010"), QStringLiteral("AA"), 0)),
                 expected);
        QCOMPARE(fx::storedBuilding(env.master().dbOra()), -1.0);
    }

    void stagedBuildingNeedsWholeNumbers()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        StagedValuationRow s = staged(QStringLiteral("010"), QStringLiteral("AA"), 0);
        // A fractional building area throws whenever the procedure has to run.
        s.luasBng = 72.5;
        QVERIFY_THROWS_EXCEPTION(InputError, Nilai_Bangunan(env.master(), s));
        // With an individual value the area is never passed, so it does not matter.
        individual(env, QStringLiteral("0"), 1, QStringLiteral("10"));
        QCOMPARE(Nilai_Bangunan(env.master(), s), 10.0);
    }

    void stagedRowFromSelect()
    {
        TestEnv env;
        Rows rows;
        rows.setColumns(
            {QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
             QStringLiteral("NO_URUT"), QStringLiteral("KD_JNS_OP"), QStringLiteral("THN_PAJAK_SPPT"),
             QStringLiteral("ZNT"), QStringLiteral("TOTAL_LUAS_BUMI"), QStringLiteral("NO_BNG"),
             QStringLiteral("KD_JPB"), QStringLiteral("LUAS_BNG"), QStringLiteral("JML_LANTAI_BNG")});
        // Codes arrive as text and areas and counts as numbers, and the zone carries a trailing
        // blank.
        rows.append({QStringLiteral("010"), QStringLiteral("001"), QStringLiteral("003"),
                     QStringLiteral("0012"), QStringLiteral("0"), QStringLiteral("2025"),
                     QStringLiteral("AB "), 100.5, 1, QStringLiteral("01"), 100, 1});
        // fromRow must trim the zone to "AB" but keep the fractional land area as it is.
        const StagedValuationRow s = StagedValuationRow::fromRow(rows, 0);
        QCOMPARE(s.znt, QStringLiteral("AB"));
        QCOMPARE(s.totalLuasBumi, 100.5);
        fx::fill(env.master().dbOra());
        // 100.5 x 2.345 = 235.6725 rounds up to 236. The building half of the same row gives 313.
        QCOMPARE(Nilai_Bumi(env.master(), s), 236.0);
        QCOMPARE(Nilai_Bangunan(env.master(), s), 313.0);
    }
};

QTEST_MAIN(TestValuation)
#include "test_valuation.moc"
