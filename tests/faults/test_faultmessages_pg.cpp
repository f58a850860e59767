// The national session refusing the login on a real PostgreSQL server (PBB_PG_HOST): the
// transfer run gives one message and writes nothing anywhere.

#include "faultoffice.h"

#include <QSet>
#include <QTest>

using namespace pbb;
using namespace pbb::test;

class TestFaultMessagesPg : public QObject
{
    Q_OBJECT

private slots:
    void processWithTheNationalLoginRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::newRow("unknown user") << "pbb_tidak_dikenal"
                                      << "postgres";
        QTest::newRow("unknown database") << "postgres"
                                          << "pbb_tidak_ada";
    }
    void processWithTheNationalLoginRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, database);
        if (pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: start a PostgreSQL server (scripts/test does)");
        TestEnv env;
        stageCells(env, ImportCategory::Spop,
                   {spopCells(QStringLiteral("2026"), QStringLiteral("0001"), QStringLiteral("ANI")),
                    spopCells(QStringLiteral("2026"), QStringLiteral("0002"), QStringLiteral("BUDI"))});
        const auto before = tableCounts(env);
        env.closeMaster();
        const QString ini = writeIniVariant(env, QStringLiteral("national.ini"),
                                            {{"Data", "NATIONAL DRIVER", "QPSQL"},
                                             {"Data", "NATIONAL HOST", pgHost()},
                                             {"Data", "NATIONAL DATABASE", database},
                                             {"Data", "NATIONAL USER", user},
                                             {"Data", "NATIONAL PASSWORD", "salah"}});
        const ProgramRun r = runProgram({QStringLiteral("--config"), ini, QStringLiteral("process"),
                                         QStringLiteral("--year"), QStringLiteral("2026")});
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(r.describe()));
        QVERIFY2(!r.out.contains(QLatin1String("Proses NOP.")), qPrintable(r.describe()));
        // The server's refusal names what it refused, once.
        const QString refused = user == QLatin1String("postgres") ? database : user;
        const QString err = r.errText();
        QVERIFY2(err.count(refused) == 1, qPrintable(r.describe()));
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        QVERIFY2(!err.contains(QLatin1String("salah")), "the password was shown");
        QCOMPARE(tableCounts(env), before);
    }
};

QTEST_MAIN(TestFaultMessagesPg)
#include "test_faultmessages_pg.moc"
