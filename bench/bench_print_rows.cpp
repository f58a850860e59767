// Mass printing from the bill statement to a PDF on the embedded stores: 2 000 bills by default
// (or the count given as the first argument; "GANDA" as an argument puts two bills on a row).
// Prints the time of the bare bill statement, of making the print rows (statement, look-ups and
// formatting) and of painting them through the default template, and pages per second.
// Firebird's forced writes are on, as `setup` leaves every database ("--forced-writes off" for
// the other setting); the page writes per bill of making the print rows come from MON$IO_STATS
// of each database (with forced writes on every one is a synchronous write).

#include "billstatement.h"
#include "connection.h"
#include "ibmaster.h"
#include "printoutput.h"
#include "printrows.h"
#include "reportfiles.h"
#include "runsink.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <cstdio>
#include <ctime>

using namespace pbb;

namespace {

// Zero-pads value to width digits: code(7, 3) gives "007"; a wider value is kept whole.
QString code(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Bills of 2024 in district 010, ten villages, blocks of 100 serials; every other object has
// its object row; villages, sectors, names, books and tariffs as an office has them.
void fill(test::TestEnv &env, int bills)
{
    // Reference rows go to both stores: the national store gets the sector, tariff and villages,
    // the local one the village and district names and the book, so the look-ups behind the print
    // rows have rows to find.
    Connection &ora = env.master().dbOra();
    Connection &local = env.master().basdat();
    // The national-store inserts share one transaction committed after the last bill; the
    // local-store inserts run outside it.
    ora.begin();
    ora.exec(Statement{
        QStringLiteral("INSERT INTO PBB.REF_JNS_SEKTOR (KD_SEKTOR, NM_SEKTOR) VALUES ('01', 'PEDESAAN')")});
    ora.exec(Statement{QStringLiteral(
        "INSERT INTO PBB.TARIF (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NJOP_MIN, NJOP_MAX, "
        "NILAI_TARIF) VALUES ('35', '19', '2000', '2099', 0, 999999999999, 0.1)")});
    // Villages 001 to 010 of district 010, named alike in both stores; the local key KEC_KEL joins
    // district and village, e.g. "010" + "003" gives "010003".
    for (int v = 1; v <= 10; ++v) {
        Statement kel{QStringLiteral(
            "INSERT INTO PBB.REF_KELURAHAN (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, "
            "KD_SEKTOR, NM_KELURAHAN) VALUES ('35', '19', '010', :K, '01', :N)")};
        ora.exec(kel.bind(QStringLiteral(":K"), code(v, 3))
                     .bind(QStringLiteral(":N"), QStringLiteral("DESA %1").arg(v)));
        Statement name{
            QStringLiteral("INSERT INTO REF_KELURAHAN (KEC_KEL, KD_KECAMATAN, KD_KELURAHAN, NM_KELURAHAN) "
                           "VALUES (:KK, '010', :K, :N)")};
        local.exec(name.bind(QStringLiteral(":KK"), QStringLiteral("010") + code(v, 3))
                       .bind(QStringLiteral(":K"), code(v, 3))
                       .bind(QStringLiteral(":N"), QStringLiteral("DESA %1").arg(v)));
    }
    local.exec(Statement{
        QStringLiteral("INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES ('010', 'SATU')")});
    // A single book with bounds 0 and 1e12; the book range for "1" used by the print run is read
    // back from this table.
    Statement book{QStringLiteral(
        "INSERT INTO REF_BUKU (KD_BUKU, NILAI_MIN_BUKU, NILAI_MAX_BUKU) VALUES ('1', 0, 1e12)")};
    local.exec(book);

    // The statement text is joined from its pieces; PBB_TERHUTANG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT
    // and STX_FINAL all take the same :PBB value.
    Statement bill{
        QStringLiteral("INSERT INTO PBB.SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
                       "NO_URUT, KD_JNS_OP,"),
        QStringLiteral("THN_PAJAK_SPPT, NM_WP_SPPT, JLN_WP_SPPT, RT_WP_SPPT, RW_WP_SPPT, KELURAHAN_WP_SPPT, "
                       "KOTA_WP_SPPT,"),
        QStringLiteral(
            "KD_KLS_TANAH, KD_KLS_BNG, TGL_JATUH_TEMPO_SPPT, LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT,"),
        QStringLiteral(
            "NJOP_BNG_SPPT, NJOP_SPPT, NJOPTKP_SPPT, PBB_TERHUTANG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT, NIK,"),
        QStringLiteral("NO_FORMULIR_SPOP, STX, STX_RP, STX_FINAL)"),
        QStringLiteral(
            "VALUES ('35', '19', '010', :KEL, :BLOK, :URUT, '0', '2024', :NM, 'JL. MERDEKA', '001', '02',"),
        QStringLiteral(
            "'SUKAMAJU', 'TORVAN', 'A21', 'B05', :DUE, :LB, :LG, :NB, :NG, :NJ, :TKP, :PBB, :PBB, '3519',"),
        QStringLiteral("'20240001001', 0, 0, :PBB)")};
    Statement object{QStringLiteral("INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, "
                                    "KD_KELURAHAN, KD_BLOK, NO_URUT,"),
                     QStringLiteral("KD_JNS_OP, JALAN_OP, RT_OP, RW_OP) VALUES ('35', '19', '010', :KEL, "
                                    ":BLOK, :URUT, '0', 'JL. DESA',"),
                     QStringLiteral("'003', '04')")};
    // Bill n goes to village 1 + n % 10, so consecutive bills cycle through the ten villages; n /
    // 10 numbers the object inside its village, giving serial 1 + (n / 10) % 100 and block 1 + n /
    // 1000. Example n = 1234: village 005, block 002, serial 0024.
    for (int n = 0; n < bills; ++n) {
        const QString kel = code(1 + n % 10, 3), blok = code(1 + (n / 10) / 100 % 1000, 3),
                      urut = code(1 + (n / 10) % 100, 4);
        // Two objects in three have a building (n % 3 not zero), and only those get 10 000 000
        // deducted as NJOPTKP.
        const double luas = 100 + n % 400, bng = (n % 3) ? 36 + n % 90 : 0;
        const double njop = luas * 614000 + bng * 1200000, tkp = bng > 0 ? 10000000 : 0;
        // The one statement is reused for every bill, so the previous bill's bindings are dropped
        // before binding anew.
        bill.clearParams();
        bill.bind(QStringLiteral(":KEL"), kel)
            .bind(QStringLiteral(":BLOK"), blok)
            .bind(QStringLiteral(":URUT"), urut);
        bill.bind(QStringLiteral(":NM"), QStringLiteral("WAJIB PAJAK %1").arg(n));
        bill.bind(QStringLiteral(":DUE"), QDate(2024, 8, 31));
        bill.bind(QStringLiteral(":LB"), luas).bind(QStringLiteral(":LG"), bng);
        bill.bind(QStringLiteral(":NB"), luas * 614000).bind(QStringLiteral(":NG"), bng * 1200000);
        bill.bind(QStringLiteral(":NJ"), njop).bind(QStringLiteral(":TKP"), tkp);
        // Tax is a thousandth of NJOP less NJOPTKP, floored at 10 000; e.g. n = 0: 100 m² of land,
        // no building, NJOP 61 400 000, tax 61 400.
        bill.bind(QStringLiteral(":PBB"), qMax(10000.0, (njop - tkp) * 0.001));
        ora.exec(bill);
        // Only even-numbered bills get an object row; the odd ones have none in DAT_OBJEK_PAJAK.
        if (n % 2 == 0) {
            object.clearParams();
            object.bind(QStringLiteral(":KEL"), kel)
                .bind(QStringLiteral(":BLOK"), blok)
                .bind(QStringLiteral(":URUT"), urut);
            ora.exec(object);
        }
    }
    ora.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int bills = 2000;
    QString option = QStringLiteral("TUNGGAL");
    test::TestEnv::Options envOptions;
    envOptions.forcedWrites = true;
    QStringList args = app.arguments().mid(1);
    // A false result from reading the forced-writes option ends with the usage line and exit code
    // 2.
    if (!test::takeForcedWritesOption(args, envOptions.forcedWrites)) {
        std::fprintf(stderr, "usage: bench_print_rows [--forced-writes on|off] [BILLS] [GANDA]\n");
        return 2;
    }
    // Any positive number sets the bill count and any other nonblank argument, trimmed and
    // upper-cased, becomes the print option, so "ganda" gives GANDA; the last of each kind wins.
    for (const QString &a : std::as_const(args)) {
        if (a.toInt() > 0)
            bills = a.toInt();
        else if (!a.trimmed().isEmpty())
            option = a.trimmed().toUpper();
    }

    try {
        test::TestEnv env(envOptions);
        IBMaster &m = env.master();
        QElapsedTimer clock;
        clock.start();
        fill(env, bills);
        const qint64 fillMs = clock.restart();
        // The default templates are copied into the print folder, where the template for the
        // renderer is loaded from; QFile::copy leaves an existing file there untouched.
        QDir().mkpath(m.PrintFolder);
        for (const QString &name : reportDefaultTemplateNames())
            QFile::copy(reportBuiltInTemplatePath(name), m.PrintFolder + QLatin1Char('/') + name);

        // Year 2024 and district 010, the values every filled bill carries, with the remaining
        // filter fields empty.
        const BillFilter filter{QStringLiteral("2024"), QStringLiteral("010"), {}, {}, {}, {}};
        const BookRange books = BookRange::of(BookLimits::read(m.basdat()), QStringLiteral("1"));
        const Statement st =
            buildBillStatement(BillCaller::Filter, filter, m.kdPropinsi(), m.kdDati2(), books);
        clock.restart();
        QSqlQuery q = m.dbOra().stream(st);
        int bare = 0;
        // Each row is fetched and only its first column read; bare counts rows whose first value
        // is not empty.
        while (q.next())
            bare += q.value(0).toString().size() > 0;
        const qint64 bareMs = clock.restart();

        RecordingSink sink;
        PrintRowsOptions options;
        options.option = option;
        options.printDate = QDate(2024, 3, 1);
        // DEREVIV names the master database file in the benchmark's settings; the national store
        // is not a Firebird database here.
        const qint64 writesBefore = test::pageWrites(m.basdat());
        clock.restart();
        // cpu0 is not taken again before rendering, so cpuMs covers making the rows and painting
        // them together, the same span as the summed statement-to-PDF time.
        const std::clock_t cpu0 = std::clock();
        const PrintRowsResult rows = PrintRowsRun(m, sink).byFilter(filter, QStringLiteral("1"), options);
        // Floored at one millisecond so the bills per second below never divides by zero.
        const qint64 rowsMs = qMax<qint64>(1, clock.restart());
        // The local store's page writes are read before and after making the rows and the
        // difference divided by the bill count, floored at one.
        const double writesPerBill = double(test::pageWrites(m.basdat()) - writesBefore) / qMax(1, bills);
        clock.restart();

        PrintChoice choice;
        choice.option = option;
        // The template is picked from the print folder by the same option and the number of rows
        // made.
        ReportRenderer renderer(loadPrintTemplate(m.PrintFolder, choice, rows.count()));
        // The PDF goes into the test environment's folder rather than a temporary one of its own.
        const QString pdf = env.dir() + QStringLiteral("/bench.pdf");
        const int pages = renderer.renderToPdf(rows.rows, pdf);
        const qint64 renderMs = qMax<qint64>(1, clock.elapsed());
        const double cpuMs = qMax(1.0, double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC);

        std::printf("bills            %d (%s)\n", bills, qPrintable(option));
        std::printf("fill stores      %lld ms\n", static_cast<long long>(fillMs));
        std::printf("bare statement   %lld ms (%d rows)\n", static_cast<long long>(bareMs), bare);
        std::printf("print rows       %lld ms, %d rows, %.0f bills/s\n", static_cast<long long>(rowsMs),
                    rows.count(), bills * 1000.0 / rowsMs);
        std::printf("page writes/bill %.3f on the master database (forced writes %s)\n", writesPerBill,
                    envOptions.forcedWrites ? "on" : "off");
        std::printf("rows to PDF      %lld ms, %d pages\n", static_cast<long long>(renderMs), pages);
        std::printf("statement to PDF %lld ms, %.1f pages/s (%.1f per CPU second)\n",
                    static_cast<long long>(rowsMs + renderMs), pages * 1000.0 / (rowsMs + renderMs),
                    pages * 1000.0 / cpuMs);
        std::printf("PDF size         %.1f MB\n", QFileInfo(pdf).size() / 1048576.0);
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
