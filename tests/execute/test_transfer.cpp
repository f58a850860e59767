// The transfer run on the embedded databases or (built with PBB_NATIONAL_PG) with the national
// schema on the PostgreSQL server of PBB_PG_HOST.
#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "processedcheck.h"
#include "sheetrows.h"
#include "statementrecording.h"
#include "testenv.h"
#include "transferrun.h"

#include <QTest>

using namespace pbb;
using namespace pbb::test;

namespace {

// The tax year of every staged row and of the run options. The bill rules and the checks below
// query THN_PAJAK_SPPT='2026' to match it.
const QString kYear = QStringLiteral("2026");

// One survey object of block 010.002.003 with the given serial, and its buildings.
Cells spop(const QString &urut, const QString &area = QStringLiteral("250"))
{
    // Cell X carries the land area, 250 unless given. Other tests override cell Y with a zone and
    // cell Z with a land kind. The owner name ends with the serial, so it can be found in the sink
    // lines.
    return withCells(spopCells(kYear, urut, "SITI AMINAH " + urut), {{"X", area}});
}

Cells lspop(const QString &urut, const QString &bng, const QString &jpb, const QString &area,
            const QString &power = QStringLiteral("1300"))
{
    // The power defaults to 1300, which later shows as JML_SATUAN of facility 44. A power of "0"
    // gives no facility row.
    return lspopCells(kYear, urut, bng, jpb, area, power);
}

// The options of every office of these tests: the national schema where the build says.
TestEnv::Options office()
{
    TestEnv::Options o;
#if defined(PBB_NATIONAL_PG)
    // Only this build switches the office to the PostgreSQL national schema. Every other build
    // keeps the default options.
    o.postgres = true;
#endif
    return o;
}

// Every row of a select, each as its values joined, for comparing two offices.
QStringList dump(Connection &c, const QString &sql)
{
    // Each value is trimmed before joining with '|', so padding in fixed-width columns does not
    // change the text. For example, a row ("JL. BARU", 150) becomes "JL. BARU|150". Rows come in
    // select order, so callers put ORDER BY in the SQL when they compare two offices.
    const Rows r = c.select(Statement{sql});
    QStringList out;
    for (int i = 0; i < r.size(); ++i) {
        QStringList values;
        for (const QVariant &v : r.row(i))
            values << v.toString().trimmed();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

TransferRun::Options nextYear()
{
    TransferRun::Options o;
    // Selects the staged rows of 2026 and runs for 2026. nilai and langsungSppt are left at their
    // defaults; the tests that need them set them afterwards.
    o.filter.terpilih = true;
    o.filter.year = kYear;
    o.year = kYear;
    return o;
}

int count(Connection &c, const QString &sql)
{
    // Reads a one-value result, such as COUNT(*), as an int.
    return c.scalar(Statement{sql}).toInt();
}

// Classes, tariff, minimum tax and zone value enough to bill the survey objects of 2026.
QStringList billRules()
{
    // Gives the national schema one land class, A20 at 500 a square metre, one building class, B01
    // at 550, a tariff of 0.1 over the whole NJOP range, a minimum tax of 10000 for 2026, and zone
    // AB of village 010.002 with a value of 500.
    return {"INSERT INTO PBB.KELAS_TANAH (KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,NILAI_MAX_TANAH,"
            "NILAI_PER_M2_TANAH) VALUES ('A20','2020',0,99999999,500)",
            "INSERT INTO PBB.KELAS_BANGUNAN (KD_KLS_BNG,THN_AWAL_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,"
            "NILAI_PER_M2_BNG) VALUES ('B01','2020',0,99999999,550)",
            "INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
            "VALUES ('35','19','2000','2099',0,1000000000000,0.1)",
            "INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) "
            "VALUES ('35','19','2026',10000)",
            "INSERT INTO PBB.DAT_NIR (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_ZNT,THN_NIR_ZNT,NIR) "
            "VALUES ('35','19','010','002','AB','2026',500)"};
}

// The NOP of serial 0001. Its first part joins the province and regency codes 35 and 19 of the
// bill rules with block 010.002.003, and the last digit is kind 0.
const QString kNop = QStringLiteral("3519010002003") + QStringLiteral("00010");

} // namespace

// Runs a test body and turns the program's errors into a failure that shows their text.
template <typename Body> void guarded(Body &&body)
{
    // A failed QCOMPARE inside the body only returns from the lambda. Only pbb::Error is caught
    // here, and QFAIL then returns from guarded. A test that expects an error checks it inside the
    // body with QVERIFY_THROWS_EXCEPTION, so guarded never sees it.
    try {
        body();
    } catch (const pbb::Error &e) {
        QFAIL(qPrintable(e.message()));
    }
}

class TestTransfer : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. In the PostgreSQL build it fails at once when no server folder is
    // set, rather than letting every test fail on the connection.
    void init()
    {
#if defined(PBB_NATIONAL_PG)
        if (test::pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: the pg tests need the socket folder of a PostgreSQL server");
#endif
    }

    void landOnlyObjectReachesBothDatabases()
    {
        guarded([&] {
            // Each test builds its own office, so no staged rows, marks or bills carry over from
            // another test.
            TestEnv env(office());
            stageCells(env, ImportCategory::Spop, {spop("0001")});
            RecordingSink sink;
            TransferRun run(env.master(), sink);
            const auto result = run.run(nextYear());
            QCOMPARE(result.rows, 1);
            QCOMPARE(result.nops, QStringList{kNop});

            Connection &b = env.master().basdat();
            Connection &n = env.master().dbOra();
            // The object's own NOP text is its subject everywhere.
            QCOMPARE(b.scalar(Statement{"SELECT NM_WP FROM DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID=:P"}.bind(
                                  ":P", kNop))
                         .toString()
                         .trimmed(),
                     QStringLiteral("SITI AMINAH 0001"));
            QCOMPARE(n.scalar(Statement{"SELECT NIK FROM PBB.DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID=:P"}.bind(
                                  ":P", kNop))
                         .toString(),
                     QStringLiteral("3519014505800001"));
            const Rows obj = b.select(Statement{"SELECT * FROM DAT_OBJEK_PAJAK"});
            QCOMPARE(obj.size(), 1);
            QCOMPARE(obj.text(0, "SUBJEK_PAJAK_ID"), kNop);
            QCOMPARE(obj.number(0, "TOTAL_LUAS_BUMI"), 250.0);
            // A land-only object gets KD_STATUS_CABANG 1. The building test sees this change to 0
            // once the building row is written.
            QCOMPARE(obj.text(0, "KD_STATUS_CABANG"), QStringLiteral("1"));
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK"), 1);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_PETA_BLOK WHERE STATUS_PETA_BLOK=0"), 1);
            // nextYear leaves nilai unset, and here the land row, number 1, has a system value of
            // 0 in both databases.
            QCOMPARE(count(b, "SELECT COUNT(*) FROM DAT_OP_BUMI WHERE NO_BUMI=1 AND NILAI_SISTEM_BUMI=0"), 1);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OP_BUMI WHERE NO_BUMI=1 AND NILAI_SISTEM_BUMI=0"),
                     1);
            // No building: no building row, no allowance registration.
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OP_BANGUNAN"), 0);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP"), 0);
            // FUPD=1 marks the staged row as done, which is why the second run below finds
            // nothing.
            QCOMPARE(count(env.master().transfer(), "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"), 1);

            QVERIFY(sink.lines.contains(QStringLiteral("Subjek Pajak BASDAT.") + "0100020030001" +
                                        "0 - SITI AMINAH 0001"));
            // The closing line carries the record count; this run wrote 1 row, so it ends with "/1
            // Record.".
            QVERIFY(sink.lines.last().startsWith(QStringLiteral("FINISH ALL DATA Time. ")));
            QVERIFY(sink.lines.last().endsWith(QStringLiteral("/1 Record.")));
            // A second selection finds nothing left to do.
            RecordingSink again;
            QVERIFY(TransferRun(env.master(), again).run(nextYear()).nothingToDo);
            QCOMPARE(again.messages, QStringList{QStringLiteral("Data sudah diproses semua...!")});
        });
    }

    void objectWithABuildingIsWrittenTwice()
    {
        guarded([&] {
            TestEnv env(office());
            // A building row replaces the land row; staging the SPOP line again brings a land row
            // back, so the object has its land row first and then its building.
            stageCells(env, ImportCategory::Spop, {spop("0001")});
            stageCells(env, ImportCategory::Lspop, {lspop("0001", "1", "02", "120")});
            stageCells(env, ImportCategory::Spop, {spop("0001")});
            // The class of the building goes in S_JPB1. For use code 02 it lands in KLS_JPB2 of
            // PBB.DAT_JPB2, checked below.
            env.master().transfer().exec(Statement{"UPDATE SPPT_LSPOP SET S_JPB1='A' WHERE BNG_KE='1'"});

            QList<QPair<double, QString>> seen;
            RecordingSink sink;
            TransferRun run(env.master(), sink);
            // Replaces the land-value hook with one that reads the local object at the moment it
            // is called. With nilai set it runs once for each of the two rows: after the land row
            // it sees 0 building area and status 1, and after the building row it sees 120 and
            // status 0. It returns a value of 0.
            run.landValue = [&](IBMaster &m, const TransferRun::RowRef &) {
                const Rows r = m.basdat().select(
                    Statement{"SELECT TOTAL_LUAS_BNG, KD_STATUS_CABANG FROM DAT_OBJEK_PAJAK"});
                seen << qMakePair(r.number(0, "TOTAL_LUAS_BNG"), r.text(0, "KD_STATUS_CABANG"));
                return 0.0;
            };
            auto o = nextYear();
            o.nilai = true;
            QCOMPARE(run.run(o).rows, 2);
            QCOMPARE(seen.size(), 2);
            QCOMPARE(seen.at(0), qMakePair(0.0, QStringLiteral("1")));
            QCOMPARE(seen.at(1), qMakePair(120.0, QStringLiteral("0")));

            Connection &n = env.master().dbOra();
            QCOMPARE(n.scalar(Statement{"SELECT KLS_JPB2 FROM PBB.DAT_JPB2 WHERE NO_BNG=1"}).toString(),
                     QStringLiteral("A"));
            // With no renovation year staged, the national column gets a single space while the
            // local copy shows "-".
            QCOMPARE(n.scalar(Statement{"SELECT THN_RENOVASI_BNG FROM PBB.DAT_OP_BANGUNAN"}).toString(),
                     QStringLiteral(" "));
            QCOMPARE(env.master()
                         .basdat()
                         .scalar(Statement{"SELECT THN_RENOVASI_BNG FROM DAT_OP_BANGUNAN"})
                         .toString()
                         .trimmed(),
                     QStringLiteral("-"));
            // The building's power, the default 1300, becomes facility 44 with 1300 units.
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_FASILITAS_BANGUNAN WHERE KD_FASILITAS='44' AND "
                              "JML_SATUAN=1300"),
                     1);
            // Unlike the land-only object, an object with a building gets one allowance
            // registration for 2026.
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP WHERE THN_NJOPTKP='2026'"),
                     1);
            QCOMPARE(n.scalar(Statement{"SELECT TOTAL_LUAS_BNG FROM PBB.DAT_OBJEK_PAJAK"}).toDouble(), 120.0);
            QCOMPARE(count(env.master().transfer(), "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"), 2);
            // The last progress line of the run: row 2, nothing left.
            const QStringList progress =
                sink.lines.filter(QStringLiteral("Block Pelayanan BASDAT.")).filter(QStringLiteral(" Time."));
            QCOMPARE(progress.size(), 2);
            QVERIFY2(progress.last().endsWith(QStringLiteral("/2-0")), qPrintable(progress.last()));
            // The progress line names the object by its block digits, serial and kind 0, followed
            // by the owner.
            QVERIFY(progress.last().contains(QStringLiteral("Block Pelayanan BASDAT.0100020030001") +
                                             "0 - SITI AMINAH 0001 Time."));
        });
    }

    void directAssessmentWritesOneBillPerObject()
    {
        guarded([&] {
            TestEnv env(office());
            // The bill rules go into the national schema before staging, so the direct assessment
            // finds a class, tariff, minimum and zone value.
            for (const QString &sql : billRules())
                env.national(sql);
            // Object 0001 has two buildings and 0002 has none, which gives three staged rows for
            // two objects.
            stageCells(env, ImportCategory::Spop, {spop("0001"), spop("0002")});
            stageCells(env, ImportCategory::Lspop,
                       {lspop("0001", "1", "02", "60"), lspop("0001", "2", "02", "40")});
            RecordingSink sink;
            auto o = nextYear();
            o.nilai = true;
            // With langsungSppt set, the run writes the bills itself. The checks expect one bill
            // per object, so 2 bills from 3 rows, in both databases.
            o.langsungSppt = true;
            const auto result = TransferRun(env.master(), sink).run(o);
            QCOMPARE(result.rows, 3);
            Connection &n = env.master().dbOra();
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2026'"), 2);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK WHERE FTTP=1"), 2);
            QCOMPARE(count(env.master().basdat(), "SELECT COUNT(*) FROM SPPT WHERE THN_PAJAK_SPPT='2026'"),
                     2);
            // Land valued from the zone: 250 m2 at 500 a square metre.
            QCOMPARE(
                n.scalar(Statement{"SELECT NJOP_BUMI_SPPT FROM PBB.SPPT WHERE NO_URUT='0002'"}).toDouble(),
                250.0 * 500 * 1000);
            // Counts the assessment lines that are not progress timings. There is one per staged
            // row, so 3, even though only 2 bills are written.
            int assessed = 0;
            for (const QString &line : sink.lines)
                assessed += line.startsWith(QStringLiteral("PROSES SPPT.")) &&
                            !line.contains(QStringLiteral(" Time."));
            QCOMPARE(assessed, 3);
        });
    }

    // The run asks the reference tables each question once; objects in other zones still get
    // their own zone value, land class and price.
    void eachZoneGetsItsOwnClass()
    {
        guarded([&] {
            TestEnv env(office());
            for (const QString &sql : billRules())
                env.national(sql);
            // Caps class A20 at 999 and adds A10 from 999 upward at 2000 a square metre, so the
            // class an object gets depends on its zone value.
            env.national("UPDATE PBB.KELAS_TANAH SET NILAI_MAX_TANAH=999");
            env.national("INSERT INTO PBB.KELAS_TANAH (KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,"
                         "NILAI_MAX_TANAH,NILAI_PER_M2_TANAH) VALUES ('A10','2020',999,99999999,2000)");
            env.national("INSERT INTO PBB.DAT_NIR (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_ZNT,"
                         "THN_NIR_ZNT,NIR) VALUES ('35','19','010','002','CD','2026',1500)");
            QMap<QString, QString> other = spop("0002");
            // Puts object 0002 in zone CD, with a value of 1500, between two objects in zone AB,
            // with a value of 500. A class found for one zone must not be reused for the next
            // object.
            other.insert("Y", "CD");
            stageCells(env, ImportCategory::Spop, {spop("0001"), other, spop("0003")});
            RecordingSink sink;
            auto o = nextYear();
            o.nilai = true;
            o.langsungSppt = true;
            TransferRun(env.master(), sink).run(o);
            Connection &n = env.master().dbOra();
            // Zone AB's 500 falls in A20 and zone CD's 1500 falls in A10. The order AB, CD, AB
            // checks that the class switches back after the CD object.
            QCOMPARE(dump(n, "SELECT NO_URUT, KD_KLS_TANAH FROM PBB.SPPT ORDER BY NO_URUT"),
                     (QStringList{"0001|A20", "0002|A10", "0003|A20"}));
            // 250 m2 at the class price, in rupiah.
            const Rows njop = n.select(Statement{"SELECT NJOP_BUMI_SPPT FROM PBB.SPPT ORDER BY NO_URUT"});
            QCOMPARE(njop.number(0, "NJOP_BUMI_SPPT"), 250.0 * 500 * 1000);
            // The land is priced at its class price rather than the zone value: 250 × 2000 × 1000
            // = 500,000,000 for 0002, against 125,000,000 for the others.
            QCOMPARE(njop.number(1, "NJOP_BUMI_SPPT"), 250.0 * 2000 * 1000);
            QCOMPARE(njop.number(2, "NJOP_BUMI_SPPT"), 250.0 * 500 * 1000);
        });
    }

    void stoppedRunLeavesWholeObjectsAndTheNextRunBillsThem_data()
    {
        QTest::addColumn<bool>("inBillPass");
        // false makes the second building of 0002 fail during the transfer; true makes the bill of
        // 0002 fail during the billing pass.
        QTest::newRow("stopped while transferring") << false;
        QTest::newRow("stopped while billing") << true;
    }
    void stoppedRunLeavesWholeObjectsAndTheNextRunBillsThem()
    {
        QFETCH(bool, inBillPass);
        guarded([&] {
            TestEnv env(office());
            for (const QString &sql : billRules())
                env.national(sql);
            stageCells(env, ImportCategory::Spop, {spop("0001"), spop("0002"), spop("0003")});
            stageCells(env, ImportCategory::Lspop,
                       {lspop("0002", "1", "02", "60"), lspop("0002", "2", "02", "40")});
            auto o = nextYear();
            o.nilai = true;
            o.langsungSppt = true;

            // The second building of 0002 (or the bill of 0002) fails.
            RecordingSink sink;
            TransferRun first(env.master(), sink);
            // The default hook is copied before it is replaced. Calling first.buildingValue inside
            // the new lambda would call the lambda itself.
            const auto building = first.buildingValue;
            first.buildingValue = [&](IBMaster &m, const TransferRun::RowRef &row) {
                if (!inBillPass && row.text("NO_BNG") == QLatin1String("2"))
                    throw DbError(QStringLiteral("disk full"));
                return building(m, row);
            };
            // The assess hook is wrapped the same way. It throws for every row of 0002 and hands
            // all other rows to the saved default.
            const auto assess = first.assess;
            first.assess = [&](IBMaster &m, const TransferRun::RowRef &row, const QString &y,
                               const QString &nop, const QString &prev, RunSink &s) {
                if (row.text("NO_URUT") == QLatin1String("0002"))
                    throw DbError(QStringLiteral("disk full"));
                assess(m, row, y, nop, prev, s);
            };
            // The run must pass the DbError on to its caller instead of finishing.
            QVERIFY_THROWS_EXCEPTION(DbError, first.run(o));

            // Each object is there whole, in both databases, or not at all.
            Connection &t = env.master().transfer();
            Connection &n = env.master().dbOra();
            Connection &b = env.master().basdat();
            int transferred = 0;
            for (const char *urut : {"0001", "0002", "0003"}) {
                const QString key = QStringLiteral(" WHERE NO_URUT='%1'").arg(QLatin1String(urut));
                const int rows = count(t, "SELECT COUNT(*) FROM SPPT_LSPOP" + key);
                // For each serial, either all of its staged rows are marked or none are. An object
                // appears in either database only when its rows are marked, and its two buildings
                // come along only then.
                const int marked = count(t, "SELECT COUNT(*) FROM SPPT_LSPOP" + key + " AND FUPD=1");
                QVERIFY2(marked == 0 || marked == rows, urut);
                const int there = marked ? 1 : 0;
                QCOMPARE(count(b, "SELECT COUNT(*) FROM DAT_OBJEK_PAJAK" + key), there);
                QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK" + key), there);
                QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OP_BANGUNAN" + key),
                         QLatin1String(urut) == "0002" ? 2 * there : 0);
                transferred += there;
            }
            // Commits come in groups of objects, so how many went before the failing one depends on
            // the clock; the failing object and the ones after it never do.
            if (inBillPass)
                QCOMPARE(transferred, 3);
            else
                QCOMPARE(count(t, "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1 AND NO_URUT>='0002'"), 0);
            // The last lines say what is left without a bill and what brings it in.
            const int unbilled =
                transferred - count(n, "SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2026'");
            if (unbilled > 0)
                QVERIFY2(sink.lines.last().startsWith(
                             QStringLiteral("%1 objek sudah dipindah tanpa SPPT").arg(unbilled)) &&
                             sink.lines.last().contains(QStringLiteral("Langsung SPPT")),
                         qPrintable(sink.lines.last()));
            else
                QVERIFY(!sink.lines.last().contains(QStringLiteral("tanpa SPPT")));

            // The same run again finishes the job: every object transferred and billed, in both
            // the national schema and the local copy, the earlier ones named as such.
            RecordingSink again;
            // The new run uses the default hooks, so nothing fails. It has to bill the objects the
            // first run left without a bill, and it reports each one in billedEarlier and in an
            // "SPPT TERTINGGAL." line.
            const auto result = TransferRun(env.master(), again).run(o);
            QCOMPARE(count(t, "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=0"), 0);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2026'"), 3);
            QCOMPARE(count(b, "SELECT COUNT(*) FROM SPPT WHERE THN_PAJAK_SPPT='2026'"), 3);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OP_BANGUNAN"), 2);
            QCOMPARE(int(result.billedEarlier.size()), unbilled);
            QCOMPARE(int(again.lines.filter(QStringLiteral("SPPT TERTINGGAL.")).size()), unbilled);
            // A third run finds nothing left.
            RecordingSink third;
            // Every row is marked by now, so the selection is empty.
            QVERIFY(TransferRun(env.master(), third).run(o).nothingToDo);
        });
    }

    void buildingUseDetails_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        // The table name is PBB.DAT_JPB followed by the code without its leading zero, so "02"
        // maps to DAT_JPB2 and "5" to DAT_JPB5. Codes 01, 10, 11 and 17, non-digit codes and
        // three-digit codes give no table.
        QTest::newRow("02") << "02"
                            << "PBB.DAT_JPB2";
        QTest::newRow("one digit 5") << "5"
                                     << "PBB.DAT_JPB5";
        QTest::newRow("12") << "12"
                            << "PBB.DAT_JPB12";
        QTest::newRow("14") << "14"
                            << "PBB.DAT_JPB14";
        QTest::newRow("50") << "50"
                            << "PBB.DAT_JPB50";
        QTest::newRow("01 none") << "01"
                                 << "";
        QTest::newRow("10 none") << "10"
                                 << "";
        QTest::newRow("11 none") << "11"
                                 << "";
        QTest::newRow("no table for 17") << "17"
                                         << "";
        QTest::newRow("not digits") << "A2"
                                    << "";
        QTest::newRow("three digits") << "102"
                                      << "";
    }
    void buildingUseDetails()
    {
        QFETCH(QString, code);
        QFETCH(QString, table);
        QCOMPARE(TransferRun::jpbTable(code), table);
    }

    void detailColumnsFromTheStagedRow()
    {
        guarded([&] {
            TestEnv env(office());
            stageCells(env, ImportCategory::Spop, {spop("0001"), spop("0002"), spop("0003"), spop("0004")});
            stageCells(env, ImportCategory::Lspop,
                       {lspop("0001", "1", "14", "80"), lspop("0002", "1", "03", "300"),
                        lspop("0003", "1", "50", "40"), lspop("0004", "1", "17", "60", "0")});
            Connection &t = env.master().transfer();
            // Every staged row gets the same detail values, so each detail table shows which R_JPB
            // column feeds it. For code 14, the canopy area comes from R_JPB1 (12.5). For code 03,
            // the construction type comes from R_JPB2 (2), the column height from R_JPB1 (12.5)
            // and the mezzanine from R_JPB5 (5).
            t.exec(Statement{"UPDATE SPPT_LSPOP SET R_JPB1=12.5, R_JPB2=2, R_JPB3=3, R_JPB4=4, R_JPB5=5"});
            RecordingSink sink;
            TransferRun(env.master(), sink).run(nextYear());
            Connection &n = env.master().dbOra();
            QCOMPARE(n.scalar(Statement{"SELECT LUAS_KANOPI_JPB14 FROM PBB.DAT_JPB14"}).toDouble(), 12.5);
            const Rows three = n.select(Statement{"SELECT * FROM PBB.DAT_JPB3"});
            QCOMPARE(three.size(), 1);
            QCOMPARE(three.text(0, "TYPE_KONSTRUKSI"), QStringLiteral("2"));
            QCOMPARE(three.number(0, "TING_KOLOM_JPB3"), 12.5);
            QCOMPARE(three.number(0, "LUAS_MEZZANINE_JPB3"), 5.0);
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_JPB50"), 1);
            // Code 17 has no detail table; power 0 gives no electricity row.
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_FASILITAS_BANGUNAN WHERE NO_URUT='0004'"), 0);
            // All four rows are marked, including 0004, whose code has no detail table.
            QCOMPARE(count(t, "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"), 4);
        });
    }

    void runningAgainUpdatesInsteadOfInserting()
    {
        guarded([&] {
            TestEnv env(office());
            stageCells(env, ImportCategory::Spop, {spop("0001")});
            stageCells(env, ImportCategory::Lspop, {lspop("0001", "1", "02", "120")});
            env.master().transfer().exec(Statement{"UPDATE SPPT_LSPOP SET S_JPB1='A'"});
            RecordingSink sink;
            TransferRun(env.master(), sink).run(nextYear());
            // Resetting FUPD to 0 brings the rows back into the selection. The changed name,
            // street, area, power and class show whether the second run updates the first run's
            // rows.
            env.master().transfer().exec(
                Statement{"UPDATE SPPT_LSPOP SET FUPD=0, NM_WP='BUDI', "
                          "JALAN_OP='JL. BARU', LUAS_BNG=150, LISTRIK=2200, S_JPB1='B'"});
            TransferRun(env.master(), sink).run(nextYear());
            // Still one subject and one row in each national table, now carrying BUDI, JL. BARU,
            // 150, class B and 2200.
            QCOMPARE(count(env.master().basdat(), "SELECT COUNT(*) FROM DAT_SUBJEK_PAJAK"), 1);
            Connection &n = env.master().dbOra();
            QCOMPARE(n.scalar(Statement{"SELECT NM_WP FROM PBB.DAT_SUBJEK_PAJAK"}).toString(),
                     QStringLiteral("BUDI"));
            // One row each, carrying the second run's values.
            QCOMPARE(dump(n, "SELECT JALAN_OP, TOTAL_LUAS_BNG FROM PBB.DAT_OBJEK_PAJAK"),
                     QStringList{QStringLiteral("JL. BARU|150")});
            QCOMPARE(count(n, "SELECT COUNT(*) FROM PBB.DAT_OP_BUMI"), 1);
            QCOMPARE(dump(n, "SELECT LUAS_BNG FROM PBB.DAT_OP_BANGUNAN"), QStringList{QStringLiteral("150")});
            QCOMPARE(dump(n, "SELECT KLS_JPB2 FROM PBB.DAT_JPB2"), QStringList{QStringLiteral("B")});
            QCOMPARE(dump(n, "SELECT JML_SATUAN FROM PBB.DAT_FASILITAS_BANGUNAN"),
                     QStringList{QStringLiteral("2200")});
        });
    }

    // The object's totals cover its buildings in the national schema; land of kind 4, or an
    // object with neither land nor building area, is marked.
    void objectTotalsAndMark_data()
    {
        QTest::addColumn<QString>("landArea");
        QTest::addColumn<QString>("landKind");
        QTest::addColumn<QString>("buildingArea"); // empty: no building
        QTest::addColumn<QString>("totals");       // TOTAL_LUAS_BNG|FTWR
        // Each row compares TOTAL_LUAS_BNG|FTWR. A land-only object of kind 1 gives "0|0". Kind 4
        // gives FTWR 3. Zero land with no building also gives 3. A building of 120 on zero land
        // gives "120|0" and is not marked.
        QTest::newRow("land") << "250"
                              << "1"
                              << ""
                              << "0|0";
        QTest::newRow("land and building") << "250"
                                           << "1"
                                           << "120"
                                           << "120|0";
        QTest::newRow("kind 4") << "250"
                                << "4"
                                << ""
                                << "0|3";
        QTest::newRow("no area") << "0"
                                 << "1"
                                 << ""
                                 << "0|3";
        QTest::newRow("building only") << "0"
                                       << "1"
                                       << "120"
                                       << "120|0";
    }
    void objectTotalsAndMark()
    {
        QFETCH(QString, landArea);
        QFETCH(QString, landKind);
        QFETCH(QString, buildingArea);
        QFETCH(QString, totals);
        guarded([&] {
            TestEnv env(office());
            QMap<QString, QString> object = spop("0001", landArea);
            // Cell Z carries the land kind that sets FTWR.
            object.insert("Z", landKind);
            stageCells(env, ImportCategory::Spop, {object});
            if (!buildingArea.isEmpty())
                stageCells(env, ImportCategory::Lspop, {lspop("0001", "1", "02", buildingArea)});
            RecordingSink sink;
            auto o = nextYear();
            // nilai is set, so the run values the buildings whose sum is compared below.
            o.nilai = true;
            TransferRun(env.master(), sink).run(o);
            QCOMPARE(dump(env.master().dbOra(), "SELECT TOTAL_LUAS_BNG, FTWR FROM PBB.DAT_OBJEK_PAJAK"),
                     QStringList{totals});
            // The building value the run gave the building is the object's.
            QCOMPARE(dump(env.master().dbOra(), "SELECT NJOP_BNG FROM PBB.DAT_OBJEK_PAJAK"),
                     dump(env.master().dbOra(),
                          "SELECT COALESCE(SUM(NILAI_SISTEM_BNG),0) FROM PBB.DAT_OP_BANGUNAN"));
        });
    }

    // The statements a run sent, sent again on a twin office, leave the same rows: the run writes
    // through nothing its connections do not see.
    void replayOfTheRecordedRunEndsTheSame()
    {
        guarded([&] {
            // Stages the same bill rules and rows in each office. Object 0003 has zero land area,
            // and object 0002 has a 120 m2 building.
            const auto staged = [](TestEnv &env) {
                for (const QString &sql : billRules())
                    env.national(sql);
                stageCells(env, ImportCategory::Spop, {spop("0001"), spop("0002"), spop("0003", "0")});
                stageCells(env, ImportCategory::Lspop, {lspop("0002", "1", "02", "120")});
            };
            TestEnv first(office()), twin(office());
            staged(first);
            staged(twin);
            // Records the statements the run sends through the first office's connections until
            // stop() is called. replay sends them in the same way to the twin office.
            test::StatementRecording recording(first.master());
            RecordingSink sink;
            auto o = nextYear();
            o.nilai = true;
            o.langsungSppt = true;
            TransferRun(first.master(), sink).run(o);
            recording.stop();
            recording.replay(twin.master());
            // Orders by column position, so dump lists the rows of both offices in the same order.
            const QStringList national{
                "SELECT * FROM PBB.DAT_SUBJEK_PAJAK ORDER BY 1",
                "SELECT * FROM PBB.DAT_OBJEK_PAJAK ORDER BY 6", "SELECT * FROM PBB.DAT_OP_BUMI ORDER BY 6",
                "SELECT * FROM PBB.DAT_OP_BANGUNAN ORDER BY 6", "SELECT * FROM PBB.SPPT ORDER BY 6"};
            for (const QString &sql : national)
                QCOMPARE(dump(twin.master().dbOra(), sql), dump(first.master().dbOra(), sql));
            const QStringList master{"SELECT * FROM DAT_OBJEK_PAJAK ORDER BY 6",
                                     "SELECT * FROM SPPT ORDER BY 6",
                                     "SELECT NO_URUT, FUPD, NJOP_BUMI, NJOP_BNG FROM SPPT_LSPOP ORDER BY 1"};
            for (const QString &sql : master)
                QCOMPARE(dump(twin.master().basdat(), sql), dump(first.master().basdat(), sql));
            // Object 0003 has no area and no bill.
            QCOMPARE(count(twin.master().dbOra(), "SELECT COUNT(*) FROM PBB.SPPT"), 2);
        });
    }

    void withoutTheNationalSchemaNothingIsWritten()
    {
        // Points the national schema at a PostgreSQL socket folder that does not exist, so
        // connecting fails. This test is not wrapped in guarded because the DbError is expected.
        TestEnv::Options o;
        o.nationalDriver = QStringLiteral("QPSQL");
        o.extraIni = QStringLiteral("NATIONAL HOST=/nonexistent-socket-folder\n");
        TestEnv env(o);
        stageCells(env, ImportCategory::Spop, {spop("0001")});
        RecordingSink sink;
        try {
            TransferRun(env.master(), sink).run(nextYear());
            QFAIL("the run must stop when the national schema cannot be reached");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        // The run stops before writing, so the local copy has no subject and no staged row is
        // marked.
        QCOMPARE(count(env.master().basdat(), "SELECT COUNT(*) FROM DAT_SUBJEK_PAJAK"), 0);
        QCOMPARE(count(env.master().transfer(), "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"), 0);
    }

    void processedCheckSetsDuplicatesAside()
    {
        guarded([&] {
            TestEnv env(office());
            stageCells(env, ImportCategory::Spop, {spop("0001"), spop("0002"), spop("0003")});
            RecordingSink sink;
            TransferRun(env.master(), sink).run(nextYear());
            // Staged again: pending duplicates of objects already transferred.
            stageCells(env, ImportCategory::Spop, {spop("0001"), spop("0002"), spop("0003")});
            // Bills exist for 0001 and 0003 only.
            for (const char *urut : {"0001", "0003"})
                env.national(
                    QStringLiteral(
                        "INSERT INTO PBB.SPPT "
                        "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                        "KD_JNS_OP,THN_PAJAK_SPPT) VALUES ('35','19','010','002','003','%1','0','2026')")
                        .arg(QLatin1String(urut)));
            SelectionFilter f;
            f.terpilih = true;
            f.year = kYear;
            // The selection for 2026, with 2025 passed in, lists only the three pending rows.
            const Rows list =
                env.master().transfer().select(buildSelection(f, SelectionPurpose::GridAndRun, "2025"));
            QCOMPARE(list.size(), 3);
            // The check replaces this value with the year it used, checked against currentYear
            // below.
            QString year = QStringLiteral(" - ");
            // Moves both the bills and the staged rows to the current year, so the check finds
            // bills for the same objects in the same year.
            env.national(
                QStringLiteral("UPDATE PBB.SPPT SET THN_PAJAK_SPPT='%1'").arg(env.master().currentYear()));
            env.local(
                QStringLiteral("UPDATE SPPT_LSPOP SET THN_PAJAK_SPPT='%1'").arg(env.master().currentYear()));
            const Rows current = env.master().transfer().select(
                Statement{"SELECT * FROM SPPT_LSPOP WHERE FUPD=0 ORDER BY SUBJEK_PAJAK_ID"});
            RecordingSink checkSink;
            // Returns the number of pending rows whose object already has a bill: 0001 and 0003
            // do, 0002 does not, so 2.
            QCOMPARE(ProcessedCheck(env.master(), checkSink).run(current, year), 2);
            QCOMPARE(year, env.master().currentYear());
            QCOMPARE(checkSink.lines.at(0), QStringLiteral("NOP. yang sudah diproses..."));
            // The number after the slash counts the duplicates found, 1 then 2, not the row's
            // place, since 0003 is the third row.
            QCOMPARE(checkSink.lines.at(2), QStringLiteral("3/1 : 010.002.003.0001.0"));
            QCOMPARE(checkSink.lines.at(3), QStringLiteral("3/2 : 010.002.003.0003.0"));
            // The duplicates are set aside with FUPD and FTTP at 11, while the three rows of the
            // first run stay at FUPD=1.
            QCOMPARE(
                count(env.master().transfer(), "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=11 AND FTTP=11"),
                2);
            QCOMPARE(count(env.master().transfer(), "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"), 3);
        });
    }
};

// Runs the tests without a GUI application, which is enough for database-only tests.
QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
