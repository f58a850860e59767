/*
 * Prepares databases for first use. prepareLocal opens each distinct local path, creates a
 * Firebird database through the client library when a path cannot be opened and is not an existing
 * local file, and then runs the bundled table and procedure scripts. prepareNational builds the
 * national schema from bundled scripts in an SQLite store or on PostgreSQL. For any other driver
 * it only checks that the server's tables can be read. applyScript skips CREATE TABLE and CREATE
 * INDEX statements whose object already exists, so a rerun adds only what is missing, while other
 * statements run every time.
 */
#include "setup.h"

#include "errors.h"
#include "firebirdstatus.h"
#include "ibmaster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <iterator>

#include <ibase.h>
#include <sys/stat.h>

namespace pbb {

bool Setup::isLocalFile(const QString &path)
{
    // "host:/path" and "host/port:/path" go to a server; "/path" opens the file in-process.
    return path.startsWith(QLatin1Char('/')) || !path.contains(QLatin1Char(':'));
}

static QByteArray quoted(const QString &text)
{
    // Single quotes are doubled inside a SQL string literal: it's becomes 'it''s'.
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return "'" + t.toUtf8() + "'";
}

namespace {

/// Files created while it lives are readable and writable by their owner only.
class OwnerOnlyFiles
{
public:
    // umask is process-wide, so the mask holds for every file the process creates until the
    // destructor restores the old one.
    OwnerOnlyFiles() : m_old(::umask(077)) {}
    ~OwnerOnlyFiles() { ::umask(m_old); }
    OwnerOnlyFiles(const OwnerOnlyFiles &) = delete;
    OwnerOnlyFiles &operator=(const OwnerOnlyFiles &) = delete;

private:
    mode_t m_old;
};

} // namespace

void Setup::createFirebirdDatabase(const QString &path, const QString &user, const QString &password)
{
    // A missing folder is created only for local paths; a server path is left to the server.
    if (isLocalFile(path)) {
        const QDir dir = QFileInfo(path).absoluteDir();
        if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
            throw Error(QStringLiteral("Folder %1 tidak dapat dibuat").arg(dir.absolutePath()));
    }
    // The statement is the only way to create a database; its parts are quoted, never spliced raw.
    const QByteArray sql = "CREATE DATABASE " + quoted(path) + " USER " + quoted(user) + " PASSWORD " +
                           quoted(password) + " PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // The file holds taxpayers' NIK, names and addresses: an embedded engine creates it in this
    // process, readable by the owner only from its first byte.
    const OwnerOnlyFiles ownerOnly;
    // With empty handles and dialect 3, executing CREATE DATABASE both creates the file and
    // attaches to it, so the handle is detached right after.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr))
        throw DbError(firebirdStatusText(status));
    isc_detach_database(status, &db);
    // In case the engine sets a mode of its own.
    if (isLocalFile(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void Setup::setForcedWrites(const QString &path, const QString &user, const QString &password, bool on)
{
    QByteArray dpb;
    // The parameter buffer is a version byte followed by items, each made of a tag, a length byte
    // and the value bytes. Forced writes is a one-byte value, 1 or 0.
    dpb.append(char(isc_dpb_version1));
    const QByteArray u = user.toUtf8(), p = password.toUtf8();
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(on ? 1 : 0));
    const QByteArray name = path.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // Attaching with this item changes the database's forced-writes setting, so the connection is
    // detached at once.
    if (isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()),
                            dpb.constData()))
        throw DbError(firebirdStatusText(status));
    isc_detach_database(status, &db);
}

QString Setup::resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Skrip %1 tidak ada").arg(path));
    // The paths passed here are Qt resource paths such as ":/sql/local/tables.sql".
    return QString::fromUtf8(f.readAll());
}

// Firebird keeps names upper-case in its system tables. SQLite is asked through the attached PBB
// schema, with a lower-case type and a case-insensitive name. Any other kind is looked up in
// schema pbb with a lower-case name, the form PostgreSQL folds unquoted names to. A count above
// zero means the object exists.
static bool exists(Connection &c, const QString &kind, const QString &objectKind, const QString &name)
{
    Statement st;
    if (kind == QLatin1String("firebird")) {
        if (objectKind == QLatin1String("TABLE"))
            st.add(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"));
        else
            st.add(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"));
        st.bind(QStringLiteral("N"), name.toUpper());
    } else if (kind == QLatin1String("sqlite")) {
        st.add(QStringLiteral("SELECT COUNT(*) FROM PBB.sqlite_master WHERE type = :T AND upper(name) = :N"));
        st.bind(QStringLiteral("T"), objectKind.toLower());
        st.bind(QStringLiteral("N"), name.toUpper());
    } else {
        if (objectKind == QLatin1String("TABLE"))
            st.add(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'pbb' "
                                  "AND table_name = :N"));
        else
            st.add(QStringLiteral(
                "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = 'pbb' AND indexname = :N"));
        st.bind(QStringLiteral("N"), name.toLower());
    }
    return c.scalar(st).toInt() > 0;
}

QStringList Setup::applyScript(Connection &c, const QString &script, const QString &kind)
{
    // Example: "CREATE UNIQUE INDEX IF NOT EXISTS PBB.IDX_A ON ..." captures INDEX and IDX_A. A
    // statement that does not match, such as a procedure, is executed every time.
    static const QRegularExpression createRe(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\s+|DESC\\s+)?(TABLE|INDEX)\\s+(?:IF\\s+NOT\\s+"
                       "EXISTS\\s+)?(?:PBB\\.)?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList created;
    for (const QString &stmt : Connection::splitScript(script)) {
        const auto m = createRe.match(stmt);
        if (m.hasMatch()) {
            const QString objectKind = m.captured(1).toUpper();
            const QString name = m.captured(2);
            // The statement of an existing object is not run at all.
            if (exists(c, kind, objectKind, name))
                continue;
            // The name is recorded before execution; if execScript throws, the exception leaves
            // and the list is lost.
            created << name;
        }
        c.execScript(stmt);
    }
    return created;
}

QStringList Setup::prepareLocal()
{
    QStringList done;
    QStringList paths{m_settings.basdat, m_settings.transfer, m_settings.dereviv};
    // With the default settings all three paths are equal, so one database is prepared.
    paths.removeDuplicates();
    for (const QString &path : paths) {
        Connection probe(QStringLiteral("setup-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                         IBMaster::localParams(m_settings, path));
        if (!probe.tryOpen()) {
            // An existing local file that cannot be opened is reported instead of created again. A
            // server path or a missing file leads to creation.
            if (isLocalFile(path) && QFileInfo::exists(path))
                throw DbError(probe.lastError());
            createFirebirdDatabase(path, m_settings.user, m_settings.password);
            done << QStringLiteral("Database dibuat: %1").arg(path);
            // After creating the database, the probe is opened again; a second failure is an
            // error.
            if (!probe.tryOpen())
                throw DbError(probe.lastError());
        }
        const QStringList tables = applyScript(probe, resourceText(QStringLiteral(":/sql/local/tables.sql")),
                                               QStringLiteral("firebird"));
        applyScript(probe, resourceText(QStringLiteral(":/sql/local/procedures.sql")),
                    QStringLiteral("firebird"));
        // The count covers only the tables and indexes that tables.sql created; the procedure
        // script's result is not counted.
        if (!tables.isEmpty())
            done << QStringLiteral("%1: %2 objek dibuat").arg(path).arg(tables.size());
    }
    return done;
}

// The tables the program reads and writes in the national schema, with the two columns this
// office adds to the national layout; the rest of each layout is the server's. The building-use
// detail tables (DAT_JPB2 …) are left out: which of them a server needs follows the codes in use.
static const char *const kServerTables[] = {"DAT_OBJEK_PAJAK",
                                            "DAT_SUBJEK_PAJAK",
                                            "DAT_OP_BUMI",
                                            "DAT_OP_BANGUNAN",
                                            "DAT_FASILITAS_BANGUNAN",
                                            "DAT_PETA_BLOK",
                                            "DAT_NILAI_INDIVIDU",
                                            "DAT_SUBJEK_PAJAK_NJOPTKP",
                                            "DAT_NIR",
                                            "SPPT",
                                            "PEMBAYARAN_SPPT",
                                            "KELAS_TANAH",
                                            "KELAS_BANGUNAN",
                                            "TARIF",
                                            "PBB_MINIMAL",
                                            "NJOPTKP",
                                            "REF_KELURAHAN",
                                            "REF_JNS_SEKTOR"};

QStringList Setup::checkServerSchema(const Connection::Params &p)
{
    Connection c(QStringLiteral("setup-national-") + QUuid::createUuid().toString(QUuid::WithoutBraces), p);
    if (!c.tryOpen())
        throw DbError(c.lastError());
    QStringList missing;
    // Names from the list above only; nothing from outside reaches the text.
    auto readable = [&c](const QString &sql) {
        try {
            c.select(Statement{sql});
            return true;
        } catch (const DbError &) {
            return false;
        }
    };
    for (const char *table : kServerTables) {
        const QString name = QString::fromLatin1(table);
        // WHERE 1=0 returns no rows, so only the existence of the table and read access are
        // tested.
        if (!readable(QStringLiteral("SELECT COUNT(*) FROM PBB.%1 WHERE 1=0").arg(name)))
            missing << QStringLiteral("PBB.") + name;
    }
    // The two added columns are checked only once every table has been found readable.
    if (missing.isEmpty() &&
        !readable(QStringLiteral("SELECT COUNT(FTTP), COUNT(FTWR) FROM PBB.DAT_OBJEK_PAJAK WHERE 1=0")))
        missing << QStringLiteral("PBB.DAT_OBJEK_PAJAK.FTTP/FTWR");
    if (!missing.isEmpty())
        throw Error(QStringLiteral(
                        "Skema PBB di server %1 belum lengkap, tidak dapat dibaca: %2. Tabel dan prosedur di "
                        "server disiapkan oleh administrator server; setup tidak membuatnya.")
                        .arg(p.driver, missing.join(QStringLiteral(", "))));
    // std::size counts the 18 names in kServerTables.
    return {
        QStringLiteral("PBB di server (%1): %2 tabel dapat dibaca; tabel dan prosedur server tidak diubah")
            .arg(p.driver)
            .arg(std::size(kServerTables))};
}

QStringList Setup::prepareNational()
{
    QStringList done;
    Connection::Params p = IBMaster::nationalParams(m_settings);
    const QString driver = p.driver;
    QString kind;
    // nationalParams has already upper-cased the driver, so these comparisons match any spelling
    // in the INI.
    if (driver == QLatin1String("QSQLITE")) {
        kind = QStringLiteral("sqlite");
        const QDir dir = QFileInfo(p.attachFile).absoluteDir();
        if (!dir.exists())
            QDir().mkpath(dir.absolutePath());
        p.createAttachFile = true;
    } else if (driver == QLatin1String("QPSQL")) {
        kind = QStringLiteral("pg");
    } else {
        // Every other driver, QOCI and QODBC among them, is only checked; nothing is created on
        // such a server.
        return checkServerSchema(p);
    }
    Connection c(QStringLiteral("setup-national-") + QUuid::createUuid().toString(QUuid::WithoutBraces), p);
    // This is decided before tryOpen, because opening creates the file.
    const bool newStore = kind == QLatin1String("sqlite") && !QFileInfo::exists(p.attachFile);
    if (!c.tryOpen())
        throw DbError(c.lastError());
    // Owner-only like the local files. SQLite makes a new file rw-r--r-- whatever the umask, so
    // it is narrowed while still empty; its journal files take the store's mode from then on.
    if (newStore && !QFile::setPermissions(p.attachFile, QFile::ReadOwner | QFile::WriteOwner))
        throw Error(
            QStringLiteral("Database nasional %1 tidak dapat dibatasi untuk pemiliknya").arg(p.attachFile));
    // The schema must exist before schema.sql creates tables in it.
    if (kind == QLatin1String("pg"))
        c.execScript(
            QStringLiteral("CREATE SCHEMA IF NOT EXISTS pbb")); // DDL cannot be prepared on PostgreSQL
    const QStringList tables =
        applyScript(c, resourceText(QStringLiteral(":/sql/national/schema.sql")), kind);
    // The index script depends on the kind; the valuation script runs on PostgreSQL only.
    applyScript(c,
                resourceText(kind == QLatin1String("pg")
                                 ? QStringLiteral(":/sql/national/indexes_pg.sql")
                                 : QStringLiteral(":/sql/national/indexes_sqlite.sql")),
                kind);
    if (kind == QLatin1String("pg"))
        applyScript(c, resourceText(QStringLiteral(":/sql/national/valuation_pg.sql")), kind);
    // The count comes from schema.sql alone; objects created by the index scripts are not
    // included.
    if (!tables.isEmpty())
        done << QStringLiteral("PBB: %1 tabel dibuat").arg(tables.size());
    return done;
}

} // namespace pbb
