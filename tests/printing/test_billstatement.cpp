/*
 * Tests buildBillStatement, the SELECT on PBB.SPPT that every bill reader of the printing window
 * shares, together with the book helpers lihat_range, BookLimits::read and BookRange::of. The
 * expected text is kept as line constants, so the built statement is compared line by line and
 * each bind parameter is read back. The Filter caller adds district, village and block only while
 * each higher level is filled, and adds a serial range only when both serials are given. The
 * Opening and Workbook callers always add every level plus an exact-serial clause. A BookRange
 * turns a book list such as "2,3" into the payable bounds :PX1 and :PX2.
 */
#include "billstatement.h"
#include "printfixture.h"

#include <QTest>

using namespace pbb;

namespace {

// The column list is compared verbatim, so any change to it in the statement must be repeated
// here.
const QString kSelect1 = QStringLiteral(
    "SELECT "
    "NM_WP_SPPT,JLN_WP_SPPT,RT_WP_SPPT,RW_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_KLS_TANAH,KD_KLS_BNG,"
    "LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,");
const QString kSelect2 =
    QStringLiteral("KD_TP,TGL_JATUH_TEMPO_SPPT,THN_AWAL_KLS_BNG,PBB_TERHUTANG_SPPT,"
                   "FAKTOR_PENGURANG_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT,KD_KANWIL,KD_KANTOR,");
const QString kSelect3 = QStringLiteral(
    "KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,BLOK_KAV_NO_WP_SPPT,NIK,NO_FORMULIR_SPOP,STX,STX_RP,"
    "STX_FINAL,QR2CODE FROM PBB.SPPT WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02");
const QString kYear = QStringLiteral("AND THN_PAJAK_SPPT=:P07");
const QString kKec = QStringLiteral("AND KD_KECAMATAN=:P03");
const QString kKel = QStringLiteral("AND KD_KELURAHAN=:P04");
const QString kBlok = QStringLiteral("AND KD_BLOK=:P05");
// :P06 and :P06X bind the lower and upper serial.
const QString kRange = QStringLiteral("AND (NO_URUT BETWEEN :P06 AND :P06X)");
// :PX1 and :PX2 bind the payable bounds of the chosen books.
const QString kBooks = QStringLiteral("AND (PBB_YG_HARUS_DIBAYAR_SPPT BETWEEN :PX1 AND :PX2)");
const QString kOrder = QStringLiteral("ORDER BY KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP");

BillFilter filterOf(const QString &kec, const QString &kel, const QString &blok, const QString &u1,
                    const QString &u2)
{
    // The year is padded with blanks on purpose; the statement binds it trimmed, as :P07 = "2024"
    // shows.
    return BillFilter{QStringLiteral(" 2024 "), kec, kel, blok, u1, u2};
}

BookLimits sampleLimits()
{
    BookLimits l;
    // Book b spans b×1000 to b×1000+999, so book 2 is 2000..2999 and book 5 is 5000..5999.
    for (int b = 1; b <= 5; ++b) {
        l.min[b] = b * 1000;
        l.max[b] = b * 1000 + 999;
    }
    return l;
}

} // namespace

// QTest data columns of type BillFilter need the type registered with the meta-type system.
Q_DECLARE_METATYPE(pbb::BillFilter)

// The statement every reader of bills in the printing window runs, line by line.
class TestBillStatement : public QObject
{
    Q_OBJECT

private slots:
    void filterLines_data()
    {
        QTest::addColumn<BillFilter>("filter");
        // Each row lists what should appear between kYear and kBooks.
        QTest::addColumn<QStringList>("middle"); // the lines between the year and the book clause
        QTest::newRow("nothing but the year") << filterOf("", "", "", "", "") << QStringList{};
        QTest::newRow("all levels and a range")
            << filterOf("010", "002", "003", "0005", "0010") << QStringList{kKec, kKel, kBlok, kRange};
        // A village with no district adds nothing, and neither does the block below it.
        QTest::newRow("village without district") << filterOf("", "002", "003", "", "") << QStringList{};
        // The blank village counts as empty, so the block is dropped and only the district
        // remains.
        QTest::newRow("block without village") << filterOf("010", " ", "003", "", "") << QStringList{kKec};
        QTest::newRow("range needs both serials")
            << filterOf("010", "002", "003", "0005", "") << QStringList{kKec, kKel, kBlok};
        // The serial range stands apart from the levels and is added even when no level is.
        QTest::newRow("range without a block still counts")
            << filterOf("", "", "", "0005", "0009") << QStringList{kRange};
    }
    void filterLines()
    {
        QFETCH(BillFilter, filter);
        QFETCH(QStringList, middle);
        BookRange books;
        // Bounds of 10 and 20 become :PX1 and :PX2 whatever the filter holds.
        books.low = 10.0;
        books.high = 20.0;
        const Statement st = buildBillStatement(BillCaller::Filter, filter, "35", "19", books);
        const QStringList expected =
            QStringList({kSelect1, kSelect2, kSelect3, kYear}) + middle + QStringList({kBooks, kOrder});
        QCOMPARE(st.lines(), expected);
        QCOMPARE(st.param(":P01").toString(), QStringLiteral("35"));
        QCOMPARE(st.param(":P02").toString(), QStringLiteral("19"));
        QCOMPARE(st.param(":P07").toString(), QStringLiteral("2024"));
        QCOMPARE(st.param(":PX1").toDouble(), 10.0);
        QCOMPARE(st.param(":PX2").toDouble(), 20.0);
        // The serial parameters exist only when the range line was added.
        if (middle.contains(kRange)) {
            QCOMPARE(st.param(":P06").toString(), filter.urut1);
            QCOMPARE(st.param(":P06X").toString(), filter.urut2);
        }
    }

    void openingAndWorkbookLines()
    {
        const BillFilter f = filterOf(" 010", "002 ", "003", "0007", "");
        const Statement opening = buildBillStatement(BillCaller::Opening, f, "35", "19");
        // The Opening caller matches one exact serial in parentheses and adds no book clause.
        QCOMPARE(opening.lines(), QStringList({kSelect1, kSelect2, kSelect3, kYear, kKec, kKel, kBlok,
                                               QStringLiteral("AND (NO_URUT =:P06)"), kOrder}));
        // Blanks around " 010" and "002 " are trimmed in the bound values.
        QCOMPARE(opening.param(":P03").toString(), QStringLiteral("010"));
        QCOMPARE(opening.param(":P04").toString(), QStringLiteral("002"));
        QCOMPARE(opening.param(":P06").toString(), QStringLiteral("0007"));

        // Books "2,3" span from book 2's minimum, 2000, to book 3's maximum, 3999.
        BookRange books = BookRange::of(sampleLimits(), "2,3");
        const Statement workbook = buildBillStatement(BillCaller::Workbook, f, "35", "19", books);
        QCOMPARE(workbook.lines(), QStringList({kSelect1, kSelect2, kSelect3, kYear, kKec, kKel, kBlok,
                                                QStringLiteral("AND NO_URUT =:P06"), kBooks, kOrder}));
        QCOMPARE(workbook.param(":PX1").toDouble(), 2000.0);
        QCOMPARE(workbook.param(":PX2").toDouble(), 3999.0);

        // Opening and workbook always add every level, even blank ones.
        const Statement blank =
            buildBillStatement(BillCaller::Workbook, filterOf("", "", "", "", ""), "35", "19", books);
        // An empty filter still gets all three level clauses, which then bind empty codes.
        QVERIFY(blank.lines().contains(kKec) && blank.lines().contains(kKel) &&
                blank.lines().contains(kBlok));
    }

    void bookRange_data()
    {
        QTest::addColumn<QString>("books");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        // The low bound comes from the first book's minimum and the high bound from the last
        // book's maximum.
        QTest::newRow("1") << "1" << QVariant(1000.0) << QVariant(1999.0);
        QTest::newRow("1,2,3,4,5") << "1,2,3,4,5" << QVariant(1000.0) << QVariant(5999.0);
        QTest::newRow("2,3,4") << "2,3,4" << QVariant(2000.0) << QVariant(4999.0);
        QTest::newRow("blanks around") << " 4,5 " << QVariant(4000.0) << QVariant(5999.0);
        // Text naming no book leaves both bounds null.
        QTest::newRow("no book named") << "x" << QVariant() << QVariant();
        // Book 9 does not exist, so only the high bound is null.
        QTest::newRow("last is no book") << "3,9" << QVariant(3000.0) << QVariant();
    }
    void bookRange()
    {
        QFETCH(QString, books);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        const BookRange r = BookRange::of(sampleLimits(), books);
        QCOMPARE(r.low.isNull(), low.isNull());
        QCOMPARE(r.high.isNull(), high.isNull());
        if (!low.isNull())
            QCOMPARE(r.low.toDouble(), low.toDouble());
        if (!high.isNull())
            QCOMPARE(r.high.toDouble(), high.toDouble());
    }

    void limitsComeFromTheBookTable()
    {
        test::TestEnv env;
        test::addBooks(env);
        // Removing book 4 shows what a lookup of a missing book returns.
        env.local("DELETE FROM REF_BUKU WHERE KD_BUKU='4'");
        Connection &basdat = env.master().basdat();
        // Book 2 of the fixture spans 100,001 to 500,000.
        QCOMPARE(lihat_range(basdat, "max", "2"), 500000.0);
        // The kind word is trimmed and compared regardless of case.
        QCOMPARE(lihat_range(basdat, " MAX ", "2"), 500000.0);
        QCOMPARE(lihat_range(basdat, "min", " 2 "), 100001.0);
        // Any kind other than max gives the minimum.
        QCOMPARE(lihat_range(basdat, "anything", "2"), 100001.0);
        // A missing book yields 0 rather than an error.
        QCOMPARE(lihat_range(basdat, "max", "4"), 0.0); // missing book
        const BookLimits l = BookLimits::read(basdat);
        QCOMPARE(l.min[1], 0.0);
        // Book 5's maximum is 1e12, and book 1 starts at 0.
        QCOMPARE(l.max[5], 1e12);
        QCOMPARE(l.max[4], 0.0);
        // Books 2 and 3 span 100,001 to 2,000,000, book 3's maximum.
        const BookRange r = BookRange::of(l, "2,3");
        QCOMPARE(r.low.toDouble(), 100001.0);
        QCOMPARE(r.high.toDouble(), 2000000.0);
    }

    void statementRunsOnTheNationalSchema()
    {
        test::TestEnv env;
        test::BillSpec b;
        // 150,000 falls in book 2, and 50,000 below it falls in book 1.
        b.payable = 150000; // book 2
        test::addBill(env, b);
        b.jns = "1";
        test::addBill(env, b);
        b.urut = "0002";
        b.jns = "0";
        b.payable = 50000; // book 1
        test::addBill(env, b);
        test::addBooks(env);
        const BookLimits l = BookLimits::read(env.master().basdat());
        Connection &ora = env.master().dbOra();
        // Book 2 only: both kinds of 0001, lowest kind first.
        Rows rows = ora.select(buildBillStatement(BillCaller::Filter, filterOf("010", "002", "003", "", ""),
                                                  "35", "19", BookRange::of(l, "2")));
        // The ORDER BY puts kind 0 before kind 1 for the same serial.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.text(0, "KD_JNS_OP"), QStringLiteral("0"));
        QCOMPARE(rows.text(1, "KD_JNS_OP"), QStringLiteral("1"));
        rows =
            ora.select(buildBillStatement(BillCaller::Filter, filterOf("010", "002", "003", "0002", "0002"),
                                          "35", "19", BookRange::of(l, "1,2")));
        QCOMPARE(rows.size(), 1);
        rows = ora.select(
            buildBillStatement(BillCaller::Opening, filterOf("010", "002", "003", "0002", ""), "35", "19"));
        // Opening has no book clause, so the 50,000 bill is found without a range.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.number(0, "PBB_YG_HARUS_DIBAYAR_SPPT"), 50000.0);
        // A book text that names no book selects nothing.
        rows = ora.select(buildBillStatement(BillCaller::Filter, filterOf("010", "", "", "", ""), "35", "19",
                                             BookRange::of(l, "x")));
        // A null book range matches no payable amount, so nothing is selected.
        QCOMPARE(rows.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBillStatement)
#include "test_billstatement.moc"
