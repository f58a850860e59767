/*
 * Tests BillListRun, which fills a SelectionList either from a NOP workbook or from the window's
 * add button. Each workbook line names a year and NOP; the bill found within the chosen books
 * gives one list row per NOP, of its lowest kind. A row already listed with the same year,
 * district, village, block and serial is refreshed in place rather than appended. The add button
 * checks district, village, block and lower serial in that order, and then takes the first bill in
 * the typed serial range.
 */
#include "billlist.h"
#include "printfixture.h"
#include "selectionlist.h"
#include "sheetgrid.h"

#include <QTest>

using namespace pbb;
using pbb::test::BillSpec;
using pbb::test::TestEnv;

namespace {

void bill(TestEnv &env, const QString &urut, const QString &jns, double payable, const QString &name)
{
    // The kind and payable amount decide which book the bill falls into under the limits from
    // test::addBooks.
    BillSpec b;
    b.urut = urut;
    b.jns = jns;
    b.payable = payable;
    b.name = name;
    test::addBill(env, b);
}

// A NOP workbook as "Format Excell" writes it (headings, captions) with lines below.
SheetGrid workbook(const QList<QStringList> &lines)
{
    // Rows 0 to 2 hold the headings, row 3 the captions and the NOP lines start at row 4, the
    // layout the window's format button writes.
    SheetGrid g;
    g.setCell(0, 0, QStringLiteral("FORMAT IMPORT CETAK"));
    g.setCell(1, 0, QStringLiteral("PBB-ZUZARER"));
    g.setCell(2, 0, QStringLiteral("Per : 01/02/2024"));
    const QStringList captions{"TAHUN", "KEC.", "KEL.", "BLOK", "URUT", "JNS", "NAMA WP"};
    for (int c = 0; c < captions.size(); ++c)
        g.setCell(3, c, captions.at(c));
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < lines.at(r).size(); ++c)
            g.setCell(4 + r, c, lines.at(r).at(c));
    return g;
}

BillFilter typed(const QString &urut1, const QString &urut2)
{
    return BillFilter{QStringLiteral("2024"),
                      QStringLiteral("010"),
                      QStringLiteral("002"),
                      QStringLiteral("003"),
                      urut1,
                      urut2};
}

} // namespace

// "&Ambil Excell" and the add button: one bill per NOP, matched rows refreshed.
class TestBillList : public QObject
{
    Q_OBJECT

private slots:
    void workbookAddsOneBillPerNop()
    {
        TestEnv env;
        test::addBooks(env);
        bill(env, "0001", "1", 50000, "KIND ONE");
        // Two kinds of serial 0001; only the lower kind, 1, should be listed.
        bill(env, "0001", "2", 60000, "KIND TWO");
        bill(env, "0002", "0", 900000, "BOOK THREE"); // outside books 1,2
        bill(env, "0003", "0", 70000, "THIRD");
        SelectionList list;
        // Three lines count as added while the list holds two rows, so a repeated NOP does not
        // give a second row. The padded year and the extra columns of the second line are
        // tolerated, and a line with an empty year or of year 2023 adds nothing.
        const int added =
            BillListRun(env.master())
                .addFromWorkbook(workbook({{"2024", "010", "002", "003", "0001"},
                                           {" 2024 ", "010", "002", "003", "0001", "9", "ignored"},
                                           {"2024", "010", "002", "003", "0002"},
                                           {"", "010", "002", "003", "0003"},
                                           {"2024", "010", "002", "003", "0003"},
                                           {"2023", "010", "002", "003", "0003"}}),
                                 "1,2", list);
        QCOMPARE(added, 3);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).NO_URUT, QStringLiteral("0001"));
        QCOMPARE(list.at(0).KD_JNS_OP, QStringLiteral("1"));
        QCOMPARE(list.at(0).NM_WP_SPPT, QStringLiteral("KIND ONE"));
        QCOMPARE(list.at(0).QR2CODE, QStringLiteral("http://pbb.torvankab.go.id/x?yz=240100020030001"));
        // Row 1 is 0003; 0002 is missing because its 900,000 lies outside books 1 and 2.
        QCOMPARE(list.at(1).NM_WP_SPPT, QStringLiteral("THIRD"));
        QCOMPARE(list.at(1).THN_PAJAK_SPPT, QStringLiteral("2024"));
    }

    void matchingRowIsRefreshed()
    {
        TestEnv env;
        test::addBooks(env);
        bill(env, "0001", "0", 50000, "NEW NAME");
        SelectionList list;
        // A row already in the list with kind 5 and an old name; only the year, codes and serial
        // decide the match.
        SelectionRow old;
        old.KD_KECAMATAN = "010";
        old.KD_KELURAHAN = "002";
        old.KD_BLOK = "003";
        old.NO_URUT = "0001";
        old.KD_JNS_OP = "5";
        old.THN_PAJAK_SPPT = "2024";
        old.NM_WP_SPPT = "OLD NAME";
        list.append(old);
        old.THN_PAJAK_SPPT = "2023"; // another year: not a match
        list.append(old);
        BillListRun(env.master())
            .addFromWorkbook(workbook({{"2024", "010", "002", "003", "0001"}}), "1", list);
        QCOMPARE(list.size(), 2);
        // The matched row takes the bill's current name, NIK and base amount.
        QCOMPARE(list.at(0).NM_WP_SPPT, QStringLiteral("NEW NAME"));
        QCOMPARE(list.at(0).KD_JNS_OP, QStringLiteral("5")); // compared columns and the kind stay
        QCOMPARE(list.at(0).NIK, QStringLiteral("3519000000000001 - 20240001001"));
        QCOMPARE(list.at(0).PBB_BAKU, 50000.0);
        // The 2023 row keeps its old name.
        QCOMPARE(list.at(1).NM_WP_SPPT, QStringLiteral("OLD NAME"));
    }

    void addButtonChecksTheFieldsInOrder_data()
    {
        QTest::addColumn<QString>("kec");
        QTest::addColumn<QString>("kel");
        QTest::addColumn<QString>("blok");
        QTest::addColumn<QString>("urut1");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        using O = BillListRun::InputOutcome;
        // Everything is empty, and the district is checked first.
        QTest::newRow("district") << ""
                                  << ""
                                  << ""
                                  << "" << int(O::MissingKec) << "Kecamatan masih kosong";
        // A blank village counts as empty, so its message wins over the filled later fields.
        QTest::newRow("village") << "010"
                                 << " "
                                 << "003"
                                 << "0001" << int(O::MissingKel) << "Kelurahan masih kosong";
        QTest::newRow("block") << "010"
                               << "002"
                               << ""
                               << "0001" << int(O::MissingBlok) << "Blok masih kosong";
        QTest::newRow("serial") << "010"
                                << "002"
                                << "003"
                                << "" << int(O::MissingUrut1) << "No.Urut masih kosong";
        // All fields are filled but no bill has serial 0099.
        QTest::newRow("no bill") << "010"
                                 << "002"
                                 << "003"
                                 << "0099" << int(O::NotFound) << "Data tidak ditemukan...";
    }
    void addButtonChecksTheFieldsInOrder()
    {
        QFETCH(QString, kec);
        QFETCH(QString, kel);
        QFETCH(QString, blok);
        QFETCH(QString, urut1);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        TestEnv env;
        test::addBooks(env);
        SelectionList list;
        // The upper serial is left empty here, so only the lower serial decides the range.
        BillFilter f{QStringLiteral("2024"), kec, kel, blok, urut1, {}};
        // The filter is passed by reference, because addOne may rewrite its serials.
        const auto result = BillListRun(env.master()).addOne(f, "1", list);
        QCOMPARE(int(result), outcome);
        QCOMPARE(BillListRun::message(result), message);
        QVERIFY(list.isEmpty());
        QCOMPARE(f.urut1, urut1); // the fields keep their values
    }

    void addButtonTakesTheFirstBillOfTheRange()
    {
        TestEnv env;
        test::addBooks(env);
        bill(env, "0007", "0", 50000, "SEVEN");
        bill(env, "0009", "0", 50000, "NINE");
        SelectionList list;
        BillListRun run(env.master());
        BillFilter f = typed("0005", "0010");
        // Serials 0005 to 0010 hold 0007 and 0009; the first, 0007, is appended and both serial
        // fields are cleared.
        QCOMPARE(run.addOne(f, "1", list), BillListRun::InputOutcome::Appended);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).NO_URUT, QStringLiteral("0007"));
        QVERIFY(f.urut1.isEmpty() && f.urut2.isEmpty());
        // Matching is on the serial typed, 0005: no row of it exists, so 0007 comes again.
        f = typed("0005", "0010");
        QCOMPARE(run.addOne(f, "1", list), BillListRun::InputOutcome::Appended);
        QCOMPARE(list.size(), 2);
        // Typed exactly, the row of 0007 is found and refreshed.
        f = typed("0007", "");
        // With the exact serial 0007 typed, the listed row matches and is refreshed, so the size
        // stays at two.
        QCOMPARE(run.addOne(f, "1", list), BillListRun::InputOutcome::Refreshed);
        QCOMPARE(list.size(), 2);
        // An empty upper serial becomes the first: 0008 alone finds nothing.
        f = typed("0008", "");
        QCOMPARE(run.addOne(f, "1", list), BillListRun::InputOutcome::NotFound);
        // The empty upper serial has been set to the lower one, giving the range 0008..0008.
        QCOMPARE(f.urut2, QStringLiteral("0008"));
    }
};

QTEST_GUILESS_MAIN(TestBillList)
#include "test_billlist.moc"
