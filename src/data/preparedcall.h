#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace pbb {

class Connection;

/// A stored-procedure call prepared once and executed many times, each execution committed
/// when exec() returns: the staging imports call the same procedure for every sheet row.
///
/// The Firebird driver commits a procedure call only when its query goes away, which would
/// mean preparing the 130-parameter call afresh for every row. Here the call runs on an
/// attachment of its own, in one transaction that is committed with COMMIT RETAIN after each
/// execution: every row is durable and visible to the other connections at once, and the
/// prepared statement stays. The transaction ends with a plain commit when the object goes.
/// On other drivers the prepared query commits by itself.
///
/// Errors throw DbError with the client's text; a failed execution leaves nothing behind.
class PreparedCall
{
public:
    /// Prepares the statement (lines joined by line breaks) for `connection`. Throws DbError.
    PreparedCall(Connection &connection, const QStringList &lines);
    ~PreparedCall();
    PreparedCall(const PreparedCall &) = delete;
    PreparedCall &operator=(const PreparedCall &) = delete;

    /// Binds a parameter by name (":PNAME"); the value is sent as it is.
    void bind(const QString &name, const QVariant &value) { m_query->bindValue(name, value); }
    /// Runs the call with the values bound; committed when this returns.
    void exec();

    QString sql() const { return m_sql; }

private:
    void release();

    QString m_sql;
    QString m_attachment; // our own connection name, empty when the caller's is used
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<QSqlQuery> m_commit;
};

} // namespace pbb
