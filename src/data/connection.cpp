#include "connection.h"

#include "errors.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace pbb {

int Rows::column(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

QVariant Rows::value(int row, const QString &name) const
{
    const int c = column(name);
    if (c < 0)
        throw Error(QStringLiteral("Kolom %1 tidak ada di hasil query").arg(name));
    return m_data.at(row).at(c);
}

void Rows::setColumns(const QStringList &cols)
{
    m_columns = cols;
    m_index.clear();
    for (int i = 0; i < cols.size(); ++i)
        m_index.insert(cols.at(i).toUpper(), i);
}

Rows Rows::readAll(QSqlQuery &query)
{
    Rows rows;
    const QSqlRecord rec = query.record();
    QStringList cols;
    cols.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    rows.setColumns(cols);
    while (query.next()) {
        QVariantList values;
        values.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            values << query.value(i);
        rows.append(std::move(values));
    }
    return rows;
}

QString sqlErrorText(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        return d + QStringLiteral(": ") + t;
    return t;
}

namespace {

/// The server a connection goes to, when it goes to one: the host of "host:/path" or
/// "host/port:/path" for Firebird, the host setting for the national servers.
QString serverOf(const Connection::Params &p)
{
    if (!p.host.isEmpty())
        return p.host;
    if (p.driver != QLatin1String("QIBASE") || p.database.startsWith(QLatin1Char('/')))
        return {};
    const int colon = int(p.database.indexOf(QLatin1Char(':')));
    return colon > 1 ? p.database.left(colon).section(QLatin1Char('/'), 0, 0) : QString();
}

/// What a failed open means for the office, in its words, with the driver's text after it.
QString openFailureText(const Connection::Params &p, const QString &driverText)
{
    if (driverText.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive))
        return QStringLiteral(
                   "Database %1 sedang dipakai program lain di komputer ini. Beberapa komputer atau "
                   "program sekaligus memerlukan server Firebird (lihat README, \"Pointing it at a "
                   "Firebird server\"). (%2)")
            .arg(p.database, driverText);
    static const QStringList unreachable{
        QStringLiteral("Unable to complete network request"), QStringLiteral("could not connect to server"),
        QStringLiteral("Connection refused"), QStringLiteral("could not translate host")};
    const QString server = serverOf(p);
    if (!server.isEmpty())
        for (const QString &sign : unreachable)
            if (driverText.contains(sign, Qt::CaseInsensitive))
                return QStringLiteral("Server %1 tidak dapat dihubungi: %2").arg(server, driverText);
    return driverText;
}

} // namespace

QString Connection::failureText(const QSqlError &e) const
{
    const QString text = sqlErrorText(e);
    // SQLite does not say which file is full.
    if (m_params.driver == QLatin1String("QSQLITE") && text.contains(QLatin1String("disk is full")))
        return QStringLiteral("Disk penuh: %1: %2")
            .arg(m_params.attachFile.isEmpty() ? m_params.database : m_params.attachFile, text);
    return text;
}

Connection::Connection(const QString &name, Params params) : m_name(name), m_params(std::move(params)) {}

Connection::~Connection()
{
    m_cache.clear();
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool Connection::tryOpen()
{
    m_cache.clear();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase old = QSqlDatabase::database(m_name, false);
        old.close();
    } else {
        QSqlDatabase::addDatabase(m_params.driver, m_name);
    }
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (!d.isValid()) {
        m_lastError = QStringLiteral("Driver %1 tidak tersedia").arg(m_params.driver);
        return false;
    }
    const bool sqlite = m_params.driver == QLatin1String("QSQLITE");
    if (sqlite && !m_params.attachFile.isEmpty() && !m_params.createAttachFile &&
        !QFileInfo(m_params.attachFile).isFile()) {
        m_lastError =
            QStringLiteral("Database nasional tidak ditemukan: %1 (dibuat oleh \"pbb-import setup\")")
                .arg(m_params.attachFile);
        return false;
    }
    d.setDatabaseName(sqlite && !m_params.attachFile.isEmpty() ? QStringLiteral(":memory:")
                                                               : m_params.database);
    d.setUserName(m_params.user);
    d.setPassword(m_params.password);
    if (!m_params.host.isEmpty())
        d.setHostName(m_params.host);
    if (m_params.port > 0)
        d.setPort(m_params.port);
    d.setConnectOptions(m_params.connectOptions);
    if (!d.open()) {
        m_lastError = openFailureText(m_params, sqlErrorText(d.lastError()));
        return false;
    }
    if (sqlite && !m_params.attachFile.isEmpty()) {
        QSqlQuery q(d);
        q.prepare(QStringLiteral("ATTACH DATABASE :file AS PBB"));
        q.bindValue(QStringLiteral(":file"), m_params.attachFile);
        if (!q.exec()) {
            m_lastError = sqlErrorText(q.lastError());
            d.close();
            return false;
        }
        // Every statement commits by itself; WAL keeps that from costing a full sync each time.
        QSqlQuery(d).exec(QStringLiteral("PRAGMA PBB.journal_mode=WAL"));
        QSqlQuery(d).exec(QStringLiteral("PRAGMA PBB.synchronous=NORMAL"));
        QSqlQuery(d).exec(QStringLiteral("PRAGMA PBB.foreign_keys=OFF"));
    }
    m_lastError.clear();
    return true;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void Connection::close()
{
    m_cache.clear();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
}

QSqlDatabase Connection::db()
{
    if (!isOpen() && !tryOpen())
        throw DbError(m_lastError);
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery &Connection::prepared(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return *it;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(failureText(q.lastError()), sql);
    return *m_cache.insert(sql, q);
}

QSqlQuery &Connection::runPrepared(const QString &sql, const Statement &st)
{
    QSqlQuery &q = prepared(sql);
    bindAll(q, st);
    if (!q.exec()) {
        const QString text = failureText(q.lastError());
        // A statement that failed may have left the driver's prepared handle unusable.
        m_cache.remove(sql);
        throw DbError(text, sql);
    }
    return q;
}

void Connection::bindAll(QSqlQuery &q, const Statement &st)
{
    for (const auto &p : st.params())
        q.bindValue(p.first, p.second);
}

void Connection::fail(const QSqlQuery &q, const Statement &st)
{
    throw DbError(failureText(q.lastError()), st.sql());
}

int Connection::exec(const Statement &st)
{
    if (!isOpen())
        db();
    notify(StatementObserver::Kind::Write, &st);
    const QString sql = st.sql();
    // The Firebird driver commits a statement's own transaction when the statement has run,
    // except for statements it treats as selects (procedure calls among them): those commit
    // only when the query object goes away. So those are never kept prepared.
    if (m_uncached.contains(sql)) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            fail(q, st);
        bindAll(q, st);
        if (!q.exec())
            fail(q, st);
        return 0;
    }
    QSqlQuery &q = runPrepared(sql, st);
    if (q.isSelect()) {
        m_uncached.insert(sql);
        m_cache.remove(sql); // commits now
        return 0;
    }
    // Only data changes have a count; asking after DDL makes the Firebird driver complain.
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const int n = dml.match(sql).hasMatch() ? q.numRowsAffected() : 0;
    q.finish();
    return n;
}

void Connection::execScript(const QString &sql)
{
    // A script may change what a table's columns are.
    m_columns.clear();
    QSqlQuery q(db());
    if (!q.exec(sql))
        throw DbError(failureText(q.lastError()), sql);
}

Rows Connection::select(const Statement &st)
{
    notify(StatementObserver::Kind::Read, &st);
    const QString sql = st.sql();
    if (m_inTransaction) {
        // Within an explicit transaction a kept query reads what the transaction sees, so the
        // select is prepared once and re-bound.
        QSqlQuery &q = runPrepared(sql, st);
        Rows rows = readRows(q, sql);
        q.finish();
        return rows;
    }
    // Otherwise a fresh query each time: its transaction ends with it, so every select sees what
    // has been committed up to now (a kept query would keep reading its old snapshot).
    QSqlQuery q = open(st);
    return readRows(q, sql);
}

Rows Connection::readRows(QSqlQuery &q, const QString &sql)
{
    // The Firebird driver asks the catalogue about every NUMERIC column each time a query's
    // record is read; the names of a statement's columns do not change, so they are read once.
    auto it = m_columns.find(sql);
    if (it == m_columns.end()) {
        const QSqlRecord rec = q.record();
        QStringList cols;
        cols.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i);
        it = m_columns.insert(sql, cols);
    }
    Rows rows;
    rows.setColumns(*it);
    const int n = int(it->size());
    while (q.next()) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        rows.append(std::move(values));
    }
    return rows;
}

Rows Connection::selectReference(const Statement &st)
{
    if (!m_keepReferences)
        return select(st);
    QString key = st.sql();
    for (const auto &p : st.params())
        key +=
            QLatin1Char('\x1f') + p.first + QLatin1Char('=') +
            (p.second.isNull() ? QStringLiteral("NULL")
                               : QString::number(p.second.typeId()) + QLatin1Char(':') + p.second.toString());
    auto it = m_references.constFind(key);
    if (it != m_references.constEnd())
        return *it;
    return *m_references.insert(key, select(st));
}

void Connection::keepReferenceReads(bool on)
{
    m_keepReferences = on;
    if (!on)
        m_references.clear();
}

QVariant Connection::scalar(const Statement &st)
{
    const Rows r = select(st);
    if (r.isEmpty() || r.columnCount() == 0)
        return {};
    return r.value(0, 0);
}

QSqlQuery Connection::stream(const Statement &st)
{
    notify(StatementObserver::Kind::Read, &st);
    return open(st);
}

QSqlQuery Connection::open(const Statement &st)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(st.sql()))
        fail(q, st);
    bindAll(q, st);
    if (!q.exec())
        fail(q, st);
    return q;
}

void Connection::begin()
{
    notify(StatementObserver::Kind::Begin, nullptr);
    QSqlDatabase d = db();
    if (!d.transaction())
        throw DbError(sqlErrorText(d.lastError()));
    m_inTransaction = true;
}

void Connection::commit()
{
    notify(StatementObserver::Kind::Commit, nullptr);
    m_inTransaction = false;
    QSqlDatabase d = db();
    const bool done = d.commit();
    forgetTransaction();
    if (!done)
        throw DbError(sqlErrorText(d.lastError()));
}

void Connection::rollback()
{
    notify(StatementObserver::Kind::Rollback, nullptr);
    m_inTransaction = false;
    db().rollback();
    forgetTransaction();
}

void Connection::forgetTransaction()
{
    // The Firebird driver's queries keep the handle of the transaction they first ran in and
    // would run in it again after it ended; prepared again, they take the next one.
    if (m_params.driver == QLatin1String("QIBASE"))
        m_cache.clear();
}

QStringList Connection::splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    // Block comments go first (outside quotes), so a commented header never hides a SET TERM.
    QString text;
    text.reserve(script.size());
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && c == QLatin1Char('/') && i + 1 < script.size() &&
            script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            // Keep the line structure so statement lines stay where they were.
            for (qsizetype j = i; j < end + 2; ++j)
                if (script.at(j) == QLatin1Char('\n'))
                    text += QLatin1Char('\n');
            i = end + 1;
            continue;
        }
        text += c;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    bool inDollar = false;
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inDollar && current.trimmed().isEmpty()) {
            const auto m = setTerm.match(line);
            if (m.hasMatch()) {
                // "SET TERM ^ ;" ends with the old terminator; the new one is the first word.
                term = m.captured(1);
                current.clear();
                continue;
            }
        }
        if (!inDollar && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        if (line.count(QLatin1String("$$")) % 2 == 1)
            inDollar = !inDollar;
        current += line + QLatin1Char('\n');
        if (inDollar)
            continue;
        const QString trimmed = line.trimmed();
        if (trimmed.endsWith(term)) {
            QString stmt = current.trimmed();
            stmt.chop(term.size());
            stmt = stmt.trimmed();
            if (!stmt.isEmpty() && stmt.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) != 0)
                out << stmt;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace pbb
