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
#include <future>
#include <memory>

namespace pbb {

class FbStatement;

/// A run's own session on a local database: its statements prepared once per text, its writes
/// grouped into rows, and rows committed in groups bounded by time.
///
/// With forced writes on, every page the database writes is a synchronous write, and a commit
/// writes every page its transaction changed: a commit per staged row makes staging several times
/// slower than the procedure itself. On Firebird the session therefore works on attachments of its
/// own, each with one read-committed transaction that waits on a locked row: each statement sees
/// what other workstations have committed, and a row another workstation changed is waited for
/// instead of failing with an update conflict. Each row runs under a savepoint. When a row ends and
/// the commit interval has passed since the last commit, the transaction is committed (retaining it
/// and its prepared statements) in the background while the next rows go to a second attachment, so
/// that the run does not wait for the disk. The next group is handed over only when that commit has
/// finished (on a busy disk a group grows meanwhile), so groups are committed in the order of their
/// rows. When a row fails, its savepoint is rolled back and the rows before it are committed before
/// the error goes up; the session commits everything when it ends. Other workstations therefore see
/// a staged row about a commit interval after the next row has ended (on a busy disk, once the
/// commits before have been written), and a run that stops or is killed leaves the rows of a prefix
/// of the sheet.
///
/// The writing transactions read no uncommitted change: a row that another transaction has
/// changed and not yet committed (the other attachment's group being committed, or another
/// workstation's work) is waited for and then read as committed, so a row sees every row staged
/// before it in the run.
///
/// A read-only session (Access::ReadOnly) is for runs that only look things up, such as
/// printing: its one read-committed read-only transaction lasts the run, so its selects cost the
/// disk no write, where each select of the connection would start and commit a transaction of
/// its own (with forced writes on, a synchronous write of the header page each time).
///
/// On other drivers the session passes statements to the connection, which commits each.
///
/// Errors throw DbError with the client's text; a statement that fails leaves nothing behind. A
/// background commit that fails is reported by the next call that waits for it (ending a row
/// after the interval, committing, abandoning a row or ending the session); the rows after that
/// group are then rolled back, so what stays is still a prefix.
class RetainingSession
{
public:
    /// The longest time a finished row waits for its commit while rows keep coming.
    static constexpr int kCommitInterval = 200; // ms

    enum class Access { ReadWrite, ReadOnly };

    /// Opens the session's attachment and transaction (Firebird). `commitInterval` (ms) is the
    /// longest time a finished row waits for its commit. Throws DbError.
    explicit RetainingSession(Connection &connection, Access access = Access::ReadWrite,
                              int commitInterval = kCommitInterval);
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
    /// Ends the row; when the commit interval has passed since the last commit and the commit
    /// before has finished, starts committing the rows so far in the background.
    void endRow();
    /// Undoes the writes of the current row and commits the rows before it.
    void abandonRow();
    /// Commits everything the session has run so far; the session stays usable.
    void commit();

    /// Commits since the session began (for the benchmark).
    int commits() const { return m_commits; }

private:
    struct Lane;

    bool firebird() const { return m_lanes[0] != nullptr; }
    Lane &active() { return *m_lanes[m_active]; }
    void openLane(std::unique_ptr<Lane> &lane);
    void closeLane(std::unique_ptr<Lane> &lane);
    void release();
    FbStatement &prepared(const QString &sql);
    void immediate(const char *sql);
    void wrote();
    /// Waits for the background commit; throws DbError (after rolling back the active
    /// transaction's work) when it failed.
    void awaitBackground();
    /// Starts committing the active transaction in the background and moves to the other one.
    void commitInBackground();

    Connection &m_connection;
    Access m_access;
    int m_commitInterval;
    std::unique_ptr<Lane> m_lanes[2]; // null when statements go to the connection itself
    int m_active = 0;
    std::future<QString> m_background; // the client's error text, empty when committed
    QElapsedTimer m_sinceCommit;
    bool m_inRow = false;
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
