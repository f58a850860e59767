/*
 * Checks the lookup services against a TestEnv database: each test seeds rows with env.local or
 * env.national SQL, calls a lookup on the IBMaster from env.master() and compares what comes back.
 * Every slot builds its own TestEnv, so rows seeded in one test are not seen by another. The lines
 * helper flattens a Rows result into trimmed, pipe-joined strings so a whole result set is
 * compared in one QCOMPARE. The NJOPTKP tests read the value and year LoadNjoptkp leaves on the
 * master.
 */
#include "errors.h"
#include "ibmaster.h"
#include "lookups.h"
#include "testenv.h"

#include <QTest>

using namespace pbb;
using pbb::test::TestEnv;

class TestLookups : public QObject
{
    Q_OBJECT

private:
    // Seeds the rows the keyWords table looks up: service type '01' with every numbering column
    // filled, bidang 'B1', district '010' and village '010002'; codes absent here, such as '999'
    // or '77', produce the '-' rows.
    static void fill(TestEnv &env)
    {
        // F1 is stored as ' BID1 ' with blanks on both sides, so the BIDANG row, which expects
        // 'BID1', proves the value comes back trimmed.
        env.local(
            QStringLiteral("INSERT INTO REF_JNS_PELAYANAN (KD_JNS_PELAYANAN, F1, NM_JENIS_PELAYANAN, "
                           "NO_SP_KTR, NO_SP_KTR_1, "
                           "NO_SP_LAP, NO_SP_LAP_1, NO_LHP, NO_LHP_1, NO_SK, NO_SK_1) VALUES ('01', ' BID1 "
                           "', 'PENDAFTARAN BARU', "
                           "'KTR/1', 'KTR/1A', 'LAP/1', 'LAP/1A', 'LHP/1', 'LHP/1A', 'SK/1', 'SK/1A')"));
        env.local(QStringLiteral("INSERT INTO PST_BIDANG (KODE, NAMA) VALUES ('B1', 'BIDANG PENDATAAN')"));
        env.local(QStringLiteral(
            "INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES ('010', 'KAWEDANAN')"));
        // KEC_KEL holds the district and village codes joined, '010' + '002' = '010002'; the KEL
        // key is matched against this six-character code, which is why the bare village code '002'
        // yields '-'.
        env.local(
            QStringLiteral("INSERT INTO REF_KELURAHAN (KEC_KEL, KD_KECAMATAN, KD_KELURAHAN, NM_KELURAHAN) "
                           "VALUES ('010002', '010', '002', 'MANGUNREJO')"));
    }

    // Two districts, three villages and bills in three blocks of two years, entered out of order.
    static void fillPlaces(TestEnv &env)
    {
        // District '020' goes in before '010', so the expected '010' then '020' order comes from
        // districtList's sorting, not from insertion.
        env.local(QStringLiteral(
            "INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES ('020', 'BANDAR')"));
        env.local(QStringLiteral(
            "INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES ('010', 'KAWEDANAN')"));
        for (const char *v : {"('010002', '010', '002', 'MANGUNREJO')",
                              "('010001', '010', '001', 'KAWEDANAN')", "('020001', '020', '001', 'BANDAR')"})
            env.local(QStringLiteral(
                          "INSERT INTO REF_KELURAHAN (KEC_KEL, KD_KECAMATAN, KD_KELURAHAN, NM_KELURAHAN) "
                          "VALUES %1")
                          .arg(QLatin1String(v)));
        // Village 010/002 gets block 005 and block 003 twice (NO_URUT 0001 and 0002) in 2024, plus
        // block 004 in 2023; village 010/001 gets block 001. Expecting '003', '005' for 010/002 in
        // 2024 shows blockList filters by village and year, sorts, and lists a block once however
        // many bills it holds.
        for (const char *v : {"'010', '002', '005', '0001', '2024'", "'010', '002', '003', '0001', '2024'",
                              "'010', '002', '003', '0002', '2024'", "'010', '002', '004', '0001', '2023'",
                              "'010', '001', '001', '0001', '2024'"})
            env.local(QStringLiteral(
                          "INSERT INTO SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
                          "NO_URUT, THN_PAJAK_SPPT, KD_JNS_OP) VALUES ('35', '19', %1, '0')")
                          .arg(QLatin1String(v)));
    }

    // Turns each row into its cells converted with toString, trimmed and joined by '|', e.g. '010'
    // and 'KAWEDANAN' become '010|KAWEDANAN'; an empty Rows gives an empty list, which is how the
    // no-result rows are written.
    static QStringList lines(const Rows &rows)
    {
        QStringList out;
        for (int r = 0; r < rows.size(); ++r) {
            QStringList values;
            for (int c = 0; c < rows.columnCount(); ++c)
                values << rows.value(r, c).toString().trimmed();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    // The printing window's district, village and block lists, read without a window.
    void placeLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("kec");
        QTest::addColumn<QString>("kel");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("districts by code") << "district"
                                           << ""
                                           << ""
                                           << "" << QStringList{"010|KAWEDANAN", "020|BANDAR"};
        QTest::newRow("villages of one district") << "village"
                                                  << "010"
                                                  << ""
                                                  << "" << QStringList{"001|KAWEDANAN", "002|MANGUNREJO"};
        QTest::newRow("villages of an unknown district") << "village"
                                                         << "090"
                                                         << ""
                                                         << "" << QStringList();
        // Block results have a single column, so each line is the bare block code.
        QTest::newRow("blocks billed that year, once each") << "block"
                                                            << "010"
                                                            << "002"
                                                            << "2024" << QStringList{"003", "005"};
        QTest::newRow("blocks of another year") << "block"
                                                << "010"
                                                << "002"
                                                << "2023" << QStringList{"004"};
        QTest::newRow("blocks of the other village") << "block"
                                                     << "010"
                                                     << "001"
                                                     << "2024" << QStringList{"001"};
        QTest::newRow("no bill that year") << "block"
                                           << "010"
                                           << "002"
                                           << "2020" << QStringList();
    }
    // The 'list' column picks the function: 'district' and 'village' are matched by name and any
    // other value runs blockList.
    void placeLists()
    {
        QFETCH(QString, list);
        QFETCH(QString, kec);
        QFETCH(QString, kel);
        QFETCH(QString, year);
        QFETCH(QStringList, rows);
        TestEnv env;
        fillPlaces(env);
        IBMaster &m = env.master();
        const Rows got = list == QLatin1String("district")  ? districtList(m)
                         : list == QLatin1String("village") ? villageList(m, kec)
                                                            : blockList(m, kec, kel, year);
        // The first column must be named KODE for every list, empty results included, so the
        // header is checked apart from the data lines.
        QCOMPARE(got.columns().first(), QStringLiteral("KODE"));
        QCOMPARE(lines(got), rows);
    }

    // The executed-process window's user list and the command line's user filter read one table.
    void staff()
    {
        // BUDI is inserted before ADMIN, so the ADMIN-first order expected below comes from
        // staffList, not from insertion.
        TestEnv env;
        env.local(
            QStringLiteral("INSERT INTO ASPASS (FNIP, FNAMA, FNM) VALUES ('197002021995032002', 'BUDI', "
                           "'BUDI SANTOSO')"));
        env.local(
            QStringLiteral("INSERT INTO ASPASS (FNIP, FNAMA, FNM) VALUES ('196501011990031001', 'ADMIN', "
                           "'ADMINISTRATOR')"));
        const Rows list = staffList(env.master());
        QCOMPARE(list.columns(), QStringList({"NIP", "IDUSER", "NAMA"}));
        QCOMPARE(lines(list), QStringList({"196501011990031001|ADMIN|ADMINISTRATOR",
                                           "197002021995032002|BUDI|BUDI SANTOSO"}));

        // findStaff matches the FNAMA value and fills nip from FNIP and name from FNM; a value
        // with no ASPASS row, like 'CITRA', gives an empty optional instead of throwing.
        const std::optional<StaffMember> budi = findStaff(env.master(), QStringLiteral("BUDI"));
        QVERIFY(budi);
        QCOMPARE(budi->nip, QStringLiteral("197002021995032002"));
        QCOMPARE(budi->name, QStringLiteral("BUDI SANTOSO"));
        QVERIFY(!findStaff(env.master(), QStringLiteral("CITRA")));
    }

    // Each row names a LookupInfo key word, the code to look up and the text expected back, '-'
    // when no row matches. Key words are accepted in any case and with blanks (' kec '), and
    // NMBIDANG also trims and upper-cases its code (' b1 ' finds 'B1').
    void keyWords_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("info");
        // BIDANG with code '01' reads F1 of service type '01', not PST_BIDANG; NMBIDANG is the key
        // that reads PST_BIDANG.NAMA.
        QTest::newRow("BIDANG trimmed") << "BIDANG"
                                        << "01"
                                        << "BID1";
        QTest::newRow("NMBIDANG code upper-cased") << "NMBIDANG"
                                                   << " b1 "
                                                   << "BIDANG PENDATAAN";
        QTest::newRow("NO_SP_KTR") << "NO_SP_KTR"
                                   << "01"
                                   << "KTR/1";
        QTest::newRow("NO_SP_KTR_1") << "NO_SP_KTR_1"
                                     << "01"
                                     << "KTR/1A";
        QTest::newRow("NO_SP_LAP") << "NO_SP_LAP"
                                   << "01"
                                   << "LAP/1";
        QTest::newRow("NO_SP_LAP_1") << "NO_SP_LAP_1"
                                     << "01"
                                     << "LAP/1A";
        QTest::newRow("NO_LHP") << "NO_LHP"
                                << "01"
                                << "LHP/1";
        QTest::newRow("NO_LHP_1") << "NO_LHP_1"
                                  << "01"
                                  << "LHP/1A";
        QTest::newRow("NO_SK") << "NO_SK"
                               << "01"
                               << "SK/1";
        QTest::newRow("NO_SK_1") << "NO_SK_1"
                                 << "01"
                                 << "SK/1A";
        QTest::newRow("KEC") << "KEC"
                             << "010"
                             << "KAWEDANAN";
        QTest::newRow("kec in lower case") << " kec "
                                           << "010"
                                           << "KAWEDANAN";
        QTest::newRow("KEL district+village") << "kel"
                                              << "010002"
                                              << "MANGUNREJO";
        QTest::newRow("JLAYAN") << "JLAYAN"
                                << "01"
                                << "PENDAFTARAN BARU";
        // An unknown code, in a district or a service lookup, returns '-' instead of throwing.
        QTest::newRow("unknown code") << "KEC"
                                      << "999"
                                      << "-";
        QTest::newRow("unknown service code") << "NO_SK"
                                              << "77"
                                              << "-";
        QTest::newRow("village without district") << "KEL"
                                                  << "002"
                                                  << "-";
    }
    void keyWords()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QString, info);
        TestEnv env;
        fill(env);
        QCOMPARE(LookupInfo(env.master(), key, code), info);
    }

    void everyKeyWordRunsOnAnEmptyDatabase()
    {
        TestEnv env;
        // 13 is the number of distinct keys in keyWords_data: BIDANG, NMBIDANG, eight numbering
        // columns, KEC, KEL and JLAYAN.
        QCOMPARE(lookupInfoKeyWords().size(), 13);
        // With every table empty each key word must return '-' for the code 'X', so none throws or
        // returns an empty string when no row exists.
        for (const QString &key : lookupInfoKeyWords())
            QCOMPARE(LookupInfo(env.master(), key, QStringLiteral("X")), QStringLiteral("-"));
    }

    void unknownKeyWordIsAnError()
    {
        TestEnv env;
        QVERIFY_THROWS_EXCEPTION(Error,
                                 LookupInfo(env.master(), QStringLiteral("KOTA"), QStringLiteral("01")));
        QVERIFY_THROWS_EXCEPTION(Error, LookupInfo(env.master(), QString(), QStringLiteral("01")));
    }

    // The first range runs from y - 5 to y - 1 and the second, since y - 1 + 1 = y, from y to y +
    // 3; only the second covers y, so its 12000 must be chosen.
    void njoptkpOfTheCurrentYear()
    {
        TestEnv env;
        const QString year = env.master().currentYear();
        const int y = year.toInt();
        env.national(
            QStringLiteral(
                "INSERT INTO PBB.NJOPTKP (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NILAI_NJOPTKP) "
                "VALUES ('35', '19', '%1', '%2', 10000)")
                .arg(y - 5)
                .arg(y - 1));
        env.national(
            QStringLiteral(
                "INSERT INTO PBB.NJOPTKP (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NILAI_NJOPTKP) "
                "VALUES ('35', '19', '%1', '%2', 12000)")
                .arg(y - 1 + 1)
                .arg(y + 3));
        // NjoptkpValue stays 0 until LoadNjoptkp runs.
        QCOMPARE(env.master().NjoptkpValue, 0.0);
        LoadNjoptkp(env.master());
        // The stored 12000 comes back as 12000000, the value times 1000; NjoptkpYear is the chosen
        // range's start year, here y itself.
        QCOMPARE(env.master().NjoptkpValue, 12000000.0);
        QCOMPARE(env.master().NjoptkpYear, year);
    }

    // One open-ended range began two years back: the fraction survives the scaling (10000.5 × 1000
    // = 10000500), and NjoptkpYear is its THN_AWAL, y - 2, not the current year.
    void njoptkpStartedInAnEarlierYear()
    {
        TestEnv env;
        const int y = env.master().currentYear().toInt();
        env.national(
            QStringLiteral(
                "INSERT INTO PBB.NJOPTKP (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NILAI_NJOPTKP) "
                "VALUES ('35', '19', '%1', '9999', 10000.5)")
                .arg(y - 2));
        LoadNjoptkp(env.master());
        QCOMPARE(env.master().NjoptkpValue, 10000500.0);
        QCOMPARE(env.master().NjoptkpYear, QString::number(y - 2));
    }

    // Only a 1990–1999 range exists, and the expected 0 shows it does not cover the current year.
    // NjoptkpValue is set to 5 first so the test proves LoadNjoptkp resets it to 0 when no range
    // matches, while the year falls back to currentYear().
    void noNjoptkpRow()
    {
        TestEnv env;
        env.national(QStringLiteral(
            "INSERT INTO PBB.NJOPTKP (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NILAI_NJOPTKP) "
            "VALUES ('35', '19', '1990', '1999', 8000)"));
        env.master().NjoptkpValue = 5;
        LoadNjoptkp(env.master());
        QCOMPARE(env.master().NjoptkpValue, 0.0);
        QCOMPARE(env.master().NjoptkpYear, env.master().currentYear());
    }
};

QTEST_GUILESS_MAIN(TestLookups)
#include "test_lookups.moc"
