// The valuation procedures through the national dialect on the embedded national store
// (SQLite): the values of the cost rules, the store only with flag 1, and the texts sent to the
// server back ends. test_nationaldialect_pg runs the same cases against PostgreSQL.
#include "errors.h"
#include "ibmaster.h"
#include "nationaldialect.h"
#include "testenv.h"
#include "valuationfixture.h"

#include <QTest>

using namespace pbb;
using pbb::test::TestEnv;
namespace fx = pbb::test::valuation;

class TestNationalDialect : public QObject
{
    Q_OBJECT

private slots:
    void backends_data()
    {
        // A driver name is mapped to the back end whose call text it needs.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("backend");
        QTest::newRow("QOCI") << "QOCI" << int(NationalDialect::Backend::Oracle);
        QTest::newRow("QODBC") << "QODBC" << int(NationalDialect::Backend::Odbc);
        QTest::newRow("QPSQL") << "QPSQL" << int(NationalDialect::Backend::PostgreSql);
        QTest::newRow("QSQLITE") << "QSQLITE" << int(NationalDialect::Backend::Sqlite);
        // Driver names are matched without regard to case.
        QTest::newRow("lower case") << "qsqlite" << int(NationalDialect::Backend::Sqlite);
    }
    void backends()
    {
        QFETCH(QString, driver);
        QFETCH(int, backend);
        QCOMPARE(int(NationalDialect::backendOf(driver)), backend);
    }

    void otherDriversHaveNoProcedures()
    {
        // Drivers with no national back end throw Error.
        QVERIFY_THROWS_EXCEPTION(Error, NationalDialect::backendOf(QStringLiteral("QIBASE")));
        QVERIFY_THROWS_EXCEPTION(Error, NationalDialect::backendOf(QStringLiteral("QMYSQL")));
    }

    void callTexts()
    {
        using B = NationalDialect::Backend;
        using P = NationalDialect::Procedure;
        // Oracle wraps the call in an anonymous block, and ODBC uses the call escape. PostgreSQL
        // selects the function, drops the output placeholder from the arguments and uses its name
        // as the column alias.
        QCOMPARE(NationalDialect::callText(B::Oracle, P::PenilaianBumi),
                 QStringLiteral(
                     "BEGIN PBB.PENILAIAN_BUMI(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                     ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bumi, "
                     ":vlc_kd_znt, :vlc_luas_bumi, :vlc_tahun, :vln_flag_update, :vln_nilai_bumi); END;"));
        QCOMPARE(NationalDialect::callText(B::Oracle, P::PenilaianBng),
                 QStringLiteral(
                     "BEGIN PBB.PENILAIAN_BNG(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                     ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bng, "
                     ":vlc_kd_jpb, :vlc_luas_bng, :vlc_jml_lantai_bng, :vlc_tahun_pajak, :vln_flag_update, "
                     ":vln_nilai_bng); END;"));
        QCOMPARE(
            NationalDialect::callText(B::Odbc, P::PenilaianBumi),
            QStringLiteral("{CALL PBB.PENILAIAN_BUMI(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                           ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bumi, "
                           ":vlc_kd_znt, :vlc_luas_bumi, :vlc_tahun, :vln_flag_update, :vln_nilai_bumi)}"));
        QCOMPARE(NationalDialect::callText(B::Odbc, P::PenilaianBng),
                 QStringLiteral(
                     "{CALL PBB.PENILAIAN_BNG(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                     ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bng, "
                     ":vlc_kd_jpb, :vlc_luas_bng, :vlc_jml_lantai_bng, :vlc_tahun_pajak, :vln_flag_update, "
                     ":vln_nilai_bng)}"));
        QCOMPARE(
            NationalDialect::callText(B::PostgreSql, P::PenilaianBumi),
            QStringLiteral("SELECT PBB.PENILAIAN_BUMI(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                           ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bumi, "
                           ":vlc_kd_znt, :vlc_luas_bumi, :vlc_tahun, :vln_flag_update) AS vln_nilai_bumi"));
        QCOMPARE(NationalDialect::callText(B::PostgreSql, P::PenilaianBng),
                 QStringLiteral(
                     "SELECT PBB.PENILAIAN_BNG(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                     ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bng, "
                     ":vlc_kd_jpb, :vlc_luas_bng, :vlc_jml_lantai_bng, :vlc_tahun_pajak, :vln_flag_update) "
                     "AS vln_nilai_bng"));
        // SQLite has no call text; its statements come from the script sections checked below.
        QVERIFY(NationalDialect::callText(B::Sqlite, P::PenilaianBumi).isEmpty());
    }

    // The four statements of the shipped SQLite script, whole and without their semicolons.
    void sqliteStatements_data()
    {
        // Each section is named procedure.select or procedure.update.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("land select") << "PENILAIAN_BUMI.select"
                                     << "SELECT"
                                     << "AS vln_nilai_bumi";
        QTest::newRow("land update") << "PENILAIAN_BUMI.update"
                                     << "UPDATE PBB.DAT_OP_BUMI"
                                     << ":vln_flag_update";
        QTest::newRow("building select") << "PENILAIAN_BNG.select"
                                         << "SELECT"
                                         << "AS vln_nilai_bng";
        QTest::newRow("building update") << "PENILAIAN_BNG.update"
                                         << "UPDATE PBB.DAT_OP_BANGUNAN"
                                         << ":vlc_no_bng";
    }
    void sqliteStatements()
    {
        QFETCH(QString, section);
        QFETCH(QString, starts);
        QFETCH(QString, mentions);
        const QString sql = NationalDialect::sqliteStatement(section);
        QVERIFY2(sql.startsWith(starts), qPrintable(sql.left(60)));
        QVERIFY(sql.contains(mentions));
        // Semicolons and "--" comments must be stripped from each statement.
        QVERIFY(!sql.contains(QLatin1Char(';')));
        QVERIFY(!sql.contains(QLatin1String("--")));
    }

    void unknownSectionIsAnError()
    {
        // Asking for a section the script lacks throws Error.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 NationalDialect::sqliteStatement(QStringLiteral("PENILAIAN_X.select")));
    }

    void land_data()
    {
        QTest::addColumn<int>("index");
        // One data row per fixture case, named after it, with the case found again by index.
        for (int i = 0; i < fx::landCases().size(); ++i)
            QTest::newRow(fx::landCases().at(i).name) << i;
    }
    void land()
    {
        QFETCH(int, index);
        const fx::LandCase &c = fx::landCases().at(index);
        TestEnv env;
        Connection &ora = env.master().dbOra();
        // Fills the national store with the fixture's data before any valuation.
        fx::fill(ora);
        NationalDialect dialect(ora);
        // In TestEnv the national connection runs on SQLite.
        QCOMPARE(dialect.backend(), NationalDialect::Backend::Sqlite);

        // Flag 0 returns the value without storing it. The stored value stays at -1, as the
        // fixture has it.
        QCOMPARE(dialect.penilaianBumi(fx::landArgs(c, 0)), c.expected);
        QCOMPARE(fx::storedLand(ora), -1.0); // flag 0 values only
        QCOMPARE(dialect.penilaianBumi(fx::landArgs(c, 1)), c.expected);
        // Flag 1 stores the value. For land, what ends up stored is fixture.storedAfter(c), which
        // need not equal the returned value.
        QCOMPARE(fx::storedLand(ora), fx::storedAfter(c));
    }

    void building_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < fx::buildingCases().size(); ++i)
            QTest::newRow(fx::buildingCases().at(i).name) << i;
    }
    void building()
    {
        QFETCH(int, index);
        const fx::BuildingCase &c = fx::buildingCases().at(index);
        TestEnv env;
        Connection &ora = env.master().dbOra();
        fx::fill(ora);
        NationalDialect dialect(ora);

        QCOMPARE(dialect.penilaianBng(fx::buildingArgs(c, 0)), c.expected);
        QCOMPARE(fx::storedBuilding(ora), -1.0);
        QCOMPARE(dialect.penilaianBng(fx::buildingArgs(c, 1)), c.expected);
        // For buildings, the stored value equals the returned one.
        QCOMPARE(fx::storedBuilding(ora), c.expected);
    }

    // A flag of 1 stores into the named row only: another land number or building stays.
    void storeTouchesOnlyTheNamedRow()
    {
        TestEnv env;
        Connection &ora = env.master().dbOra();
        fx::fill(ora);
        NationalDialect dialect(ora);
        // The first case with flag 1, but aimed at land number 2 instead of the fixture's row.
        PenilaianBumiArgs land = fx::landArgs(fx::landCases().at(0), 1);
        land.noBumi = 2;
        QCOMPARE(dialect.penilaianBumi(land), 132.0);
        // The fixture's own row keeps its -1.
        QCOMPARE(fx::storedLand(ora), -1.0);
        PenilaianBngArgs building = fx::buildingArgs(fx::buildingCases().at(0), 1);
        building.noBng = 2;
        // The same holds for building number 2: a value comes back, yet the named fixture row is
        // left as it was.
        QCOMPARE(dialect.penilaianBng(building), 250.0);
        QCOMPARE(fx::storedBuilding(ora), -1.0);
    }
};

QTEST_MAIN(TestNationalDialect)
#include "test_nationaldialect.moc"
