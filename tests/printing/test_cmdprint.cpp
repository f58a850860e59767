/*
 * Drives the command-line program end to end through runCli and checks the PDFs it writes. Each
 * test builds a fresh TestEnv, seeds reference rows and bills through the test helpers, and copies
 * the built-in templates into the configured print folder. It then calls cli with print or process
 * arguments and reads the page sizes and text of the result back. Templates and bills go in before
 * cli runs; the "missing template" case shows the command fails without the templates. Failures
 * are judged by a non-zero exit code and by no output file appearing.
 */
#include "cli.h"
#include "importruns.h"
#include "printfixture.h"
#include "reportfiles.h"
#include "reporttesttools.h"
#include "sheetrows.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pbb;
using pbb::test::BillSpec;
using pbb::test::spopKeyCells;
using pbb::test::stageCells;
using pbb::test::TestEnv;

namespace {

// Creates the environment's print folder, then copies every default template from its built-in
// path into it under the same name, so the print command finds the templates it would find in a
// real setup.
void installTemplates(TestEnv &env)
{
    QVERIFY(QDir().mkpath(env.master().PrintFolder));
    for (const QString &name : reportDefaultTemplateNames())
        QVERIFY(
            QFile::copy(reportBuiltInTemplatePath(name), env.master().PrintFolder + QLatin1Char('/') + name));
}

// Seeds places, books and tariffs before adding bills with urut 0001, 0002 and 0003 and names
// WAJIB PAJAK 1 to 3. The tests below expect all three under the NOP blocks 35.19.010.002.003.
void threeBills(TestEnv &env)
{
    test::addPlaces(env);
    test::addBooks(env);
    test::addTariffs(env);
    for (int i = 1; i <= 3; ++i) {
        BillSpec b;
        b.urut = QStringLiteral("000%1").arg(i);
        b.name = QStringLiteral("WAJIB PAJAK %1").arg(i);
        test::addBill(env, b);
    }
}

// Puts "--config" and the environment's ini path in front of the given arguments, so every run
// reads this test's settings rather than a real configuration. Returns the program's exit code.
int cli(TestEnv &env, const QStringList &args)
{
    return runCli(QStringList{QStringLiteral("--config"), env.iniPath()} + args, env.executablePath());
}

} // namespace

// `pbb-import print` and the printing at the end of `process --print`: the same print rows
// through the same templates, into a PDF.
class TestCmdPrint : public QObject
{
    Q_OBJECT

private slots:
    void printsTheFilteredBillsToPdf()
    {
        TestEnv env;
        threeBills(env);
        installTemplates(env);
        const QString pdf = env.dir() + QStringLiteral("/sppt.pdf");
        // Kecamatan 010, kelurahan 002 and blok 003 match all three seeded bills, so one bill a
        // page gives three pages, and page 1 holds urut 0001.
        QCOMPARE(cli(env, {"print", "--year", "2024", "--kec", "010", "--kel", "002", "--blok", "003",
                           "--pdf", pdf}),
                 0);
        QVERIFY(QFile::exists(pdf));
        const QString first = test::pdfText(pdf, 1);
        QVERIFY2(first.contains(QStringLiteral("35.19.010.002.003.0001.0")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("WAJIB PAJAK 1")));
        QCOMPARE(test::pdfPageSizes(pdf).size(), 3);

        // Two bills a row, one print row 100 mm high: two rows on one page of 200 mm.
        const QString pair = env.dir() + QStringLiteral("/ganda.pdf");
        // Urut 0001 to 0003 are paired two to a print row: bills 1 and 2 share the first row, with
        // bill 2 in the X fields, and bill 3 takes a row alone.
        QCOMPARE(cli(env, {"print", "--year", "2024", "--urut", "0001", "--urut-to", "0003", "--option",
                           "ganda", "--height", "100", "--pdf", pair}),
                 0);
        const QList<QSizeF> pages = test::pdfPageSizes(pair);
        QVERIFY(!pages.isEmpty());
        // Page heights come back in points: 200 mm is about 566.9 pt, and 566.9 / 72 × 25.4 rounds
        // to 200.
        QCOMPARE(qRound(pages.first().height() / 72.0 * 25.4), 200);
        QVERIFY(test::pdfText(pair).contains(QStringLiteral("35.19.010.002.003.0002.0")));
    }

    // A bill states its payable twice, in figures and in words: both the same whole rupiah,
    // for an amount with cents as for one without.
    void figureAndWordsStateTheSameAmount()
    {
        TestEnv env;
        test::addPlaces(env);
        test::addBooks(env);
        test::addTariffs(env);
        installTemplates(env);
        struct Case
        {
            double payable;
            const char *figure;
            const char *words;
        };
        // The payable 281764.8 must print as 281.764, dropping its cents, and 1500.999 as 1.501.
        // In each case the words must name the same whole rupiah as the figure.
        const QList<Case> cases{
            {281764.8, "281.764", "DUA RATUS DELAPAN PULUH SATU RIBU TUJUH RATUS ENAM PULUH EMPAT RUPIAH"},
            {50000, "50.000", "LIMA PULUH RIBU RUPIAH"},
            {1500.999, "1.501", "SERIBU LIMA RATUS SATU RUPIAH"},
        };
        for (int i = 0; i < cases.size(); ++i) {
            BillSpec b;
            // Each case gets its own urut, so page i + 1 can be matched to case i through its
            // "000n.0" ending.
            b.urut = QStringLiteral("000%1").arg(i + 1);
            b.payable = cases.at(i).payable;
            test::addBill(env, b);
        }
        const QString pdf = env.dir() + QStringLiteral("/kata.pdf");
        QCOMPARE(cli(env, {"print", "--year", "2024", "--pdf", pdf}), 0);
        QCOMPARE(test::pdfPageSizes(pdf).size(), int(cases.size()));
        for (int i = 0; i < cases.size(); ++i) {
            // simplified() folds line breaks and repeated spaces into single spaces, so amounts in
            // words that wrap across lines still match the expected text.
            const QString page = test::pdfText(pdf, i + 1).simplified();
            QVERIFY2(page.contains(QStringLiteral("000%1.0").arg(i + 1)), qPrintable(page));
            QVERIFY2(page.contains(QLatin1String(cases.at(i).figure)), qPrintable(page));
            QVERIFY2(page.contains(QLatin1String(cases.at(i).words)), qPrintable(page));
            // No page may spell cents in words, whichever case it holds.
            QVERIFY2(!page.contains(QStringLiteral(" SEN")), qPrintable(page));
        }
    }

    void nothingFoundWritesNothing()
    {
        TestEnv env;
        threeBills(env);
        installTemplates(env);
        const QString pdf = env.dir() + QStringLiteral("/none.pdf");
        // Asked for a PDF and none was written: the script must know.
        QCOMPARE(cli(env, {"print", "--year", "2024", "--book", "5", "--pdf", pdf}), 1);
        QVERIFY(!QFile::exists(pdf));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("templates");
        QTest::newRow("no year") << QStringList{"print", "--pdf", "x.pdf"} << true;
        QTest::newRow("no output") << QStringList{"print", "--year", "2024"} << true;
        QTest::newRow("two outputs") << QStringList{"print", "--year",    "2024", "--pdf",
                                                    "x.pdf", "--printer", "P"}
                                     << true;
        QTest::newRow("unknown option")
            << QStringList{"print", "--year", "2024", "--option", "TRIPLE", "--pdf", "x.pdf"} << true;
        QTest::newRow("bad paper") << QStringList{"print", "--year", "2024", "--paper", "3", "--pdf", "x.pdf"}
                                   << true;
        QTest::newRow("bad height") << QStringList{"print", "--year", "2024", "--height",
                                                   "tall",  "--pdf",  "x.pdf"}
                                    << true;
        QTest::newRow("missing template")
            << QStringList{"print", "--year", "2024", "--pdf", "x.pdf"} << false;
        QTest::newRow("no such printer")
            << QStringList{"print", "--year", "2024", "--printer", "NO SUCH PRINTER"} << true;
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, templates);
        TestEnv env;
        threeBills(env);
        if (templates)
            installTemplates(env);
        // The "x.pdf" placeholder is moved into the test's own directory, so the check below looks
        // in the right place. Rows without --pdf give -1 here and are left unchanged.
        const int pdfAt = int(args.indexOf("x.pdf"));
        if (pdfAt >= 0)
            args[pdfAt] = env.dir() + QStringLiteral("/x.pdf");
        // Every row must fail with a non-zero exit, and no PDF may appear, even for rows that name
        // one.
        QVERIFY(cli(env, args) != 0);
        QVERIFY(!QFile::exists(env.dir() + QStringLiteral("/x.pdf")));
    }

    void processPrintsWhatItProcessed()
    {
        TestEnv env;
        installTemplates(env);
        // Works on the year after the master's current year, parsed as a number and rendered back
        // as text.
        const QString next = QString::number(env.master().currentYear().toInt() + 1);
        // One staged object of next year, with a bill already there for it.
        stageCells(env, ImportCategory::Spop,
                   {spopKeyCells(next, QStringLiteral("0004"), QStringLiteral("BUDI"))});
        BillSpec b;
        b.year = next;
        b.urut = QStringLiteral("0004");
        b.name = QStringLiteral("DICETAK SETELAH PROSES");
        test::addBill(env, b);

        const QString pdf = env.dir() + QStringLiteral("/proses.pdf");
        // process with --print writes the bills for the year it processed into the given PDF. Page
        // 1 must carry the bill added above for urut 0004.
        QCOMPARE(cli(env, {"process", "--year", next, "--print", pdf}), 0);
        QVERIFY(QFile::exists(pdf));
        const QString text = test::pdfText(pdf, 1);
        QVERIFY2(text.contains(QStringLiteral("35.19.010.002.003.0004.0")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("DICETAK SETELAH PROSES")));
    }
};

QTEST_MAIN(TestCmdPrint)
#include "test_cmdprint.moc"
