/*
 * Tests AllowanceRemovalRun, which looks through the 2024 bills of one block for a non-taxable
 * allowance on an object without building area, backs each such bill up into SPPT_BACKUP, changes
 * its DAT_OP_BUMI row to kind '3' and sets its tax from the fixed bands of AllowanceFreeTax. The
 * helpers seed a bill with test::addBill plus a matching land row, and read bills back from the
 * national PBB.SPPT and backup rows from the local basdat connection. A RecordingSink captures
 * progress lines, the gauge and any question, so each test checks the run's report as well as the
 * tables. When no bill qualifies, the run asks whether to take the bills from the backup, and
 * cancels on a no.
 */
#include "allowanceremoval.h"
#include "printfixture.h"
#include "runsink.h"
#include "selectionlist.h"

#include <QTest>

using namespace pbb;
using pbb::test::BillSpec;
using pbb::test::TestEnv;

namespace {

// A land-only bill assessed with an allowance, and its land row.
void landOnlyBill(TestEnv &env, const QString &urut, double njopBumi, double njopBng = 0)
{
    BillSpec b;
    b.urut = urut;
    b.name = QStringLiteral("WP ") + urut;
    b.njopBumi = njopBumi;
    b.njopBng = njopBng;
    // The 10,000,000 allowance makes the bill a candidate; 777 owed and 10,000 payable are the
    // values the backup must keep (checked at 157 and 158).
    b.njoptkp = 10000000;
    b.terhutang = 777;
    b.payable = 10000;
    test::addBill(env, b);
    // The land row uses the same district 010, village 002 and block 003 as year2024(), so the
    // run's filter reaches it; the test at 147 counts these rows after they switch from JNS_BUMI
    // '1' to '3'.
    Statement land{
        QStringLiteral(
            "INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK,"),
        QStringLiteral("NO_URUT, KD_JNS_OP, NO_BUMI, JNS_BUMI) VALUES ('35', '19', '010', '002', '003', :U, "
                       "'0', 1, '1')")};
    // Binding :U gives each serial its own land row, so two candidates give two rows to convert.
    env.master().dbOra().exec(land.bind(":U", urut));
}

Rows bill(TestEnv &env, const QString &urut)
{
    // Only the 2024 bill of the serial is read, so Rows index 0 is that bill in every caller.
    Statement st{
        QStringLiteral("SELECT NJOPTKP_SPPT, PBB_TERHUTANG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT"),
        QStringLiteral("WHERE NO_URUT=:U AND THN_PAJAK_SPPT='2024'")};
    return env.master().dbOra().select(st.bind(":U", urut));
}

Rows backup(TestEnv &env)
{
    // Ordering by NO_URUT makes row 0 serial 0001 and row 1 serial 0002 in the checks below.
    return env.master().basdat().select(
        Statement{QStringLiteral("SELECT NO_URUT, NM_WP_SPPT, NJOPTKP_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT, "
                                 "TGL_JATUH_TEMPO_SPPT, F1 FROM SPPT_BACKUP "
                                 "ORDER BY NO_URUT")});
}

BillFilter year2024(const QString &urut1 = {}, const QString &urut2 = {})
{
    // With both serials empty the filter sets no serial range, so the first test reaches every
    // bill of the block.
    return BillFilter{QStringLiteral("2024"),
                      QStringLiteral("010"),
                      QStringLiteral("002"),
                      QStringLiteral("003"),
                      urut1,
                      urut2};
}

} // namespace

// "Generated NJOPTKP>0 u/ Luas=0": fixed bands, backup first, land kind, bill, and the way
// back through the backup.
class TestAllowanceRemoval : public QObject
{
    Q_OBJECT

private slots:
    void fixedBands_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("tariff");
        QTest::addColumn<double>("owed");
        QTest::addColumn<double>("payable");
        // Tariffs are percent of the value: 5,000,000 × 0.1% owes 5,000, and payable is raised to
        // the 10,000 minimum.
        QTest::newRow("small: minimum applies") << 5000000.0 << 0.1 << 5000.0 << 10000.0;
        // 12,345,678 × 0.1% = 12,345.678, and the fraction is raised to 12,346.
        QTest::newRow("fraction raised") << 12345678.0 << 0.1 << 12346.0 << 12346.0;
        // The 0.1% band ends just below 1e9: 999,999,999 × 0.1% = 999,999.999, raised to
        // 1,000,000.
        QTest::newRow("just below 1e9") << 999999999.0 << 0.1 << 1000000.0 << 1000000.0;
        QTest::newRow("exactly 1e9") << 1000000000.0 << 0.2 << 2000000.0 << 2000000.0;
        // 9,999,999,999 × 0.2% = 19,999,999.998, raised to 20,000,000; from 1e10 the tariff
        // becomes 0.3%.
        QTest::newRow("just below 1e10") << 9999999999.0 << 0.2 << 20000000.0 << 20000000.0;
        QTest::newRow("exactly 1e10") << 10000000000.0 << 0.3 << 30000000.0 << 30000000.0;
        // A zero value owes nothing but still pays the 10,000 minimum.
        QTest::newRow("zero") << 0.0 << 0.1 << 0.0 << 10000.0;
    }
    void fixedBands()
    {
        QFETCH(double, value);
        QFETCH(double, tariff);
        QFETCH(double, owed);
        QFETCH(double, payable);
        const AllowanceFreeTax t = AllowanceFreeTax::of(value);
        QCOMPARE(t.tariff, tariff);
        QCOMPARE(t.owed, owed);
        QCOMPARE(t.payable, payable);
    }

    void removesTheAllowanceAfterABackup()
    {
        TestEnv env;
        landOnlyBill(env, "0001", 5000000);
        // 12,000,000 land plus 345,678 building gives 12,345,678, the value behind the 12,346
        // asserted at 143.
        landOnlyBill(env, "0002", 12000000, 345678); // building value without area still counts
        // Serial 0003 has building area and 0004 has no allowance; neither may be touched.
        BillSpec withBuilding;
        withBuilding.urut = "0003";
        withBuilding.luasBng = 36;
        withBuilding.njoptkp = 10000000;
        test::addBill(env, withBuilding);
        BillSpec noAllowance;
        noAllowance.urut = "0004";
        test::addBill(env, noAllowance);
        // 0002 was handled before: its backup row is overwritten with the bill's current values.
        env.local(
            "INSERT INTO SPPT_BACKUP (NM_WP_SPPT, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, "
            "THN_PAJAK_SPPT, F1) VALUES ('OLD', '010', '002', '003', '0002', '0', '2024', '02')");

        RecordingSink sink;
        SelectionList list;
        AllowanceRemovalRun run(env.master(), sink);
        int listed = 0;
        // The callback fires once per run, when the candidates have been listed.
        run.setCandidatesListed([&] { ++listed; });
        const AllowanceRemovalRun::Result r = run.run(year2024(), list);
        QVERIFY(!r.cancelled);
        QVERIFY(!r.fromBackup);
        QCOMPARE(r.bills, 2);
        QCOMPARE(listed, 1);
        QVERIFY(sink.questions.isEmpty());
        // The test pins the gauge at a maximum of three and a final position of two for the two
        // bills handled.
        QCOMPARE(sink.gaugeMax, 3);
        QCOMPARE(sink.gaugePos, 2);
        // One INSERTING line per candidate, then four steps per bill; 0001 gets INSERT BACK UP
        // because it had no backup row, while 0002 gets UPDATE BACK UP because of the row seeded
        // above.
        QCOMPARE(sink.lines, QStringList({"Query Data...", "INSERTING ===> 010.002.003.0001.0..WP 0001",
                                          "INSERTING ===> 010.002.003.0002.0..WP 0002",
                                          "PROSES GENERATED 010.002.003.0001.0..WP 0001",
                                          "PROSES INSERT BACK UP 010.002.003.0001.0..WP 0001",
                                          "PROSES UPDATE DAT_OP_BUMI 010.002.003.0001.0..WP 0001",
                                          "PROSES UPDATE SPPT 010.002.003.0001.0..WP 0001",
                                          "PROSES GENERATED 010.002.003.0002.0..WP 0002",
                                          "PROSES UPDATE BACK UP 010.002.003.0002.0..WP 0002",
                                          "PROSES UPDATE DAT_OP_BUMI 010.002.003.0002.0..WP 0002",
                                          "PROSES UPDATE SPPT 010.002.003.0002.0..WP 0002"}));

        // Bills: no allowance, fixed-rule tax (12 345 678 -> 12 346).
        Rows b1 = bill(env, "0001"), b2 = bill(env, "0002");
        // Serial 0001 loses its allowance, owes 5,000 in the lowest band and pays the 10,000
        // minimum.
        QCOMPARE(b1.number(0, "NJOPTKP_SPPT"), 0.0);
        QCOMPARE(b1.number(0, "PBB_TERHUTANG_SPPT"), 5000.0);
        QCOMPARE(b1.number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 10000.0);
        QCOMPARE(b2.number(0, "PBB_TERHUTANG_SPPT"), 12346.0);
        QCOMPARE(b2.number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 12346.0);
        QCOMPARE(bill(env, "0003").number(0, "NJOPTKP_SPPT"), 10000000.0); // has a building area
        // Serial 0004 keeps the fixture's default payable of 50,000.
        QCOMPARE(bill(env, "0004").number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 50000.0);
        // Both converted land rows now carry kind '3'.
        QCOMPARE(env.master()
                     .dbOra()
                     .scalar(Statement{"SELECT COUNT(*) FROM PBB.DAT_OP_BUMI WHERE JNS_BUMI='3'"})
                     .toInt(),
                 2);

        // Backup: the values before the removal, mark 01.
        const Rows saved = backup(env);
        QCOMPARE(saved.size(), 2);
        // The seeded row of 0002 had name 'OLD' and mark '02'; both are overwritten, with the mark
        // now '01'.
        QCOMPARE(saved.text(1, "NM_WP_SPPT"), QStringLiteral("WP 0002"));
        QCOMPARE(saved.number(0, "NJOPTKP_SPPT"), 10000000.0);
        QCOMPARE(saved.number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 10000.0);
        QCOMPARE(saved.text(1, "F1"), QStringLiteral("01"));
        QCOMPARE(saved.value(0, "TGL_JATUH_TEMPO_SPPT").toDate(), QDate(2024, 8, 31));

        // The list holds the handled bills with their new amounts, ready to print.
        QCOMPARE(list.size(), 2);
        // Row 1 is serial 0002 with its new amounts; NIK and QR2CODE stay empty in the rows this
        // run produces.
        QCOMPARE(list.at(1).NJOPTKP_SPPT, 0.0);
        QCOMPARE(list.at(1).PBB_TERHUTANG_SPPT, 12346.0);
        QCOMPARE(list.at(1).THN_PAJAK_SPPT, QStringLiteral("2024"));
        QVERIFY(list.at(1).NIK.isEmpty());
        QVERIFY(list.at(1).QR2CODE.isEmpty());
    }

    void secondRunFromTheBackupChangesNoBill()
    {
        TestEnv env;
        landOnlyBill(env, "0001", 5000000);
        landOnlyBill(env, "0002", 12345678);
        RecordingSink first;
        SelectionList list;
        // After this first run no bill of the block has an allowance left, so later runs find no
        // candidate.
        AllowanceRemovalRun(env.master(), first).run(year2024(), list);
        // Someone corrects a bill meanwhile; a run from the backup must not undo it.
        env.national("UPDATE PBB.SPPT SET PBB_YG_HARUS_DIBAYAR_SPPT=11111 WHERE NO_URUT='0001'");

        RecordingSink refused;
        refused.answer = false;
        // Answering no cancels the run and empties the list, although the first run had filled it.
        const auto no = AllowanceRemovalRun(env.master(), refused).run(year2024(), list);
        QVERIFY(no.cancelled);
        QCOMPARE(refused.questions, QStringList{AllowanceRemovalRun::backupQuestion()});
        QCOMPARE(AllowanceRemovalRun::backupQuestion(),
                 QStringLiteral(
                     "Data Tidak ditemukan ?\r\"YES\" ==> Ambil dari Back Up\r\"NO\" ==> Batal Proses"));
        QVERIFY(list.isEmpty());

        RecordingSink again;
        // The sink's default answer accepts the backup question, so this run reads its bills from
        // SPPT_BACKUP.
        const auto yes = AllowanceRemovalRun(env.master(), again).run(year2024(), list);
        QVERIFY(yes.fromBackup);
        QCOMPARE(yes.bills, 2);
        QVERIFY(again.lines.contains("PROSES UPDATE BACK UP 010.002.003.0001.0..WP 0001"));
        // The corrected 11,111 survives: taking the bills from the backup does not write the
        // backup's amounts into PBB.SPPT.
        QCOMPARE(bill(env, "0001").number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 11111.0);
        QCOMPARE(bill(env, "0002").number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 12346.0);
        // The backup keeps the values from before the first run.
        QCOMPARE(backup(env).number(0, "NJOPTKP_SPPT"), 10000000.0);
        QCOMPARE(list.size(), 2);
        // The list carries the backup's amounts, here the 10,000 payable from before the first
        // run.
        QCOMPARE(list.at(0).PBB_YG_HARUS_DIBAYAR_SPPT, 10000.0);
    }

    void serialWithoutUpperBoundSelectsNothing()
    {
        TestEnv env;
        landOnlyBill(env, "0001", 5000000);
        RecordingSink sink;
        // A no to any backup question cancels, so an empty selection shows as cancelled.
        sink.answer = false;
        SelectionList list;
        // The lower serial alone, with an empty upper serial, selects no bill.
        QVERIFY(AllowanceRemovalRun(env.master(), sink).run(year2024("0001", ""), list).cancelled);
        QCOMPARE(bill(env, "0001").number(0, "NJOPTKP_SPPT"), 10000000.0);
        // With the range it is found; a village without a district is no filter.
        BillFilter f = year2024("0001", "0001");
        // With the district cleared, the village and block are dropped as well, and only the
        // serial range 0001..0001 narrows the search.
        f.kec.clear();
        QCOMPARE(AllowanceRemovalRun(env.master(), sink).run(f, list).bills, 1);
    }
};

// QTEST_GUILESS_MAIN needs no widgets, since the run reports through the sink alone.
QTEST_GUILESS_MAIN(TestAllowanceRemoval)
#include "test_allowanceremoval.moc"
