#include "errors.h"
#include "ibmaster.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pbb;
using pbb::test::TestEnv;

class TestLocalDb : public QObject
{
    Q_OBJECT

private slots:
    void startsWithEveryConnectionOpen()
    {
        TestEnv env;
        IBMaster &m = env.master();
        QVERIFY(m.basdat().isOpen());
        QVERIFY(m.transfer().isOpen());
        QVERIFY(m.dereviv().isOpen());
        QVERIFY(m.dbOra().isOpen());
        QCOMPARE(m.InstitutionTitle, QStringLiteral("ZUZARER KABUPATEN TORVAN"));
        QCOMPARE(m.currentYear(), QString::number(QDate::currentDate().year()));
    }

    void serverDateComesFromTheServer()
    {
        TestEnv env;
        const QVariant server = env.master().dereviv().scalar(Statement{QStringLiteral("SELECT TANGGAL FROM TANGGALNOW")});
        QVERIFY(server.isValid());
        QCOMPARE(env.master().ServerDate.date(), server.toDateTime().date());
        QCOMPARE(env.master().ServerDateText, server.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    }

    void unreachableStagingKeepsNationalClosed()
    {
        TestEnv::Options o;
        o.extraIni = QStringLiteral("[Database]\n");
        TestEnv env(o);
        // Point the staging database at a file that does not exist and start again.
        QTemporaryDir other;
        QFile ini(env.iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        text.replace(QStringLiteral("TRANSFER=") + env.localDb(), QStringLiteral("TRANSFER=") + other.path() + "/NONE.GDB");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();

        QStringList reported;
        IBMaster m(env.iniPath(), env.executablePath(), [&](const QString &s) { reported << s; });
        QVERIFY(m.basdat().isOpen());
        QVERIFY(!m.transfer().isOpen());
        QVERIFY(!m.dbOra().isOpen());
        QVERIFY(reported.isEmpty());
        // The first statement on the closed connection tries again and reports the client's text.
        try {
            m.transfer().select(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")});
            QFAIL("a closed staging database must not run statements");
        } catch (const DbError &e) {
            QVERIFY2(!e.message().isEmpty(), "the client's message");
        }
    }

    void closedServerDateDatabaseIsReportedAndStartContinues()
    {
        TestEnv env;
        QFile ini(env.iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        text.replace(QStringLiteral("DEREVIV=") + env.localDb(), QStringLiteral("DEREVIV=/nonexistent/X.GDB"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        QStringList reported;
        IBMaster m(env.iniPath(), env.executablePath(), [&](const QString &s) { reported << s; });
        QCOMPARE(reported.size(), 1);
        QVERIFY(m.InstitutionTitle.isEmpty());
        QVERIFY(m.basdat().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestLocalDb)
#include "test_localdb.moc"
