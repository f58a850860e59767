/*
 * Makes one office per test case: database files built once per process in a template folder are
 * copied into the environment's own temporary folder. An INI naming them is written, a PostgreSQL
 * database is made when asked for, and an IBMaster is opened over it all. The constructor's order
 * matters: files are copied before the INI is written, and the INI exists before the IBMaster
 * reads it. master() reopens the data module after closeMaster(). The free functions support tests
 * that reach real servers or start programs.
 */
#include "testenv.h"

#include "errors.h"
#include "settings.h"
#include "setup.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace pbb::test {

QString fbServerPassword()
{
    // The environment variable wins, then the password file, then the fixed fallback.
    const QString fromEnv = qEnvironmentVariable("PBB_FB_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (f.open(QIODevice::ReadOnly)) {
        // Takes what follows ISC_PASSWORD=, skipping one optional opening quote and stopping at a
        // quote or line end. So ISC_PASSWORD="xyz" gives xyz.
        const auto m = QRegularExpression(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]+)"))
                           .match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return QStringLiteral("masterkey");
}

// The [Data] keys that name the national store: the embedded file, a PostgreSQL database, or
// that database through the ODBC data source of odbcDataSource().
static QString nationalKeys(const QString &dir, const TestEnv::Options &o, const QString &pgDatabase)
{
    // No PostgreSQL database means a national store in a file inside dir, opened with the options'
    // driver.
    if (pgDatabase.isEmpty())
        return QStringLiteral("NATIONAL DRIVER=%1\nNATIONAL DATABASE=%2\n")
            .arg(o.nationalDriver, dir + QStringLiteral("/PBB-NASIONAL.DB"));
    // The data source name carries ";Database=" so the session reaches this environment's database
    // rather than the one named in odbc.ini.
    if (o.odbc)
        return QStringLiteral(
                   "NATIONAL DRIVER=QODBC\nNATIONAL DATABASE=%1;Database=%2\nNATIONAL USER=postgres\n")
            .arg(odbcDataSource(), pgDatabase);
    return QStringLiteral(
               "NATIONAL DRIVER=QPSQL\nNATIONAL DATABASE=%1\nNATIONAL HOST=%2\nNATIONAL USER=postgres\n")
        .arg(pgDatabase, pgHost());
}

static QString writeIni(const QString &dir, const TestEnv::Options &o, const QString &pgDatabase = {})
{
    const QString ini = dir + QStringLiteral("/pbb-import.ini");
    QFile f(ini);
    // qFatal ends the whole test process.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ini));
    QString db = dir + QStringLiteral("/PBB-IMPORT.GDB");
    // For a server, the path becomes host:path by prefixing PBB_FB_SERVER and a colon.
    if (o.firebirdServer)
        db = qEnvironmentVariable("PBB_FB_SERVER") + QLatin1Char(':') + db;
    // All three local connections name the same database file.
    QString text = QStringLiteral("[Database]\nBASDAT=%1\nTRANSFER=%1\nDEREVIV=%1\nCetak=%2/CETAK PELAYANAN\n"
                                  "[Data]\nORACLE=%3\n")
                       .arg(db, dir, o.oracle ? QStringLiteral("ON") : QStringLiteral("OFF"));
    text += nationalKeys(dir, o, pgDatabase);
    if (o.firebirdServer)
        text.replace(QStringLiteral("[Database]\n"),
                     QStringLiteral("[Database]\nUSER=SYSDBA\nPASSWORD=%1\n").arg(fbServerPassword()));
    // Appended last, so keys given without a section header land in [Data].
    text += o.extraIni;
    f.write(text.toUtf8());
    return ini;
}

// Built once per process: the empty databases every environment starts from.
static QString templateDir()
{
    // Function statics give one folder per process. The mutex makes concurrent first calls wait
    // for one build.
    static QTemporaryDir dir;
    static bool ready = false;
    static QMutex lock;
    QMutexLocker guard(&lock);
    if (!ready) {
        // The template uses default options: embedded Firebird and a SQLite national file.
        const QString ini = writeIni(dir.path(), TestEnv::Options{});
        const Settings s = Settings::load(ini, dir.path() + QStringLiteral("/pbb-import"));
        Setup setup(s);
        try {
            setup.prepareLocal();
            setup.prepareNational();
            // The template is left with forced writes off, so every copy starts that way unless
            // options.forcedWrites turns them back on.
            Setup::setForcedWrites(s.basdat, s.user, s.password, false);
        } catch (const Error &e) {
            qFatal("test databases could not be made: %s", qPrintable(e.message()));
        }
        ready = true;
    }
    return dir.path();
}

TestEnv::TestEnv() : TestEnv(Options{}) {}

// A connection to the server's maintenance database, for creating and dropping test databases.
static Connection::Params pgAdminParams()
{
    Connection::Params p;
    p.driver = QStringLiteral("QPSQL");
    p.database = QStringLiteral("postgres");
    p.user = QStringLiteral("postgres");
    p.host = pgHost();
    return p;
}

QString createPgDatabase()
{
    if (pgHost().isEmpty())
        throw Error(QStringLiteral("PBB_PG_HOST is not set: no PostgreSQL server for the national schema"));
    // The name is made here, never taken from outside, so it may stand in the statement.
    const QString name = QStringLiteral("pbb_test_") + QUuid::createUuid().toString(QUuid::Id128);
    Connection admin(QStringLiteral("pg-admin-") + name, pgAdminParams());
    if (!admin.tryOpen())
        throw DbError(admin.lastError());
    // The name stands unquoted. QUuid::Id128 gives hex digits only, with no braces or dashes, so
    // after the prefix it is a plain identifier.
    admin.execScript(QStringLiteral("CREATE DATABASE ") + name);
    return name;
}

TestEnv::TestEnv(const Options &options)
{
    const QString from = templateDir();
    QFile::copy(from + QStringLiteral("/PBB-IMPORT.GDB"), localDb());
    if (options.nationalDriver == QLatin1String("QSQLITE") && !options.postgres)
        QFile::copy(from + QStringLiteral("/PBB-NASIONAL.DB"), nationalDb());
    // Gives the copy owner read and write access whatever permissions it carried over from the
    // template.
    QFile::setPermissions(localDb(), QFile::ReadOwner | QFile::WriteOwner);
    if (options.firebirdServer && qEnvironmentVariable("PBB_FB_SERVER").isEmpty())
        throw Error(QStringLiteral("PBB_FB_SERVER is not set: no Firebird server for the local database"));
    if (options.forcedWrites)
        Setup::setForcedWrites(localDb(), QStringLiteral("SYSDBA"), QString(), true);
    if (options.postgres || options.odbc) {
        m_pgDatabase = createPgDatabase();
        // The schema is made directly on the server (setup makes none through ODBC, as on an
        // office's Oracle server); the session then reaches it as the options say.
        TestEnv::Options direct = options;
        // The schema is made over QPSQL even for an ODBC environment.
        direct.odbc = false;
        writeIni(dir(), direct, m_pgDatabase);
        Setup(Settings::load(iniPath(), executablePath())).prepareNational();
        if (options.odbc) {
            // The INI is written again with the ODBC keys, so the data module reaches the same
            // database through the data source.
            QFile::remove(iniPath());
            writeIni(dir(), options, m_pgDatabase);
        }
    } else {
        writeIni(dir(), options);
    }
    // The message handler captures this, so messages land in m_reported.
    m_master = std::make_unique<IBMaster>(iniPath(), executablePath(),
                                          [this](const QString &m) { m_reported << m; });
}

TestEnv::~TestEnv()
{
    // Closed explicitly before the members go away. Otherwise m_reported, declared after m_master,
    // would be destroyed first, and the sessions would still be open when the database is dropped.
    m_master.reset();
    if (!m_pgDatabase.isEmpty())
        dropPgDatabase(m_pgDatabase);
}

void dropPgDatabase(const QString &name)
{
    // The try covers opening the connection and the drop. A server that cannot be opened is
    // skipped quietly.
    try {
        Connection admin(QStringLiteral("pg-admin-drop-") + name, pgAdminParams());
        // Only names createPgDatabase() made reach here.
        if (admin.tryOpen())
            admin.execScript(QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                             QStringLiteral(" WITH (FORCE)"));
    } catch (const Error &) {
        // A database left behind on a private test server does no harm.
    }
}

IBMaster &TestEnv::master()
{
    // After closeMaster(), a new data module is opened on the same INI and folder.
    if (!m_master)
        m_master = std::make_unique<IBMaster>(iniPath(), executablePath(),
                                              [this](const QString &m) { m_reported << m; });
    return *m_master;
}

void TestEnv::closeMaster()
{
    m_master.reset();
}

void TestEnv::local(const QString &sql)
{
    master().basdat().exec(Statement{sql});
}

void TestEnv::national(const QString &sql)
{
    master().dbOra().exec(Statement{sql});
}

QString pgHost()
{
    return qEnvironmentVariable("PBB_PG_HOST");
}

ToolRun runCommand(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    // Copies this process's environment, so ODBCSYSINI and ODBCINI set by odbcDataSource() reach
    // the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun run;
    // On failure to start or a timeout, the child is killed and waited for. code stays -1 and out
    // stays empty.
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.err = program + QStringLiteral(" did not finish: ") + p.errorString();
        return run;
    }
    // A crash also gives -1, whatever exit code the process reports.
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QString odbcDataSource()
{
    static QTemporaryDir dir;
    static bool ready = false;
    static QMutex lock;
    QMutexLocker guard(&lock);
    if (!ready) {
        if (pgHost().isEmpty())
            throw Error(
                QStringLiteral("PBB_PG_HOST is not set: no PostgreSQL server behind the ODBC data source"));
        // The driver's bare file name: the driver manager looks in its own driver folder.
        const QString driver = qEnvironmentVariable("PBB_ODBC_DRIVER", QStringLiteral("psqlodbcw.so"));
        auto write = [&](const QString &name, const QString &text) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
                qFatal("cannot write %s", qPrintable(f.fileName()));
            f.write(text.toUtf8());
        };
        write(QStringLiteral("odbcinst.ini"),
              QStringLiteral("[PBB PostgreSQL]\nDescription=PostgreSQL ODBC driver (Unicode)\nDriver=%1\n")
                  .arg(driver));
        write(QStringLiteral("odbc.ini"), QStringLiteral("[PBBTEST]\nDriver=PBB PostgreSQL\nServername=%1\n"
                                                         "Database=postgres\nUsername=postgres\n")
                                              .arg(pgHost()));
        // Only this process and its children see these files; no system file is touched.
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        // Both variables are set before the name is first returned, so any later ODBC connection
        // in this process or its children reads these files.
        qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
        ready = true;
    }
    // The section name written to odbc.ini above.
    return QStringLiteral("PBBTEST");
}

qint64 pageWrites(Connection &c)
{
    return c
        .scalar(
            Statement{QStringLiteral("SELECT MON$PAGE_WRITES FROM MON$IO_STATS WHERE MON$STAT_GROUP = 0")})
        .toLongLong();
}

bool takeForcedWritesOption(QStringList &args, bool &forcedWrites)
{
    // For example, {"bench", "--forced-writes", "off", "x"} sets forcedWrites to false, leaves
    // {"bench", "x"} and returns true. With no value after the option, it returns false and args
    // stay unchanged.
    const qsizetype at = args.indexOf(QStringLiteral("--forced-writes"));
    if (at < 0)
        return true;
    const QString value = at + 1 < args.size() ? args.at(at + 1) : QString();
    if (value != QLatin1String("on") && value != QLatin1String("off"))
        return false;
    forcedWrites = value == QLatin1String("on");
    args.remove(at, 2);
    return true;
}

} // namespace pbb::test
