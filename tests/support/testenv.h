#pragma once

#include "ibmaster.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace pbb::test {

/// A fresh office for one test case: an embedded Firebird database and an SQLite national
/// store made from the shipped scripts, an INI naming them, and a data module over them.
///
/// The databases are built once per test process and copied for each environment, so every
/// test case starts from empty tables without paying for the scripts again.
class TestEnv
{
public:
    struct Options
    {
        bool oracle = true; // [Data] ORACLE=ON
        QString nationalDriver = QStringLiteral("QSQLITE");
        QString extraIni; // appended verbatim (extra sections/keys)
        /// National schema on the PostgreSQL server of pgHost(): a fresh database per
        /// environment, made from the shipped scripts and dropped afterwards. Throws pbb::Error
        /// when PBB_PG_HOST is not set (tests check pgHost() first and fail with QFAIL).
        bool postgres = false;
        /// The local database on the Firebird server of PBB_FB_SERVER (host:path) instead of
        /// embedded. Throws pbb::Error when PBB_FB_SERVER is not set.
        bool firebirdServer = false;
        /// Forced writes as `setup` leaves them (on), for the benchmarks; tests run with them
        /// off, which changes no result and spares the disk.
        bool forcedWrites = false;
        /// The same fresh PostgreSQL database, made there directly, but reached by the session
        /// through QODBC and PostgreSQL's ODBC driver (data source of odbcDataSource()).
        bool odbc = false;
    };

    TestEnv();
    explicit TestEnv(const Options &options);
    ~TestEnv();

    IBMaster &master();
    /// Ends the data module, so that another process (the program itself, started by a test)
    /// can open the embedded database, which one process holds at a time. The next master()
    /// opens a new one.
    void closeMaster();
    QString dir() const { return m_dir.path(); }
    QString iniPath() const { return m_dir.path() + QStringLiteral("/pbb-import.ini"); }
    QString localDb() const { return m_dir.path() + QStringLiteral("/PBB-IMPORT.GDB"); }
    QString nationalDb() const { return m_dir.path() + QStringLiteral("/PBB-NASIONAL.DB"); }
    /// The PostgreSQL database of a `postgres` environment (empty otherwise).
    QString pgDatabase() const { return m_pgDatabase; }
    /// The program path the data module believes it runs from (inside the folder).
    QString executablePath() const { return m_dir.path() + QStringLiteral("/pbb-import"); }

    /// Convenience: runs one statement on a connection of the data module.
    void local(const QString &sql);
    void national(const QString &sql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<IBMaster> m_master;
    QStringList m_reported;
    QString m_pgDatabase;
};

/// The PostgreSQL server the `pg` tests use, from PBB_PG_HOST (socket folder) and PBB_PG_DB;
/// empty when not configured (the test then fails with a clear message, it is never skipped
/// silently).
QString pgHost();
/// A new empty database on the server of pgHost() (name "pbb_test_…"); throws pbb::Error.
QString createPgDatabase();
/// Drops a database createPgDatabase() made; quiet when it cannot.
void dropPgDatabase(const QString &name);

/// How a program started by a test ended, and what it printed.
struct ToolRun
{
    int code = -1; // -1 when it did not start, did not finish in time or crashed
    QString out;
    QString err;
};

/// Runs a program (a tool, a script, the built program) with this process's environment, ODBC
/// files included, and the offscreen platform; kills it after `timeoutMs`.
ToolRun runCommand(const QString &program, const QStringList &args, int timeoutMs = 60000);

/// The ODBC data source the `odbc` tests reach the PostgreSQL server by: an odbcinst.ini and an
/// odbc.ini in a temporary folder of this process, named by ODBCSYSINI and ODBCINI (inherited by
/// programs the test starts). The driver is PostgreSQL's Unicode ODBC driver, psqlodbcw.so, or
/// the file PBB_ODBC_DRIVER names. Throws pbb::Error when PBB_PG_HOST is not set. A database
/// other than the one in the file is chosen by adding ";Database=NAME" to the name.
QString odbcDataSource();

/// The SYSDBA password of the Firebird server the `fbserver` tests use: PBB_FB_PASSWORD, else
/// the one the server's package wrote, else the server's default.
QString fbServerPassword();

/// Pages the Firebird engine has written to the database file of `c` since it was opened
/// (MON$IO_STATS); with forced writes on every one is a synchronous write.
qint64 pageWrites(Connection &c);

/// Takes "--forced-writes on|off" out of a benchmark's arguments into `forcedWrites`, which keeps
/// its value when the option is absent. False for any other value (the caller prints its usage).
bool takeForcedWritesOption(QStringList &args, bool &forcedWrites);

} // namespace pbb::test
