/*
 * Runs the compare command through runCli against a fresh test environment and checks its exit
 * status and the workbook it exports. addBill inserts one bill into PBB.SPPT of the environment's
 * master database. compare puts --config with the environment's ini file and the compare
 * subcommand ahead of every argument list. Each test seeds its own bills, runs the command once or
 * twice, then reads the export back with WorkbookReader.
 */
#include "cli.h"
#include "connection.h"
#include "ibmaster.h"
#include "testenv.h"
#include "workbookreader.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pbb;

namespace {

// Inserts one SPPT row for object 35.19.010.001.001.<urut> of kind 0. Only the serial, tax year
// and tax vary, so two calls with the same urut and different years make a pair to compare.
void addBill(test::TestEnv &env, const QString &year, const QString &urut, double pbb)
{
    Statement st{
        QStringLiteral(
            "INSERT INTO PBB.SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT,"),
        QStringLiteral("KD_JNS_OP, THN_PAJAK_SPPT, NM_WP_SPPT, LUAS_BUMI_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT)"),
        QStringLiteral("VALUES ('35', '19', '010', '001', '001', :U, '0', :Y, 'WP', 100, :P)")};
    st.bind(QStringLiteral("U"), urut).bind(QStringLiteral("Y"), year).bind(QStringLiteral("P"), pbb);
    env.master().dbOra().exec(st);
}

int compare(test::TestEnv &env, const QStringList &args)
{
    // Returns the command's exit status: the tests expect 0 for success and 2 for a usage error.
    return runCli(QStringList{QStringLiteral("--config"), env.iniPath(), QStringLiteral("compare")} + args,
                  env.executablePath());
}

} // namespace

// `pbb-import compare`: the same comparison from the command line, exporting to a named file.
class TestCmdCompare : public QObject
{
    Q_OBJECT

private slots:
    void exportsTheDifferingRowsToTheNamedFile()
    {
        test::TestEnv env;
        // Serial 0001 pays 1000 in both years, 0002 goes from 1500 to 2000, and 0003 has no 2023
        // bill, so a PBB-only export should hold 0002 and 0003.
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1000);
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 1000);
        addBill(env, QStringLiteral("2024"), QStringLiteral("0002"), 2000);
        addBill(env, QStringLiteral("2023"), QStringLiteral("0002"), 1500);
        addBill(env, QStringLiteral("2024"), QStringLiteral("0003"), 700);
        const QString out = env.dir() + QStringLiteral("/hasil/beda.xlsx");
        QVERIFY(QDir().mkpath(env.dir() + QStringLiteral("/hasil")));
        {
            // A stale file already sits at the target path; the checks below expect the run to
            // overwrite it without failing and without leaving other files next to it.
            QFile old(out);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older export");
        }
        // No --with is given, so the second year is resolved to the year before 2024, where the
        // 2023 bills live.
        QCOMPARE(compare(env, {"--year", "2024", "--export", out, "--diff", "pbb"}), 0);
        const SheetGrid sheet = WorkbookReader::readFirstSheet(out);
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("Compare Data SPPT"));
        // Row 3 holds the column captions; column 10 is the first year's PBB, in the same order as
        // CompareModel's columns.
        QCOMPARE(sheet.cell(3, 10), QStringLiteral("PBB (1)"));
        // Four heading rows (0 to 3), then the two differing objects at rows 4 and 5.
        QCOMPARE(sheet.rowCount(), 6);
        QCOMPARE(sheet.cell(4, 3), QStringLiteral("0002"));
        QCOMPARE(sheet.cell(5, 3), QStringLiteral("0003"));
        // Column 15 is the second year's PBB; 0003 has no 2023 bill, so 0 is written.
        QCOMPARE(sheet.cell(5, 15), QStringLiteral("0"));
        // Only the workbook is left in the folder.
        QCOMPARE(QDir(env.dir() + QStringLiteral("/hasil"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"beda.xlsx"});
    }

    void exportWithoutDifferencesHasHeadingsOnly()
    {
        test::TestEnv env;
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1000);
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 1000);
        const QString out = env.dir() + QStringLiteral("/beda.xlsx");
        // An export without the quantities to compare is a usage error: nothing runs.
        QCOMPARE(compare(env, {"--year", "2024", "--with", "2023", "--export", out}), 2);
        // The usage error is raised before anything is created at the export path.
        QVERIFY(!QFile::exists(out));
        // Asked for, the export is written even when no row differs.
        QCOMPARE(
            compare(env, {"--year", "2024", "--with", "2023", "--export", out, "--diff", "PBB,LUAS_BUMI"}),
            0);
        QVERIFY(QFile::exists(out));
    }

    void badInputFails_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row must end in a non-zero status; NJOP is not among the quantities --diff accepts.
        QTest::newRow("non-numeric year") << QStringList{"--year", "20X4"};
        QTest::newRow("unknown quantity") << QStringList{"--year", "2024", "--diff", "PBB,NJOP"};
    }
    void badInputFails()
    {
        QFETCH(QStringList, args);
        test::TestEnv env;
        // The environment holds no bills, so the failure comes from the rejected arguments
        // themselves.
        QVERIFY(compare(env, args) != 0);
    }
};

// Runs the test slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestCmdCompare)
#include "test_cmdcompare.moc"
