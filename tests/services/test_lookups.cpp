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
    static void fill(TestEnv &env)
    {
        env.local(
            QStringLiteral("INSERT INTO REF_JNS_PELAYANAN (KD_JNS_PELAYANAN, F1, NM_JENIS_PELAYANAN, "
                           "NO_SP_KTR, NO_SP_KTR_1, "
                           "NO_SP_LAP, NO_SP_LAP_1, NO_LHP, NO_LHP_1, NO_SK, NO_SK_1) VALUES ('01', ' BID1 "
                           "', 'PENDAFTARAN BARU', "
                           "'KTR/1', 'KTR/1A', 'LAP/1', 'LAP/1A', 'LHP/1', 'LHP/1A', 'SK/1', 'SK/1A')"));
        env.local(QStringLiteral("INSERT INTO PST_BIDANG (KODE, NAMA) VALUES ('B1', 'BIDANG PENDATAAN')"));
        env.local(QStringLiteral(
            "INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES ('010', 'KAWEDANAN')"));
        env.local(
            QStringLiteral("INSERT INTO REF_KELURAHAN (KEC_KEL, KD_KECAMATAN, KD_KELURAHAN, NM_KELURAHAN) "
                           "VALUES ('010002', '010', '002', 'MANGUNREJO')"));
    }

private slots:
    void keyWords_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("info");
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
        QCOMPARE(lookupInfoKeyWords().size(), 13);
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
        QCOMPARE(env.master().NjoptkpValue, 0.0);
        LoadNjoptkp(env.master());
        QCOMPARE(env.master().NjoptkpValue, 12000000.0);
        QCOMPARE(env.master().NjoptkpYear, year);
    }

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
