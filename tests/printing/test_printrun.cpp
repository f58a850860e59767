/*
 * Runs PrintRowsRun against a TestEnv seeded with bills and checks both the rows it returns and
 * what it writes to a RecordingSink. byFilter reads bills from the master database by a BillFilter
 * and a book code, while bySelection prints SelectionRow values as they are given. Each run logs
 * one progress line per bill and a closing count to the sink's lines. A run that finds nothing
 * posts one message instead. Every slot builds its own TestEnv, so no database state carries from
 * one slot to the next.
 */
#include "printfixture.h"
#include "printrows.h"
#include "printselection.h"
#include "reportspecimen.h"
#include "runsink.h"
#include "selectionlist.h"

#include <QTest>

using namespace pbb;
using pbb::test::BillSpec;
using pbb::test::TestEnv;

namespace {

// Three bills of 2024 in block 003 (serials 0001 to 0003, all in book 1) with the places,
// books and tariffs they need; 0001 and 0002 have an object row.
void threeBills(TestEnv &env)
{
    test::addPlaces(env);
    test::addBooks(env);
    test::addTariffs(env);
    // Serials come from "000%1", which pads correctly only for one digit: i = 2 gives 0002.
    for (int i = 1; i <= 3; ++i) {
        BillSpec b;
        b.urut = QStringLiteral("000%1").arg(i);
        b.name = QStringLiteral("WAJIB PAJAK %1").arg(i);
        b.njopBumi = 1234010;
        // Payable amounts are 1235, 2470 and 3705, so a figure that stays 1.235 on every row does
        // not come from this field.
        b.payable = 1235 * i;
        test::addBill(env, b);
        // Bill 0003 gets no object row, which the first slot uses to check the "-" fallback for
        // address and place names.
        if (i < 3) {
            test::ObjectSpec o;
            o.urut = b.urut;
            test::addObject(env, o);
        }
    }
}

// The last two members are left empty. In lookupsWriteNoPagePerBill this filter returns all 20
// bills of the block, and setting urut1 and urut2 to 0001 narrows it to one.
BillFilter block003()
{
    return BillFilter{
        QStringLiteral("2024"), QStringLiteral("010"), QStringLiteral("002"), QStringLiteral("003"), {}, {}};
}

// Fixes the print date so TANGGAL is the same on every run. fullSearch sets fullSearchNpwpd, which
// lets the NPWPD look-up fall back to PBB_NPWPD.
PrintRowsOptions optionsOf(const QString &option, bool fullSearch = false)
{
    PrintRowsOptions o;
    o.option = option;
    o.fullSearchNpwpd = fullSearch;
    o.printDate = QDate(2024, 3, 5);
    return o;
}

} // namespace

// "&Proses" and "Proses &Import !!!" over bills in the databases: placement, log, look-ups.
class TestPrintRun : public QObject
{
    Q_OBJECT

private slots:
    void singlePrintsOneRowPerBill()
    {
        TestEnv env;
        threeBills(env);
        RecordingSink sink;
        // A line already in the sink before the run; the exact comparison below shows that
        // byFilter clears the log before it writes.
        sink.lines << QStringLiteral("old line");
        PrintRowsRun run(env.master(), sink);
        // The second argument is the book code, and all three bills are in book 1.
        const PrintRowsResult r = run.byFilter(block003(), "1", optionsOf("TUNGGAL"));
        QVERIFY(r.found);
        QCOMPARE(r.count(), 3);
        // One progress line per bill, numbered by printed row, then the count of rows.
        QCOMPARE(sink.lines,
                 QStringList({"No. 1 ===> Proses...35.19.010.002.003.0001.0",
                              "No. 2 ===> Proses...35.19.010.002.003.0002.0",
                              "No. 3 ===> Proses...35.19.010.002.003.0003.0", "Jumlah Data : 3 Data."}));
        for (const QVariantMap &row : r.rows) {
            // TUNGGAL fills no second bill, so every X field is "-".
            QCOMPARE(row.value("NOPX").toString(), QStringLiteral("-"));
            QCOMPARE(row.value("STX_X").toString(), QStringLiteral("-"));
            // Every bill opens its row, so every tax line carries the raised tax.
            QVERIFY2(row.value("URAI_PBB").toString().endsWith("            1.235"),
                     qPrintable(row.value("URAI_PBB").toString()));
        }
        const QVariantMap &first = r.rows.first();
        // AKUN joins its two parts with a carriage return.
        QCOMPARE(first.value("AKUN").toString(), QStringLiteral("PEDESAAN\rA211.23500300010"));
        QCOMPARE(first.value("LURAH").toString(), QStringLiteral("DESA DUA"));
        QCOMPARE(first.value("CAMAT").toString(), QStringLiteral("KECAMATAN SATU"));
        QCOMPARE(first.value("JALAN_OP").toString(), QStringLiteral("JL. KENANGA"));
        QCOMPARE(first.value("NIK").toString(), QStringLiteral("3519000000000001 - 20240001001"));
        QCOMPARE(first.value("QR2CODE").toString(),
                 QStringLiteral("http://pbb.torvankab.go.id/x?yz=240100020030001"));
        QCOMPARE(first.value("TANGGAL").toString(), QStringLiteral("Torvan, 5 Maret 2024"));
        // 0,10 % of 1.234.010 is 1.234,01, shown as 1.235 after the padding. The figure is the
        // same on all three rows although their payable amounts differ.
        QCOMPARE(first.value("URAI_PBB").toString(), QStringLiteral("0,10 % x 1.234.010            1.235"));
        // No object row for 0003: its address and names are "-".
        const QVariantMap &third = r.rows.at(2);
        for (const char *f : {"JALAN_OP", "RT_RW", "LURAH", "CAMAT"})
            QCOMPARE(third.value(f).toString(), QStringLiteral("-"));
        // The name comes from the bill itself, not from the missing object row.
        QCOMPARE(third.value("NAMA_WP").toString(), QStringLiteral("WAJIB PAJAK 3"));
    }

    void doublePutsTwoBillsOnARow()
    {
        TestEnv env;
        threeBills(env);
        RecordingSink sink;
        const PrintRowsResult r =
            PrintRowsRun(env.master(), sink).byFilter(block003(), "1", optionsOf("GANDA"));
        // GANDA pairs bills in order: 0001 with 0002 on the first row, and 0003 alone on the
        // second.
        QCOMPARE(r.count(), 2);
        // Both bills of a pair are logged under the same row number, and the count line counts
        // rows, not bills.
        QCOMPARE(sink.lines,
                 QStringList({"No. 1 ===> Proses...35.19.010.002.003.0001.0",
                              "No. 1 ===> Proses...35.19.010.002.003.0002.0",
                              "No. 2 ===> Proses...35.19.010.002.003.0003.0", "Jumlah Data : 2 Data."}));
        const QVariantMap &first = r.rows.at(0);
        QCOMPARE(first.value("NOP").toString(), QStringLiteral("35.19.010.002.003.0001.0"));
        QCOMPARE(first.value("NOPX").toString(), QStringLiteral("35.19.010.002.003.0002.0"));
        QCOMPARE(first.value("NAMA_WPX").toString(), QStringLiteral("WAJIB PAJAK 2"));
        // Only the bill that opens a row gets the raised tax.
        QVERIFY(first.value("URAI_PBB").toString().endsWith("1.235"));
        // The paired bill's tax line has no trailing figure.
        QCOMPARE(first.value("URAI_PBBX").toString(), QStringLiteral("0,10 % x 1.234.010"));
        const QVariantMap &second = r.rows.at(1);
        QCOMPARE(second.value("NOP").toString(), QStringLiteral("35.19.010.002.003.0003.0"));
        // The names that reportPrintFieldNames(true) adds beyond the length of
        // reportPrintFieldNames(false) hold the second bill. On the unpaired row each of them is
        // "-".
        for (const QString &x : reportPrintFieldNames(true).mid(reportPrintFieldNames(false).size()))
            QCOMPARE(second.value(x).toString(), QStringLiteral("-"));
    }

    void nothingFoundSaysSo()
    {
        TestEnv env;
        threeBills(env);
        RecordingSink sink;
        PrintRowsRun run(env.master(), sink);
        // All three lie in book 1; book 2 finds nothing.
        const PrintRowsResult r = run.byFilter(block003(), "2", optionsOf("TUNGGAL"));
        QVERIFY(!r.found);
        QCOMPARE(r.count(), 0);
        // A run that finds nothing posts one message and writes no progress lines.
        QCOMPARE(sink.messages, QStringList{"Data tidak ditemukan..."});
        QVERIFY(sink.lines.isEmpty());
        // An empty selection is also reported as not found and posts a second message.
        QVERIFY(!run.bySelection({}, optionsOf("TUNGGAL")).found);
        QCOMPARE(sink.messages.size(), 2);
    }

    void npwpdFallsBackOnlyWhenAsked()
    {
        TestEnv env;
        // The stored NPWPD has surrounding spaces; the look-up returns it trimmed.
        env.local("INSERT INTO NPWPD (NIK, NPWPD) VALUES ('351901000200300010', ' P.1.111 ')");
        env.local("INSERT INTO PBB_NPWPD (SUBJEK_PAJAK_ID, NPWPD) VALUES ('351901000200300010', 'P.9.999')");
        env.local("INSERT INTO PBB_NPWPD (SUBJEK_PAJAK_ID, NPWPD) VALUES ('351901000200300020', 'P.2.222')");
        RecordingSink sink;
        PrintRowsRun run(env.master(), sink);
        // The NPWPD table is read first, so its entry wins whether or not the fallback flag is
        // set.
        QCOMPARE(run.Lihat_NPWPD("351901000200300010", false), QStringLiteral("P.1.111"));
        QCOMPARE(run.Lihat_NPWPD("351901000200300010", true), QStringLiteral("P.1.111"));
        // Without the flag, a subject found only in PBB_NPWPD gets "-".
        QCOMPARE(run.Lihat_NPWPD("351901000200300020", false), QStringLiteral("-"));
        // The key is trimmed before the look-up, and with the flag the PBB_NPWPD entry is used.
        QCOMPARE(run.Lihat_NPWPD(" 351901000200300020 ", true), QStringLiteral("P.2.222"));
        // A subject in neither table gets "-" even with the flag.
        QCOMPARE(run.Lihat_NPWPD("351901000200300030", true), QStringLiteral("-"));

        threeBills(env);
        // The second row's subject has only a PBB_NPWPD entry, so its value shows only when
        // fullSearchNpwpd is set.
        QCOMPARE(run.byFilter(block003(), "1", optionsOf("TUNGGAL")).rows.at(1).value("NPWPD").toString(),
                 QStringLiteral("-"));
        QCOMPARE(
            run.byFilter(block003(), "1", optionsOf("TUNGGAL", true)).rows.at(1).value("NPWPD").toString(),
            QStringLiteral("P.2.222"));
    }

    // With forced writes on, every select that starts and commits a transaction of its own
    // writes the header page synchronously; a print run's look-ups (NPWPD, full search, names)
    // must not cost the master database a write per bill.
    void lookupsWriteNoPagePerBill()
    {
        TestEnv::Options o;
        o.forcedWrites = true;
        TestEnv env(o);
        test::addPlaces(env);
        test::addBooks(env);
        test::addTariffs(env);
        // With twenty bills, a write per bill would show up as at least 19 extra writes over the
        // one-bill run.
        const int bills = 20;
        for (int i = 1; i <= bills; ++i) {
            BillSpec b;
            // Zero-padded to four digits: 7 becomes 0007.
            b.urut = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            test::addBill(env, b);
            test::ObjectSpec obj;
            obj.urut = b.urut;
            test::addObject(env, obj);
        }
        env.local("INSERT INTO PBB_NPWPD (SUBJEK_PAJAK_ID, NPWPD) VALUES ('351901000200300020', 'P.2.222')");
        // What a run costs once (its sessions, the book limits, the names) is paid by both runs;
        // what each bill costs shows in the difference.
        const auto writesOfRun = [&](const BillFilter &filter, int expected) {
            RecordingSink sink;
            PrintRowsRun run(env.master(), sink);
            // The two counter readings bracket only the byFilter call.
            const qint64 before = test::pageWrites(env.master().basdat());
            const PrintRowsResult r = run.byFilter(filter, "1", optionsOf("TUNGGAL", true));
            const qint64 written = test::pageWrites(env.master().basdat()) - before;
            // QCOMPARE returns from the function it is in, and that function must return void. The
            // inner lambda lets the outer one still return a qint64.
            [&] {
                QCOMPARE(r.count(), expected);
                // For one bill this checks row 0 and expects "-". For twenty bills it checks row
                // 1, the bill whose subject has the PBB_NPWPD entry.
                QCOMPARE(r.rows.at(qMin(1, expected - 1)).value("NPWPD").toString(),
                         expected > 1 ? QStringLiteral("P.2.222") : QStringLiteral("-"));
            }();
            return written;
        };
        BillFilter one = block003();
        // Both serial bounds at 0001 narrow the block to one bill.
        one.urut1 = one.urut2 = QStringLiteral("0001");
        const qint64 single = writesOfRun(one, 1);
        const qint64 all = writesOfRun(block003(), bills);
        // bills / 4 is 5, so the nineteen extra bills may add at most four page writes.
        QVERIFY2(
            all - single < bills / 4,
            qPrintable(
                QStringLiteral("%1 page writes for %2 bills, %3 for one").arg(all).arg(bills).arg(single)));
    }

    void selectionRowsPrintAsTheyStand()
    {
        TestEnv env;
        threeBills(env);
        SelectionRow row;
        row.NM_WP_SPPT = QStringLiteral("DARI DAFTAR");
        row.KD_KECAMATAN = QStringLiteral("010");
        row.KD_KELURAHAN = QStringLiteral("002");
        row.KD_BLOK = QStringLiteral("003");
        row.NO_URUT = QStringLiteral("0001");
        row.KD_JNS_OP = QStringLiteral("0");
        // A year other than that of the database bills, to show that THN comes from the row.
        row.THN_PAJAK_SPPT = QStringLiteral("2023");
        row.NJOP_SPPT = 1234010;
        row.PBB_YG_HARUS_DIBAYAR_SPPT = 1235;
        row.STX_RP = 100;
        row.NIK = QStringLiteral("as composed");
        row.QR2CODE = QStringLiteral("as composed too");
        RecordingSink sink;
        sink.lines << QStringLiteral("kept");
        const PrintRowsResult r =
            PrintRowsRun(env.master(), sink).bySelection({row, row, row}, optionsOf("GANDA"));
        QCOMPARE(r.count(), 2);
        QCOMPARE(sink.lines.first(), QStringLiteral("kept")); // the log is not cleared
        QCOMPARE(sink.lines.last(), QStringLiteral("Jumlah Data : 2 Data."));
        const QVariantMap &first = r.rows.first();
        QCOMPARE(first.value("THN").toString(), QStringLiteral("2023"));
        QCOMPARE(first.value("NIK").toString(), QStringLiteral("as composed"));
        QCOMPARE(first.value("QR2CODE").toString(), QStringLiteral("as composed too"));
        // PBB_BAKU adds STX_RP to the payable amount: 1235 + 100 gives 1.335.
        QCOMPARE(first.value("PBB_BAKU").toString(), QStringLiteral("1.335"));
        // No raised tax from the selection list.
        QCOMPARE(first.value("URAI_PBB").toString(), QStringLiteral("0,10 % x 1.234.010"));
    }

    void fieldsAreThePrintTableColumns()
    {
        TestEnv env;
        const Rows table =
            env.master().dereviv().select(Statement{QStringLiteral("SELECT * FROM ISIAN_SPPT_CETAK")});
        QStringList columns;
        // Trimmed and upper-cased so that padding or case in the column names does not count.
        for (const QString &c : table.columns())
            columns << c.trimmed().toUpper();
        // An empty input still yields every field, so its keys are the full field list.
        QStringList fields = makePrintRow(QVariantMap()).keys();
        // Both lists are sorted, because map keys come in key order and table columns in table
        // order.
        columns.sort();
        fields.sort();
        QCOMPARE(fields, columns);
    }

    void openingListsOneBillPerObject()
    {
        TestEnv env;
        BillSpec b;
        // The same object under a second KD_JNS_OP value.
        test::addBill(env, b);
        b.jns = "1";
        b.name = QStringLiteral("JENIS SATU");
        test::addBill(env, b);
        // Staged rows name one subject twice, plus a serial, 0009, that has no bill.
        Rows staged;
        staged.setColumns({"THN_PAJAK_SPPT", "KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK", "NO_URUT",
                           "KD_JNS_OP", "SUBJEK_PAJAK_ID"});
        staged.append({"2024", "010", "002", "003", "0001", "0", "351901000200300010"});
        staged.append({"2024", "010", "002", "003", "0001", "0", "351901000200300010"}); // second building
        staged.append({"2024", "010", "002", "003", "0009", "0", "351901000200300090"});
        RecordingSink sink;
        SelectionList list;
        PrintSelection selection;
        // With no staged rows, nothing is loaded, the call returns 0 and the log gets one line.
        QCOMPARE(loadOpeningSelection(env.master(), selection, sink, list), 0);
        QCOMPARE(sink.lines, QStringList{"QUERY SPOP mboten wonten..."});

        sink.lines.clear();
        selection.staged = staged;
        // The repeated subject is logged once and yields one list entry. The 0009 subject has no
        // bill and adds nothing.
        QCOMPARE(loadOpeningSelection(env.master(), selection, sink, list), 1);
        QCOMPARE(sink.lines, QStringList({"QUERY SPOP wonten...", "ORACLE : 351901000200300010 wonten.",
                                          "ORACLE : 351901000200300090 mboten wonten."}));
        QCOMPARE(list.size(), 1);
        const SelectionRow &row = list.at(0);
        // Of the two bills for 0001, only the one whose KD_JNS_OP matches the staged row's 0 is
        // taken.
        QCOMPARE(row.KD_JNS_OP, QStringLiteral("0"));
        QCOMPARE(row.NM_WP_SPPT, QStringLiteral("BUDI SANTOSO"));
        QCOMPARE(row.NIK, QStringLiteral("3519000000000001 - 20240001001"));
        QCOMPARE(row.BLOK_KAV_NO_WP_SPPT, QStringLiteral("-"));
        QCOMPARE(row.QR2CODE, QStringLiteral("http://pbb.torvankab.go.id/x?yz=240100020030001"));
        QCOMPARE(row.PBB_BAKU, 50000.0);
        QCOMPARE(row.TGL_JATUH_TEMPO_SPPT, QDate(2024, 8, 31));
    }
};

// The GUI-less main is enough here, because these slots create no widgets.
QTEST_GUILESS_MAIN(TestPrintRun)
#include "test_printrun.moc"
