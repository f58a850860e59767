#pragma once

#include "connection.h"
#include "statement.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace pbb {

class FbStatement;

/// A run's own session on a local database: its statements prepared once per text, its writes
/// grouped into rows, and rows committed in groups bounded by time.
///
/// With forced writes on, every commit costs the disk a few synchronous page writes, so a commit
/// per staged row makes staging several times slower than the procedure itself. On Firebird the
/// session therefore opens an attachment of its own with one read-committed transaction
/// (record versions, waiting on a locked row): each statement sees what other workstations
/// have committed, and a row another workstation changed is waited for instead of failing with
/// an update conflict. Each row runs under a savepoint; the session commits (retaining the
/// transaction and the prepared statements) when a row ends and kCommitInterval has passed
/// since the last commit, when a row fails (after rolling that row back, so the rows before it
/// stay), and when the session ends. Other workstations therefore see a staged row at most
/// kCommitInterval after the next row has ended.
///
/// A read-only session (Access::ReadOnly) is for runs that only look things up, such as
/// printing: its one read-committed read-only transaction lasts the run, so its selects cost the
/// disk no write, where each select of the connection would start and commit a transaction of
/// its own (with forced writes on, a synchronous write of the header page each time).
///
/// On other drivers the session passes statements to the connection, which commits each.
///
/// Errors throw DbError with the client's text; a statement that fails leaves nothing behind.
class RetainingSession
{
public:
    /// The longest time a finished row waits for its commit while rows keep coming.
    static constexpr int kCommitInterval = 200; // ms

    enum class Access { ReadWrite, ReadOnly };

    /// Opens the session's attachment and transaction (Firebird). Throws DbError.
    explicit RetainingSession(Connection &connection, Access access = Access::ReadWrite);
    /// Rolls back an unfinished row and commits the rest.
    ~RetainingSession();
    RetainingSession(const RetainingSession &) = delete;
    RetainingSession &operator=(const RetainingSession &) = delete;

    /// Reads within the session: its own writes and what others committed.
    Rows select(const Statement &st);
    /// Runs a data change, prepared once per text. Returns rows affected. Outside a row the
    /// change is committed at once; inside one it goes with its row.
    int exec(const Statement &st);
    /// Runs a statement prepared once per text with the values given, as they are.
    void call(const QString &sql, const QList<QPair<QString, QVariant>> &values);

    /// Starts a row: everything until endRow() or abandonRow() stands or falls together.
    void beginRow();
    /// Ends the row; commits when kCommitInterval has passed since the last commit.
    void endRow();
    /// Undoes the writes of the current row and commits the rows before it.
    void abandonRow();
    /// Commits everything the session has run so far; the session stays usable.
    void commit();

    /// Commits since the session began (for the benchmark).
    int commits() const { return m_commits; }

private:
    void release();
    FbStatement &prepared(const QString &sql);
    void immediate(const char *sql);

    Connection &m_connection;
    QString m_attachment; // empty when statements go to the connection itself
    unsigned int m_dbHandle = 0;
    unsigned int m_trHandle = 0;
    QHash<QString, std::shared_ptr<FbStatement>> m_cache;
    QElapsedTimer m_sinceCommit;
    bool m_inRow = false;
    bool m_uncommitted = false;
    int m_commits = 0;
};

/// A stored-procedure call prepared once in a session and executed many times: the staging
/// imports call the same procedure for every row. Each execution goes with the session's row.
class PreparedCall
{
public:
    /// Keeps the statement (lines joined by line breaks); prepared at its first execution.
    PreparedCall(RetainingSession &session, const QStringList &lines);
    ~PreparedCall();
    PreparedCall(const PreparedCall &) = delete;
    PreparedCall &operator=(const PreparedCall &) = delete;

    /// Binds a parameter by name (":PNAME"); the value is sent as it is.
    void bind(const QString &name, const QVariant &value);
    /// Runs the call with the values bound. Throws DbError.
    void exec();

private:
    RetainingSession &m_session;
    QString m_sql;
    QList<QPair<QString, QVariant>> m_values;
    QHash<QString, int> m_slot;
};

} // namespace pbb
