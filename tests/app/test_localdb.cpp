/*
 * Exercises IBMaster against the local databases that TestEnv builds. The tests check that every
 * connection opens at start and that the server date and institution title are read. Staging and
 * bill procedures are called with every input bound, and broken INI entries leave some connections
 * closed while start carries on. fullCall reads a procedure's inputs from the Firebird catalogue
 * and binds a default per type, with overrides by name. recordReads and readsOf count records read
 * through the monitoring tables, which shows that a repeated select through Connection reads no
 * catalogue rows.
 */
#include "errors.h"
#include "ibmaster.h"
#include "testenv.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace pbb;
using pbb::test::TestEnv;

class TestLocalDb : public QObject
{
    Q_OBJECT

    // A call of a local procedure with every input parameter bound: texts get a short value,
    // numbers 1, dates a fixed day. The parameter list is read from the database itself.
    static Statement fullCall(Connection &c, const QString &procedure, const QVariantMap &overrides)
    {
        // A parameter type of 0 keeps only the inputs. Ordering by parameter number makes the
        // placeholder list match the procedure's positional order.
        const Rows params = c.select(
            Statement{QStringLiteral("SELECT P.RDB$PARAMETER_NAME AS NAME, F.RDB$FIELD_TYPE AS FTYPE, "
                                     "F.RDB$CHARACTER_LENGTH AS LEN FROM RDB$PROCEDURE_PARAMETERS P "
                                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                                     "WHERE P.RDB$PROCEDURE_NAME = :P AND P.RDB$PARAMETER_TYPE = 0 "
                                     "ORDER BY P.RDB$PARAMETER_NUMBER")}
                .bind(":P", procedure));
        QStringList names;
        for (int i = 0; i < params.size(); ++i)
            names << QLatin1Char(':') + params.text(i, "NAME");
        Statement st{
            QStringLiteral("EXECUTE PROCEDURE %1 (%2)").arg(procedure, names.join(QStringLiteral(", ")))};
        for (int i = 0; i < params.size(); ++i) {
            const QString name = params.text(i, "NAME");
            const int type = params.value(i, "FTYPE").toInt();
            QVariant v;
            // Any type other than these four text and date codes gets the number 1.
            if (type == 14 || type == 37) // CHAR, VARCHAR
                v = QStringLiteral("1");
            else if (type == 12 || type == 35) // DATE, TIMESTAMP
                v = QDate(2024, 5, 6);
            else
                v = 1;
            // Override keys are parameter names without the colon. A key that names no input is
            // never bound.
            if (overrides.contains(name))
                v = overrides.value(name);
            st.bindRaw(QLatin1Char(':') + name, v);
        }
        return st;
    }

    // Records this attachment has read so far (MON$RECORD_STATS), read in a transaction of its
    // own so that the monitoring snapshot is a fresh one.
    static qint64 recordReads(Connection &c)
    {
        // Sequential and indexed reads are summed for the current attachment only.
        return c
            .scalar(Statement{QStringLiteral(
                "SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A "
                "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")})
            .toLongLong();
    }

    // Records read by `times` runs of `one` inside one transaction, less what reading the
    // figures costs (measured the same way with nothing in between).
    static qint64 readsOf(Connection &c, int times, const std::function<void()> &one)
    {
        // Each cycle counts the reads across one transaction of n runs. The count includes what
        // begin, commit and the two recordReads calls cost.
        const auto cycle = [&](int n) {
            const qint64 before = recordReads(c);
            c.begin();
            for (int i = 0; i < n; ++i)
                one();
            c.commit();
            return recordReads(c) - before;
        };
        // Subtracting an empty cycle leaves only the runs. For example, cycle(10) = 25 and
        // cycle(0) = 5 give 20.
        return cycle(times) - cycle(0);
    }

private slots:
    void startsWithEveryConnectionOpen()
    {
        TestEnv env;
        IBMaster &m = env.master();
        QVERIFY(m.basdat().isOpen());
        QVERIFY(m.transfer().isOpen());
        QVERIFY(m.dereviv().isOpen());
        QVERIFY(m.dbOra().isOpen());
        // The title is read from the test database at start.
        QCOMPARE(m.InstitutionTitle, QStringLiteral("ZUZARER KABUPATEN TORVAN"));
        // currentYear is this year as text.
        QCOMPARE(m.currentYear(), QString::number(QDate::currentDate().year()));
    }

    // Qt's Firebird driver asks the catalogue about every NUMERIC column each time a query's
    // record is read. A select the runs repeat reads its table, not the catalogue, after its
    // first time: as many records as the same query read without its record.
    void repeatedSelectReadsNoCatalogue()
    {
        TestEnv env;
        Connection &c = env.master().basdat();
        // One land row gives the select something to return from its NUMERIC columns.
        c.exec(Statement{QStringLiteral(
            "INSERT INTO DAT_OP_BUMI (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
            "KD_JNS_OP,NO_BUMI,LUAS_BUMI,NILAI_SISTEM_BUMI) VALUES ('35','19','010','002','003','0012','0',1,"
            "250.5,1500)")});
        const Statement st =
            Statement{QStringLiteral("SELECT LUAS_BUMI, NILAI_SISTEM_BUMI FROM DAT_OP_BUMI WHERE NO_BUMI=:N")}
                .bind(QStringLiteral(":N"), 1);
        // The first select runs in its own transaction before any counting. Whatever the
        // connection learns about the columns is therefore learnt outside the measure.
        c.begin();
        QCOMPARE(c.select(st).number(0, QStringLiteral("LUAS_BUMI")), 250.5); // names learnt here
        c.commit();
        constexpr int kTimes = 10;
        const qint64 viaConnection = readsOf(c, kTimes, [&] { QCOMPARE(c.select(st).size(), 1); });
        // The same statement is run through QSqlQuery directly on the connection's database.
        // Asking for record() is the step that makes the driver query the catalogue.
        const auto raw = [&](bool withRecord) {
            QSqlQuery q(c.db());
            q.setForwardOnly(true);
            QVERIFY(q.prepare(st.sql()));
            q.bindValue(QStringLiteral(":N"), 1);
            QVERIFY(q.exec());
            if (withRecord)
                QCOMPARE(q.record().count(), 2);
            QVERIFY(q.next());
        };
        const qint64 plain = readsOf(c, kTimes, [&] { raw(false); });
        const qint64 withRecord = readsOf(c, kTimes, [&] { raw(true); });
        // Each run reads at least the one table row.
        QVERIFY2(plain >= kTimes, qPrintable(QString::number(plain)));
        // The measure sees the catalogue queries where they happen...
        QVERIFY2(withRecord > plain, qPrintable(QStringLiteral("%1 %2").arg(withRecord).arg(plain)));
        // ...and the connection's selects make none.
        QCOMPARE(viaConnection, plain);
    }

    void serverDateComesFromTheServer()
    {
        TestEnv env;
        const QVariant server =
            env.master().dereviv().scalar(Statement{QStringLiteral("SELECT TANGGAL FROM TANGGALNOW")});
        QVERIFY(server.isValid());
        // Only the date part is compared, because the times of the two reads can differ.
        QCOMPARE(env.master().ServerDate.date(), server.toDateTime().date());
        // The text form uses the day/month/year pattern with slashes.
        QCOMPARE(env.master().ServerDateText,
                 server.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    }

    void stagingProcedureAddsOneFreshRow()
    {
        TestEnv env;
        Connection &t = env.master().transfer();
        // The overrides supply the object key, taxpayer name, year and building number. Every
        // other input takes fullCall's default.
        const Statement call = fullCall(t, QStringLiteral("ADD_SPPT_LSPOP_X"),
                                        {{"PKD_KECAMATAN", "010"},
                                         {"PKD_KELURAHAN", "002"},
                                         {"PKD_BLOK", "003"},
                                         {"PNO_URUT", "0012"},
                                         {"PKD_JNS_OP", "0"},
                                         {"PNM_WP", "SITI AMINAH"},
                                         {"PTHN_PAJAK_SPPT", "2025"},
                                         {"PBNG_KE", "0"}});
        // Pins the number of inputs the procedure takes, so a change of its signature shows here.
        QCOMPARE(call.params().size(), 130);
        t.exec(call);
        const Rows r = t.select(
            Statement{QStringLiteral("SELECT FTTP, FUPD, FVER, TANGGAL, NM_WP, KNAMA_LGKP, THN_PAJAK_SPPT "
                                     "FROM SPPT_LSPOP")});
        // The staging table must hold exactly the one new row.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.text(0, "FTTP"), QStringLiteral("0"));
        QCOMPARE(r.text(0, "FUPD"), QStringLiteral("0"));
        QCOMPARE(r.text(0, "FVER"), QStringLiteral("0"));
        // The procedure stamps TANGGAL with the date IBMaster read from the server.
        QCOMPARE(r.value(0, "TANGGAL").toDate(), env.master().ServerDate.date());
        QCOMPARE(r.text(0, "NM_WP"), QStringLiteral("SITI AMINAH"));
        // Both name columns carry the name that was passed.
        QCOMPARE(r.text(0, "KNAMA_LGKP"), QStringLiteral("SITI AMINAH"));
        // Freshly staged rows are what the executed-process list shows as unprocessed.
        QCOMPARE(t.scalar(Statement{QStringLiteral(
                              "SELECT COUNT(*) FROM SPPT_LSPOP WHERE FTTP=0 AND FUPD=0 AND FVER=0")})
                     .toInt(),
                 1);
    }

    void billCopyReplacesTheBill()
    {
        TestEnv env;
        Connection &b = env.master().basdat();
        // Nine key inputs shared by both calls. The second call therefore names the same bill.
        const QVariantMap key{{"PA1", "35"},   {"PA2", "19"}, {"PA3", "010"},  {"PA4", "002"}, {"PA5", "003"},
                              {"PA6", "0012"}, {"PA7", "0"},  {"PA8", "2025"}, {"PA9", "1"}};
        QVariantMap first = key;
        first.insert("PWP01", "BUDI");
        first.insert("PBY07", 123456.5);
        b.exec(fullCall(b, QStringLiteral("ADD_SPPT_2020_V2"), first));
        QVariantMap second = key;
        second.insert("PWP01", "BUDI SANTOSO");
        second.insert("PBY07", 99000.25);
        // The second call with the same key must replace the first row, not add another.
        b.exec(fullCall(b, QStringLiteral("ADD_SPPT_2020_V2"), second));
        const Rows r = b.select(Statement{QStringLiteral("SELECT * FROM SPPT WHERE THN_PAJAK_SPPT='2025'")});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.text(0, "NM_WP_SPPT"), QStringLiteral("BUDI SANTOSO"));
        QCOMPARE(r.number(0, "PBB_TERHUTANG_SPPT"), 99000.25);
        // KNOP is built from the key parts: "010", "002", "003", "0012" and "0" become
        // kecamatan.kelurahan.blok-urut.jenis.
        QCOMPARE(r.text(0, "KNOP"), QStringLiteral("010.002.003-0012.0"));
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
        // Only the TRANSFER line that holds the local database path is rewritten. If the text did
        // not match, nothing would change and the checks below would fail.
        text.replace(QStringLiteral("TRANSFER=") + env.localDb(),
                     QStringLiteral("TRANSFER=") + other.path() + "/NONE.GDB");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();

        QStringList reported;
        // The callback collects every message IBMaster reports while starting.
        IBMaster m(env.iniPath(), env.executablePath(), [&](const QString &s) { reported << s; });
        QVERIFY(m.basdat().isOpen());
        // With staging unreachable, the national connection stays closed too.
        QVERIFY(!m.transfer().isOpen());
        QVERIFY(!m.dbOra().isOpen());
        // This failure produces no report at start, unlike the closed DEREVIV case below.
        QVERIFY(reported.isEmpty());
        // The first statement on the closed connection tries again and reports the client's text.
        try {
            // Using the closed connection must throw DbError rather than run the statement.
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
        // DEREVIV now names a path that cannot exist.
        text.replace(QStringLiteral("DEREVIV=") + env.localDb(),
                     QStringLiteral("DEREVIV=/nonexistent/X.GDB"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        QStringList reported;
        IBMaster m(env.iniPath(), env.executablePath(), [&](const QString &s) { reported << s; });
        // Exactly one message is reported, and start goes on.
        QCOMPARE(reported.size(), 1);
        // The title stays empty, while basdat still opens.
        QVERIFY(m.InstitutionTitle.isEmpty());
        QVERIFY(m.basdat().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestLocalDb)
#include "test_localdb.moc"
