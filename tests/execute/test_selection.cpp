/*
 * Checks buildSelection, which turns the state of the filter controls into the statement that
 * lists staged SPPT_LSPOP rows. Each data row gives a filter and a purpose. The test builds the
 * statement with 2025 as the passed year, then compares its lines in order and its bound
 * parameters exactly. The rows cover these rules: the year, the district, village and block chain,
 * the serial range, the user column on each purpose, and the done rows. A separate test checks
 * that filling the upper serial is written back into the filter passed in.
 */
#include "selection.h"

#include <QTest>

using namespace pbb;

// Registers SelectionFilter as a metatype, so QTest::addColumn and QFETCH can carry a whole filter
// in a data row.
Q_DECLARE_METATYPE(pbb::SelectionFilter)

// The staged-row selection, from the state of the window's filter controls.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void statement_data()
    {
        QTest::addColumn<SelectionFilter>("filter");
        // The purpose travels as an int and is turned back with SelectionPurpose(purpose) in
        // statement().
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantMap>("params");

        const QString head = "SELECT * FROM SPPT_LSPOP";
        const QString order = "ORDER BY SUBJEK_PAJAK_ID, BNG_KE";
        const int grid = int(SelectionPurpose::GridAndRun);
        const int print = int(SelectionPurpose::PrintSelection);

        // Without terpilih, the filter's own year is dropped. The rows are limited to
        // THN_PAJAK_SPPT greater than the year passed to buildSelection, so :P00 binds 2025.
        SelectionFilter yearRule;
        yearRule.year = "2019"; // ignored without TERPILIH
        QTest::newRow("year rule")
            << yearRule << grid
            << QStringList{head, "WHERE FTTP=0", "AND FVER=0", "AND FUPD=:PXX", "AND THN_PAJAK_SPPT>:P00",
                           order}
            << QVariantMap{{":PXX", "0"}, {":P00", "2025"}};

        SelectionFilter districtOnly;
        districtOnly.terpilih = true;
        // With terpilih the year is trimmed, so " 2026 " binds as "2026", and the year test
        // becomes equality instead of greater-than.
        districtOnly.year = " 2026 ";
        districtOnly.kec = "010";
        districtOnly.blok = "002"; // no village: the block is ignored
        QTest::newRow("district only") << districtOnly << grid << QStringList{head,
                                                                              "WHERE FTTP=0",
                                                                              "AND FVER=0",
                                                                              "AND FUPD=:PXX",
                                                                              "AND THN_PAJAK_SPPT=:P00",
                                                                              "AND KD_KECAMATAN=:PKEC",
                                                                              order}
                                       << QVariantMap{{":PXX", "0"}, {":P00", "2026"}, {":PKEC", "010"}};

        SelectionFilter serial;
        serial.terpilih = true;
        serial.kec = "010";
        serial.kel = "002";
        serial.blok = "003";
        // Only the lower serial is set, so the builder binds it as both ends: :PNO1 and :PNO2 are
        // both 0005. The year is empty even though terpilih is set, so no THN_PAJAK_SPPT line
        // appears at all.
        serial.urutFrom = "0005";
        QTest::newRow("serial to blank")
            << serial << grid
            << QStringList{head,
                           "WHERE FTTP=0",
                           "AND FVER=0",
                           "AND FUPD=:PXX",
                           "AND KD_KECAMATAN=:PKEC",
                           "AND KD_KELURAHAN=:PKEL",
                           "AND KD_BLOK=:PBLK",
                           "AND (NO_URUT BETWEEN :PNO1 AND :PNO2)",
                           order}
            << QVariantMap{{":PXX", "0"},    {":PKEC", "010"},  {":PKEL", "002"},
                           {":PBLK", "003"}, {":PNO1", "0005"}, {":PNO2", "0005"}};

        SelectionFilter user;
        user.byUser = true;
        user.nip = "197001012000";
        // On GridAndRun the user test goes on IDUSER and binds an empty :PNIP, because this filter
        // sets only nip. The user line comes before the FUPD line.
        QTest::newRow("user without a name") << user << grid << QStringList{head,
                                                                            "WHERE FTTP=0",
                                                                            "AND FVER=0",
                                                                            "AND IDUSER=:PNIP",
                                                                            "AND FUPD=:PXX",
                                                                            "AND THN_PAJAK_SPPT>:P00",
                                                                            order}
                                             << QVariantMap{{":PNIP", ""}, {":PXX", "0"}, {":P00", "2025"}};
        // The same filter on PrintSelection tests NIP_INPUT instead and binds the nip itself.
        QTest::newRow("user on the print selection")
            << user << print << QStringList{head,
                                            "WHERE FTTP=0",
                                            "AND FVER=0",
                                            "AND NIP_INPUT=:PNIP",
                                            "AND FUPD=:PXX",
                                            "AND THN_PAJAK_SPPT>:P00",
                                            order}
            << QVariantMap{{":PNIP", "197001012000"}, {":PXX", "0"}, {":P00", "2025"}};

        SelectionFilter done;
        done.jadi = true;
        done.awal = true;
        done.byDate = true;
        done.from = QDate(2025, 1, 2);
        done.to = QDate(2025, 3, 4);
        done.terpilih = true;
        done.nopel = " 2025.0001 ";
        // With jadi, awal and byDate set, the statement has FTTP=1 and no FUPD line. The dates
        // bind as QDate values. The form number is trimmed to 2025.0001 and matched with
        // CONTAINING. The year is empty here, so no year line appears.
        QTest::newRow("done, any transfer, dates, form number")
            << done << grid
            << QStringList{head,
                           "WHERE FTTP=1",
                           "AND FVER=0",
                           "AND (TANGGAL BETWEEN :PTG1 AND :PTG2)",
                           "AND NO_FORMULIR_SPOP CONTAINING :PPEL",
                           order}
            << QVariantMap{
                   {":PTG1", QDate(2025, 1, 2)}, {":PTG2", QDate(2025, 3, 4)}, {":PPEL", "2025.0001"}};
    }

    void statement()
    {
        QFETCH(SelectionFilter, filter);
        QFETCH(int, purpose);
        QFETCH(QStringList, lines);
        QFETCH(QVariantMap, params);
        const Statement st = buildSelection(filter, SelectionPurpose(purpose), QStringLiteral("2025"));
        // The line lists must match in content and order. The size check below stops the builder
        // from binding extra parameters that the per-key loop would never look at.
        QCOMPARE(st.lines(), lines);
        QCOMPARE(st.params().size(), params.size());
        for (auto it = params.begin(); it != params.end(); ++it)
            QCOMPARE(st.param(it.key()), it.value());
    }

    // The builder writes the filled upper bound back into the filter it was given, so the caller's
    // filter shows 0005 in urutTo afterwards. The returned statement is not used.
    void serialRangeFillsTheUpperBound()
    {
        SelectionFilter f;
        f.terpilih = true;
        f.kec = "010";
        f.kel = "002";
        f.blok = "003";
        f.urutFrom = "0005";
        buildSelection(f, SelectionPurpose::GridAndRun, QStringLiteral("2025"));
        QCOMPARE(f.urutTo, QStringLiteral("0005"));
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSelection)
#include "test_selection.moc"
