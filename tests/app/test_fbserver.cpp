/*
 * Checks server mode against a live Firebird server whose host is named by PBB_FB_SERVER. One test
 * writes an INI whose three database keys all point at a host:path file in a temporary folder,
 * runs Setup twice and opens IBMaster over it. The other opens a Connection with a wrong password
 * and inspects the error text. Both fail outright, rather than skip, when the variable is unset.
 */
#include "errors.h"
#include "ibmaster.h"
#include "settings.h"
#include "setup.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pbb;

// Server mode: the office's databases usually live on a Firebird server, reached as host:/path.
class TestFbServer : public QObject
{
    Q_OBJECT

private slots:
    void opensADatabaseOnTheServer()
    {
        const QString host = qEnvironmentVariable("PBB_FB_SERVER");
        if (host.isEmpty())
            QFAIL("PBB_FB_SERVER is not set: start a Firebird server (scripts/fbserver.sh start) and set it");
        QTemporaryDir dir;
        // The server process opens the file itself: it must be able to reach the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        // The remote form is host, colon, server-side path: host "fb" and folder "/tmp/x" give
        // "fb:/tmp/x/SERVER.GDB".
        const QString path = host + QLatin1Char(':') + dir.path() + QStringLiteral("/SERVER.GDB");
        // The INI lives in the same temporary folder, so it goes away with it.
        const QString ini = dir.path() + QStringLiteral("/pbb-import.ini");
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // BASDAT, TRANSFER and DEREVIV all name the one server file. The password comes from
            // the test environment and is never written into the source.
            f.write(
                QStringLiteral("[Database]\nBASDAT=%1\nTRANSFER=%1\nDEREVIV=%1\nUSER=SYSDBA\nPASSWORD=%2\n"
                               "[Data]\nORACLE=OFF\nNATIONAL DATABASE=%3/N.DB\n")
                    .arg(path, test::fbServerPassword(), dir.path())
                    .toUtf8());
        }
        const Settings s = Settings::load(ini, dir.path() + QStringLiteral("/pbb-import"));
        // The host prefix keeps the path from counting as a local file, so Setup has to work
        // through the server.
        QVERIFY(!Setup::isLocalFile(s.basdat));
        Setup setup(s);
        try {
            // The first run creates whatever the server file lacks.
            setup.prepareLocal();
            // Twice: a second setup finds everything and changes nothing.
            QVERIFY(setup.prepareLocal().isEmpty());
        } catch (const Error &e) {
            // A setup Error becomes a test failure that carries its message.
            QFAIL(qPrintable(e.message()));
        }
        IBMaster m(ini, dir.path() + QStringLiteral("/pbb-import"));
        QVERIFY(m.transfer().isOpen());
        QVERIFY(m.ServerDate.isValid());
        // The row is written through basdat and read back through dereviv. Both name the same
        // file, so the second connection is expected to see it. The value is padded with spaces,
        // so the comparison trims it.
        m.basdat().exec(Statement{
            QStringLiteral("INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES (:K, :N)")}
                            .bind(":K", "010")
                            .bind(":N", " TORVAN "));
        QCOMPARE(m.dereviv()
                     .scalar(Statement{QStringLiteral("SELECT NM_KECAMATAN FROM REF_KECAMATAN")})
                     .toString()
                     .trimmed(),
                 QStringLiteral("TORVAN"));
    }

    void wrongPasswordGivesTheServersMessage()
    {
        const QString host = qEnvironmentVariable("PBB_FB_SERVER");
        if (host.isEmpty())
            QFAIL("PBB_FB_SERVER is not set");
        QTemporaryDir dir;
        Connection::Params p;
        p.driver = QStringLiteral("QIBASE");
        // The file need not exist: the test only expects the open to fail.
        p.database = host + QStringLiteral(":") + dir.path() + QStringLiteral("/NONE.GDB");
        p.user = QStringLiteral("SYSDBA");
        p.password = QStringLiteral("not-the-password");
        Connection c(QStringLiteral("wrong"), p);
        QVERIFY(!c.tryOpen());
        QVERIFY(!c.lastError().isEmpty());
        // The reported error must not echo the password that was given.
        QVERIFY(!c.lastError().contains(QStringLiteral("not-the-password")));
    }
};

QTEST_GUILESS_MAIN(TestFbServer)
#include "test_fbserver.moc"
