/*
 * Unit-tests the functions that turn one bill's selection row, its lookups and a print context
 * into the text fields a bill template shows. baseBill, baseLookups and baseContext build one
 * fixed 2024 land-and-building bill. Each data row in billFields applies a Change to copies of
 * them, calls formatPrintBill and compares one field. The number formatters are tested on their
 * own first, with dots grouping thousands and a comma before decimals. The last test checks
 * makePrintRow, which joins one or two formatted bills into a single print row.
 */
#include "printrows.h"
#include "reportspecimen.h"

#include <QTest>

using namespace pbb;

namespace {

// A land-and-building bill of 2024 with every text filled; cases change what they test.
SelectionRow baseBill()
{
    SelectionRow b;
    b.NM_WP_SPPT = QStringLiteral("BUDI SANTOSO");
    b.JLN_WP_SPPT = QStringLiteral("JL. MAWAR 5");
    b.RT_WP_SPPT = QStringLiteral("001");
    b.RW_WP_SPPT = QStringLiteral("02");
    b.KELURAHAN_WP_SPPT = QStringLiteral("SUKAMAJU");
    b.KOTA_WP_SPPT = QStringLiteral("TORVAN");
    b.KD_KLS_TANAH = QStringLiteral("A21");
    b.KD_KLS_BNG = QStringLiteral("B05");
    // Area and value figures are chosen to divide evenly: land 50000000 / 200 gives a per-metre
    // figure of 250.000, and buildings 72000000 / 36 gives 2.000.000.
    b.LUAS_BUMI_SPPT = 200;
    b.LUAS_BNG_SPPT = 36;
    b.NJOP_BUMI_SPPT = 50000000;
    b.NJOP_BNG_SPPT = 72000000;
    // NJOP 122000000 less NJOPTKP 10000000 leaves 112000000, and 0.1 % of that is the 112000 owed.
    b.NJOP_SPPT = 122000000;
    b.NJOPTKP_SPPT = 10000000;
    b.TGL_JATUH_TEMPO_SPPT = QDate(2024, 8, 31);
    b.PBB_TERHUTANG_SPPT = 112000;
    b.PBB_YG_HARUS_DIBAYAR_SPPT = 112000;
    b.KD_KECAMATAN = QStringLiteral("010");
    b.KD_KELURAHAN = QStringLiteral("002");
    b.KD_BLOK = QStringLiteral("003");
    b.NO_URUT = QStringLiteral("0001");
    b.KD_JNS_OP = QStringLiteral("0");
    b.THN_PAJAK_SPPT = QStringLiteral("2024");
    b.BLOK_KAV_NO_WP_SPPT = QStringLiteral("-");
    b.NIK = QStringLiteral("3519 - 20240001001");
    b.STX_FINAL = 112000;
    b.QR2CODE = QStringLiteral("http://pbb.torvankab.go.id/x?yz=240100020030001");
    return b;
}

PrintBillLookups baseLookups()
{
    PrintBillLookups lk;
    lk.sector = QStringLiteral("PEDESAAN");
    lk.object = PrintObject{QStringLiteral("JL. KENANGA"), QStringLiteral("003"), QStringLiteral("04"),
                            QStringLiteral("P12"), QStringLiteral("-")};
    lk.lurah = QStringLiteral("DESA DUA");
    lk.camat = QStringLiteral("KECAMATAN SATU");
    lk.npwpd = QStringLiteral("P.1.0001.02");
    lk.tariff = 0.1;
    return lk;
}

PrintBillContext baseContext(bool appendTax = false)
{
    // Province code, regency code, print date and appendTax, in that order. appendTax is false
    // unless a case sets it.
    return PrintBillContext{QStringLiteral("35"), QStringLiteral("19"), QDate(2024, 2, 1), appendTax};
}

using Change = std::function<void(SelectionRow &, PrintBillLookups &, PrintBillContext &)>;

} // namespace

Q_DECLARE_METATYPE(Change)

// The print row as the bill form shows it: formats, divisions, joined texts and placement.
class TestPrintRows : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumberText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The cases expect cents to be dropped, except that an amount within half a cent of the
        // next whole rupiah counts as that rupiah. So 999.996 gives 1.000 and 1.500.999 gives
        // 1.501, while -0.001 shows as 0 with no minus sign.
        QTest::newRow("millions, decimals cut") << 1234567.891 << "1.234.567";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below one") << 0.891 << "0";
        QTest::newRow("negative with half") << -1500.5 << "-1.500";
        QTest::newRow("rounds up to a group") << 999.996 << "1.000";
        QTest::newRow("tiny negative is zero") << -0.001 << "0";
        QTest::newRow("exact thousands") << 1000.0 << "1.000";
        QTest::newRow("trillion") << 1e12 << "1.000.000.000.000";
    }
    void wholeNumberText()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(pbb::wholeNumberText(amount), text);
    }

    void otherNumberTexts()
    {
        QCOMPARE(twoDecimalText(0.1), QStringLiteral("0,10"));
        // 0.125 rounds up to 0,13. Thousands take dots and the decimals a comma.
        QCOMPARE(twoDecimalText(0.125), QStringLiteral("0,13"));
        QCOMPARE(twoDecimalText(-1500.5), QStringLiteral("-1.500,50"));
        QCOMPARE(twoDecimalText(1234567.891), QStringLiteral("1.234.567,89"));
        // generalNumberText shows a whole value without decimals and a fraction with a comma and
        // only the digits it needs.
        QCOMPARE(generalNumberText(50), QStringLiteral("50"));
        QCOMPARE(generalNumberText(12.5), QStringLiteral("12,5"));
        QCOMPARE(generalNumberText(0), QStringLiteral("0"));
        // raiseToWholeRupiah rounds toward positive infinity: 1234.01 becomes 1235, 0.0001 becomes
        // 1, and -1.5 becomes -1.
        QCOMPARE(raiseToWholeRupiah(1234.01), 1235.0);
        QCOMPARE(raiseToWholeRupiah(1234), 1234.0);
        QCOMPARE(raiseToWholeRupiah(0.0001), 1.0);
        QCOMPARE(raiseToWholeRupiah(-1.5), -1.0);
        QCOMPARE(roundToCents(2.345678), 2.35);
    }

    void nopForms()
    {
        const QString dotted = dottedNop("35", "19", "010", "002", "003", "0001", "7");
        QCOMPARE(dotted, QStringLiteral("35.19.010.002.003.0001.7"));
        // The barcode drops the two leading codes and every dot: 010, 002, 003, 0001 and 7 joined
        // give 01000200300017.
        QCOMPARE(barcodeOf(dotted), QStringLiteral("01000200300017"));
    }

    void billFields_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const Change none = [](SelectionRow &, PrintBillLookups &, PrintBillContext &) {};

        QTest::newRow("NOP") << none << "NOP"
                             << "35.19.010.002.003.0001.0";
        QTest::newRow("BARCODE") << none << "BARCODE"
                                 << "01000200300010";
        QTest::newRow("THN") << none << "THN"
                             << "2024";
        // The expected text is the sector, a carriage return, then the land class A21, the amount
        // 112.000, blok 003, urut 0001 and kind 0, joined without separators.
        QTest::newRow("AKUN") << none << "AKUN"
                              << "PEDESAAN\rA21112.00000300010";
        QTest::newRow("LS_BUMI") << none << "LS_BUMI"
                                 << "200";
        QTest::newRow("M2_BUMI") << none << "M2_BUMI"
                                 << "250.000";
        QTest::newRow("M2_BUMI area 0")
            << Change([](SelectionRow &b, auto &, auto &) { b.LUAS_BUMI_SPPT = 0; }) << "M2_BUMI"
            << "0";
        // 1000 / 3 = 333.33, and the fraction is dropped.
        QTest::newRow("M2_BUMI fraction cut") << Change([](SelectionRow &b, auto &, auto &) {
            b.LUAS_BUMI_SPPT = 3;
            b.NJOP_BUMI_SPPT = 1000;
        }) << "M2_BUMI"
                                              << "333";
        QTest::newRow("LS_BANG") << none << "LS_BANG"
                                 << "36";
        QTest::newRow("KLS_BANG") << none << "KLS_BANG"
                                  << "B05";
        QTest::newRow("M2_BANG") << none << "M2_BANG"
                                 << "2.000.000";
        const Change landOnly = [](SelectionRow &b, auto &, auto &) {
            b.LUAS_BNG_SPPT = 0;
            b.NJOP_BNG_SPPT = 0;
        };
        QTest::newRow("land only LS_BANG") << landOnly << "LS_BANG"
                                           << "0";
        QTest::newRow("land only KLS_BANG") << landOnly << "KLS_BANG"
                                            << "0";
        QTest::newRow("land only M2_BANG") << landOnly << "M2_BANG"
                                           << "0";
        // With an area of 0.4, LS_BANG and KLS_BANG read 0 as for land only. M2_BANG still
        // divides: 1000000 / 0.4 = 2.500.000.
        const Change smallBuilding = [](SelectionRow &b, auto &, auto &) {
            b.LUAS_BNG_SPPT = 0.4;
            b.NJOP_BNG_SPPT = 1000000;
        };
        QTest::newRow("area 0.4 LS_BANG") << smallBuilding << "LS_BANG"
                                          << "0";
        QTest::newRow("area 0.4 KLS_BANG") << smallBuilding << "KLS_BANG"
                                           << "0";
        QTest::newRow("area 0.4 still divides") << smallBuilding << "M2_BANG"
                                                << "2.500.000";
        QTest::newRow("NJOP") << none << "NJOP"
                              << "122.000.000";
        QTest::newRow("NJOPTKP") << none << "NJOPTKP"
                                 << "10.000.000";
        QTest::newRow("NJOP_PBB") << none << "NJOP_PBB"
                                  << "112.000.000";
        // 5000000 - 10000000 is not clamped at zero and prints as -5.000.000.
        QTest::newRow("negative NJOP_PBB") << Change([](SelectionRow &b, auto &, auto &) {
            b.NJOP_SPPT = 5000000;
            b.NJOPTKP_SPPT = 10000000;
        }) << "NJOP_PBB"
                                           << "-5.000.000";
        QTest::newRow("URAI_PBB import") << none << "URAI_PBB"
                                         << "0,10 % x 112.000.000";
        // With appendTax set, the tax itself follows the expression after a fixed run of spaces:
        // 112000000 × 0.1 / 100 = 112.000.
        QTest::newRow("URAI_PBB with tax")
            << Change([](SelectionRow &, auto &, PrintBillContext &c) { c.appendTax = true; }) << "URAI_PBB"
            << "0,10 % x 112.000.000            112.000";
        // 1234010 × 0.1 / 100 = 1234.01, which is raised to the next whole rupiah, 1235, and shown
        // as 1.235.
        QTest::newRow("raised tax") << Change([](SelectionRow &b, auto &, PrintBillContext &c) {
            b.NJOP_SPPT = 1234010;
            b.NJOPTKP_SPPT = 0;
            c.appendTax = true;
        }) << "URAI_PBB"
                                    << "0,10 % x 1.234.010            1.235";
        // A tariff of 0 still prints the expression, as 0,00 %, and a tax of 0.
        QTest::newRow("no tariff band")
            << Change([](SelectionRow &, PrintBillLookups &l, PrintBillContext &c) {
                   l.tariff = 0;
                   c.appendTax = true;
               })
            << "URAI_PBB"
            << "0,00 % x 112.000.000            0";
        QTest::newRow("PBB") << none << "PBB"
                             << "112.000";
        QTest::newRow("BIL_PBB") << none << "BIL_PBB"
                                 << "SERATUS DUA BELAS RIBU RUPIAH";
        // The words state the whole rupiah the figure prints, never the cents it leaves out.
        QTest::newRow("BIL_PBB of cents")
            << Change([](SelectionRow &b, auto &, auto &) { b.PBB_YG_HARUS_DIBAYAR_SPPT = 1500.254; })
            << "BIL_PBB"
            << "SERIBU LIMA RATUS RUPIAH";
        QTest::newRow("PBB of cents")
            << Change([](SelectionRow &b, auto &, auto &) { b.PBB_YG_HARUS_DIBAYAR_SPPT = 281764.8; })
            << "PBB"
            << "281.764";
        QTest::newRow("BIL_PBB of cents beside PBB")
            << Change([](SelectionRow &b, auto &, auto &) { b.PBB_YG_HARUS_DIBAYAR_SPPT = 281764.8; })
            << "BIL_PBB"
            << "DUA RATUS DELAPAN PULUH SATU RIBU TUJUH RATUS ENAM PULUH EMPAT RUPIAH";
        QTest::newRow("BIL_PBB of cents rounding up")
            << Change([](SelectionRow &b, auto &, auto &) { b.PBB_YG_HARUS_DIBAYAR_SPPT = 1500.999; })
            << "BIL_PBB"
            << "SERIBU LIMA RATUS SATU RUPIAH";
        QTest::newRow("TEMPO") << none << "TEMPO"
                               << "31 Agustus 2024";
        QTest::newRow("TANGGAL") << none << "TANGGAL"
                                 << "Torvan, 1 Pebruari 2024";
        QTest::newRow("BANK") << none << "BANK"
                              << "BANK ZEPTA TORVAN";
        QTest::newRow("KOTA_KAB") << none << "KOTA_KAB"
                                  << "KABUPATEN TORVAN";
        QTest::newRow("JALAN_OP") << none << "JALAN_OP"
                                  << "JL. KENANGA";
        // A lot other than "-" is appended to the object's street after a space.
        QTest::newRow("JALAN_OP with lot") << Change([](SelectionRow &, PrintBillLookups &l, auto &) {
            l.object->BLOK_KAV_NO_OP = QStringLiteral("KAV 3");
        }) << "JALAN_OP"
                                           << "JL. KENANGA KAV 3";
        QTest::newRow("RT_RW") << none << "RT_RW"
                               << "RT.003 RW.04";
        // For object kind 7, RT and RW are followed by " PRSL : " and P12, the fourth PrintObject
        // entry.
        QTest::newRow("RT_RW parcel of kind 7")
            << Change([](SelectionRow &b, auto &, auto &) { b.KD_JNS_OP = "7"; }) << "RT_RW"
            << "RT.003 RW.04 PRSL : P12";
        // Without an object record, JALAN_OP, RT_RW, LURAH and CAMAT all read "-". LURAH and CAMAT
        // do so even though their lookups are set to "ignored".
        const Change noObject = [](SelectionRow &, PrintBillLookups &l, auto &) {
            l.object.reset();
            l.lurah = l.camat = QStringLiteral("ignored");
        };
        QTest::newRow("no object JALAN_OP") << noObject << "JALAN_OP"
                                            << "-";
        QTest::newRow("no object RT_RW") << noObject << "RT_RW"
                                         << "-";
        QTest::newRow("no object LURAH") << noObject << "LURAH"
                                         << "-";
        QTest::newRow("no object CAMAT") << noObject << "CAMAT"
                                         << "-";
        QTest::newRow("LURAH") << none << "LURAH"
                               << "DESA DUA";
        QTest::newRow("CAMAT") << none << "CAMAT"
                               << "KECAMATAN SATU";
        QTest::newRow("JALAN_WP") << none << "JALAN_WP"
                                  << "JL. MAWAR 5 RT.001 RW.02";
        QTest::newRow("CAMAT_WP lot -") << none << "CAMAT_WP"
                                        << "SUKAMAJU";
        // A lot of "-" or empty adds nothing to the kelurahan, while any other lot is appended
        // after a space.
        QTest::newRow("CAMAT_WP lot empty")
            << Change([](SelectionRow &b, auto &, auto &) { b.BLOK_KAV_NO_WP_SPPT.clear(); }) << "CAMAT_WP"
            << "SUKAMAJU";
        QTest::newRow("CAMAT_WP with lot") << Change([](SelectionRow &b, auto &, auto &) {
            b.BLOK_KAV_NO_WP_SPPT = QStringLiteral("BLOK C/7");
        }) << "CAMAT_WP"
                                           << "SUKAMAJU BLOK C/7";
        QTest::newRow("NPWPD") << none << "NPWPD"
                               << "P.1.0001.02";
        QTest::newRow("NIK as it stands") << none << "NIK"
                                          << "3519 - 20240001001";
        QTest::newRow("QR2CODE as it stands") << none << "QR2CODE"
                                              << "http://pbb.torvankab.go.id/x?yz=240100020030001";
        const Change stimulus = [](SelectionRow &b, auto &, auto &) {
            b.STX = 12.5;
            b.STX_RP = 14000.4;
            b.STX_FINAL = 97999.6;
        };
        // STX keeps its fraction with a comma, while STX_RP and STX_FINAL drop theirs: 14000.4
        // becomes 14.000 and 97999.6 becomes 97.999.
        QTest::newRow("STX") << stimulus << "STX"
                             << "12,5";
        QTest::newRow("STX_RP") << stimulus << "STX_RP"
                                << "14.000";
        QTest::newRow("STX_FINAL decimals cut") << stimulus << "STX_FINAL"
                                                << "97.999";
        QTest::newRow("PBB_BAKU") << stimulus << "PBB_BAKU"
                                  << "126.000";
        QTest::newRow("PBB_HTG") << none << "PBB_HTG"
                                 << "112.000";
    }
    void billFields()
    {
        QFETCH(Change, change);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        SelectionRow b = baseBill();
        PrintBillLookups lk = baseLookups();
        PrintBillContext ctx = baseContext();
        change(b, lk, ctx);
        const QVariantMap fields = formatPrintBill(b, lk, ctx);
        QCOMPARE(fields.value(field).toString(), expected);
        // Whatever a case changes, formatPrintBill yields exactly as many fields as the
        // single-bill name list has.
        QCOMPARE(fields.size(), reportPrintFieldNames(false).size());
    }

    void printRowPlacesTheSecondBillInTheXFields()
    {
        SelectionRow second = baseBill();
        second.NO_URUT = QStringLiteral("0002");
        second.STX = 7.5;
        const QVariantMap a = formatPrintBill(baseBill(), baseLookups(), baseContext());
        const QVariantMap b = formatPrintBill(second, baseLookups(), baseContext());

        const QVariantMap single = makePrintRow(a);
        // A row built from one bill has every field of the paired name list. The names past the
        // single-bill list, which belong to the second bill, are all filled with "-".
        QCOMPARE(single.size(), reportPrintFieldNames(true).size());
        QCOMPARE(single.value("NOP").toString(), QStringLiteral("35.19.010.002.003.0001.0"));
        for (const QString &x : reportPrintFieldNames(true).mid(reportPrintFieldNames(false).size()))
            QCOMPARE(single.value(x).toString(), QStringLiteral("-"));

        // The second bill's fields appear under the paired names, NOPX and STX_X (not STXX).
        // baseBill leaves STX unset, so the first bill's STX reads 0.
        const QVariantMap pair = makePrintRow(a, &b);
        QCOMPARE(pair.value("NOPX").toString(), QStringLiteral("35.19.010.002.003.0002.0"));
        QCOMPARE(pair.value("STX_X").toString(), QStringLiteral("7,5"));
        QCOMPARE(pair.value("STX").toString(), QStringLiteral("0"));
        QVERIFY(!pair.contains("STXX"));
    }
};

QTEST_GUILESS_MAIN(TestPrintRows)
#include "test_printrows.moc"
