/*
 * Tests the tax chain `computeTax` in two ways: once with look-ups held in memory, comparing every
 * intermediate value bit for bit, and once through `TaxRules` on tables filled per data row. The
 * helpers turn band text into rows. Tariff, minimum and allowance rows go through `dbOra()` of the
 * master, and stimulus rows go through `basdat()`. Each database test builds a fresh `TestEnv` and
 * fills its tables. Only then does it construct `TaxRules` from the same master, so rows never
 * leak between data rows.
 */
#include "connection.h"
#include "ibmaster.h"
#include "statement.h"
#include "taxrules.h"
#include "testenv.h"

#include <QTest>
#include <cstring>

using namespace pbb;
using pbb::test::TestEnv;

namespace {

// Bands written as "min max" or "min max fromYear toYear percent", separated by ";".
struct Band
{
    // `percent` holds whatever goes into `NILAI_TARIF` or `PROSEN`. `from` and `to` are set only
    // in the form with years, and they stay text because they are bound as text.
    double min = 0, max = 0, percent = 0;
    QString from, to;
};

QList<Band> bands(const QString &text, bool withYears)
{
    QList<Band> out;
    // `SkipEmptyParts` makes "" or a trailing ";" produce no band, which is how the empty-table
    // cases insert nothing.
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // `simplified()` trims and collapses runs of blanks, so splitting on a single space yields
        // exactly the fields even after "; ".
        const QStringList f = item.simplified().split(QLatin1Char(' '));
        Band b;
        b.min = f.at(0).toDouble();
        b.max = f.at(1).toDouble();
        if (withYears) {
            b.from = f.at(2);
            b.to = f.at(3);
            b.percent = f.at(4).toDouble();
        } else {
            b.percent = f.at(2).toDouble();
        }
        out << b;
    }
    return out;
}

// Inserts one `PBB.TARIF` row per band, under the master's own province and dati2 codes, so the
// rows fall in the master's region.
void fillTariffs(IBMaster &m, const QString &text)
{
    for (const Band &b : bands(text, true)) {
        Statement st{QStringLiteral(
            "INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
            "VALUES (:A,:B,:C,:D,:E,:F,:G)")};
        st.bind(":A", m.kdPropinsi()).bind(":B", m.kdDati2()).bind(":C", b.from).bind(":D", b.to);
        st.bind(":E", b.min).bind(":F", b.max).bind(":G", b.percent);
        m.dbOra().exec(st);
    }
}

// Inserts the single `PBB_MINIMAL` row for one year and the master's region.
void fillMinimum(IBMaster &m, const QString &year, double value)
{
    Statement st{
        QStringLiteral("INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) "
                       "VALUES (:A,:B,:C,:D)")};
    st.bind(":A", m.kdPropinsi()).bind(":B", m.kdDati2()).bind(":C", year).bind(":D", value);
    m.dbOra().exec(st);
}

// Stimulus rows go to `basdat()`, not `dbOra()`, and carry no region or year columns.
void fillStimulus(IBMaster &m, const QString &text)
{
    for (const Band &b : bands(text, false)) {
        Statement st{QStringLiteral("INSERT INTO STIMULUS (NMIN,NMAX,PROSEN) VALUES (:A,:B,:C)")};
        st.bind(":A", b.min).bind(":B", b.max).bind(":C", b.percent);
        m.basdat().exec(st);
    }
}

// Registers 010.002.003.0012.<kind> for the allowance, under the given province.
void registerAllowance(IBMaster &m, const QString &propinsi, const QString &kind)
{
    // The object number and the year are fixed in the SQL. The subject id is "X" followed by the
    // province and the kind, so each province-and-kind pair gets its own id.
    Statement st{QStringLiteral(
        "INSERT INTO PBB.DAT_SUBJEK_PAJAK_NJOPTKP (SUBJEK_PAJAK_ID,KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
        "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_NJOPTKP) VALUES "
        "(:A,:B,:C,'010','002','003','0012',:D,'2021')")};
    st.bind(":A", QStringLiteral("X") + propinsi + kind)
        .bind(":B", propinsi)
        .bind(":C", m.kdDati2())
        .bind(":D", kind);
    m.dbOra().exec(st);
}

// Two bands valid from 2000 to 2099 that share the limit 1e9: rate 0.1 up to it and 0.2 above it.
const char *kTwoBands = "0 1000000000 2000 2099 0.1; 1000000000 99999999999 2000 2099 0.2";

// Exact comparison: the computation promises unrounded results, so fuzzy equality would hide faults.
bool same(double a, double b)
{
    // `==` on doubles compares values exactly; NaN never equals anything, including itself.
    return a == b;
}

} // namespace

class TestTaxRules : public QObject
{
    Q_OBJECT

private slots:
    // The chain of arithmetic on its own, with look-ups held in memory: the order of the operations
    // decides the last bits, and the look-ups must receive the base (not the tax) and the tax after
    // stimulus.
    void computation_data()
    {
        // The first five columns are inputs; the remaining six are the expected results.
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("B");
        QTest::addColumn<double>("tariff");
        QTest::addColumn<double>("stx");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("terhutang");
        QTest::addColumn<double>("stxRp");
        QTest::addColumn<double>("stxFinal");
        QTest::addColumn<double>("selisih");
        QTest::addColumn<double>("payable");
        // Values worked out independently in binary64, in the order the office prescribes.
        QTest::newRow("land only, order of tariff division")
            << 987654.321 << 0.0 << 0.1 << 0.0 << 10000.0 << 987654321.0 << 987654.321 << 0.0 << 987654.321
            << 0.0 << 987654.321;
        // Traced: 5000500 + 7500250 − 10000000 = 2500750 base, times 0.1/100 = 2500.75. Then 12.5%
        // stimulus gives 312.59375, leaving 2188.15625, which the minimum raises to 10000.
        QTest::newRow("building, stimulus, raised to minimum")
            << 5000.5 << 7500.25 << 0.1 << 12.5 << 10000.0 << 2500750.0 << 2500.75 << 312.59375 << 2188.15625
            << 312.59375 << 10000.0;
        // The difference, 161464.77945000003, differs in its last bit from the stimulus amount,
        // 161464.77945. This shows it is computed as tax minus tax after stimulus.
        QTest::newRow("difference taken from the tax, not the stimulus")
            << 654321.987 << 432109.876 << 0.2 << 7.5 << 25000.0 << 1076431863.0 << 2152863.7260000003
            << 161464.77945 << 1991398.9465500002 << 161464.77945000003 << 1991398.9465500002;
    }
    void computation()
    {
        QFETCH(double, L);
        QFETCH(double, B);
        QFETCH(double, tariff);
        QFETCH(double, stx);
        QFETCH(double, minimum);
        QList<double> tariffArgs, stxArgs, minArgs;
        int njoptkpAsked = 0;
        TaxLookups lk;
        // Counts calls, so the test can require exactly one allowance look-up with a building and
        // none for land only.
        lk.njoptkp = [&] {
            ++njoptkpAsked;
            return 10000000.0;
        };
        // Any year other than "2021" returns −1, which would fail the check on `r.tariff`.
        lk.tariff = [&](const QString &year, double base) {
            if (year != QLatin1String("2021"))
                return -1.0;
            tariffArgs << base;
            return tariff;
        };
        lk.stimulus = [&](double base) {
            stxArgs << base;
            return stx;
        };
        // Stands in for the minimum rule: an amount equal to or above the minimum is kept, and a
        // lower one is raised.
        lk.minimal = [&](const QString &, double amount) {
            minArgs << amount;
            return amount >= minimum ? amount : minimum;
        };
        const TaxResult r = computeTax(L, B, QStringLiteral("2021"), lk);

        QFETCH(double, base);
        QFETCH(double, terhutang);
        QFETCH(double, stxRp);
        QFETCH(double, stxFinal);
        QFETCH(double, selisih);
        QFETCH(double, payable);
        QCOMPARE(r.hasBuilding, B != 0);
        // The allowance is only asked for when a building value is present.
        QCOMPARE(njoptkpAsked, B != 0 ? 1 : 0);
        QVERIFY(same(r.njopBumi, L * 1000));
        QVERIFY(same(r.njopBng, B * 1000));
        QVERIFY(same(r.njop, L * 1000 + B * 1000));
        QVERIFY(same(r.njoptkp, B != 0 ? 10000000.0 : 0.0));
        QVERIFY2(same(r.base, base), qPrintable(QString::number(r.base, 'g', 17)));
        QVERIFY(same(r.tariff, tariff));
        QVERIFY2(same(r.terhutang, terhutang), qPrintable(QString::number(r.terhutang, 'g', 17)));
        QVERIFY(same(r.stx, stx));
        QVERIFY2(same(r.stxRp, stxRp), qPrintable(QString::number(r.stxRp, 'g', 17)));
        QVERIFY2(same(r.stxFinal, stxFinal), qPrintable(QString::number(r.stxFinal, 'g', 17)));
        QVERIFY2(same(r.selisihStx, selisih), qPrintable(QString::number(r.selisihStx, 'g', 17)));
        QVERIFY2(same(r.payable, payable), qPrintable(QString::number(r.payable, 'g', 17)));
        // Every row expects `faktorPengurang` to stay 0.
        QVERIFY(same(r.faktorPengurang, 0));
        // Each look-up must be called exactly once. Tariff and stimulus receive the base, and the
        // minimum receives the tax after stimulus.
        QCOMPARE(tariffArgs, QList<double>{base});
        QCOMPARE(stxArgs, QList<double>{base});
        QCOMPARE(minArgs, QList<double>{stxFinal});
    }

    // LiHaT_TaRiF against the national tables, filled per case.
    void lookups_data()
    {
        QTest::addColumn<QString>("tariffs");
        // The kind string picks the table, and the year and amount filter its rows.
        QTest::addColumn<double>("minimum"); // < 0: no PBB_MINIMAL row
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("year");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");

        QTest::newRow("tariff inside a band") << kTwoBands << -1.0 << "TARIF"
                                              << "2021" << 5e8 << 0.1;
        QTest::newRow("tariff above the first band") << kTwoBands << -1.0 << "TARIF"
                                                     << "2021" << 1000000000.01 << 0.2;
        // Bands are listed upper first, so the result does not follow insertion order. In the
        // three "lower wins" rows, the expected value is the smallest rate among the matching
        // rows.
        QTest::newRow("tariff on the shared limit: lower wins")
            << "1000000000 99999999999 2000 2099 0.2; 0 1000000000 2000 2099 0.1" << -1.0 << "TARIF"
            << "2021" << 1e9 << 0.1;
        QTest::newRow("overlapping bands: lower wins")
            << "0 99999999999 2000 2099 0.3; 500000000 2000000000 2000 2099 0.15" << -1.0 << "TARIF"
            << "2021" << 6e8 << 0.15;
        QTest::newRow("overlapping year ranges: lower wins")
            << "0 1000000000 2021 2021 0.25; 0 1000000000 2000 2030 0.1" << -1.0 << "tarif"
            << "2021" << 5e8 << 0.1;
        QTest::newRow("lower band limit inclusive") << "100 200 2000 2099 0.5" << -1.0 << "TARIF"
                                                    << "2021" << 100.0 << 0.5;
        QTest::newRow("year range limits inclusive") << "0 1000 2021 2022 0.5" << -1.0 << "TARIF"
                                                     << "2022" << 10.0 << 0.5;
        // 2023 lies past the upper year, so no row matches and the result is 0.
        QTest::newRow("year outside the range") << "0 1000 2021 2022 0.5" << -1.0 << "TARIF"
                                                << "2023" << 10.0 << 0.0;
        // A negative base lies below every band's minimum.
        QTest::newRow("negative base matches no band") << kTwoBands << -1.0 << "TARIF"
                                                       << "2021" << -7e6 << 0.0;
        // Expects kind and year to be trimmed and the kind matched regardless of case.
        QTest::newRow("kind in lower case with blanks") << kTwoBands << -1.0 << "  tarif "
                                                        << " 2021 " << 5e8 << 0.1;
        QTest::newRow("empty tariff table") << "" << -1.0 << "TARIF"
                                            << "2021" << 5e8 << 0.0;

        // With no minimum row, the result is 0, not the amount passed in.
        QTest::newRow("minimum: no row gives 0") << "" << -1.0 << "MINIMAL"
                                                 << "2021" << 50000.0 << 0.0;
        // `fillMinimum` always writes 2021, so asking for 2020 finds nothing.
        QTest::newRow("minimum: row of another year") << "" << 10000.0 << "MINIMAL"
                                                      << "2020" << 50000.0 << 0.0;
        QTest::newRow("minimum: below") << "" << 10000.0 << "MINIMAL"
                                        << "2021" << 9999.99 << 10000.0;
        QTest::newRow("minimum: equal keeps the tax") << "" << 10000.0 << "MINIMAL"
                                                      << "2021" << 10000.0 << 10000.0;
        QTest::newRow("minimum: above keeps the tax") << "" << 10000.0 << "MINIMAL"
                                                      << "2021" << 10000.5 << 10000.5;
        QTest::newRow("minimum: kind with blanks") << "" << 10000.0 << " minimal  "
                                                   << "2021" << 1.0 << 10000.0;
        // A misspelled kind yields 0 even though both tariff and minimum rows exist.
        QTest::newRow("unknown kind") << kTwoBands << 10000.0 << "TARIFF"
                                      << "2021" << 5e8 << 0.0;
    }
    void lookups()
    {
        QFETCH(QString, tariffs);
        QFETCH(double, minimum);
        QFETCH(QString, kind);
        QFETCH(QString, year);
        QFETCH(double, amount);
        QFETCH(double, expected);
        TestEnv env;
        fillTariffs(env.master(), tariffs);
        // A negative `minimum` is the marker for "insert no row".
        if (minimum >= 0)
            fillMinimum(env.master(), QStringLiteral("2021"), minimum);
        TaxRules rules(env.master());
        // Arguments are kind, year, then the amount that selects the band.
        const double got = rules.LiHaT_TaRiF(kind, year, amount);
        QVERIFY2(same(got, expected), qPrintable(QString::number(got, 'g', 17)));
    }

    void allowanceRegistration_data()
    {
        QTest::addColumn<QString>("registeredProvince");
        QTest::addColumn<QString>("registeredKind");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("expected");
        QTest::newRow("registered") << "35"
                                    << "0"
                                    << "NJOPTKP" << 12000000.0;
        QTest::newRow("lower case with blanks") << "35"
                                                << "0"
                                                << " njoptkp " << 12000000.0;
        QTest::newRow("province is not part of the match") << "99"
                                                           << "0"
                                                           << "NJOPTKP" << 12000000.0;
        QTest::newRow("another kind is another object") << "35"
                                                        << "1"
                                                        << "NJOPTKP" << 0.0;
        QTest::newRow("not registered") << ""
                                        << ""
                                        << "NJOPTKP" << 0.0;
    }
    void allowanceRegistration()
    {
        QFETCH(QString, registeredProvince);
        QFETCH(QString, registeredKind);
        QFETCH(QString, kind);
        QFETCH(double, expected);
        TestEnv env;
        // The amount the allowance kind should return when the current object is registered.
        env.master().NjoptkpValue = 12000000;
        if (!registeredProvince.isEmpty())
            registerAllowance(env.master(), registeredProvince, registeredKind);
        TaxRules rules(env.master());
        // The object's parts carry stray blanks (" 010", "0 ") while the registered row has none.
        // The "registered" row still expects a match, so the comparison must trim them.
        rules.setCurrentObject(Nop::make("35", "19", " 010", "002", "003", "0012", "0 "));
        // Year and amount play no part for this kind.
        QVERIFY(same(rules.LiHaT_TaRiF(kind, QStringLiteral("1900"), -5), expected));
    }

    void stimulusBands_data()
    {
        QTest::addColumn<QString>("stimulus");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");
        // A gap lies between 1000000 and 1000000.01, and both limits of each band are inclusive.
        const QString two = QStringLiteral("0 1000000 10; 1000000.01 5000000 25");
        QTest::newRow("first band") << two << "STIMULUS" << 500000.0 << 10.0;
        QTest::newRow("upper limit inclusive") << two << "stimulus" << 1000000.0 << 10.0;
        QTest::newRow("lower limit inclusive") << two << "stimulus" << 1000000.01 << 25.0;
        // 5000000.5 lies above the upper band, so no rate applies.
        QTest::newRow("no band for the amount") << two << "stimulus" << 5000000.5 << 0.0;
        QTest::newRow("empty table") << ""
                                     << "stimulus" << 1.0 << 0.0;
        QTest::newRow("kind with blanks") << two << "  Stimulus  " << 2000000.0 << 25.0;
        // Only the stimulus kind reads this table; any other kind gives 0.
        QTest::newRow("other kind") << two << "TARIF" << 2000000.0 << 0.0;
    }
    void stimulusBands()
    {
        QFETCH(QString, stimulus);
        QFETCH(QString, kind);
        QFETCH(double, amount);
        QFETCH(double, expected);
        TestEnv env;
        fillStimulus(env.master(), stimulus);
        TaxRules rules(env.master());
        QVERIFY(same(rules.sTiMuLuS(kind, amount), expected));
    }

    // The whole computation on the databases, for the edge cases an office meets.
    void taxOnTheTables_data()
    {
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("B");
        // Whether the current object is registered for the allowance.
        QTest::addColumn<bool>("registered"); // allowance looked up (executed-process window)
        QTest::addColumn<double>("minimum");  // < 0: no minimum row
        QTest::addColumn<QString>("stimulus");
        QTest::addColumn<double>("njoptkp");
        QTest::addColumn<double>("terhutang");
        QTest::addColumn<double>("stx");
        QTest::addColumn<double>("stxFinal");
        QTest::addColumn<double>("payable");

        QTest::newRow("land only: no allowance even when registered")
            << 20000.0 << 0.0 << true << 10000.0 << "" << 0.0 << 20000.0 << 0.0 << 20000.0 << 20000.0;
        // Traced: 20000000 + 5000000 − 12000000 = 13000000 base, times 0.1/100 = 13000.
        QTest::newRow("building, registered: allowance subtracted")
            << 20000.0 << 5000.0 << true << 10000.0 << "" << 12000000.0 << 13000.0 << 0.0 << 13000.0
            << 13000.0;
        QTest::newRow("building, not registered")
            << 20000.0 << 5000.0 << false << 10000.0 << "" << 0.0 << 25000.0 << 0.0 << 25000.0 << 25000.0;
        // Traced: 1000000 + 2000000 − 12000000 = −9000000 base. That matches no tariff band, so
        // the tax is 0 and the minimum raises it to 10000.
        QTest::newRow("NJOP below the allowance: negative base, minimum")
            << 1000.0 << 2000.0 << true << 10000.0 << "" << 12000000.0 << 0.0 << 0.0 << 0.0 << 10000.0;
        // Without a minimum row, the minimum look-up returns 0, so nothing is payable although
        // 20000 remains after stimulus.
        QTest::newRow("no minimum row: nothing payable")
            << 20000.0 << 0.0 << false << -1.0 << "" << 0.0 << 20000.0 << 0.0 << 20000.0 << 0.0;
        // A base of 20000000 gives 20000 tax. Halving it by the 50% stimulus gives exactly 10000,
        // which the minimum keeps.
        QTest::newRow("tax after stimulus equal to the minimum")
            << 20000.0 << 0.0 << false << 10000.0 << "0 99999999999 50" << 0.0 << 20000.0 << 50.0 << 10000.0
            << 10000.0;
        // The base 20000000 falls in the single-point band of rate 10. The tax, 20000, would have
        // fallen in the rate-90 band, so 18000 shows that the base was used.
        QTest::newRow("stimulus band chosen by the base, not the tax")
            << 20000.0 << 0.0 << false << 1.0 << "0 100000 90; 20000000 20000000 10" << 0.0 << 20000.0 << 10.0
            << 18000.0 << 18000.0;
        QTest::newRow("no stimulus band")
            << 20000.0 << 0.0 << false << 1.0 << "0 100 10" << 0.0 << 20000.0 << 0.0 << 20000.0 << 20000.0;
    }
    void taxOnTheTables()
    {
        QFETCH(double, L);
        QFETCH(double, B);
        QFETCH(bool, registered);
        QFETCH(double, minimum);
        QFETCH(QString, stimulus);
        TestEnv env;
        IBMaster &m = env.master();
        m.NjoptkpValue = 12000000;
        fillTariffs(m, QString::fromLatin1(kTwoBands));
        if (minimum >= 0)
            fillMinimum(m, QStringLiteral("2021"), minimum);
        fillStimulus(m, stimulus);
        if (registered)
            registerAllowance(m, QStringLiteral("35"), QStringLiteral("0"));
        TaxRules rules(m);
        // The current object is set after construction; its registration decides whether the
        // allowance applies.
        rules.setCurrentObject(Nop::make("35", "19", "010", "002", "003", "0012", "0"));
        const TaxResult r = computeTax(L, B, QStringLiteral("2021"), rules.lookups());

        QFETCH(double, njoptkp);
        QFETCH(double, terhutang);
        QFETCH(double, stx);
        QFETCH(double, stxFinal);
        QFETCH(double, payable);
        QVERIFY(same(r.njoptkp, njoptkp));
        // The base is NJOP minus the allowance with no floor at zero, which is why it can be
        // negative above.
        QVERIFY(same(r.base, L * 1000 + B * 1000 - njoptkp));
        QVERIFY2(same(r.terhutang, terhutang), qPrintable(QString::number(r.terhutang, 'g', 17)));
        QVERIFY(same(r.stx, stx));
        QVERIFY2(same(r.stxFinal, stxFinal), qPrintable(QString::number(r.stxFinal, 'g', 17)));
        // The difference is checked against the tax minus the tax after stimulus, consistent with
        // the in-memory case.
        QVERIFY(same(r.selisihStx, r.terhutang - r.stxFinal));
        QVERIFY2(same(r.payable, payable), qPrintable(QString::number(r.payable, 'g', 17)));
    }

    void fixedAllowanceOfTheImportWindow()
    {
        TestEnv env;
        IBMaster &m = env.master();
        m.NjoptkpValue = 12000000;
        fillTariffs(m, QString::fromLatin1(kTwoBands));
        TaxRules rules(m);
        // Not registered, yet the import window subtracts its fixed amount.
        const TaxResult r = computeTax(20000, 5000, QStringLiteral("2021"), rules.lookups(10000000.0));
        QVERIFY(same(r.njoptkp, 10000000.0));
        QVERIFY(same(r.base, 15000000.0));
    }
};

// Runs without a GUI application. The `.moc` include is needed because `Q_OBJECT` is declared in
// this `.cpp` file.
QTEST_GUILESS_MAIN(TestTaxRules)
#include "test_taxrules.moc"
