#pragma once

#include "connection.h"
#include "statement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace pbb {

/// A run's own session on a local database: every write is committed at once, reads see what
/// the run has written, and statements are prepared once per text.
///
/// The Firebird driver commits a procedure call only when its query goes away, and every read
/// through Connection starts and ends a transaction of its own; with forced writes each of those
/// costs a disk sync. So on Firebird the session opens an attachment of its own with one
/// transaction, and commits it with COMMIT RETAIN after each write: the row is durable and
/// visible to every other connection at once, while the prepared statements and the
/// transaction stay for the next row. The transaction ends with a plain commit when the session
/// goes. On other drivers the session passes statements to the connection, which commits them.
///
/// Errors throw DbError with the client's text; a statement that fails leaves nothing behind.
class RetainingSession
{
public:
    /// Opens the session's attachment (Firebird). Throws DbError.
    explicit RetainingSession(Connection &connection);
    ~RetainingSession();
    RetainingSession(const RetainingSession &) = delete;
    RetainingSession &operator=(const RetainingSession &) = delete;

    /// Reads within the session (no transaction of its own).
    Rows select(const Statement &st);
    /// Runs a data change, prepared once per text, and commits it. Returns rows affected.
    int exec(const Statement &st);
    /// Commits everything the session has run so far; the session stays usable.
    void commit();

    /// The handle the session's statements run on (for PreparedCall). Throws DbError.
    QSqlDatabase database();

private:
    void release();
    QSqlQuery &prepared(const QString &sql);
    /// Binds and executes `st` (whose text is `sql`) on its prepared query. Throws DbError.
    QSqlQuery &run(const QString &sql, const Statement &st);

    Connection &m_connection;
    QString m_attachment; // empty when statements go to the connection itself
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_commit;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_cache;
};

/// A stored-procedure call prepared once in a session and executed many times, each execution
/// committed when exec() returns: the staging imports call the same procedure for every row.
class PreparedCall
{
public:
    /// Prepares the statement (lines joined by line breaks). Throws DbError.
    PreparedCall(RetainingSession &session, const QStringList &lines);
    ~PreparedCall();
    PreparedCall(const PreparedCall &) = delete;
    PreparedCall &operator=(const PreparedCall &) = delete;

    /// Binds a parameter by name (":PNAME"); the value is sent as it is.
    void bind(const QString &name, const QVariant &value) { m_query->bindValue(name, value); }
    /// Runs the call with the values bound; committed when this returns.
    void exec();

private:
    RetainingSession &m_session;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
};

} // namespace pbb
