/*
 * Tests CompareRun, which reads the bills of two tax years from PBB.SPPT, pairs them by their
 * trimmed five-part object key and returns CompareResult rows, and CompareModel, which shows those
 * rows in sixteen columns. The helpers insert bills through the master's dbOra connection, run one
 * comparison with a RecordingSink and the master's current year, and turn result rows into dotted
 * keys for comparison. Tests cover statement building, filling of blank filter fields, the
 * matching rules (trimming, duplicates, non-numeric keys, rows from ISIAN_SPPT), cent rounding of
 * the tax check, selection of differing rows for export, choice parsing and display formatting.
 */
#include "comparemodel.h"
#include "comparerun.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "runsink.h"
#include "testenv.h"

#include <QTest>

using namespace pbb;

// Registers CompareFilter so it can serve as a QTest data column in filters_data.
Q_DECLARE_METATYPE(pbb::CompareFilter)

namespace {

// All the fields of one PBB.SPPT row that the comparison reads. Province and regency default to 35
// and 19; only provinceAndRegencyAreNotRestricted changes the regency.
struct Bill
{
    QString year, kec, kel, blok, urut, jns, name;
    // Same order as CompareRow's five-number arrays: land area, building area, land NJOP, building
    // NJOP, tax due.
    double luasBumi, luasBng, njopBumi, njopBng, pbb;
    QString prop = QStringLiteral("35"), dati = QStringLiteral("19");
};

void addBill(test::TestEnv &env, const Bill &b)
{
    Statement st{
        QStringLiteral(
            "INSERT INTO PBB.SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT,"),
        QStringLiteral(
            "KD_JNS_OP, THN_PAJAK_SPPT, NM_WP_SPPT, LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT,"),
        QStringLiteral("NJOP_BNG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT)"),
        QStringLiteral("VALUES (:A, :B, :C, :D, :E, :F, :G, :H, :I, :J, :K, :L, :M, :N)")};
    // Raw binds: some cases need key texts with blanks in them.
    st.bindRaw(QStringLiteral("A"), b.prop)
        .bindRaw(QStringLiteral("B"), b.dati)
        .bindRaw(QStringLiteral("C"), b.kec);
    st.bindRaw(QStringLiteral("D"), b.kel)
        .bindRaw(QStringLiteral("E"), b.blok)
        .bindRaw(QStringLiteral("F"), b.urut);
    st.bindRaw(QStringLiteral("G"), b.jns)
        .bind(QStringLiteral("H"), b.year)
        .bind(QStringLiteral("I"), b.name);
    // The numbers are bound as doubles; taxComparedInCents needs fractions of a cent to reach the
    // table.
    st.bind(QStringLiteral("J"), b.luasBumi)
        .bind(QStringLiteral("K"), b.luasBng)
        .bind(QStringLiteral("L"), b.njopBumi);
    st.bind(QStringLiteral("M"), b.njopBng).bind(QStringLiteral("N"), b.pbb);
    env.master().dbOra().exec(st);
}

// Shorthand for a kind-0 bill named "WP <urut>" with fixed areas and NJOP values (100, 36, 50000,
// 40000). Only tax, serial and area codes vary between calls; the area codes default to
// 010.001.001.
void addBill(test::TestEnv &env, const QString &year, const QString &urut, double pbb,
             const QString &kec = QStringLiteral("010"), const QString &kel = QStringLiteral("001"),
             const QString &blok = QStringLiteral("001"))
{
    addBill(env, Bill{year, kec, kel, blok, urut, QStringLiteral("0"), QStringLiteral("WP ") + urut, 100, 36,
                      50000, 40000, pbb});
}

// Runs one comparison the way the application would. The master's current year resolves a blank
// first year. The sink's records are discarded and only the returned result is checked.
CompareResult compare(test::TestEnv &env, const CompareFilter &f)
{
    RecordingSink sink;
    CompareRun run(env.master().dbOra(), env.master().basdat(), env.master().currentYear());
    return run.run(f, sink);
}

// A filter with only the two years set; every other field keeps its default, which means no area
// restriction.
CompareFilter years(const QString &thn1, const QString &thn2)
{
    CompareFilter f;
    f.thn1 = thn1;
    f.thn2 = thn2;
    return f;
}

// Turns each row into kec.kel.blok.urut.jns, so both the order and the exact key texts of a result
// can be checked as one list.
QStringList nops(const QList<CompareRow> &rows)
{
    QStringList out;
    for (const CompareRow &r : rows)
        out << r.kdKecamatan + QLatin1Char('.') + r.kdKelurahan + QLatin1Char('.') + r.kdBlok +
                   QLatin1Char('.') + r.noUrut + QLatin1Char('.') + r.kdJnsOp;
    return out;
}

// Returns the first row with this serial, or null. Callers pass only serials they know are present
// and dereference without a check.
const CompareRow *findUrut(const CompareResult &res, const QString &urut)
{
    for (const CompareRow &r : res.rows)
        if (r.noUrut == urut)
            return &r;
    return nullptr;
}

} // namespace

class TestCompareRun : public QObject
{
    Q_OBJECT

private slots:
    // billStatement trims the year and the filter texts and adds a WHERE line only for each part
    // that is set. Each placeholder is numbered by the part's slot: P00 the year, P02 the village,
    // P04A/P04B the serial range. The district is blank here, so no P01 exists.
    void billStatementLines()
    {
        CompareFilter f;
        f.kel = QStringLiteral(" 002 ");
        f.urut1 = QStringLiteral("0005");
        // The year carries a leading blank; the bound :P00 value comes out trimmed.
        const Statement st = CompareRun::billStatement(QStringLiteral(" 2024"), f);
        QCOMPARE(st.lines(),
                 QStringList(
                     {QStringLiteral(
                          "SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP_SPPT,"),
                      QStringLiteral("LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT, NJOP_BNG_SPPT, "
                                     "PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT"),
                      QStringLiteral("WHERE THN_PAJAK_SPPT=:P00"), QStringLiteral("AND KD_KELURAHAN=:P02"),
                      QStringLiteral("AND (NO_URUT BETWEEN :P04A AND :P04B)"),
                      QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP")}));
        QCOMPARE(st.param(QStringLiteral(":P00")).toString(), QStringLiteral("2024"));
        QCOMPARE(st.param(QStringLiteral(":P02")).toString(), QStringLiteral("002"));
        QCOMPARE(st.param(QStringLiteral(":P04A")).toString(), QStringLiteral("0005"));
        // urut2 is blank, so both ends of the BETWEEN take urut1's value 0005.
        QCOMPARE(st.param(QStringLiteral(":P04B")).toString(), QStringLiteral("0005"));
        QVERIFY(!st.param(QStringLiteral(":P01")).isValid());
    }

    // resolve is given 2031 as the current year in every row. A blank or dash first year becomes
    // 2031, and a blank or dash second year becomes the first year minus one. A blank urut2 copies
    // the trimmed urut1: " 0007 " with " " gives 0007.
    void resolveFillsBlanks_data()
    {
        QTest::addColumn<QString>("thn1");
        QTest::addColumn<QString>("thn2");
        QTest::addColumn<QString>("urut1");
        QTest::addColumn<QString>("urut2");
        QTest::addColumn<QString>("wantThn1");
        QTest::addColumn<QString>("wantThn2");
        QTest::addColumn<QString>("wantUrut2");
        QTest::newRow("blank second year") << "2024"
                                           << ""
                                           << ""
                                           << ""
                                           << "2024"
                                           << "2023"
                                           << "";
        QTest::newRow("dash second year") << "2024"
                                          << " - "
                                          << ""
                                          << ""
                                          << "2024"
                                          << "2023"
                                          << "";
        QTest::newRow("both given") << "2024"
                                    << "2020"
                                    << ""
                                    << ""
                                    << "2024"
                                    << "2020"
                                    << "";
        QTest::newRow("blank first year") << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "2031"
                                          << "2030"
                                          << "";
        // Only the first year is a dash: it becomes 2031, while the given 2029 is kept rather than
        // derived.
        QTest::newRow("dash first year") << "-"
                                         << "2029"
                                         << ""
                                         << ""
                                         << "2031"
                                         << "2029"
                                         << "";
        QTest::newRow("urut2 from urut1") << "2024"
                                          << "2023"
                                          << " 0007 "
                                          << " "
                                          << "2024"
                                          << "2023"
                                          << "0007";
        QTest::newRow("urut2 kept") << "2024"
                                    << "2023"
                                    << "0007"
                                    << "0009"
                                    << "2024"
                                    << "2023"
                                    << "0009";
    }
    void resolveFillsBlanks()
    {
        QFETCH(QString, thn1);
        QFETCH(QString, thn2);
        QFETCH(QString, urut1);
        QFETCH(QString, urut2);
        CompareFilter f = years(thn1, thn2);
        f.urut1 = urut1;
        f.urut2 = urut2;
        const CompareFilter r = CompareRun::resolve(f, QStringLiteral("2031"));
        QTEST(r.thn1, "wantThn1");
        QTEST(r.thn2, "wantThn2");
        QTEST(r.urut2, "wantUrut2");
    }

    // Each text fails integer parsing, including a decimal that is close to a year.
    void nonNumericFirstYear_data()
    {
        QTest::addColumn<QString>("thn1");
        QTest::newRow("letter") << "20X4";
        QTest::newRow("decimal") << "2024.5";
        QTest::newRow("words") << "TAHUN";
    }
    void nonNumericFirstYear()
    {
        QFETCH(QString, thn1);
        test::TestEnv env;
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1000);
        // The run must throw InputError; its message quotes the text exactly as given.
        try {
            compare(env, years(thn1, QString()));
            QFAIL("a non-numeric first year must stop the comparison");
        } catch (const InputError &e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' bukan bilangan bulat yang sah").arg(thn1));
        }
    }

    // 2024 with the second year blank compares with 2023: the 2023 numbers reach the rows,
    // and the 2022 bill of the same object is not used.
    void blankSecondYearComparesWithThePreviousYear()
    {
        test::TestEnv env;
        addBill(env, Bill{"2024", "010", "001", "001", "0001", "0", "SITI", 120, 40, 60000, 50000, 110000});
        addBill(env, Bill{"2023", "010", "001", "001", "0001", "0", "SITI", 100, 36, 50000, 40000, 90000});
        addBill(env, Bill{"2022", "010", "001", "001", "0001", "0", "SITI", 1, 1, 1, 1, 1});
        // thn2 is left empty; the returned filter shows the year resolve chose.
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QString()));
        QCOMPARE(res.filter.thn2, QStringLiteral("2023"));
        QCOMPARE(res.rows.size(), 1);
        const CompareRow &r = res.rows.first();
        QCOMPARE(r.nmWp, QStringLiteral("SITI"));
        // first holds the 2024 numbers and second the 2023 ones, both in Bill's field order.
        QCOMPARE(r.first, (std::array<double, 5>{120, 40, 60000, 50000, 110000}));
        QCOMPARE(r.second, (std::array<double, 5>{100, 36, 50000, 40000, 90000}));
        QVERIFY(r.taxDiffers());
        // matched counts the first-year rows that found a second-year twin.
        QCOMPARE(res.matched, 1);
    }

    // First-year-only bills keep 0 in the five X numbers; second-year-only bills never appear.
    void billsOfOneYearOnly()
    {
        test::TestEnv env;
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 25000); // both years, same tax
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 25000);
        addBill(env, QStringLiteral("2024"), QStringLiteral("0002"), 15000); // first year only, taxed
        addBill(env, QStringLiteral("2024"), QStringLiteral("0003"), 0);     // first year only, no tax
        addBill(env, QStringLiteral("2023"), QStringLiteral("0004"), 30000); // second year only
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        // Rows come only from first-year bills, in key order; 0004 exists only in 2023 and is
        // absent.
        QCOMPARE(nops(res.rows),
                 QStringList({"010.001.001.0001.0", "010.001.001.0002.0", "010.001.001.0003.0"}));
        // secondYearBills counts every 2023 bill read, matched or not: 0001 and 0004.
        QCOMPARE(res.secondYearBills, 2);
        QVERIFY(!findUrut(res, "0001")->taxDiffers());
        const CompareRow *only = findUrut(res, "0002");
        QCOMPARE(only->second, (std::array<double, 5>{0, 0, 0, 0, 0}));
        // With no twin the second tax is 0, so 15000 against 0 differs, while 0003's 0 against 0
        // does not.
        QVERIFY(only->taxDiffers());
        QCOMPARE(findUrut(res, "0003")->second, (std::array<double, 5>{0, 0, 0, 0, 0}));
        QVERIFY(!findUrut(res, "0003")->taxDiffers());
        // taxDiffering counts the rows that differ in tax: only 0002 here.
        QCOMPARE(res.taxDiffering(), 1);
    }

    void emptyYears()
    {
        test::TestEnv env;
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 1000);
        // No 2024 bill exists, so the result is empty.
        CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        QVERIFY(res.rows.isEmpty());
        QCOMPARE(res.secondYearBills, 0); // the second year is not even read

        addBill(env, QStringLiteral("2025"), QStringLiteral("0001"), 1000);
        // 2025 has a bill but 2024 has none: the row is still listed, with zeros for the second
        // year.
        res = compare(env, years(QStringLiteral("2025"), QStringLiteral("2024")));
        QCOMPARE(res.rows.size(), 1);
        QCOMPARE(res.rows.first().second, (std::array<double, 5>{0, 0, 0, 0, 0}));
    }

    // Each filter stands on its own; the range's upper end defaults to its lower end.
    void filters_data()
    {
        QTest::addColumn<CompareFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        // Builds a 2024 filter with a blank second year from the five texts; a blank text leaves
        // that part unrestricted.
        auto f = [](const char *kec, const char *kel, const char *blok, const char *u1, const char *u2) {
            CompareFilter c = years(QStringLiteral("2024"), QString());
            c.kec = QString::fromLatin1(kec);
            c.kel = QString::fromLatin1(kel);
            c.blok = QString::fromLatin1(blok);
            c.urut1 = QString::fromLatin1(u1);
            c.urut2 = QString::fromLatin1(u2);
            return c;
        };
        QTest::newRow("none") << f("", "", "", "", "")
                              << QStringList{"010.001.001.0001.0", "010.001.001.0002.0", "010.001.002.0001.0",
                                             "010.002.001.0001.0", "020.002.001.0003.0"};
        // Blanks around a code are trimmed before it is used as a filter.
        QTest::newRow("district") << f(" 010 ", "", "", "", "")
                                  << QStringList{"010.001.001.0001.0", "010.001.001.0002.0",
                                                 "010.001.002.0001.0", "010.002.001.0001.0"};
        // A village filter alone matches that village code in every district.
        QTest::newRow("village without district")
            << f("", "002", "", "", "") << QStringList{"010.002.001.0001.0", "020.002.001.0003.0"};
        QTest::newRow("block alone") << f("", "", "002", "", "") << QStringList{"010.001.002.0001.0"};
        // A blank upper end takes the lower end, so only serial 0001 is kept, in any area.
        QTest::newRow("serial alone")
            << f("", "", "", "0001", "")
            << QStringList{"010.001.001.0001.0", "010.001.002.0001.0", "010.002.001.0001.0"};
        // The range 0002 to 0003 inside 010.001.001: serial 0003 belongs to district 020 and is
        // left out.
        QTest::newRow("serial range")
            << f("010", "001", "001", "0002", "0003") << QStringList{"010.001.001.0002.0"};
        // Without area limits, the range takes matching serials from any area.
        QTest::newRow("range without district")
            << f("", "", "", "0002", "0009") << QStringList{"010.001.001.0002.0", "020.002.001.0003.0"};
    }
    void filters()
    {
        QFETCH(CompareFilter, filter);
        test::TestEnv env;
        // Inserted out of order: the list follows the statement's order, not the table's.
        addBill(env, QStringLiteral("2024"), QStringLiteral("0003"), 1, QStringLiteral("020"),
                QStringLiteral("002"));
        addBill(env, QStringLiteral("2024"), QStringLiteral("0002"), 1);
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1, QStringLiteral("010"),
                QStringLiteral("002"));
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1);
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1, QStringLiteral("010"),
                QStringLiteral("001"), QStringLiteral("002"));
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 1); // never a row of the list
        const CompareResult res = compare(env, filter);
        // The expected lists are in key order: kec, kel, blok, urut, jns.
        QTEST(nops(res.rows), "expected");
    }

    // The second-year filter is the same area: a bill outside it is not matched even with the key.
    void secondYearUsesTheSameFilter()
    {
        test::TestEnv env;
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1000);
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 1000);
        CompareFilter f = years(QStringLiteral("2024"), QString());
        f.urut1 = QStringLiteral("0001");
        // urut1 alone resolves urut2 to 0001, and the 2023 twin inside that range is matched.
        CompareResult res = compare(env, f);
        QCOMPARE(res.filter.urut2, QStringLiteral("0001"));
        QCOMPARE(res.matched, 1);
        QVERIFY(!res.rows.first().taxDiffers());
    }

    // Several second-year bills with the same trimmed key: the last one in statement order
    // stays, whichever was stored first.
    void duplicateSecondYearKeysLastWins_data()
    {
        QTest::addColumn<QString>("otherUrut");
        QTest::addColumn<double>("expectedPbb");
        // "0001 " sorts after "0001", " 0001" before it; both trim to "0001".
        QTest::newRow("trailing blank sorts last") << "0001 " << 222.0;
        QTest::newRow("leading blank sorts first") << " 0001" << 111.0;
    }
    void duplicateSecondYearKeysLastWins()
    {
        QFETCH(QString, otherUrut);
        QFETCH(double, expectedPbb);
        test::TestEnv env;
        addBill(env, Bill{"2024", "010", "001", "001", "0001", "0", "A", 1, 1, 1, 1, 500});
        // Stored before the plain 0001 twin, with tax 222 and areas of 2, so LuasBumi shows which
        // twin won.
        addBill(env, Bill{"2023", "010", "001", "001", otherUrut, "0", "A", 2, 2, 2, 2, 222});
        addBill(env, Bill{"2023", "010", "001", "001", "0001", "0", "A", 1, 1, 1, 1, 111});
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        QCOMPARE(res.rows.size(), 1);
        QCOMPARE(res.rows.first().second[CompareRow::Pbb], expectedPbb);
        // LuasBumi confirms that the whole record of the winning bill was taken, not only its tax.
        QCOMPARE(res.rows.first().second[CompareRow::LuasBumi], expectedPbb == 222.0 ? 2.0 : 1.0);
    }

    // Keys that are not codes of digits in their usual widths match by their exact trimmed texts:
    // a district typed as "10" is another object than "010".
    void unusualKeysMatchByText()
    {
        test::TestEnv env;
        // The 2023 bill of 010.001.001.0001 is the twin neither of "10.001.001.0001" nor of "010.001.001.1".
        addBill(env, Bill{"2024", "10", "001", "001", "0001", "0", "A", 1, 1, 1, 1, 100});
        addBill(env, Bill{"2023", "010", "001", "001", "0001", "0", "A", 1, 1, 1, 1, 100});
        // Block A01 is not digits, yet two 2023 bills share its key: one exact, one with a
        // trailing blank on the serial.
        addBill(env, Bill{"2024", "010", "001", "A01", "0001", "0", "B", 1, 1, 1, 1, 200});
        addBill(env, Bill{"2023", "010", "001", "A01", "0001", "0", "B", 1, 1, 1, 1, 250});
        addBill(env, Bill{"2023", "010", "001", "A01", "0001 ", "0", "B", 1, 1, 1, 1, 200}); // later: wins
        addBill(env, Bill{"2024", "010", "001", "001", "1", "0", "C", 1, 1, 1, 1, 300});
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        // Key order is by text, column by column: district "010" sorts before "10", and block
        // "001" before "A01".
        QCOMPARE(nops(res.rows), QStringList({"010.001.001.1.0", "010.001.A01.0001.0", "10.001.001.0001.0"}));
        QCOMPARE(res.rows.at(0).second[CompareRow::Pbb], 0.0);   // "1" is not "0001"
        QCOMPARE(res.rows.at(1).second[CompareRow::Pbb], 200.0); // matched by text, last one
        QCOMPARE(res.rows.at(2).second[CompareRow::Pbb], 0.0);   // "10" is not "010"
        // Only the A01 object found a twin.
        QCOMPARE(res.matched, 1);
    }

    // A key is matched by its trimmed texts, whatever blanks the store keeps around a code.
    void keysMatchTrimmed_data()
    {
        QTest::addColumn<QString>("storedUrut");
        QTest::newRow("trailing space") << "0001 ";
        QTest::newRow("leading tab") << "\t0001";
        QTest::newRow("no-break space") << "0001\u00a0";
        QTest::newRow("blanks both sides") << " \r0001\n ";
    }
    void keysMatchTrimmed()
    {
        QFETCH(QString, storedUrut);
        test::TestEnv env;
        // The first-year serial carries the blanks; its twin is stored plain.
        addBill(env, Bill{"2024", "010", "001", "001", storedUrut, "0", "A", 1, 1, 1, 1, 100});
        addBill(env, Bill{"2023", "010", "001", "001", "0001", "0", "A", 1, 1, 1, 1, 90});
        addBill(env, Bill{"2024", "010", "001", "001", "0002", "0", "B", 1, 1, 1, 1, 100});
        // replace changes storedUrut in place, so the second pair has the blanks on the 2023 side
        // instead.
        addBill(env, Bill{"2023", "010", "001", "001",
                          storedUrut.replace(QLatin1String("0001"), QLatin1String("0002")), "0", "B", 1, 1, 1,
                          1, 80});
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        // The listed keys come out trimmed, even where the stored first-year serial had blanks.
        QCOMPARE(nops(res.rows), QStringList({"010.001.001.0001.0", "010.001.001.0002.0"}));
        QCOMPARE(res.matched, 2);
        QCOMPARE(res.rows.at(0).second[CompareRow::Pbb], 90.0);
        QCOMPARE(res.rows.at(1).second[CompareRow::Pbb], 80.0);
    }

    // The province and regency are not part of the filter or the key: a first-year bill of
    // another regency with the same five-part key is listed and matched as well.
    void provinceAndRegencyAreNotRestricted()
    {
        test::TestEnv env;
        // Regency 20 against the 2023 bill's default 19: still a single row, matched, since 700
        // equals 700.
        Bill other{"2024", "010", "001", "001", "0001", "0", "B", 1, 1, 1, 1, 700};
        other.dati = QStringLiteral("20");
        addBill(env, other);
        addBill(env, Bill{"2023", "010", "001", "001", "0001", "0", "A", 1, 1, 1, 1, 700});
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        QCOMPARE(res.rows.size(), 1);
        QVERIFY(!res.rows.first().taxDiffers());
    }

    // Numbers are held to the cent like the view's fields: differences below a cent are no difference.
    void taxComparedInCents_data()
    {
        QTest::addColumn<double>("pbb1");
        QTest::addColumn<double>("pbb2");
        QTest::addColumn<bool>("red");
        QTest::newRow("equal") << 12345.0 << 12345.0 << false;
        // Both round to 12345.67, so they count as equal.
        QTest::newRow("below a cent") << 12345.671 << 12345.674 << false;
        // One cent apart is the smallest difference that counts.
        QTest::newRow("one cent") << 12345.67 << 12345.68 << true;
        QTest::newRow("one rupiah") << 12345.0 << 12346.0 << true;
    }
    void taxComparedInCents()
    {
        QFETCH(double, pbb1);
        QFETCH(double, pbb2);
        test::TestEnv env;
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), pbb1);
        addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), pbb2);
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        QTEST(res.rows.first().taxDiffers(), "red");
    }

    // Rows the master database's ISIAN_SPPT holds join the list ahead of the bills and take part
    // in the matching; nothing is written to either database.
    void tableRowsJoinTheList()
    {
        test::TestEnv env;
        // NJOP 700 is this row's first-year tax and NJOPX 300 its stored second-year tax. The 2023
        // bill of serial 0009 replaces the stored value in the result. The counts at the end read
        // these rows back from basdat.
        env.local(QStringLiteral(
            "INSERT INTO ISIAN_SPPT (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP,"
            " TOTAL_LUAS_BUMI, NJOP_BUMI, NJOP_BNG, NJOP, NJOPX)"
            " VALUES ('010', '001', '001', '0009', '0', 'TABEL', 10, 5, 6, 700, 300)"));
        // TOTAL_LUAS_BUMI and NJOPX are omitted, so they stay NULL.
        env.local(QStringLiteral(
            "INSERT INTO ISIAN_SPPT (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP,"
            " NJOP_BUMI, NJOP_BNG, NJOP)"
            " VALUES ('010', '001', '001', '0008', '0', 'LAIN', 0, 0, 500)"));
        addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 1000);
        addBill(env, QStringLiteral("2023"), QStringLiteral("0009"), 700);

        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));
        // tableRows counts the ISIAN_SPPT rows; they come first, so the 2024 bill 0001 is the
        // third row.
        QCOMPARE(res.tableRows, 2);
        QCOMPARE(res.rows.size(), 3);
        QCOMPARE(res.rows.at(2).noUrut, QStringLiteral("0001"));
        const CompareRow *matched = findUrut(res, "0009");
        QCOMPARE(matched->first[CompareRow::Pbb], 700.0);
        QCOMPARE(matched->second[CompareRow::Pbb], 700.0); // the stored 300 replaced by the 2023 bill
        QVERIFY(!matched->taxDiffers());
        const CompareRow *unmatched = findUrut(res, "0008");
        QCOMPARE(unmatched->second[CompareRow::Pbb], 0.0); // NULL in the table reads as 0
        QVERIFY(unmatched->taxDiffers());
        // 0001 (1000 against no twin) and 0008 (500 against 0) differ in tax; 0009 does not.
        QCOMPARE(CompareRun::differing(res.rows, CompareChoice::Pbb).size(), 2);

        // The table rows are listed even when the first year has no bill.
        QCOMPARE(compare(env, years(QStringLiteral("2030"), QString())).rows.size(), 2);

        // After the runs, the table still holds its two rows, and the replaced NJOPX keeps its
        // stored 300.
        QCOMPARE(env.master()
                     .basdat()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM ISIAN_SPPT")})
                     .toInt(),
                 2);
        QCOMPARE(env.master()
                     .basdat()
                     .scalar(Statement{QStringLiteral("SELECT NJOPX FROM ISIAN_SPPT WHERE NO_URUT='0009'")})
                     .toDouble(),
                 300.0);
        // PBB.SPPT still holds only the two bills inserted above.
        QCOMPARE(
            env.master().dbOra().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT")}).toInt(),
            2);
    }

    // The export takes the rows that differ in any ticked quantity; nothing ticked, nothing.
    void differingRows_data()
    {
        QTest::addColumn<int>("choices");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing ticked") << 0 << QStringList{};
        QTest::newRow("PBB") << int(CompareChoice::Pbb) << QStringList{"0002", "0004", "0005"};
        QTest::newRow("LUAS BUMI") << int(CompareChoice::LuasBumi) << QStringList{"0003", "0005"};
        QTest::newRow("LUAS BANGUNAN") << int(CompareChoice::LuasBng) << QStringList{"0005"};
        QTest::newRow("NJOP BUMI") << int(CompareChoice::NjopBumi) << QStringList{"0004", "0005"};
        QTest::newRow("NJOP BANGUNAN") << int(CompareChoice::NjopBng) << QStringList{"0005"};
        QTest::newRow("LUAS BUMI + NJOP BUMI")
            << int(CompareChoice::LuasBumi | CompareChoice::NjopBumi) << QStringList{"0003", "0004", "0005"};
    }
    void differingRows()
    {
        QFETCH(int, choices);
        QFETCH(QStringList, expected);
        test::TestEnv env;
        // Each serial differs from its 2023 twin in its own way: 0002 in tax, 0003 in land area,
        // 0004 in land NJOP and tax. 0005 has no twin and so differs in all five.
        addBill(env, Bill{"2024", "010", "001", "001", "0001", "0", "SAMA", 100, 36, 500, 400, 1000});
        addBill(env, Bill{"2023", "010", "001", "001", "0001", "0", "SAMA", 100, 36, 500, 400, 1000});
        addBill(env, Bill{"2024", "010", "001", "001", "0002", "0", "PBB", 100, 36, 500, 400, 1000});
        addBill(env, Bill{"2023", "010", "001", "001", "0002", "0", "PBB", 100, 36, 500, 400, 1200});
        addBill(env, Bill{"2024", "010", "001", "001", "0003", "0", "LUAS", 120, 36, 500, 400, 1000});
        addBill(env, Bill{"2023", "010", "001", "001", "0003", "0", "LUAS", 100, 36, 500, 400, 1000});
        addBill(env, Bill{"2024", "010", "001", "001", "0004", "0", "NJOP", 100, 36, 900, 400, 1500});
        addBill(env, Bill{"2023", "010", "001", "001", "0004", "0", "NJOP", 100, 36, 500, 400, 1000});
        addBill(env, Bill{"2024", "010", "001", "001", "0005", "0", "BARU", 100, 36, 500, 400, 1000});
        const CompareResult res = compare(env, years(QStringLiteral("2024"), QStringLiteral("2023")));

        // fromInt turns the int column back into flags; 0 means no choice and gives an empty list.
        const QList<CompareRow> out = CompareRun::differing(res.rows, CompareChoices::fromInt(choices));
        QStringList got;
        for (const CompareRow &r : out)
            got << r.noUrut;
        QCOMPARE(got, expected);
        if (choices == int(CompareChoice::Pbb)) {
            // Only "PBB": exactly the red rows.
            QStringList red;
            for (const CompareRow &r : res.rows)
                if (r.taxDiffers())
                    red << r.noUrut;
            QCOMPARE(got, red);
        }
    }

    void parseChoices()
    {
        // Lower case is accepted and blanks after commas are skipped. An empty text gives no
        // choices, and an unknown name such as NJOP throws InputError.
        QCOMPARE(CompareRun::parseChoices(QStringLiteral("pbb, LUAS_BNG")),
                 CompareChoice::Pbb | CompareChoice::LuasBng);
        QCOMPARE(CompareRun::parseChoices(QStringLiteral("LUAS_BUMI,NJOP_BUMI,NJOP_BNG")),
                 CompareChoice::LuasBumi | CompareChoice::NjopBumi | CompareChoice::NjopBng);
        QCOMPARE(CompareRun::parseChoices(QString()), CompareChoices());
        QVERIFY_THROWS_EXCEPTION(InputError, CompareRun::parseChoices(QStringLiteral("PBB,NJOP")));
    }

    // The list shows the sixteen columns in order, numbers grouped without decimals.
    void modelColumnsAndFormat()
    {
        CompareRow r;
        r.kdKecamatan = QStringLiteral("010");
        r.nmWp = QStringLiteral("SITI");
        // first fills columns 6 to 10 in the order land area, building area, land NJOP, building
        // NJOP, tax; second fills columns 11 to 15.
        r.first = {1234.5, 36, 1234567.49, 0, 98765.5};
        r.second = {0, 0, 0, 0, 98765.5};
        CompareModel m;
        m.setRows({r});
        QCOMPARE(m.columnCount(), 16);
        QStringList captions, fields;
        for (int c = 0; c < m.columnCount(); ++c) {
            captions << m.headerData(c, Qt::Horizontal).toString();
            fields << CompareModel::fieldName(c);
        }
        QCOMPARE(captions, QStringList({"KEC.", "KEL.", "BLOK.", "URUT", "JNS", "NAMA", "BUMI (1)", "BNG (1)",
                                        "N_BUMI (1)", "N_BNG (1)", "PBB (1)", "BUMI (2)", "BNG (2)",
                                        "N_BUMI (2)", "N_BNG (2)", "PBB (2)"}));
        QCOMPARE(fields,
                 QStringList({"KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK", "NO_URUT", "KD_JNS_OP", "NM_WP",
                              "TOTAL_LUAS_BUMI", "TOTAL_LUAS_BNG", "NJOP_BUMI", "NJOP_BNG", "NJOP",
                              "TOTAL_LUAS_BUMIX", "TOTAL_LUAS_BNGX", "NJOP_BUMIX", "NJOP_BNGX", "NJOPX"}));
        QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("010"));
        QCOMPARE(m.index(0, 5).data().toString(), QStringLiteral("SITI"));
        // Default separators: "," decimal, "." thousands.
        QCOMPARE(m.index(0, 6).data().toString(), QStringLiteral("1.235"));
        QCOMPARE(m.index(0, 8).data().toString(), QStringLiteral("1.234.567"));
        QCOMPARE(m.index(0, 10).data().toString(), QStringLiteral("98.766"));
        // A zero shows as a plain 0.
        QCOMPARE(m.index(0, 11).data().toString(), QStringLiteral("0"));
        // EditRole keeps the exact value behind the rounded text.
        QCOMPARE(m.index(0, 8).data(Qt::EditRole).toDouble(), 1234567.49);
        QVERIFY(!m.index(0, 0).data(Qt::BackgroundRole).isValid()); // same tax: not red
    }
};

QTEST_GUILESS_MAIN(TestCompareRun)
#include "test_comparerun.moc"
